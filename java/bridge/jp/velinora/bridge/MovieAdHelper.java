package jp.velinora.bridge;

/**
 * The rewarded-video networks Unity Ads, Chartboost and AppLovin. Every show the native side starts
 * must end in exactly one report, success or failure, made on the game's main thread: the reports post
 * into the game's event dispatcher without locking.
 */
public final class MovieAdHelper {
    private MovieAdHelper() {}

    public static void initUnityAds(String gameId) {
        CallRecord.add("MovieAdHelper.initUnityAds", gameId);
    }

    public static void showUnityAd() {
        CallRecord.add("MovieAdHelper.showUnityAd");
    }

    public static void initChartBoostAds(String appId, String appSignature) {
        CallRecord.add("MovieAdHelper.initChartBoostAds", appId, appSignature);
    }

    public static void showChartBoostAd() {
        CallRecord.add("MovieAdHelper.showChartBoostAd");
    }

    public static void initAppLovinAds() {
        CallRecord.add("MovieAdHelper.initAppLovinAds");
    }

    public static void showAppLovinAd() {
        CallRecord.add("MovieAdHelper.showAppLovinAd");
    }

    /** The Unity Ads video was watched to its end and closed. */
    public static native void onUnityAdSuccess();

    public static native void onUnityAdFailer();

    public static native void onChartBoostAdSuccess();

    public static native void onChartBoostAdFailer();

    public static native void onAppLovinAdSuccess();

    public static native void onAppLovinAdFailer();

    /** The Chartboost app id of the build, 24 hexadecimal digits. */
    public static native String getChartBoostAppId();

    /** The Chartboost app signature of the build, 40 hexadecimal digits. */
    public static native String getChartBoostAppSignature();
}
