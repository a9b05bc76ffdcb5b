// What one durable write of the player's state costs the game thread, compared two ways.
//
// BM_StoreSetFlush: one int set plus flush on the SQLite store as shipped (WAL, synchronous=NORMAL).
// After the flush the commit survives the app crashing or being killed; a power loss may take back
// the commits since the last checkpoint, but the file comes back at an earlier commit, never torn.
// BM_StoreSetFlushFullSync: the same with synchronous=FULL: the WAL is synced on every commit, so a
// flush also survives a power loss.
//
// The baseline is the way a phone's preferences file or a simple engine's user settings are
// committed: the whole 30-key XML-like document is written to a temporary file and renamed over the
// old one. BM_XmlRewriteFlush fsyncs it first (it survives a power loss); BM_XmlRewriteNoSync does
// not (it survives a kill, not a power loss).
//
// At equal durability: BM_StoreSetFlushFullSync against BM_XmlRewriteFlush (power loss), and
// BM_StoreSetFlush against BM_XmlRewriteNoSync (a kill). As shipped: BM_StoreSetFlush against
// BM_XmlRewriteFlush.
//
// BM_RefillWritesPacedAt60fps: 10,000 frames at a real 60 fps in which the heart gauge's refill
// writes a new value, as the main screen does while the gauge refills; it reports the p99, p99.9
// and the longest write, which must stay far below a frame. Second argument 0: checkpoints on their
// own thread, as shipped; 1, the baseline: SQLite's automatic checkpoints inside the main thread's
// commits.
//
// All run on a real file in the temporary folder and are timed in wall-clock time, since the game
// thread waits for the disk too. Run with --benchmark_filter='Store|Xml|Refill'; the median of the
// repetitions is the figure to compare.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/services/KeyValueStore.h"
#include "game/rules/ExpManager.h"
#include "game/rules/HPManager.h"
#include "game/shell/GameState.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder under the temporary folder, removed with the object.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "velinora_bench_XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

void storeSetFlush(benchmark::State& state, bool syncEveryCommit) {
    TempFolder folder;
    vl::KeyValueStore store;
    store.setSyncEveryCommit(syncEveryCommit);
    if (folder.path().empty() || !store.open(folder.path() + "/velinora.db")) {
        state.SkipWithError("cannot open a store in the temporary folder");
        return;
    }
    for (int i = 0; i < 30; ++i) store.setInt("key_" + std::to_string(i), i);
    store.flush();
    int32_t hp = 0;
    for (auto _ : state) {
        store.setInt("current_hp", ++hp);  // a new value each time: an unchanged one writes nothing
        if (!store.flush()) state.SkipWithError("flush failed");
    }
}
void BM_StoreSetFlush(benchmark::State& state) {
    storeSetFlush(state, false);
}
BENCHMARK(BM_StoreSetFlush)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

void BM_StoreSetFlushFullSync(benchmark::State& state) {
    storeSetFlush(state, true);
}
BENCHMARK(BM_StoreSetFlushFullSync)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

// The document a preferences file holds: 30 int entries, one of them the key being written.
std::string xmlDocument(int32_t hp) {
    std::string xml = "<?xml version='1.0' encoding='utf-8' standalone='yes' ?>\n<map>\n";
    xml += "    <int name=\"current_hp\" value=\"" + std::to_string(hp) + "\" />\n";
    for (int i = 1; i < 30; ++i) {
        xml +=
            "    <int name=\"key_" + std::to_string(i) + "\" value=\"" + std::to_string(i * 1000) + "\" />\n";
    }
    return xml + "</map>\n";
}

bool rewrite(const std::string& path, const std::string& contents, bool sync = true) {
    const std::string temporary = path + ".tmp";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool written = ::write(fd, contents.data(), contents.size()) == static_cast<ssize_t>(contents.size());
    bool synced = !sync || ::fsync(fd) == 0;
    bool closed = ::close(fd) == 0;
    return written && synced && closed && std::rename(temporary.c_str(), path.c_str()) == 0;
}

void xmlRewrite(benchmark::State& state, bool sync) {
    TempFolder folder;
    const std::string path = folder.path() + "/settings.xml";
    if (folder.path().empty() || !rewrite(path, xmlDocument(0), sync)) {
        state.SkipWithError("cannot write in the temporary folder");
        return;
    }
    int32_t hp = 0;
    for (auto _ : state) {
        if (!rewrite(path, xmlDocument(++hp), sync)) state.SkipWithError("rewrite failed");
    }
}

void BM_XmlRewriteFlush(benchmark::State& state) {
    xmlRewrite(state, true);
}
BENCHMARK(BM_XmlRewriteFlush)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

void BM_XmlRewriteNoSync(benchmark::State& state) {
    xmlRewrite(state, false);
}
BENCHMARK(BM_XmlRewriteNoSync)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

double percentile(std::vector<double> sorted, double p) {
    size_t index = std::min(sorted.size() - 1, static_cast<size_t>(p * static_cast<double>(sorted.size())));
    return sorted[index];
}

void BM_RefillWritesPacedAt60fps(benchmark::State& state) {
    TempFolder folder;
    auto& store = vl::KeyValueStore::getInstance();
    store.setCheckpointsOnMainThread(state.range(1) == 1);
    if (folder.path().empty() || !store.open(folder.path() + "/velinora.db")) {
        state.SkipWithError("cannot open a store in the temporary folder");
        return;
    }
    resetGameState();
    ExpManager::getInstance()->createExpTable("");
    HPManager* hp = HPManager::getInstance();
    const int frames = static_cast<int>(state.range(0));
    const auto frame = std::chrono::microseconds(16667);
    std::vector<double> writes;
    writes.reserve(frames);
    for (auto _ : state) {
        auto next = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) {
            if (hp->getRemaingTime() <= 12) {  // empty again, so that every frame refills a point
                hp->setCurrentHP(0);
                hp->calcRemaingTime();
            }
            auto start = std::chrono::steady_clock::now();
            hp->addHP(12.0f);  // one point: one write of "current_hp"
            writes.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
            next += frame;
            std::this_thread::sleep_until(next);
        }
    }
    std::sort(writes.begin(), writes.end());
    state.counters["p50_us"] = percentile(writes, 0.50);
    state.counters["p99_us"] = percentile(writes, 0.99);
    state.counters["p999_us"] = percentile(writes, 0.999);
    state.counters["max_us"] = writes.back();
    store.close();
    store.setCheckpointsOnMainThread(false);
}
BENCHMARK(BM_RefillWritesPacedAt60fps)
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
