// TAdvStringGrid's printing and print preview: the print job around the printer, and the page engine that
// measures and fits columns, breaks the table into column bands and pages, repeats fixed rows and
// columns, and places headers, footers and the outer frame. Cells are measured and drawn by
// AdvGridPrintCell.cpp. Every layout value is in 0.1 mm (MM_LOMETRIC): y is 0 at the page's top edge and
// grows upward, so positions on the page are negative.
#include <algorithm>
#include <climits>

#include "grid/engine/AdvGrid.h"
#include "grid/files/AdvGridPrintPass.h"
#include "platform/framework/Forms.h"
#include "platform/framework/Printers.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/DateTime.h"
#include "platform/win32/wingdi.h"
#include "platform/win32/winuser.h"
#include "render/AsgHTMLE.h"

using namespace AdvGrid;

namespace {

// The column tables hold 513 entries, so printing covers displayed columns 0 to 511.
constexpr Integer LastPrintColumn = 511;

// The pass is the grid's for the length of one engine run, also when the run fails.
class PassScope {
public:
    // Keeps the slot's old value and installs the new pass, so a run nested inside another gets
    // the outer pass back when it ends.
    PassScope(TPrintPassContext*& slot, TPrintPassContext* pass) : FSlot(slot), FPrevious(slot) {
        slot = pass;
    }
    // Runs during stack unwinding as well, so an exception thrown out of BuildPrintPages never
    // leaves FPrintPass pointing at the dead local pass.
    ~PassScope() { FSlot = FPrevious; }

private:
    // A reference to the grid's own member, so the scope must not outlive the grid.
    TPrintPassContext*& FSlot;
    TPrintPassContext* FPrevious;
};

// The screen's horizontal resolution; 96 when no screen DC can be had.
Integer ScreenPixelsPerInch() {
    // The screen DC is only borrowed for one GetDeviceCaps query and is released before returning.
    HDC screen = GetDC(nullptr);
    if (!screen)
        return 96;
    Integer dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    // A zero or negative answer also falls back to 96, so the later divisions by this value never
    // divide by zero.
    return dpi > 0 ? dpi : 96;
}

// Shows the hourglass while it lives, and the cursor there was before on every way out.
class HourGlass {
public:
    // The current cursor is saved before the switch. Copying is deleted, so the saved cursor is
    // put back exactly once.
    HourGlass() : FSaved(Screen()->Cursor()) { Screen()->SetCursor(crHourGlass); }
    ~HourGlass() { Screen()->SetCursor(FSaved); }
    HourGlass(const HourGlass&) = delete;
    HourGlass& operator=(const HourGlass&) = delete;

private:
    TCursor FSaved;
};

// How often a print job lets the program's windows paint: often enough to look alive, seldom enough to
// cost the job nothing.
constexpr DWORD PaintInterval = 100;

// Paints the program's windows when PaintInterval has passed since they last were: a long job runs on the
// GUI thread, and its windows should not look frozen meanwhile. Previews are left alone; they run inside
// a window's own painting.
void KeepWindowsPainted(TPrintPassContext& pass) {
    // Only a pass drawing onto the printer's own canvas pumps painting; preview and off-printer
    // passes return here.
    if (!pass.printerJob)
        return;
    const DWORD now = GetTickCount();
    // The unsigned subtraction survives the tick counter wrapping: with paintedAt 0xFFFFFFF0 and
    // now 0x10 the difference is 32, so nothing paints yet.
    if (now - pass.paintedAt < PaintInterval)
        return;
    win32::PaintPendingWindows();
    // The tick is read again after painting, so the time spent painting does not count toward the
    // next interval.
    pass.paintedAt = GetTickCount();
}

// Only the three top positions; ppNone and the bottom positions give false.
bool IsTop(TPrintPosition position) {
    return position == ppTopLeft || position == ppTopRight || position == ppTopCenter;
}

// Only the three bottom positions; ppNone and the top positions give false.
bool IsBottom(TPrintPosition position) {
    return position == ppBottomLeft || position == ppBottomRight || position == ppBottomCenter;
}

} // namespace

// ---- The print and preview families ----

void TAdvStringGrid::Print() {
    // The whole grid, with no row or column filter; ClampPrintRange later trims the right edge to
    // column 511.
    PrintRange(TGridRect{0, 0, ColCount() - 1, RowCount() - 1}, false);
}

// The current selection rectangle becomes the printed range.
void TAdvStringGrid::PrintSelection() {
    PrintRange(Selection(), false);
}

// Any rectangle may be passed; it is clamped to the grid and to column 511 before printing.
void TAdvStringGrid::PrintRect(const TGridRect& Gridrect) {
    PrintRange(Gridrect, false);
}

// The full grid is passed with SelectedOnly set, so IsPrintRow and IsPrintCol decide from the
// selection settings which rows and columns appear.
void TAdvStringGrid::PrintSelectedRows() {
    PrintRange(TGridRect{0, 0, ColCount() - 1, RowCount() - 1}, true);
}

// Makes the same call as PrintSelectedRows; the selection mode, read by IsPrintRow and IsPrintCol,
// decides what is left out.
void TAdvStringGrid::PrintSelectedCols() {
    PrintRange(TGridRect{0, 0, ColCount() - 1, RowCount() - 1}, true);
}

// Previews draw into Displayrect, which is given in the canvas's device units.
void TAdvStringGrid::PrintPreview(TCanvas* Canvas, const TRect& Displayrect) {
    PrintPreviewRange(Canvas, Displayrect, false, TGridRect{0, 0, ColCount() - 1, RowCount() - 1});
}

// Like PrintPreview, but for the given cell rectangle.
void TAdvStringGrid::PrintPreviewRect(TCanvas* Canvas, const TRect& Displayrect, const TGridRect& Gridrect) {
    PrintPreviewRange(Canvas, Displayrect, false, Gridrect);
}

// Previews only the current selection rectangle.
void TAdvStringGrid::PrintPreviewSelection(TCanvas* Canvas, const TRect& Displayrect) {
    PrintPreviewRange(Canvas, Displayrect, false, Selection());
}

// Full grid with SelectedOnly set; the row and column filters pick what is shown.
void TAdvStringGrid::PrintPreviewSelectedRows(TCanvas* Canvas, const TRect& Displayrect) {
    PrintPreviewRange(Canvas, Displayrect, true, TGridRect{0, 0, ColCount() - 1, RowCount() - 1});
}

// Makes the same call as PrintPreviewSelectedRows.
void TAdvStringGrid::PrintPreviewSelectedCols(TCanvas* Canvas, const TRect& Displayrect) {
    PrintPreviewRange(Canvas, Displayrect, true, TGridRect{0, 0, ColCount() - 1, RowCount() - 1});
}

// Draws the whole grid onto any canvas, not through a print job.
void TAdvStringGrid::PrintDraw(TCanvas* Canvas, const TRect& DrawRect) {
    PrintDrawRect(Canvas, DrawRect, TGridRect{0, 0, ColCount() - 1, RowCount() - 1});
}

void TAdvStringGrid::PrintDrawRect(TCanvas* Canvas, const TRect& DrawRect, const TGridRect& Gridrect) {
    // In pmPrint mode the page size is taken from the canvas's clip box, not from DrawRect.
    FPrintRect = ClampPrintRange(Gridrect);
    PrevRect = DrawRect;
    // With the range set to 1 to 1, PrintPageDrawn holds only for the first page, so only page 1
    // gets its header, footer and frame. On a canvas other than the printer's, StartPrintPage
    // never calls NewPage.
    FPrintPageFrom = FPrintPageTo = FPrintPageNum = 1;
    HDC dc = Canvas->Handle();
    const int oldMode = GetMapMode(dc);
    SetMapMode(dc, MM_LOMETRIC);
    try {
        // A page count of 1 makes FormatPageNumber print the bare number, never the separated
        // "n/total" form.
        BuildPrintPages(Canvas, pmPrint, 1, false);
    } catch (...) {
        // The caller's mapping mode is restored on failure as well as on success.
        SetMapMode(dc, oldMode);
        throw;
    }
    SetMapMode(dc, oldMode);
}

// Sets the one page a later preview draws; PrintPreviewRange keeps these fields and only consults
// its handler's range.
void TAdvStringGrid::SetPreviewPage(Integer Value) {
    FPrintPageFrom = Value;
    FPrintPageTo = Value;
}

// One point is 254/72 tenths of a millimetre. For 10 pt at fit scale 1 this gives 2540 / 72 =
// 35.28, truncated to 35 and returned as -35. A negative height asks for the character height
// rather than the cell height. At scale 0.8 the result is -28.
Integer TAdvStringGrid::MapFontHeight(Integer pointsize) const {
    // The integer product first, then real arithmetic, as the height has always been computed.
    const Integer product = pointsize * 254;
    return -static_cast<Integer>(product / 72.0 * Fontscalefactor);
}

// The inverse conversion, truncated toward zero: a height of 35 gives 35 * 72 / 254 = 9.92, so 9
// points. A round trip from 10 pt therefore comes back one point short.
Integer TAdvStringGrid::MapFontSize(Integer Height) {
    return static_cast<Integer>(Height * 72.0 / 254.0);
}

// Left and Top may end up beyond Right or Bottom. For example, Left 600 against a Right clamped to
// 511 gives an empty band loop in BuildPrintPages, and that pass yields 0 pages.
TGridRect TAdvStringGrid::ClampPrintRange(TGridRect Gridrect) {
    Gridrect.Left = std::max<Integer>(Gridrect.Left, 0);
    Gridrect.Top = std::max<Integer>(Gridrect.Top, 0);
    Gridrect.Right = std::min({Gridrect.Right, ColCount() - 1, LastPrintColumn});
    Gridrect.Bottom = std::min(Gridrect.Bottom, RowCount() - 1);
    return Gridrect;
}

void TAdvStringGrid::PrintRange(TGridRect Gridrect, bool SelectedOnly) {
    Gridrect = ClampPrintRange(Gridrect);
    // The hourglass stays up for the whole job, including both passes, and is reset however the
    // function leaves.
    HourGlass waiting;
    ExportNotification(esExportStart, -1);
    FPrintRect = Gridrect;
    TPrinter* printer = Printer();
    // With the default settings this forces portrait, whatever was chosen in the print dialog.
    if (!PrintSettings()->UseDefaultOrientation())
        printer->SetOrientation(PrintSettings()->Orientation());
    HDC printerDC = printer->Handle();
    // Converts the printable area from printer pixels to tenths of a millimetre for the counting
    // pass. At 600 dpi and 4960 pixels wide, 254 / 600 * 4960 = 2099.7, so 2100.
    PrevRect = TRect(
        0, 0,
        static_cast<Integer>(Round(254.0 / GetDeviceCaps(printerDC, LOGPIXELSX) * printer->PageWidth())),
        static_cast<Integer>(Round(254.0 / GetDeviceCaps(printerDC, LOGPIXELSY) * printer->PageHeight())));
    // The title is set before BeginDoc, so the job that starts carries it.
    printer->SetTitle(PrintSettings()->JobName());
    printer->BeginDoc();
    TCanvas* canvas = printer->Canvas();
    HDC dc = canvas->Handle();
    // Restored on every path below, so the printer canvas goes back to the caller's mapping mode.
    const int oldMode = GetMapMode(dc);

    Integer total = 0;
    try {
        // Fast printing skips the counting pass. The range then runs from 1 to INT_MAX, so every
        // page prints, and the handler sees INT_MAX as the total.
        if (FFastPrint) {
            total = INT_MAX;
        } else {
            SetMapMode(dc, MM_LOMETRIC);
            // The counting pass takes its page size from PrevRect, as computed above, and passes
            // -1 as the page count.
            total = BuildPrintPages(canvas, pmCountPrint, -1, SelectedOnly);
        }
        FPrintPageFrom = 1;
        FPrintPageTo = total;
        FPrintPageNum = total;
        // OnPrintStart may narrow the range. A zero or inverted range aborts the job that BeginDoc
        // has already opened.
        if (OnPrintStart) {
            OnPrintStart(this, total, FPrintPageFrom, FPrintPageTo);
            if (FPrintPageFrom == 0 || FPrintPageTo == 0 || FPrintPageFrom > FPrintPageTo) {
                SetMapMode(dc, oldMode);
                printer->Abort();
                return;
            }
        }
    } catch (...) {
        // A job that failed before its first page is drawn is dropped, so that the printer is free again.
        SetMapMode(dc, oldMode);
        if (printer->Printing())
            printer->Abort();
        throw;
    }
    // From here on, FPrintPageNum holds the last page to print rather than the counted total.
    FPrintPageNum = FPrintPageTo;

    try {
        // The drawing pass receives the counted total, which FormatPageNumber uses for its
        // "page/total" text.
        BuildPrintPages(canvas, pmPrint, total, SelectedOnly);
    } catch (...) {
        SetMapMode(dc, oldMode);
        // EndDoc closes the job with the pages drawn so far. Any exception EndDoc raises is
        // swallowed, so the caller sees the drawing exception.
        try {
            printer->EndDoc();
        } catch (const Exception&) {
            // The drawing failure is the one the caller hears of.
        }
        throw;
    }
    SetMapMode(dc, oldMode);
    // The mapping mode is restored before EndDoc, and esExportDone is sent only on this success
    // path.
    printer->EndDoc();
    ExportNotification(esExportDone, -1);
}

void TAdvStringGrid::PrintPreviewRange(TCanvas* Canvas, const TRect& Displayrect, bool SelectedOnly,
                                       TGridRect Gridrect) {
    Gridrect = ClampPrintRange(Gridrect);
    ExportNotification(esExportStart, -1);
    FPrintRect = Gridrect;
    HDC dc = Canvas->Handle();
    const int oldMode = GetMapMode(dc);
    try {
        SetMapMode(dc, MM_LOMETRIC);
        // Displayrect is in device pixels. The preview branch of BuildPrintPages converts PrevRect
        // to logical units in place.
        PrevRect = Displayrect;
        // Without a counting pass the handler is told there is one page.
        Integer total = 1;
        if (!FFastPrint) {
            total = BuildPrintPages(Canvas, pmCountPreview, -1, SelectedOnly);
            FPrintPageNum = total;
        }
        // Raised for the handler and the drawing pass, and cleared on every exit, whether normal
        // or by exception.
        FIsPrintPreview = true;
        Integer fromPage = 1;
        Integer toPage = total;
        if (OnPrintStart)
            OnPrintStart(this, total, fromPage, toPage);
        // The handler's range only decides whether anything is drawn; the page drawn is the grid's.
        if (fromPage > 0 && toPage > 0 && toPage >= fromPage) {
            // The counting pass replaced PrevRect with its logical-unit conversion, so the device
            // rectangle is put back. The drawing pass then converts from the same start and gets
            // the same page size.
            PrevRect = Displayrect;
            BuildPrintPages(Canvas, pmPreview, total, SelectedOnly);
        }
    } catch (...) {
        SetMapMode(dc, oldMode);
        ExportNotification(esExportDone, -1);
        FIsPrintPreview = false;
        throw;
    }
    SetMapMode(dc, oldMode);
    ExportNotification(esExportDone, -1);
    FIsPrintPreview = false;
}

// Returns the longest line length, in string code units, over every row of the grid, not just the
// print range. An empty cell yields one empty line of length 0.
Integer TAdvStringGrid::GetMaxColumnLineLength(Integer ACol) {
    Integer longest = 0;
    for (Integer r = 0; r < RowCount(); ++r) {
        String text = SaveCell(ACol, r);
        // The loop ends only once CutFirstLine has consumed text down to empty.
        do {
            String line = CutFirstLine(text, FMultilineCells);
            longest = std::max<Integer>(longest, static_cast<Integer>(line.size()));
        } while (!text.empty());
    }
    return longest;
}

// ---- The engine ----

bool TAdvStringGrid::PrintPageDrawn() const {
    // Valid only while FPrintPass is set, that is, inside BuildPrintPages. It compares the 1-based
    // current page against FPrintPageFrom..FPrintPageTo, and only in drawing passes.
    const TPrintPassContext& pass = *FPrintPass;
    return pass.Drawing() && pass.pageIndex + 1 >= FPrintPageFrom && pass.pageIndex + 1 <= FPrintPageTo;
}

// Without SelectedOnly every row prints. Otherwise, in order: fixed rows print when
// FixedCellsAlways is set; disjunct row selection asks each row, using the real index when the
// selection is persistent; and failing both, the selection's Top..Bottom decides.
bool TAdvStringGrid::IsPrintRow(Integer ARow) {
    if (!FPrintPass->selectedOnly)
        return true;
    if (ARow < FixedRows() && PrintSettings()->FixedCellsAlways())
        return true;
    if (MouseActions()->DisjunctRowSelect())
        return GetRowSelect(MouseActions()->RowSelectPersistent() ? RealRowIndex(ARow) : ARow);
    const TGridRect selection = Selection();
    return selection.Top <= ARow && ARow <= selection.Bottom;
}

// Under disjunct row selection every column prints. That check comes before the fixed-column rule,
// so FixedCellsAlways plays no part there.
bool TAdvStringGrid::IsPrintCol(Integer ACol) {
    if (!FPrintPass->selectedOnly)
        return true;
    if (MouseActions()->DisjunctRowSelect())
        return true;
    if (ACol < FixedCols() && PrintSettings()->FixedCellsAlways())
        return true;
    if (MouseActions()->DisjunctColSelect())
        return GetColSelect(ACol);
    const TGridRect selection = Selection();
    return selection.Left <= ACol && ACol <= selection.Right;
}

// Fills MaxWidths for the range, in tenths of a millimetre, and may record each row's heights for
// GetPrintRowHeight.
void TAdvStringGrid::MeasurePrintColumns() {
    TPrintPassContext& pass = *FPrintPass;
    TPrintSettings* settings = PrintSettings();
    for (Integer c = FPrintRect.Left; c <= FPrintRect.Right; ++c)
        MaxWidths[c] = 0;
    // Without auto-sizing, a column keeps its screen width scaled to paper: 64 pixels at 96 dpi
    // gives 64 * 254 / 96 = 169.3, so 169.
    if (settings->NoAutoSize()) {
        for (Integer c = FPrintRect.Left; c <= FPrintRect.Right; ++c)
            if (IsPrintCol(c))
                MaxWidths[c] = static_cast<Integer>(Round(ColWidths(c) * pass.screenToPaper));
        return;
    }
    // When every column of the range prints and is measured, the heights measured here are the ones the
    // rows take (at scale 1); they are kept, so that a row's cells are measured once, not once more for
    // its height.
    const bool keepHeights = !pass.selectedOnly && !settings->UseFixedWidth();
    // Cleared on every pass, so no heights from an earlier run or another page size are ever
    // reused.
    pass.measuredRows.clear();
    // Rows that are never measured keep a default entry. GetPrintRowHeight trusts only entries
    // whose last height is non-negative.
    if (keepHeights)
        pass.measuredRows.resize(static_cast<std::size_t>(RowCount()));
    auto measureRow = [&](Integer row) {
        KeepWindowsPainted(pass);
        TPrintPassContext::MeasuredRow measured;
        for (Integer c = FPrintRect.Left; c <= FPrintRect.Right; ++c) {
            if (!IsPrintCol(c))
                continue;
            const Integer real = RealColIndex(c);
            // With fixed widths, each printable column becomes at least FixedWidth unless the cell
            // is merged across. Nothing is measured, and keepHeights is false in this case.
            if (settings->UseFixedWidth()) {
                if (settings->FixedWidth() > MaxWidths[c] && !IsXMergedCell(real, row))
                    MaxWidths[c] = settings->FixedWidth();
                continue;
            }
            // Returns the cell's width in X and its height in Y, in layout units.
            const TPoint size = MeasurePrintCell(real, row);
            // A cell merged across columns never widens its own column, since its width spreads
            // over several.
            if (size.X > MaxWidths[c] && !IsXMergedCell(real, row))
                MaxWidths[c] = size.X;
            // last keeps the height of the range's last printable cell, merged or not. It is the
            // fallback when every cell of the row is merged vertically.
            measured.last = size.Y;
            if (!IsYMergedCell(real, row))
                measured.tallest = std::max(measured.tallest, size.Y);
        }
        if (keepHeights)
            pass.measuredRows[static_cast<std::size_t>(row)] = measured;
    };
    // Repeated fixed rows appear on every page even when they lie outside the range, so they are
    // measured first.
    if (settings->RepeatFixedRows())
        for (Integer r = 0; r < FixedRows(); ++r)
            measureRow(r);
    for (Integer r = FPrintRect.Top; r <= FPrintRect.Bottom; ++r)
        measureRow(r);
}

// Scales every column so the printable ones fill the width between the margins, subject to the
// FitToPage mode.
void TAdvStringGrid::FitPrintColumns() {
    TPrintPassContext& pass = *FPrintPass;
    TPrintSettings* settings = PrintSettings();
    pass.fitScale = 1.0;
    if (settings->FitToPage() == fpNever)
        return;
    Integer total = 0;
    for (Integer c = FPrintRect.Left; c <= FPrintRect.Right; ++c)
        if (IsPrintCol(c))
            total += MaxWidths[c] + pass.spacing;
    // Spacing is counted for each column of the range. Example: widths 300, 400 and 500 with
    // spacing 20 give total 1260 and spacingTotal 60.
    const Integer spacingTotal = (FPrintRect.Right - FPrintRect.Left + 1) * pass.spacing;
    double scale = 1.0;
    // Skipped when the widths add up to zero, avoiding division by zero. Continuing the example on
    // a 2100-wide page with 100 margins: (2100 - 200 - 60) / 1200 = 1.533.
    if (total != spacingTotal)
        scale = static_cast<double>(pass.pageWidth - settings->RightSize() - settings->LeftSize() -
                                    spacingTotal) /
                (total - spacingTotal);
    // fpShrink caps the example's 1.533 at 1.0. fpGrow keeps it, turning the widths into 460, 613
    // and 766. Modes not listed keep the computed scale.
    switch (settings->FitToPage()) {
    case fpShrink:
        scale = std::min(scale, 1.0);
        break;
    case fpGrow:
        scale = std::max(scale, 1.0);
        break;
    case fpCustom:
        // The handler is asked only when scaling would change something; refusing keeps the
        // natural widths.
        if (scale != 1.0 && OnFitToPage) {
            bool allow = true;
            OnFitToPage(this, scale, allow);
            if (!allow)
                scale = 1.0;
        }
        break;
    default:
        break;
    }
    // fitScale becomes Fontscalefactor in DrawHeaderFooter and GetPrintRowHeight, so fonts shrink
    // or grow along with the columns.
    pass.fitScale = scale;
    if (scale != 1.0)
        for (Integer c = FPrintRect.Left; c <= FPrintRect.Right; ++c)
            MaxWidths[c] = static_cast<Integer>(MaxWidths[c] * scale);
}

// Sets headerHeight and footerHeight, the space kept at the top and bottom of each page. It runs
// at each band's start and after each page break.
void TAdvStringGrid::CalcPrintHeaderFooter() {
    TPrintPassContext& pass = *FPrintPass;
    TPrintSettings* settings = PrintSettings();
    const bool titleLines = settings->TitleLines()->Count() > 0;
    const bool anyTop = IsTop(settings->Time()) || IsTop(settings->Date()) || IsTop(settings->PageNr()) ||
                        IsTop(settings->Title());
    const bool anyBottom = IsBottom(settings->Time()) || IsBottom(settings->Date()) ||
                           IsBottom(settings->PageNr()) || IsBottom(settings->Title());
    // An HTML title block takes its own height instead of a line per title line. It is laid out in the
    // counting passes too, so that they break the pages where the drawing pass does.
    const String html = PrintHTMLTitle();
    // Reset on every call, so a title position that changes between calls cannot keep an old block
    // height.
    pass.titleBlockHeight = 0;
    // Laid out but not drawn, at the same top edge DrawHeaderFooter later draws it at.
    if (!html.empty() && IsTop(settings->Title()))
        pass.titleBlockHeight =
            RenderPrintTitle(html, settings->HeaderFont(), -settings->HeaderSize(), false);
    else if (!html.empty() && IsBottom(settings->Title()))
        pass.titleBlockHeight = RenderPrintTitle(html, settings->FooterFont(), 0, false);
    if (anyTop) {
        // Example: lineGap 5, header text height 42, HeaderSize 100 and three plain title lines
        // give 5 + 42 + 100 + 2 * 42 = 231.
        pass.headerHeight = pass.lineGap + pass.headerTextHeight + settings->HeaderSize();
        if (IsTop(settings->Title()) && titleLines)
            pass.headerHeight += html.empty() ? (settings->TitleLines()->Count() - 1) * pass.headerTextHeight
                                              : pass.titleBlockHeight;
    } else {
        pass.headerHeight = settings->HeaderSize();
    }
    if (anyBottom) {
        // Anything at the bottom reserves two footer lines plus the gaps and the bottom margin.
        pass.footerHeight = 2 * (pass.lineGap + pass.footerTextHeight) + settings->FooterSize();
        if (IsBottom(settings->Title()) && titleLines)
            pass.footerHeight += html.empty() ? (settings->TitleLines()->Count() - 1) * pass.footerTextHeight
                                              : pass.titleBlockHeight;
    } else {
        // One footer line is kept free even when the footer is empty.
        pass.footerHeight = pass.lineGap + pass.footerTextHeight + settings->FooterSize();
    }
}

// Returns the title lines joined without separators, but only when there is no TitleText, there is
// at least one line, and their text classifies as HTML. An empty result means the title is not
// HTML.
String TAdvStringGrid::PrintHTMLTitle() {
    TPrintSettings* settings = PrintSettings();
    TStrings* lines = settings->TitleLines();
    if (!settings->TitleText().empty() || lines->Count() == 0 ||
        CellTextKind(lines->Text(), FEnableHTML) != CellKindHTML)
        return String();
    String html;
    for (Integer i = 0; i < lines->Count(); ++i)
        html += lines->Strings(i);
    return html;
}

// Returns the block's height in tenths of a millimetre. The layout is done in device pixels,
// drawing only when Draw is set.
Integer TAdvStringGrid::RenderPrintTitle(const String& HTML, TFont* Font, Integer Top, bool Draw) {
    TPrintPassContext& pass = *FPrintPass;
    TCanvas* canvas = pass.canvas;
    HDC dc = canvas->Handle();
    // The renderer lays out in device pixels, with the font at its size on this device.
    POINT corners[2] = {{PrintSettings()->LeftSize(), Top}, {pass.pageWidth, pass.pageBottom}};
    // Converted while MM_LOMETRIC is still active, before the switch to MM_TEXT.
    LPtoDP(dc, corners, 2);
    auto savedFont = std::make_unique<TFont>();
    savedFont->Assign(canvas->Font());
    const TBrushStyle savedBrush = canvas->Brush()->Style();
    SetMapMode(dc, MM_TEXT);
    canvas->Font()->Assign(Font);
    canvas->Font()->SetSize(Font->Size());
    canvas->Brush()->SetStyle(bsClear);
    auto render = [&](const TRect& bounds, bool measure) {
        THTMLRenderResult html;
        RenderMiniHTML(canvas, HTML, bounds, GridImages(), -1, -1, -1, -1, 1, false, measure, true, false,
                       true, true, true, false, String(), pass.deviceRatio, FURLColor, clNone, clNone,
                       0x00808080, html, FImageCache.get(), FContainer, nullptr, BiDiMode());
        return html.textHeight;
    };
    // The x corners are put in order, so the layout box has a non-negative width.
    const Integer left = std::min(corners[0].x, corners[1].x);
    const Integer right = std::max(corners[0].x, corners[1].x);
    const Integer top = corners[0].y;
    // The first call only measures, inside a box 65535 pixels tall, so the text is never cut off.
    // The second call draws into exactly the measured height.
    const Integer pixels = render(TRect(left, top, right, top + 65535), true);
    if (Draw && pixels > 0)
        render(TRect(left, top, right, top + pixels), false);
    // LOMETRIC comes back before DPtoLP, so the pixel height is converted into tenths of a
    // millimetre.
    SetMapMode(dc, MM_LOMETRIC);
    canvas->Font()->Assign(savedFont.get());
    canvas->Brush()->SetStyle(savedBrush);
    POINT extent[2] = {{0, 0}, {0, pixels}};
    DPtoLP(dc, extent, 2);
    // Taken as an absolute value because y grows upward in MM_LOMETRIC. At 600 dpi, 120 pixels
    // come to about 51.
    return std::abs(extent[1].y - extent[0].y);
}

// Runs after a page is finished and before pageIndex advances, so next is the 1-based number of
// the page about to begin.
void TAdvStringGrid::StartPrintPage() {
    TPrintPassContext& pass = *FPrintPass;
    pass.DrawBorderLines();
    const Integer next = pass.pageIndex + 2;
    // After OnPrintCancel the job ends with the page that was done: no further printer page begins.
    if (pass.stop || next < FPrintPageFrom || next > FPrintPageTo)
        return;
    // NewPage is called only when the page just finished was itself printed. With FPrintPageFrom
    // 3, finishing page 2 starts no sheet, so page 3 lands on the job's first sheet.
    if (pass.mode == pmPrint && pass.pageIndex + 1 >= FPrintPageFrom && Printer()->Printing() &&
        pass.canvas == Printer()->Canvas())
        Printer()->NewPage();
    // A new printer page starts in the printer's own units again.
    SetMapMode(pass.canvas->Handle(), MM_LOMETRIC);
    // Gives the handler the new page's number. The first page of each band gets its call from
    // BuildPrintPages instead.
    if (pass.Drawing() && OnPrintPage)
        OnPrintPage(this, pass.canvas, next, pass.pageWidth, pass.pageBottom);
}

// Draws the frame and rules of the current page in the border style, and only on printed pages.
void TAdvStringGrid::FinishPrintPage(Integer FromCol, Integer ToCol, Integer YPos) {
    TPrintPassContext& pass = *FPrintPass;
    pass.DrawBorderLines();
    if (!PrintPageDrawn())
        return;
    TPrintSettings* settings = PrintSettings();
    TCanvas* canvas = pass.canvas;
    canvas->Pen()->SetColor(clBlack);
    canvas->Pen()->SetStyle(settings->BorderStyle());
    canvas->Pen()->SetWidth(settings->Borders() == pbDouble ? 10 : 2);
    // When fixed columns repeat, the frame starts at their left edge, Indents[0], so it encloses
    // them too.
    const Integer left = pass.repeatFixedColsInBand ? Indents[0] : Indents[FromCol];
    const Integer right = Indents[ToCol + 1];
    // The frame's top is where the first row starts, and its bottom lies half a line gap below the
    // last row.
    const Integer top = -pass.headerHeight - settings->TitleSpacing();
    const Integer bottom = YPos + pass.lineGap / 2;
    const TPrintBorders borders = settings->Borders();
    if (borders == pbAround || borders == pbAroundVertical || borders == pbAroundHorizontal) {
        canvas->MoveTo(left, top);
        canvas->LineTo(right, top);
        canvas->LineTo(right, bottom);
        canvas->LineTo(left, bottom);
        canvas->LineTo(left, top);
    }
    if (borders == pbDouble || borders == pbHorizontal || borders == pbAroundHorizontal) {
        canvas->MoveTo(left, bottom);
        canvas->LineTo(right, bottom);
    }
    // Vertical rules are drawn at the left edge of each repeated fixed column; Indents[0]
    // coincides with the frame's left side.
    if ((borders == pbDouble || borders == pbVertical || borders == pbAroundVertical) &&
        pass.repeatFixedColsInBand)
        for (Integer i = 0; i < FixedCols(); ++i) {
            canvas->MoveTo(Indents[i], top);
            canvas->LineTo(Indents[i], bottom);
        }
}

// A table that prints in several column bands shows "page-band": the second page of the third band
// reads "2-3".
String TAdvStringGrid::FormatPageNumber() {
    TPrintPassContext& pass = *FPrintPass;
    TPrintSettings* settings = PrintSettings();
    String text;
    if (pass.multiBand) {
        text = IntToStr(pass.bandPageIndex + 1) + u"-" + IntToStr(pass.bandNumber);
        if (OnPrintGetPageNum)
            OnPrintGetPageNum(this, pass.bandPageIndex + 1, pass.bandNumber, text);
        return text;
    }
    // With PageNumberOffset 10 and MaxPagesOffset 10, page 1 of 5 with separator "/" reads
    // "11/15". The handler is given the number without the offset.
    if (!settings->PageNumSep().empty() && pass.pageCount > 1)
        text = IntToStr(pass.pageIndex + settings->PageNumberOffset() + 1) + settings->PageNumSep() +
               IntToStr(pass.pageCount + settings->MaxPagesOffset());
    else
        text = IntToStr(pass.pageIndex + settings->PageNumberOffset() + 1);
    if (OnPrintGetPageNum)
        OnPrintGetPageNum(this, pass.pageIndex + 1, pass.bandNumber, text);
    return text;
}

// Sets the fit scale as the font scale even on pages that are not printed, before the early
// return.
Integer TAdvStringGrid::DrawHeaderFooter() {
    TPrintPassContext& pass = *FPrintPass;
    Fontscalefactor = pass.fitScale;
    if (!PrintPageDrawn())
        return 0;
    TPrintSettings* settings = PrintSettings();
    TCanvas* canvas = pass.canvas;
    enum Slot { TopLeft, TopRight, TopCenter, BottomLeft, BottomRight, BottomCenter, SlotCount };
    String slots[SlotCount];
    // The slot is the position minus one, so the order of TPrintPosition must match Slot, with
    // ppNone just before TopLeft.
    auto add = [&](TPrintPosition position, const String& item) {
        if (position == ppNone)
            return;
        const int slot = static_cast<int>(position) - 1;
        // Left slots prepend and the others append. Time, date and page at top left therefore read
        // "page date time ", and at top right " time date page".
        if (slot == TopLeft || slot == BottomLeft)
            slots[slot] = item + u" " + slots[slot];
        else
            slots[slot] = slots[slot] + u" " + item;
    };
    add(settings->Time(), FormatDateTime(u"hh:nn", Now()));
    add(settings->Date(), FormatDateTime(settings->DateFormat(), Now()));
    add(settings->PageNr(),
        settings->PagePrefix() + u" " + FormatPageNumber() + u" " + settings->PageSuffix());
    const String htmlTitle = PrintHTMLTitle();
    const bool titleIsHTML = !htmlTitle.empty();
    // TitleText takes precedence over TitleLines, both in plain and in HTML form.
    if (!settings->TitleText().empty()) {
        add(settings->Title(), settings->TitleText());
    } else if (titleIsHTML) {
        // Drawn as a block of its own below.
    } else if (settings->TitleLines()->Count() > 0 && settings->Title() != ppNone) {
        // The first title line joins its slot with one blank, none when either is empty.
        const int slot = static_cast<int>(settings->Title()) - 1;
        const String line = settings->TitleLines()->Strings(0);
        const String blank = slots[slot].empty() || line.empty() ? String() : String(u" ");
        if (slot == TopLeft || slot == BottomLeft)
            slots[slot] = line + blank + slots[slot];
        else
            slots[slot] = slots[slot] + blank + line;
    }

    // The slot's column picks the x: the left margin; the right edge less the right margin and a
    // further 2 mm; or the centre of the whole page width. Widths come from whichever font is
    // selected when it is called.
    auto xFor = [&](int slot, const String& text) {
        const int column = slot % 3;
        if (column == 0)
            return settings->LeftSize();
        if (column == 1)
            return pass.pageWidth - canvas->TextWidth(text) - settings->RightSize() - 20;
        return (pass.pageWidth - canvas->TextWidth(text)) / 2;
    };
    // True only for plain title lines, with more than one of them.
    const bool moreTitleLines =
        settings->TitleText().empty() && !titleIsHTML && settings->TitleLines()->Count() > 1;
    Integer htmlHeight = 0;

    auto saveFont = std::make_unique<TFont>();
    saveFont->Assign(canvas->Font());
    const TBrushStyle saveBrush = canvas->Brush()->Style();

    canvas->Font()->Assign(settings->HeaderFont());
    canvas->Font()->SetHeight(MapFontHeight(settings->HeaderFont()->Size()));
    canvas->Brush()->SetStyle(bsClear);
    // The header line's text starts at the header margin. Each further title line sits one "gh"
    // height lower.
    for (int slot = TopLeft; slot <= TopCenter; ++slot)
        if (!slots[slot].empty())
            canvas->TextOut(xFor(slot, slots[slot]), -settings->HeaderSize(), slots[slot]);
    if (IsTop(settings->Title()) && moreTitleLines)
        for (Integer k = 1; k < settings->TitleLines()->Count(); ++k) {
            const String line = settings->TitleLines()->Strings(k);
            canvas->TextOut(xFor(static_cast<int>(settings->Title()) - 1, line),
                            -settings->HeaderSize() - k * canvas->TextHeight(u"gh"), line);
        }
    // The HTML title block at the top starts where the header line does.
    if (titleIsHTML && IsTop(settings->Title()))
        htmlHeight = RenderPrintTitle(htmlTitle, settings->HeaderFont(), -settings->HeaderSize(), true);

    canvas->Font()->Assign(settings->FooterFont());
    canvas->Font()->SetHeight(MapFontHeight(settings->FooterFont()->Size()));
    // An HTML title block at the bottom sits on the bottom margin, with the footer line above it.
    const Integer bottomBlock = titleIsHTML && IsBottom(settings->Title()) ? pass.titleBlockHeight : 0;
    if (bottomBlock > 0)
        htmlHeight = RenderPrintTitle(htmlTitle, settings->FooterFont(),
                                      pass.pageBottom + settings->FooterSize() + bottomBlock, true);
    // Example: pageBottom -2970, FooterSize 100, no block, lineGap 5 and footer text height 42
    // give -2823.
    const Integer footerY =
        pass.pageBottom + settings->FooterSize() + bottomBlock + pass.lineGap + pass.footerTextHeight;
    for (int slot = BottomLeft; slot <= BottomCenter; ++slot)
        if (!slots[slot].empty())
            canvas->TextOut(xFor(slot, slots[slot]), footerY, slots[slot]);
    // Further bottom title lines go below the footer line, one text height each: -2865 for the
    // first in the example.
    if (IsBottom(settings->Title()) && moreTitleLines)
        for (Integer k = 1; k < settings->TitleLines()->Count(); ++k) {
            const String line = settings->TitleLines()->Strings(k);
            canvas->TextOut(xFor(static_cast<int>(settings->Title()) - 1, line),
                            footerY - k * canvas->TextHeight(u"gh"), line);
        }

    canvas->Font()->Assign(saveFont.get());
    canvas->Brush()->SetStyle(saveBrush);
    // The height of the HTML block drawn on this page, or 0 when none was drawn.
    return htmlHeight;
}

// Returns the row's height on paper, including an eighth extra, and caches it for a single row.
Integer TAdvStringGrid::GetPrintRowHeight(Integer ARow) {
    TPrintPassContext& pass = *FPrintPass;
    TPrintSettings* settings = PrintSettings();
    if (ARow == pass.cachedRow)
        return pass.cachedHeight;
    // Not cached. 20 screen pixels at 96 dpi gives 52.9, rounded to 53, less 4 is 49.
    if (settings->NoAutoSizeRow())
        return static_cast<Integer>(Round(RowHeights(ARow) * pass.screenToPaper)) - 4;
    if (settings->UseFixedHeight()) {
        pass.cachedRow = ARow;
        pass.cachedHeight = settings->FixedHeight();
        return pass.cachedHeight;
    }
    Fontscalefactor = pass.fitScale;
    Integer largest = 0;
    Integer last = 0;
    // Stored heights are used only at fit scale 1, since they were measured before fitting changed
    // the font scale.
    const bool measured = pass.fitScale == 1.0 && ARow >= 0 &&
                          static_cast<std::size_t>(ARow) < pass.measuredRows.size() &&
                          pass.measuredRows[static_cast<std::size_t>(ARow)].last >= 0;
    if (measured) {
        largest = pass.measuredRows[static_cast<std::size_t>(ARow)].tallest;
        last = pass.measuredRows[static_cast<std::size_t>(ARow)].last;
    } else {
        // Here every column of the range is measured, without the IsPrintCol filter.
        for (Integer c = FPrintRect.Left; c <= FPrintRect.Right; ++c) {
            const Integer real = RealColIndex(c);
            last = MeasurePrintCell(real, ARow).Y;
            if (!IsYMergedCell(real, ARow))
                largest = std::max(largest, last);
        }
    }
    // When every cell is merged vertically, the last measured height stands in.
    Integer height = largest == 0 ? last : largest;
    // One eighth is added: 80 becomes 90.
    height += static_cast<Integer>(static_cast<std::uint32_t>(height) >> 3);
    // Whatever the handler sets is what gets cached and returned.
    if (OnPrintSetRowHeight)
        OnPrintSetRowHeight(this, ARow, height);
    pass.cachedRow = ARow;
    pass.cachedHeight = height;
    return height;
}

// Runs one counting or drawing pass over the range. Columns are cut into bands that fit the page
// width, and each band's rows are broken into pages. The return value is the number of pages.
Integer TAdvStringGrid::BuildPrintPages(TCanvas* Canvas, TPrintPassMode Mode, Integer PageCount,
                                        bool SelectedOnly) {
    TPrintPassContext pass;
    pass.grid = this;
    pass.canvas = Canvas;
    pass.mode = Mode;
    pass.pageCount = PageCount;
    pass.selectedOnly = SelectedOnly;
    pass.printerJob =
        (Mode == pmPrint || Mode == pmCountPrint) && Printer()->Printing() && Canvas == Printer()->Canvas();
    // The first check of a job paints at once: the print dialog has just uncovered part of the windows.
    pass.paintedAt = GetTickCount() - PaintInterval;
    // From here until the function returns, FPrintPass points at this local pass.
    PassScope scope(FPrintPass, &pass);
    TPrintSettings* settings = PrintSettings();
    HDC dc = Canvas->Handle();

    // Set-up.
    SetMapMode(dc, MM_TEXT);
    const Integer screenDpi = ScreenPixelsPerInch();
    const Integer canvasDpi = GetDeviceCaps(dc, LOGPIXELSX);
    // Canvas dots per screen pixel; a 600 dpi printer against a 96 dpi screen gives 6.25. The HTML
    // renderer receives this ratio.
    pass.deviceRatio = canvasDpi > 0 ? static_cast<double>(canvasDpi) / screenDpi : 1.0;
    SetMapMode(dc, MM_LOMETRIC);
    // Reset so the set-up measures text at its natural size; fitting happens later.
    Fontscalefactor = 1.0;
    // Owned by the pass and freed when the pass goes out of scope.
    pass.workFont = std::make_unique<TFont>();
    pass.workFont2 = std::make_unique<TFont>();
    pass.workPen = std::make_unique<TPen>();
    pass.workBrush = std::make_unique<TBrush>();
    pass.workBrush2 = std::make_unique<TBrush>();

    Canvas->Pen()->SetColor(clBlack);
    Canvas->Pen()->SetStyle(settings->BorderStyle());
    Canvas->Pen()->SetWidth(settings->Borders() == pbDouble ? 10 : 2);

    Canvas->Font()->Assign(settings->HeaderFont());
    Canvas->Font()->SetHeight(MapFontHeight(settings->HeaderFont()->Size()));
    // "gh" spans both ascender and descender, giving the full line height.
    pass.headerTextHeight = Canvas->TextHeight(u"gh");
    Canvas->Font()->Assign(settings->FooterFont());
    Canvas->Font()->SetHeight(MapFontHeight(settings->FooterFont()->Size()));
    pass.footerTextHeight = Canvas->TextHeight(u"gh");
    Canvas->Font()->Assign(settings->Font());
    Canvas->Font()->SetHeight(MapFontHeight(settings->Font()->Size()));
    pass.tableFontSize = settings->Font()->Size();
    // An eighth of the table font's line height: 35 gives 4.
    pass.lineGap = static_cast<std::uint16_t>(static_cast<std::uint32_t>(Canvas->TextHeight(u"gh")) >> 3);
    pass.halfG = static_cast<std::int16_t>(Canvas->TextWidth(u"g") / 2);

    switch (Mode) {
    case pmPrint: {
        // The page bottom is the clipping box's lower edge, below the top edge at 0 whichever way the
        // box's corners come.
        const TRect clip = Canvas->ClipRect();
        pass.pageWidth = clip.Right - clip.Left;
        pass.pageBottom = std::min(clip.Top, clip.Bottom);
        break;
    }
    case pmCountPrint:
        // PrintRange computed PrevRect in tenths of a millimetre with its top at 0, so an A4
        // height of 2970 gives pageBottom -2970.
        pass.pageWidth = PrevRect.Right - PrevRect.Left;
        pass.pageBottom = -PrevRect.Bottom - PrevRect.Top;
        break;
    // Previews convert the device rectangle to logical units, keep the result in PrevRect, and
    // take a negative height, since y runs upward.
    default: {
        POINT corners[2] = {{PrevRect.Left, PrevRect.Top}, {PrevRect.Right, PrevRect.Bottom}};
        DPtoLP(dc, corners, 2);
        PrevRect = TRect(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
        pass.pageWidth = PrevRect.Right - PrevRect.Left;
        pass.pageBottom = PrevRect.Bottom - PrevRect.Top;
        break;
    }
    }
    // Tenths of a millimetre per screen pixel: 2.646 at 96 dpi.
    pass.screenToPaper = 254.0 / screenDpi;
    FPrintPageRect = TRect(0, 0, pass.pageWidth, pass.pageBottom);
    // 2 mm plus ColumnSpacing between columns; nothing with fixed widths.
    pass.spacing = settings->UseFixedWidth() ? 0 : settings->ColumnSpacing() + 20;
    pass.fitScale = 1.0;

    MeasurePrintColumns();
    FitPrintColumns();
    // Called after fitting, so the handler sees the final widths.
    if (OnPrintSetColumnWidth)
        for (Integer c = FPrintRect.Left; c <= FPrintRect.Right; ++c)
            OnPrintSetColumnWidth(this, c, MaxWidths[c]);

    // Column bands.
    const Integer right = FPrintRect.Right;
    pass.startCol = pass.endCol = FPrintRect.Left;
    pass.pageIndex = 0;
    pass.bandNumber = 0;
    pass.lastBreakRow = -1;
    pass.multiBand = false;
    pass.stop = false;
    // esExportNewRow is used when the range starts at or above the last fixed row and reaches the
    // footer rows. Any smaller range reports esExportSelRow.
    const TGridExportState rowKind =
        FixedRows() >= FPrintRect.Top && FPrintRect.Bottom >= RowCount() - 1 - FixedFooters()
            ? esExportNewRow
            : esExportSelRow;
    // Each iteration lays out one band of columns, from the range's top row to its bottom, over as
    // many pages as it takes.
    while (pass.endCol <= right && !pass.stop) {
        ++pass.bandNumber;
        pass.bandPageIndex = 0;
        const Integer bandStart = pass.startCol;
        // Repeats in every band after the first, and in the first one too when the range starts
        // beyond column FixedCols. With one fixed column, Left 1 does not repeat in the first band
        // but Left 2 does.
        pass.repeatFixedColsInBand = FixedCols() > 0 && settings->RepeatFixedCols() &&
                                     (FPrintRect.Left < pass.startCol || FixedCols() < FPrintRect.Left);
        pass.fixedColsWidth = 0;
        if (pass.repeatFixedColsInBand)
            for (Integer c = 0; c < FixedCols(); ++c)
                pass.fixedColsWidth += MaxWidths[c] + pass.spacing;

        // Fill the band with the columns that fit.
        const Integer limit = pass.pageWidth - settings->RightSize();
        pass.bandWidth = pass.fixedColsWidth;
        // endCol advances only past a column that fits. With limit 1900 and widths of 800 plus 20
        // spacing: 820 and 1640 fit, 2460 does not, so endCol stops at the third column.
        while (pass.bandWidth <= limit && pass.endCol <= right) {
            pass.bandWidth += MaxWidths[pass.endCol] + pass.spacing;
            if (pass.bandWidth <= limit)
                ++pass.endCol;
        }
        // The column that overflowed is taken back out: width 1640, band holds two columns. When
        // every column fit, endCol is right + 1 and is clamped below.
        if (pass.bandWidth > limit) {
            pass.bandWidth -= MaxWidths[pass.endCol] + pass.spacing;
            --pass.endCol;
        }
        // A band always advances: when not even its first column fits, it holds that column alone, never
        // a second one drawn off the page.
        if (pass.endCol < bandStart) {
            pass.endCol = bandStart;
            pass.bandWidth += MaxWidths[bandStart] + pass.spacing;
        }
        pass.endCol = std::min(pass.endCol, right);
        // Decided before any page of the band is laid out, and once true it stays true. Every page
        // of a table wider than one band therefore uses the "page-band" number.
        pass.multiBand = pass.multiBand || pass.endCol < right;
        FPrintPageWidth = pass.bandWidth;
        FPrintColStart = pass.startCol;
        FPrintColEnd = pass.endCol;

        // Column edges.
        Indents[pass.startCol] = settings->Centered() ? 0 : settings->LeftSize();
        Indents[0] = Indents[pass.startCol];
        for (Integer c = pass.startCol; c <= pass.endCol; ++c)
            Indents[c + 1] = Indents[c] + (IsPrintCol(c) ? MaxWidths[c] + pass.spacing : 0);
        if (pass.repeatFixedColsInBand)
            for (Integer p = 1; p <= FixedCols() - 1; ++p)
                Indents[p] = Indents[p - 1] + MaxWidths[p - 1] + pass.spacing;
        // Centring shifts by half the free width: a 2100 page with a 1640 band gives 230.
        if (settings->Centered() && pass.bandWidth < pass.pageWidth) {
            const Integer d = (pass.pageWidth - pass.bandWidth) / 2;
            for (Integer c = pass.startCol; c <= pass.endCol + 1; ++c)
                Indents[c] += d;
            if (pass.repeatFixedColsInBand)
                for (Integer c = 0; c <= FixedCols(); ++c)
                    Indents[c] += d;
        }
        // Band columns move right by the repeated fixed columns' width, so they start after those
        // columns.
        for (Integer c = pass.startCol; c <= pass.endCol + 1; ++c)
            Indents[c] += pass.fixedColsWidth;

        CalcPrintHeaderFooter();
        pass.row = FPrintRect.Top;
        // Only the first page of each band is announced here; StartPrintPage announces the rest.
        if (pass.Drawing() && OnPrintPage)
            OnPrintPage(this, Canvas, pass.pageIndex + 1, pass.pageWidth, pass.pageBottom);

        // Rows.
        Integer laidOut = 0;
        while (pass.row <= FPrintRect.Bottom && !pass.stop) {
            KeepWindowsPainted(pass);
            ExportNotification(rowKind, pass.row);
            // At a page's first row the header is drawn and yPos moves to the table top: a header
            // height of 231 and TitleSpacing 50 give -281.
            if (laidOut == 0) {
                // HeaderHeight holds an HTML title block's height already.
                DrawHeaderFooter();
                pass.yPos = -pass.headerHeight - settings->TitleSpacing();
            }
            // Repeated fixed columns are drawn at the same yPos without advancing. The band's
            // cells then move yPos down by the height PrintRowCells returns.
            auto layRow = [&](Integer row) {
                if (pass.repeatFixedColsInBand)
                    PrintRowCells(pass.yPos, 0, FixedCols() - 1, row);
                pass.yPos -= PrintRowCells(pass.yPos, pass.startCol, pass.endCol, row);
            };
            // Fixed rows repeat at the top of a page, except on the first page when the range
            // itself begins with them. They never repeat while pass.row is 0.
            if (laidOut == 0 && pass.row > 0 && (pass.pageIndex > 0 || FPrintRect.Top >= FixedRows()) &&
                settings->RepeatFixedRows() && FixedRows() > 0) {
                for (Integer r = 0; r < FixedRows(); ++r)
                    layRow(r);
                ++laidOut;
            }
            // A row the loop reaches is laid out on this page whatever its height.
            if (IsPrintRow(pass.row))
                layRow(pass.row);
            ++pass.row;
            // The next row's height is looked ahead to decide the break; past the grid's last row
            // it counts as 0.
            const Integer next = pass.row < RowCount() ? GetPrintRowHeight(pass.row) : 0;
            ++laidOut;
            bool newPage = false;
            // The handler may force a break before pass.row.
            if (OnPrintNewPage)
                OnPrintNewPage(this, pass.row, newPage);
            // Full when the next row would reach into the footer. With pageBottom -2970 and
            // footerHeight 147 the limit is -2823; yPos -2790 and a next row of 40 give -2830, so
            // full.
            const bool full = pass.yPos - next < pass.pageBottom + pass.footerHeight;
            // Only drawing passes call these handlers, at a band's end, on a full page, or on a
            // forced break. OnPrintCancel may set stop, which ends both loops.
            if (pass.Drawing() && (pass.row > FPrintRect.Bottom || full || newPage)) {
                pass.DrawBorderLines();
                if (OnPrintPageDone)
                    OnPrintPageDone(this, Canvas, pass.row, pass.yPos, pass.pageIndex + 1, pass.pageWidth,
                                    pass.pageBottom);
                if (OnPrintCancel)
                    OnPrintCancel(this, pass.pageIndex + 1, pass.stop);
            }
            // A full page breaks only while rows remain. The page is finished before the next one
            // starts, and header heights are recomputed for it.
            if ((pass.row <= FPrintRect.Bottom && full) || newPage) {
                FinishPrintPage(pass.startCol, pass.endCol, pass.yPos);
                laidOut = 0;
                pass.lastBreakRow = pass.row;
                StartPrintPage();
                ++pass.pageIndex;
                ++pass.bandPageIndex;
                CalcPrintHeaderFooter();
            }
        }

        // The band's last page is framed unless a break at this very row already finished it.
        if (pass.lastBreakRow != pass.row)
            FinishPrintPage(pass.startCol, pass.endCol, pass.yPos);
        // pageIndex advances even after the last band, so on return it equals the number of pages
        // laid out: one band over two pages returns 2.
        pass.startCol = pass.endCol + 1;
        pass.endCol = pass.startCol;
        if (pass.endCol <= right)
            StartPrintPage();
        ++pass.pageIndex;
    }

    pass.DrawBorderLines();
    // Called at the end of counting passes as well as drawing passes.
    if (OnPrintDone)
        OnPrintDone(this);
    return pass.pageIndex;
}

// Printing lays out displayed columns 0 .. 511; the tables' last entry is the right edge of column 511.
constexpr Integer PrintLayoutColumns = 512;

// Holds the widths from the most recent pass; only columns 0 to 511 are accepted.
Integer TAdvStringGrid::GetPrintColWidth(Integer ACol) const {
    if (ACol < 0 || ACol >= PrintLayoutColumns)
        throw EAdvGridError(AdvGridErrors::ColumnsNotInRange);
    return MaxWidths[ACol];
}

// Returns the left edge from the most recent pass's last band; only columns 0 to 511 are accepted.
Integer TAdvStringGrid::GetPrintColOffset(Integer ACol) const {
    if (ACol < 0 || ACol >= PrintLayoutColumns)
        throw EAdvGridError(AdvGridErrors::ColumnsNotInRange);
    return Indents[ACol];
}
