// The glyph table checked against the atlas layout rules: every printable code has a cell,
// cells lie inside the atlas and never overlap, and each row is packed in falling width.
#include "Graphics/GlyphTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <vector>

namespace {

struct Cell {
    int code;
    int x, y, w;
};

std::vector<Cell> AllCells() {
    std::vector<Cell> cells;
    for (int code = 32; code <= 126; ++code) {
        const GlyphRect* r = FindGlyphRect(code);
        if (r)
            cells.push_back({code, r->x, r->y, r->w});
    }
    return cells;
}

TEST(GlyphTableTest, EveryPrintableCodeHasACell) {
    EXPECT_EQ(AllCells().size(), 95u);
}

TEST(GlyphTableTest, CodesWithoutAGlyphAreRejected) {
    // 0xC3 and 0xA9 arrive as negative values from a signed char holding UTF-8.
    const int rejected[] = {INT_MIN, -128, -61, -1, 0, 9, 10, 31, 127, 128, 0xC3, 255, 256, INT_MAX};
    for (int code : rejected) {
        SCOPED_TRACE(code);
        EXPECT_EQ(FindGlyphRect(code), nullptr);
    }
    EXPECT_EQ(FindGlyphRect(static_cast<signed char>(0xA9)), nullptr);
}

TEST(GlyphTableTest, CellsLieInsideTheAtlas) {
    for (const Cell& c : AllCells()) {
        SCOPED_TRACE(c.code);
        EXPECT_GT(c.w, 0);
        EXPECT_GE(c.x, 0);
        EXPECT_LE(c.x + c.w, 1024);
        EXPECT_GE(c.y, 0);
        EXPECT_LE(c.y + 85, 512);
    }
}

TEST(GlyphTableTest, CellsNeverOverlap) {
    const std::vector<Cell> cells = AllCells();
    for (size_t i = 0; i < cells.size(); ++i) {
        for (size_t j = i + 1; j < cells.size(); ++j) {
            const Cell& a = cells[i];
            const Cell& b = cells[j];
            const bool apartX = a.x + a.w <= b.x || b.x + b.w <= a.x;
            const bool apartY = a.y + 85 <= b.y || b.y + 85 <= a.y;
            EXPECT_TRUE(apartX || apartY) << "codes " << a.code << " and " << b.code;
        }
    }
}

// Rows at y 0, 168 and 336, each packed from x = 0 in falling width with a one-pixel gap. The
// space is the one cell outside that order: it follows the last glyph of the bottom row.
TEST(GlyphTableTest, RowsArePackedInFallingWidth) {
    std::map<int, std::vector<Cell>> rows;
    for (const Cell& c : AllCells()) {
        if (c.code != ' ')
            rows[c.y].push_back(c);
    }
    ASSERT_EQ(rows.size(), 3u);
    const int rowYs[] = {0, 168, 336};
    for (int y : rowYs) {
        SCOPED_TRACE(y);
        ASSERT_EQ(rows.count(y), 1u);
        std::vector<Cell>& row = rows[y];
        std::sort(row.begin(), row.end(), [](const Cell& a, const Cell& b) { return a.x < b.x; });
        EXPECT_EQ(row.front().x, 0);
        for (size_t i = 1; i < row.size(); ++i) {
            SCOPED_TRACE(row[i].code);
            EXPECT_EQ(row[i].x, row[i - 1].x + row[i - 1].w + 1);
            EXPECT_LE(row[i].w, row[i - 1].w);
        }
    }
    const GlyphRect* space = FindGlyphRect(' ');
    ASSERT_NE(space, nullptr);
    const Cell& lastOfBottom = rows[336].back();
    EXPECT_EQ(space->y, 336);
    EXPECT_GT(space->x, lastOfBottom.x + lastOfBottom.w);
}

// Cells the text layout depends on, read off the atlas layout by hand.
TEST(GlyphTableTest, KnownCells) {
    struct Row {
        int code, x, y, w;
    };
    const Row rows[] = {
        {' ', 814, 336, 20}, {'A', 291, 168, 31}, {'B', 634, 0, 35}, {'m', 0, 0, 50},
        {'|', 794, 336, 8},  {'~', 955, 0, 32},   {'!', 658, 336, 15},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        const GlyphRect* g = FindGlyphRect(r.code);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->x, r.x);
        EXPECT_EQ(g->y, r.y);
        EXPECT_EQ(g->w, r.w);
    }
}

}  // namespace
