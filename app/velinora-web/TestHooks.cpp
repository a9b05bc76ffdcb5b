// What the browser tests read from the running game, exported by the module: the screen on show,
// the player's exp and HP, and where a named node is on the canvas, so a test clicks real pixels
// instead of calling into the game.
#include <cxxabi.h>
#include <emscripten.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <typeinfo>

#include "engine/backend/web/WebBackend.h"
#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "game/main/MainScene.h"
#include "game/rules/ExpManager.h"
#include "game/rules/HPManager.h"

namespace webtest {
namespace {

std::string className(const vl::Node* node) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(*node).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : typeid(*node).name();
    std::free(demangled);
    return name;
}

// The screen on show: the running scene, or its layer where the screen is a layer in a plain scene.
vl::Node* screen() {
    vl::Scene* scene = vl::Director::getInstance()->getRunningScene();
    if (!scene || typeid(*scene) != typeid(vl::Scene)) return scene;
    for (vl::Node* child : scene->getChildren())
        if (dynamic_cast<vl::Layer*>(child)) return child;
    return scene;
}

vl::Node* findByName(vl::Node* root, const std::string& name) {
    if (!root) return nullptr;
    for (vl::Node* child : root->getChildren()) {
        if (child->getName() == name) return child;
        if (vl::Node* found = findByName(child, name)) return found;
    }
    return nullptr;
}

void dumpInto(std::ostringstream& out, vl::Node* node, int depth) {
    vl::Rect box = node->getBoundingBox();
    out << std::string(size_t(depth) * 2, ' ') << (node->getName().empty() ? "<unnamed>" : node->getName())
        << " [" << className(node) << "] box=(" << box.getMinX() << "," << box.getMinY() << " "
        << box.size.width << "x" << box.size.height << ")" << (node->isVisible() ? "" : " hidden") << "\n";
    for (vl::Node* child : node->getChildren()) dumpInto(out, child, depth + 1);
}

std::string& answer() {
    static std::string text;
    return text;
}

std::string rectJson(vl::Node* node) {
    vl::WebBackend* backend = vl::WebBackend::current();
    if (!node || !backend) return "null";
    vl::Rect r = backend->worldToCanvas().applyToRect(node->getWorldBoundingBox());
    std::ostringstream out;
    out << "{\"x\":" << r.getMinX() << ",\"y\":" << r.getMinY() << ",\"w\":" << r.size.width
        << ",\"h\":" << r.size.height << ",\"visible\":" << (node->isVisible() ? "true" : "false") << "}";
    return out.str();
}

}  // namespace

}  // namespace webtest

extern "C" {

// {"screen": class of the screen on show, "exp", "hp", "chapter", "frames", "background", "taps"}.
EMSCRIPTEN_KEEPALIVE const char* velinora_test_state() {
    vl::Node* shown = webtest::screen();
    auto* main = dynamic_cast<MainScene*>(shown);
    vl::WebBackend* backend = vl::WebBackend::current();
    std::ostringstream out;
    out << "{\"screen\":\"" << (shown ? webtest::className(shown) : "") << "\""
        << ",\"scenes\":" << vl::Director::getInstance()->getSceneStackSize()
        << ",\"exp\":" << ExpManager::getInstance()->getCurrentExp()
        << ",\"hp\":" << HPManager::getInstance()->getCurrentHP()
        << ",\"chapter\":" << ExpManager::getInstance()->getCurrentChapter()
        << ",\"frames\":" << (backend ? backend->framesDrawn() : 0)
        << ",\"background\":" << (backend && backend->inBackground() ? "true" : "false")
        << ",\"taps\":" << (main ? main->getTapCount() : -1) << "}";
    webtest::answer() = out.str();
    return webtest::answer().c_str();
}

// Where the node is on the canvas, in canvas pixels: by name in the running scene, or "@tap" for
// the main screen's tap button. "null" when there is none.
EMSCRIPTEN_KEEPALIVE const char* velinora_test_node(const char* name) {
    std::string wanted = name ? name : "";
    vl::Node* node = nullptr;
    if (wanted == "@tap") {
        if (auto* main = dynamic_cast<MainScene*>(webtest::screen())) node = main->getTapSprite();
    } else {
        node = webtest::findByName(vl::Director::getInstance()->getRunningScene(), wanted);
    }
    webtest::answer() = webtest::rectJson(node);
    return webtest::answer().c_str();
}

// Moves the game's clock on by `seconds` (the clock then follows the frames), as if that much time
// had passed: the tests play a long absence without waiting for it.
EMSCRIPTEN_KEEPALIVE void velinora_test_shift_clock(double seconds) {
    if (!vl::Clock::isVirtual()) vl::Clock::useVirtual(vl::Clock::nowPrecise());
    vl::Clock::advance(seconds);
}

// The running scene's node tree, for a failing test's message.
EMSCRIPTEN_KEEPALIVE const char* velinora_test_tree() {
    std::ostringstream out;
    if (vl::Node* scene = vl::Director::getInstance()->getRunningScene()) webtest::dumpInto(out, scene, 0);
    webtest::answer() = out.str();
    return webtest::answer().c_str();
}

}  // extern "C"
