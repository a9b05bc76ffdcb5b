#pragma once
// The settings screen: a short menu on the paper frame (staff roll, share, gift code) and the
// gift-code dialog, whose right code grants the timed tap doubling once per installation. In
// camouflage mode the gift-code button is left out. Pushed over the main screen; leaves by popping.
#include <functional>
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
    static constexpr const char* kCodeDialogName = "input_code_dialog";
    static constexpr const char* kCodeFieldName = "tag_code_field";
    static constexpr const char* kCodeCancelName = "tag_code_cancel";
    static constexpr const char* kCodeOkName = "tag_code_ok";
    static constexpr const char* kCodeDialogTitle = "ギフトコード入力";
    static constexpr const char* kAlreadyUsed = "既に使用済のコードです";
    static constexpr const char* kWrongCode = "コードが間違っています";
    static constexpr const char* kStaffRollTitle = "スタッフロール";
    static constexpr const char* kStaffRollPath = "/velinora/other/staffloal.html";
    static constexpr int kGiftCodeCount = 5;

    static SettingScene* create();
    bool init() override;

    vl::Button* createSceneEndButton();
    vl::Button* createSettingCellButton(const std::string& normal, const std::string& pressed,
                                        const vl::Widget::TouchCallback& handler);

    void onClickStaffRoll(vl::Ref* sender, vl::Widget::TouchEventType type);
    void onClickShare(vl::Ref* sender, vl::Widget::TouchEventType type);
    void onClickInputCode(vl::Ref* sender, vl::Widget::TouchEventType type);

    // False when `code` is one of the configured codes and a code was already redeemed here.
    bool checkGiftCodeInputEnable(const std::string& code) const;
    // Judges `code` exactly as typed and shows the answer.
    void inputCodeCheck(const std::string& code);

    void onKeyReleased(vl::KeyCode code, vl::Event* event);

    // The configured gift codes ("gift_code_1" .. "gift_code_5" of the settings).
    static std::vector<std::string> giftCodes();

  protected:
    // The share on Twitter, with no reward; filled by the share subsystem (until then it logs).
    virtual void shareOnTwitter();

  private:
    void addMenu();
    void showCodeDialog();
};
