#pragma once
// The store's review page of the app, opened through the Java side's ReviewHelper. Nothing comes
// back: the caller grants its reward when the player chooses to review.
class ReviewPlease {
  public:
    static void review();
};
