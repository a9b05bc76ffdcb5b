package jp.velinora.bridge;

/** The store's review page of the app. Nothing is reported back. */
public final class ReviewHelper {
    private ReviewHelper() {}

    public static void review() {
        CallRecord.add("ReviewHelper.review");
    }
}
