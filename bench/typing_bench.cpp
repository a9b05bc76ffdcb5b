// Typing a page: the story player shows one more character per tick. BM_TypePage appends each
// character to the label, which lays out only its last line again; BM_LayoutEveryPrefix is the
// way it was done before, every longer prefix laid out whole (quadratic in the page's length).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Font.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextLayout.h"

namespace {

const char* const kFont = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
constexpr float kFontSize = 28, kWidth = 560;

// A page of `characters` Japanese characters (three bytes each) with a line break now and then.
std::string page(int characters) {
    const std::string sentence = "わたしは封筒を胸に抱いて、灯台へ続く坂道を見上げた。";
    std::string text;
    for (int n = 0; n < characters;) {
        for (size_t i = 0; i < sentence.size() && n < characters; i += 3, ++n) text += sentence.substr(i, 3);
        if (n < characters) text += "\n", ++n;
    }
    return text;
}

void BM_TypePage(benchmark::State& state) {
    const std::string text = page(int(state.range(0)));
    for (auto _ : state) {
        vl::Label* label = vl::Label::createWithTTF("", kFont, kFontSize, vl::Size(kWidth, 0));
        for (size_t i = 0; i < text.size();) {
            size_t length = (static_cast<unsigned char>(text[i]) < 0x80) ? 1 : 3;
            label->appendString(text.substr(i, length));
            i += length;
        }
        benchmark::DoNotOptimize(label->getContentSize());
        vl::ReleasePool::getInstance().drain();  // the end of a frame
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TypePage)->Arg(256)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond)->Complexity();

void BM_LayoutEveryPrefix(benchmark::State& state) {
    const std::string text = page(int(state.range(0)));
    vl::Font* font = vl::Font::get(kFont);
    for (auto _ : state) {
        for (size_t i = 0; i < text.size();) {
            i += (static_cast<unsigned char>(text[i]) < 0x80) ? 1 : 3;
            benchmark::DoNotOptimize(vl::layoutText(text.substr(0, i), font, kFontSize, kWidth));
        }
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LayoutEveryPrefix)->Arg(256)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
