#pragma once
// Screen views and events for the analytics services behind the Java side's AnalyticsHelper. Fire and
// forget: without that class (or on a desktop build with no handler) the calls do nothing.
#include <string>

class Analytics {
  public:
    static void sendScreenName(const std::string& screenName);
    static void sendEvent(const std::string& category, const std::string& action, const std::string& label,
                          int value);
    // The short event for the second analytics service.
    static void sendEventAWS(const std::string& eventName, const std::string& attribute);
};
