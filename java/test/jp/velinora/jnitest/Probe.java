package jp.velinora.jnitest;

/** Static methods the native JNI bridge tests call; each records what it received. */
public final class Probe {
    private static String lastText = "";
    private static String lastMixed = "";
    private static String lastFromNative = "";
    private static int calls;

    private Probe() {}

    public static void text(String text) {
        lastText = text;
        calls++;
    }

    public static void mixed(String text, int i, boolean z, float f, double d, long j) {
        lastMixed = text + "|" + i + "|" + z + "|" + f + "|" + d + "|" + j;
        calls++;
    }

    public static void fail() {
        calls++;
        throw new IllegalStateException("thrown on purpose");
    }

    /** The code points of the last text, in hex: plain ASCII, so no string conversion can hide a fault. */
    public static String lastTextCodePoints() {
        StringBuilder out = new StringBuilder();
        lastText.codePoints().forEach(cp -> out.append(out.length() == 0 ? "" : " ").append(Integer.toHexString(cp)));
        return out.toString();
    }

    public static String lastMixed() {
        return lastMixed;
    }

    public static int calls() {
        return calls;
    }

    /** Bound at run time by the test through the bridge's registerNative. */
    private static native String echo(String text);

    /** Java calling into native code and back with a text that holds a character outside the BMP. */
    public static boolean echoRoundTrips() {
        String sent = "\u3053\u3093\u306b\u3061\u306f\u4e16\u754c\ud83c\udf89";
        return sent.equals(echo(sent));
    }
}
