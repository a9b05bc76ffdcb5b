package jp.velinora.bridge;

/**
 * The exit dialog with an ad rectangle. Its natives may be called from any thread: appFinish hands
 * the leaving to the game's main thread.
 */
public final class GEndDialog {
    private GEndDialog() {}

    public static void preLoadEndAd() {
        CallRecord.add("GEndDialog.preLoadEndAd");
    }

    public static void dispAppEndDialogAdRectangl() {
        CallRecord.add("GEndDialog.dispAppEndDialogAdRectangl");
    }

    /** The page the dialog's ad rectangle shows. */
    public static native String getEndAdUrl();

    /** The player confirmed leaving: the game stores what it keeps and ends. */
    public static native void appFinish();
}
