/*
 * Loads the build's settings file into the shared settings object.
 */
#include "game/shell/BuildSettings.h"

#include "engine/services/Settings.h"

bool loadBuildSettings() {
    return vl::Settings::getInstance().load(kBuildSettingsFile);
}
