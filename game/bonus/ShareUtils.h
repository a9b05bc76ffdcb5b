#pragma once
// The share offer and the share actions. The offer is a dialog on the main screen after a level up:
// "share now and the heart gauge fills" with Cancel and Twitter. The actions start a share of the
// application info's share text on one channel; the callback hears of it only when the Java side
// reports that the share went ahead. Stateless apart from the channels' pending callbacks; main
// thread only.
#include "game/bonus/IncentiveResult.h"

namespace vl {
class Node;
}

class ShareUtils {
  public:
    static constexpr const char* kDialogName = "tag_share_dialog";
    static constexpr int kDialogZOrder = 200;
    // Children of the dialog node.
    static constexpr const char* kFrameName = "tag_share_frame";
    static constexpr const char* kTitlePlateName = "tag_share_title_plate";
    static constexpr const char* kTitleName = "tag_share_title";
    static constexpr const char* kFirstLineName = "tag_share_line1";
    static constexpr const char* kSecondLineName = "tag_share_line2";
    static constexpr const char* kNoteName = "tag_share_note";
    static constexpr const char* kCancelButtonName = "tag_share_cancel";
    static constexpr const char* kTwitterButtonName = "tag_share_twitter";

    // The offer on `parent` under kDialogName. Cancel removes it without calling `callback`; Twitter
    // starts a Twitter share whose result goes to `callback`, and leaves the dialog for the callback
    // to close.
    static void showShareDialog(vl::Node* parent, const IncentiveCallback& callback);

    // A share of the share text with an empty link; `callback` gets TwitterShared (FacebookShared)
    // once the Java side reports it. A second share on a channel before the report replaces the
    // first one's callback.
    static void shareOnTwitter(const IncentiveCallback& callback);
    static void shareOnFacebook(const IncentiveCallback& callback);

    // Drops the callbacks still waiting for a report, as at a fresh start.
    static void forgetPendingShares();
};
