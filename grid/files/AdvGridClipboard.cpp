// The grid's clipboard copy and cut: the tab text of a cell rectangle, with its rich text and its cell
// stream beside it, and the repaint of a cell range they share with the key handling.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "grid/engine/AdvGrid.h"
#include "grid/engine/AdvGridUnit.h"
#include "platform/framework/RichEdit.h"
#include "platform/rtl/Consts.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/win32/clipboard.h"
#include "widgets/AdvUtil.h"

namespace {

TGridRect Ordered(TGridRect rect) {
    if (rect.Left > rect.Right)
        std::swap(rect.Left, rect.Right);
    if (rect.Top > rect.Bottom)
        std::swap(rect.Top, rect.Bottom);
    return rect;
}

bool Holds(const String& text, const Char* part) {
    return text.find(part) != String::npos;
}

// Whether the clipboard takes a saved text as it is: nothing in it is decoded, quoted or converted.
bool ClipboardTakesAsIs(StringView text) {
    for (const Char c : text)
        if (c == u'\r' || c == u'\n' || c == u'\t' || c == u'"' || c == u'|' || c == u'<' || c == u'{')
            return false;
    return true;
}

// Hands a copy of size bytes to the open clipboard under format; a block the clipboard refuses is freed.
bool PutClipboardBlock(UINT format, const void* data, size_t size) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, std::max<size_t>(size, 1));
    if (memory == nullptr)
        return false;
    if (size > 0) {
        std::memcpy(GlobalLock(memory), data, size);
        GlobalUnlock(memory);
    }
    if (SetClipboardData(format, memory) == nullptr) {
        GlobalFree(memory);
        return false;
    }
    return true;
}

// A stream written straight into a movable global block, so that a large cell stream reaches the
// clipboard without a second copy; the block grows in place as it is written.
class GlobalBlockWriter : public TStream {
public:
    GlobalBlockWriter() : FMemory(GlobalAlloc(GMEM_MOVEABLE, 0)) {
        if (FMemory == nullptr)
            throw EOutOfMemory(Consts::SOutOfMemory);
    }
    ~GlobalBlockWriter() override {
        if (FMemory != nullptr)
            GlobalFree(FMemory);
    }

    using TStream::Seek;
    Integer Read(void*, Integer) override { return 0; }

    Integer Write(const void* buffer, Integer count) override {
        if (count <= 0 || FPosition < 0)
            return 0;
        const Int64 end = FPosition + count;
        if (end > FCapacity && !Grow(end))
            return 0;
        auto* bytes = static_cast<Byte*>(GlobalLock(FMemory));
        if (FPosition > FSize)
            std::memset(bytes + FSize, 0, static_cast<size_t>(FPosition - FSize));
        std::memcpy(bytes + FPosition, buffer, static_cast<size_t>(count));
        GlobalUnlock(FMemory);
        FPosition = end;
        FSize = std::max(FSize, end);
        return count;
    }

    Int64 Seek(Int64 offset, TSeekOrigin origin) override {
        switch (origin) {
        case soBeginning:
            FPosition = offset;
            break;
        case soCurrent:
            FPosition += offset;
            break;
        case soEnd:
            FPosition = FSize + offset;
            break;
        }
        return FPosition;
    }

    Int64 Size() override { return FSize; }

    // The block cut to what was written; the caller owns it from here on.
    HGLOBAL Release() {
        HGLOBAL memory =
            GlobalReAlloc(FMemory, static_cast<SIZE_T>(std::max<Int64>(FSize, 1)), GMEM_MOVEABLE);
        if (memory == nullptr)
            memory = FMemory;
        FMemory = nullptr;
        return memory;
    }

private:
    // Half again as much each time keeps many small writes linear in the total size.
    bool Grow(Int64 needed) {
        const Int64 capacity = std::max(needed, FCapacity + FCapacity / 2);
        if (HGLOBAL grown = GlobalReAlloc(FMemory, static_cast<SIZE_T>(capacity), GMEM_MOVEABLE)) {
            FMemory = grown;
            FCapacity = capacity;
            return true;
        }
        return false;
    }

    HGLOBAL FMemory;
    Int64 FCapacity = 0;
    Int64 FSize = 0;
    Int64 FPosition = 0;
};

bool PutClipboardText(UINT format, const String& text) {
    return PutClipboardBlock(format, text.c_str(), (text.size() + 1) * sizeof(Char));
}

// The clipboard opened for one copy, closed on every way out.
class ClipboardSession {
public:
    explicit ClipboardSession(HWND owner) {
        if (!OpenClipboard(owner))
            throw Exception(Consts::SCannotOpenClipboard);
    }
    ~ClipboardSession() { CloseClipboard(); }
    ClipboardSession(const ClipboardSession&) = delete;
    ClipboardSession& operator=(const ClipboardSession&) = delete;
};

} // namespace

// ---- The text of a rectangle

String TAdvStringGrid::GetSelectionAsText() {
    return ClipboardText(SelectionWithMergedBlocks(), false);
}

String TAdvStringGrid::ClipboardText(const TGridRect& Rect, bool Disjunct) {
    FClipTopLeft = TPoint(Rect.Left, Rect.Top);
    ExportNotification(esExportStart, -1);
    const bool partRows = Rect.Top > FixedRows() || Rect.Bottom < RowCount() - 1 - FixedFooters();
    for (Integer r = Rect.Top; r <= Rect.Bottom; ++r)
        ExportNotification(partRows ? esExportSelRow : esExportNewRow, r);

    String text;
    String owned;
    for (Integer r = Rect.Top; r <= Rect.Bottom; ++r) {
        ExportNotification(esExportNewRow, r);
        if (!ClipboardRowTaken(r, Disjunct))
            continue;
        for (Integer c = Rect.Left; c <= Rect.Right; ++c) {
            if (Disjunct && FMouseActions->DisjunctColSelect() && !GetColSelect(c))
                continue;
            // A merged block copies as one cell: its text once, in its base cell's place; the places it
            // covers stay empty, so that a paste puts the text back in one cell only.
            const Integer realCol = RealColIndex(c);
            if (!IsCoveredCell(realCol, r)) {
                const StringView saved = SaveCellView(realCol, r, owned);
                if (ClipboardTakesAsIs(saved))
                    text += saved;
                else
                    text += ClipboardCellText(realCol, r, String(saved));
            }
            if (c != Rect.Right)
                text += u'\t';
        }
        if (Rect.Bottom > Rect.Top)
            text += u"\r\n";
    }
    ExportNotification(esExportDone, -1);
    return text;
}

bool TAdvStringGrid::ClipboardRowTaken(Integer ARow, bool Disjunct) {
    if (!Disjunct || !FMouseActions->DisjunctRowSelect() || FMouseActions->DisjunctColSelect())
        return true;
    return GetRowSelect(RowSelectIndex(ARow));
}

String TAdvStringGrid::ClipboardCellText(Integer realCol, Integer ARow, String text) {
    if (text.starts_with(u"|\\"))
        text = DecodeWideText(text);
    if (!FNavigation->CopyHTMLTagsToClipboard()) {
        if (Holds(text, u"</"))
            text = GetStrippedCell(realCol, ARow);
    } else if (Holds(text, u"{\\")) {
        TRichEdit* rich = GetRichEdit();
        CellToRich(realCol, ARow, rich);
        text = rich->Text();
    }
    // Other programs take a cell whole in the form spreadsheet programs exchange: a cell holding a TAB,
    // a line break or a double quote goes in double quotes, its own double quotes doubled. The paste
    // reads that form back.
    return ExchangeField(text, FExcelClipboardFormat && CountLines(text, FMultilineCells) > 1);
}

// ---- Copy

void TAdvStringGrid::CopyRectToClipboard(const TGridRect& Rect, bool Disjunct) {
    const String text = ClipboardText(Rect, Disjunct);
    ClipboardSession session(HandleAllocated() ? WindowHandle() : nullptr);
    EmptyClipboard();
    if (!PutClipboardText(CF_UNICODETEXT, text))
        throw Exception(Consts::SCannotOpenClipboard);
    if (FNavigation->AllowRTFClipboard()) {
        const String rich = GetCellEx(Rect.Left, Rect.Top);
        if (Holds(rich, u"{\\"))
            PutClipboardText(RegisterClipboardFormat(u"Rich Text Format"), rich);
    }
    if (FNavigation->AllowFmtClipboard()) {
        GlobalBlockWriter stream;
        SaveRectToBinStream(TRect(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom), &stream);
        const UINT format = GridCellsClipboardFormat != 0 ? GridCellsClipboardFormat
                                                          : RegisterClipboardFormat(u"TAdvStringGrid Cells");
        HGLOBAL memory = stream.Release();
        if (SetClipboardData(format, memory) == nullptr)
            GlobalFree(memory);
    }
}

TGridRect TAdvStringGrid::SelectionWithMergedBlocks() {
    // A block on any corner comes whole, whichever way it reaches past the edges (a Shift+arrow from a
    // block's base leaves its lower rows below the selection). The grown rectangle has new corners, so
    // they are looked at again until no corner lies on a block that sticks out: the rectangle is then its
    // own growth, and a second copy of it takes the same cells. A block that an edge crosses between
    // corners stays out: a column cut through a block's half leaves the block.
    TGridRect grown = Ordered(Selection());
    for (bool grew = true; grew;) {
        const TGridRect before = grown;
        for (const TGridCoord corner :
             {TGridCoord{before.Left, before.Top}, TGridCoord{before.Right, before.Top},
              TGridCoord{before.Left, before.Bottom}, TGridCoord{before.Right, before.Bottom}}) {
            if (!IsMergedCell(corner.X, corner.Y))
                continue;
            const TRect block = FullCell(corner.X, corner.Y);
            grown.Left = std::min(grown.Left, block.Left);
            grown.Top = std::min(grown.Top, block.Top);
            grown.Right = std::max(grown.Right, block.Right);
            grown.Bottom = std::max(grown.Bottom, block.Bottom);
        }
        grew = grown != before;
    }
    return grown;
}

bool TAdvStringGrid::ShowsSelected(const TGridRect& Selection, const TGridRect& Grown) {
    // A block shows selected as its base is; any other cell only inside the selection.
    for (Integer r = Grown.Top; r <= Grown.Bottom; ++r)
        for (Integer c = Grown.Left; c <= Grown.Right; ++c) {
            if (PointInGridRect(c, r, Selection))
                continue;
            const Integer realCol = RealColIndex(c);
            if (!IsCoveredCell(realCol, r))
                return false;
            const TPoint base = BaseCell(realCol, r);
            if (!PointInGridRect(DisplColIndex(base.X), base.Y, Selection))
                return false;
        }
    return true;
}

TGridRect TAdvStringGrid::GrowSelectionToMergedBlocks() {
    const TGridRect made = Ordered(Selection());
    const TGridRect grown = SelectionWithMergedBlocks();
    if (grown == made)
        return grown;
    // What is taken is shown selected before anything is written. The current cell keeps its place where
    // it is a corner of the grown rectangle. Where it is not, it stands on the base of a block that
    // reaches past the selection's corner: if that block and the like are all the growth adds, the grid
    // shows them selected through their bases already; otherwise the current cell takes the nearest
    // corner that no block covers (moved onto a covered place, the next key would snap it back to the
    // block's base and collapse the selection there).
    const TGridCoord current{Col(), Row()};
    const TGridCoord corners[] = {{grown.Left, grown.Top},
                                  {grown.Right, grown.Top},
                                  {grown.Left, grown.Bottom},
                                  {grown.Right, grown.Bottom}};
    const auto opposite = [&grown](TGridCoord corner) {
        return TGridCoord{grown.Left + grown.Right - corner.X, grown.Top + grown.Bottom - corner.Y};
    };
    if (std::find(std::begin(corners), std::end(corners), current) != std::end(corners)) {
        SetSelectionCorners(opposite(current), current);
        return grown;
    }
    if (ShowsSelected(made, grown))
        return grown;
    const TGridCoord* nearest = nullptr;
    Int64 nearestDistance = 0;
    for (const TGridCoord& corner : corners) {
        if (IsCoveredCell(RealColIndex(corner.X), corner.Y))
            continue;
        const Int64 distance = std::abs(Int64(corner.X) - current.X) + std::abs(Int64(corner.Y) - current.Y);
        if (nearest == nullptr || distance < nearestDistance) {
            nearest = &corner;
            nearestDistance = distance;
        }
    }
    if (nearest != nullptr)
        SetSelectionCorners(opposite(*nearest), *nearest);
    return grown;
}

TGridRect TAdvStringGrid::SaveRange() const {
    return TGridRect{SaveStartCol(), SaveStartRow(), SaveEndCol(), SaveEndRow()};
}

void TAdvStringGrid::CopySelectionToClipboard() {
    CopySelection();
}

TGridRect TAdvStringGrid::CopySelection() {
    const TGridRect selection = GrowSelectionToMergedBlocks();
    const bool cellsFormat = FNavigation->AllowFmtClipboard();
    if (FMouseActions->DisjunctRowSelect() && !cellsFormat)
        CopyRectToClipboard(
            TGridRect{FixedCols(), SaveStartRow(), ColCount() - FixedRightCols() - 1, SaveEndRow()}, true);
    else if (FMouseActions->DisjunctColSelect() && !cellsFormat)
        CopyRectToClipboard(SaveRange(), true);
    else
        CopyRectToClipboard(selection, false);
    FClipLastOp = coCopy;
    return selection;
}

void TAdvStringGrid::CopyToClipBoard() {
    CopyRectToClipboard(SaveRange(), false);
    FClipLastOp = coCopy;
}

// ---- Cut

void TAdvStringGrid::CutToClipboard() {
    const TGridRect range = SaveRange();
    CopyRectToClipboard(range, false);
    for (Integer r = range.Top; r <= range.Bottom; ++r)
        for (Integer c = range.Left; c <= range.Right; ++c)
            if (CutEmpties(c, r))
                SetCellEx(RealColIndex(c), r, u"");
    if (FShowModified->Enabled())
        for (Integer r = range.Top; r <= range.Bottom; ++r)
            SetRowModified(r, true);
    if (RemovesCutRows() && range.Bottom >= range.Top)
        RemoveRows(range.Top, range.Bottom - range.Top + 1);
    FClipLastOp = coCut;
}

bool TAdvStringGrid::CutEmpties(Integer ACol, Integer ARow) {
    // A place a merged block covers copied empty: writing it would empty the block's base, which the
    // copy took only where the base itself lies in the range.
    if (IsCoveredCell(RealColIndex(ACol), ARow))
        return false;
    return FNavigation->AllowClipboardAlways() || IsEditable(ACol, ARow);
}

bool TAdvStringGrid::RemovesCutRows() const {
    return FNavigation->ClipboardCutAction() == caRemove && Options().Contains(goRowSelect);
}

void TAdvStringGrid::CutSelectionToClipboard() {
    // What is emptied is what was copied and shown selected: the selection with its merged blocks whole.
    const TGridRect selection = CopySelection();
    if (FMouseActions->DisjunctRowSelect())
        ClearSelectedRows();
    else if (FMouseActions->DisjunctColSelect())
        ClearSelectedCols();
    else
        EmptyCutCells(selection);
    FClipLastOp = coCut;
    DoCellsChanged(TRect(selection.Left, selection.Top, selection.Right, selection.Bottom));
    if (RemovesCutRows())
        RemoveCutRows(selection);
    if (FNumHidden > 0)
        Invalidate();
}

void TAdvStringGrid::ClearSelectedRows() {
    for (Integer r = FixedRows(); r < RowCount(); ++r) {
        if (!GetRowSelect(RowSelectIndex(r)))
            continue;
        ClearRows(r, 1);
        if (FShowModified->Enabled())
            SetRowModified(r, true);
    }
}

void TAdvStringGrid::ClearSelectedCols() {
    for (Integer c = FixedCols(); c < ColCount(); ++c)
        if (GetColSelect(c))
            ClearCols(c, 1);
}

void TAdvStringGrid::EmptyCutCells(const TGridRect& Selection) {
    // Rows that go right after would have their undo steps written into the rows that move up in their
    // place, so a cut that removes its rows records none.
    ZOvoReziDoviRuzo* undo = RemovesCutRows() ? nullptr : UndoRedo();
    if (undo != nullptr)
        undo->StartSequence();
    for (Integer r = Selection.Top; r <= Selection.Bottom; ++r) {
        for (Integer c = Selection.Left; c <= Selection.Right; ++c) {
            if (!CutEmpties(c, r))
                continue;
            const Integer realCol = RealColIndex(c);
            if (undo != nullptr)
                undo->RegisterChange(realCol, r, GetCellEx(realCol, r), u"");
            SetCellEx(realCol, r, u"");
        }
        if (FShowModified->Enabled())
            SetRowModified(r, true);
    }
    if (FNavigation->AllowFmtClipboard())
        FreeCellProperties(RealColIndex(Selection.Left), Selection.Top, RealColIndex(Selection.Right),
                           Selection.Bottom);
    if (undo != nullptr)
        undo->StopSequence();
}

void TAdvStringGrid::RemoveCutRows(const TGridRect& Selection) {
    if (!FMouseActions->DisjunctRowSelect()) {
        RemoveRows(Selection.Top, Selection.Bottom - Selection.Top + 1);
        return;
    }
    TIntList rows(-1, -1);
    for (Integer r = FixedRows(); r < RowCount(); ++r)
        if (GetRowSelect(RowSelectIndex(r)))
            rows.Add(r);
    ClearRowSelectAll();
    RemoveRowList(&rows);
}
