#pragma once
// The engine's log: one line per message, to stderr unless a test captures or mutes it. A message
// longer than kMaxLogMessageBytes is cut there, and every registered secret is masked, whoever wrote
// the message and whatever it quotes.
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace vl {

enum class LogLevel { Debug, Info, Warning, Error };

constexpr size_t kMaxLogMessageBytes = 1024;
constexpr size_t kMaxExcerptBytes = 16;

// Values that never reach a sink (keys, signatures, codes): each occurrence becomes "<secret>".
// Replaces the previous list; values shorter than four bytes are not masked (they would mask words).
void setLogSecrets(std::vector<std::string> secrets);

// A short, printable quote of outside input for a message: at most kMaxExcerptBytes from `at`, in
// double quotes, with quotes, backslashes, control bytes and bytes outside ASCII escaped (\xNN),
// and "..." when the input goes on.
std::string logExcerpt(const std::string& text, size_t at = 0);

void log(LogLevel level, const std::string& tag, const std::string& message);
inline void logWarning(const std::string& tag, const std::string& message) {
    log(LogLevel::Warning, tag, message);
}
inline void logError(const std::string& tag, const std::string& message) {
    log(LogLevel::Error, tag, message);
}

// "debug", "info", "warning", "error".
const char* logLevelName(LogLevel level);
// One line of a log file, without the line end: the local time to the millisecond with its UTC
// offset, the level, the source (tag) and the message ("2027-01-02T11:20:03.123+0000 warning
// desktop: ...").
std::string formatLogLine(std::chrono::system_clock::time_point when, LogLevel level, const std::string& tag,
                          const std::string& message);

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
