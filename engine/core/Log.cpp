/*
 * Formats log lines and hands them to one process-wide sink, or to stderr while that sink is
 * empty.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace vl {
namespace {
// A function-local static is built on first use, so logging works even from other static
// initialisers.
LogSink& sink() {
    static LogSink s;
    return s;
}
const char* levelName(LogLevel level) {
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
}  // namespace

void log(LogLevel level, const std::string& tag, const std::string& message) {
    if (sink()) {
        sink()(level, tag, message);
        return;
    }
    std::fprintf(stderr, "[%s] %s: %s\n", levelName(level), tag.c_str(), message.c_str());
}

void setLogSink(LogSink s) {
    sink() = std::move(s);
}

ScopedLogCapture::ScopedLogCapture() {
    // The lambda holds this, so the sink must be cleared before the object goes; the destructor
    // does that.
    setLogSink([this](LogLevel, const std::string& tag, const std::string& message) {
        text_ += tag + ": " + message + "\n";
        ++count_;
    });
}

ScopedLogCapture::~ScopedLogCapture() {
    setLogSink(nullptr);
}

}  // namespace vl
