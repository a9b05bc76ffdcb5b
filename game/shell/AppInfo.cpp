/*
 * Holds one process-wide pair of values, the share template and the review switch, which
 * createAppInfo replaces together or not at all. loadAppInfo feeds it from the server, and the
 * getters read whatever was accepted last. Until then the template is empty and the switch is off,
 * so getShareText falls back to the built-in text.
 */
#include "game/shell/AppInfo.h"

#include "engine/core/Log.h"
#include "engine/services/HttpClient.h"
#include "engine/services/Json.h"
#include "engine/services/Settings.h"
#include "game/rules/ExpManager.h"
#include "game/shell/UserData.h"

namespace {

const char* const kLogTag = "AppInfo";

struct Values {
    std::string shareTemplate;
    bool star5Review = false;
};

Values& values() {
    static Values stored;
    return stored;
}

}  // namespace

std::string AppInfo::appInfoUrl() {
    return vl::Settings::getInstance().getString("server_base") + kAppInfoPath;
}

void AppInfo::loadAppInfo(const std::string& url, const std::function<void()>& callback) {
    // The callback is captured by copy, since the answer may come after the caller's own function
    // object is gone.
    vl::HttpClient::getInstance().get(url, [callback](const vl::HttpResponse& response) {
        if (!response.ok()) return;
        // The result is not looked at: the callback also runs after a refused document, with the
        // old values still in place.
        createAppInfo(response.bodyString());
        if (callback) callback();
    });
}

bool AppInfo::createAppInfo(const std::string& document) {
    if (document.empty()) {
        values() = Values();
        return true;
    }
    picojson::value parsed;
    std::string error;
    // Filled first and stored only at the end, so a good "share" beside a bad "star5_review"
    // changes nothing.
    Values read;
    if (!vl::parseJson(document, parsed, &error)) {
        vl::logWarning(kLogTag, "application info ignored: not JSON (" + error + ")");
        return false;
    }
    if (!vl::jsonGetString(parsed, "share", read.shareTemplate) ||
        !vl::jsonGetBool(parsed, "star5_review", read.star5Review)) {
        vl::logWarning(kLogTag,
                       "application info ignored: not an object with a string \"share\" and a boolean "
                       "\"star5_review\"");
        return false;
    }
    // The limit counts bytes, not characters: 1024 pass and 1025 do not, which is about 341
    // Japanese characters at three bytes each in UTF-8.
    if (read.shareTemplate.size() > kMaxShareTemplateBytes) {
        vl::logWarning(kLogTag, "application info ignored: \"share\" is " +
                                    std::to_string(read.shareTemplate.size()) + " bytes long, more than " +
                                    std::to_string(kMaxShareTemplateBytes));
        return false;
    }
    values() = read;
    return true;
}

bool AppInfo::isStar5Review() {
    return values().star5Review;
}

// The reference points into the stored values, so its text changes with the next accepted
// document; copy it to keep it.
const std::string& AppInfo::getShareTemplate() {
    return values().shareTemplate;
}

std::string AppInfo::getShareText() {
    return getShareText(ExpManager::getInstance()->getCurrentChapter(),
                        UserData::getInstance()->getCurrentStory());
}

std::string AppInfo::getShareText(int chapter, int story) {
    const std::string& shareTemplate = values().shareTemplate;
    if (!shareTemplate.empty()) return fillTemplate(shareTemplate, chapter, story);
    // The chapter index is written as it is, without adding one: chapter 2 and story 5 end the
    // text in " 2-5".
    return vl::Settings::getInstance().getString("share_text") + " " + std::to_string(chapter) + "-" +
           std::to_string(story);
}

std::string AppInfo::fillTemplate(const std::string& text, int first, int second) {
    std::string out;
    out.reserve(text.size() + 16);
    int filled = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // With 1 and 3, "%d-%d %d" becomes "1-3 %d". A "%" at the very end is copied, and "%%d"
        // gives "%1", as a doubled sign has no special meaning here.
        if (filled < 2 && text[i] == '%' && i + 1 < text.size() && text[i + 1] == 'd') {
            out += std::to_string(filled == 0 ? first : second);
            ++filled;
            ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}
