#pragma once
// The engine's log: one line per message, to stderr unless a test captures or mutes it.
#include <functional>
#include <string>

namespace vl {

enum class LogLevel { Debug, Info, Warning, Error };

void log(LogLevel level, const std::string& tag, const std::string& message);
inline void logWarning(const std::string& tag, const std::string& message) {
    log(LogLevel::Warning, tag, message);
}
inline void logError(const std::string& tag, const std::string& message) {
    log(LogLevel::Error, tag, message);
}

// Replaces the sink (nullptr restores stderr). Tests use it to mute or collect lines.
using LogSink = std::function<void(LogLevel, const std::string& tag, const std::string& message)>;
void setLogSink(LogSink sink);

// Collects log lines for as long as it lives, and keeps them off stderr.
class ScopedLogCapture {
  public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    const std::string& text() const { return text_; }
    int count() const { return count_; }

  private:
    std::string text_;
    int count_ = 0;
};

}  // namespace vl
