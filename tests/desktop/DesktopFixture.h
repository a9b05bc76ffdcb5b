#pragma once
// Shared pieces of the desktop tests: an off-screen SDL backend, a temporary folder, pixel probes,
// mouse clicks and screenshots through SDL, and minimal nodes that draw through the Renderer.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/velinora/DesktopRunner.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Renderer.h"
#include "engine/core/Scene.h"

namespace desktoptest {

// A fresh folder under /tmp, removed with everything in it at the end of the test.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    void write(const std::string& name, const std::string& content) const;

  private:
    std::string path_;
};

// An off-screen backend with a view of `frame` pixels and a 640-wide design on it.
std::unique_ptr<vl::SdlBackend> offscreenBackend(vl::Size frame = vl::Size(720, 1280));

// The colour of one frame pixel of a captured surface (RGBA32).
vl::Color4B pixelAt(SDL_Surface* surface, vl::Vec2 framePixel);
// The frame pixel under a world (design) point, through the director's view.
vl::Vec2 worldToFrame(vl::Vec2 world);

// The running scene itself or its first child of type T, if either is one.
template <class T>
T* topLayer() {
    vl::Scene* scene = vl::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    if (T* self = dynamic_cast<T*>(scene)) return self;
    for (vl::Node* child : scene->getChildren())
        if (T* layer = dynamic_cast<T*>(child)) return layer;
    return nullptr;
}

// Runs `run` (an off-screen game run) in quarter seconds until a T is on top, for at most
// `deadline` seconds of game time; null when none came.
template <class T, class Run>
T* runUntilOnTop(Run& run, double deadline) {
    T* layer = nullptr;
    for (double t = 0; !layer && t < deadline; t += 0.25) {
        run.runFor(0.25);
        layer = topLayer<T>();
    }
    return layer;
}

// The whole desktop game off-screen, from the shipped assets and the bundled server, with `script` as
// its player; then what the run leaves behind goes (the game's singletons, set up over this run's
// stand-ins, and the store's file). Answers runDesktop's exit code.
int playWindowGame(const desktop::DesktopOptions& options, const desktop::OffscreenScript& script);

// Where the window tests write their pictures: $VELINORA_SHOTS_DIR (to remake docs/), else `fallback`.
std::string shotsFolder(const std::string& fallback);

// One press and release of the left button, through SDL's queue as the mouse would send it: on a
// design point, or on the middle of a node (which must be there).
void clickAt(vl::SdlBackend& backend, vl::Vec2 designPoint);
void clickOn(vl::SdlBackend& backend, vl::Node* node);

// Writes what the window shows and reads it back from the PNG, as RGBA32 (caller frees); null when
// either step fails.
SDL_Surface* screenshotThroughPng(vl::SdlBackend& backend, const std::string& path);
// The share of pixels, on a 4-pixel grid, whose colour differs between two pictures of one size.
double differingShare(SDL_Surface* a, SDL_Surface* b);

// Nodes that draw their content rectangle.
class SolidNode : public vl::Node {
  public:
    void draw(vl::Renderer& renderer, const vl::Affine& toWorld) override;
};
class ImageNode : public vl::Node {
  public:
    explicit ImageNode(std::string path) : path_(std::move(path)) {}
    void draw(vl::Renderer& renderer, const vl::Affine& toWorld) override;

  private:
    std::string path_;
};
class ClipNode : public vl::Node {
  public:
    void beforeChildren(vl::Renderer& renderer, const vl::Affine& toWorld) override;
    void afterChildren(vl::Renderer& renderer, const vl::Affine&) override { renderer.popClip(); }
};

template <class T, class... A>
T* place(vl::Node* parent, vl::Rect box, vl::Color3B color = vl::Color3B::white(), A&&... args) {
    T* node = vl::make<T>(std::forward<A>(args)...);
    node->setContentSize(box.size);
    node->setPosition(box.origin);
    node->setColor(color);
    parent->addChild(node);
    return node;
}

}  // namespace desktoptest
