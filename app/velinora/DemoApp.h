#pragma once
// A stand-in application for the desktop runner until the game's delegate is wired in: one scene
// that shows what the backend draws (solids, an image, text, nested clips) and answers the finger
// and the back key.
#include "engine/core/Application.h"

namespace desktop {

class DemoApp : public vl::Application {
  public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

}  // namespace desktop
