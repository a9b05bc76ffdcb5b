// The vertical table view: rows made only while in view, reused, filled from the top, dragged.
#include <string>
#include <vector>

#include "engine/ui/Label.h"
#include "engine/ui/LayerColor.h"
#include "engine/ui/TableView.h"
#include "tests/engine/ui_fixture.h"

namespace {

// Drives a table view of 20 rows with simulated touches and checks which rows it builds, where
// they sit and what the delegate hears. Rows is both data source and delegate: it logs the indices
// the table asks for and the ones tapped, and counts the cells it had to create. The fixture puts
// a 600 by 350 table at (20, 100), so the view covers y 100 to 450. Row 0 is 200 high and the
// others 100, which makes 2100 of content.
struct Rows : vl::TableViewDataSource, vl::TableViewDelegate {
    ssize_t count = 20;
    float height = 100;
    int created = 0;
    std::vector<ssize_t> asked, touched;

    ssize_t numberOfCellsInTableView(vl::TableView*) override { return count; }
    vl::Size tableCellSizeForIndex(vl::TableView*, ssize_t idx) override {
        return vl::Size(600, idx == 0 ? 2 * height : height);  // a taller header row
    }
    vl::TableViewCell* tableCellAtIndex(vl::TableView* table, ssize_t idx) override {
        asked.push_back(idx);
        // A recycled cell still carries its background child and the name of its earlier row, so
        // the child is added only on creation while the name is set on each call.
        vl::TableViewCell* cell = table->dequeueCell();
        if (!cell) {
            ++created;
            cell = vl::TableViewCell::create();
            // One plain row high whatever the index, since another row may get this cell later.
            cell->addChild(vl::LayerColor::create(vl::Color4B(0, 0, 0, 255), 600, height), 0, "bg");
        }
        cell->setName("row" + std::to_string(idx));
        return cell;
    }
    void tableCellTouched(vl::TableView*, vl::TableViewCell* cell) override {
        touched.push_back(cell->getIdx());
    }
};

struct TableViewTest : uitest::UiTest {
    Rows rows;
    vl::TableView* table = nullptr;
    void SetUp() override {
        UiTest::SetUp();
        table = vl::TableView::create(&rows, vl::Size(600, 350));
        table->setDelegate(&rows);
        table->setPosition(20, 100);
        scene->addChild(table);
        h.frame();
    }
    std::vector<ssize_t> shownRows() const {
        std::vector<ssize_t> idx;
        for (auto* cell : table->getCellsInView()) idx.push_back(cell->getIdx());
        // Sorted so that tests can compare with ascending lists without relying on the order in
        // which the table keeps its cells.
        std::sort(idx.begin(), idx.end());
        return idx;
    }
    vl::Vec2 centreOfRow(ssize_t idx) const { return vltest::Harness::centreOf(table->cellAtIndex(idx)); }
    void drag(float dy) {
        vl::Vec2 start(320, 200);
        h.touchDown(start);
        // Five equal steps, the last landing dy away from the start: drag(450) moves 90 at a time.
        for (int i = 1; i <= 5; ++i) h.touchMove(start + vl::Vec2(0, dy * float(i) / 5));
        h.touchUp();
    }
};

TEST_F(TableViewTest, FillsFromTheTopAndMakesOnlyTheRowsInView) {
    // View 350 high: header row 0 (200) and rows 1, 2 (100 each, row 2 half shown).
    EXPECT_EQ(shownRows(), (std::vector<ssize_t>{0, 1, 2}));
    EXPECT_EQ(rows.asked, (std::vector<ssize_t>{0, 1, 2}));
    vl::Rect header = table->cellAtIndex(0)->getWorldBoundingBox();
    EXPECT_EQ(header.getMaxY(), 100 + 350) << "row 0 touches the top of the view";
    EXPECT_EQ(header.getMinY(), 250);
    EXPECT_EQ(table->cellAtIndex(1)->getWorldBoundingBox().getMaxY(), 250);

    // What shows is cut to the view: the header's 100-high background, row 1, half of row 2.
    float shown = 0;
    for (const auto& c : drawFrame()) shown += c.visible.size.width * c.visible.size.height;
    EXPECT_EQ(shown, 600 * (100 + 100 + 50));
}

TEST_F(TableViewTest, DraggingScrollsWithinTheContentAndReusesCells) {
    drag(450);  // the list follows the finger up: content 450..800 from the top shows
    EXPECT_EQ(table->getContentOffset().y, table->getMinContentOffset().y + 450);
    // Row n from 1 on spans 100 + 100n to 200 + 100n from the top, so 450 to 800 cuts through row
    // 3 (400 to 500) and ends with row 6.
    EXPECT_EQ(shownRows(), (std::vector<ssize_t>{3, 4, 5, 6}));
    EXPECT_TRUE(rows.touched.empty()) << "a drag is not a tap";

    // Ten more drags ask for 3000, but only 2100 - 350 = 1750 can scroll.
    for (int i = 0; i < 10; ++i) drag(300);
    EXPECT_EQ(table->getContentOffset().y, table->getMaxContentOffset().y) << "stops at the last row";
    EXPECT_EQ(shownRows().back(), 19);
    drag(-5000);
    EXPECT_EQ(shownRows(), (std::vector<ssize_t>{0, 1, 2}));
    EXPECT_LE(rows.created, 6) << "cells that scrolled out were handed back through dequeueCell";
}

TEST_F(TableViewTest, TapOnARowGoesToTheDelegate) {
    // Leaves rows 3 and 4 wholly in view, with centres at y 250 and 150.
    drag(250);
    h.tapAt(centreOfRow(4));
    h.touchDown(centreOfRow(3));
    h.touchMove(centreOfRow(3) + vl::Vec2(3, 3));  // a tremble is still a tap
    h.touchUp();
    h.tapAt(vl::Vec2(320, 90));  // below the view: not the table's
    EXPECT_EQ(rows.touched, (std::vector<ssize_t>{4, 3}));
}

TEST_F(TableViewTest, ReloadDataAsksAgainAndKeepsTheScrollPositionTheNewContentAllows) {
    drag(300);
    rows.asked.clear();
    table->reloadData();
    EXPECT_EQ(table->getContentOffset().y, table->getMinContentOffset().y + 300);
    // The list was cleared before the reload; as shownRows() is sorted, a match also means the
    // rows were requested once each, from the top down.
    EXPECT_EQ(rows.asked, shownRows());

    rows.count = 2;  // shorter than the view: stuck to the top, nothing to scroll
    table->reloadData();
    // 200 + 100 = 300 of content leaves 50 empty at the bottom of the view.
    EXPECT_EQ(shownRows(), (std::vector<ssize_t>{0, 1}));
    EXPECT_EQ(table->cellAtIndex(0)->getWorldBoundingBox().getMaxY(), 450);
    drag(200);
    EXPECT_EQ(table->cellAtIndex(0)->getWorldBoundingBox().getMaxY(), 450);

    rows.count = 0;
    table->reloadData();
    EXPECT_TRUE(shownRows().empty());
    h.tapAt(vl::Vec2(320, 300));
    EXPECT_TRUE(rows.touched.empty());
}

}  // namespace
