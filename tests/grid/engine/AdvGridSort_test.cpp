// Tests of sorting the grid's rows: the comparison rules, the plain and indexed sorts, returning to the
// order before the sorts, the grid's shape when a handler raises, and the work a sort does.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/grid/engine/AdvGridTesting.h"

#include "grid/engine/AdvGrid.h"
#include "platform/framework/Forms.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/FormatSettings.h"

namespace {

using advgrid_fixtures::gLiveGraphics;
using advgrid_fixtures::TCellGraphic;

// The separators and date order a case runs under.
enum class Locale { Point, Comma, DayFirst };

void UseLocale(Locale locale) {
    FormatSettings = DefaultFormatSettings();
    if (locale == Locale::Comma) {
        FormatSettings.DecimalSeparator = u',';
        FormatSettings.ThousandSeparator = u'.';
        FormatSettings.DateSeparator = u'.';
        FormatSettings.ShortDateFormat = u"dd.mm.yyyy";
    } else if (locale == Locale::DayFirst) {
        FormatSettings.ShortDateFormat = u"dd/mm/yyyy";
    }
}

class AdvGridSortTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(gLiveGraphics, 0);
        form = new TForm(nullptr, 0);
        form->SetBounds(0, 0, 400, 300);
        grid = new TAdvStringGrid(nullptr);
        grid->SetParent(form);
        grid->SetBounds(0, 0, 300, 150);
    }
    void TearDown() override {
        delete grid;
        delete form;
        EXPECT_EQ(gLiveGraphics, 0) << "every record is freed with the grid";
    }
    // One fixed row, a fixed column of row numbers, and the texts in the columns after it, one
    // std::vector per column.
    void Fill(const std::vector<std::vector<String>>& columns) {
        FillWith(
            static_cast<Integer>(columns.front().size()), static_cast<Integer>(columns.size()),
            [&](Integer c, Integer r) { return columns[static_cast<size_t>(c)][static_cast<size_t>(r)]; });
    }
    // As Fill, the text of column c (from 0) in row r (from 0) made by cell.
    template <class Cell> void FillWith(Integer rows, Integer columns, Cell cell) {
        grid->SetColCount(1 + columns);
        grid->SetRowCount(1 + rows);
        grid->SetFixedRows(1);
        grid->SetFixedCols(1);
        grid->SetCells(0, 0, u"#");
        for (Integer r = 0; r < rows; ++r) {
            grid->SetCells(0, r + 1, IntToStr(r + 1));
            for (Integer c = 0; c < columns; ++c)
                grid->SetCells(c + 1, r + 1, cell(c, r));
        }
    }
    std::vector<String> Column(Integer col, Integer from = 1) const {
        std::vector<String> out;
        for (Integer r = from; r < grid->RowCount(); ++r)
            out.push_back(grid->GridCells(col, r));
        return out;
    }
    // Each row's cross-reference entry names the row whose number it carries in column 0.
    void ExpectCrossReferenceMatchesRows() {
        for (Integer r = 1; r < grid->RowCount(); ++r)
            EXPECT_EQ(grid->SortedRowIndex(r), StrToInt(grid->GridCells(0, r))) << "row " << r;
    }
    TForm* form = nullptr;
    TAdvStringGrid* grid = nullptr;
};

// ---- The comparison rules, through whole sorts

struct SortCase {
    const char* name;
    Locale locale;
    Integer style; // -1: the settings' automatic detection
    String prefix;
    String suffix;
    TSortDirection direction;
    bool ignoreBlanks;
    TSortBlankPosition blankPos;
    std::vector<String> texts;
    std::vector<String> sorted;
};

const SortCase kSortCases[] = {
    {"NumbersDetected",
     Locale::Point,
     -1,
     u"",
     u"",
     sdAscending,
     false,
     blFirst,
     {u"10", u"9", u"100"},
     {u"9", u"10", u"100"}},
    {"NumbersDescending",
     Locale::Point,
     -1,
     u"",
     u"",
     sdDescending,
     false,
     blFirst,
     {u"10", u"9", u"100"},
     {u"100", u"10", u"9"}},
    {"AlphabeticSharedStarts",
     Locale::Point,
     -1,
     u"",
     u"",
     sdAscending,
     false,
     blFirst,
     {u"abcdz", u"abcda", u"abc", u"abcd", u"ab", u"abcdaa", u"B"},
     {u"B", u"ab", u"abc", u"abcd", u"abcda", u"abcdaa", u"abcdz"}},
    {"AlphabeticNumbers",
     Locale::Point,
     ssAlphabetic,
     u"",
     u"",
     sdAscending,
     false,
     blFirst,
     {u"10", u"9", u"100"},
     {u"10", u"100", u"9"}},
    {"CommaDecimalsDetected",
     Locale::Comma,
     -1,
     u"",
     u"",
     sdAscending,
     false,
     blFirst,
     {u"2,5", u"10", u"-1,25"},
     {u"-1,25", u"2,5", u"10"}},
    {"DayFirstDatesDetected",
     Locale::DayFirst,
     -1,
     u"",
     u"",
     sdAscending,
     false,
     blFirst,
     {u"02/01/2020", u"31/12/2019", u"15/06/2019"},
     {u"15/06/2019", u"31/12/2019", u"02/01/2020"}},
    {"DottedDatesDetected",
     Locale::Comma,
     -1,
     u"",
     u"",
     sdAscending,
     false,
     blFirst,
     {u"02.01.2020", u"31.12.2019"},
     {u"31.12.2019", u"02.01.2020"}},
    {"YearFirstIsText",
     Locale::DayFirst,
     -1,
     u"",
     u"",
     sdAscending,
     false,
     blFirst,
     {u"2019/9/1", u"2019/10/1"},
     {u"2019/10/1", u"2019/9/1"}},
    {"TimesDetected",
     Locale::Point,
     -1,
     u"",
     u"",
     sdAscending,
     false,
     blFirst,
     {u"10:30", u"9:15"},
     {u"9:15", u"10:30"}},
    {"NumericNonNumbersEqual",
     Locale::Point,
     ssNumeric,
     u"",
     u"",
     sdAscending,
     false,
     blFirst,
     {u"b", u"a"},
     {u"b", u"a"}},
    {"NumericNonNumberIsZero",
     Locale::Point,
     ssNumeric,
     u"",
     u"",
     sdAscending,
     false,
     blFirst,
     {u"5", u"x", u"-1"},
     {u"-1", u"x", u"5"}},
    {"NumericDigitsBeforeUnit",
     Locale::Point,
     ssNumeric,
     u"",
     u"",
     sdAscending,
     false,
     blFirst,
     {u"12 kg", u"9", u"100"},
     {u"9", u"12 kg", u"100"}},
    {"NumericBothFailedEqual",
     Locale::Point,
     ssNumeric,
     u"",
     u"",
     sdAscending,
     false,
     blFirst,
     {u"12 kg", u"9 kg"},
     {u"12 kg", u"9 kg"}},
    {"NumericPrefixAndSuffix",
     Locale::Point,
     ssNumeric,
     u"$",
     u" USD",
     sdAscending,
     false,
     blFirst,
     {u"$10 USD", u"$9.5 USD", u"$-3 USD"},
     {u"$-3 USD", u"$9.5 USD", u"$10 USD"}},
    {"FinancialCommaDecimals",
     Locale::Comma,
     ssFinancial,
     u"",
     u"",
     sdAscending,
     false,
     blFirst,
     {u"1.234,5", u"999,75", u"1.234,25"},
     {u"999,75", u"1.234,25", u"1.234,5"}},
    {"FinancialPointDecimals",
     Locale::Point,
     ssFinancial,
     u"",
     u"",
     sdAscending,
     false,
     blFirst,
     {u"1,234.5", u"999.75"},
     {u"999.75", u"1,234.5"}},
    {"BlanksFirstWithoutIgnoreBlanks",
     Locale::Point,
     -1,
     u"",
     u"",
     sdAscending,
     false,
     blFirst,
     {u"b", u"", u"a"},
     {u"", u"a", u"b"}},
    {"BlanksLastAscending",
     Locale::Point,
     -1,
     u"",
     u"",
     sdAscending,
     true,
     blLast,
     {u"b", u"", u"a"},
     {u"a", u"b", u""}},
    {"BlanksLastDescending",
     Locale::Point,
     -1,
     u"",
     u"",
     sdDescending,
     true,
     blLast,
     {u"b", u"", u"a"},
     {u"b", u"a", u""}},
    {"BlanksFirstDescending",
     Locale::Point,
     -1,
     u"",
     u"",
     sdDescending,
     true,
     blFirst,
     {u"b", u"", u"a"},
     {u"", u"b", u"a"}},
    {"NumericBlankAfterPrefix",
     Locale::Point,
     ssNumeric,
     u"$",
     u"",
     sdAscending,
     true,
     blLast,
     {u"$", u"$5", u"$-5"},
     {u"$-5", u"$5", u"$"}},
    {"AlphaNoCaseKeepsEqualOrder",
     Locale::Point,
     ssAlphaNoCase,
     u"",
     u"",
     sdAscending,
     false,
     blFirst,
     {u"b", u"A", u"a", u"B"},
     {u"A", u"a", u"b", u"B"}},
    {"ShortDateDayFirst",
     Locale::Point,
     ssShortDateEU,
     u"",
     u"",
     sdAscending,
     false,
     blFirst,
     {u"5/1/2020", u"1/2/2020", u"31/2/2020"},
     {u"31/2/2020", u"5/1/2020", u"1/2/2020"}},
    {"ShortDateMonthFirst",
     Locale::Point,
     ssShortDateUS,
     u"",
     u"",
     sdAscending,
     false,
     blFirst,
     {u"5/1/2020", u"1/2/2020"},
     {u"1/2/2020", u"5/1/2020"}},
    {"Natural",
     Locale::Point,
     ssNatural,
     u"",
     u"",
     sdAscending,
     false,
     blFirst,
     {u"a10", u"a2", u"a1"},
     {u"a1", u"a2", u"a10"}},
    {"HTMLTagsIgnored",
     Locale::Point,
     ssHTML,
     u"",
     u"",
     sdAscending,
     false,
     blFirst,
     {u"<b>b</b>", u"a"},
     {u"a", u"<b>b</b>"}},
    {"AlphaNumericMixed",
     Locale::Point,
     ssAlphaNumeric,
     u"",
     u"",
     sdAscending,
     false,
     blFirst,
     {u"10", u"9", u"x"},
     {u"9", u"10", u"x"}},
};

class AdvGridSortCaseTest : public AdvGridSortTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(AdvGridSortCaseTest, SortsAndUnsorts) {
    const SortCase& c = GetParam();
    UseLocale(c.locale);
    Fill({c.texts});
    grid->SortSettings()->SetIgnoreBlanks(c.ignoreBlanks);
    grid->SortSettings()->SetBlankPos(c.blankPos);
    grid->OnGetFormat = [&](TObject*, Integer, TSortStyle& style, String& prefix, String& suffix) {
        if (c.style >= 0)
            style = static_cast<TSortStyle>(c.style);
        prefix = c.prefix;
        suffix = c.suffix;
    };
    grid->Sort(1, c.direction);
    EXPECT_EQ(Column(1), c.sorted);
    EXPECT_EQ(grid->Cells(0, 0), u"#") << "the fixed row stays";
    ExpectCrossReferenceMatchesRows();
    grid->QUnSort();
    EXPECT_EQ(Column(1), c.texts);
    for (Integer r = 1; r < grid->RowCount(); ++r)
        EXPECT_EQ(grid->SortedRowIndex(r), r);
}

INSTANTIATE_TEST_SUITE_P(Rules, AdvGridSortCaseTest, ::testing::ValuesIn(kSortCases),
                         [](const ::testing::TestParamInfo<SortCase>& info) { return info.param.name; });

TEST_F(AdvGridSortTest, CheckBoxesSortUncheckedFirst) {
    Fill({{u"a", u"b", u"c"}});
    grid->AddCheckBox(1, 1, true, false);
    grid->AddCheckBox(1, 2, false, false);
    grid->AddCheckBox(1, 3, true, false);
    grid->Sort(1, sdAscending);
    bool state = false;
    ASSERT_TRUE(grid->GetCheckBoxState(1, 1, state));
    EXPECT_FALSE(state);
    EXPECT_EQ(Column(0), (std::vector<String>{u"2", u"1", u"3"}));
}

TEST_F(AdvGridSortTest, CustomAndRawComparisonsDecide) {
    Fill({{u"aa", u"b", u"ccc"}});
    grid->OnGetFormat = [](TObject*, Integer, TSortStyle& style, String&, String&) { style = ssCustom; };
    // Longest first.
    grid->OnCustomCompare = [](TObject*, const String& a, const String& b, Integer& res) {
        res = a.size() < b.size() ? 1 : a.size() > b.size() ? -1 : 0;
    };
    grid->Sort(1, sdAscending);
    EXPECT_EQ(Column(1), (std::vector<String>{u"ccc", u"aa", u"b"}));
    // Raw comparisons get the rows; by the row number in column 0, descending.
    grid->OnGetFormat = [](TObject*, Integer, TSortStyle& style, String&, String&) { style = ssRaw; };
    grid->OnRawCompare = [&](TObject*, Integer, Integer r1, Integer r2, Integer& res) {
        res = StrToInt(grid->GridCells(0, r2)) - StrToInt(grid->GridCells(0, r1));
    };
    grid->Sort(1, sdAscending);
    EXPECT_EQ(Column(0), (std::vector<String>{u"3", u"2", u"1"}));
}

// ---- Ties, indexes, fixed parts and the current row

TEST_F(AdvGridSortTest, TiesGoToTheColumnsToTheRightHiddenOnesIncludedOnlyWithFull) {
    Fill({{u"b", u"a", u"b", u"a"}, {u"x", u"x", u"x", u"x"}, {u"2", u"4", u"1", u"3"}});
    grid->HideColumn(3);
    ASSERT_EQ(grid->ColCount(), 3);
    grid->Sort(1, sdAscending);
    EXPECT_EQ(Column(0), (std::vector<String>{u"4", u"2", u"3", u"1"}));
    EXPECT_EQ(Column(3), (std::vector<String>{u"3", u"4", u"1", u"2"})) << "the hidden column moves along";
    // Without Full equal rows keep the order they have, in either direction.
    grid->SortSettings()->SetFull(false);
    grid->Sort(1, sdDescending);
    EXPECT_EQ(Column(0), (std::vector<String>{u"3", u"1", u"4", u"2"}));
}

TEST_F(AdvGridSortTest, IndexedSortUsesLaterIndexesOnlyWithFull) {
    Fill({{u"1", u"2", u"3", u"4"}, {u"x", u"y", u"x", u"y"}});
    grid->SortIndexes()->AddIndex(2, true);
    grid->SortIndexes()->AddIndex(1, false);
    grid->QSortIndexed();
    EXPECT_EQ(Column(1), (std::vector<String>{u"3", u"1", u"4", u"2"}));
    EXPECT_EQ(grid->SortIndexes()->Count(), 2) << "the indexes stay";
    grid->QUnSort();
    grid->SortSettings()->SetFull(false);
    grid->QSortIndexed();
    EXPECT_EQ(Column(1), (std::vector<String>{u"1", u"3", u"2", u"4"}));
    // A plain sort clears them; an indexed sort without any raises before anything moves.
    grid->Sort(1, sdDescending);
    EXPECT_EQ(grid->SortIndexes()->Count(), 0);
    const std::vector<String> before = Column(1);
    try {
        grid->QSortIndexed();
        FAIL() << "no exception";
    } catch (const EAdvGridError& e) {
        EXPECT_EQ(e.Message(), u"No indexes specified for indexed sort");
    }
    EXPECT_EQ(Column(1), before);
    EXPECT_FALSE(grid->LockUpdate());
}

TEST_F(AdvGridSortTest, FixedFootersStayAndNormalCellsOnlyKeepsColumnZero) {
    Fill({{u"c", u"a", u"b", u"total"}});
    grid->SetFixedFooters(1);
    grid->SetGraphicObjects(0, 1, new TCellGraphic);
    TObject* marker = grid->GraphicObjects(0, 1);
    grid->SortSettings()->SetNormalCellsOnly(true);
    grid->Sort(1, sdDescending);
    EXPECT_EQ(Column(1), (std::vector<String>{u"c", u"b", u"a", u"total"}));
    grid->Sort(1, sdAscending);
    EXPECT_EQ(Column(1), (std::vector<String>{u"a", u"b", u"c", u"total"}));
    EXPECT_EQ(Column(0), (std::vector<String>{u"1", u"2", u"3", u"4"}));
    EXPECT_EQ(grid->GraphicObjects(0, 1), marker);
    EXPECT_EQ(gLiveGraphics, 1);
}

TEST_F(AdvGridSortTest, CurrentRowFollowsItsDataOnlyWithMoveRowOnSort) {
    Fill({{u"c", u"a", u"b"}});
    std::vector<std::pair<Integer, Integer>> changes;
    grid->OnRowChanged = [&](TObject*, Integer oldRow, Integer newRow) {
        changes.push_back({oldRow, newRow});
    };
    grid->SetRow(1);
    changes.clear();
    grid->Sort(1, sdAscending);
    EXPECT_EQ(grid->Row(), 1) << "the row stays and shows other data";
    EXPECT_EQ(changes, (std::vector<std::pair<Integer, Integer>>{{1, 1}}));
    // "a" is current; after a descending sort it stands last, and the grid follows it there.
    grid->Navigation()->SetMoveRowOnSort(true);
    changes.clear();
    grid->Sort(1, sdDescending);
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_EQ(grid->Cells(1, grid->Row()), u"a");
    EXPECT_EQ(changes, (std::vector<std::pair<Integer, Integer>>{{-1, 3}}));
    changes.clear();
    grid->SortIndexes()->AddIndex(1, true);
    grid->QSortIndexed();
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->Cells(1, grid->Row()), u"a");
}

TEST_F(AdvGridSortTest, UnSortReturnsToTheOrderBeforeTheSortsSinceTheRowCountChanged) {
    Fill({{u"c", u"a", u"b"}, {u"1", u"3", u"2"}});
    grid->Sort(1, sdAscending);
    grid->Sort(2, sdDescending);
    grid->QUnSort();
    EXPECT_EQ(Column(1), (std::vector<String>{u"c", u"a", u"b"}));
    // A row added: the next sort starts a new cross-reference, so unsorting returns to the order after
    // the addition.
    grid->AddRow();
    grid->SetCells(0, 4, u"4");
    grid->SetCells(1, 4, u"0");
    grid->Sort(1, sdAscending);
    grid->QUnSort();
    EXPECT_EQ(Column(1), (std::vector<String>{u"c", u"a", u"b", u"0"}));
    // A row added after the sort leaves the cross-reference short: nothing moves.
    grid->Sort(1, sdAscending);
    const std::vector<String> sorted = Column(1);
    grid->AddRow();
    grid->QUnSort();
    EXPECT_EQ(Column(1, 1), (std::vector<String>{sorted[0], sorted[1], sorted[2], sorted[3], u""}));
}

TEST_F(AdvGridSortTest, GroupSortsOrderOnlyTheChildrenOfExpandedNodesOfTheDeepestLevel) {
    // Row 1 holds everything below it to row 10; rows 2, 6 and 8 are the deeper nodes. Rows 11 and 12
    // belong to no node.
    for (const bool indexed : {false, true}) {
        SCOPED_TRACE(indexed ? "indexed" : "by column");
        delete grid;
        grid = new TAdvStringGrid(nullptr);
        grid->SetParent(form);
        Fill({{u"n1", u"n2", u"c", u"a", u"b", u"n6", u"single", u"n8", u"z", u"y", u"b", u"a"}});
        grid->AddNode(1, 10);
        grid->AddNode(2, 4);
        grid->AddNode(6, 2);
        grid->AddNode(8, 3);
        grid->SetRow(4);
        grid->ContractNode(8);
        if (indexed) {
            grid->SortIndexes()->Clear();
            grid->SortIndexes()->AddIndex(1, true);
            grid->QSortGroupIndexed();
        } else {
            grid->SortSettings()->SetColumn(1);
            grid->QSortGroup();
        }
        grid->ExpandNode(8);
        EXPECT_EQ(Column(1), (std::vector<String>{u"n1", u"n2", u"a", u"b", u"c", u"n6", u"single", u"n8",
                                                  u"z", u"y", u"b", u"a"}));
        // A node that is expanded now sorts the next time.
        if (indexed)
            grid->QSortGroupIndexed();
        else
            grid->QSortGroup();
        EXPECT_EQ(Column(1, 9), (std::vector<String>{u"y", u"z", u"b", u"a"}));
        EXPECT_EQ(grid->Row(), 4) << "the current row stays without MoveRowOnSort";
    }
}

// Merged blocks take no part in the keys: a cell covered by a block sorts by its own text, so every row
// comes where its own key puts it, as in the same grid without blocks. Row 2's block lays a text over
// the number column, and the block over rows 5-6 lays row 5's number over both rows' cities.
TEST_F(AdvGridSortTest, RowsUnderMergedBlocksSortByTheirOwnKeys) {
    struct Case {
        const char* name;
        Integer column;
        TSortStyle style; // ssAutomatic: no format handler
        bool displayEvent;
        std::vector<String> ids;
    };
    const std::vector<String> byDelta{u"2", u"3", u"5", u"8", u"6", u"7", u"1", u"4"};
    const std::vector<String> byCity{u"5", u"8", u"7", u"2", u"3", u"4", u"1", u"6"};
    for (const Case& c :
         std::vector<Case>{{"numbers", 2, ssAutomatic, false, byDelta},
                           {"numbers through a display-text event", 2, ssAutomatic, true, byDelta},
                           {"texts", 3, ssAutomatic, false, byCity},
                           {"texts without their tags", 3, ssHTML, false, byCity}}) {
        SCOPED_TRACE(c.name);
        TearDown(); // each case on a grid of its own
        SetUp();
        Fill({{u"n1", u"C37832", u"n3", u"n4", u"n5", u"n6", u"n7", u"n8"},
              {u"85", u"7", u"16", u"88", u"32", u"53", u"69", u"40"},
              {u"Turku", u"Oulu", u"Pori", u"Tampere", u"Espoo", u"Vaasa", u"Lahti", u"Kotka"}});
        grid->MergeCells(1, 2, 2, 1);
        grid->MergeCells(2, 5, 2, 2);
        if (c.style != ssAutomatic)
            grid->OnGetFormat = [&](TObject*, Integer, TSortStyle& style, String&, String&) {
                style = c.style;
            };
        if (c.displayEvent)
            grid->OnGetDisplText = [](TObject*, Integer, Integer, String&) {};
        grid->Sort(c.column, sdAscending);
        EXPECT_EQ(Column(0), c.ids);
        ExpectCrossReferenceMatchesRows();
        // The one-row block keeps together; the other keeps only its base's row, and row 6 reads its own
        // texts.
        const auto rowOf = [&](const String& id) {
            return 1 + static_cast<Integer>(std::find(c.ids.begin(), c.ids.end(), id) - c.ids.begin());
        };
        EXPECT_EQ(grid->Cells(2, rowOf(u"2")), u"C37832");
        EXPECT_EQ(grid->Cells(3, rowOf(u"5")), u"32");
        EXPECT_EQ(grid->Cells(2, rowOf(u"6")), u"53");
        EXPECT_EQ(grid->Cells(3, rowOf(u"6")), u"Vaasa");
        EXPECT_EQ(grid->MergeCount(), 2);
    }
}

TEST_F(AdvGridSortTest, SortByColumnNeedsTwoRowsAndQSortAColumn) {
    Fill({{u"b", u"a"}});
    grid->QSort(); // no column yet
    EXPECT_EQ(Column(1), (std::vector<String>{u"b", u"a"}));
    grid->SortByColumn(1);
    EXPECT_EQ(grid->SortSettings()->Column(), 1);
    EXPECT_EQ(Column(1), (std::vector<String>{u"a", u"b"}));
    grid->SetRowCount(1);
    grid->SortByColumn(0);
    EXPECT_EQ(grid->SortSettings()->Column(), 1);
}

TEST_F(AdvGridSortTest, SortSwapRowsCountsFollowsTheSortRowAndKeepsToOneColumnWhenAsked) {
    Fill({{u"a", u"b"}, {u"x", u"y"}});
    grid->SortRow = 1;
    const Integer swaps = grid->Swaps;
    grid->SortSwapRows(1, 2);
    EXPECT_EQ(grid->Swaps, swaps + 1);
    EXPECT_EQ(grid->SortRow, 2);
    EXPECT_EQ(Column(0), (std::vector<String>{u"2", u"1"}));
    grid->SortSettings()->SetSingleColumn(true);
    grid->SortSettings()->SetColumn(2);
    grid->SortSwapRows(1, 2);
    EXPECT_EQ(Column(0), (std::vector<String>{u"2", u"1"}));
    EXPECT_EQ(Column(1), (std::vector<String>{u"b", u"a"}));
    EXPECT_EQ(Column(2), (std::vector<String>{u"x", u"y"}));
}

TEST_F(AdvGridSortTest, SortLineSwapsWhenTheSecondRowBelongsFirst) {
    Fill({{u"a", u"a", u"b"}, {u"2", u"1", u"0"}});
    EXPECT_TRUE(grid->SortLine(1, 1, 2)) << "tied, then decided by the next column";
    EXPECT_EQ(Column(2), (std::vector<String>{u"1", u"2", u"0"}));
    EXPECT_FALSE(grid->SortLine(1, 1, 3));
    EXPECT_FALSE(grid->SortLine(2, 3, 3));
}

// The plain grid compares numbers of the key column without running the rest of the comparison; a
// grid with an OnGetFormat handler that changes nothing runs all of it. Both orders and counts agree.
TEST_F(AdvGridSortTest, NumbersCompareAlikeWithAndWithoutAFormatHandler) {
    const std::vector<String> numbers{u"10", u"", u"2.5", u"abc", u"-3", u"10", u"7 kg", u"1e2", u"", u"2.5"};
    const std::vector<String> ties{u"b", u"x", u"a", u"y", u"c", u"a", u"z", u"d", u"w", u"b"};
    struct Setting {
        TSortDirection direction;
        bool ignoreBlanks;
        TSortBlankPosition blanks;
        bool full;
        TSortStyle style; // with AutoFormat off
    };
    const Setting settings[] = {
        {sdAscending, false, blFirst, true, ssAutomatic},  {sdDescending, true, blLast, true, ssAutomatic},
        {sdAscending, true, blFirst, false, ssAutomatic},  {sdDescending, false, blFirst, true, ssNumeric},
        {sdAscending, true, blLast, true, ssAlphaNumeric},
    };
    for (const Setting& setting : settings) {
        std::vector<String> orders[2];
        Integer compares[2] = {0, 0};
        for (const bool handler : {false, true}) {
            Fill({numbers, ties});
            grid->OnGetFormat = nullptr;
            if (handler)
                grid->OnGetFormat = [](TObject*, Integer, TSortStyle&, String&, String&) {};
            grid->SortSettings()->SetAutoFormat(setting.style == ssAutomatic);
            grid->SortSettings()->SetDefaultFormat(setting.style);
            grid->SortSettings()->SetIgnoreBlanks(setting.ignoreBlanks);
            grid->SortSettings()->SetBlankPos(setting.blanks);
            grid->SortSettings()->SetFull(setting.full);
            const Integer before = grid->Compares;
            grid->Sort(1, setting.direction);
            compares[handler] = grid->Compares - before;
            orders[handler] = Column(0);
        }
        EXPECT_EQ(orders[0], orders[1]) << "direction " << static_cast<int>(setting.direction) << ", style "
                                        << static_cast<int>(setting.style);
        EXPECT_EQ(compares[0], compares[1]);
    }
}

// A key column compared by one rule throughout (all plain numbers, or all texts under one text style)
// is sorted by compact keys; a format handler that changes nothing makes every comparison go the full
// way. Columns that must leave the compact keys (a failed number, a date, a check box's style, a number
// among texts) are among the cases. Orders and counts agree.
TEST_F(AdvGridSortTest, KeyColumnsSortAlikeWithAndWithoutAFormatHandler) {
    struct Case {
        std::vector<String> keys;
        bool autoFormat;
        TSortStyle style; // with AutoFormat off
        bool ignoreCase;
    };
    const Case cases[] = {
        {{u"10", u"2.5", u"-3", u"10", u"1e2", u"0", u"2.5", u"-0.5", u"7", u"3"}, true, ssAutomatic, false},
        {{u"10", u"2.5", u"-3", u"10", u"1,000", u"0", u"2.5", u"-0.5", u"7", u"3"},
         true,
         ssAutomatic,
         false},
        {{u"abcd", u"abcde", u"abc", u"Abcd", u"", u"abcd", u"b", u"", u"abcda", u"ab"},
         true,
         ssAutomatic,
         false},
        {{u"abcd", u"abcde", u"abc", u"Abcd", u"", u"abcd", u"B", u"", u"ABCDa", u"ab"},
         true,
         ssAutomatic,
         true},
        {{u"abcd", u"12/03", u"abc", u"Abcd", u"", u"abcd", u"b", u"", u"abcda", u"ab"},
         true,
         ssAutomatic,
         false},
        {{u"abcd", u"abcde", u"abc", u"5", u"", u"abcd", u"b", u"", u"abcda", u"ab"},
         true,
         ssAutomatic,
         false},
        {{u"abcd", u"abcde", u"abc", u"5", u"", u"abcd", u"b", u"", u"abcda", u"ab"},
         false,
         ssAlphabetic,
         false},
        {{u"abcd", u"abcde", u"abc", u"Abcd", u"", u"abcd", u"B", u"", u"ABCDa", u"ab"},
         false,
         ssAlphaNoCase,
         false},
        {{u"abcd", u"abcde", u"abc", u"Abcd", u"", u"abcd", u"B", u"", u"ABCDa", u"ab"},
         false,
         ssAlphaNumeric,
         false},
        {{u"10", u"2.5", u"-3", u"10", u"1e2", u"0", u"2.5", u"-0.5", u"7", u"3"}, false, ssNumeric, false},
    };
    const std::vector<String> ties{u"b", u"x", u"a", u"y", u"c", u"a", u"z", u"d", u"w", u"b"};
    // An indexed sort of the key column alone orders alike too, in the index's own direction (the plain
    // sort's is set the other way) and with its ties left as they are.
    for (const bool indexed : {false, true})
        for (const Case& c : cases)
            for (const TSortDirection direction : {sdAscending, sdDescending})
                for (const bool ignoreBlanks : {false, true}) {
                    std::vector<String> orders[2];
                    Integer compares[2] = {0, 0};
                    for (const bool handler : {false, true}) {
                        Fill({c.keys, ties});
                        grid->OnGetFormat = nullptr;
                        if (handler)
                            grid->OnGetFormat = [](TObject*, Integer, TSortStyle&, String&, String&) {};
                        grid->SortSettings()->SetAutoFormat(c.autoFormat);
                        grid->SortSettings()->SetDefaultFormat(c.style);
                        grid->SortSettings()->SetIgnoreCase(c.ignoreCase);
                        grid->SortSettings()->SetIgnoreBlanks(ignoreBlanks);
                        grid->SortSettings()->SetBlankPos(direction == sdAscending ? blLast : blFirst);
                        const Integer before = grid->Compares;
                        if (indexed) {
                            grid->SortSettings()->SetDirection(direction == sdAscending ? sdDescending
                                                                                        : sdAscending);
                            grid->SortIndexes()->Clear();
                            grid->SortIndexes()->AddIndex(1, direction == sdAscending);
                            grid->QSortIndexed();
                        } else {
                            grid->Sort(1, direction);
                        }
                        compares[handler] = grid->Compares - before;
                        orders[handler] = Column(0);
                    }
                    EXPECT_EQ(orders[0], orders[1])
                        << "case " << (&c - cases) << ", direction " << static_cast<int>(direction)
                        << ", blanks " << ignoreBlanks << ", indexed " << indexed;
                    EXPECT_EQ(compares[0], compares[1]) << "case " << (&c - cases) << ", indexed " << indexed;
                }
}

// Sorted by compact keys, the rows still move only through SortSwapRows and come back with QUnSort.
TEST_F(AdvGridSortTest, ALongNumberColumnSortsInOrderWithTiesByTheNextColumn) {
    std::vector<String> numbers;
    std::vector<String> ties;
    for (Integer i = 0; i < 300; ++i) {
        numbers.push_back(FloatToStr(((i * 37) % 100) * 0.5));
        ties.push_back(IntToStr((i * 11) % 300));
    }
    Fill({numbers, ties});
    const Integer swaps = grid->Swaps;
    grid->Sort(1, sdDescending);
    EXPECT_GT(grid->Swaps, swaps);
    for (Integer r = 2; r <= 300; ++r) {
        const Extended above = StrToFloat(grid->Cells(1, r - 1));
        const Extended here = StrToFloat(grid->Cells(1, r));
        ASSERT_GE(above, here) << "row " << r;
        if (above == here) {
            ASSERT_GE(StrToInt(grid->Cells(2, r - 1)), StrToInt(grid->Cells(2, r))) << "row " << r;
        }
    }
    ExpectCrossReferenceMatchesRows();
    grid->QUnSort();
    EXPECT_EQ(Column(1), numbers);
}

// Columns longer than the blocks the merge sort finishes within the cache before it merges across them:
// numbers and texts come out in the stable order, ties keeping their rows' order in both directions,
// with the comparisons a format handler that makes every comparison go the full way counts too.
TEST_F(AdvGridSortTest, ColumnsLongerThanAMergeBlockSortStablyAndCountAlike) {
    constexpr Integer n = 10000;
    std::vector<Integer> keys;
    std::vector<String> numbers;
    std::vector<String> words;
    for (Integer i = 0; i < n; ++i) {
        keys.push_back((i * 7919) % 997);
        numbers.push_back(IntToStr(keys.back()));
        words.push_back(u"w");
        words.back() += numbers.back();
    }
    Fill({numbers, words});
    grid->SortSettings()->SetFull(false);
    for (const Integer col : {1, 2})
        for (const TSortDirection direction : {sdAscending, sdDescending}) {
            std::vector<Integer> rows(static_cast<size_t>(n));
            std::iota(rows.begin(), rows.end(), 0);
            std::stable_sort(rows.begin(), rows.end(), [&](Integer a, Integer b) {
                const size_t x = static_cast<size_t>(direction == sdAscending ? a : b);
                const size_t y = static_cast<size_t>(direction == sdAscending ? b : a);
                return col == 1 ? keys[x] < keys[y] : words[x] < words[y];
            });
            std::vector<String> expected;
            for (const Integer row : rows)
                expected.push_back(IntToStr(row + 1));
            Integer compares[2] = {0, 0};
            for (const bool handler : {false, true}) {
                grid->OnGetFormat = nullptr;
                if (handler)
                    grid->OnGetFormat = [](TObject*, Integer, TSortStyle&, String&, String&) {};
                const Integer before = grid->Compares;
                grid->Sort(col, direction);
                compares[handler] = grid->Compares - before;
                EXPECT_EQ(Column(0), expected) << "column " << col << ", direction "
                                               << static_cast<int>(direction) << ", handler " << handler;
                grid->QUnSort();
            }
            EXPECT_EQ(compares[0], compares[1]) << "column " << col;
        }
}

// Ties of the key column are broken by the compact keys of each later column that can have them (clean
// numbers, texts under one text style) and by the full comparison in the others (dates, empty numbers,
// numbers among texts). A format handler that changes nothing makes every comparison go the full way:
// plain, indexed and group sorts over columns whose ties go deep order alike and count alike.
TEST_F(AdvGridSortTest, TiesBrokenByCompactKeysOrderAsTheFullComparison) {
    const std::vector<std::vector<String>> values{
        {u"3", u"1", u"2", u"-1.5"},
        {u"b", u"B", u"a", u"ab", u""},
        {u"01/02/2020", u"03/01/2019", u"12/12/2020", u""},
        {u"5", u"x", u"10", u"", u"Y"},
        {u"7", u"7.25", u"0"},
        {u"pear", u"apple", u"Apple"},
        {u"1", u"", u"2"},
    };
    constexpr Integer rows = 64;
    std::vector<std::vector<String>> columns(values.size());
    std::uint32_t seed = 12345;
    for (Integer r = 0; r < rows; ++r)
        for (size_t c = 0; c < values.size(); ++c) {
            seed = seed * 1103515245u + 12345u;
            columns[c].push_back(values[c][(seed >> 16) % values[c].size()]);
        }
    // A plain sort by one column, an indexed sort (negative: descending) or a sort within two nodes.
    struct Sort {
        std::vector<Integer> indexes;
        bool groups;
    };
    const Sort sorts[] = {
        {{1}, false}, {{2}, false},     {{3}, false},        {{4}, false},    {{5}, false}, {{6}, false},
        {{7}, false}, {{2, -5}, false}, {{-1, 6, 3}, false}, {{4, 2}, false}, {{1}, true},  {{6, -2}, true},
    };
    struct Setting {
        bool autoFormat;
        TSortStyle style;
        bool ignoreCase;
        bool ignoreBlanks;
        TSortBlankPosition blanks;
    };
    const Setting settings[] = {
        {true, ssAutomatic, false, false, blFirst},     {true, ssAutomatic, true, true, blLast},
        {true, ssAutomatic, false, true, blFirst},      {false, ssAlphabetic, false, true, blLast},
        {false, ssAlphaNumeric, false, false, blFirst}, {false, ssAlphaNoCase, false, true, blFirst},
    };
    for (const Sort& sort : sorts)
        for (const Setting& setting : settings)
            for (const TSortDirection direction : {sdAscending, sdDescending}) {
                std::vector<String> orders[2];
                Integer compares[2] = {0, 0};
                for (const bool handler : {false, true}) {
                    delete grid;
                    grid = new TAdvStringGrid(nullptr);
                    grid->SetParent(form);
                    Fill(columns);
                    // Cells with records of their own (a colour, a check box) among the plain ones.
                    for (Integer r = 1; r <= rows; r += 5)
                        for (const Integer c : {2, 5, 7})
                            grid->SetColors(c, r, clRed);
                    grid->AddCheckBox(6, 9, false, false);
                    if (sort.groups) {
                        grid->AddNode(1, rows / 2);
                        grid->AddNode(rows / 2 + 1, rows / 2);
                    }
                    if (handler)
                        grid->OnGetFormat = [](TObject*, Integer, TSortStyle&, String&, String&) {};
                    grid->SortSettings()->SetAutoFormat(setting.autoFormat);
                    grid->SortSettings()->SetDefaultFormat(setting.style);
                    grid->SortSettings()->SetIgnoreCase(setting.ignoreCase);
                    grid->SortSettings()->SetIgnoreBlanks(setting.ignoreBlanks);
                    grid->SortSettings()->SetBlankPos(setting.blanks);
                    grid->SortSettings()->SetDirection(direction);
                    grid->SortSettings()->SetColumn(sort.indexes[0]);
                    grid->SortIndexes()->Clear();
                    for (const Integer index : sort.indexes)
                        grid->SortIndexes()->AddIndex(std::abs(index),
                                                      (index > 0) == (direction == sdAscending));
                    const Integer before = grid->Compares;
                    if (sort.groups && sort.indexes.size() > 1)
                        grid->QSortGroupIndexed();
                    else if (sort.groups)
                        grid->QSortGroup();
                    else if (sort.indexes.size() > 1)
                        grid->QSortIndexed();
                    else
                        grid->QSort();
                    compares[handler] = grid->Compares - before;
                    orders[handler] = Column(0);
                }
                const std::string where = "sort " + std::to_string(&sort - sorts) + ", setting " +
                                          std::to_string(&setting - settings) + ", direction " +
                                          std::to_string(static_cast<int>(direction));
                EXPECT_EQ(orders[0], orders[1]) << where;
                EXPECT_EQ(compares[0], compares[1]) << where;
            }
}

// Columns of more distinct values than get ids: a key column compares by the texts' heads or the numbers
// instead, a tie column ranks its cells one by one; empty cells and 0 beside -0 among them: orders and
// counts agree with the full comparison's.
TEST_F(AdvGridSortTest, ManyDistinctTextsOrderAsTheFullComparison) {
    constexpr Integer n = 6000;
    std::vector<String> keys;
    std::vector<String> numbers;
    std::vector<String> ties;
    for (Integer i = 0; i < n; ++i) {
        keys.push_back(i % 50 == 0 ? String() : u"key" + IntToStr((i * 7919) % 4800));
        const Integer number = (i * 7907) % 5000;
        numbers.push_back(number == 0 && i == 0 ? String(u"-0") : FloatToStr(number * 0.5));
        ties.push_back(i % 7 == 0 ? String() : u"Tie" + IntToStr((i * 104729) % 4999));
    }
    for (const Integer keyCol : {1, 2})
        for (const bool ignoreCase : {false, true})
            for (const TSortDirection direction : {sdAscending, sdDescending}) {
                std::vector<String> orders[2];
                Integer compares[2] = {0, 0};
                for (const bool handler : {false, true}) {
                    Fill({keys, numbers, ties});
                    grid->OnGetFormat = nullptr;
                    if (handler)
                        grid->OnGetFormat = [](TObject*, Integer, TSortStyle&, String&, String&) {};
                    grid->SortSettings()->SetIgnoreCase(ignoreCase);
                    grid->SortSettings()->SetIgnoreBlanks(true);
                    grid->SortSettings()->SetBlankPos(blLast);
                    const Integer before = grid->Compares;
                    grid->Sort(keyCol, direction);
                    compares[handler] = grid->Compares - before;
                    orders[handler] = Column(0);
                }
                EXPECT_EQ(orders[0], orders[1]) << "key " << keyCol << ", ignore case " << ignoreCase
                                                << ", direction " << static_cast<int>(direction);
                EXPECT_EQ(compares[0], compares[1]);
            }
}

// The columns of the tests below for n rows, cell i of column c: a key of three texts (two alike but for
// case) and empty cells; two columns of few values (numbers written apart, texts alike but for case);
// then numbers of nearly n distinct values, 0 beside -0 and equal values written apart; texts of nearly n
// distinct values, empty cells among them, differing in case, in a NUL, past a shared head or beyond the
// a-z range; numbers of many values with empty cells, which leave them to the full comparison; last a
// distinct number per row.
constexpr Integer ManyDistinctColumns = 7;

String ManyDistinctCell(Integer c, Integer i, Integer n) {
    // Distinct values of the many: i * a prime, wrapped, takes every value below each count once.
    const Integer numbers = n - n / 64;
    const Integer texts = n - n / 128;
    switch (c) {
    case 0:
        return i % 11 == 0 ? String()
                           : String((i * 7) % 3 == 0   ? u"north"
                                    : (i * 7) % 3 == 1 ? u"North"
                                                       : u"south");
    case 1:
        return (i * 5) % 3 == 0 ? u"2" : (i * 5) % 3 == 1 ? u"2.0" : u"-1";
    case 2:
        return (i * 13) % 3 == 0 ? u"a" : (i * 13) % 3 == 1 ? u"B" : u"b";
    case 3: {
        if (i == 1)
            return u"-0";
        // Quarters, written as the grid writes them.
        const Integer v = static_cast<Integer>((Int64(i) * 7919) % numbers) - numbers / 3;
        const Char* const quarters[] = {u"", u".25", u".5", u".75"};
        String number = (v < 0 ? u"-" : u"") + IntToStr(std::abs(v) / 4) + quarters[std::abs(v) % 4];
        if (v % 4 == 0 && i % 13 == 0)
            number += u".0";
        else if (v % 4 == 0 && i % 29 == 0)
            number += u"e0";
        return number;
    }
    case 4: {
        if (i % 97 == 0)
            return String();
        const Integer base = static_cast<Integer>((Int64(i) * 104729) % texts);
        String text = (i % 7 == 0 ? u"code" : u"Code") + IntToStr(base);
        if (i % 331 == 0)
            text.push_back(Char());
        else if (i % 337 == 0)
            text = String(u"Co") + Char() + IntToStr(base);
        else if (i % 113 == 0)
            text = u"\u00C4b" + IntToStr(base);
        return text;
    }
    case 5:
        return i % 30 == 0 ? String() : IntToStr((i * 31) % n);
    default:
        return IntToStr(static_cast<Integer>((Int64(i) * 7901) % n));
    }
}

// A sort of the test below: indexes as in the test of compact keys (a plain sort by one column, a group
// sort by the children of two nodes), in one direction with one blank rule.
struct ManyDistinctSort {
    std::vector<Integer> indexes;
    bool groups;
    TSortDirection direction;
    bool ignoreCase;
    bool ignoreBlanks;
    TSortBlankPosition blanks;
};

// Runs the sort, with the full comparison forced on every comparison when handler; answers the count of
// comparisons.
Integer RunManyDistinctSort(TAdvStringGrid& grid, const ManyDistinctSort& sort, bool handler) {
    grid.OnGetFormat = nullptr;
    if (handler)
        grid.OnGetFormat = [](TObject*, Integer, TSortStyle&, String&, String&) {};
    grid.SortSettings()->SetIgnoreCase(sort.ignoreCase);
    grid.SortSettings()->SetIgnoreBlanks(sort.ignoreBlanks);
    grid.SortSettings()->SetBlankPos(sort.blanks);
    grid.SortSettings()->SetDirection(sort.direction);
    grid.SortSettings()->SetColumn(std::abs(sort.indexes[0]));
    grid.SortIndexes()->Clear();
    for (const Integer index : sort.indexes)
        grid.SortIndexes()->AddIndex(std::abs(index), (index > 0) == (sort.direction == sdAscending));
    if (sort.groups && grid.GetNodeLevel(1) < 0) {
        grid.AddNode(1, (grid.RowCount() - 1) / 2);
        grid.AddNode((grid.RowCount() + 1) / 2, (grid.RowCount() - 1) / 2);
    }
    const Integer before = grid.Compares;
    if (sort.groups && sort.indexes.size() > 1)
        grid.QSortGroupIndexed();
    else if (sort.groups)
        grid.QSortGroup();
    else if (sort.indexes.size() > 1)
        grid.QSortIndexed();
    else
        grid.QSort();
    grid.OnGetFormat = nullptr;
    return grid.Compares - before;
}

std::string Where(const ManyDistinctSort& sort) {
    std::string where = "indexes";
    for (const Integer index : sort.indexes)
        where += " " + std::to_string(index);
    return where + (sort.groups ? ", groups" : "") + ", direction " +
           std::to_string(static_cast<int>(sort.direction)) + ", ignore case " +
           std::to_string(sort.ignoreCase) + ", blanks " + std::to_string(sort.ignoreBlanks) +
           std::to_string(static_cast<int>(sort.blanks));
}

// Tie columns of more than 4,096 distinct numbers and texts: plain, indexed and group sorts whose ties
// reach them as the first, third and fourth tie columns, in both directions, blanks first or last, with
// and without case, order and count as the full comparison does.
TEST_F(AdvGridSortTest, TieColumnsOfManyDistinctValuesOrderAsTheFullComparison) {
    constexpr Integer rows = 4500;
    const ManyDistinctSort sorts[] = {
        {{1}, false, sdAscending, false, false, blFirst},
        {{1}, false, sdDescending, true, true, blLast},
        {{3}, false, sdDescending, false, true, blFirst},
        {{1, -2, 3, -4, 5}, false, sdAscending, true, true, blFirst},
        {{-4, 5, 6}, false, sdDescending, false, true, blLast},
        {{5, -4}, false, sdAscending, true, false, blFirst},
        {{1}, true, sdDescending, false, true, blLast},
        {{3, -5, 4}, true, sdAscending, true, true, blFirst},
    };
    FillWith(rows, ManyDistinctColumns, [](Integer c, Integer r) { return ManyDistinctCell(c, r, rows); });
    for (const ManyDistinctSort& sort : sorts) {
        std::vector<String> orders[2];
        Integer compares[2] = {0, 0};
        for (const bool handler : {false, true}) {
            compares[handler] = RunManyDistinctSort(*grid, sort, handler);
            orders[handler] = Column(0);
            grid->QUnSort();
        }
        EXPECT_EQ(orders[0], orders[1]) << Where(sort);
        EXPECT_EQ(compares[0], compares[1]) << Where(sort);
    }
}

// Tie columns of more than 65,536 distinct numbers and texts, whose ranks take more than 16 bits, as the
// first tie column. The full comparison of so many rows would take long: it sorts the rows as the compact
// keys left them instead, comparing every row with the next, and moves none. The last column, distinct
// in every row, leaves no two rows equal, so that only one order passes.
TEST_F(AdvGridSortTest, TieColumnsOfMoreThan65536DistinctValuesOrderAsTheFullComparison) {
    constexpr Integer rows = 67000;
    // The key, the many numbers and texts, and the distinct numbers.
    const Integer columns[] = {0, 3, 4, 6};
    FillWith(rows, 4, [&](Integer c, Integer r) { return ManyDistinctCell(columns[c], r, rows); });
    const ManyDistinctSort sorts[] = {
        {{1}, false, sdDescending, true, true, blLast},
        {{-1, 3, 2, 4}, false, sdAscending, false, true, blFirst},
    };
    for (const ManyDistinctSort& sort : sorts) {
        RunManyDistinctSort(*grid, sort, false);
        const std::vector<String> order = Column(0);
        RunManyDistinctSort(*grid, sort, true);
        EXPECT_EQ(Column(0), order) << Where(sort);
        grid->QUnSort();
    }
}

// Ties that go on through more columns than one packed key of their ranks holds: the columns past it
// are compared one by one, in plain and indexed sorts of mixed directions, with empty texts under the
// blank rule; orders and counts agree with the full comparison's.
TEST_F(AdvGridSortTest, TiesPastOnePackedKeyOrderAsTheFullComparison) {
    constexpr Integer rows = 300;
    constexpr size_t tieColumns = 40;
    std::vector<std::vector<String>> columns(1 + tieColumns);
    std::uint32_t seed = 777;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    for (Integer r = 0; r < rows; ++r) {
        columns[0].push_back(IntToStr(static_cast<Integer>(next() % 4)));
        // Mostly one value, so that ties reach far; four values take three bits with the blank rule. The
        // numbers hold 0 and -0, which compare equal.
        for (size_t c = 1; c <= tieColumns; ++c) {
            const std::uint32_t v = next() % 16 < 13 ? 0 : next() % 4;
            if (c % 2 == 0)
                columns[c].push_back(v == 1 ? String(u"-0") : FloatToStr(v * 0.5 - 0.5));
            else
                columns[c].push_back(v == 3 ? String() : String(v == 1 ? u"b" : v == 2 ? u"A" : u"a"));
        }
    }
    const std::vector<Integer> indexes[] = {{1}, {1,   -2, 3,  -4,  5,  6,   -7, 8,  9,  -10, 11,
                                                  -12, 13, 14, 15,  16, -17, 18, 19, 20, -21, 22,
                                                  23,  24, 25, -26, 27, 28,  29, 30, 31}};
    for (const std::vector<Integer>& index : indexes)
        for (const bool ignoreBlanks : {false, true})
            for (const TSortBlankPosition blanks : {blFirst, blLast})
                for (const TSortDirection direction : {sdAscending, sdDescending}) {
                    std::vector<String> orders[2];
                    Integer compares[2] = {0, 0};
                    for (const bool handler : {false, true}) {
                        Fill(columns);
                        grid->OnGetFormat = nullptr;
                        if (handler)
                            grid->OnGetFormat = [](TObject*, Integer, TSortStyle&, String&, String&) {};
                        grid->SortSettings()->SetIgnoreBlanks(ignoreBlanks);
                        grid->SortSettings()->SetBlankPos(blanks);
                        grid->SortIndexes()->Clear();
                        for (const Integer i : index)
                            grid->SortIndexes()->AddIndex(std::abs(i), (i > 0) == (direction == sdAscending));
                        const Integer before = grid->Compares;
                        if (index.size() > 1)
                            grid->QSortIndexed();
                        else
                            grid->Sort(1, direction);
                        compares[handler] = grid->Compares - before;
                        orders[handler] = Column(0);
                    }
                    const std::string where = "indexes " + std::to_string(index.size()) + ", blanks " +
                                              std::to_string(ignoreBlanks) + std::to_string(blanks) +
                                              ", direction " + std::to_string(static_cast<int>(direction));
                    EXPECT_EQ(orders[0], orders[1]) << where;
                    EXPECT_EQ(compares[0], compares[1]) << where;
                }
}

// Ties that go on through hundreds of columns of a single value each, empty or not, which take no room
// in a packed key, to a last column that decides: orders and counts agree with the full comparison's.
TEST_F(AdvGridSortTest, TiesThroughHundredsOfColumnsOfOneValueOrderAsTheFullComparison) {
    constexpr Integer rows = 24;
    constexpr size_t single = 300;
    std::vector<std::vector<String>> columns;
    columns.emplace_back();
    for (Integer r = 0; r < rows; ++r)
        columns.back().push_back(IntToStr(r % 2));
    for (size_t c = 0; c < single; ++c)
        columns.emplace_back(static_cast<size_t>(rows), c % 3 == 0 ? String(u"same") : String());
    columns.emplace_back();
    for (Integer r = 0; r < rows; ++r)
        columns.back().push_back(IntToStr((r * 7) % rows));
    for (const TSortDirection direction : {sdAscending, sdDescending}) {
        std::vector<String> orders[2];
        Integer compares[2] = {0, 0};
        for (const bool handler : {false, true}) {
            Fill(columns);
            grid->OnGetFormat = nullptr;
            if (handler)
                grid->OnGetFormat = [](TObject*, Integer, TSortStyle&, String&, String&) {};
            const Integer before = grid->Compares;
            grid->Sort(1, direction);
            compares[handler] = grid->Compares - before;
            orders[handler] = Column(0);
        }
        EXPECT_EQ(orders[0], orders[1]) << "direction " << static_cast<int>(direction);
        EXPECT_EQ(compares[0], compares[1]) << "direction " << static_cast<int>(direction);
    }
}

// ---- Moving the sorted rows in one pass

// A grid that moves sorted rows one SortSwapRows call at a time, as a descendant that overrides it does:
// the reference for the plain grid, which moves them in one pass where it can.
class TSwapByRowGrid : public TAdvStringGrid {
public:
    using TAdvStringGrid::TAdvStringGrid;
    void SortSwapRows(Integer ARow1, Integer ARow2) override {
        ++calls;
        TAdvStringGrid::SortSwapRows(ARow1, ARow2);
    }
    Integer calls = 0;
};

// A column far beyond the counts, whose cells the store keeps apart from the rows.
constexpr Integer FarCol = 500;

// Everything a row move carries, row by row: texts (a far one too), a cell record's colour, height,
// cross-reference, modified, enabled and selected flags; then the current row.
std::vector<String> RowMoveState(TAdvStringGrid& g) {
    std::vector<String> state;
    for (Integer r = 0; r < g.RowCount(); ++r) {
        String line;
        for (Integer c = 0; c < g.ColCount(); ++c)
            line += g.GridCells(c, r) + u"|";
        line += g.GridCells(FarCol, r) + u"|";
        line += IntToStr(g.Colors(2, r)) + u"|" + IntToStr(g.RowHeights(r)) + u"|" +
                IntToStr(g.SortedRowIndex(r)) + u"|" + (g.RowModified(r) ? u"m" : u"-") +
                (g.RowEnabled(r) ? u"e" : u"-") + (g.RowSelect(r) ? u"s" : u"-");
        state.push_back(line);
    }
    state.push_back(u"current " + IntToStr(g.Row()));
    return state;
}

struct RowMoveCase {
    const char* name;
    std::function<void(TAdvStringGrid&)> prepare; // after the rows are filled
    std::function<void(TAdvStringGrid&)> act;
};

const RowMoveCase kRowMoveCases[] = {
    {"WholeGridWithRecordsAndFlagsAndBack",
     [](TAdvStringGrid& g) {
         // Flag lists that reach every row.
         for (Integer r = 1; r < g.RowCount(); r += 7)
             g.SetRowEnabled(r, false);
         g.SetRowEnabled(g.RowCount() - 1, false);
         g.Navigation()->SetMoveRowOnSort(true);
         g.SetRowModified(g.RowCount() - 1, true);
         g.SetRowModified(40, true);
     },
     [](TAdvStringGrid& g) {
         g.Sort(1, sdAscending);
         g.Sort(2, sdDescending);
         g.QUnSort();
     }},
    {"PartOfTheRows", [](TAdvStringGrid&) {}, [](TAdvStringGrid& g) { g.QuickSort(1, 20, 120); }},
    {"HiddenRowsShownAfterwards", [](TAdvStringGrid& g) { g.HideRows(5, 15); },
     [](TAdvStringGrid& g) {
         g.Sort(1, sdDescending);
         g.UnHideRowsAll();
     }},
    {"RowsOfDifferingHeights",
     [](TAdvStringGrid& g) {
         for (Integer r = 3; r < g.RowCount(); r += 11)
             g.SetRowHeights(r, 30 + r % 5);
     },
     [](TAdvStringGrid& g) { g.Sort(1, sdAscending); }},
    {"FlagsReachingOnlySomeRows", [](TAdvStringGrid& g) { g.SetRowModified(30, true); },
     [](TAdvStringGrid& g) { g.Sort(2, sdAscending); }},
    {"FarCellInTheRows", [](TAdvStringGrid& g) { g.SetGridCell(FarCol, 9, u"far"); },
     [](TAdvStringGrid& g) { g.Sort(1, sdAscending); }},
    {"SingleColumn", [](TAdvStringGrid& g) { g.SortSettings()->SetSingleColumn(true); },
     [](TAdvStringGrid& g) { g.Sort(1, sdAscending); }},
    {"DisjunctSelectionFollowingTheRows",
     [](TAdvStringGrid& g) {
         g.MouseActions()->SetDisjunctRowSelect(true);
         g.Navigation()->SetMoveRowOnSort(true);
         for (Integer r = 2; r < g.RowCount(); r += 9)
             g.SetRowSelect(r, true);
     },
     [](TAdvStringGrid& g) { g.Sort(1, sdDescending); }},
    {"RowsAddedSinceTheCrossReference", [](TAdvStringGrid& g) { g.Sort(1, sdAscending); },
     [](TAdvStringGrid& g) {
         g.SetRowCount(g.RowCount() + 3);
         g.QuickSort(2, 1, g.RowCount() - 1);
     }},
};

class AdvGridRowMoveTest : public AdvGridSortTest, public ::testing::WithParamInterface<RowMoveCase> {};

// Numbers with ties, distinct words, and a record with its own colour in every fifth row: the plain grid
// and the row-by-row reference end alike, with the same count of swaps.
TEST_P(AdvGridRowMoveTest, TheOnePassMoveEndsAsMovingRowByRowDoes) {
    const RowMoveCase& c = GetParam();
    TSwapByRowGrid* reference = new TSwapByRowGrid(nullptr);
    reference->SetParent(form);
    reference->SetBounds(0, 150, 300, 150);
    std::vector<String> numbers;
    std::vector<String> words;
    for (Integer i = 0; i < 150; ++i) {
        numbers.push_back(IntToStr((i * 37) % 50));
        words.push_back(String(1, static_cast<Char>(u'a' + (i * 7) % 26)) + IntToStr((i * 53) % 150));
    }
    std::vector<std::vector<String>> states;
    std::vector<Integer> swaps;
    Integer calls = 0;
    for (TAdvStringGrid* g : {static_cast<TAdvStringGrid*>(grid), static_cast<TAdvStringGrid*>(reference)}) {
        TAdvStringGrid* kept = grid;
        grid = g;
        Fill({numbers, words});
        grid = kept;
        for (Integer r = 1; r < g->RowCount(); r += 5)
            g->SetColors(2, r, static_cast<TColor>(0x100 + r));
        g->SetRow(17);
        c.prepare(*g);
        const Integer before = g->Swaps;
        calls = reference->calls;
        c.act(*g);
        swaps.push_back(g->Swaps - before);
        states.push_back(RowMoveState(*g));
    }
    EXPECT_EQ(states[0], states[1]);
    EXPECT_EQ(swaps[0], swaps[1]);
    EXPECT_EQ(swaps[1], reference->calls - calls) << "the reference counts each call";
    EXPECT_GT(swaps[0], 0);
    delete reference;
}

INSTANTIATE_TEST_SUITE_P(Cases, AdvGridRowMoveTest, ::testing::ValuesIn(kRowMoveCases),
                         [](const ::testing::TestParamInfo<RowMoveCase>& info) { return info.param.name; });

// ---- Failures and the work done

TEST_F(AdvGridSortTest, ACompareHandlerRaisingLeavesTheShapeAndRows) {
    std::vector<String> texts;
    for (Integer i = 0; i < 40; ++i)
        texts.push_back(IntToStr((i * 17) % 40));
    Fill({texts});
    for (Integer r = 1; r <= 40; r += 3)
        grid->SetGraphicObjects(1, r, new TCellGraphic);
    grid->SetClearTextOnly(true);
    grid->SortSettings()->SetNormalCellsOnly(true);
    grid->Navigation()->SetKeepScrollOnSort(true);
    grid->SetTopRow(5);
    const Integer top = grid->TopRow();
    grid->OnGetFormat = [](TObject*, Integer, TSortStyle& style, String&, String&) { style = ssCustom; };
    Integer calls = 0;
    grid->OnCustomCompare = [&](TObject*, const String& a, const String& b, Integer& res) {
        if (++calls == 60)
            throw std::runtime_error("handler failed");
        res = StrToInt(a) - StrToInt(b);
    };
    EXPECT_THROW(grid->Sort(1, sdAscending), std::runtime_error);
    EXPECT_EQ(grid->RowCount(), 41);
    EXPECT_EQ(grid->ColCount(), 2);
    EXPECT_EQ(grid->TopRow(), top);
    EXPECT_TRUE(grid->ClearTextOnly());
    EXPECT_FALSE(grid->LockUpdate());
    EXPECT_EQ(Column(1), texts);
    ExpectCrossReferenceMatchesRows();
    EXPECT_EQ(gLiveGraphics, 14);
    // The grid sorts normally afterwards.
    grid->OnCustomCompare = [](TObject*, const String& a, const String& b, Integer& res) {
        res = StrToInt(a) - StrToInt(b);
    };
    grid->Sort(1, sdAscending);
    EXPECT_EQ(grid->Cells(1, 1), u"0");
    EXPECT_EQ(grid->Cells(1, 40), u"39");
}

// A grid whose row exchange fails after a number of swaps, as a descendant's may.
class TFailingSwapGrid : public TAdvStringGrid {
public:
    using TAdvStringGrid::TAdvStringGrid;
    void SortSwapRows(Integer ARow1, Integer ARow2) override {
        if (--swapsLeft < 0)
            throw std::runtime_error("swap failed");
        TAdvStringGrid::SortSwapRows(ARow1, ARow2);
    }
    Integer swapsLeft = 5;
};

TEST_F(AdvGridSortTest, ASwapRaisingLeavesRowsAndCrossReferenceInStep) {
    delete grid;
    auto* failing = new TFailingSwapGrid(nullptr);
    grid = failing;
    grid->SetParent(form);
    std::vector<String> texts;
    for (Integer i = 0; i < 30; ++i)
        texts.push_back(IntToStr(29 - i));
    Fill({texts});
    EXPECT_THROW(grid->Sort(1, sdAscending), std::runtime_error);
    EXPECT_EQ(grid->RowCount(), 31);
    EXPECT_FALSE(grid->LockUpdate());
    ExpectCrossReferenceMatchesRows();
    failing->swapsLeft = 1000;
    grid->QUnSort();
    EXPECT_EQ(Column(1), texts);
}

TEST_F(AdvGridSortTest, EachCellIsReadOnceWhileOnGetFormatRunsPerComparison) {
    std::vector<String> texts;
    for (Integer i = 0; i < 200; ++i)
        texts.push_back(u"$" + IntToStr((i * 37) % 200));
    Fill({texts});
    Integer reads = 0;
    grid->OnGetDisplText = [&](TObject*, Integer ACol, Integer, String&) { reads += ACol == 1; };
    Integer formats = 0;
    grid->OnGetFormat = [&](TObject*, Integer, TSortStyle& style, String& prefix, String&) {
        ++formats;
        style = ssNumeric;
        prefix = u"$";
    };
    const Integer compares = grid->Compares;
    grid->Sort(1, sdAscending);
    EXPECT_EQ(formats, grid->Compares - compares);
    EXPECT_LE(reads, 200);
    EXPECT_EQ(grid->Cells(1, 1), u"$0");
    EXPECT_EQ(grid->Cells(1, 200), u"$199");
}

// The order that makes the partition sort with the middle row as key take the smallest row as key on
// every step: it then peels one row off per step, n steps deep and n * n / 2 comparisons.
std::vector<Integer> MiddleKeyKillerOrder(Integer n) {
    std::vector<Integer> item(static_cast<size_t>(n));
    std::vector<Integer> value(static_cast<size_t>(n));
    for (Integer i = 0; i < n; ++i)
        item[static_cast<size_t>(i)] = i;
    Integer next = 0;
    for (Integer left = 0, right = n - 1; left <= right; ++left) {
        const Integer mid = (left + right) / 2;
        value[static_cast<size_t>(item[static_cast<size_t>(mid)])] = next++;
        std::swap(item[static_cast<size_t>(left)], item[static_cast<size_t>(mid)]);
    }
    return value;
}

TEST_F(AdvGridSortTest, AQuadraticKillerOrderTakesNLogNComparisons) {
    constexpr Integer n = 3000;
    const std::vector<Integer> order = MiddleKeyKillerOrder(n);
    std::vector<String> texts;
    for (Integer v : order)
        texts.push_back(IntToStr(v));
    Fill({texts});
    const Integer compares = grid->Compares;
    grid->Sort(1, sdAscending);
    const double bound = 2.0 * n * std::log2(double(n));
    EXPECT_LE(grid->Compares - compares, bound);
    for (Integer r = 1; r <= n; ++r)
        ASSERT_EQ(grid->Cells(1, r), IntToStr(r - 1));
    EXPECT_LE(grid->Swaps, n);
}

} // namespace
