#pragma once
// The application info from the server: the share text template and the switch for the store-review
// offer. Static only; no instance is made. Main thread only.
#include <functional>
#include <string>

class AppInfo {
  public:
    static constexpr const char* kAppInfoPath = "/velinora/and/appinfo.json";
    // The share text is one short post; a longer template (megabytes from a broken or hostile
    // server) refuses the document.
    static constexpr size_t kMaxShareTemplateBytes = 1024;

    virtual ~AppInfo() = default;

    // The server base (the "server_base" setting) followed by kAppInfoPath.
    static std::string appInfoUrl();

    // One GET. A document that arrives goes through createAppInfo, then the callback (if any) runs.
    // A failed transfer or a non-2xx answer changes nothing and calls nothing.
    static void loadAppInfo(const std::string& url, const std::function<void()>& callback);

    // An empty document clears both values. A document that is not an object, or lacks or mistypes
    // "share" (string, at most kMaxShareTemplateBytes) or "star5_review" (boolean), keeps the
    // previous values, logs one line and answers false.
    static bool createAppInfo(const std::string& document);

    static bool isStar5Review();
    static const std::string& getShareTemplate();

    // The share text for the player's position: the current chapter and "current_story_number".
    static std::string getShareText();
    // The share text for a position (0-based chapter index, story number): the template with its first
    // "%d" replaced by the chapter and its second by the story, or, with no template, the built-in
    // text (the "share_text" setting), a space, and "chapter-story".
    static std::string getShareText(int chapter, int story);

    // Fills the first two "%d" of `text` with `first` and `second`; everything else is copied as it is
    // (the template comes from the server, so it never reaches a printf-style formatter).
    static std::string fillTemplate(const std::string& text, int first, int second);

  private:
    AppInfo() = default;
};
