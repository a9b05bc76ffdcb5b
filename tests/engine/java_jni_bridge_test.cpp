/*
 * Tests the JNI bridge against a real Java VM running inside the test process. Calls go from C++
 * to static methods of a Java probe class, and what the probe recorded is read back through
 * helpers that do not use the bridge; a registered native function is called the other way, from
 * Java. Missing targets are ignored silently, while calls from another thread are refused with a
 * log line. No path may leave a Java exception pending, since most JNI functions must not be
 * called in that state.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Log.h"
#include "engine/java/JniBridge.h"
#include "tests/bridge/EmbeddedJvm.h"

namespace {

constexpr char kProbe[] = "jp/velinora/jnitest/Probe";

class JniBridgeTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_NE(vltest::embeddedJvm(), nullptr); }
    void TearDown() override {
        // Checked after every test, so an exception left by a call whose test does not look for
        // one is still noticed.
        EXPECT_FALSE(vltest::jniEnv()->ExceptionCheck()) << "the bridge left an exception pending";
        vl::JavaBridge::setBackend(nullptr);
    }

    // The tests compare this count with a value read before their own calls, so calls made by
    // earlier tests do not matter.
    int probeCalls() { return vltest::callJavaPrimitive<int>(kProbe, "calls"); }

    // The package given here is put in front of the short class names used in calls: "Probe" means
    // the class in kProbe.
    vl::JniBridge& bridge = vl::JniBridge::attach(vltest::embeddedJvm(), "jp/velinora/jnitest");
};

TEST_F(JniBridgeTest, TextArrivesExactlyIncludingCharactersOutsideTheBmp) {
    // text | its code points as Java sees them
    const std::pair<std::string, std::string> cases[] = {
        {"こんにちは世界", "3053 3093 306b 3061 306f 4e16 754c"},
        {"🎉", "1f389"},
        {"HP満タン🎉!", "48 50 6e80 30bf 30f3 1f389 21"},
        {std::string("a\0b", 3), "61 0 62"},
        {"", ""},
    };
    // The party popper is one code point but two UTF-16 units in Java and four bytes in UTF-8.
    // JNI's own string functions expect modified UTF-8, which encodes such characters differently
    // and ends at a zero byte, so the text needs a real conversion. The case with the zero passes
    // its length, as the string would otherwise stop after "a".
    for (const auto& [text, codePoints] : cases) {
        bridge.callStatic("Probe", "text", "(Ljava/lang/String;)V", text);
        EXPECT_EQ(vltest::callJavaString(kProbe, "lastTextCodePoints"), codePoints) << text;
    }
}

TEST_F(JniBridgeTest, EveryArgumentKindArrives) {
    bridge.callStatic("Probe", "mixed", "(Ljava/lang/String;IZFDJ)V", "ハート", -7, true, 1.5f, 2.25,
                      std::int64_t{1} << 40);
    EXPECT_EQ(vltest::callJavaString(kProbe, "lastMixed"), "ハート|-7|true|1.5|2.25|1099511627776");
}

TEST_F(JniBridgeTest, MissingClassMethodOrSignatureIsASilentNoOp) {
    const int before = probeCalls();
    vl::ScopedLogCapture log;
    // Asked after each call and not once at the end, because the next JNI call must not start with
    // an exception pending. Failed class and method lookups both raise one in JNI, even though no
    // Java code of the probe has run.
    auto nothingPending = [] { return !vltest::jniEnv()->ExceptionCheck(); };
    bridge.callStatic("NoSuchHelper", "text", "(Ljava/lang/String;)V", "a");
    EXPECT_TRUE(nothingPending()) << "missing class";
    bridge.callStatic("Probe", "noSuchMethod", "(Ljava/lang/String;)V", "a");
    EXPECT_TRUE(nothingPending()) << "missing method";
    bridge.callStatic("Probe", "text", "(I)V", 1);
    EXPECT_TRUE(nothingPending()) << "method present with another signature";
    EXPECT_EQ(probeCalls(), before);
    EXPECT_EQ(log.count(), 0);
}

TEST_F(JniBridgeTest, ExceptionThrownByTheJavaMethodIsCleared) {
    const int before = probeCalls();
    bridge.callStatic("Probe", "fail", "()V");
    // The count goes up by one, which shows that the method was entered and threw, and was not
    // merely missing.
    EXPECT_EQ(probeCalls(), before + 1);
    EXPECT_FALSE(vltest::jniEnv()->ExceptionCheck());
}

// At namespace scope because JNI takes a plain function pointer, which cannot carry captures.
std::string echoedByNative;

// The second parameter is a class, not an object, because the Java method is static. The returned
// local reference passes to the VM, which releases it when the call goes back to Java.
jstring echo(JNIEnv* env, jclass, jstring text) {
    echoedByNative = vl::toUtf8(env, text);
    return vl::newJavaString(env, echoedByNative);
}

TEST_F(JniBridgeTest, NativeRegisteredAtRunTimeIsCalledFromJava) {
    // The failing registrations come first, while echo is still unbound. An unknown class and an
    // undeclared native method both give false and leave no exception behind.
    EXPECT_FALSE(bridge.registerNative("NoSuchHelper", "echo", "(Ljava/lang/String;)Ljava/lang/String;",
                                       reinterpret_cast<void*>(&echo)));
    EXPECT_FALSE(bridge.registerNative("Probe", "noSuchNative", "()V", reinterpret_cast<void*>(&echo)));
    EXPECT_FALSE(vltest::jniEnv()->ExceptionCheck());
    ASSERT_TRUE(bridge.registerNative("Probe", "echo", "(Ljava/lang/String;)Ljava/lang/String;",
                                      reinterpret_cast<void*>(&echo)));
    EXPECT_TRUE(vltest::callJavaPrimitive<bool>(kProbe, "echoRoundTrips"));
    EXPECT_EQ(echoedByNative, "こんにちは世界🎉");
}

TEST_F(JniBridgeTest, CallsFromAnotherThreadAreRefused) {
    const int before = probeCalls();
    vl::ScopedLogCapture log;
    // Starts as true, so the false expected below can only come from the bridge. Both targets are
    // valid on the main thread, and each refused call adds one of the two log lines.
    bool registered = true;
    std::thread worker([&] {
        bridge.callStatic("Probe", "text", "(Ljava/lang/String;)V", "off the main thread");
        registered = bridge.registerNative("Probe", "echo", "(Ljava/lang/String;)Ljava/lang/String;",
                                           reinterpret_cast<void*>(&echo));
    });
    worker.join();
    EXPECT_EQ(probeCalls(), before);
    EXPECT_FALSE(registered);
    EXPECT_EQ(log.count(), 2);
}

TEST_F(JniBridgeTest, CallsLeaveNoLocalReferenceBehind) {
    const int before = vltest::liveLocalReferences();
    ASSERT_GE(before, 0);
    // A leak of one reference per call shows after one round; a few hundred rounds show it is not
    // hidden by a frame that happens to be reused.
    for (int i = 0; i < 300; ++i) {
        // The four calls leave the bridge by different routes: normal return, Java exception,
        // missing class and missing method. Each may hold different references at that point. The
        // test thread was not entered from Java, so no return to Java would free what a call
        // forgets, and leaks add up over the rounds.
        bridge.callStatic("Probe", "mixed", "(Ljava/lang/String;IZFDJ)V", "ハート🎉", i, true, 1.5f, 2.25,
                          std::int64_t{i});
        bridge.callStatic("Probe", "fail", "()V");
        bridge.callStatic("NoSuchHelper", "text", "(Ljava/lang/String;)V", "x");
        bridge.callStatic("Probe", "noSuchMethod", "(Ljava/lang/String;)V", "x");
    }
    // Registration has its own lookups, so its successful and its failing route are covered as
    // well before the final count.
    bridge.registerNative("Probe", "echo", "(Ljava/lang/String;)Ljava/lang/String;",
                          reinterpret_cast<void*>(&echo));
    bridge.registerNative("NoSuchHelper", "echo", "()V", reinterpret_cast<void*>(&echo));
    EXPECT_EQ(vltest::liveLocalReferences(), before);
}

}  // namespace
