#pragma once
// The exit dialog with an ad lives on the Java side (GEndDialog): the native side asks it to load
// its ad ahead and to show the dialog. Its callbacks are in game/bridge/GEndDialogCallbacks.h.
class EndAdDialog {
  public:
    static void preLoadEndAd();
    static void dispAppEndDialogAdRectangl();
};
