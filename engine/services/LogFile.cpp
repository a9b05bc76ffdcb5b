/*
 * Appends lines to a file and counts its bytes in size_, moving it to a numbered old name when the
 * count reaches maxBytes_. Until open() has succeeded, writeLine() drops its lines. Both hold
 * mutex_ throughout, and rotate() relies on that lock instead of taking it.
 */
#include "engine/services/LogFile.h"

#include <filesystem>

namespace vl {

namespace fs = std::filesystem;

LogFile::LogFile(std::string path, uintmax_t maxBytes, int keep)
    : path_(std::move(path)), maxBytes_(maxBytes), keep_(keep < 0 ? 0 : keep) {}

bool LogFile::open(std::string& error) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::error_code ec;
    const fs::path folder = fs::path(path_).parent_path();
    if (!folder.empty()) fs::create_directories(folder, ec);
    size_ = fs::exists(path_, ec) ? fs::file_size(path_, ec) : 0;
    // On failure file_size gives the largest uintmax_t, which would rotate the log at once.
    if (ec) size_ = 0;
    out_.open(path_, std::ios::app | std::ios::binary);
    if (!out_) {
        error = "cannot write the log file " + path_;
        return false;
    }
    if (size_ >= maxBytes_) rotate();
    return true;
}

void LogFile::writeLine(const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!out_.is_open()) return;
    out_ << line << '\n';
    out_.flush();
    size_ += line.size() + 1;
    if (size_ >= maxBytes_) rotate();
}

void LogFile::rotate() {
    out_.close();
    std::error_code ec;
    auto old = [this](int n) { return path_ + "." + std::to_string(n); };
    if (keep_ == 0) {
        fs::remove(path_, ec);
    } else {
        fs::remove(old(keep_), ec);
        // Highest number first, so no file lands on one not yet moved: with keep_ 3, .2 becomes
        // .3, then .1 becomes .2.
        for (int n = keep_ - 1; n >= 1; --n) fs::rename(old(n), old(n + 1), ec);
        fs::rename(path_, old(1), ec);
    }
    out_.open(path_, std::ios::trunc | std::ios::binary);
    size_ = 0;
}

}  // namespace vl
