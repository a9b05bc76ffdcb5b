#pragma once
// The bonus screen ("秘密" on the main screen's footer): six bonus items in a scrolling table. Two are
// earned by watching a reward movie (hearts +1/3, taps doubled for a while), four are granted on
// the spot (the gauge size doubled for good, taps doubled for good, the current chapter released,
// every story released). Pushed over the main screen; pops itself. It keeps nothing across visits:
// what it grants is in the player state at once, which the main screen reads when it shows again.
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/TableView.h"
#include "game/bonus/CellData.h"
#include "game/bonus/DialogResult.h"
#include "game/bonus/IncentiveResult.h"

class BounsScene : public vl::Scene, public vl::TableViewDataSource, public vl::TableViewDelegate {
  public:
    static constexpr const char* kScreenName = "秘密画面（ボーナス画面）";
    static constexpr const char* kBackButtonName = "button_back";
    static constexpr const char* kTableName = "tag_bonus_table";
    static constexpr float kTableHeight = 576;
    static constexpr float kRowHeight = 96;
    // The reward message still to be shown in the next frame.
    static constexpr int kReturnNone = 0;
    static constexpr int kReturnThirdGranted = 1;
    static constexpr int kReturnTap2Granted = 2;

    static BounsScene* create();
    bool init() override;
    ~BounsScene() override;

    virtual int getReturnStatus() const { return returnStatus; }
    virtual void setReturnStatus(int code) { returnStatus = code; }
    const std::vector<std::unique_ptr<CellData>>& getCellDatas() const { return cellDatas; }
    vl::TableView* getTableView() const;

    // The six records, in row order.
    void createCellDatas();
    // The home button under the frame: pops the screen.
    vl::Button* createSceneEndButton();
    // The confirmation for reward movie `id` (0 or 2); a watched movie grants it and leaves its
    // message for the next frame.
    void showMovieAd(int id);
    void onMovieResult(int id, IncentiveResult result);

    // Table data source and delegate.
    ssize_t numberOfCellsInTableView(vl::TableView* table) override;
    vl::Size cellSizeForTable(vl::TableView* table) override;
    vl::TableViewCell* tableCellAtIndex(vl::TableView* table, ssize_t idx) override;
    void tableCellTouched(vl::TableView* table, vl::TableViewCell* cell) override;

    void update(float dt) override;
    void onKeyReleased(vl::KeyCode code, vl::Event* event);

    BounsScene() = default;

  private:
    void addTable();
    void claimLeftoverTouches();
    void registerBackKey();
    // Pops this screen when `result` is OK and the screen is still on top.
    void closeOnOK(DialogResult result);

    std::vector<std::unique_ptr<CellData>> cellDatas;
    int returnStatus = kReturnNone;
    // The reward movie's result callback lives in a singleton and may outlive the screen.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};
