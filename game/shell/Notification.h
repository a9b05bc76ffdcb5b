#pragma once
// Local notifications, scheduled by the Java side's NotificationHelper. The native side only asks;
// what a repeated id replaces is the Java side's business.
#include <string>

class Notification {
  public:
    // `seconds` from now; `id` 0..3.
    static void setNotification(const std::string& text, int seconds, int id);
};
