/*
 * Draws one row of the bonus table from a CellData record and decides whether its item can still
 * be used. The views are built once by initWithCellData; updateCellData then fills them, for a new
 * row and a reused one alike, so whatever differs between items belongs there. Availability is
 * read from the player state on every call and not stored in the cell, which is why the screen can
 * ask isEnable again at the tap.
 */
#include "game/bonus/BounusCell.h"

#include "engine/core/Director.h"
#include "game/bonus/Bonus.h"
#include "game/bonus/CellData.h"
#include "game/rules/ExpManager.h"
#include "game/screens/ScreenLook.h"
#include "game/shell/UserData.h"

namespace {

constexpr float kTitleFontSize = 28;
constexpr float kBadgeFontSize = 26;
constexpr float kSideInset = 30;  // title and badge from the button's edges
constexpr float kTextDrop = 5;    // both texts sit this far below the middle of what carries them
const vl::Color4B kWhite(255, 255, 255, 255);

// The images of one row state. Where normal and pressed are the same file, the row shows no change
// when pressed.
struct RowLook {
    const char* normal;
    const char* pressed;
    const char* badge;
};
const RowLook kMovieRow{"btn_secret_move_frame.png", "btn_secret_move_frame.png",
                        "btn_secret_status_frame.png"};
const RowLook kChargeRow{"btn_secret_charges_frame.png", "btn_secret_charges_frame_tap.png",
                         "btn_secret_charges_status_frame.png"};
const RowLook kUsedRow{"btn_secret_charges_frame_use.png", "btn_secret_charges_frame_use.png",
                       "btn_secret_status_frame2.png"};

bool isMovieItem(int id) {
    return id == Bonus::kHeartRecovery3bun1 || id == Bonus::kHeartTap2;
}

// Being used up outranks the kind of item: a movie row that is disabled gets kUsedRow, not
// kMovieRow.
const RowLook& lookOf(int id, bool enable) {
    if (!enable) return kUsedRow;
    return isMovieItem(id) ? kMovieRow : kChargeRow;
}

vl::Label* whiteLabel(float size) {
    vl::Label* label = vl::Label::createWithTTF(vl::TTFConfig(ScreenLook::kFont, size), "");
    label->setTextColor(kWhite);
    return label;
}

}  // namespace

BounusCell* BounusCell::createWithCellData(CellData* data) {
    auto* cell = new BounusCell();
    if (!cell->initWithCellData(data)) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool BounusCell::initWithCellData(CellData* data) {
    // Null data fails before any view is made, and createWithCellData then deletes the cell and
    // returns null.
    if (!data) return false;
    const float width = vl::Director::getInstance()->getVisibleSize().width;

    // The charge images only give the button its first size, from which the cell and the text
    // positions are measured; updateCellData loads the real ones.
    vl::Button* button = vl::Button::create(kChargeRow.normal, kChargeRow.pressed);
    // The button is only a picture here; the tap has to reach the table, which reports it through
    // tableCellTouched.
    button->setTouchEnabled(false);
    button->setAnchorPoint(vl::Vec2(0.5f, 0.5f));
    button->setPosition(width / 2, button->getContentSize().height / 2);
    addChild(button, 0, kButtonName);
    setBtnSelect(button);
    setContentSize(vl::Size(width, button->getContentSize().height));
    const vl::Rect box = button->getBoundingBox();

    vl::Label* titleLabel = whiteLabel(kTitleFontSize);
    titleLabel->setAnchorPoint(vl::Vec2(0, 0.5f));
    titleLabel->setPosition(box.getMinX() + kSideInset, box.getMidY() - kTextDrop);
    addChild(titleLabel, 0, kTitleName);
    setTitle(titleLabel);

    vl::Sprite* badge = vl::Sprite::create(kMovieRow.badge);
    badge->setPosition(box.getMaxX() - badge->getContentSize().width / 2 - kSideInset, box.getMidY());
    addChild(badge, 0, kBadgeName);
    setRelease(badge);

    vl::Label* badgeLabel = whiteLabel(kBadgeFontSize);
    badgeLabel->setPosition(badge->getPositionX(), badge->getPositionY() - kTextDrop);
    addChild(badgeLabel, 0, kBadgeLabelName);
    setReleaseLabel(badgeLabel);

    // Must stay last, because it writes to the button, badge and labels stored above.
    updateCellData(data);
    return true;
}

void BounusCell::updateCellData(CellData* data) {
    if (!data) return;
    setCellData(data);
    const int id = data->getID();
    // tableCellTouched reads this tag to learn which bonus was tapped, so a reused cell must get
    // the new id.
    setTag(id);
    const bool enable = isEnable(id);
    const RowLook& look = lookOf(id, enable);
    getBtnSelect()->loadTextures(look.normal, look.pressed);
    getRelease()->setTexture(look.badge);
    getReleaseLabel()->setString(getReleaseLabelText(id, enable));
    getTitle()->setString(data->getTitle());
}

bool BounusCell::isEnable(int id) {
    UserData* store = UserData::getInstance();
    switch (id) {
        case Bonus::kHeartRecovery3bun1:
            return true;
        // Either doubling blocks this row: with the endless flag set it stays off whatever the
        // timed flag says.
        case Bonus::kHeartTap2:
            return !store->getReleaseTap2() && !store->getReleaseTap2Endless();
        case Bonus::kHeartGauge2Endless:
            return !store->getReleaseHP2Endless();
        // Looks at the endless flag alone, so the permanent doubling is still on offer while the
        // timed one runs.
        case Bonus::kHeartTap2Endless:
            return !store->getReleaseTap2Endless();
        case Bonus::kOneStoryRelease:
        // Both story rows share one test and therefore go off together.
        case Bonus::kAllStoryRelease:
            return !ExpManager::getInstance()->isStoryEnd();
        default:
            return false;
    }
}

std::string BounusCell::getReleaseImageFileName(int id) {
    return lookOf(id, isEnable(id)).badge;
}

std::string BounusCell::getReleaseLabelText(int /*id*/, bool enable) {
    return enable ? kUsableText : kInUseText;
}
