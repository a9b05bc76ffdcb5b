#pragma once
// A real X server for the tests that need a display (GTK and the web pages): one Xvfb per test
// process on a display number it finds free itself, started on first use and stopped by its PID
// when the process ends (GTK keeps its connection to the display for the life of the process).
#include <string>

namespace desktoptest {

class XvfbDisplay {
  public:
    // The display (":63"), started on the first call and exported as DISPLAY; empty when Xvfb is
    // missing or would not start (`why` says which).
    static std::string shared(std::string& why);

    ~XvfbDisplay();

  private:
    XvfbDisplay() = default;
    bool start(std::string& why);

    int pid_ = -1;
    std::string display_;
};

}  // namespace desktoptest
