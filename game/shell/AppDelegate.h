#pragma once
// The application shell: what the engine calls when the app starts, leaves for the background and
// comes back. Everything else those moments do belongs to the parts it calls, in a fixed order.
#include "engine/core/Application.h"

class AppDelegate : public vl::Application {
  public:
    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // At launch and at every return: the time-away refill, the start-time notifications, the
    // expiry of the temporary double cap and the music.
    void applicationInit();

  protected:
    // The splash scene; a desktop tool may start elsewhere (a story, for its writer).
    virtual void runFirstScene();

  private:
    void setUpView();
    void addSearchPaths();
    void countChapters();
};
