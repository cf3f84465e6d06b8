// Benchmark of the grid's printing, in one run: a 10,000-row log of 32 columns, as the console's logs
// are, printed with Print to the PDF printer, against plain code drawing the same table on the same
// printer: each band of columns that fits the page, page after page, every cell's text with DrawText and
// its lines with MoveTo and LineTo, in the same units and fonts. Each reports its pages, the time per
// page, and the ratio of the two.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "grid/engine/AdvGrid.h"
#include "platform/backend/file.h"
#include "platform/framework/Printers.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/UString.h"
#include "platform/win32/windraw.h"
#include "platform/win32/wingdi.h"
#include "platform/win32/winspool.h"

namespace {

using bench::SecondsSince;
using bench::StartPlatformOnce;

constexpr Integer Rows = 10000;
constexpr Integer Columns = 32;

// The cell texts of the log: a date, a time, 28 values and two empty columns, as the log tick writes them.
String CellText(Integer c, Integer r) {
    if (r == 0)
        return c == 0 ? String(u"Date") : c == 1 ? String(u"Time") : u"Data " + IntToStr(c - 1);
    if (c == 0)
        return u"15.01.2026";
    if (c == 1)
        return u"10:" + IntToStr(10 + r / 60 % 50) + u":" + IntToStr(10 + r % 50);
    if (c >= 30)
        return String();
    return FloatToStr(((r * 7 + c * 13) % 4000) / 10.0);
}

void FillLog(TAdvStringGrid& grid) {
    grid.SetColCount(Columns);
    grid.SetRowCount(Rows + 1);
    grid.SetFixedRows(1);
    grid.SetFixedCols(0);
    grid.Font()->SetName(u"Tahoma");
    grid.Font()->SetHeight(-12);
    for (TFont* font : {grid.PrintSettings()->Font(), grid.PrintSettings()->HeaderFont(),
                        grid.PrintSettings()->FooterFont()}) {
        font->SetName(u"Tahoma");
        font->SetHeight(-11);
    }
    for (Integer r = 0; r <= Rows; ++r)
        for (Integer c = 0; c < Columns; ++c)
            grid.SetCells(c, r, CellText(c, r));
}

// Makes the PDF printer the current one, writing into folder.
void UsePdfPrinter(const std::string& file) {
    Printer()->SetPrinterIndex(Printer()->Printers()->IndexOf(PdfPrinterName));
    Printer()->SetOutputFile(Utf8ToString(file));
}

// The table drawn straight onto the printer: widths from the widest text of each column plus the grid's
// spacing, rows at the grid's pitch, bands of the columns that fit, the frame lines of every cell.
Integer DrawTableDirectly() {
    TPrinter* printer = Printer();
    printer->BeginDoc();
    TCanvas* canvas = printer->Canvas();
    HDC dc = canvas->Handle();
    SetMapMode(dc, MM_LOMETRIC);
    const TRect clip = canvas->ClipRect();
    const Integer pageWidth = clip.Right - clip.Left;
    const Integer pageBottom = std::min(clip.Top, clip.Bottom);
    canvas->Font()->SetName(u"Tahoma");
    canvas->Font()->SetHeight(-31); // 9 points in 0.1 mm
    canvas->Brush()->SetStyle(bsClear);
    canvas->Pen()->SetWidth(3);
    const Integer textHeight = canvas->TextHeight(u"gh");
    const Integer lineGap = textHeight / 8;
    const Integer pitch = textHeight + textHeight / 8 + 2 * lineGap;
    const Integer footer = lineGap + textHeight;

    std::vector<Integer> widths(Columns, 0);
    for (Integer c = 0; c < Columns; ++c)
        for (Integer r : {0, 1, 2, 3})
            widths[static_cast<size_t>(c)] =
                std::max(widths[static_cast<size_t>(c)], canvas->TextWidth(CellText(c, r)) + 20);

    Integer pages = 0;
    for (Integer first = 0; first < Columns;) {
        Integer last = first;
        Integer bandWidth = widths[static_cast<size_t>(first)];
        while (last + 1 < Columns && bandWidth + widths[static_cast<size_t>(last + 1)] <= pageWidth)
            bandWidth += widths[static_cast<size_t>(++last)];
        const Integer left = (pageWidth - bandWidth) / 2;
        Integer y = 0;
        for (Integer r = 0; r <= Rows; ++r) {
            if (r == 0 || y - pitch < pageBottom + footer) {
                if (pages > 0)
                    printer->NewPage();
                SetMapMode(dc, MM_LOMETRIC);
                ++pages;
                y = 0;
            }
            Integer x = left;
            for (Integer c = first; c <= last; ++c) {
                const Integer w = widths[static_cast<size_t>(c)];
                const String text = CellText(c, r);
                RECT box{x + 10, y - lineGap, x + w - 10, y - pitch};
                DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box,
                          DT_SINGLELINE | DT_NOPREFIX | DT_EDITCONTROL);
                canvas->MoveTo(x, y);
                canvas->LineTo(x + w, y);
                canvas->LineTo(x + w, y - pitch);
                canvas->LineTo(x, y - pitch);
                canvas->LineTo(x, y);
                x += w;
            }
            y -= pitch;
        }
        first = last + 1;
    }
    printer->EndDoc();
    return pages;
}

void BM_PrintLogAgainstDirectDrawing(benchmark::State& state) {
    StartPlatformOnce();
    const std::string folder = backend::MakeTemporaryDirectory("zelmor-bench-print");
    for (auto _ : state) {
        TAdvStringGrid grid(nullptr);
        FillLog(grid);
        Integer printedPages = 0;
        grid.OnPrintPageDone = [&printedPages](TObject*, TCanvas*, Integer, Integer, Integer, Integer,
                                               Integer) { ++printedPages; };

        UsePdfPrinter(folder + "/direct.pdf");
        auto start = std::chrono::steady_clock::now();
        const Integer directPages = DrawTableDirectly();
        const double direct = SecondsSince(start);

        UsePdfPrinter(folder + "/print.pdf");
        start = std::chrono::steady_clock::now();
        grid.Print();
        const double print = SecondsSince(start);

        const double printPerPage = print / std::max<Integer>(printedPages, 1);
        const double directPerPage = direct / std::max<Integer>(directPages, 1);
        state.counters["print_pages"] = printedPages;
        state.counters["direct_pages"] = directPages;
        state.counters["print_ms_per_page"] = printPerPage * 1000;
        state.counters["direct_ms_per_page"] = directPerPage * 1000;
        state.counters["print_over_direct"] = directPerPage > 0 ? printPerPage / directPerPage : 0;
        bench::ReportBounded("printing a 10,000-row log against drawing it directly",
                             state.counters["print_over_direct"], 2);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PrintLogAgainstDirectDrawing)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
