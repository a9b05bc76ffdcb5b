// Arbitrary bytes as the application info, and as a share text template. A document is taken whole or
// changes nothing; filling a template only ever replaces its first two "%d".
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "game/shell/AppInfo.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

size_t count(const std::string& text, const std::string& what) {
    size_t found = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++found;
    return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool muted =
        (vl::setLogSink([](vl::LogLevel, const std::string&, const std::string&) {}), true);
    (void)muted;
    const std::string text(reinterpret_cast<const char*>(data), size);

    const std::string shareBefore = AppInfo::getShareTemplate();
    const bool reviewBefore = AppInfo::isStar5Review();
    if (!AppInfo::createAppInfo(text))
        check(AppInfo::getShareTemplate() == shareBefore && AppInfo::isStar5Review() == reviewBefore);
    AppInfo::getShareText(9, 10);

    // Digits 7 and 8 make the replaced marks countable: without them in the template, each filled
    // mark adds exactly one such digit and removes one "%d".
    if (text.find('7') == std::string::npos && text.find('8') == std::string::npos) {
        const std::string filled = AppInfo::fillTemplate(text, 7, 8);
        const size_t marks = count(text, "%d");
        const size_t replaced = marks < 2 ? marks : 2;
        check(filled.size() == text.size() - replaced);
        check(count(filled, "7") == (replaced >= 1 ? 1u : 0u));
        check(count(filled, "8") == (replaced >= 2 ? 1u : 0u));
    }
    return 0;
}
