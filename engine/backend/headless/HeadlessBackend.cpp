/*
 * Steps the engine with no window: each frame moves the virtual clock, empties the recorded draw
 * commands and lets the director draw a new set. Launching, running and stepping lead to that one
 * frame function, while touches and keys go straight to the director's dispatcher without being
 * queued here. The director, the view factory and the clock are global, so the constructor takes
 * them over, the destructor gives them back, and two backends must not overlap. The tree functions
 * at the end work on nodes alone and need no backend.
 */
#include "engine/backend/headless/HeadlessBackend.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <typeinfo>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "engine/services/CurlHttpTransport.h"
#include "engine/services/HeadlessAudioEngine.h"
#include "engine/services/HttpClient.h"

namespace vl {

// Touches now held down, by finger id. The same Touch object serves from touchDown to its end, so
// a move updates the object that was dispatched at the start.
struct HeadlessBackend::Fingers {
    std::map<int, RefPtr<Touch>> down;
};

void HeadlessBackend::installDefaults() {
    AudioEngine::setDefault([] { return std::make_unique<HeadlessAudioEngine>(); });
    HttpClient::getInstance().setDefaultTransport([] { return std::make_shared<CurlHttpTransport>(); });
}

HeadlessBackend::HeadlessBackend(Size framePixels, double startEpochSeconds)
    : frame_(framePixels), fingers_(new Fingers) {
    Director* director = Director::getInstance();
    director->reset();
    View::setDesktopFactory([framePixels](const std::string& title) {
        auto* view = make<View>(framePixels);
        view->setTitle(title);
        return view;
    });
    director->setRenderer(&renderer_);
    Clock::useVirtual(startEpochSeconds);
}

HeadlessBackend::~HeadlessBackend() {
    fingers_->down.clear();
    Director::getInstance()->reset();
    View::setDesktopFactory(nullptr);
    Clock::useReal();
}

// The clock moves before the director runs, so game code sees the new time. Clearing first means
// that after the call the renderer holds the commands of this frame alone.
void HeadlessBackend::frame() {
    Clock::advance(kFrameSeconds);
    elapsed_ += kFrameSeconds;
    renderer_.clear();
    Director::getInstance()->mainLoop(static_cast<float>(kFrameSeconds));
}

bool HeadlessBackend::launch(Application& app) {
    app.initGLContextAttrs();
    bool launched = app.applicationDidFinishLaunching();
    Director* director = Director::getInstance();
    // Checked after the launch hook, which may have made its own view; the fallback is installed
    // even when the hook reports failure.
    if (!director->getView()) director->setView(View::createDesktop(""));
    return launched;
}

// Frames follow each other without any waiting, so game time can run far faster than real time.
int HeadlessBackend::run(Application& app) {
    if (!launch(app)) return 1;
    while (!Director::getInstance()->hasEnded()) frame();
    return 0;
}

void HeadlessBackend::frames(int count) {
    for (int i = 0; i < count; ++i) frame();
}

// For example 0.5 s runs 30 frames, 0.02 s (1.2 frames) runs one, and anything under half a frame
// runs none.
void HeadlessBackend::step(double seconds) {
    frames(static_cast<int>(std::lround(seconds / kFrameSeconds)));
}

void HeadlessBackend::touchDown(Vec2 world, int id) {
    auto* touch = make<Touch>(id, world);
    fingers_->down[id] = touch;
    Director* d = Director::getInstance();
    d->getEventDispatcher()->dispatchTouchBegan(touch, d->getRunningScene());
}

void HeadlessBackend::touchMove(Vec2 world, int id) {
    auto it = fingers_->down.find(id);
    if (it == fingers_->down.end()) return;
    it->second->moveTo(world);
    Director::getInstance()->getEventDispatcher()->dispatchTouchMoved(it->second.get());
}

void HeadlessBackend::touchUp(int id) {
    auto it = fingers_->down.find(id);
    if (it == fingers_->down.end()) return;
    // This reference keeps the touch alive through the dispatch, since the map's own is erased
    // first. A handler that calls back in here therefore finds the finger already up.
    RefPtr<Touch> touch = it->second;
    fingers_->down.erase(it);
    Director::getInstance()->getEventDispatcher()->dispatchTouchEnded(touch.get());
}

void HeadlessBackend::touchCancel(int id) {
    auto it = fingers_->down.find(id);
    if (it == fingers_->down.end()) return;
    RefPtr<Touch> touch = it->second;
    fingers_->down.erase(it);
    Director::getInstance()->getEventDispatcher()->dispatchTouchCancelled(touch.get());
}

void HeadlessBackend::keyPress(KeyCode code) {
    Director* d = Director::getInstance();
    d->getEventDispatcher()->dispatchKeyPressed(code, d->getRunningScene());
    // The running scene is asked for again, because handling the press may have changed it.
    d->getEventDispatcher()->dispatchKeyReleased(code, d->getRunningScene());
}

namespace {
std::string className(Node* node) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(*node).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : typeid(*node).name();
    // The demangler allocates its result with malloc, so it is freed here after being copied; on
    // failure the pointer is null and the raw type name is used.
    std::free(demangled);
    return name;
}

void dumpInto(std::ostringstream& out, Node* node, int depth) {
    Rect box = node->getBoundingBox();
    out << std::string(depth * 2, ' ') << (node->getName().empty() ? "<unnamed>" : node->getName()) << " ["
        << className(node) << "] z=" << node->getLocalZOrder() << " tag=" << node->getTag() << " pos=("
        << node->getPositionX() << "," << node->getPositionY() << ") box=(" << box.getMinX() << ","
        << box.getMinY() << " " << box.size.width << "x" << box.size.height << ")"
        << (node->isVisible() ? "" : " hidden") << (node->isRunning() ? "" : " not-running") << "\n";
    for (Node* child : node->getChildren()) dumpInto(out, child, depth + 1);
}
}  // namespace

std::string dumpNodeTree(Node* root) {
    if (!root) return "(no node)\n";
    std::ostringstream out;
    dumpInto(out, root, 0);
    return out.str();
}

// Empty parts are skipped, so "/main//footer" finds the same node as "main/footer", and an empty
// path gives the root itself.
Node* findNodeByPath(Node* root, const std::string& path) {
    Node* node = root;
    std::stringstream parts(path);
    std::string part;
    while (node && std::getline(parts, part, '/')) {
        if (!part.empty()) node = node->getChildByName(part);
    }
    return node;
}

// The root's own name is not tested. Each child is checked before its subtree, and that subtree
// before the next sibling, so a deep match under the first child wins over the second child
// itself.
Node* findNodeByName(Node* root, const std::string& name) {
    if (!root) return nullptr;
    for (Node* child : root->getChildren()) {
        if (child->getName() == name) return child;
        if (Node* found = findNodeByName(child, name)) return found;
    }
    return nullptr;
}

}  // namespace vl
