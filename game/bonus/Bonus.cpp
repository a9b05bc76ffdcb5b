/*
 * Grants a bonus by its type number and tells the player about it in a dialog. successBouns checks
 * the type, applies the effect through UserData, HPManager or ExpManager, and then opens the
 * result dialog if asked. The show functions open the same dialog without granting anything, so a
 * caller can apply first and announce later. Nothing is stored here: lasting state sits in those
 * singletons.
 */
#include "game/bonus/Bonus.h"

#include "engine/core/Clock.h"
#include "game/bonus/CustomDialog.h"
#include "game/rules/ExpManager.h"
#include "game/rules/HPManager.h"
#include "game/shell/UserData.h"

namespace {

// Three of these recoveries add up to 99, one short of kFullPercent.
constexpr int kThirdPercent = 33;
constexpr int kFullPercent = 100;

// Indexed by bonus type.
constexpr const char* kResultMessages[Bonus::kTypeCount] = {
    "ハートゲージが3分の1回復しました",
    "ハートゲージが全回復しました",
    "ハートゲージ出現数が\n３０秒間２倍になりました",
    "ハートゲージの上限が２倍になりました",
    "ハート出現数が２倍になりました",
    "ストーリーが解放されました。\n[思い出]からストーリーを読もう♪",
    "ストーリーがすべて解放されました。\n[思い出]からストーリーを読もう♪",
};

// Guards the index into kResultMessages: negative numbers and kTypeCount itself are refused.
bool isBonusType(int type) {
    return type >= 0 && type < Bonus::kTypeCount;
}

void applyEffect(int type) {
    UserData* user = UserData::getInstance();
    // Lives until the function returns, so it spans the whole chosen case, including both writes
    // of kHeartTap2.
    UserData::Transaction whole;
    switch (type) {
        case Bonus::kHeartRecovery3bun1:
            HPManager::getInstance()->addHP(kThirdPercent);
            break;
        case Bonus::kHeartRecoveryAll:
            HPManager::getInstance()->addHP(kFullPercent);
            break;
        case Bonus::kHeartTap2:
            // The start time goes first: a screen that sees the flag must find the time that goes with it.
            user->setReleaseTap2Time(static_cast<int>(vl::Clock::now()));
            user->setReleaseTap2(true);
            break;
        case Bonus::kHeartGauge2Endless:
            // Unlike kHeartTap2, the endless bonuses set a flag with no start time.
            user->setReleaseHP2Endless(true);
            break;
        case Bonus::kHeartTap2Endless:
            user->setReleaseTap2Endless(true);
            break;
        case Bonus::kOneStoryRelease:
            ExpManager::getInstance()->oneStoryRelease();
            break;
        case Bonus::kAllStoryRelease:
            ExpManager::getInstance()->allStoryRelease();
            break;
        // Reached only by a type within range that has no case: it would show its message but
        // change nothing.
        default:
            break;
    }
}

void showResult(vl::Node* parent, int type, const DialogCallback& callback) {
    CustomDialog::getInstance()->showCustomDialog(parent, Bonus::getResultMessage(type), DialogButtonType::OK,
                                                  callback);
}

}  // namespace

// The effect is applied before the dialog opens, so it doesn't depend on how the player closes it.
// The callback goes only to the dialog: with showDialog false or a type out of range it is dropped
// uncalled.
void Bonus::successBouns(vl::Node* parent, int type, const DialogCallback& callback, bool showDialog) {
    if (!isBonusType(type)) return;
    applyEffect(type);
    if (showDialog) showResult(parent, type, callback);
}

void Bonus::showHeartRecovery3bun1(vl::Node* parent, const DialogCallback& callback) {
    showResult(parent, kHeartRecovery3bun1, callback);
}

void Bonus::showHeartRecoveryAll(vl::Node* parent, const DialogCallback& callback) {
    showResult(parent, kHeartRecoveryAll, callback);
}

void Bonus::showHeartTap2(vl::Node* parent, const DialogCallback& callback) {
    showResult(parent, kHeartTap2, callback);
}

void Bonus::showHeartGauge2Endless(vl::Node* parent, const DialogCallback& callback) {
    showResult(parent, kHeartGauge2Endless, callback);
}

void Bonus::showHeartTap2Endless(vl::Node* parent, const DialogCallback& callback) {
    showResult(parent, kHeartTap2Endless, callback);
}

void Bonus::showOneStoryRelease(vl::Node* parent, const DialogCallback& callback) {
    showResult(parent, kOneStoryRelease, callback);
}

void Bonus::showAllStoryRelease(vl::Node* parent, const DialogCallback& callback) {
    showResult(parent, kAllStoryRelease, callback);
}

// AdMovie takes its confirmation question from here, so another bonus offered for a video needs
// its own case.
std::string Bonus::getMoviePlayDialogText(int type) {
    switch (type) {
        case kHeartRecovery3bun1:
            return "動画を視聴してハートゲージを\n3分の1回復しますか？";
        case kHeartTap2:
            return "動画を視聴してタップ効果を\n30秒間2倍にしますか？";
        default:
            return "";
    }
}

std::string Bonus::getResultMessage(int type) {
    return isBonusType(type) ? kResultMessages[type] : "";
}
