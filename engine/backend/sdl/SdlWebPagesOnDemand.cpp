// Opens the web-page module beside the program on the first page (see SdlWebPages.h).
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <future>
#include <mutex>
#include <string>

#include "engine/backend/sdl/SdlWebPages.h"
#include "engine/core/Log.h"

namespace vl {
namespace {

// The folder of the running program, with its slash; "" when it cannot be told.
std::string programFolder() {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return "";
    std::string program(path, size_t(length));
    return program.substr(0, program.rfind('/') + 1);
}

// The module is looked for beside the program, then where an installed program keeps its own
// libraries; never on the system's library path, where another program's module could be.
void* loadModule(std::string& why) {
    const std::string folder = programFolder();
    for (const std::string& place : {folder, folder + "../lib/velinora/"}) {
        if (void* found = dlopen((place + kSdlWebPagesModule).c_str(), RTLD_NOW | RTLD_LOCAL)) return found;
        const char* error = dlerror();
        why += std::string(why.empty() ? "" : "; ") + (error ? error : "?");
    }
    return nullptr;
}

// Loaded at most once, on the main thread or on the preloading one, whichever asks first.
struct Module {
    std::once_flag once;
    void* handle = nullptr;
    std::string why;
    std::future<void> preloading;

    void* get() {
        std::call_once(once, [this] { handle = loadModule(why); });
        return handle;
    }
};

Module& module() {
    static Module m;
    return m;
}

bool opened = false;

}  // namespace

void SdlWebPages::preload() {
    Module& m = module();
    if (m.preloading.valid()) return;
    // Resolving the module's two hundred libraries takes longer than a frame: not on the main thread.
    m.preloading = std::async(std::launch::async, [&m] { m.get(); });
}

std::shared_ptr<SdlWebPages> SdlWebPages::open(const BrowserOpener& opener) {
    opened = true;
    Module& m = module();
    void* handle = m.get();
    if (!handle) {
        logWarning("sdl", "no web-page module: " + m.why);
        return nullptr;
    }
    auto start = reinterpret_cast<SdlWebPagesStart>(dlsym(handle, kSdlWebPagesStart));
    std::shared_ptr<SdlWebPages> pages;
    if (start) start(opener, pages);
    return pages;
}

int SdlWebPages::pagesAlive() {
    void* handle = opened ? module().get() : nullptr;
    auto alive = handle ? reinterpret_cast<SdlWebPagesAlive>(dlsym(handle, kSdlWebPagesAlive)) : nullptr;
    return alive ? alive() : 0;
}

}  // namespace vl
