// The grid's answers to its search panel: searching as the user types, stepping to the next and previous
// match, highlighting the matches, the match-case box and closing the footer.
#include "grid/engine/AdvGrid.h"

#include <algorithm>

#include "grid/view/AdvGridSearch.h"
#include "platform/rtl/SysStrings.h"
#include "platform/win32/winuser.h"
#include "render/AsgHTMLE.h"

namespace {

// The colour the search edit takes while its text is found nowhere.
constexpr TColor NotFoundColor = 0x000000FF;

// Whether text holds search, comparing plain ASCII letters without case; anything else goes through
// the locale. Painting asks it of every visible cell, so the usual ASCII cell costs no allocation.
bool HoldsIgnoringCase(StringView text, StringView upperSearch) {
    if (upperSearch.size() > text.size())
        return false;
    auto upper = [](Char c) { return c >= u'a' && c <= u'z' ? static_cast<Char>(c - (u'a' - u'A')) : c; };
    for (size_t pos = 0; pos + upperSearch.size() <= text.size(); ++pos) {
        size_t i = 0;
        for (; i < upperSearch.size(); ++i) {
            const Char c = text[pos + i];
            if (c >= 0x80)
                return AnsiUpperCase(String(text)).find(upperSearch) != String::npos;
            if (upper(c) != upperSearch[i])
                break;
        }
        if (i == upperSearch.size())
            return true;
    }
    return false;
}

} // namespace

void TAdvStringGrid::WireSearchPanel() {
    TSearchPanel& panel = *FSearchPanel;
    panel.OnEditChange = [this](TObject* Sender) { SearchFooterEditChange(Sender); };
    panel.OnForwardClick = [this](TObject* Sender) { SearchFooterFindNext(Sender); };
    panel.OnBackwardClick = [this](TObject* Sender) { SearchFooterFindPrev(Sender); };
    panel.OnExitClick = [this](TObject* Sender) { SearchFooterClose(Sender); };
    panel.OnHighlightClick = [this](TObject* Sender) { InvalidateSearchColumn(Sender); };
    panel.OnMatchCaseClick = [this](TObject* Sender) { SearchFooterMatchCaseClick(Sender); };
}

String TAdvStringGrid::SearchFooterText() const {
    return FSearchPanel != nullptr ? FSearchPanel->SearchText() : String();
}

bool TAdvStringGrid::SearchHighlighting() const {
    return FSearchFooter->AlwaysHighLight() ||
           (FSearchPanel != nullptr && FSearchPanel->HiliteButton()->Down());
}

TFindParams TAdvStringGrid::SearchFooterParams(bool Stepping) {
    TSearchFooter& footer = *FSearchFooter;
    TFindParams params{fnAutoGoto};
    // Highlighting marks what the cell shows, so the find compares what it shows too.
    if (SearchHighlighting())
        params.Include(fnIgnoreHTMLTags);
    if (FSearchPanel->MatchCase()->Checked())
        params.Include(fnMatchCase);
    if (footer.SearchActiveColumnOnly())
        params.Include(fnFindInCurrentCol);
    if (footer.SearchMatchStart())
        params.Include(fnMatchStart);
    // The steps search the same cells as the first find, so that they go on from the cell it found:
    // a found hidden row is a stored index, which only a walk over hidden rows continues from.
    if (footer.SearchFixedCells())
        params.Include(fnIncludeFixed);
    if (footer.SearchHiddenRows())
        params.Include(fnIncludeHiddenRows);
    if (footer.SearchDirection() == sdLeftRight)
        params.Include(fnDirectionLeftRight);
    const Integer column = footer.SearchColumn();
    if (column >= 0 && column < ColCount()) {
        FFindCol = DisplColIndex(column);
        params.Include(fnFindInPresetCol);
        if (Stepping)
            params.Exclude(fnDirectionLeftRight);
    }
    return params;
}

void TAdvStringGrid::SearchFooterEditChange(TObject* Sender) {
    TRetEdit* edit = FSearchPanel->Edit();
    const String text = edit->Text();
    bool defaultSearch = true;
    if (OnSearchEditChange)
        OnSearchEditChange(Sender, text, defaultSearch);
    if (!defaultSearch || !FSearchFooter->AutoSearch())
        return;
    const bool highlighting = SearchHighlighting();
    const TFindParams params = SearchFooterParams(false);
    if (highlighting)
        Invalidate();
    if (text.empty()) {
        edit->SetColor(clWindow);
        FSearchCell = TPoint{-1, -1};
        return;
    }
    FSearchCell = Find(TPoint{-1, -1}, text, params);
    DoSearchFooterAction(text, FSearchCell.X, FSearchCell.Y, saFindFirst);
    if (edit->HandleAllocated() && GetFocus() != edit->WindowHandle() && edit->CanFocus())
        edit->SetFocus();
    if (FSearchCell.X == -1) {
        edit->SetColor(NotFoundColor);
        return;
    }
    edit->SetColor(clWindow);
    // The find made the hit current, in displayed indexes whatever the walk counted in.
    ScrollInView(Col(), Row(), spMiddle);
}

void TAdvStringGrid::SearchFooterStep(bool Backward) {
    const String text = SearchFooterText();
    // An empty text would match every cell; Enter in an empty edit finds nothing.
    if (text.empty())
        return;
    TSearchFooter& footer = *FSearchFooter;
    if (!footer.AutoSearch() && text != footer.LastSearch()) {
        FSearchCell = TPoint{-1, -1};
        footer.SetLastSearch(text);
    }
    TFindParams params = SearchFooterParams(true);
    if (Backward)
        params.Include(fnBackward);
    FSearchCell = Find(FSearchCell, text, params);
    // Keeps the found row clear of the panel at the bottom of the view.
    const bool floating = FFloatingFooter->Visible();
    const Integer g = floating ? 0 : 1;
    if (Row() > TopRow() + VisibleRowCount() + g - 3 &&
        VisibleRowCount() + FixedRows() + (floating ? 1 : 0) < RowCount())
        SetTopRow(std::min(TopRow() + 2, std::max(FixedRows(), RowCount() - VisibleRowCount())));
    if (FSearchCell.X != -1)
        ScrollInView(Col(), Row(), spMiddle);
    DoSearchFooterAction(text, FSearchCell.X, FSearchCell.Y, Backward ? saFindPrevious : saFindNext);
    InvalidateSearchPanel();
}

void TAdvStringGrid::SearchFooterFindNext(TObject* /*Sender*/) {
    SearchFooterStep(false);
}

void TAdvStringGrid::SearchFooterFindPrev(TObject* /*Sender*/) {
    SearchFooterStep(true);
}

void TAdvStringGrid::InvalidateSearchColumn(TObject* /*Sender*/) {
    const Integer column = FSearchFooter->SearchColumn();
    if (column == -1 || column >= ColCount() + NumHiddenColumns())
        Invalidate();
    else
        RepaintCol(DisplColIndex(column));
}

void TAdvStringGrid::SearchFooterMatchCaseClick(TObject* Sender) {
    if (FSearchPanel->HiliteButton()->Down())
        SearchFooterEditChange(Sender);
}

void TAdvStringGrid::SearchFooterClose(TObject* Sender) {
    if (OnSearchFooterClose)
        OnSearchFooterClose(Sender);
    FSearchFooter->SetVisible(false);
}

bool TAdvStringGrid::MarkSearchMatches(Integer RealCol, Integer ARow, StringView Text, String& Marked) const {
    if (FSearchPanel == nullptr || !SearchHighlighting() || ARow < FixedRows() ||
        ARow >= RowCount() - FFixedFooters)
        return false;
    // Stored indexes: hidden columns count.
    const Integer column = FSearchFooter->SearchColumn();
    if (column == -1 ? RealCol < FixedCols() || RealCol >= ColCount() + NumHiddenColumns() - FixedRightCols()
                     : RealCol != column)
        return false;
    const String& search = FSearchPanel->SearchText();
    if (search.empty())
        return false;
    const bool matchCase = FSearchPanel->MatchCase()->Checked();
    const bool html = Text.find(u'<') != StringView::npos;
    // Most cells hold no match: they are told without building a marked copy.
    if (!html) {
        const bool holds = matchCase ? Text.find(search) != StringView::npos
                                     : HoldsIgnoringCase(Text, FSearchPanel->UpperSearchText());
        if (!holds)
            return false;
    }
    const String text(Text);
    if (FSearchFooter->HighLight() == hFullCell) {
        // The whole text is marked when it holds a match anywhere.
        const String shown = html ? MiniHTMLToPlainText(text) : text;
        const bool holds = matchCase
                               ? shown.find(search) != String::npos
                               : AnsiUpperCase(shown).find(FSearchPanel->UpperSearchText()) != String::npos;
        if (!holds)
            return false;
        Marked = MarkTextMatches(text, shown, u"hi", true, matchCase);
    } else {
        Marked = MarkTextMatches(text, search, u"hi", false, matchCase);
    }
    return Marked != text;
}

void TAdvStringGrid::RelayoutSearchFooter() {
    if (!FSearchFooter->Visible() || FSearchPanel == nullptr || !FSearchPanel->HandleAllocated())
        return;
    const TRetEdit* edit = FSearchPanel->Edit();
    if (edit->HandleAllocated() && GetFocus() == edit->WindowHandle())
        return;
    SearchFooterChanged(FSearchFooter.get());
}
