/*
 * Shows a scrolling list by moving one container node and keeping cells only for the rows that
 * overlap the view. Row heights are summed into rowStarts_, from which rowRect derives each row's
 * place in the container. Dragging, the wheel and reloads all end in setContentOffset, which
 * clamps the position, has fillVisibleRows swap cells, and then tells the delegate. Cells move
 * between inView_, which holds plain pointers to the container's children, and free_, which owns
 * the cells waiting for reuse.
 */
#include "engine/ui/TableView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/Log.h"

namespace vl {

TableViewCell* TableViewCell::create() {
    return make<TableViewCell>();
}

TableView* TableView::create(TableViewDataSource* dataSource, const Size& viewSize) {
    auto* table = make<TableView>();
    table->dataSource_ = dataSource;
    // rowStarts_ is still empty here, so this only stores the size; the first measuring happens in
    // reloadFromStart, which needs the data source and the size in place.
    table->setViewSize(viewSize);
    table->reloadFromStart();
    return table;
}

TableView::TableView()
    : container_(Node::create()),
      listener_(EventListenerTouchOneByOne::create()),
      wheel_(EventListenerScroll::create()) {
    addChild(container_);
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
    listener_->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
    listener_->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t); };
    listener_->onTouchCancelled = [this](Touch*, Event*) { releaseTouchedCell(); };
    wheel_->onScroll = [this](Vec2 location, float dy, Event*) { return onScroll(location, dy); };
}

TableView::~TableView() = default;

void TableView::onEnter() {
    ClippingNode::onEnter();
    // As for widgets: registered once running, and again after a cleanup dropped it.
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (!listener_->isRegistered()) dispatcher->addEventListenerWithSceneGraphPriority(listener_, this);
    if (!wheel_->isRegistered()) dispatcher->addEventListenerWithSceneGraphPriority(wheel_, this);
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
    if (order == fillOrder_) return;
    // Row positions depend on the fill order, so the cells in view are given up and placed anew.
    fillOrder_ = order;
    reloadFromStart();
}

void TableView::setDirection(Direction direction) {
    if (direction == Direction::HORIZONTAL)
        logWarning("table", "horizontal tables are not supported; kept vertical");
}

void TableView::setViewSize(const Size& size) {
    setContentSize(size);
    // Row width and the set of visible rows follow the view size. Before the first measuring there
    // is nothing to redo.
    if (!rowStarts_.empty()) reloadData();
}

Rect TableView::clipRectFor(const Affine& toWorld) const {
    const Size& s = getContentSize();
    return toWorld.applyToRect(Rect(0, 0, s.width, s.height));
}

// Builds running sums: heights 40, 60 and 50 give 0, 40, 100, 150, one entry more than there are
// rows. A negative count or height counts as 0, so the sums never decrease, and without a data
// source only the 0 remains.
void TableView::measureRows() {
    rowStarts_.assign(1, 0.0f);
    ssize_t count = dataSource_ ? std::max<ssize_t>(0, dataSource_->numberOfCellsInTableView(this)) : 0;
    for (ssize_t i = 0; i < count; ++i)
        rowStarts_.push_back(rowStarts_.back() +
                             std::max(0.0f, dataSource_->tableCellSizeForIndex(this, i).height));
    container_->setContentSize(Size(getContentSize().width, contentHeight()));
}

// idx must be from 0 to rowCount() - 1. With starts 0, 40, 100, 150, row 0 lies at y 110 to 150
// when filled top down, as y points up, and at 0 to 40 when filled bottom up.
Rect TableView::rowRect(ssize_t idx) const {
    float height = rowStarts_[size_t(idx) + 1] - rowStarts_[size_t(idx)];
    float y = fillOrder_ == VerticalFillOrder::TOP_DOWN ? contentHeight() - rowStarts_[size_t(idx) + 1]
                                                        : rowStarts_[size_t(idx)];
    return Rect(0, y, getContentSize().width, height);
}

void TableView::forgetRows() {
    // Comes first so that the delegate can unhighlight the cell while it is still in its row with
    // its index.
    releaseTouchedCell();
    // Walks a copy, because recycle erases from inView_.
    for (TableViewCell* cell : std::vector<TableViewCell*>(inView_)) recycle(cell);
    measureRows();
}

void TableView::reloadData() {
    forgetRows();
    // Not a no-op: setting the present offset clamps it to the new content height and fills the
    // rows emptied above.
    setContentOffset(getContentOffset());
}

void TableView::reloadFromStart() {
    forgetRows();
    setContentOffset(getMinContentOffset());
}

TableViewCell* TableView::dequeueCell() {
    if (free_.empty()) return nullptr;
    RefPtr<TableViewCell> cell = free_.back();
    free_.pop_back();
    // Stays alive through the autorelease pool until the data source hands it back.
    cell->retain();
    cell->autorelease();
    return cell.get();
}

TableViewCell* TableView::cellAtIndex(ssize_t idx) const {
    for (TableViewCell* cell : inView_)
        if (cell->getIdx() == idx) return cell;
    return nullptr;
}

void TableView::recycle(TableViewCell* cell) {
    // inView_ does not own the cell, so taking it from its parent could destroy it before it
    // reaches free_.
    RefPtr<TableViewCell> keep(cell);
    inView_.erase(std::remove(inView_.begin(), inView_.end(), cell), inView_.end());
    cell->removeFromParentAndCleanup(true);
    cell->reset();
    free_.push_back(keep);
}

void TableView::updateCellAtIndex(ssize_t idx) {
    if (TableViewCell* cell = cellAtIndex(idx)) {
        // With its old cell gone the row counts as unfilled, so fillVisibleRows asks the data
        // source for it.
        recycle(cell);
        fillVisibleRows();
    }
}

Vec2 TableView::getMinContentOffset() const {
    // A view of height 100 over 150 of content gives -50, which puts the content's top edge at the
    // view's top. Content of 60 gives 40.
    return Vec2(0, getContentSize().height - contentHeight());
}

Vec2 TableView::getMaxContentOffset() const {
    // Shorter than the view: the content stays where the fill starts.
    float min = getMinContentOffset().y;
    if (min >= 0) return Vec2(0, fillOrder_ == VerticalFillOrder::TOP_DOWN ? min : 0);
    return Vec2(0, 0);
}

Vec2 TableView::getContentOffset() const {
    return container_->getPosition();
}

void TableView::setContentOffset(const Vec2& offset) {
    float lo = std::min(getMinContentOffset().y, getMaxContentOffset().y);
    float hi = std::max(getMinContentOffset().y, getMaxContentOffset().y);
    // Content that fits cannot scroll: both limits become the one resting place, at the top or the
    // bottom by fill order.
    if (contentHeight() <= getContentSize().height) lo = hi = getMaxContentOffset().y;
    Vec2 clamped(0, std::min(hi, std::max(lo, offset.y)));
    bool moved = clamped != container_->getPosition();
    container_->setPosition(clamped);
    // Runs even when the position did not change, since reloads depend on it. It precedes the
    // delegate call, so the delegate finds the cells that belong to the new offset.
    fillVisibleRows();
    if (moved && delegate_) delegate_->scrollViewDidScroll(this);
}

void TableView::fillVisibleRows() {
    if (!dataSource_) return;
    // The view's extent in the container's space.
    float bottom = -container_->getPositionY(), top = bottom + getContentSize().height;
    auto showing = [&](ssize_t idx) {
        Rect r = rowRect(idx);
        // Rows that merely touch an edge do not count. With a view of 100, offset -50 and rows of
        // 40, 60 and 50 filled top down, the view covers 50 to 150, and row 2 at 0 to 50 stays
        // out.
        return r.getMaxY() > bottom && r.getMinY() < top;
    };
    // Cells that left the view are freed before new ones are requested, so dequeueCell can hand
    // them out in this same pass.
    for (TableViewCell* cell : std::vector<TableViewCell*>(inView_))
        if (cell->getIdx() >= rowCount() || !showing(cell->getIdx())) recycle(cell);
    for (ssize_t idx = 0; idx < rowCount(); ++idx) {
        if (!showing(idx) || cellAtIndex(idx)) continue;
        TableViewCell* cell = dataSource_->tableCellAtIndex(this, idx);
        // The row stays without a cell and is asked for again at the next fill while it shows.
        if (!cell) continue;
        if (cell->getParent() && cell->getParent() != container_) cell->removeFromParentAndCleanup(true);
        Rect r = rowRect(idx);
        cell->setIdx(idx);
        cell->setAnchorPoint(Vec2(0, 0));
        cell->setPosition(r.origin);
        cell->setContentSize(r.size);  // so the cell's box is its row, for layouts and hit tests
        if (!cell->getParent()) container_->addChild(cell);
        // The data source may return a waiting cell without having dequeued it; left in free_, it
        // would be handed out again while in view. By now the container holds it, so dropping this
        // reference is harmless.
        free_.erase(std::remove(free_.begin(), free_.end(), cell), free_.end());
        inView_.push_back(cell);
    }
}

// Tests the row's rectangle, not the cell's own box, so a cell that moved or resized itself is
// still found by its row.
TableViewCell* TableView::cellAt(const Vec2& world) const {
    Vec2 local = container_->convertToNodeSpace(world);
    for (TableViewCell* cell : inView_)
        if (rowRect(cell->getIdx()).containsPoint(local)) return cell;
    return nullptr;
}

bool TableView::shows(const Vec2& world) const {
    if (!isVisibleInTree() || !getClipWorldRect().containsPoint(world)) return false;
    for (const Node* p = getParent(); p; p = p->getParent()) {
        auto* clip = dynamic_cast<const ClippingNode*>(p);
        if (clip && clip->hasClipRect() && !clip->getClipWorldRect().containsPoint(world)) return false;
    }
    return true;
}

bool TableView::onScroll(const Vec2& world, float dy) {
    if (!shows(world)) return false;
    setContentOffset(getContentOffset() + Vec2(0, dy));
    return true;
}

bool TableView::onTouchBegan(Touch* touch) {
    if (!shows(touch->getLocation())) return false;
    dragging_ = false;
    touchedCell_ = cellAt(touch->getLocation());
    if (touchedCell_ && delegate_) delegate_->tableCellHighlight(this, touchedCell_);
    // The touch is taken even where there is no cell, so a drag can start on empty space.
    return true;
}

void TableView::onTouchMoved(Touch* touch) {
    Vec2 travelled = touch->getLocation() - touch->getStartLocation();
    // Measured from where the touch began: a move of (5, 5) is about 7.1 and still a tap, (6, 6)
    // is about 8.5 and starts a drag. Once started, a drag stays one even if the finger returns.
    if (!dragging_ && std::hypot(travelled.x, travelled.y) < kTapSlop) return;
    if (!dragging_) {
        dragging_ = true;
        releaseTouchedCell();
    }
    // Only the latest step is applied, so the distance covered before the drag began is not made
    // up.
    float dy = touch->getLocation().y - touch->getPreviousLocation().y;
    setContentOffset(getContentOffset() + Vec2(0, dy));
}

void TableView::onTouchEnded(Touch* touch) {
    RefPtr<TableView> keep(this);  // the delegate may close the screen
    // releaseTouchedCell clears the member, so the cell is held here for the comparison below. The
    // delegate hears of the unhighlight before the tap.
    RefPtr<TableViewCell> cell = touchedCell_;
    releaseTouchedCell();
    // A tap must end on the same cell it began on.
    if (!dragging_ && cell && cell == cellAt(touch->getLocation()) && delegate_)
        delegate_->tableCellTouched(this, cell);
    dragging_ = false;
}

void TableView::releaseTouchedCell() {
    RefPtr<TableViewCell> cell = touchedCell_;
    // Cleared before the delegate is called, so a reload from inside that call does not report the
    // same cell twice.
    touchedCell_ = nullptr;
    if (cell && delegate_) delegate_->tableCellUnhighlight(this, cell);
}

}  // namespace vl
