package jp.velinora.bridge;

/**
 * The share sheets of Twitter and Facebook. The native side binds onClickShareApp at run time, each
 * time it starts a share, to the channel of that share; call it once when the player goes ahead with
 * the share, on the game's main thread.
 */
public final class ShareHelper {
    private ShareHelper() {}

    public static void shareTwitter(String text, String link) {
        CallRecord.add("ShareHelper.shareTwitter", text, link);
    }

    public static void shareFacebook(String text, String link) {
        CallRecord.add("ShareHelper.shareFacebook", text, link);
    }

    /** The share went ahead. */
    public static native void onClickShareApp();
}
