package jp.velinora.bridgetest;

import jp.velinora.bridge.AnalyticsHelper;
import jp.velinora.bridge.PratformUtils;

/**
 * Java calling the game's native callbacks the way the app's Java side does. The game is linked into
 * the test program, so "velinora" loads as a built-in library and its callbacks resolve by JNI name.
 */
public final class NativeCallbacks {
    static {
        System.loadLibrary("velinora");
    }

    private NativeCallbacks() {}

    public static String metapsId() {
        return AnalyticsHelper.getMetapsId();
    }

    public static String googleAnalyticsId() {
        return AnalyticsHelper.getGoogleAnalyticsId();
    }

    public static void pauseBGM() {
        PratformUtils.pauseBGM();
    }

    public static void resumeBGM() {
        PratformUtils.resumeBGM();
    }
}
