// The window's renderer puts pixels where the headless layout says they go: the same scene is
// recorded by the headless renderer and drawn by SDL, and probes at the recorded boxes read the frame.
#include <SDL_image.h>

#include <cstring>
#include <functional>

#include "engine/backend/headless/RecordingRenderer.h"
#include "engine/core/Log.h"
#include "engine/ui/Label.h"
#include "tests/desktop/DesktopFixture.h"

namespace desktoptest {
namespace {

using vl::Color3B;
using vl::Color4B;
using vl::Rect;
using vl::Vec2;

const char* kFont = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

// A 4x4 picture: top half blue, bottom half white (rows run top-down in the file).
std::string writeTwoToneImage(const TempDir& dir) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Rect top{0, 0, 4, 2}, bottom{0, 2, 4, 2};
    SDL_FillRect(s, &top, SDL_MapRGBA(s->format, 0, 0, 255, 255));
    SDL_FillRect(s, &bottom, SDL_MapRGBA(s->format, 255, 255, 255, 255));
    std::string path = dir.file("two_tone.png");
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return path;
}

bool near(Color4B a, Color4B b) {
    auto close = [](int x, int y) { return std::abs(x - y) <= 4; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b);
}

TEST(SdlRenderer, PixelsLandWhereTheRecordedLayoutPutsThem) {
    auto backend = offscreenBackend();
    ASSERT_TRUE(backend->ok()) << backend->error();
    TempDir dir;
    std::string image = writeTwoToneImage(dir);

    auto* scene = vl::Scene::create();
    place<SolidNode>(scene, Rect(40, 900, 200, 100), Color3B(255, 0, 0));  // 0 solid
    place<SolidNode>(scene, Rect(300, 900, 100, 100))->setOpacity(128);    // 1 half white
    auto* turned = place<ImageNode>(scene, Rect(120, 640, 160, 160), Color3B::white(), image);  // 2
    turned->setAnchorPoint(Vec2(0.5f, 0.5f));
    turned->setRotation(90);  // clockwise: the blue top half ends up on the right
    place<ImageNode>(scene, Rect(300, 560, 160, 160), Color3B(255, 0, 0), image);  // 3 tinted red
    auto* clip = place<ClipNode>(scene, Rect(480, 400, 100, 100));
    place<SolidNode>(clip, Rect(-50, -50, 200, 200), Color3B(0, 255, 0));  // 4 cut to the clip
    auto* outer = place<ClipNode>(scene, Rect(100, 200, 100, 100));
    auto* disjoint = place<ClipNode>(outer, Rect(200, 0, 100, 100));
    place<SolidNode>(disjoint, Rect(-250, 0, 400, 100), Color3B(255, 255, 0));  // 5 cut away
    place<SolidNode>(scene, Rect(500, 200, 80, 80), Color3B(0, 255, 255));      // 6 after the clips
    auto* mirrored = place<ImageNode>(scene, Rect(560, 760, 120, 120), Color3B::white(), image);  // 7
    mirrored->setAnchorPoint(Vec2(0.5f, 0.5f));
    mirrored->setScaleY(-1);                                  // the blue top half ends up at the bottom
    auto* label = vl::Label::createWithTTF("■■", kFont, 48);  // 8 text
    label->setPosition(Vec2(40, 300));
    scene->addChild(label);
    vl::Director::getInstance()->runWithScene(scene);
    backend->frame();
    vl::RecordingRenderer recorder;
    scene->visit(recorder, vl::Affine::identity());
    ASSERT_EQ(recorder.commands().size(), 9u);
    auto box = [&](size_t i) { return recorder.commands()[i].world; };
    auto centre = [](Rect r) { return Vec2(r.getMidX(), r.getMidY()); };

    SDL_Surface* frame = backend->captureFrame();
    ASSERT_NE(frame, nullptr);
    const Color4B black(0, 0, 0, 255), red(255, 0, 0, 255), blue(0, 0, 255, 255), white(255, 255, 255, 255);
    struct Probe {
        const char* what;
        Vec2 world;
        Color4B expected;
    };
    const Probe probes[] = {
        // what                               world point                                    colour
        {"solid", centre(box(0)), red},
        {"left of the solid", Vec2(box(0).getMinX() - 10, box(0).getMidY()), black},
        {"half-opaque white", centre(box(1)), Color4B(128, 128, 128, 255)},
        {"turned image, right half", centre(box(2)) + Vec2(40, 0), blue},
        {"turned image, left half", centre(box(2)) - Vec2(40, 0), white},
        {"tinted image, bottom half", centre(box(3)) - Vec2(0, 40), red},
        {"tinted image, top half", centre(box(3)) + Vec2(0, 40), black},
        {"inside the clip", centre(recorder.commands()[4].visible), Color4B(0, 255, 0, 255)},
        {"clipped off", Vec2(box(4).getMinX() + 10, box(4).getMidY()), black},
        {"disjoint nested clips", centre(box(5)), black},
        {"disjoint nested clips, inside the outer one", Vec2(150, 250), black},
        {"drawn after the clips", centre(box(6)), Color4B(0, 255, 255, 255)},
        {"mirrored image, bottom half", centre(box(7)) - Vec2(0, 30), blue},
        {"mirrored image, top half", centre(box(7)) + Vec2(0, 30), white},
    };
    for (const Probe& p : probes) {
        Color4B got = pixelAt(frame, worldToFrame(p.world));
        EXPECT_TRUE(near(got, p.expected))
            << p.what << ": got " << int(got.r) << "," << int(got.g) << "," << int(got.b);
    }
    EXPECT_EQ(recorder.commands()[5].visible.size.width * recorder.commands()[5].visible.size.height, 0);

    // The label's line is drawn inside the box the label measured and nowhere beside it.
    auto brightIn = [&](Rect world) {
        Vec2 a = worldToFrame(Vec2(world.getMinX(), world.getMaxY())),
             b = worldToFrame(Vec2(world.getMaxX(), world.getMinY()));
        int count = 0;
        for (int y = int(a.y); y < int(b.y); ++y)
            for (int x = int(a.x); x < int(b.x); ++x)
                count += pixelAt(frame, Vec2(float(x), float(y))).r > 200;
        return count;
    };
    EXPECT_GT(brightIn(box(8)), 500);
    EXPECT_EQ(brightIn(Rect(box(8).getMaxX() + 4, box(8).getMinY(), 60, box(8).size.height)), 0);
    EXPECT_EQ(brightIn(Rect(box(8).getMinX(), box(8).getMinY() - 30, box(8).size.width, 26)), 0);
    EXPECT_EQ(brightIn(Rect(box(8).getMinX(), box(8).getMaxY() + 4, box(8).size.width, 26)), 0);
    SDL_FreeSurface(frame);
}

// A 10x10 picture whose alpha falls from left to right: every blended pixel of it shows rounding.
std::string writeFadingImage(const TempDir& dir) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 10, 10, 32, SDL_PIXELFORMAT_RGBA32);
    for (int x = 0; x < 10; ++x) {
        SDL_Rect column{x, 0, 1, 10};
        SDL_FillRect(s, &column, SDL_MapRGBA(s->format, 255, 120, 40, Uint8(255 - x * 25)));
    }
    std::string path = dir.file("fading.png");
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return path;
}

// How many pixels two captures of the same size differ in.
long differingPixels(SDL_Surface* a, SDL_Surface* b) {
    long count = 0;
    for (int y = 0; y < a->h; ++y)
        count += std::memcmp(static_cast<Uint8*>(a->pixels) + y * a->pitch,
                             static_cast<Uint8*>(b->pixels) + y * b->pitch, size_t(a->w) * 4) != 0;
    return count;
}

// Frames redraw only what changed, and what they show is what drawing the whole frame shows:
// after each change the frame is captured, then drawn again whole and captured again.
TEST(SdlRenderer, RedrawingOnlyWhatChangedShowsWhatAWholeRedrawShows) {
    auto backend = offscreenBackend();
    ASSERT_TRUE(backend->ok()) << backend->error();
    TempDir dir;
    std::string opaque = writeTwoToneImage(dir), fading = writeFadingImage(dir);
    auto* scene = vl::Scene::create();
    place<ImageNode>(scene, Rect(0, 0, 640, 1136), Color3B::white(), opaque);  // scaled, opaque
    auto* moving = place<ImageNode>(scene, Rect(100, 700, 90, 70), Color3B::white(), fading);
    auto* turned = place<ImageNode>(scene, Rect(300, 300, 120, 50), Color3B::white(), fading);
    turned->setAnchorPoint(Vec2(0.5f, 0.5f));
    turned->setRotation(30);
    auto* clip = place<ClipNode>(scene, Rect(380, 600, 100, 100));
    auto* clipped = place<SolidNode>(clip, Rect(-40, -40, 120, 120), Color3B(0, 255, 0));
    clipped->setOpacity(160);
    auto* label = vl::Label::createWithTTF("はじまり", kFont, 30);
    label->setPosition(Vec2(200, 200));
    scene->addChild(label);
    vl::Director::getInstance()->runWithScene(scene);
    backend->frame();

    const long framePixels = 720L * 1280L;
    struct Change {
        const char* what;
        std::function<void()> apply;
        long mostRedrawn;  // pixels a frame may draw again for it
    };
    const Change changes[] = {
        // what                               change                                              most redrawn
        {"nothing", [] {}, 0},
        {"a picture moves a fraction", [&] { moving->setPosition(Vec2(103.3f, 702.6f)); }, framePixels / 10},
        {"it passes under the turned one", [&] { moving->setPosition(Vec2(290, 290)); }, framePixels / 2},
        {"the turned picture turns", [&] { turned->setRotation(47); }, framePixels / 10},
        {"the clipped solid fades", [&] { clipped->setOpacity(90); }, framePixels / 10},
        {"the label's text grows", [&] { label->setString("はじまりの森"); }, framePixels / 10},
        {"the clip moves off its content", [&] { clip->setPosition(Vec2(420, 640)); }, framePixels / 10},
        {"the opaque background is tinted",
         [&] { scene->getChildren()[0]->setColor(Color3B(200, 200, 255)); }, framePixels},
    };
    for (const Change& change : changes) {
        change.apply();
        backend->frame();
        EXPECT_LE(backend->renderer().redrawnPixels(), change.mostRedrawn) << change.what;
        SDL_Surface* partly = backend->captureFrame();
        backend->renderer().redrawAll();
        backend->frame();
        EXPECT_EQ(backend->renderer().redrawnPixels(), framePixels);
        SDL_Surface* whole = backend->captureFrame();
        ASSERT_TRUE(partly && whole);
        EXPECT_EQ(differingPixels(partly, whole), 0) << change.what;
        SDL_FreeSurface(partly);
        SDL_FreeSurface(whole);
    }
}

// A picture turned to an angle it was turned to before (an effect playing again) is copied from
// the turned copy made the first time, not turned again.
TEST(SdlRenderer, TurnedCopiesAreMadeOncePerAngleAndSize) {
    auto backend = offscreenBackend();
    ASSERT_TRUE(backend->ok()) << backend->error();
    TempDir dir;
    std::string fading = writeFadingImage(dir);
    auto* scene = vl::Scene::create();
    auto* turned = place<ImageNode>(scene, Rect(300, 300, 120, 50), Color3B::white(), fading);
    turned->setAnchorPoint(Vec2(0.5f, 0.5f));
    vl::Director::getInstance()->runWithScene(scene);
    for (float angle : {30.0f, 47.0f, 30.0f, 47.0f, 30.0f}) {
        turned->setRotation(angle);
        backend->frame();
    }
    EXPECT_EQ(backend->renderer().cachedTurnedCount(), 2u);
}

// A picture growing frame after frame (an effect's pulse) is drawn from copies at steps of its
// size; once it rests it is drawn at its exact size, as if it had never moved.
TEST(SdlRenderer, AGrowingPictureRestsAtItsExactSize) {
    TempDir dir;
    std::string opaque = writeTwoToneImage(dir), fading = writeFadingImage(dir);
    auto build = [&](float scale) {
        auto* scene = vl::Scene::create();
        place<ImageNode>(scene, Rect(0, 0, 640, 1136), Color3B::white(), opaque);
        place<SolidNode>(scene, Rect(60, 300, 520, 500), Color3B(250, 240, 200))->setOpacity(200);
        auto* label = vl::Label::createWithTTF("はじまりの森", kFont, 30);
        label->setPosition(Vec2(200, 600));
        scene->addChild(label);
        auto* grower = place<ImageNode>(scene, Rect(320, 560, 120, 80), Color3B::white(), fading);
        grower->setAnchorPoint(Vec2(0.5f, 0.5f));
        grower->setScale(scale);
        vl::Director::getInstance()->runWithScene(scene);
        return grower;
    };
    auto backend = offscreenBackend();
    ASSERT_TRUE(backend->ok()) << backend->error();
    vl::Node* grower = build(1.0f);
    backend->frame();
    for (int i = 1; i <= 12; ++i) {
        grower->setScale(1.0f + 0.037f * float(i));
        backend->frame();
    }
    const float rest = 1.0f + 0.037f * 12;
    for (int i = 0; i < 3; ++i) backend->frame();
    SDL_Surface* rested = backend->captureFrame();
    backend.reset();

    auto fresh = offscreenBackend();
    ASSERT_TRUE(fresh->ok()) << fresh->error();
    build(rest);
    fresh->frame();
    SDL_Surface* still = fresh->captureFrame();
    ASSERT_TRUE(rested && still);
    EXPECT_EQ(differingPixels(rested, still), 0) << "at rest it is drawn as if it had never moved";
    SDL_FreeSurface(rested);
    SDL_FreeSurface(still);
}

// When SDL reports that render targets lost their pixels, the next frame draws everything again.
TEST(SdlRenderer, LostRenderTargetsAreDrawnWholeAgain) {
    auto backend = offscreenBackend();
    ASSERT_TRUE(backend->ok()) << backend->error();
    auto* scene = vl::Scene::create();
    place<SolidNode>(scene, Rect(0, 0, 640, 1136), Color3B(10, 20, 30));
    vl::Director::getInstance()->runWithScene(scene);
    backend->frame();
    backend->frame();
    EXPECT_EQ(backend->renderer().redrawnPixels(), 0);
    SDL_Event reset{};
    reset.type = SDL_RENDER_TARGETS_RESET;
    backend->handleEvent(reset);
    backend->frame();
    EXPECT_EQ(backend->renderer().redrawnPixels(), 720L * 1280L);
}

// A picture drawn scaled comes from a copy at its drawn size, made once and made again when the
// frame's scale changes, from pixels decoded again if they were let go meanwhile; pixels still
// land where the layout puts them.
TEST(SdlRenderer, ScaledCopiesFollowTheFrameScale) {
    auto backend = offscreenBackend();
    ASSERT_TRUE(backend->ok()) << backend->error();
    TempDir dir;
    std::string image = writeTwoToneImage(dir);
    auto* scene = vl::Scene::create();
    place<ImageNode>(scene, Rect(100, 100, 200, 200), Color3B::white(), image);
    vl::Director::getInstance()->runWithScene(scene);
    for (int i = 0; i < 60; ++i) backend->frame();  // long enough for the decoded pixels to go
    EXPECT_EQ(backend->renderer().cachedScaledCount(), 1u);
    auto* view = vl::Director::getInstance()->getView();
    view->setDesignResolutionSize(720, 1280, vl::ResolutionPolicy::NoBorder);  // one unit, one pixel
    backend->frame();
    EXPECT_EQ(backend->renderer().cachedScaledCount(), 1u) << "the copy for the old scale is gone";
    SDL_Surface* frame = backend->captureFrame();
    ASSERT_NE(frame, nullptr);
    const Color4B blue(0, 0, 255, 255), white(255, 255, 255, 255), black(0, 0, 0, 255);
    EXPECT_TRUE(near(pixelAt(frame, worldToFrame(Vec2(200, 250))), blue));
    EXPECT_TRUE(near(pixelAt(frame, worldToFrame(Vec2(200, 150))), white));
    EXPECT_TRUE(near(pixelAt(frame, worldToFrame(Vec2(320, 200))), black)) << "nothing left of the old size";
    SDL_FreeSurface(frame);
}

// Full hinting collapses a thin underscore to nothing at some sizes, and a line box shorter than
// the face's descent cuts it off; both left labels without their underscores.
TEST(SdlRenderer, UnderscoresAreDrawnInsideTheLineBoxTheLabelMeasured) {
    auto backend = offscreenBackend(vl::Size(640, 1136));  // one frame pixel per design unit
    ASSERT_TRUE(backend->ok()) << backend->error();
    const float sizes[] = {16, 18, 20, 24, 25, 27, 28, 29, 37, 40};
    auto* scene = vl::Scene::create();
    float y = 40;
    for (float size : sizes) {
        auto* label = vl::Label::createWithTTF("__", kFont, size);
        label->setAnchorPoint(Vec2(0, 0));
        label->setPosition(Vec2(100, y));
        scene->addChild(label);
        y += label->getContentSize().height + 40;
    }
    vl::Director::getInstance()->runWithScene(scene);
    backend->frame();
    vl::RecordingRenderer recorder;
    scene->visit(recorder, vl::Affine::identity());
    ASSERT_EQ(recorder.commands().size(), std::size(sizes));
    SDL_Surface* frame = backend->captureFrame();
    ASSERT_NE(frame, nullptr);

    for (size_t i = 0; i < std::size(sizes); ++i) {
        Rect box = recorder.commands()[i].world;
        // Frame rows run down; the box's top is its max y.
        int top = int(std::lround(worldToFrame(Vec2(0, box.getMaxY())).y));
        int bottom = int(std::lround(worldToFrame(Vec2(0, box.getMinY())).y));
        int left = int(box.getMinX()), inkRight = -1, inkInBox = 0, inkOutside = 0;
        for (int py = top - 10; py < bottom + 10; ++py)
            for (int px = left - 10; px < int(box.getMaxX()) + 10; ++px) {
                if (pixelAt(frame, Vec2(float(px), float(py))).r < 64) continue;
                bool inside = py >= top && py < bottom && px >= left && px < int(std::ceil(box.getMaxX()));
                (inside ? inkInBox : inkOutside) += 1;
                inkRight = std::max(inkRight, px);
            }
        EXPECT_GT(inkInBox, 0) << "no underscore at " << sizes[i];
        EXPECT_EQ(inkOutside, 0) << "ink outside the line box at " << sizes[i];
        // The ink reaches to where the label measured the line to end.
        EXPECT_NEAR(float(inkRight + 1), box.getMaxX(), 2.0f) << sizes[i];
    }
    SDL_FreeSurface(frame);
}

// A line far wider than any texture (a served title of megabytes once reached a label): nothing is
// drawn for it, one warning says so however many frames show it, and the rest of the frame is drawn.
TEST(SdlRenderer, ALineTooLargeToDrawIsSkippedAndReportedOnce) {
    auto backend = offscreenBackend(vl::Size(640, 1136));
    ASSERT_TRUE(backend->ok()) << backend->error();
    std::string wide;
    for (int i = 0; i < 100000; ++i) wide += "あ";
    auto* scene = vl::Scene::create();
    auto* huge = vl::Label::createWithTTF(wide, kFont, 30);
    huge->setAnchorPoint(Vec2(0, 0));
    huge->setPosition(Vec2(0, 600));
    scene->addChild(huge);
    auto* shown = vl::Label::createWithTTF("___", kFont, 40);
    shown->setAnchorPoint(Vec2(0, 0));
    shown->setPosition(Vec2(100, 100));
    scene->addChild(shown);
    vl::Director::getInstance()->runWithScene(scene);
    vl::ScopedLogCapture log;
    for (int i = 0; i < 5; ++i) {
        huge->setPosition(Vec2(float(-i), 600));  // moved, so every frame draws it again
        backend->frame();
    }
    EXPECT_EQ(log.count(), 1) << log.text();
    EXPECT_NE(log.text().find("too large to draw"), std::string::npos) << log.text();
    EXPECT_LT(log.text().size(), 300u);
    SDL_Surface* frame = backend->captureFrame();
    ASSERT_NE(frame, nullptr);
    int ink = 0;
    for (int px = 100; px < 200; ++px)
        for (int py = 950; py < 1036; ++py) ink += pixelAt(frame, Vec2(float(px), float(py))).r > 128;
    EXPECT_GT(ink, 0) << "the line that fits is drawn";
    SDL_FreeSurface(frame);
}

}  // namespace
}  // namespace desktoptest
