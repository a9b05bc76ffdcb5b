#pragma once
// The game's one modal message dialog: a framed, centred text with one or two image buttons. It is
// a node tree added to the caller's node under kDialogName at z-order 200; while it is up it takes
// every touch, so nothing below reacts. A released button calls the callback, then closes its dialog.
// A dialog removed by name (the back key) closes without a result.
#include <string>

#include "engine/core/Node.h"
#include "game/bonus/DialogResult.h"

class CustomDialog {
  public:
    static constexpr const char* kDialogName = "tag_custom_dialog";
    static constexpr int kDialogZOrder = 200;
    // Children of the dialog node.
    static constexpr const char* kFrameName = "tag_dialog_frame";
    static constexpr const char* kMessageName = "tag_dialog_message";
    static constexpr const char* kOKButtonName = "tag_dialog_ok";
    static constexpr const char* kCancelButtonName = "tag_dialog_cancel";
    static constexpr const char* kPlayButtonName = "tag_dialog_play";
    static constexpr const char* kReviewButtonName = "tag_dialog_review";

    static CustomDialog* getInstance();

    // Builds the dialog on `parent` and returns at once; `callback` runs at most once, when one of
    // the dialog's buttons is released.
    void showCustomDialog(vl::Node* parent, const std::string& text, DialogButtonType kind,
                          const DialogCallback& callback);

    // Add one button row to `dialog`; the buttons later close `dialog`, which lies on `parent`.
    void createButtonOK(vl::Node* parent, vl::Node* dialog, const DialogCallback& callback);
    void createButtonOKCancel(vl::Node* parent, vl::Node* dialog, const DialogCallback& callback);
    void createButtonPlayCancel(vl::Node* parent, vl::Node* dialog, const DialogCallback& callback);
    void createButtonReviewCancel(vl::Node* parent, vl::Node* dialog, const DialogCallback& callback);

  private:
    CustomDialog() = default;
};
