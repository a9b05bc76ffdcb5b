/*
 * With the desktop replacement for Java installed, analytics and notification calls become log
 * lines, which the test captures and searches for their arguments.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/java/DesktopJavaBridge.h"
#include "game/desktop/DesktopJavaSide.h"
#include "game/shell/Analytics.h"
#include "game/shell/Notification.h"

namespace {

TEST(DesktopJavaSide, EachAnalyticsAndNotificationCallIsOneLogLineWithItsArguments) {
    bridge::installDesktopJavaSide(vl::DesktopJavaBridge::install());
    vl::ScopedLogCapture log;
    Analytics::sendScreenName("メイン画面");
    Analytics::sendEvent("ボーナス", "タップ2倍", "動画", 37);
    Analytics::sendEventAWS("story_open", "chapter_3");
    Notification::setNotification("私の思い出を一緒に見てほしい。。。", 3660, 1);
    // The backend is shared by the whole process, so it is taken out again.
    vl::JavaBridge::setBackend(nullptr);

    // The exact count also catches a call that logs twice.
    EXPECT_EQ(log.count(), 4);
    for (const char* part :
         {"メイン画面", "\"ボーナス\" \"タップ2倍\" \"動画\" 37", "\"story_open\" \"chapter_3\"",
          "notification 1 in 3660 s: \"私の思い出を一緒に見てほしい。。。\""}) {
        EXPECT_NE(log.text().find(part), std::string::npos) << part << "\nin:\n" << log.text();
    }
}

}  // namespace
