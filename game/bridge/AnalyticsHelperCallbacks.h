#pragma once
// The native methods of the Java side's AnalyticsHelper: the ids its analytics services start with.
// Both are configuration values of the build ("" when the settings lack them).
#include <string>

namespace bridge::AnalyticsHelper {

// The app's id at the Metaps service: 52 characters, lowercase letters, digits and five hyphens.
std::string getMetapsId();
// The Google Analytics property id, "UA-" followed by eight digits, a hyphen and two digits.
std::string getGoogleAnalyticsId();

}  // namespace bridge::AnalyticsHelper
