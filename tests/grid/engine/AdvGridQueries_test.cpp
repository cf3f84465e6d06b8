// Tests of the full string grid's per-cell queries, each answered from the grid's settings without its
// event and changed by the event when one is assigned, and of the inner editors' relays.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/grid/engine/AdvGridTesting.h"

#include "grid/engine/AdvGrid.h"
#include "platform/framework/ComCtrlsDates.h"
#include "platform/framework/Forms.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysStrings.h"
#include "platform/win32/winuser.h"
#include "widgets/AdvUtil.h"

namespace {

using advgrid_fixtures::gLiveGraphics;

// Exposes two protected settings to the tests. FEditDisable switches editing off for the current
// cell only, as the CanEditCell table uses it. FFixedRowsMin and FFixedColsMin are the stored
// fixed minimum that FixedRowAlways reads.
class TQueryGrid : public TAdvStringGrid {
public:
    using TAdvStringGrid::TAdvStringGrid;
    void SetEditDisable(bool value) { FEditDisable = value; }
    // Only the stored minimum is set, not FixedRows or FixedCols. A test can therefore make the
    // two differ.
    void SetFixedMinimum(Integer rows, Integer cols) {
        FFixedRowsMin = rows;
        FFixedColsMin = cols;
    }
};

// Every test starts on a 5-column, 6-row grid. The tests rely on row 0 and column 0 being fixed by
// default.
class AdvGridQueriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // gLiveGraphics must read 0 before the grid is made and again after it is deleted.
        // Anything a test leaves counted there fails in TearDown.
        ASSERT_EQ(gLiveGraphics, 0);
        FGrid = new TQueryGrid(nullptr);
        FGrid->SetColCount(5);
        FGrid->SetRowCount(6);
    }
    void TearDown() override {
        delete FGrid;
        EXPECT_EQ(gLiveGraphics, 0);
    }
    // goEditing is added to the current options rather than replacing them.
    void EnableEditing() { FGrid->SetOptions(FGrid->Options() + goEditing); }

    TQueryGrid* FGrid = nullptr;
};

// ---- Check texts

TEST_F(AdvGridQueriesTest, CheckTextsComeFromTheGridThenTheEvent) {
    // Without the events the grid answers "Y" for checked and "N" for unchecked. An assigned event
    // runs after that and may replace the text.
    TQueryGrid& g = *FGrid;
    String value;
    g.GetCheckTrue(2, 3, value);
    EXPECT_EQ(value, u"Y");
    g.GetCheckFalse(2, 3, value);
    EXPECT_EQ(value, u"N");

    // The event receives the grid's text in Value and changes it only for column 2. Column 1
    // therefore keeps "Y".
    g.OnGetCheckTrue = [](TObject*, Integer ACol, Integer, String& Value) {
        if (ACol == 2)
            Value = u"1";
    };
    g.GetCheckTrue(2, 3, value);
    EXPECT_EQ(value, u"1");
    g.GetCheckTrue(1, 3, value);
    EXPECT_EQ(value, u"Y") << "other columns keep the grid's text";
    g.GetCheckFalse(2, 3, value);
    EXPECT_EQ(value, u"N") << "the unchecked text has its own event";
}

// ---- Fixed cells

TEST_F(AdvGridQueriesTest, FixedCellsAreFixedWithoutAskingTheEvent) {
    TQueryGrid& g = *FGrid;
    std::vector<TPoint> asked; // (col, row) the event was asked about
    // Row 0 and column 0 are answered as fixed by the grid itself. Only other cells reach
    // OnIsFixedCell, and the asked list records exactly which cells did.
    const auto fixed = [&](Integer c, Integer r) {
        bool isFixed = false;
        g.GetIsFixedCell(c, r, isFixed);
        return isFixed;
    };
    EXPECT_TRUE(fixed(0, 3));
    EXPECT_TRUE(fixed(3, 0));
    EXPECT_FALSE(fixed(3, 3));

    // The event takes the row before the column, so the lambda stores (ACol, ARow) to compare
    // against (col, row) points.
    g.OnIsFixedCell = [&](TObject*, Integer ARow, Integer ACol, bool& IsFixed) {
        asked.emplace_back(ACol, ARow);
        IsFixed = ACol == 4;
    };
    EXPECT_TRUE(fixed(0, 3));
    EXPECT_TRUE(fixed(4, 2));
    EXPECT_FALSE(fixed(3, 2));
    EXPECT_EQ(asked, (std::vector<TPoint>{TPoint(4, 2), TPoint(3, 2)})) << "the fixed column never asks";

    // A value that is already true on entry skips the event: asked stays at two entries and the
    // answer stays true.
    bool already = true;
    g.GetIsFixedCell(3, 3, already);
    EXPECT_TRUE(already);
    EXPECT_EQ(asked.size(), 2u);
}

TEST_F(AdvGridQueriesTest, FixedRowAlwaysFixesTheRowsOfAGridAtItsStoredMinimum) {
    TQueryGrid& g = *FGrid;
    // There are no fixed rows and a stored minimum of 2. Row 1 counts as fixed only once
    // FixedRowAlways is on, so the answer comes from the stored minimum rather than from
    // FixedRows.
    g.SetFixedRows(0);
    g.SetFixedCols(0);
    g.SetRowCount(2);
    g.SetFixedMinimum(2, 0);
    bool isFixed = false;
    g.GetIsFixedCell(3, 1, isFixed);
    EXPECT_FALSE(isFixed);
    g.SetFixedRowAlways(true);
    g.GetIsFixedCell(3, 1, isFixed);
    EXPECT_TRUE(isFixed);
}

// ---- Editability

TEST_F(AdvGridQueriesTest, CanEditCellAnswersTable) {
    // In the table, a cell without a record keeps the value it came in with. With a record,
    // read-only refuses. A writable record follows goEditing unless FEditDisable or
    // RangeSelectAndEdit gives true, and false on entry stays false.
    struct Case {
        const char* name;
        bool record;      // the base cell has a record
        bool readOnly;    // and it is read-only
        bool editing;     // goEditing
        bool editDisable; // editing switched off for the current cell only
        bool rangeEdit;   // MouseActions.RangeSelectAndEdit
        bool in;          // CanEdit on entry
        bool expected;
    };
    const Case cases[] = {
        {"no record keeps what came in", false, false, false, false, false, true, true},
        {"no record, refused on entry", false, false, true, false, false, false, false},
        {"read-only with editing on", true, true, true, false, false, true, false},
        {"writable with editing on", true, false, true, false, false, true, true},
        {"writable without editing", true, false, false, false, false, true, false},
        {"writable, editing off for this cell only", true, false, false, true, false, true, true},
        {"writable with range select and edit", true, false, false, false, true, true, true},
        {"record refused on entry stays refused", true, false, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        // Each case builds its own grid so that options and records from one case do not reach the
        // next.
        auto* g = new TQueryGrid(nullptr);
        g->SetColCount(5);
        g->SetRowCount(6);
        // CellProperties makes the record, so calling it only when c.record is set decides whether
        // the base cell has one.
        if (c.record)
            g->CellProperties(2, 3)->SetReadOnly(c.readOnly);
        if (c.editing)
            g->SetOptions(g->Options() + goEditing);
        g->SetEditDisable(c.editDisable);
        g->MouseActions()->SetRangeSelectAndEdit(c.rangeEdit);
        bool canEdit = c.in;
        g->CanEditCell(2, 3, canEdit);
        EXPECT_EQ(canEdit, c.expected) << c.name;
        delete g;
    }
}

TEST_F(AdvGridQueriesTest, CanEditCellAsksTheEventAboutTheBaseCellOfStoredColumnsOnly) {
    TQueryGrid& g = *FGrid;
    EnableEditing();
    // The merge starting at (1, 2) covers (2, 3). The query for (2, 3) therefore reaches the event
    // as column 1, row 2.
    g.MergeCells(1, 2, 2, 2);
    std::vector<TPoint> asked;
    g.OnCanEditCell = [&](TObject* sender, Integer ARow, Integer ACol, bool& CanEdit) {
        EXPECT_EQ(sender, &g);
        asked.emplace_back(ACol, ARow);
        // Flipping CanEdit makes the result show what the event received. True came in with
        // editing on, so the answer ends false.
        CanEdit = !CanEdit;
    };
    bool canEdit = true;
    g.CanEditCell(2, 3, canEdit);
    EXPECT_FALSE(canEdit);
    EXPECT_EQ(asked, (std::vector<TPoint>{TPoint(1, 2)}));

    // With the base cell read-only the grid answers false, and the flip turns that into true.
    g.CellProperties(1, 2)->SetReadOnly(true);
    canEdit = true;
    g.CanEditCell(2, 2, canEdit);
    EXPECT_TRUE(canEdit) << "the event sees the read-only answer and may overrule it";

    // A column past the stored ones is not asked about and, without a record, is editable.
    asked.clear();
    canEdit = false;
    // Column 7 lies past ColCount 5. False came in, yet the answer is true without the event being
    // asked.
    g.CanEditCell(7, 1, canEdit);
    EXPECT_TRUE(canEdit);
    EXPECT_TRUE(asked.empty());
}

// ---- Editors and their buttons

TEST_F(AdvGridQueriesTest, EditorButtonsShowByTheAlwaysVisibleSettingsOrTheEvents) {
    TQueryGrid& g = *FGrid;
    // With edNone passed, the grid finds the editor itself, here the default edComboList. The
    // combo button shows only once DropDownAlwaysVisible is set, and then in every cell, fixed
    // cells included.
    g.SetDefaultEditor(edComboList);
    EXPECT_FALSE(g.HasComboBox(2, 2, edNone)) << "not without DropDownAlwaysVisible";

    g.ControlLook()->SetDropDownAlwaysVisible(true);
    for (Integer r = 0; r < g.RowCount(); ++r)
        for (Integer c = 0; c < g.ColCount(); ++c)
            EXPECT_TRUE(g.HasComboBox(c, r, edNone)) << c << "," << r;
    EXPECT_FALSE(g.HasComboBox(2, 2, edEditBtn)) << "a given editor is taken as it is";
    EXPECT_TRUE(g.HasEditBtn(2, 2, edEditBtn));
    EXPECT_FALSE(g.HasEditBtn(2, 2, edNone));

    // The editor asked for goes through OnGetEditorType.
    g.OnGetEditorType = [](TObject*, Integer ACol, Integer, TEditorType& AEditor) {
        if (ACol == 3)
            AEditor = edSpinEdit;
    };
    EXPECT_FALSE(g.HasComboBox(3, 2, edNone));
    EXPECT_FALSE(g.HasSpinEdit(3, 2, edNone)) << "not without SpinButtonsAlwaysVisible";
    g.ControlLook()->SetSpinButtonsAlwaysVisible(true);
    EXPECT_TRUE(g.HasSpinEdit(3, 2, edNone));
    EXPECT_FALSE(g.HasSpinEdit(3, 0, edNone)) << "never in a fixed row";
    EXPECT_FALSE(g.HasSpinEdit(0, 2, edFloatSpinEdit)) << "never in a fixed column";
    EXPECT_TRUE(g.HasSpinEdit(1, 2, edDateSpinEdit));

    // The events decide alone, whatever the settings.
    g.OnHasComboBox = [](TObject*, Integer ACol, Integer, bool& Has) { Has = ACol == 4; };
    g.OnHasSpinEdit = [](TObject*, Integer, Integer, bool& Has) { Has = true; };
    EXPECT_FALSE(g.HasComboBox(2, 2, edComboEdit));
    EXPECT_TRUE(g.HasComboBox(4, 2, edNormal));
    // Column 0 stays without a spin button although the event answers true. The fixed-cell rule is
    // applied before the event decides.
    EXPECT_FALSE(g.HasSpinEdit(0, 2, edSpinEdit));
    EXPECT_TRUE(g.HasSpinEdit(2, 2, edNormal));
}

TEST_F(AdvGridQueriesTest, NoEditorCellsAreThoseTheEventAnswersNoneFor) {
    TQueryGrid& g = *FGrid;
    EXPECT_FALSE(g.IsNoEditorCell(2, 2));
    std::vector<TEditorType> startedAs;
    // The event records the editor it starts from. Both calls start at edNormal rather than the
    // default edComboList, and only column 2 is answered edNone.
    g.OnGetEditorType = [&](TObject*, Integer ACol, Integer, TEditorType& AEditor) {
        startedAs.push_back(AEditor);
        if (ACol == 2)
            AEditor = edNone;
    };
    g.SetDefaultEditor(edComboList);
    EXPECT_TRUE(g.IsNoEditorCell(2, 2));
    EXPECT_FALSE(g.IsNoEditorCell(3, 2));
    EXPECT_EQ(startedAs, (std::vector<TEditorType>{edNormal, edNormal}));
}

// ---- Look

TEST_F(AdvGridQueriesTest, GetCellColorAppliesTheRecordThenTheEvent) {
    TQueryGrid& g = *FGrid;
    TBrush brush;
    TFont font;
    brush.SetColor(clWindow);
    font.SetName(u"Arial");
    font.SetSize(9);

    // A cell with no record leaves the caller's brush as it was, and the query creates no record
    // for it.
    g.GetCellColor(2, 2, TGridDrawState(), &brush, &font);
    EXPECT_EQ(brush.Color(), clWindow) << "a cell without a record changes nothing";
    EXPECT_FALSE(g.CellPropsAssigned(2, 2)) << "and gets none";

    // With a record, its brush colour and each font setting overwrite what the caller passed in.
    TCellProperties* record = g.CellProperties(2, 2);
    record->SetBrushColor(clRed);
    record->SetFontColor(clBlue);
    record->SetFontSize(14);
    record->SetFontStyle(TFontStyles{fsBold});
    record->SetFontName(u"Tahoma");
    g.GetCellColor(2, 2, TGridDrawState(), &brush, &font);
    EXPECT_EQ(brush.Color(), clRed);
    EXPECT_EQ(font.Color(), clBlue);
    EXPECT_EQ(font.Size(), 14);
    EXPECT_EQ(font.Style(), TFontStyles{fsBold});
    EXPECT_EQ(font.Name(), u"Tahoma");

    // Colours the record leaves at clNone and an empty name keep what the caller had.
    record->SetBrushColor(clNone);
    record->SetFontColor(clNone);
    record->SetFontName(u"");
    brush.SetColor(clYellow);
    font.SetColor(clGreen);
    g.OnGetCellColor = [&](TObject* sender, Integer ARow, Integer ACol, TGridDrawState AState, TBrush* ABrush,
                           TFont*) {
        EXPECT_EQ(sender, &g);
        EXPECT_EQ(ACol, 2);
        EXPECT_EQ(ARow, 2);
        EXPECT_TRUE(AState.Contains(gdSelected));
        EXPECT_EQ(ABrush->Color(), clYellow) << "the event comes last";
        ABrush->SetColor(clAqua);
    };
    g.GetCellColor(2, 2, TGridDrawState{gdSelected}, &brush, &font);
    EXPECT_EQ(brush.Color(), clAqua);
    EXPECT_EQ(font.Color(), clGreen);
    EXPECT_EQ(font.Name(), u"Tahoma");
}

TEST_F(AdvGridQueriesTest, ActiveCellShowMarksTheFixedCellsThatHeadTheCurrentCell) {
    TQueryGrid& g = *FGrid;
    g.SetActiveCellShow(true);
    g.SetActiveCellColor(clMaroon);
    g.SetRow(3);
    g.SetCol(2);
    // Each call starts a new brush at clWindow and draws with gdFixed. Only the fixed cells
    // heading the current cell, column 0 of row 3 and row 0 of column 2, turn clMaroon.
    const auto colour = [&](Integer c, Integer r) {
        TBrush brush;
        TFont font;
        brush.SetColor(clWindow);
        g.GetCellColor(c, r, TGridDrawState{gdFixed}, &brush, &font);
        return brush.Color();
    };
    EXPECT_EQ(colour(0, 3), clMaroon);
    EXPECT_EQ(colour(2, 0), clMaroon);
    EXPECT_EQ(colour(0, 2), clWindow);
    EXPECT_EQ(colour(3, 0), clWindow);
    EXPECT_EQ(colour(2, 3), clWindow);
}

TEST_F(AdvGridQueriesTest, GetCellFontIsTheGridsFontOrTheRecordsLook) {
    TQueryGrid& g = *FGrid;
    // With no record the grid's own font is returned and no record is made. Once the record sets
    // font values, a different font object carries them.
    EXPECT_EQ(g.GetCellFont(1, 1), g.Font());
    EXPECT_FALSE(g.CellPropsAssigned(1, 1));

    TCellProperties* record = g.CellProperties(1, 1);
    record->SetFontName(u"Courier New");
    record->SetFontSize(12);
    record->SetFontColor(clRed);
    TFont* font = g.GetCellFont(1, 1);
    EXPECT_NE(font, g.Font());
    EXPECT_EQ(font->Name(), u"Courier New");
    EXPECT_EQ(font->Size(), 12);
    EXPECT_EQ(font->Color(), clRed);
}

TEST_F(AdvGridQueriesTest, NewRecordsOverBandsOrAGradientHaveNoBackground) {
    TQueryGrid& g = *FGrid;
    // A new record takes the grid's Color as its brush. With bands active or a vertical gradient
    // background it gets clNone instead. Each check uses a fresh cell so that a new record is
    // made.
    EXPECT_EQ(g.CellProperties(1, 1)->BrushColor(), g.Color());
    g.Bands()->SetActive(true);
    EXPECT_EQ(g.CellProperties(1, 2)->BrushColor(), clNone);
    EXPECT_EQ(g.CellProperties(1, 2)->BrushColorTo(), clNone);
    g.Bands()->SetActive(false);
    g.BackGround()->SetDisplay(bdGradientVert);
    EXPECT_EQ(g.CellProperties(1, 3)->BrushColor(), clNone);
    g.BackGround()->SetDisplay(bdTile);
    EXPECT_EQ(g.CellProperties(1, 4)->BrushColor(), g.Color());
}

TEST_F(AdvGridQueriesTest, AlignmentCentresColumnZeroWithHotmailRowSelectThenAsksTheEvent) {
    TQueryGrid& g = *FGrid;
    // The caller passes right-justified. Column 0 is centred only with HotmailRowSelect on, and
    // other columns keep the caller's value. The event runs afterwards and wins.
    const auto align = [&](Integer c) {
        TAlignment h = taRightJustify;
        TVAlignment v = vtaBottom;
        g.GetCellAlignment(c, 2, h, v);
        return h;
    };
    EXPECT_EQ(align(0), taRightJustify);
    g.MouseActions()->SetHotmailRowSelect(true);
    EXPECT_EQ(align(0), taCenter);
    EXPECT_EQ(align(1), taRightJustify);
    // The alignment event takes the row before the column.
    g.OnGetAlignment = [](TObject*, Integer ARow, Integer ACol, TAlignment& h, TVAlignment& v) {
        if (ACol == 0 && ARow == 2)
            h = taLeftJustify;
        v = vtaCenter;
    };
    EXPECT_EQ(align(0), taLeftJustify);
}

TEST_F(AdvGridQueriesTest, BordersAreTheCallersUntilTheEventSetsThem) {
    TQueryGrid& g = *FGrid;
    g.Grouping()->SetHeaderUnderline(true);
    g.Grouping()->SetSummaryLine(true);
    TPen pen;
    TCellBorders borders{cbLeft};
    // Header underline and summary line are on, but row 2 is neither a node nor a summary row, so
    // the caller's borders stay.
    g.GetCellBorder(2, 2, &pen, borders);
    EXPECT_EQ(borders, TCellBorders{cbLeft}) << "a row that is neither node nor summary";
    // For cell (2, 3) the event sets both the borders and the pen width through the pointer it is
    // given.
    g.OnGetCellBorder = [](TObject*, Integer ARow, Integer ACol, TPen* APen, TCellBorders& Borders) {
        if (ACol == 2 && ARow == 3) {
            Borders = TCellBorders{cbTop, cbBottom};
            APen->SetWidth(3);
        }
    };
    g.GetCellBorder(2, 3, &pen, borders);
    EXPECT_EQ(borders, (TCellBorders{cbTop, cbBottom}));
    EXPECT_EQ(pen.Width(), 3);
}

// ---- Hints and cursor

TEST_F(AdvGridQueriesTest, CellCursorIsShownWhenItDiffersFromTheGrids) {
    TQueryGrid& g = *FGrid;
    ::SetCursor(Screen()->Cursors(crDefault));
    // Without OnGetCellCursor the system cursor is left alone.
    g.DoGetCellCursor(1, 2, 4, 5);
    EXPECT_EQ(::GetCursor(), Screen()->Cursors(crDefault)) << "nothing without the event";

    TCursor startedAs = crNone;
    // The event starts from Screen()->Cursor(). The cursor changes only when the answer differs
    // from that, so at cell (2, 2), where the event answers nothing new, the default stays.
    g.OnGetCellCursor = [&](TObject*, Integer ACol, Integer ARow, Integer X, Integer Y, TCursor& ACursor) {
        startedAs = ACursor;
        if (ACol == 1 && ARow == 2 && X == 4 && Y == 5)
            ACursor = crHandPoint;
    };
    g.DoGetCellCursor(1, 2, 4, 5);
    EXPECT_EQ(startedAs, Screen()->Cursor());
    EXPECT_EQ(::GetCursor(), Screen()->Cursors(crHandPoint));
    ::SetCursor(Screen()->Cursors(crDefault));
    g.DoGetCellCursor(2, 2, 4, 5);
    EXPECT_EQ(::GetCursor(), Screen()->Cursors(crDefault)) << "the grid's own cursor is not set again";
}

TEST_F(AdvGridQueriesTest, GridHintFeedsTheOfficeHintAndTakesAWideAnswerEncoded) {
    TQueryGrid& g = *FGrid;
    String hint = u"plain";
    String wide;
    // With no events, the hint keeps the caller's text.
    g.DoGridHint(1, 2, hint, wide);
    EXPECT_EQ(hint, u"plain") << "no event, no change";

    // The hint event takes the row before the column, so this hint reads "cell 1,2" for column 1,
    // row 2.
    g.OnGridHint = [](TObject*, Integer ARow, Integer ACol, String& h) {
        h = u"cell " + IntToStr(ACol) + u"," + IntToStr(ARow);
    };
    TAdvHintInfo* seen = nullptr;
    g.OnOfficeHint = [&](TObject*, Integer, Integer, TAdvHintInfo* info) { seen = info; };
    g.DoGridHint(1, 2, hint, wide);
    EXPECT_EQ(hint, u"cell 1,2");
    // The OnGridHint text is also put into the office hint's notes, and OnOfficeHint receives that
    // same OfficeHint object. Trim drops any line break that Text adds.
    EXPECT_EQ(Trim(g.OfficeHint()->Notes()->Text()), u"cell 1,2");
    EXPECT_EQ(seen, g.OfficeHint());

    // A non-empty wide answer replaces the hint with its EncodeWideText form.
    g.OnGridWideHint = [](TObject*, Integer, Integer, String& w) { w = u"\u00e9t\u00e9"; };
    g.DoGridHint(1, 2, hint, wide);
    EXPECT_EQ(hint, EncodeWideText(u"\u00e9t\u00e9"));

    g.OnGridWideHint = [](TObject*, Integer, Integer, String& w) { w.clear(); };
    g.DoGridHint(1, 2, hint, wide);
    EXPECT_EQ(hint, u"cell 1,2") << "an empty wide answer leaves the hint";
}

// ---- Events fired as they are, and the relays

TEST_F(AdvGridQueriesTest, EventsGetTheirCoordinatesInTheirOwnOrder) {
    TQueryGrid& g = *FGrid;
    g.SetRow(4);
    g.SetCol(3);
    std::vector<std::string> heard;
    const auto note = [&](const char* what, Integer a, Integer b) {
        heard.push_back(std::string(what) + " " + std::to_string(a) + "," + std::to_string(b));
    };
    // Without events nothing is heard and nothing fails.
    bool flag = true;
    // None of these events is assigned yet. The calls must leave flag true and must not fail.
    g.DoCanSort(1, flag);
    g.GridButtonClick(nullptr);
    g.DoGetCellCursor(1, 2, 5, 5);
    EXPECT_TRUE(flag);

    g.OnButtonClick = [&](TObject*, Integer ACol, Integer ARow) { note("button", ACol, ARow); };
    g.OnIsPasswordCell = [&](TObject*, Integer ARow, Integer ACol, bool& v) {
        note("password", ACol, ARow);
        v = true;
    };
    g.OnGetWordWrap = [&](TObject*, Integer ACol, Integer ARow, bool& v) {
        note("wrap", ACol, ARow);
        v = false;
    };
    g.OnCanSort = [&](TObject*, Integer ACol, bool& v) {
        note("sort", ACol, 0);
        v = false;
    };
    g.OnGetFormat = [&](TObject*, Integer ACol, TSortStyle& style, String& prefix, String&) {
        note("format", ACol, 0);
        style = ssNumeric;
        prefix = u"$";
    };
    g.OnSearchFooterAction = [&](TObject*, const String& value, Integer ACol, Integer ARow, TSearchAction a) {
        EXPECT_EQ(value, u"abc");
        EXPECT_EQ(a, saFindNext);
        note("search", ACol, ARow);
    };
    // DoButtonClick reports the cell it is given. GridButtonClick reports the current cell, column
    // 3 and row 4, hence "button 3,4".
    g.DoButtonClick(1, 2);
    g.GridButtonClick(nullptr);
    bool password = false;
    g.DoIsPasswordCell(1, 2, password);
    bool wrap = true;
    g.DoGetWordWrap(1, 2, wrap);
    g.DoCanSort(1, flag);
    TSortStyle style = ssAutomatic;
    String prefix;
    String suffix;
    g.DoGetFormat(1, style, prefix, suffix);
    g.DoSearchFooterAction(u"abc", 1, 2, saFindNext);
    // Each lambda records column then row, whatever order its event declares them in. The sort and
    // format events have no row, so they record 0.
    EXPECT_EQ(heard, (std::vector<std::string>{"button 1,2", "button 3,4", "password 1,2", "wrap 1,2",
                                               "sort 1,0", "format 1,0", "search 1,2"}));
    EXPECT_TRUE(password);
    EXPECT_FALSE(wrap);
    EXPECT_FALSE(flag);
    EXPECT_EQ(style, ssNumeric);
    EXPECT_EQ(prefix, u"$");
}

TEST_F(AdvGridQueriesTest, ExpandClickFiresThenGivesTheRowItsExpandHeight) {
    TQueryGrid& g = *FGrid;
    g.SetRowHeights(2, 60);
    bool expanded = false;
    Integer heightSeen = 0;
    g.OnExpandClick = [&](TObject*, Integer ACol, Integer ARow, bool Expanded) {
        EXPECT_EQ(ACol, 1);
        expanded = Expanded;
        heightSeen = g.RowHeights(ARow);
    };
    // The event fires while row 2 is still 60 high. Afterwards the row takes DefaultRowHeight, as
    // this cell has no expand object.
    g.DoExpandClick(1, 2, true);
    EXPECT_TRUE(expanded);
    EXPECT_EQ(heightSeen, 60) << "the event comes first";
    EXPECT_EQ(g.RowHeights(2), g.DefaultRowHeight()) << "a cell without an expand object";
}

TEST_F(AdvGridQueriesTest, DatePickerRelaysReportTheCurrentCell) {
    TQueryGrid& g = *FGrid;
    g.SetRow(4);
    g.SetCol(3);
    auto* picker = new TDateTimePicker(nullptr);
    // Fixed so that the relayed date-time and the expected date and time texts are all known
    // exactly.
    const TDateTime when = EncodeDateTime(2026, 3, 15, 10, 30, 0, 0);
    picker->SetDateTime(when);

    std::vector<std::string> heard;
    TDateTime heardWhen = 0;
    g.OnDateTimeChange = [&](TObject* sender, Integer ACol, Integer ARow, TDateTime value) {
        EXPECT_EQ(sender, &g);
        heard.push_back("datetime " + std::to_string(ACol) + "," + std::to_string(ARow));
        heardWhen = value;
    };
    std::vector<String> texts;
    g.OnEditChange = [&](TObject*, Integer ACol, Integer ARow, const String& value) {
        EXPECT_EQ(ACol, 3);
        EXPECT_EQ(ARow, 4);
        texts.push_back(value);
    };
    g.OnDatePickerCloseUp = [&](TObject*, Integer ARow, Integer ACol) {
        heard.push_back("closeup " + std::to_string(ACol) + "," + std::to_string(ARow));
    };
    g.OnDatePickerDropDown = [&](TObject*, Integer ARow, Integer ACol) {
        heard.push_back("dropdown " + std::to_string(ACol) + "," + std::to_string(ARow));
    };

    // DateTimePickerChange raises OnDateTimeChange with the picker's value. DatePickerChange
    // raises OnEditChange with the date text, or the time text once the kind is dtkTime. Drop-down
    // and close-up relay the current cell.
    g.DateTimePickerChange(picker);
    g.DatePickerChange(picker);
    picker->SetKind(dtkTime);
    g.DatePickerChange(picker);
    g.DatePickerDropDown(picker);
    g.DatePickerCloseUp(picker);
    // Another sender is not a picker and is ignored.
    g.DatePickerChange(&g);
    g.DateTimePickerChange(nullptr);

    EXPECT_EQ(heard, (std::vector<std::string>{"datetime 3,4", "dropdown 3,4", "closeup 3,4"}));
    EXPECT_EQ(heardWhen, when);
    EXPECT_EQ(texts, (std::vector<String>{DateToStr(when), TimeToStr(when)}));
    // The picker was made without an owner, so the test deletes it.
    delete picker;
}

} // namespace
