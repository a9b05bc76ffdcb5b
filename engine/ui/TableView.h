#pragma once
// A vertical list of cells that scrolls by dragging (and by the mouse wheel, as far as a drag). Only the
// cells that show are made: the data source is asked for a cell when its row comes into view and may hand
// back one that scrolled out (dequeueCell). Rows are filled from the top down by default. The view clips its
// cells to its view size; a tap (a touch that did not drag) on a cell goes to the delegate.
#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/ClippingNode.h"

namespace vl {

class TableView;

class TableViewCell : public Node {
  public:
    static TableViewCell* create();
    ssize_t getIdx() const { return idx_; }
    void setIdx(ssize_t idx) { idx_ = idx; }
    // Called when the cell leaves the view and waits for reuse.
    virtual void reset() { idx_ = -1; }

    TableViewCell() = default;

  private:
    ssize_t idx_ = -1;
};

class TableViewDataSource {
  public:
    virtual ~TableViewDataSource() = default;
    virtual ssize_t numberOfCellsInTableView(TableView* table) = 0;
    // The same for every row unless tableCellSizeForIndex says otherwise.
    virtual Size cellSizeForTable(TableView*) { return Size(); }
    virtual Size tableCellSizeForIndex(TableView* table, ssize_t) { return cellSizeForTable(table); }
    // A cell for row `idx`: table->dequeueCell() or a new one. Null leaves the row empty.
    virtual TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) = 0;
};

class TableViewDelegate {
  public:
    virtual ~TableViewDelegate() = default;
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) = 0;
    virtual void tableCellHighlight(TableView*, TableViewCell*) {}
    virtual void tableCellUnhighlight(TableView*, TableViewCell*) {}
    virtual void scrollViewDidScroll(TableView*) {}
};

class TableView : public ClippingNode {
  public:
    enum class VerticalFillOrder { TOP_DOWN, BOTTOM_UP };
    enum class Direction { VERTICAL, HORIZONTAL };
    // A drag shorter than this (design units) is still a tap.
    static constexpr float kTapSlop = 8;

    // The data source and delegate are not owned: they must outlive the table (a screen that owns
    // its table and serves as both is the usual shape).
    static TableView* create(TableViewDataSource* dataSource, const Size& viewSize);
    ~TableView() override;

    void setDataSource(TableViewDataSource* source) { dataSource_ = source; }
    void setDelegate(TableViewDelegate* delegate) { delegate_ = delegate; }
    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return fillOrder_; }
    // Only vertical tables exist; HORIZONTAL is refused with a log line.
    void setDirection(Direction direction);
    void setBounceable(bool bounceable) { bounceable_ = bounceable; }
    bool isBounceable() const { return bounceable_; }
    void setViewSize(const Size& size);
    const Size& getViewSize() const { return getContentSize(); }

    // Asks the data source again for the count, the sizes and the visible cells; the scroll
    // position is kept as far as the new content allows.
    void reloadData();
    // A cell waiting for reuse, or nullptr.
    TableViewCell* dequeueCell();
    // The cell showing row `idx`, or nullptr when that row is not in view.
    TableViewCell* cellAtIndex(ssize_t idx) const;
    // Asks the data source for row `idx` again if it is in view.
    void updateCellAtIndex(ssize_t idx);

    // Position of the content (the container of the cells) in the view; y grows as the list is
    // dragged up. The top row shows fully at getMinContentOffset().y.
    Vec2 getContentOffset() const;
    void setContentOffset(const Vec2& offset);
    Vec2 getMinContentOffset() const;
    Vec2 getMaxContentOffset() const;
    Node* getContainer() const { return container_.get(); }
    const std::vector<TableViewCell*>& getCellsInView() const { return inView_; }

    void onEnter() override;
    bool hasClipRect() const override { return true; }

    TableView();

  protected:
    Rect clipRectFor(const Affine& toWorld) const override;

  private:
    TableViewDataSource* dataSource_ = nullptr;
    TableViewDelegate* delegate_ = nullptr;
    VerticalFillOrder fillOrder_ = VerticalFillOrder::TOP_DOWN;
    bool bounceable_ = true;
    RefPtr<Node> container_;
    RefPtr<EventListenerTouchOneByOne> listener_;
    RefPtr<EventListenerScroll> wheel_;  // the mouse wheel moves the content as a drag would
    std::vector<float> rowStarts_;  // distance of each row's near edge from the fill start, plus the total
    std::vector<TableViewCell*> inView_;  // children of the container
    std::vector<RefPtr<TableViewCell>> free_;
    RefPtr<TableViewCell> touchedCell_;
    bool dragging_ = false;

    float contentHeight() const { return rowStarts_.empty() ? 0 : rowStarts_.back(); }
    ssize_t rowCount() const { return ssize_t(rowStarts_.size()) - 1; }
    Rect rowRect(ssize_t idx) const;
    void measureRows();
    void forgetRows();
    // Like reloadData, scrolled to where the fill starts (only those rows are asked for).
    void reloadFromStart();
    void fillVisibleRows();
    void recycle(TableViewCell* cell);
    TableViewCell* cellAt(const Vec2& world) const;
    // The point (world units) is inside the view and every clipping parent, and the view is shown.
    bool shows(const Vec2& world) const;
    bool onScroll(const Vec2& world, float dy);
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void releaseTouchedCell();
};

}  // namespace vl
