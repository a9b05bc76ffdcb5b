#pragma once
// What the game's modal dialogs share: buttons that call back and then close their own dialog. The
// dialog's root holds every touch while it is up through the event dispatcher's touch swallower.
#include <string>

#include "game/bonus/DialogResult.h"

namespace vl {
class Button;
class Node;
}  // namespace vl

// Calls `callback` with `result`, then removes `dialog` from `parent` if it is still there: a
// dialog the callback removed or replaced, or another one stacked on the same parent, stays.
void closeDialogWith(vl::Node* parent, vl::Node* dialog, const DialogCallback& callback, DialogResult result);
// A centred button named `name` inside `dialog` that closes it with `result` when released on it.
vl::Button* addDialogButton(vl::Node* parent, vl::Node* dialog, const std::string& name,
                            const std::string& normal, const std::string& pressed,
                            const DialogCallback& callback, DialogResult result);
