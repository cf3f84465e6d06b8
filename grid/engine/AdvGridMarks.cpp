// Highlighting and error-marking text inside cells with mini-HTML tags, their removal, and the cell
// check pass that runs the grid's checker over cells.
#include "grid/engine/AdvGrid.h"

#include "render/AsgHTMLE.h"

namespace {

// The mini-HTML tag names that wrap highlighted matches and error-marked matches. Each mark and
// unmark call below works on only one of the two, so highlights and error marks are added and
// removed independently.
const Char* const HilightTag = u"hi";
const Char* const ErrorTag = u"e";

} // namespace

// ---- Texts

String TAdvStringGrid::HilightText(bool DoCase, const String& S, const String& Text) {
    // FullText is always passed as false here. Only DoCase is left to the caller.
    return MarkTextMatches(S, Text, HilightTag, false, DoCase);
}

// Removes only highlight tags. Any error marks in S stay in place.
String TAdvStringGrid::UnHilightText(const String& S) {
    return RemoveTextMarks(S, HilightTag);
}

String TAdvStringGrid::MarkText(bool DoCase, const String& S, const String& Text) {
    return MarkTextMatches(S, Text, ErrorTag, false, DoCase);
}

String TAdvStringGrid::UnMarkText(const String& S) {
    return RemoveTextMarks(S, ErrorTag);
}

// ---- Cell ranges

String TAdvStringGrid::MarkSourceText(Integer ACol, Integer ARow) {
    // Marking works on the displayed text (GetCellEx) when an OnGetDisplText handler is assigned,
    // and on the stored text otherwise.
    return OnGetDisplText ? GetCellEx(ACol, ARow) : GridCells(ACol, ARow);
}

void TAdvStringGrid::MarkCellRange(const String& HiText, const String& Tag, bool FullText, Integer FromCol,
                                   Integer FromRow, Integer ToCol, Integer ToRow, bool DoCase) {
    // A text may hold the search text with its entities written out ("a&amp;b" for "a&b"), so the
    // encoded form is looked for first. A cell with markup is compared as it shows, entities decoded,
    // and a plain cell shows its text as it is: there the search text as given is what matches, so it
    // is tried when the encoded form found nothing.
    if (!ClipCellRange(FromCol, FromRow, ToCol, ToRow, TotalColCount() - 1))
        return;
    // Encoded once for the whole range rather than once per cell.
    const String encoded = EncodeHTMLEntities(HiText, false);
    for (Integer r = FromRow; r <= ToRow; ++r)
        for (Integer c = FromCol; c <= ToCol; ++c) {
            // Cells for which IsBaseCell is false are skipped, so nothing is read or written for
            // them.
            if (!IsBaseCell(c, r))
                continue;
            const String text = MarkSourceText(c, r);
            String marked = MarkTextMatches(text, encoded, Tag, FullText, DoCase);
            // The retry runs only when encoding changed the search text, e.g. "a&b" becoming
            // "a&amp;b". It also needs the first pass to give back the cell's text with this tag
            // removed, which is taken to mean it found nothing.
            if (encoded != HiText && marked == RemoveTextMarks(text, Tag))
                marked = MarkTextMatches(text, HiText, Tag, FullText, DoCase);
            // Unchanged cells are not written back through SetCellEx.
            if (marked != text)
                SetCellEx(c, r, marked);
        }
}

void TAdvStringGrid::UnmarkCellRange(const String& Tag, Integer FromCol, Integer FromRow, Integer ToCol,
                                     Integer ToRow) {
    // Only the tags go: the entities of a cell that keeps other markup stay as they are, and a cell
    // without such tags is not written at all.
    if (!ClipCellRange(FromCol, FromRow, ToCol, ToRow, TotalColCount() - 1))
        return;
    for (Integer r = FromRow; r <= ToRow; ++r)
        for (Integer c = FromCol; c <= ToCol; ++c) {
            if (!IsBaseCell(c, r))
                continue;
            const String text = MarkSourceText(c, r);
            const String unmarked = RemoveTextMarks(text, Tag);
            if (unmarked != text)
                SetCellEx(c, r, unmarked);
        }
}

void TAdvStringGrid::HilightInCell(bool DoCase, Integer Col, Integer Row, const String& HiText,
                                   bool FullText) {
    MarkCellRange(HiText, HilightTag, FullText, Col, Row, Col, Row, DoCase);
}

void TAdvStringGrid::HilightInCol(bool DoFixed, bool DoCase, Integer Col, const String& HiText,
                                  bool FullText) {
    MarkCellRange(HiText, HilightTag, FullText, Col, RangeFirstRow(DoFixed), Col, RangeLastRow(DoFixed),
                  DoCase);
}

void TAdvStringGrid::HilightInRow(bool DoFixed, bool DoCase, Integer Row, const String& HiText,
                                  bool FullText) {
    MarkCellRange(HiText, HilightTag, FullText, RangeFirstCol(DoFixed), Row, RangeLastCol(DoFixed), Row,
                  DoCase);
}

void TAdvStringGrid::HilightInGrid(bool DoFixed, bool DoCase, const String& HiText, bool FullText) {
    // When fixed cells are left out, the last column is moved FNumHidden columns further.
    // ClipCellRange still bounds it by TotalColCount() - 1.
    const Integer lastCol = RangeLastCol(DoFixed) + (DoFixed ? 0 : FNumHidden);
    MarkCellRange(HiText, HilightTag, FullText, RangeFirstCol(DoFixed), RangeFirstRow(DoFixed), lastCol,
                  RangeLastRow(DoFixed), DoCase);
}

void TAdvStringGrid::MarkInCell(bool DoCase, Integer Col, Integer Row, const String& HiText) {
    MarkCellRange(HiText, ErrorTag, false, Col, Row, Col, Row, DoCase);
}

void TAdvStringGrid::MarkInCol(bool DoFixed, bool DoCase, Integer Col, const String& HiText) {
    MarkCellRange(HiText, ErrorTag, false, Col, RangeFirstRow(DoFixed), Col, RangeLastRow(DoFixed), DoCase);
}

void TAdvStringGrid::MarkInRow(bool DoFixed, bool DoCase, Integer Row, const String& HiText) {
    MarkCellRange(HiText, ErrorTag, false, RangeFirstCol(DoFixed), Row, RangeLastCol(DoFixed), Row, DoCase);
}

void TAdvStringGrid::MarkInGrid(bool DoFixed, bool DoCase, const String& HiText) {
    MarkCellRange(HiText, ErrorTag, false, RangeFirstCol(DoFixed), RangeFirstRow(DoFixed),
                  RangeLastCol(DoFixed), RangeLastRow(DoFixed), DoCase);
}

void TAdvStringGrid::UnHilightInCell(Integer Col, Integer Row) {
    UnmarkCellRange(HilightTag, Col, Row, Col, Row);
}

void TAdvStringGrid::UnHilightInCol(bool DoFixed, Integer Col) {
    UnmarkCellRange(HilightTag, Col, RangeFirstRow(DoFixed), Col, RangeLastRow(DoFixed));
}

void TAdvStringGrid::UnHilightInRow(bool DoFixed, Integer Row) {
    // The unmark calls for a row or the whole grid always add FNumHidden to the last column,
    // whatever DoFixed is. The range is still clipped to TotalColCount() - 1.
    UnmarkCellRange(HilightTag, RangeFirstCol(DoFixed), Row, RangeLastCol(DoFixed) + FNumHidden, Row);
}

void TAdvStringGrid::UnHilightInGrid(bool DoFixed) {
    UnmarkCellRange(HilightTag, RangeFirstCol(DoFixed), RangeFirstRow(DoFixed),
                    RangeLastCol(DoFixed) + FNumHidden, RangeLastRow(DoFixed));
}

void TAdvStringGrid::UnMarkInCell(Integer Col, Integer Row) {
    UnmarkCellRange(ErrorTag, Col, Row, Col, Row);
}

void TAdvStringGrid::UnMarkInCol(bool DoFixed, Integer Col) {
    UnmarkCellRange(ErrorTag, Col, RangeFirstRow(DoFixed), Col, RangeLastRow(DoFixed));
}

void TAdvStringGrid::UnMarkInRow(bool DoFixed, Integer Row) {
    UnmarkCellRange(ErrorTag, RangeFirstCol(DoFixed), Row, RangeLastCol(DoFixed) + FNumHidden, Row);
}

void TAdvStringGrid::UnMarkInGrid(bool DoFixed) {
    UnmarkCellRange(ErrorTag, RangeFirstCol(DoFixed), RangeFirstRow(DoFixed),
                    RangeLastCol(DoFixed) + FNumHidden, RangeLastRow(DoFixed));
}

// ---- Cell checking

void TAdvStringGrid::SetCellChecker(TAdvStringGridCheck* Value) {
    // Assigning the same checker again returns early, so the free notification is not registered
    // twice. The notification moves from the old checker to the new one, so the grid is told only
    // when its current checker is freed.
    if (FCellChecker == Value)
        return;
    if (FCellChecker != nullptr)
        FCellChecker->RemoveFreeNotification(this);
    FCellChecker = Value;
    if (FCellChecker != nullptr)
        FCellChecker->FreeNotification(this);
}

void TAdvStringGrid::GotoCheckedCell(Integer ACol, Integer ARow) {
    // Fixed cells and cells outside the grid cannot be current; the check goes on without moving.
    if (ACol < FixedCols() || ACol >= ColCount() || ARow < FixedRows() || ARow >= RowCount())
        return;
    // The row is set before the column, then the cell is scrolled to the middle of the view.
    SetRow(ARow);
    SetCol(ACol);
    ScrollInView(ACol, ARow, spMiddle);
}

// Without a checker, every cell counts as passing and nothing is written.
bool TAdvStringGrid::CheckCell(Integer Col, Integer Row) {
    if (FCellChecker == nullptr)
        return true;
    // Earlier error marks are removed first, so marks left by a previous check do not count as a
    // change. MarkError runs on the text that Correct produced. The cell is always written back,
    // so old marks disappear even when the check passes. The cell passes only if neither step
    // changed the text, e.g. "teh" corrected to "the" fails.
    const String orig = UnMarkText(Cells(Col, Row));
    if (FCellChecker->GotoCell())
        GotoCheckedCell(Col, Row);
    String text = orig;
    if (FCellChecker->UseCorrect())
        text = FCellChecker->Correct(Col, Row, text);
    if (FCellChecker->UseMarkError())
        text = FCellChecker->MarkError(Col, Row, text);
    SetCellEx(Col, Row, text);
    return text == orig;
}

bool TAdvStringGrid::CheckCells(Integer FromCol, Integer FromRow, Integer ToCol, Integer ToRow) {
    // With no checker, or a range that clips to nothing, the result is true and StartCheck is
    // never called.
    if (FCellChecker == nullptr || !ClipCellRange(FromCol, FromRow, ToCol, ToRow, TotalColCount() - 1))
        return true;
    // Kept locally so that StopCheck reaches the checker that StartCheck was called on, even if
    // FCellChecker is reassigned during the check.
    TAdvStringGridCheck* checker = FCellChecker;
    // Saved before CheckCell moves to each checked cell, so the old cell can be made current again
    // at the end.
    const Integer oldCol = Col();
    const Integer oldRow = Row();
    // The checker is stopped and, with GotoCell, the old cell made current again on every path.
    auto finish = [&] {
        checker->StopCheck();
        if (checker->GotoCell())
            GotoCheckedCell(oldCol, oldRow);
    };
    checker->StartCheck();
    bool all = true;
    try {
        // The loop does not stop at the first failure. Every cell in the range is checked and
        // written, and one failure is enough to make the result false.
        for (Integer r = FromRow; r <= ToRow; ++r)
            for (Integer c = FromCol; c <= ToCol; ++c)
                if (!CheckCell(c, r))
                    all = false;
    } catch (...) {
        // An exception from a cell still stops the checker and restores the old cell before it is
        // rethrown.
        finish();
        throw;
    }
    finish();
    return all;
}

bool TAdvStringGrid::CheckCol(bool DoFixed, Integer Col) {
    // Unlike the highlight calls, the check ranges never add FNumHidden columns.
    return CheckCells(Col, RangeFirstRow(DoFixed), Col, RangeLastRow(DoFixed));
}

bool TAdvStringGrid::CheckRow(bool DoFixed, Integer Row) {
    return CheckCells(RangeFirstCol(DoFixed), Row, RangeLastCol(DoFixed), Row);
}

bool TAdvStringGrid::CheckGrid(bool DoFixed) {
    return CheckCells(RangeFirstCol(DoFixed), RangeFirstRow(DoFixed), RangeLastCol(DoFixed),
                      RangeLastRow(DoFixed));
}
