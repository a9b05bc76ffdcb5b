package jp.velinora.bridge;

/**
 * Screen views and events for the analytics services. The native side calls the static methods;
 * the services ask the native side for their ids. Native methods are called on the game's main thread.
 */
public final class AnalyticsHelper {
    private AnalyticsHelper() {}

    public static void sendScreen(String screenName) {
        CallRecord.add("AnalyticsHelper.sendScreen", screenName);
    }

    public static void sendEvent(String category, String action, String label, int value) {
        CallRecord.add("AnalyticsHelper.sendEvent", category, action, label, value);
    }

    public static void sendEventAWS(String eventName, String attribute) {
        CallRecord.add("AnalyticsHelper.sendEventAWS", eventName, attribute);
    }

    /** The app's id at the Metaps service. */
    public static native String getMetapsId();

    /** The Google Analytics property id. */
    public static native String getGoogleAnalyticsId();
}
