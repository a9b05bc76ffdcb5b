#pragma once
// The hooks a backend calls on the game: the one application object of the process.
namespace vl {

class Application {
  public:
    Application();
    virtual ~Application();
    static Application* getInstance();

    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // What a backend reports when the app leaves for the background or comes back. Each runs its
    // hook only on a change, so a move reported twice (or by two paths) runs its steps once.
    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return inBackground_; }

  private:
    bool inBackground_ = false;
};

}  // namespace vl
