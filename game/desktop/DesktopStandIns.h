#pragma once
// The desktop's stand-ins for the Java side's share, review, video and exit-dialog classes, as
// handlers on the stand-in bridge under the classes, methods and signatures of the real ones.
// Screens of the phone's own become overlays on the running scene (DesktopOverlay.h).
namespace vl {
class DesktopJavaBridge;
}

namespace bridge::desktop {

// The share sheet: the text to share with Share and Cancel.
constexpr char kShareSheetName[] = "tag_desktop_share_sheet";
constexpr char kShareButtonName[] = "tag_desktop_share_ok";
constexpr char kShareCancelName[] = "tag_desktop_share_cancel";

// The exit dialog: a question and the ad rectangle, with Yes and No.
constexpr char kEndDialogName[] = "tag_desktop_end_dialog";
constexpr char kEndDialogYesName[] = "tag_desktop_end_yes";
constexpr char kEndDialogNoName[] = "tag_desktop_end_no";
constexpr char kEndDialogAdName[] = "tag_desktop_end_ad";

// ShareHelper (shareTwitter, shareFacebook) and ReviewHelper (review, which only logs).
void installShareAndReview(vl::DesktopJavaBridge& javaSide);
// MovieAdHelper: the init calls log, the show calls play the pretend video (DesktopVideoAd.h).
void installMovieAds(vl::DesktopJavaBridge& javaSide);
// GEndDialog: preLoadEndAd logs, dispAppEndDialogAdRectangl shows the exit dialog.
void installEndDialog(vl::DesktopJavaBridge& javaSide);

}  // namespace bridge::desktop
