// What one durable write of the player's state costs the game thread.
//
// BM_StoreSetFlush: one int set plus flush on the SQLite store (WAL, synchronous=NORMAL). After the
// flush the commit survives the app crashing or being killed; a power loss may take back the
// commits since the last checkpoint, but the file comes back at an earlier commit, never torn.
//
// BM_XmlRewriteFlush: the baseline, the way a phone's preferences file or a simple engine's user
// settings are committed: the whole 30-key XML-like document is written to a temporary file,
// fsynced and renamed over the old one. It survives a power loss, at the price of a full rewrite and
// an fsync on every write.
//
// Both run on a real file in the temporary folder and are timed in wall-clock time, since the game
// thread waits for the disk too. Run with --benchmark_filter='Store|Xml'; the median of the
// repetitions is the figure to compare.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/services/KeyValueStore.h"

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

void BM_StoreSetFlush(benchmark::State& state) {
    TempFolder folder;
    vl::KeyValueStore store;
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
BENCHMARK(BM_StoreSetFlush)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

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

bool rewriteDurably(const std::string& path, const std::string& contents) {
    const std::string temporary = path + ".tmp";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool written = ::write(fd, contents.data(), contents.size()) == static_cast<ssize_t>(contents.size());
    bool synced = ::fsync(fd) == 0;
    bool closed = ::close(fd) == 0;
    return written && synced && closed && std::rename(temporary.c_str(), path.c_str()) == 0;
}

void BM_XmlRewriteFlush(benchmark::State& state) {
    TempFolder folder;
    const std::string path = folder.path() + "/settings.xml";
    if (folder.path().empty() || !rewriteDurably(path, xmlDocument(0))) {
        state.SkipWithError("cannot write in the temporary folder");
        return;
    }
    int32_t hp = 0;
    for (auto _ : state) {
        if (!rewriteDurably(path, xmlDocument(++hp))) state.SkipWithError("rewrite failed");
    }
}
BENCHMARK(BM_XmlRewriteFlush)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
