#pragma once
// The exit dialog with an ad lives on the Java side (GEndDialog); these are the native side's two
// calls into it. When the Java side lacks them, they do nothing. The dialog's own calls back (the
// ad's URL, the player leaving) are in game/bridge/GEndDialogCallbacks.h. Main thread only.
class EndAdDialog {
  public:
    // Lets the Java side load the dialog's ad before it is needed.
    static void preLoadEndAd();
    // Shows the exit dialog with its ad rectangle.
    static void dispAppEndDialogAdRectangl();
};
