/*
 * Routes the engine's log to stderr and a log file, each with its own threshold, for as long as
 * the DesktopLog object lives. The constructor opens the file and installs the sink; the
 * destructor removes it.
 */
#include "app/velinora/DesktopLog.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/services/LogFile.h"

namespace desktop {
namespace {

vl::LogLevel stderrThreshold(Verbosity verbosity) {
    switch (verbosity) {
        case Verbosity::Quiet:
            return vl::LogLevel::Error;
        case Verbosity::Verbose:
            return vl::LogLevel::Debug;
        case Verbosity::Normal:
            break;
    }
    return vl::LogLevel::Warning;
}

}  // namespace

std::string defaultLogFile() {
    // A relative XDG_STATE_HOME is ignored, and HOME is tried next.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/')
        return std::string(state) + "/velinora/velinora.log";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.local/state/velinora/velinora.log";
}

DesktopLog::DesktopLog(const std::string& file, Verbosity verbosity) {
    const std::string path = file.empty() ? defaultLogFile() : file;
    auto logFile = std::make_shared<vl::LogFile>(path, kMaxFileBytes, kOldFilesKept);
    std::string error;
    // file_ is set only after a successful open, so a null pointer means stderr only.
    if (logFile->open(error))
        file_ = logFile;
    else
        std::fprintf(stderr, "[warning] desktop: %s; logging to stderr only\n", error.c_str());
    const vl::LogLevel toStderr = stderrThreshold(verbosity);
    // Quiet affects stderr alone; the file still gets Info and above.
    const vl::LogLevel toFile = verbosity == Verbosity::Verbose ? vl::LogLevel::Debug : vl::LogLevel::Info;
    // The sink holds its own share of the file and does not depend on this object.
    std::shared_ptr<vl::LogFile> sinkFile = file_;
    vl::setLogSink(
        [sinkFile, toStderr, toFile](vl::LogLevel level, const std::string& tag, const std::string& message) {
            if (level >= toStderr)
                std::fprintf(stderr, "[%s] %s: %s\n", vl::logLevelName(level), tag.c_str(), message.c_str());
            if (sinkFile && level >= toFile)
                sinkFile->writeLine(vl::formatLogLine(std::chrono::system_clock::now(), level, tag, message));
        });
}

DesktopLog::~DesktopLog() {
    vl::setLogSink(nullptr);
}

std::string DesktopLog::path() const {
    return file_ ? file_->path() : "";
}

}  // namespace desktop
