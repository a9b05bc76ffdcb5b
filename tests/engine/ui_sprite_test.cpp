// Sprites are measured from the image files themselves.
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/ui/Sprite.h"
#include "tests/engine/ui_fixture.h"

namespace {

using uitest::UiTest;
using SpriteTest = UiTest;

TEST_F(SpriteTest, ContentSizeIsThePixelSizeOfPngAndJpegFiles) {
    // file written                                   expected size
    struct Case {
        // The initialisers below write the files while the table is being built and store the bare
        // names they return.
        std::string name;
        vl::Size size;
    } cases[] = {
        {png("wide.png", 321, 17), {321, 17}},
        {png("one.png", 1, 1), {1, 1}},
        {jpeg("photo.jpg", 640, 427), {640, 427}},
        {jpeg("camera.jpg", 33, 900, /*withExif=*/true), {33, 900}},
    };
    // The sizes cover a single pixel, wide and tall pictures, and a JPEG whose frame header comes
    // only after 20000 bytes of other data.
    for (const Case& c : cases) {
        vl::Sprite* sprite = vl::Sprite::create(c.name);
        EXPECT_TRUE(sprite->hasImage()) << c.name;
        EXPECT_EQ(sprite->getContentSize(), c.size) << c.name;
    }
}

TEST_F(SpriteTest, FoundThroughSearchPathsInOrder) {
    std::filesystem::create_directories(dir + "/image");
    std::filesystem::create_directories(dir + "/effect");
    // The two files share a name but not a size, so the size tells which was found. "effect" is
    // written first but searched second, so the order of the search paths must decide.
    uitest::writePng(dir + "/effect/star.png", 10, 10);
    uitest::writePng(dir + "/image/star.png", 20, 20);
    vl::FileUtils::getInstance().addSearchPath("image");
    vl::FileUtils::getInstance().addSearchPath("effect");
    EXPECT_EQ(vl::Sprite::create("star.png")->getContentSize(), vl::Size(20, 20));
}

// A sprite made again every frame reads no file: the size found once is kept until the places
// looked in change.
TEST_F(SpriteTest, ImageSizeIsReadOnceUntilTheSearchPathsChange) {
    std::filesystem::create_directories(dir + "/image");
    uitest::writePng(dir + "/image/star.png", 20, 20);
    vl::FileUtils& files = vl::FileUtils::getInstance();
    files.addSearchPath("image");
    EXPECT_EQ(vl::Sprite::create("star.png")->getContentSize(), vl::Size(20, 20));
    uitest::writePng(dir + "/star.png", 30, 30);  // the root comes before the search paths
    EXPECT_EQ(vl::Sprite::create("star.png")->getContentSize(), vl::Size(20, 20)) << "nothing read again";
    // No such folder exists in this test. The mere change to the list of paths makes the engine
    // look again, and it now finds the 30x30 file in the root.
    files.addSearchPath("effect");
    EXPECT_EQ(vl::Sprite::create("star.png")->getContentSize(), vl::Size(30, 30)) << "looked up again";
    std::filesystem::remove(dir + "/star.png");
    // The search paths have not changed this time, so the remembered result has to be dropped
    // explicitly before the 20x20 file is found again.
    files.purgeCachedEntries();
    EXPECT_EQ(vl::Sprite::create("star.png")->getContentSize(), vl::Size(20, 20));
}

TEST_F(SpriteTest, MissingOrBrokenFileGivesAnEmptySpriteAndOneLogLinePerName) {
    // The length of 10 is passed because the data holds zero bytes, at which a plain C string
    // would end. The file stops right after the eight-byte PNG signature and two more bytes.
    uitest::writeBytes(dir + "/truncated.png", std::string("\x89PNG\r\n\x1a\n\0\0", 10));
    uitest::writeBytes(dir + "/text.jpg", "not an image at all");
    uitest::writeBytes(dir + "/empty.png", "");
    vl::ScopedLogCapture log;
    for (const char* name : {"missing_picture.png", "truncated.png", "text.jpg", "empty.png"}) {
        // Three sprites per name make twelve failed loads, yet four log lines are expected: a
        // repeated failure stays silent.
        for (int i = 0; i < 3; ++i) {
            vl::Sprite* sprite = vl::Sprite::create(name);
            ASSERT_NE(sprite, nullptr);
            EXPECT_FALSE(sprite->hasImage()) << name;
            EXPECT_EQ(sprite->getContentSize(), vl::Size()) << name;
            // Put in the scene so that the final frame can show that sprites without an image draw
            // nothing.
            scene->addChild(sprite);
        }
    }
    EXPECT_EQ(log.count(), 4) << log.text();
    EXPECT_NE(log.text().find("missing_picture.png"), std::string::npos);
    EXPECT_TRUE(drawFrame().empty());
}

TEST_F(SpriteTest, ReplacingTheImageOrCroppingItChangesSizeAndWhatIsDrawn) {
    vl::Sprite* sprite = vl::Sprite::create(png("small.png", 40, 30));
    sprite->setPosition(100, 100);
    scene->addChild(sprite);

    sprite->setTexture(jpeg("big.jpg", 200, 100));
    EXPECT_EQ(sprite->getContentSize(), vl::Size(200, 100));
    auto commands = drawFrame();
    ASSERT_EQ(commands.size(), 1u);
    // The command carries the full path of the file found, not the name given to the sprite.
    EXPECT_EQ(commands[0].path, dir + "/big.jpg");
    // Anchored at its centre.
    EXPECT_EQ(commands[0].world, vl::Rect(0, 50, 200, 100));

    // The content size follows the crop and no longer the file, so it becomes 50x20.
    sprite->setTextureRect(vl::Rect(10, 10, 50, 20));
    EXPECT_EQ(sprite->getContentSize(), vl::Size(50, 20));
    EXPECT_EQ(sprite->getTextureRect(), vl::Rect(10, 10, 50, 20));
    sprite->setTexture("small.png");  // a new image drops the crop
    EXPECT_EQ(sprite->getContentSize(), vl::Size(40, 30));
}

}  // namespace
