/*
 * Gives each widget test a fresh folder and a scene that is already running, and takes both away
 * afterwards. SetUp points the shared FileUtils, Settings and Director objects at them; TearDown
 * resets the file and settings state, because those objects outlive a single test. Image writers
 * put a file in the folder and return its bare name, which a widget then resolves through the
 * root. Drawing goes through one frame whose commands are returned for comparison.
 */
#pragma once
// Shared set-up of the widget tests: a running scene on the headless harness, a temporary asset
// folder as the FileUtils root (with the shipped font aliases and default font), and writers for
// real PNG and JPEG files.
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Settings.h"
#include "tests/support/Harness.h"

namespace uitest {

// The label tests expect the shipped alias to lead to this file and measure against it, so it must
// be installed on the machine running them.
constexpr const char* kJapaneseFont = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

// The ASSERT macros return from the function they stand in, which must therefore be void. A
// failure here ends the writing but not the calling test.
inline void writePng(const std::string& path, int width, int height) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // One row of four bytes per pixel is enough, as every line of the picture is the same.
    std::vector<png_byte> row(size_t(width) * 4, 0x80);
    for (int y = 0; y < height; ++y) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

// `withExif` puts a large APP1 segment before the frame header, as cameras do.
inline void writeJpeg(const std::string& path, int width, int height, bool withExif = false) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    // The error manager must be in place before the compressor is created, since creation can
    // already report errors through it.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that has to be set first.
    jpeg_set_defaults(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    if (withExif) {
        std::vector<JOCTET> exif(20000, 0xFF);  // 0xFF bytes inside a segment must not be read as markers
        // Extra markers are accepted only after compression has started and before the first
        // scanline. 20000 bytes fit in one segment, whose length field has 16 bits.
        jpeg_write_marker(&cinfo, JPEG_APP0 + 1, exif.data(), unsigned(exif.size()));
    }
    std::vector<JSAMPLE> row(size_t(width) * 3, 0x40);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::fclose(f);
}

// Writes by length, not up to a terminator, so content with zero bytes arrives whole.
inline void writeBytes(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

struct UiTest : ::testing::Test {
    vltest::Harness h;
    vl::Scene* scene = nullptr;
    std::string dir;

    void SetUp() override {
        // `mkdtemp` replaces the X characters in place, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/velinora_ui_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        auto& files = vl::FileUtils::getInstance();
        files.setDefaultRoot(dir);
        files.clearSearchPaths();
        files.clearFilenameAliases();
        // Read by full path from the source tree, because the root now points to the temporary
        // folder.
        ASSERT_TRUE(
            files.loadFilenameAliases(std::string(vltest::sourceDir()) + "/assets/fonts/aliases.json"));
        ASSERT_TRUE(
            vl::Settings::getInstance().load(std::string(vltest::sourceDir()) + "/assets/settings.json"));
        auto* d = vl::Director::getInstance();
        d->setView(vl::View::createDesktop("ui test"));
        // Positions and sizes in the tests are in this 640x1136 design space.
        d->getView()->setDesignResolutionSize(640, 1136, vl::ResolutionPolicy::NoBorder);
        scene = vl::Scene::create();
        d->runWithScene(scene);
        h.frame();
    }

    void TearDown() override {
        auto& files = vl::FileUtils::getInstance();
        files.setDefaultRoot("");
        files.clearSearchPaths();
        files.clearFilenameAliases();
        vl::Settings::getInstance().clear();
        std::filesystem::remove_all(dir);
    }

    std::string png(const std::string& name, int w, int h) {
        writePng(dir + "/" + name, w, h);
        return name;
    }
    std::string jpeg(const std::string& name, int w, int h, bool withExif = false) {
        writeJpeg(dir + "/" + name, w, h, withExif);
        return name;
    }
    std::vector<vl::DrawCommand> drawFrame() {
        // Drops what earlier frames recorded, so the result holds this frame's commands only. It
        // is returned by value and stays valid when the renderer is cleared again.
        h.renderer().clear();
        h.frame();
        return h.renderer().commands();
    }
};

}  // namespace uitest
