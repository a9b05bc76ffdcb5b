/*
 * Support for tests that drive the game through its SDL window layer: temporary folders, an
 * offscreen backend, injected mouse clicks, pixel checks on screenshots, and small nodes with
 * predictable drawing. A click starts in design coordinates, passes through the director's view to
 * the frame and then through the backend to the window. The view therefore has to be set, as
 * offscreenBackend does, before a click is made. Pixel helpers expect the four-byte RGBA surfaces
 * that screenshotThroughPng returns.
 */
#include "tests/desktop/DesktopFixture.h"

#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/velinora/VelinoraApp.h"
#include "engine/core/View.h"
#include "engine/services/KeyValueStore.h"
#include "game/shell/GameState.h"

namespace desktoptest {

TempDir::TempDir() {
    // A writable array, since mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/velinora_desktop_XXXXXX";
    const char* made = mkdtemp(pattern);
    path_ = made ? made : "/tmp";
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The shared /tmp fallback must never be deleted. The error code overload keeps a failed
    // removal from throwing out of the destructor.
    if (path_ != "/tmp") std::filesystem::remove_all(path_, ignored);
}

// The name may contain subfolders, which are created first; an existing file is overwritten.
void TempDir::write(const std::string& name, const std::string& content) const {
    std::filesystem::path target = std::filesystem::path(path_) / name;
    std::filesystem::create_directories(target.parent_path());
    std::ofstream(target, std::ios::binary) << content;
}

std::unique_ptr<vl::SdlBackend> offscreenBackend(vl::Size frame) {
    vl::SdlBackendOptions options;
    options.frame = frame;
    options.offscreen = true;
    auto backend = std::make_unique<vl::SdlBackend>(options);
    // A backend that failed to start is returned before the director is touched, so the caller can
    // test ok() itself.
    if (!backend->ok()) return backend;
    vl::Director* director = vl::Director::getInstance();
    director->setView(vl::View::createDesktop("test"));
    director->getView()->setDesignResolutionSize(640, 1136, vl::ResolutionPolicy::NoBorder);
    return backend;
}

vl::Color4B pixelAt(SDL_Surface* surface, vl::Vec2 framePixel) {
    int x = int(framePixel.x), y = int(framePixel.y);
    // A missing surface or a point outside it gives transparent black instead of reading beyond
    // the pixels.
    if (!surface || x < 0 || y < 0 || x >= surface->w || y >= surface->h) return vl::Color4B(0, 0, 0, 0);
    // Rows are pitch bytes apart: with a pitch of 2560, pixel (10, 2) starts at byte 2 * 2560 + 10
    // * 4 = 5160.
    const Uint8* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
    return vl::Color4B(p[0], p[1], p[2], p[3]);
}

vl::Vec2 worldToFrame(vl::Vec2 world) {
    return vl::Director::getInstance()->getView()->designToFrame(world);
}

// Only queues a press and a release at the same point; they take effect when the event queue is
// next processed.
void clickAt(vl::SdlBackend& backend, vl::Vec2 designPoint) {
    const vl::Vec2 at = backend.frameToWindow(worldToFrame(designPoint));
    for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = int(at.x);
        e.button.y = int(at.y);
        SDL_PushEvent(&e);
    }
}

void clickOn(vl::SdlBackend& backend, vl::Node* node) {
    ASSERT_NE(node, nullptr);
    const vl::Rect box = node->getWorldBoundingBox();
    clickAt(backend, vl::Vec2(box.getMidX(), box.getMidY()));
}

// The caller owns the returned surface and must free it; null means that writing, loading or
// converting failed.
SDL_Surface* screenshotThroughPng(vl::SdlBackend& backend, const std::string& path) {
    if (!backend.writeScreenshot(path)) return nullptr;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    return rgba;
}

// Probes every fourth pixel both ways, so 640 x 1136 gives 160 * 284 = 45440 probes. Alpha is
// ignored, and points outside b count as black. Surface a must not be null or empty.
double differingShare(SDL_Surface* a, SDL_Surface* b) {
    int differing = 0, probed = 0;
    for (int y = 0; y < a->h; y += 4)
        for (int x = 0; x < a->w; x += 4, ++probed) {
            const vl::Color4B p = pixelAt(a, vl::Vec2(x, y)), q = pixelAt(b, vl::Vec2(x, y));
            differing += p.r != q.r || p.g != q.g || p.b != q.b;
        }
    return double(differing) / probed;
}

void SolidNode::draw(vl::Renderer& renderer, const vl::Affine& toWorld) {
    renderer.drawSolid(toWorld, vl::Rect(0, 0, getContentSize().width, getContentSize().height),
                       vl::Color4B(getColor(), getDisplayedOpacity()));
}

void ImageNode::draw(vl::Renderer& renderer, const vl::Affine& toWorld) {
    renderer.drawImage(path_, vl::Rect(), toWorld,
                       vl::Rect(0, 0, getContentSize().width, getContentSize().height),
                       vl::Color4B(getColor(), getDisplayedOpacity()));
}

void ClipNode::beforeChildren(vl::Renderer& renderer, const vl::Affine& toWorld) {
    renderer.pushClip(toWorld.applyToRect(vl::Rect(0, 0, getContentSize().width, getContentSize().height)));
}

std::string shotsFolder(const std::string& fallback) {
    const char* dir = std::getenv("VELINORA_SHOTS_DIR");
    // A variable set to an empty string counts as unset.
    return dir && *dir ? dir : fallback;
}

int playWindowGame(const desktop::DesktopOptions& options, const desktop::OffscreenScript& script) {
    const int code = desktop::runDesktop(options, desktop::makeVelinoraApp, desktop::defaultAssetsDir(),
                                         desktop::defaultServerDir(), script);
    // Clears the game's state and closes the store after the run, so that a later run in the same
    // process does not inherit them.
    resetGameState();
    vl::KeyValueStore::getInstance().close();
    return code;
}

}  // namespace desktoptest
