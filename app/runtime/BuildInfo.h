#pragma once
// What was built: the project's version and the build id (the source's commit, "-dirty" when it had
// uncommitted changes). The definitions are generated on every build (cmake/WriteBuildInfo.cmake).
#include <string>

const char* velinoraVersion();
const char* velinoraBuildId();

// "NAME VERSION (build ID)", the line --version prints.
std::string versionLine(const std::string& program);
