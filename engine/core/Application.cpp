/*
 * Records the current application object in a plain pointer and passes on background and
 * foreground changes to its hooks.
 */
#include "engine/core/Application.h"

namespace vl {
namespace {
Application* gApplication = nullptr;
}

Application::Application() {
    gApplication = this;
}

Application::~Application() {
    // A later object may have taken the slot, and must keep it.
    if (gApplication == this) gApplication = nullptr;
}

Application* Application::getInstance() {
    return gApplication;
}

void Application::enterBackground() {
    if (inBackground_) return;
    // Set before the hook, so a repeated report from inside it returns at once.
    inBackground_ = true;
    applicationDidEnterBackground();
}

void Application::enterForeground() {
    if (!inBackground_) return;
    inBackground_ = false;
    applicationWillEnterForeground();
}

}  // namespace vl
