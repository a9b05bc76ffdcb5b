/*
 * Edits a single line of UTF-8 text and decides which field receives the keys. One static pointer
 * names the attached field, and one static handler is told when the keyboard should open or close.
 * Touches attach or detach a field, typed text enters through insertText and deleteBackward, and
 * the delegate can refuse each of these by returning true. Changes to text or style end in
 * refresh, which rebuilds the label, the box size and the caret from the stored values.
 */
#include "engine/ui/TextField.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/ui/LayerColor.h"

namespace vl {
namespace {

constexpr float kCaretWidth = 2;
constexpr float kCaretHeight = 1.1f;  // of the font size
constexpr float kCaretGap = 5;        // between the last character and the caret
constexpr float kBlinkSeconds = 0.5f;
const char* const kBlinkKey = "text_field_caret_blink";

// Shared by all fields and not owning, so a field has to clear it before it is destroyed.
TextField*& attachedField() {
    static TextField* field = nullptr;
    return field;
}

// Starts empty, hence the test before each call.
TextField::KeyboardHandler& keyboard() {
    static TextField::KeyboardHandler handler;
    return handler;
}

// Counts the bytes that do not have the form 10xxxxxx, which marks the later bytes of a UTF-8
// character. The two bytes C3 A9 count as one; a letter followed by a combining mark counts as
// two.
size_t countCharacters(const std::string& utf8) {
    size_t n = 0;
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
}

// The first `count` characters of `utf8`.
std::string firstCharacters(const std::string& utf8, size_t count) {
    size_t i = 0;
    for (size_t seen = 0; i < utf8.size(); ++i) {
        // Stops at the first byte of the character after the last one wanted, so no character is
        // split. For the bytes 61 C3 A9 62 and a count of 2 it stops at index 3.
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80 && seen++ == count) break;
    }
    return utf8.substr(0, i);
}

}  // namespace

void TextField::setKeyboardHandler(KeyboardHandler handler) {
    // A field that is already attached is not announced to the new handler.
    keyboard() = std::move(handler);
}

TextField* TextField::getAttached() {
    return attachedField();
}

TextField::TextField() : listener_(EventListenerTouchOneByOne::create()) {
    // Not swallowing: a tap elsewhere both reaches what is there and closes the keyboard.
    listener_->onTouchBegan = [this](Touch* t, Event*) {
        // An attached field also accepts touches outside its box; otherwise it would not get the
        // touch end that closes it.
        return isVisibleInTree() && (inside(t->getLocation()) || isAttachedWithIME());
    };
    listener_->onTouchEnded = [this](Touch* t, Event*) {
        RefPtr<TextField> keep(this);
        // Opening needs the touch to start and end inside the box. A touch that slides in or out
        // closes an attached field instead.
        if (inside(t->getLocation()) && inside(t->getStartLocation())) {
            attachWithIME();
        } else if (isAttachedWithIME()) {
            detachWithIME();
        }
    };
}

TextField* TextField::create(const std::string& placeholder, const std::string& fontFile, float fontSize,
                             const Size& dimensions) {
    auto* field = make<TextField>();
    field->placeholder_ = placeholder;
    field->dimensions_ = dimensions;
    field->label_ = Label::createWithTTF("", fontFile, fontSize);
    field->label_->setAnchorPoint(Vec2(0, 0.5f));
    field->addChild(field->label_);
    field->caret_ = LayerColor::create(Color4B(255, 255, 255, 255), kCaretWidth, fontSize * kCaretHeight);
    field->caret_->setAnchorPoint(Vec2(0, 0.5f));
    field->caret_->setVisible(false);
    field->addChild(field->caret_);
    // refresh uses both the label and the caret, so they have to exist by now.
    field->refresh();
    return field;
}

TextField::~TextField() {
    // Only the pointer is cleared; neither the delegate nor the keyboard handler is called from
    // here.
    if (attachedField() == this) attachedField() = nullptr;
}

void TextField::onEnter() {
    Node::onEnter();
    if (!listener_->isRegistered())
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_,
                                                                                              this);
}

void TextField::onExit() {
    // A field that leaves the screen stops taking keys.
    if (isAttachedWithIME()) detachWithIME();
    if (isAttachedWithIME()) {  // even when the delegate refuses: nobody could type into it
        attachedField() = nullptr;
        showCaret(false);
        if (keyboard()) keyboard()(false, returnKey_);
    }
    Node::onExit();
}

bool TextField::inside(const Vec2& world) const {
    Affine toWorld = getNodeToWorldTransform();
    // Such a transform has no inverse, so the point could not be brought into the field's space.
    if (toWorld.a * toWorld.d - toWorld.b * toWorld.c == 0) return false;  // scaled to nothing
    Vec2 local = toWorld.inverse().apply(world);
    const Size& s = getContentSize();
    return Rect(0, 0, s.width, s.height).containsPoint(local);
}

void TextField::refresh() {
    bool showPlaceholder = text_.empty();
    label_->setString(showPlaceholder ? placeholder_ : text_);
    label_->setTextColor(showPlaceholder ? placeholderColor_ : textColor_);
    Size size = dimensions_;
    // A side of zero or less is taken from the size of the placeholder, not of the text, so the
    // box does not grow while typing. A blank stands in for an empty placeholder to give a line
    // height.
    if (size.width <= 0 || size.height <= 0) {
        Label* probe = Label::createWithTTF(placeholder_.empty() ? " " : placeholder_, label_->getFontFile(),
                                            label_->getFontSize());
        if (size.width <= 0) size.width = probe->getContentSize().width;
        if (size.height <= 0) size.height = probe->getContentSize().height;
    }
    setContentSize(size);
    label_->setPosition(0, size.height / 2);
    // Just after the last character (at the start while the placeholder shows), never past the box.
    const float textEnd = showPlaceholder ? 0 : label_->getContentSize().width + kCaretGap;
    // In a box 200 wide the caret may go no further than 198: text 150 wide puts it at 155, text
    // 196 wide at 198 instead of 201. The inner max keeps it at 0 in a box narrower than the
    // caret.
    caret_->setPosition(std::min(textEnd, std::max(0.0f, size.width - kCaretWidth)), size.height / 2);
    caret_->setColor(Color3B(textColor_.r, textColor_.g, textColor_.b));
    caret_->setContentSize(Size(kCaretWidth, label_->getFontSize() * kCaretHeight));
    // Typing shows the caret at once, whatever the blink was doing.
    if (isAttachedWithIME()) showCaret(true);
}

void TextField::showCaret(bool shown) {
    caret_->setVisible(shown);
    // Removing the old timer first leaves at most one running and starts the half second afresh,
    // so the caret stays lit for that long after each call.
    unschedule(kBlinkKey);
    if (!shown) return;
    schedule([this](float) { caret_->setVisible(!caret_->isVisible()); }, kBlinkSeconds, kBlinkKey);
}

void TextField::setString(const std::string& text) {
    // Keeps the part before the first line break, so "ab\ncd" becomes "ab". Unlike typed text,
    // this does not go to the delegate; a length limit of 0 or less means no limit.
    std::string line = text.substr(0, text.find('\n'));
    text_ = maxLength_ > 0 ? firstCharacters(line, size_t(maxLength_)) : line;
    refresh();
}

void TextField::setPlaceHolder(const std::string& placeholder) {
    placeholder_ = placeholder;
    refresh();
}

void TextField::setPlaceHolderColor(const Color4B& color) {
    placeholderColor_ = color;
    refresh();
}

void TextField::setTextColor(const Color4B& color) {
    textColor_ = color;
    refresh();
}

void TextField::setFontName(const std::string& fontFile) {
    label_->setFontFile(fontFile);
    refresh();
}

void TextField::setFontSize(float size) {
    label_->setFontSize(size);
    refresh();
}

bool TextField::attachWithIME() {
    if (isAttachedWithIME()) return true;
    // This field's delegate is asked before the other field is touched, so a refusal leaves the
    // keyboard where it was.
    if (delegate_ && delegate_->onTextFieldAttachWithIME(this)) return false;
    if (TextField* other = attachedField()) {
        other->detachWithIME();
        if (attachedField() == other) return false;  // the other field's delegate kept the keyboard
    }
    // Set before the handler runs, so getAttached already answers with this field if the handler
    // asks.
    attachedField() = this;
    if (keyboard()) keyboard()(true, returnKey_);
    showCaret(true);
    return true;
}

// Returns false only when the delegate keeps the keyboard; a field that is not attached counts as
// success.
bool TextField::detachWithIME() {
    if (!isAttachedWithIME()) return true;
    if (delegate_ && delegate_->onTextFieldDetachWithIME(this)) return false;
    attachedField() = nullptr;
    if (keyboard()) keyboard()(false, returnKey_);
    showCaret(false);
    return true;
}

void TextField::insertText(const std::string& text) {
    RefPtr<TextField> keep(this);  // a delegate may remove the field
    size_t newline = text.find('\n');
    // For "ab\ncd" this types "ab"; the return is then reported and "cd" is dropped. Without a
    // line break the whole text is passed on.
    insertLine(text.substr(0, newline));
    if (newline == std::string::npos) return;
    // The return key; what follows it is not typed into a closed field.
    if (delegate_) delegate_->onTextFieldReturn(this);
    detachWithIME();
}

void TextField::insertLine(const std::string& text) {
    if (text.empty()) return;
    std::string accepted = text;
    if (maxLength_ > 0) {
        size_t room =
            size_t(maxLength_) > countCharacters(text_) ? size_t(maxLength_) - countCharacters(text_) : 0;
        // With a limit of 5 and "abc" present, typing "defg" leaves room for 2, so "de" is
        // accepted. The delegate is shown this shortened text, and is not called when nothing
        // fits.
        accepted = firstCharacters(text, room);
        if (accepted.empty()) return;
    }
    if (delegate_ && delegate_->onTextFieldInsertText(this, accepted)) return;
    text_ += accepted;
    refresh();
}

void TextField::deleteBackward() {
    if (text_.empty()) return;
    // Starts at the last byte and steps back to the first byte of its character, so a multi-byte
    // character goes as a whole: for 61 C3 A9 it ends at index 1 and removes two bytes.
    size_t start = text_.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(text_[start]) & 0xC0) == 0x80) --start;
    std::string deleted = text_.substr(start);
    // The delegate may drop the last reference to the field, and its members are still used after
    // the call.
    RefPtr<TextField> keep(this);
    if (delegate_ && delegate_->onTextFieldDeleteBackward(this, deleted)) return;
    text_.erase(start);
    refresh();
}

}  // namespace vl
