/*
 * Tests static Java calls on the desktop, where C++ handlers take the place of the Java methods. A
 * handler is registered under class, method and signature; a call made through the JavaBridge
 * singleton goes to the installed backend, which passes the arguments on as typed values. Calls
 * that do not fit their signature, or that come from another thread, are dropped with one log
 * line. The backend is process-wide, so it is installed for each test and cleared after it.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Log.h"
#include "engine/java/DesktopJavaBridge.h"

namespace {

class DesktopJavaBridgeTest : public ::testing::Test {
  protected:
    void TearDown() override { vl::JavaBridge::setBackend(nullptr); }

    // The test framework builds a new fixture for each test, so this initialiser installs the
    // backend again after the previous TearDown cleared it.
    vl::DesktopJavaBridge& bridge = vl::DesktopJavaBridge::install();
};

TEST_F(DesktopJavaBridgeTest, HandlerReceivesEveryKindOfArgument) {
    std::vector<vl::JavaArg> got;
    // The arguments are copied out because they are checked after the call has returned.
    bridge.setHandler("Probe", "mixed", "(Ljava/lang/String;IZFDJ)V", [&](const auto& args) { got = args; });
    vl::JavaBridge::getInstance().callStatic("Probe", "mixed", "(Ljava/lang/String;IZFDJ)V", "ハート", 7,
                                             true, 1.5f, 2.25, std::int64_t{1} << 40);
    // Exact comparison is fine for 1.5 and 2.25, which binary floating point holds exactly. The
    // last value, 2 to the power 40, would not survive being cut to 32 bits.
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(got[0].asString(), "ハート");
    EXPECT_EQ(got[1].asInt(), 7);
    EXPECT_TRUE(got[2].asBool());
    EXPECT_EQ(got[3].asFloat(), 1.5f);
    EXPECT_EQ(got[4].asDouble(), 2.25);
    EXPECT_EQ(got[5].asLong(), std::int64_t{1} << 40);
}

TEST_F(DesktopJavaBridgeTest, KeyIsClassMethodAndSignature) {
    int calls = 0;
    bridge.setHandler("Probe", "text", "(Ljava/lang/String;)V", [&](const auto&) { ++calls; });
    auto& java = vl::JavaBridge::getInstance();
    // Each of these three calls differs from the registered key in one part only: class, method,
    // then signature.
    java.callStatic("Other", "text", "(Ljava/lang/String;)V", "x");
    java.callStatic("Probe", "other", "(Ljava/lang/String;)V", "x");
    java.callStatic("Probe", "text", "(I)V", 1);
    EXPECT_EQ(calls, 0);
    java.callStatic("Probe", "text", "(Ljava/lang/String;)V", "x");
    EXPECT_EQ(calls, 1);
    // Registering a null handler under the same key removes the entry.
    bridge.setHandler("Probe", "text", "(Ljava/lang/String;)V", nullptr);
    java.callStatic("Probe", "text", "(Ljava/lang/String;)V", "x");
    EXPECT_EQ(calls, 1);
}

TEST_F(DesktopJavaBridgeTest, ArgumentsThatDoNotFitTheSignatureAreRefusedWithALogLine) {
    // signature | what is wrong with the arguments passed below
    const char* signatures[] = {
        "(Ljava/lang/String;I)V",  // one argument short
        "()V",                     // one too many
        "(I)V",                    // a string where an int belongs
        "(Ljava/lang/Object;)V",   // an object we cannot pass
        "(Ljava/lang/String;)I",   // a method that returns a value
        "Ljava/lang/String;)V",    // not a method signature
    };
    int calls = 0;
    for (const char* signature : signatures) {
        // A handler exists for every signature, so a refusal comes from checking the arguments and
        // not from a failed lookup.
        bridge.setHandler("Probe", "m", signature, [&](const auto&) { ++calls; });
        vl::ScopedLogCapture log;
        vl::JavaBridge::getInstance().callStatic("Probe", "m", signature, "text");
        EXPECT_EQ(log.count(), 1) << signature;
    }
    EXPECT_EQ(calls, 0);
}

TEST_F(DesktopJavaBridgeTest, HandlerMayRemoveItselfWhileRunning) {
    int calls = 0;
    bridge.setHandler("Probe", "once", "()V", [&](const auto&) {
        ++calls;
        // Erases the entry of the handler that is running. The bridge has to keep the function
        // alive until it returns, or the lambda's captures would be destroyed under it.
        bridge.setHandler("Probe", "once", "()V", nullptr);
    });
    vl::JavaBridge::getInstance().callStatic("Probe", "once", "()V");
    vl::JavaBridge::getInstance().callStatic("Probe", "once", "()V");
    EXPECT_EQ(calls, 1);
}

TEST_F(DesktopJavaBridgeTest, CallsFromAnotherThreadAreRefused) {
    int calls = 0;
    bridge.setHandler("Probe", "once", "()V", [&](const auto&) { ++calls; });
    vl::ScopedLogCapture log;
    std::thread worker([] { vl::JavaBridge::getInstance().callStatic("Probe", "once", "()V"); });
    // Joining first makes it sound to read calls and the log from this thread.
    worker.join();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(log.count(), 1);
}

TEST(JavaBridge, WithoutABackendEveryCallIsANoOp) {
    // This test does not use the fixture, so it clears the backend itself. Unlike a refused call,
    // a call without a backend logs nothing.
    vl::JavaBridge::setBackend(nullptr);
    vl::ScopedLogCapture log;
    vl::JavaBridge::getInstance().callStatic("AnalyticsHelper", "sendScreen", "(Ljava/lang/String;)V",
                                             "main");
    EXPECT_EQ(log.count(), 0);
}

}  // namespace
