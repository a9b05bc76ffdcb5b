#pragma once
// The desktop game's log: every line with its time, level and source in a log file (by default
// $XDG_STATE_HOME/velinora/velinora.log, kept to a few files of bounded size), and the warnings and
// errors on stderr (--quiet: errors only; --verbose: every line, and debug lines in the file too).
#include <memory>
#include <string>

namespace vl {
class LogFile;
}

namespace desktop {

enum class Verbosity { Quiet, Normal, Verbose };

// $XDG_STATE_HOME/velinora/velinora.log, else ~/.local/state/velinora/velinora.log.
std::string defaultLogFile();

// Installs the sink for as long as it lives. `file` empty: defaultLogFile(). A file that cannot be
// written leaves a warning on stderr, and the game logs to stderr only.
class DesktopLog {
  public:
    DesktopLog(const std::string& file, Verbosity verbosity);
    ~DesktopLog();
    DesktopLog(const DesktopLog&) = delete;
    DesktopLog& operator=(const DesktopLog&) = delete;

    // The file written, or "" when none could be.
    std::string path() const;

    // A file grows to about this before it is set aside; this many set-aside files are kept.
    static constexpr unsigned long kMaxFileBytes = 1024 * 1024;
    static constexpr int kOldFilesKept = 3;

  private:
    std::shared_ptr<vl::LogFile> file_;
};

}  // namespace desktop
