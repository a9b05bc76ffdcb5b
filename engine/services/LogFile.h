#pragma once
// A log file that stays small: lines are appended to `path`; once it holds more than `maxBytes` it
// is renamed path.1 (an older path.1 becomes path.2, and so on) and a new file begun, so at most
// `keep` old files of about `maxBytes` each lie beside it. Writes from any thread.
#include <cstdint>
#include <fstream>
#include <mutex>
#include <string>

namespace vl {

class LogFile {
  public:
    LogFile(std::string path, uintmax_t maxBytes, int keep);
    // Makes the folder and opens the file for appending; false with `error` set when it cannot.
    bool open(std::string& error);
    // One line (the line end is added), flushed at once so a crash keeps it.
    void writeLine(const std::string& line);
    const std::string& path() const { return path_; }

  private:
    void rotate();

    std::string path_;
    uintmax_t maxBytes_;
    int keep_;
    std::mutex mutex_;
    std::ofstream out_;
    uintmax_t size_ = 0;
};

}  // namespace vl
