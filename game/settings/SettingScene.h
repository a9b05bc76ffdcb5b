#pragma once
// The settings screen: the staff roll, a share, and gift codes, on the shared screen look. Pushed over
// the main screen; the home button or the back key pops it. A gift code is judged by exact,
// case-sensitive comparison with the five configured codes: the first grants tap x2 once per player,
// and after one redemption every configured code answers that it was used.
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextField.h"

class SettingScene : public vl::Scene, public vl::TextFieldDelegate {
  public:
    static constexpr const char* kScreenName = "設定画面";
    static constexpr const char* kHomeButtonName = "button_back";
    static constexpr const char* kMenuName = "tag_setting_menu";
    static constexpr const char* kStaffRollButtonName = "tag_setting_staff";
    static constexpr const char* kShareButtonName = "tag_setting_share";
    static constexpr const char* kGiftCodeButtonName = "tag_setting_code";
    // The gift-code dialog and its children.
    static constexpr const char* kCodeDialogName = "input_code_dialog";
    static constexpr const char* kCodePanelName = "tag_code_panel";
    static constexpr const char* kCodeTitleName = "tag_code_title";
    static constexpr const char* kCodeFieldName = "tag_code_field";
    static constexpr const char* kCodeCancelName = "tag_code_cancel";
    static constexpr const char* kCodeOKName = "tag_code_ok";
    static constexpr const char* kCodeTitle = "ギフトコード入力";
    // Far above any code we hand out; what is typed or pasted beyond it is dropped, so a pasted
    // book never reaches the label (or the store).
    static constexpr int kCodeMaxCharacters = 64;
    static constexpr const char* kUsedCodeText = "既に使用済のコードです";
    static constexpr const char* kWrongCodeText = "コードが間違っています";
    static constexpr int kGiftCodeCount = 5;
    // Settings keys of the codes: "gift_code_1" (the one that grants) to "gift_code_5".
    static constexpr const char* kGiftCodeSettingPrefix = "gift_code_";

    // Null when building fails. The caller pushes the scene.
    static SettingScene* create();
    bool init() override;

    // The configured codes in order; a code that is not configured is "" and matches nothing.
    static std::vector<std::string> giftCodes();

    // Each acts on touch ended only.
    void onClickStaffRoll(vl::Ref* sender, vl::Widget::TouchEventType type);
    void onClickShare(vl::Ref* sender, vl::Widget::TouchEventType type);
    void onClickInputCode(vl::Ref* sender, vl::Widget::TouchEventType type);

    vl::Button* createSceneEndButton();
    vl::Button* createSettingCellButton(const std::string& normal, const std::string& pressed,
                                        const vl::Widget::TouchCallback& handler);

    // False when `code` is one of the configured codes and a code has already been redeemed.
    bool checkGiftCodeInputEnable(const std::string& code);
    // Judges `code` and shows the answer; grants tap x2 for the first configured code.
    void inputCodeCheck(const std::string& code);

    void onKeyReleased(vl::KeyCode code, vl::Event* event);

  private:
    void buildMenu();
    void showCodeDialog();
    void closeCodeDialog();
    void registerKeyListener();
    // Pops this screen while it is on top (vl::Director::popScene); answers whether it did.
    bool leave();
};
