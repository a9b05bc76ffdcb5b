#pragma once
// One process per folder: an exclusive flock(2) on a lock file inside it, held for as long as the
// FolderLock lives (and released by the kernel when the process ends, however it ends).
#include <string>

namespace vl {

class FolderLock {
  public:
    enum class Result { Taken, HeldElsewhere, Failed };

    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Makes the folder if needed and locks `folder`/`fileName` without waiting. HeldElsewhere when
    // another open lock holds it (another process, or another FolderLock here); Failed with `error`
    // when the file cannot be made or locked at all.
    Result take(const std::string& folder, const std::string& fileName, std::string& error);
    void release();
    bool held() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

}  // namespace vl
