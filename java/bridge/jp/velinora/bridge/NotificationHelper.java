package jp.velinora.bridge;

/** Local notifications: a text shown after a delay, under an id that a later request may replace. */
public final class NotificationHelper {
    private NotificationHelper() {}

    public static void setNotification(String text, int seconds, int id) {
        CallRecord.add("NotificationHelper.setNotification", text, seconds, id);
    }
}
