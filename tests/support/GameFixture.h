#pragma once
// A fresh install for each test: an empty store in a temporary folder, the headless backend with
// its virtual clock, a recording audio backend and the game's singletons back at their start.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/services/AudioEngine.h"
#include "engine/services/FileUtils.h"
#include "engine/services/HeadlessAudioEngine.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/Settings.h"
#include "game/shell/AssetPaths.h"
#include "game/shell/GameState.h"
#include "tests/support/Harness.h"

namespace vltest {

class GameFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/velinora_game_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        ASSERT_TRUE(vl::KeyValueStore::getInstance().open(dir_ + "/velinora.db"));
        harness_ = std::make_unique<Harness>();
        audio_ = &vl::HeadlessAudioEngine::install();
        resetGameState();
    }
    void TearDown() override {
        harness_.reset();
        resetGameState();
        forgetAssets();
        vl::AudioEngine::setBackend(nullptr);
        vl::KeyValueStore::getInstance().close();
        std::filesystem::remove_all(dir_);
    }

  public:
    // The shipped assets, fonts and settings, found the way the game finds them; fixtures of
    // their own (the monkey's) call them too.
    static void useShippedAssets() {
        const std::string assets = std::string(sourceDir()) + "/assets";
        auto& files = vl::FileUtils::getInstance();
        files.setDefaultRoot(assets);
        files.clearSearchPaths();
        addAssetSearchPaths(files);
        files.clearFilenameAliases();
        ASSERT_TRUE(files.loadFilenameAliases(assets + "/fonts/aliases.json"));
        ASSERT_TRUE(vl::Settings::getInstance().load(assets + "/settings.json"));
    }
    static void forgetAssets() {
        auto& files = vl::FileUtils::getInstance();
        files.setDefaultRoot("");
        files.clearSearchPaths();
        files.clearFilenameAliases();
        vl::Settings::getInstance().clear();
    }

  protected:
    std::string dir_;
    std::unique_ptr<Harness> harness_;
    vl::HeadlessAudioEngine* audio_ = nullptr;
};

}  // namespace vltest
