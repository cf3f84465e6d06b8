// Tests of the control look's and the sort settings' own behaviour: which setters repaint the grid, what
// Assign carries, the sort row's check, and the sort state as text.
#include "tests/grid/view/GridViewTesting.h"

#include <functional>

#include "platform/framework/Filer.h"
#include "platform/framework/Forms.h"
#include "platform/rtl/Streams.h"
#include "render/AsgHTMLE.h"

namespace {

using gridview_fixtures::GridViewTest;

class GridLookTest : public GridViewTest {
protected:
    // The part of the grid's window waiting to be painted after f, nothing before it.
    TRect PendingAfter(const std::function<void()>& f) {
        HWND window = grid->Handle();
        Pump();
        ValidateRect(window, nullptr);
        f();
        RECT pending{};
        GetUpdateRect(window, &pending, FALSE);
        return TRect(pending);
    }
    bool RepaintsAfter(const std::function<void()>& f) { return !PendingAfter(f).IsEmpty(); }

    // Rows 1 .. 5 of column 1 hold 3 1 5 2 4, column 2 x y x y x.
    void FillColumns() {
        const char16_t* numbers[] = {u"3", u"1", u"5", u"2", u"4"};
        for (Integer r = 1; r < 6; ++r) {
            grid->SetCells(1, r, numbers[r - 1]);
            grid->SetCells(2, r, r % 2 == 1 ? u"x" : u"y");
        }
    }
    std::u16string ColumnText(Integer col) {
        std::u16string text;
        for (Integer r = 1; r < grid->RowCount(); ++r)
            text += grid->Cells(col, r);
        return text;
    }
};

// What painting reads repaints at once; what only clicks, lists or hints read is stored.
TEST_F(GridLookTest, ControlLookSettersRepaintWhatPaintingReads) {
    TControlLook* look = grid->ControlLook();
    TBitmap glyph;
    glyph.SetSize(4, 4);
    struct Case {
        const char* name;
        std::function<void()> set;
        bool repaints;
    };
    const Case cases[] = {
        {"CheckSize", [&] { look->SetCheckSize(11); }, true},
        {"RadioSize", [&] { look->SetRadioSize(12); }, true},
        {"ControlStyle", [&] { look->SetControlStyle(AdvGrid::csFlat); }, true},
        {"CheckedGlyph", [&] { look->SetCheckedGlyph(&glyph); }, true},
        {"Color", [&] { look->SetColor(clRed); }, true},
        {"CommentColor", [&] { look->SetCommentColor(clBlue); }, true},
        {"FlatButton", [&] { look->SetFlatButton(true); }, true},
        {"ProgressMarginX", [&] { look->SetProgressMarginX(4); }, true},
        {"DropDownAlwaysVisible", [&] { look->SetDropDownAlwaysVisible(true); }, true},
        {"ProgressBorderColor", [&] { look->SetProgressBorderColor(clRed); }, false},
        {"CheckAlwaysActive", [&] { look->SetCheckAlwaysActive(true); }, false},
        {"FixedDropDownButton", [&] { look->SetFixedDropDownButton(true); }, false},
        {"DropDownCount", [&] { look->SetDropDownCount(20); }, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RepaintsAfter(c.set), c.repaints) << c.name;
}

// A new look draws themed controls and lists eight items; Assign carries the count but not the fixed
// cells' drop-down button.
TEST_F(GridLookTest, ControlLookStartsThemedAndAssignCarriesTheDropDownCount) {
    EXPECT_EQ(grid->ControlLook()->ControlStyle(), AdvGrid::csTheme);
    EXPECT_EQ(grid->ControlLook()->DropDownCount(), 8);
    EXPECT_FALSE(grid->ControlLook()->FixedDropDownButton());

    TControlLook source(nullptr);
    source.SetDropDownCount(3);
    source.SetFixedDropDownButton(true);
    source.SetControlStyle(AdvGrid::csWinXP);
    grid->ControlLook()->Assign(&source);
    EXPECT_EQ(grid->ControlLook()->DropDownCount(), 3);
    EXPECT_EQ(grid->ControlLook()->ControlStyle(), AdvGrid::csWinXP);
    EXPECT_FALSE(grid->ControlLook()->FixedDropDownButton());
}

// The sort row must be one of the fixed rows; a refused row keeps the one before.
TEST_F(GridLookTest, TheSortRowMustBeAFixedRow) {
    grid->SetFixedRows(2);
    grid->SortSettings()->SetRow(1);
    EXPECT_EQ(grid->SortSettings()->Row(), 1);
    try {
        grid->SortSettings()->SetRow(2);
        ADD_FAILURE() << "Row = FixedRows was accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"Sort row should be smaller than number of fixed rows");
    }
    EXPECT_EQ(grid->SortSettings()->Row(), 1);
}

// Show repaints when it changes; the header colours repaint only the last fixed row.
TEST_F(GridLookTest, SortSettingsRepaintWhatTheirChangeShows) {
    TSortSettings* sort = grid->SortSettings();
    EXPECT_TRUE(RepaintsAfter([&] { sort->SetShow(true); }));
    EXPECT_FALSE(RepaintsAfter([&] { sort->SetShow(true); })) << "unchanged";
    EXPECT_FALSE(RepaintsAfter([&] { sort->SetIndexColor(clRed); }));
    const TRect header = PendingAfter([&] { sort->SetHeaderColor(clRed); });
    EXPECT_EQ(header.Top, 0);
    EXPECT_LT(header.Bottom, grid->CellRect(1, 1).Bottom) << "row 0 only";
    EXPECT_FALSE(RepaintsAfter([&] { sort->SetHeaderColor(clRed); })) << "unchanged";
}

// The sort state as text: "d" or "u" and the column, or "i;" and the index list; loading it shows the
// indicator and sorts.
TEST_F(GridLookTest, SortStateRoundTripsThroughItsText) {
    FillColumns();
    TSortSettings* sort = grid->SortSettings();
    grid->Sort(1, sdDescending);
    EXPECT_EQ(sort->SaveToString(), u"d1");
    grid->QUnSort();
    EXPECT_EQ(ColumnText(1), u"31524");

    struct Case {
        const char* name;
        std::u16string text;
        std::u16string column1; // column 1 afterwards
        TSortDirection direction;
    };
    const Case cases[] = {
        {"descending", u"d1", u"54321", sdDescending},
        {"a u anywhere sorts ascending", u"d1u", u"12345", sdAscending},
        {"ascending", u"u1", u"12345", sdAscending},
    };
    for (const Case& c : cases) {
        grid->QUnSort();
        sort->SetShow(false);
        sort->LoadFromString(c.text);
        EXPECT_TRUE(sort->Show()) << c.name;
        EXPECT_FALSE(sort->IndexShow()) << c.name;
        EXPECT_EQ(sort->Column(), 1) << c.name;
        EXPECT_EQ(sort->Direction(), c.direction) << c.name;
        EXPECT_EQ(ColumnText(1), c.column1) << c.name;
    }

    grid->QUnSort();
    sort->LoadFromString(u"i;u2;d1");
    EXPECT_TRUE(sort->IndexShow());
    EXPECT_EQ(ColumnText(2), u"xxxyy");
    EXPECT_EQ(ColumnText(1), u"54321");
    EXPECT_EQ(sort->SaveToString(), u"i;u2;d1");
}

// A text of one character is refused once Show is on; a column that is no number changes nothing else;
// an empty text does nothing at all.
TEST_F(GridLookTest, SortTextsThatSayNoColumn) {
    FillColumns();
    TSortSettings* sort = grid->SortSettings();
    sort->SetColumn(2);
    sort->LoadFromString(u"");
    EXPECT_FALSE(sort->Show());
    try {
        sort->LoadFromString(u"d");
        ADD_FAILURE() << "one character was accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"Invalid sort settings specifier");
    }
    EXPECT_TRUE(sort->Show());
    sort->LoadFromString(u"dx");
    EXPECT_EQ(sort->Column(), 2);
    EXPECT_EQ(ColumnText(1), u"31524");
    sort->LoadFromString(u"i;");
    EXPECT_TRUE(sort->IndexShow());
    EXPECT_EQ(ColumnText(1), u"31524");
}

// Remove forgets the sorted column and the index list and repaints the header row.
TEST_F(GridLookTest, RemoveForgetsTheSortAndRepaintsTheHeader) {
    FillColumns();
    TSortSettings* sort = grid->SortSettings();
    sort->LoadFromString(u"i;u2;d1");
    const TRect header = PendingAfter([&] { sort->Remove(); });
    EXPECT_EQ(sort->Column(), -1);
    EXPECT_EQ(grid->SortIndexes()->Count(), 0);
    EXPECT_EQ(header.Top, 0);
    EXPECT_FALSE(header.IsEmpty());
}

// What a form stores of the sort settings comes back with the form, the sort row after the fixed rows or
// not.
TEST_F(GridLookTest, SortSettingsComeBackFromAStoredForm) {
    if (GetClass(u"TAdvStringGrid") == nullptr)
        RegisterClass(TAdvStringGrid::StaticClass());
    TForm source(nullptr, 0);
    source.SetName(u"Form1");
    auto* stored = new TAdvStringGrid(&source);
    stored->SetName(u"Grid1");
    stored->SetParent(&source);
    stored->SetFixedRows(2);
    TSortSettings* sort = stored->SortSettings();
    sort->SetRow(1);
    sort->SetUndoSort(true);
    sort->SetAutoColumnMerge(true);
    sort->SetFixedCols(true);
    sort->SetInitSortDirection(sdDescending);
    sort->SetIndexSortKey(ikCtrl);
    TBitmap glyph;
    glyph.SetSize(5, 3);
    sort->SetUpGlyph(&glyph);
    TMemoryStream binary;
    WriteComponent(binary, &source);
    binary.SetPosition(0);
    TForm copyForm(nullptr, 0);
    ReadComponent(binary, &copyForm);
    auto* copy = dynamic_cast<TAdvStringGrid*>(copyForm.FindComponent(u"Grid1"));
    ASSERT_NE(copy, nullptr);
    TSortSettings* read = copy->SortSettings();
    EXPECT_EQ(read->Row(), 1);
    EXPECT_TRUE(read->UndoSort());
    EXPECT_TRUE(read->AutoColumnMerge());
    EXPECT_TRUE(read->FixedCols());
    EXPECT_EQ(read->InitSortDirection(), sdDescending);
    EXPECT_EQ(read->IndexSortKey(), ikCtrl);
    EXPECT_EQ(read->UpGlyph()->Width(), 5);
}

// ---- The grid's simple properties

// The simple properties a form stores come back with it; a grid that keeps their defaults stores none.
TEST_F(GridLookTest, SimplePropertiesComeBackFromAStoredForm) {
    if (GetClass(u"TAdvStringGrid") == nullptr)
        RegisterClass(TAdvStringGrid::StaticClass());
    TForm source(nullptr, 0);
    source.SetName(u"Form1");
    auto* stored = new TAdvStringGrid(&source);
    stored->SetName(u"Grid1");
    stored->SetParent(&source);
    {
        TMemoryStream plain;
        WriteComponent(plain, &source);
        const std::string bytes(static_cast<const char*>(plain.Memory()), static_cast<size_t>(plain.Size()));
        for (const char* name : {"ActiveCellShow", "ActiveCellColor", "Highlight", "URLUnderlineOnHover",
                                 "EnableBlink", "Hovering", "InvalidEntry"})
            EXPECT_EQ(bytes.find(name), std::string::npos) << name;
    }
    stored->SetActiveCellShow(true);
    stored->SetActiveCellColor(clRed);
    stored->ActiveCellFont()->SetSize(14);
    stored->SetHighlightTextColor(clNavy);
    stored->SetURLUnderlineOnHover(true);
    stored->SetEnableBlink(true);
    stored->SetInvalidEntryTitle(u"Check");
    TMemoryStream binary;
    WriteComponent(binary, &source);
    binary.SetPosition(0);
    TForm copyForm(nullptr, 0);
    ReadComponent(binary, &copyForm);
    auto* copy = dynamic_cast<TAdvStringGrid*>(copyForm.FindComponent(u"Grid1"));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->ActiveCellShow());
    EXPECT_EQ(copy->ActiveCellColor(), clRed);
    EXPECT_EQ(copy->ActiveCellFont()->Size(), 14);
    EXPECT_EQ(copy->HighlightTextColor(), clNavy);
    EXPECT_TRUE(copy->URLUnderlineOnHover());
    EXPECT_TRUE(copy->EnableBlink());
    EXPECT_EQ(copy->InvalidEntryTitle(), u"Check");
    SetHTMLHighlightColors(clHighlight, clHighlightText);
}

// What painting reads repaints: everywhere, or only the current row's indicator cell.
TEST_F(GridLookTest, SimplePropertiesRepaintWhatPaintingReads) {
    TBitmap indicator;
    indicator.SetSize(8, 8);
    TFont font;
    font.SetSize(15);
    TBackGround background(nullptr);
    background.SetDisplay(bdGradientVert);
    grid->SetRow(3);
    const TRect everything = grid->ClientRect();
    struct Case {
        const char* name;
        std::function<void()> set;
        TRect pending;
    };
    const Case cases[] = {
        {"ActiveCellShow", [&] { grid->SetActiveCellShow(true); }, everything},
        {"ActiveCellColor", [&] { grid->SetActiveCellColor(clRed); }, everything},
        {"ActiveCellColorTo", [&] { grid->SetActiveCellColorTo(clBlue); }, everything},
        {"ActiveCellFont", [&] { grid->SetActiveCellFont(&font); }, everything},
        {"HighlightColor", [&] { grid->SetHighlightColor(clYellow); }, everything},
        {"HighlightTextColor", [&] { grid->SetHighlightTextColor(clNavy); }, everything},
        {"XYOffset", [&] { grid->SetXYOffset(TPoint(4, 3)); }, everything},
        {"UpdateXYOffset", [&] { grid->UpdateXYOffset(5, 1); }, TRect()},
        {"Hovering", [&] { grid->SetHovering(true); }, TRect()},
        {"RowIndicator", [&] { grid->SetRowIndicator(&indicator); }, grid->CellRect(0, 3)},
        {"BackGround", [&] { grid->SetBackGround(&background); }, everything},
    };
    for (const Case& c : cases) {
        const TRect pending = PendingAfter(c.set);
        EXPECT_EQ(pending, c.pending) << c.name << " " << pending.Left << "," << pending.Top << ","
                                      << pending.Right << "," << pending.Bottom;
    }
    EXPECT_EQ(grid->XYOffset(), TPoint(5, 1));
    EXPECT_EQ(grid->ActiveCellFont()->Size(), 15);
    SetHTMLHighlightColors(clHighlight, clHighlightText);
}

// The highlight colours reach the mini-HTML of the cells; the drop-position arrows take one colour.
TEST_F(GridLookTest, HighlightAndArrowColoursArePassedOn) {
    grid->SetCells(2, 2, u"<hi>marked</hi>");
    grid->SetHighlightTextColor(clRed);
    const std::string calls = Joined(PaintOne(2, 2));
    EXPECT_NE(calls.find("'marked' " + Hex(clRed)), std::string::npos) << calls;
    SetHTMLHighlightColors(clHighlight, clHighlightText);

    EXPECT_EQ(grid->ArrowColor(), clLime);
    grid->SetArrowColor(clRed);
    EXPECT_EQ(grid->ArrowColor(), clRed);
}

} // namespace
