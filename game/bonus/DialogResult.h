#pragma once
// What every dialog callback receives, and the button rows of the game's message dialog.
#include <functional>

enum class DialogResult : int {
    OK = 0,      // the single button, or the right-hand button of a pair (OK, Play or Review)
    Cancel = 1,  // the Cancel button
};

// Buttons left to right. Any other value is shown as PlayCancel.
enum class DialogButtonType : int {
    OK = 0,            // OK
    OKCancel = 1,      // Cancel, OK
    PlayCancel = 2,    // Cancel, Play
    ReviewCancel = 3,  // Cancel, Review
};

// An empty callback is allowed: the button then only closes the dialog.
using DialogCallback = std::function<void(DialogResult)>;
