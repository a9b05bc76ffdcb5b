// The pack format: interpolation between keys and the documents a pack is refused for.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/AnimPack.h"

namespace {

// Wraps the value of "animations" in an otherwise valid 30 fps document, so a test writes only the
// part it is about. The argument is pasted in as it is and must be a complete JSON value.
std::string packWith(const std::string& animations) {
    return R"({"format":"velinora-anim-1","fps":30,"animations":)" + animations + "}";
}

TEST(AnimPack, ValuesChangeLinearlyBetweenKeysAndHoldOutside) {
    vl::AnimPack pack;
    // Keys given out of order, and the first one leaves every field to its default.
    std::string error;
    ASSERT_TRUE(
        parseAnimPack(packWith(R"({"a/b":{"frames":20,"parts":[{"name":"p","image":"p.png","w":10,"h":10,
        "keys":[{"f":10,"x":100,"y":-50,"sx":3,"sy":0.5,"r":90,"a":0},{"f":0}]}]}})"),
                      pack, &error))
        << error;
    // find returns a pointer into the pack, so pack has to outlive both animation and keys.
    const vl::Animation* animation = pack.find("a/b");
    ASSERT_NE(animation, nullptr);
    const auto& keys = animation->parts.at(0).keys;

    // frame, x, y, sx, sy, r, a
    struct Case {
        float frame, x, y, sx, sy, r, a;
    } cases[] = {
        {-3, 0, 0, 1, 1, 0, 1},
        {0, 0, 0, 1, 1, 0, 1},
        {2.5f, 25, -12.5f, 1.5f, 0.875f, 22.5f, 0.75f},
        {5, 50, -25, 2, 0.75f, 45, 0.5f},
        {10, 100, -50, 3, 0.5f, 90, 0},
        {19, 100, -50, 3, 0.5f, 90, 0},
    };
    // Frame 2.5 is a quarter of the way from key 0 to key 10: x is 100 / 4 = 25, sx is 1 + 2 / 4 =
    // 1.5 and alpha is 1 - 1 / 4 = 0.75. Frame -3 takes the first key's values and frame 19 the
    // last key's.
    for (const Case& c : cases) {
        vl::AnimKey k = vl::sampleKeys(keys, c.frame);
        EXPECT_FLOAT_EQ(k.x, c.x) << "frame " << c.frame;
        EXPECT_FLOAT_EQ(k.y, c.y) << "frame " << c.frame;
        EXPECT_FLOAT_EQ(k.scaleX, c.sx) << "frame " << c.frame;
        EXPECT_FLOAT_EQ(k.scaleY, c.sy) << "frame " << c.frame;
        EXPECT_FLOAT_EQ(k.rotation, c.r) << "frame " << c.frame;
        EXPECT_FLOAT_EQ(k.alpha, c.a) << "frame " << c.frame;
    }
}

TEST(AnimPack, TwoKeysOnOneFrameMakeAJumpNotADivisionByZero) {
    vl::AnimPack pack;
    // Keys that share a frame must keep their written order: the first closes the span before it,
    // the second opens the span after it. Frame 1 lies between 0 and 10 and gives 5, frame 3
    // between 50 and 70 and gives 60. Swapped, they would give 25 and 40. The part also shows that
    // name, w and h may be left out.
    ASSERT_TRUE(parseAnimPack(packWith(R"({"a/b":{"frames":4,"parts":[{"image":"p.png",
        "keys":[{"f":0,"x":0},{"f":2,"x":10},{"f":2,"x":50},{"f":4,"x":70}]}]}})"),
                              pack));
    const auto& keys = pack.find("a/b")->parts.at(0).keys;
    EXPECT_FLOAT_EQ(vl::sampleKeys(keys, 1).x, 5);
    EXPECT_FLOAT_EQ(vl::sampleKeys(keys, 3).x, 60);
}

TEST(AnimPack, MalformedDocumentsAreRefusedWithAReason) {
    const char* bad[] = {
        "",
        "{not json",
        R"({"format":"velinora-anim-1","fps":1e999,"animations":{}})",
        R"({"format":"another-format","fps":30,"animations":{}})",
        R"({"format":"velinora-anim-1","fps":0,"animations":{}})",
        R"({"format":"velinora-anim-1","fps":30,"animations":[]})",
        R"({"format":"velinora-anim-1","fps":30,"animations":{"a/b":{"parts":[]}}})",
        R"({"format":"velinora-anim-1","fps":30,"animations":{"a/b":{"frames":-1}}})",
        R"({"format":"velinora-anim-1","fps":30,"animations":{"a/b":{"frames":5,"parts":[{"name":"x"}]}}})",
        R"({"format":"velinora-anim-1","fps":30,"animations":{"a/b":{"frames":5,"parts":[{"image":"x.png","keys":{}}]}}})",
        R"({"format":"velinora-anim-1","fps":30,"animations":{"a/b":{"frames":5,"parts":[{"image":"x.png","keys":[{"x":1}]}]}}})",
    };
    for (const char* text : bad) {
        // Pack and error are new for each document, so a message left by the previous one cannot
        // pass for this one's reason.
        vl::AnimPack pack;
        std::string error;
        EXPECT_FALSE(parseAnimPack(text, pack, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

}  // namespace
