#pragma once
// A single-line text input. Tapping it attaches it to the keyboard (the input method); what the
// keyboard types arrives through insertText / deleteBackward, from the backend or from a test. At
// most one field is attached at a time. The delegate hears of every step and may refuse one.
// "\n" in inserted text is the return key: the delegate hears onTextFieldReturn and the field
// detaches. The placeholder shows, in its own colour, while the text is empty.
#include <functional>
#include <string>

#include "engine/core/Event.h"
#include "engine/ui/Label.h"

namespace vl {

class TextField;

class TextFieldDelegate {
  public:
    virtual ~TextFieldDelegate() = default;
    // Each returns true to refuse the step.
    virtual bool onTextFieldAttachWithIME(TextField*) { return false; }
    virtual bool onTextFieldDetachWithIME(TextField*) { return false; }
    virtual bool onTextFieldInsertText(TextField*, const std::string& /*text*/) { return false; }
    virtual bool onTextFieldDeleteBackward(TextField*, const std::string& /*deleted*/) { return false; }
    virtual void onTextFieldReturn(TextField*) {}
};

enum class ReturnKeyType { DEFAULT, DONE, SEND, SEARCH, GO, NEXT };

class TextField : public Node {
  public:
    // How the backend shows and hides its keyboard (text input); none by default.
    using KeyboardHandler = std::function<void(bool show, ReturnKeyType returnKey)>;
    static void setKeyboardHandler(KeyboardHandler handler);
    // The field the keyboard types into, or nullptr.
    static TextField* getAttached();

    // Content size `dimensions`, or the placeholder's size when zero.
    static TextField* create(const std::string& placeholder, const std::string& fontFile, float fontSize,
                             const Size& dimensions = Size());
    ~TextField() override;

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setPlaceHolder(const std::string& placeholder);
    const std::string& getPlaceHolder() const { return placeholder_; }
    void setPlaceHolderColor(const Color4B& color);
    void setTextColor(const Color4B& color);
    void setFontName(const std::string& fontFile);
    void setFontSize(float size);
    void setReturnKeyType(ReturnKeyType type) { returnKey_ = type; }
    ReturnKeyType getReturnKeyType() const { return returnKey_; }
    // Characters (not bytes); 0 = no limit.
    void setMaxLength(int length) { maxLength_ = length; }
    int getMaxLength() const { return maxLength_; }
    void setDelegate(TextFieldDelegate* delegate) { delegate_ = delegate; }

    // False when the delegate refused.
    bool attachWithIME();
    bool detachWithIME();
    bool isAttachedWithIME() const { return getAttached() == this; }
    // What the keyboard typed; "\n" is the return key.
    void insertText(const std::string& text);
    void deleteBackward();

    // The label showing the text or the placeholder.
    Label* getLabel() const { return label_.get(); }
    // The bar after the text that shows where typing goes: shown, blinking, while the keyboard
    // types into the field; in the text's colour.
    Node* getCaret() const { return caret_.get(); }

    void onEnter() override;
    void onExit() override;

    TextField();

  private:
    std::string text_, placeholder_;
    Color4B textColor_, placeholderColor_{127, 127, 127, 255};
    ReturnKeyType returnKey_ = ReturnKeyType::DEFAULT;
    int maxLength_ = 0;
    TextFieldDelegate* delegate_ = nullptr;
    Size dimensions_;
    RefPtr<Label> label_;
    RefPtr<Node> caret_;
    RefPtr<EventListenerTouchOneByOne> listener_;

    void insertLine(const std::string& text);
    void refresh();
    void showCaret(bool shown);
    bool inside(const Vec2& world) const;
};

}  // namespace vl
