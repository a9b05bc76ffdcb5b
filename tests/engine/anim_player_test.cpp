// The animation player on the virtual clock: pass counts, the end-of-play callback's timing,
// drawing, and packs or animations that do not exist.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/anim/AnimPackRegistry.h"
#include "engine/anim/AnimPlayer.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/services/FileUtils.h"
#include "tests/support/Harness.h"

namespace {

namespace fs = std::filesystem;

// One 10-frame animation at 30 fps: a 20 x 10 part moving from x = 0 to x = 90 over frames 0..9.
const char* kPack = R"({"format":"velinora-anim-1","fps":30,"animations":{
  "fx/move":{"frames":10,"parts":[{"name":"dot","image":"dot.png","keys":[{"f":0,"x":0},{"f":9,"x":90}]}]},
  "fx/empty":{"frames":0}}})";

// The first 24 bytes of a 20 x 10 PNG: all the registry reads when a part has no size of its own.
const unsigned char kPngHeader[24] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13,
                                      'I',  'H', 'D', 'R', 0,    0,    0,    20,   0, 0, 0, 10};

struct AnimPlayerTest : ::testing::Test {
    vltest::Harness h;
    vl::Scene* scene = nullptr;
    fs::path dir;
    int ends = 0;
    long endFrame = -1;

    void SetUp() override {
        char pattern[] = "/tmp/velinora_anim_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        std::ofstream(dir / "fx.ssbp") << kPack;
        std::ofstream(dir / "broken.ssbp") << "{\"format\":";
        std::ofstream(dir / "dot.png", std::ios::binary).write(reinterpret_cast<const char*>(kPngHeader), 24);
        vl::FileUtils::getInstance().addSearchPath(dir.string());
        vl::AnimPackRegistry::getInstance().removeAllPacks();
        ASSERT_TRUE(vl::AnimPackRegistry::getInstance().addPack("fx.ssbp"));

        auto* d = vl::Director::getInstance();
        d->setView(vl::View::createDesktop("test"));
        scene = vl::Scene::create();
        d->runWithScene(scene);
        h.frame();
    }
    void TearDown() override {
        vl::AnimPackRegistry::getInstance().removeAllPacks();
        vl::FileUtils::getInstance().clearSearchPaths();
        fs::remove_all(dir);
    }

    // A player in the scene that counts its ends and removes itself, as the game's effects do.
    vl::AnimPlayer* startPlayer(const std::string& pack, const std::string& animation, int loops, int from) {
        auto* p = vl::AnimPlayer::create(pack);
        p->setPlayEndCallback([this](vl::AnimPlayer* player) {
            ++ends;
            endFrame = static_cast<long>(vl::Director::getInstance()->getTotalFrames());
            player->removeFromParent();
        });
        p->play(animation, loops, from);
        scene->addChild(p, 9);
        return p;
    }
    long framesUntilEnd(int limit = 600) {
        long start = static_cast<long>(vl::Director::getInstance()->getTotalFrames());
        for (int i = 0; i < limit && ends == 0; ++i) h.frame();
        return ends ? endFrame - start : -1;
    }
};

TEST_F(AnimPlayerTest, EndsAfterTheLastFrameOfTheLastPassHasHadItsTime) {
    // loops, start frame, 60 Hz frames until the callback (10 frames at 30 fps = 20 ticks a pass)
    struct Case {
        int loops, from;
        long ticks;
    } cases[] = {{1, 0, 20}, {3, 0, 60}, {1, 5, 10}, {2, 9, 22}, {1, 42, 2}, {1, -4, 20}};
    for (const Case& c : cases) {
        ends = 0;
        startPlayer("fx", "fx/move", c.loops, c.from);
        EXPECT_EQ(framesUntilEnd(), c.ticks) << c.loops << " loops from " << c.from;
        EXPECT_EQ(ends, 1);
        h.frames(30);
        EXPECT_EQ(ends, 1) << "called back more than once";
        EXPECT_EQ(scene->getChildrenCount(), 0u) << "removed itself from its callback";
    }
}

TEST_F(AnimPlayerTest, DrawsItsPartsAtTheInterpolatedPlaceOfTheShownFrame) {
    auto* p = startPlayer("fx.ssbp", "fx/move", 0, 0);
    p->setPosition(100, 200);
    h.frames(9);  // 0.15 s at 30 fps: frame 4, x = 40
    EXPECT_EQ(p->getFrame(), 4);
    h.renderer().clear();
    h.frame();  // the draw of this frame shows frame 5 (0.1667 s)
    ASSERT_EQ(h.renderer().commands().size(), 1u);
    const vl::DrawCommand& drawn = h.renderer().commands()[0];
    EXPECT_EQ(fs::path(drawn.path).filename(), "dot.png");
    EXPECT_FLOAT_EQ(drawn.world.getMidX(), 150);
    EXPECT_FLOAT_EQ(drawn.world.getMidY(), 200);
    EXPECT_FLOAT_EQ(drawn.world.size.width, 20);
    EXPECT_FLOAT_EQ(drawn.world.size.height, 10);

    // Forever: passes wrap and no end is reported; stop() does not report one either.
    h.step(5);
    EXPECT_TRUE(p->isPlaying());
    p->stop();
    h.frames(5);
    EXPECT_EQ(ends, 0);
}

TEST_F(AnimPlayerTest, UnknownPackOrAnimationEndsOnTheFirstFrameAndLogsOnce) {
    vl::ScopedLogCapture logs;
    // pack, animation
    std::pair<const char*, const char*> cases[] = {
        {"nothing", "fx/move"}, {"nothing.ssbp", "fx/move"}, {"fx", "fx/missing"},
        {"fx", "fx/missing"},   {"fx", "fx/empty"},
    };
    for (auto [pack, animation] : cases) {
        ends = 0;
        // The game sets the callback after play(); the end must still reach it.
        auto* p = vl::AnimPlayer::create(pack);
        p->play(animation, 1, 0);
        p->setPlayEndCallback([this](vl::AnimPlayer* player) {
            ++ends;
            player->removeFromParent();
        });
        scene->addChild(p);
        h.frame();
        EXPECT_EQ(ends, 1) << pack << " " << animation;
        EXPECT_EQ(scene->getChildrenCount(), 0u);
    }
    // One line for the unknown pack (under both spellings) and one for the unknown animation.
    EXPECT_EQ(logs.count(), 2) << logs.text();
}

TEST_F(AnimPlayerTest, RegistryKeepsTheFirstLoadAndRefusesMissingOrBrokenFiles) {
    vl::ScopedLogCapture logs;
    EXPECT_TRUE(vl::AnimPackRegistry::getInstance().addPack("fx.ssbp"));
    auto first = vl::AnimPackRegistry::getInstance().findPack("fx");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(vl::AnimPackRegistry::getInstance().findPack("fx.ssbp"), first);
    EXPECT_FALSE(vl::AnimPackRegistry::getInstance().addPack("absent.ssbp"));
    EXPECT_FALSE(vl::AnimPackRegistry::getInstance().addPack("broken.ssbp"));
    EXPECT_FALSE(vl::AnimPackRegistry::getInstance().addPack("broken.ssbp"));
    EXPECT_EQ(vl::AnimPackRegistry::getInstance().findPack("broken"), nullptr);
    EXPECT_EQ(logs.count(), 2) << logs.text();
}

TEST_F(AnimPlayerTest, CallbackMayStartTheNextPlay) {
    auto* p = vl::AnimPlayer::create("fx");
    p->setPlayEndCallback([this](vl::AnimPlayer* player) {
        if (++ends < 3) player->play("fx/move", 1, 0);
    });
    p->play("fx/move", 1, 0);
    scene->addChild(p);
    h.frames(59);
    EXPECT_EQ(ends, 2);
    h.frame();
    EXPECT_EQ(ends, 3);
    EXPECT_FALSE(p->isPlaying());
}

}  // namespace
