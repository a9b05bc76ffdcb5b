/*
 * Joins a program's name, version and build id into one line.
 */
#include "app/runtime/BuildInfo.h"

std::string versionLine(const std::string& program) {
    return program + " " + velinoraVersion() + " (build " + velinoraBuildId() + ")";
}
