#include "engine/core/Log.h"

#include <cstdio>
#include <ctime>

namespace vl {
namespace {
LogSink& sink() {
    static LogSink s;
    return s;
}
}  // namespace

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

std::string formatLogLine(std::chrono::system_clock::time_point when, LogLevel level, const std::string& tag,
                          const std::string& message) {
    using namespace std::chrono;
    std::time_t seconds = system_clock::to_time_t(when);
    long millis = long(duration_cast<milliseconds>(when.time_since_epoch()).count() % 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[40], zone[8];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &local);
    std::strftime(zone, sizeof zone, "%z", &local);
    char head[64];
    std::snprintf(head, sizeof head, "%s.%03ld%s ", stamp, millis < 0 ? 0 : millis, zone);
    return head + std::string(logLevelName(level)) + " " + tag + ": " + message;
}

void log(LogLevel level, const std::string& tag, const std::string& message) {
    if (sink()) {
        sink()(level, tag, message);
        return;
    }
    std::fprintf(stderr, "[%s] %s: %s\n", logLevelName(level), tag.c_str(), message.c_str());
}

void setLogSink(LogSink s) {
    sink() = std::move(s);
}

ScopedLogCapture::ScopedLogCapture() {
    setLogSink([this](LogLevel, const std::string& tag, const std::string& message) {
        text_ += tag + ": " + message + "\n";
        ++count_;
    });
}

ScopedLogCapture::~ScopedLogCapture() {
    setLogSink(nullptr);
}

}  // namespace vl
