/*
 * Builds dialog buttons and closes the dialog they belong to. addDialogButton stores the callback
 * and result in the button's listener, and a release passes them to closeDialogWith.
 */
#include "game/bonus/DialogParts.h"

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

void closeDialogWith(vl::Node* parent, vl::Node* dialog, const DialogCallback& callback,
                     DialogResult result) {
    // Both nodes are held for the whole call, because the callback may remove the dialog or its
    // parent, and the check after it still reads them.
    vl::RefPtr<vl::Node> keepParent(parent);
    vl::RefPtr<vl::Node> keepDialog(dialog);
    if (callback) callback(result);
    if (dialog->getParent() == parent) parent->removeChild(dialog, true);
}

vl::Button* addDialogButton(vl::Node* parent, vl::Node* dialog, const std::string& name,
                            const std::string& normal, const std::string& pressed,
                            const DialogCallback& callback, DialogResult result) {
    vl::Button* button = vl::Button::create();
    button->setTouchEnabled(true);
    button->loadTextures(normal, pressed);
    button->setAnchorPoint(vl::Vec2(0.5f, 0.5f));
    button->setName(name);
    // Raw pointers: the button lives inside the dialog, which lives on the parent, so both outlive
    // every touch the button receives.
    button->addTouchEventListener(
        [parent, dialog, callback, result](vl::Ref*, vl::Widget::TouchEventType type) {
            // Other touch events, such as the press itself, do nothing, so the callback runs on
            // release.
            if (type == vl::Widget::TouchEventType::ENDED) closeDialogWith(parent, dialog, callback, result);
        });
    dialog->addChild(button);
    return button;
}
