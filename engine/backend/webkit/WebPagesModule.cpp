// The web-page module's entries, found by name when the program opens the module (SdlWebPages.h).
#include "engine/backend/sdl/SdlWebPages.h"
#include "engine/backend/webkit/SdlWebViewHost.h"
#include "engine/backend/webkit/SdlWebViewPage.h"

extern "C" {

__attribute__((visibility("default"))) void velinora_web_pages_start(
    const vl::SdlWebPages::BrowserOpener& opener, std::shared_ptr<vl::SdlWebPages>& out) {
    out = vl::SdlWebViewHost::start(opener);
}

__attribute__((visibility("default"))) int velinora_web_pages_alive() {
    return vl::SdlWebPage::alive();
}
}
