#pragma once
// The build's configuration values (server base, ad ids, analytics ids, the built-in share text)
// live in one file at the root of the assets. Every start path loads it before the game reads a
// value: the phone's init hook and the desktop runner alike.

constexpr const char* kBuildSettingsFile = "settings.json";

// Loads kBuildSettingsFile through the file utilities' lookup; false (and a log line) when it is
// missing or unusable, and the values read before stay.
bool loadBuildSettings();
