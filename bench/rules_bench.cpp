// The per-tap and per-frame costs of the progress rules, with their store writes. Target: each at
// most 1 % of a 16.7 ms frame (167 µs). BM_StoreWriteFlush, one durable write of one key, is the
// baseline to read them against.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/services/KeyValueStore.h"
#include "game/rules/ExpManager.h"
#include "game/rules/HPManager.h"
#include "game/shell/GameState.h"
#include "game/shell/UserData.h"

namespace {

// A fresh store in a temporary folder and a table whose first chapter never completes.
class RulesSetup {
  public:
    RulesSetup() {
        char pattern[] = "/tmp/velinora_rules_bench_XXXXXX";
        if (mkdtemp(pattern)) dir_ = pattern;
        vl::KeyValueStore::getInstance().open(dir_ + "/velinora.db");
        std::string chapters;
        for (int i = 0; i < 10; ++i)
            chapters += std::string(i ? "," : "") +
                        "{\"exp\": 2000000000, \"separate\": 9, \"chapter_text\": \"c\", \"title\": \"t\"}";
        resetGameState();
        ExpManager::getInstance()->createExpTable("{\"table\": [" + chapters + "]}");
        HPManager::getInstance()->calcRemaingTime();
    }
    ~RulesSetup() {
        vl::KeyValueStore::getInstance().close();
        std::filesystem::remove_all(dir_);
    }

  private:
    std::string dir_;
};

void BM_StoreWriteFlush(benchmark::State& state) {
    RulesSetup setup;
    int value = 0;
    for (auto _ : state) {
        vl::KeyValueStore::getInstance().setInt("bench_value", ++value);
        vl::KeyValueStore::getInstance().flush();
    }
}
BENCHMARK(BM_StoreWriteFlush);

// One tap: a heart spent and one exp added, each written through.
void BM_TapAccounting(benchmark::State& state) {
    RulesSetup setup;
    HPManager* hp = HPManager::getInstance();
    ExpManager* exp = ExpManager::getInstance();
    hp->setCurrentHP(1e9);
    for (auto _ : state) {
        benchmark::DoNotOptimize(hp->decrementHP(1.0));
        benchmark::DoNotOptimize(exp->addExp(1.0));
    }
}
BENCHMARK(BM_TapAccounting);

// One frame of refilling: the countdown moves by 1/60 s and the gauge is written. Most frames write
// the value already stored, which the store does not commit again; one frame in 720 (12 s) commits.
void BM_FrameRefill(benchmark::State& state) {
    RulesSetup setup;
    HPManager* hp = HPManager::getInstance();
    hp->setCurrentHP(0);
    hp->calcRemaingTime();
    for (auto _ : state) {
        hp->addHP(1.0f / 60);
        if (hp->getRemaingTime() <= 0) hp->setRemaingTime(2040);
    }
}
BENCHMARK(BM_FrameRefill);

}  // namespace
