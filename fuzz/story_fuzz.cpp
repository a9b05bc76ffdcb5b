// Arbitrary bytes as a chapter script, read in single-story mode and in chapter mode.
//
// The normal build replays fuzz/corpus/story_fuzz/ as a CTest test. A bounded fuzz run (clang, about a
// minute; new inputs go to a scratch folder, the saved corpus is only read), from the source folder:
//   cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
//         -DVELINORA_FUZZ=ON -DVELINORA_BENCH=OFF -DVELINORA_DESKTOP=OFF
//   ninja -C build-fuzz story_fuzz
//   mkdir -p /tmp/story_fuzz_new
//   build-fuzz/fuzz/story_fuzz -dict=fuzz/story_fuzz.dict -max_total_time=60 -max_len=4096
//         /tmp/story_fuzz_new fuzz/corpus/story_fuzz
// (each command on one line). Inputs worth keeping go into the saved corpus with
//   build-fuzz/fuzz/story_fuzz -merge=1 fuzz/corpus/story_fuzz /tmp/story_fuzz_new
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "game/story/ScriptParser.h"

namespace {

// Every record a parse can make must be one of the five kinds, and there cannot be more records than lines.
void checkRecords(const std::vector<Sinario>& records, size_t lineCount) {
    if (records.size() > lineCount) std::abort();
    for (const Sinario& r : records)
        if (r.getType() < Sinario::TextPage || r.getType() > Sinario::Ending || r.getID() != 1) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool muted =
        (vl::setLogSink([](vl::LogLevel, const std::string&, const std::string&) {}), true);
    (void)muted;
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t lineCount = 0;
    forEachScriptLine(text, [&](int, std::string_view) { ++lineCount; });

    ScriptDiagnostics diag;
    checkRecords(parseChapterScript(text, 0, 1, nullptr, &diag, "fuzz.txt"), lineCount);
    // Chapter mode with a release pattern that depends on the header, so some stories are taken.
    auto released = [](int chapter, int story) { return ((chapter ^ story) & 1) == 0; };
    checkRecords(parseChapterScript(text, 3, kChapterModeStory, released, &diag, "fuzz.txt"), lineCount);
    if (diag.size() > 2 * lineCount) std::abort();
    return 0;
}
