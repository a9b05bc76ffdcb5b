/*
 * Installs the desktop Java side on the bridge first, so that it is in place when AppDelegate is
 * constructed.
 */
#include "app/velinora/VelinoraApp.h"

#include "engine/java/DesktopJavaBridge.h"
#include "game/desktop/DesktopJavaSide.h"
#include "game/shell/AppDelegate.h"

namespace desktop {

std::unique_ptr<vl::Application> makeVelinoraApp() {
    bridge::installDesktopJavaSide(vl::DesktopJavaBridge::install());
    return std::make_unique<AppDelegate>();
}

}  // namespace desktop
