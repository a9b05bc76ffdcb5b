#pragma once
// One row of the bonus screen: a background button (image only; the table handles the touch), the
// title on its left and a status badge on its right. Its look is worked out when the table builds
// or reuses it and stays so while it shows; whether the item can be used is asked afresh at a tap.
#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TableView.h"

class CellData;

class BounusCell : public vl::TableViewCell {
  public:
    static constexpr const char* kButtonName = "tag_bonus_cell_button";
    static constexpr const char* kTitleName = "tag_bonus_cell_title";
    static constexpr const char* kBadgeName = "tag_bonus_cell_badge";
    static constexpr const char* kBadgeLabelName = "tag_bonus_cell_badge_label";
    static constexpr const char* kUsableText = "使用する";
    static constexpr const char* kInUseText = "使用中";

    // A cell showing `data`, which must outlive it (the screen keeps its records).
    static BounusCell* createWithCellData(CellData* data);
    virtual bool initWithCellData(CellData* data);
    // Shows `data` in the state the player is in now; the cell's tag becomes the record's id.
    virtual void updateCellData(CellData* data);

    // Whether item `id` can be used, from the player state as it is now.
    static bool isEnable(int id);
    // The status badge of item `id` in its state now.
    static std::string getReleaseImageFileName(int id);
    static std::string getReleaseLabelText(int id, bool enable);

    virtual CellData* getCellData() const { return cellData; }
    virtual void setCellData(CellData* data) { cellData = data; }
    virtual vl::Button* getBtnSelect() const { return btnSelect.get(); }
    virtual void setBtnSelect(vl::Button* button) { btnSelect.reset(button); }
    virtual vl::Label* getTitle() const { return title.get(); }
    virtual void setTitle(vl::Label* label) { title.reset(label); }
    virtual vl::Sprite* getRelease() const { return release.get(); }
    virtual void setRelease(vl::Sprite* sprite) { release.reset(sprite); }
    virtual vl::Label* getReleaseLabel() const { return releaseLabel.get(); }
    virtual void setReleaseLabel(vl::Label* label) { releaseLabel.reset(label); }

    BounusCell() = default;

  private:
    CellData* cellData = nullptr;
    vl::RefPtr<vl::Button> btnSelect;
    vl::RefPtr<vl::Label> title;
    vl::RefPtr<vl::Sprite> release;
    vl::RefPtr<vl::Label> releaseLabel;
};
