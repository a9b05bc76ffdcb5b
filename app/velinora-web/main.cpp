// The game in a browser: the assets under /assets (what the engine reads at once is in the
// module's file system; pictures, sounds, movies and the font come from the same folder on the
// server), the server documents from the page's own folder, the desktop's stand-ins for the phone's
// Java side, the store in the page's storage.
#include <emscripten.h>

#include <cstdlib>
#include <string>

#include "engine/backend/web/WebBackend.h"
#include "engine/core/Log.h"
#include "engine/java/DesktopJavaBridge.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Settings.h"
#include "game/desktop/DesktopJavaSide.h"
#include "game/shell/AppDelegate.h"
#include "game/shell/BuildSettings.h"

namespace {

// The folder the page was loaded from, without its trailing '/': the server documents are beside it.
// A "server" query parameter names another server.
EM_JS(char*, vl_page_server_base, (), {
    var asked = new URLSearchParams(location.search).get("server");
    var base = asked || new URL(".", location.href).href;
    while (base.endsWith("/")) base = base.slice(0, -1);
    var length = lengthBytesUTF8(base) + 1;
    var p = _malloc(length);
    stringToUTF8(base, p, length);
    return p;
});

std::string pageServerBase() {
    char* base = vl_page_server_base();
    std::string out = base ? base : "";
    std::free(base);
    return out;
}

}  // namespace

int main() {
    vl::FileUtils& files = vl::FileUtils::getInstance();
    files.setDefaultRoot("/assets");
    files.setWritablePath("/data/");
    if (files.isFileExist(kBuildSettingsFile)) loadBuildSettings();
    std::string base = pageServerBase();
    vl::Settings::getInstance().set("server_base", base);
    vl::log(vl::LogLevel::Info, "web", "server documents from " + base);

    vl::WebBackend::installDefaults();
    bridge::installDesktopJavaSide(vl::DesktopJavaBridge::install());
    static vl::WebBackend backend(vl::Size(720, 1280), "#canvas");
    static AppDelegate app;
    backend.run(app);
    return 0;
}
