// Chapter-script parsing against a plain read-and-split of the same bytes.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/story/ScriptParser.h"

namespace {

// About 1 MB of script built from one story that uses every line form, repeated under new headers.
const std::string& syntheticChapter() {
    static const std::string text = [] {
        const std::string story =
            "朝の光が窓から差しこんで、わたしはゆっくりと目をあけた。<BR>\n"
            "灯台の上では、海鳥が円をえがいて飛んでいる。<BR1>遠くで汽笛が鳴った。\n"
            "{\"effect\": \"story_scene_c0_light.png\", \"x\": 320, \"y\": 640.5, \"wait\": true, \"move\": "
            "\"pulse\"}\n"
            "「おはよう」と、だれかの声がした気がした。<BR>けれど、ふりむいても<BR1>だれもいない。\n"
            "<PG>\n"
            "波の音だけが、いつまでも同じ調子でくりかえしている。\n"
            "{\"movie\": \"story_movie_c2_waves.mp4\", \"wait\": false}\n"
            "わたしは、その音をどこかで聞いたことがあった。<BR>\n"
            "<PG>\n"
            "{\"letter\": 1, \"image\": \"story_letter_c3_grandmother.png\"}\n"
            "手紙には、なつかしい文字がならんでいた。<BR1>「ミオへ」\n"
            "<PG>\n"
            "{\"ending\": true}\n";
        std::string out;
        for (int number = 1; out.size() < (1u << 20); ++number)
            out += "{\"chapter\": 0, \"number\": " + std::to_string(number) + "}\n" + story;
        return out;
    }();
    return text;
}

void BM_ParseChapter(benchmark::State& state) {
    const std::string& text = syntheticChapter();
    auto everyStory = [](int, int) { return true; };
    for (auto _ : state) {
        auto records = parseChapterScript(text, 0, kChapterModeStory, everyStory);
        benchmark::DoNotOptimize(records.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseChapter);

// The floor: read the same bytes as a stream and split them into lines, nothing else.
void BM_SplitLines(benchmark::State& state) {
    const std::string& text = syntheticChapter();
    for (auto _ : state) {
        std::istringstream in(text);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(std::move(line));
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_SplitLines);

}  // namespace
