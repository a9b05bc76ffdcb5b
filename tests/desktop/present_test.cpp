// What a real window is sent: nothing for a frame that redrew nothing, only the changed part for
// a frame that changed a little (SDL's software renderer keeps the window's pixels), and after
// that the window shows what the frame shows.
#include <cstdlib>
#include <string>

#include "engine/backend/sdl/SdlPresenter.h"
#include "engine/backend/sdl/SdlRendererChoice.h"
#include "engine/core/View.h"
#include "tests/desktop/DesktopFixture.h"
#include "tests/desktop/XvfbDisplay.h"

namespace desktoptest {
namespace {

TEST(SdlRendererChoice, OnlyRasterisersThatRunOnTheCpuAreSoftware) {
    // GL renderer string                                           software?
    const std::pair<const char*, bool> cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa DRI Intel(R) HD Graphics 620 (KBL GT2)", false},
        {"Software Rasterizer", true},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", false},
        {"", false},
        {nullptr, false},
    };
    for (const auto& [name, software] : cases) EXPECT_EQ(vl::isSoftwareRasteriser(name), software) << name;
}

class WindowPresentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string why;
        if (XvfbDisplay::shared(why).empty()) GTEST_SKIP() << why;
        if (const char* driver = std::getenv("SDL_VIDEODRIVER")) savedDriver_ = driver;
        setenv("SDL_VIDEODRIVER", "x11", 1);
        vl::SdlBackendOptions options;
        options.frame = vl::Size(360, 640);
        options.webPages = vl::SdlBackendOptions::WebPages::Panel;
        backend_ = std::make_unique<vl::SdlBackend>(options);
        ASSERT_TRUE(backend_->ok()) << backend_->error();
        vl::Director* director = vl::Director::getInstance();
        director->setView(vl::View::createDesktop("test"));
        director->getView()->setDesignResolutionSize(640, 1136, vl::ResolutionPolicy::NoBorder);
        auto* scene = vl::Scene::create();
        place<SolidNode>(scene, vl::Rect(0, 0, 640, 1136), vl::Color3B(20, 40, 200));
        mover_ = place<SolidNode>(scene, vl::Rect(100, 100, 60, 60), vl::Color3B(250, 250, 0));
        director->runWithScene(scene);
        SDL_ShowWindow(backend_->window());
        // The window is mapped, exposed and shown whole before the counting starts.
        for (int i = 0; i < 10; ++i) backend_->frame();
    }
    void TearDown() override {
        backend_.reset();
        if (savedDriver_.empty())
            unsetenv("SDL_VIDEODRIVER");
        else
            setenv("SDL_VIDEODRIVER", savedDriver_.c_str(), 1);
    }

    // The window's own pixel at a frame pixel, read back from what was presented.
    vl::Color4B windowPixel(vl::Vec2 framePixel) {
        const SDL_Rect& at = backend_->presenter()->shownAt();
        int x = at.x + int(framePixel.x * at.w / backend_->frameSize().width);
        int y = at.y + int(framePixel.y * at.h / backend_->frameSize().height);
        SDL_Rect one{x, y, 1, 1};
        Uint32 pixel = 0;
        SDL_RenderReadPixels(backend_->renderer().sdl(), &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
        auto* bytes = reinterpret_cast<Uint8*>(&pixel);
        return vl::Color4B(bytes[0], bytes[1], bytes[2], bytes[3]);
    }

    std::string savedDriver_;
    std::unique_ptr<vl::SdlBackend> backend_;
    vl::Node* mover_ = nullptr;
};

TEST_F(WindowPresentTest, AFrameThatRedrewNothingIsNotPresentedAndAChangeSendsOnlyItsPart) {
    const vl::SdlPresenter* presenter = backend_->presenter();
    ASSERT_NE(presenter, nullptr);
    uint64_t before = presenter->presents();
    for (int i = 0; i < 5; ++i) backend_->frame();
    EXPECT_EQ(presenter->presents(), before) << "nothing changed, nothing presented";

    mover_->setPosition(mover_->getPosition() + vl::Vec2(300, 400));
    backend_->frame();
    EXPECT_EQ(presenter->presents(), before + 1);
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(backend_->renderer().sdl(), &ow, &oh);
    if (backend_->softwareWindow()) {
        EXPECT_LT(presenter->lastPresentedPixels(), long(ow) * oh / 4) << "only the moved square's part";
    }

    // The window shows the square at its new place and the background where it was.
    vl::Color4B there = windowPixel(worldToFrame(vl::Vec2(430, 530)));
    vl::Color4B left = windowPixel(worldToFrame(vl::Vec2(130, 130)));
    EXPECT_GT(there.r, 200);
    EXPECT_GT(there.g, 200);
    EXPECT_LT(left.r, 60);
    EXPECT_GT(left.b, 150);
}

}  // namespace
}  // namespace desktoptest
