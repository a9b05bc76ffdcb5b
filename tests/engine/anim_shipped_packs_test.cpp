// The packs we ship: every animation the game plays is there, ends, and finds its part images.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/AnimPackRegistry.h"
#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"
#include "tests/support/Harness.h"

namespace {

TEST(ShippedAnimPacks, HoldEveryAnimationTheGamePlaysWithTheirImages) {
    vl::FileUtils& files = vl::FileUtils::getInstance();
    // The root is process-wide, so it is kept here and put back at the end for the tests that run
    // later.
    std::string oldRoot = files.getDefaultRoot();
    files.setDefaultRoot(std::string(vltest::sourceDir()) + "/assets");
    for (const char* dir : {"effect", "image", "ss5player"}) files.addSearchPath(dir);
    auto& registry = vl::AnimPackRegistry::getInstance();
    // The registry keeps the first load of a pack, so one left by another test would hide the
    // shipped file.
    registry.removeAllPacks();
    // Starts before the packs load, so a line logged during loading or lookup counts against the
    // zero expected at the end.
    vl::ScopedLogCapture logs;
    for (const char* pack : {"tap_anime.ssbp", "tap_effect.ssbp", "memories.ssbp", "piece.ssbp"})
        EXPECT_TRUE(registry.addPack(pack)) << pack;

    // pack, animation
    std::pair<const char*, const char*> played[] = {
        {"tap_effect", "tap_effect_left/effect_left"},
        {"tap_effect", "tap_effect_left_2/effect_left_2"},
        {"tap_effect", "tap_effect_top/effect_top"},
        {"tap_effect", "tap_effect_right_2/effect_right_2"},
        {"tap_effect", "tap_effect_right/effect_right"},
        {"memories", "memories/memories_unrock"},
        {"piece", "piece/puzzle_upperleft"},
        {"piece", "piece/puzzle_up"},
        {"piece", "piece/puzzle_upperright"},
        {"piece", "piece/puzzle_left"},
        {"piece", "piece/puzzle_center"},
        {"piece", "piece/puzzle_right"},
        {"piece", "piece/puzzle_bottomleft"},
        {"piece", "piece/puzzle_under"},
        {"piece", "piece/puzzle_bottomright"},
    };
    // Packs were added by file name and are looked up without the extension. The null checks are
    // ASSERTs because the pointers are dereferenced right after.
    for (auto [packName, animationName] : played) {
        auto pack = registry.findPack(packName);
        ASSERT_NE(pack, nullptr) << packName;
        const vl::Animation* animation = pack->find(animationName);
        ASSERT_NE(animation, nullptr) << animationName;
        EXPECT_GT(animation->frames, 0) << animationName;
        // Frames divided by fps is the length in seconds; at 30 fps the limit allows 90 frames.
        EXPECT_LE(animation->frames / pack->fps, 3.0f) << animationName << " should be a short effect";
        for (const vl::AnimPart& part : animation->parts) {
            // A path is present only if the image was found. The width matters too, because a part
            // without a size in the pack takes it from the image's PNG header.
            EXPECT_FALSE(part.fullPath.empty()) << animationName << ": " << part.image;
            EXPECT_GT(part.width, 0) << part.image;
        }
    }
    EXPECT_EQ(logs.count(), 0) << logs.text();
    registry.removeAllPacks();
    files.clearSearchPaths();
    files.setDefaultRoot(oldRoot);
}

}  // namespace
