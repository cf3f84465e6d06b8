// The working state of one run of the grid's page engine, shared by the engine (AdvGridPrint.cpp) and the
// cell drawing (AdvGridPrintCell.cpp). Lengths are in 0.1 mm, y upward from the page's top edge at 0.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "grid/engine/AdvGridPrintTypes.h"
#include "platform/framework/Graphics.h"

class TAdvStringGrid;

// A cell border on the page, in the device's pixels. Borders wait until the page is done, so that a border
// two cells share is drawn once, every border lies over the cells' backgrounds, and each has one width.
struct TPrintBorderLine {
    bool vertical = false;
    Integer at = 0;   // x of a vertical line, y of a horizontal one
    Integer from = 0; // where it starts and ends along its length, from < to
    Integer to = 0;
    Integer width = 1; // whole device pixels
    TColor color = clBlack;
    TPenStyle style = psSolid;
};

struct TPrintPassContext {
    TAdvStringGrid* grid = nullptr;
    TCanvas* canvas = nullptr;
    TPrintPassMode mode = pmCountPrint;
    Integer pageCount = -1; // passed in; -1 in a counting pass
    bool selectedOnly = false;
    Integer pageWidth = 0;
    Integer pageBottom = 0;     // negative
    double screenToPaper = 1.0; // a screen pixel in 0.1 mm
    double deviceRatio = 1.0;   // target resolution over the screen's, for the HTML renderer
    double fitScale = 1.0;
    Integer spacing = 0;       // added to every column width
    std::uint16_t lineGap = 0; // an eighth of the table font's line
    std::int16_t halfG = 0;    // half the width of "g" in the table font
    Integer headerTextHeight = 0;
    Integer footerTextHeight = 0;
    Integer tableFontSize = 0;
    Integer headerHeight = 0;
    Integer footerHeight = 0;
    Integer titleBlockHeight = 0; // of the HTML title block, in the header or footer height
    Integer pageIndex = 0;        // over the whole job, from 0
    Integer bandNumber = 0;       // from 1
    Integer bandPageIndex = 0;    // within the band, from 0
    bool multiBand = false;
    Integer startCol = 0;
    Integer endCol = 0;
    bool repeatFixedColsInBand = false;
    Integer fixedColsWidth = 0;
    Integer bandWidth = 0;
    Integer row = 0;
    Integer yPos = 0;
    Integer lastBreakRow = -1;
    bool stop = false; // OnPrintCancel asked to end the job
    Integer cachedRow = -1;
    Integer cachedHeight = 0;
    // Each row's cell heights as the column measuring found them, at scale 1, over every column of the
    // range: the tallest cell that is not merged down (0 for none) and the last one. A row the measuring
    // did not reach has last -1.
    struct MeasuredRow {
        Integer tallest = 0;
        Integer last = -1;
    };
    std::vector<MeasuredRow> measuredRows;
    std::unique_ptr<TFont> workFont;
    std::unique_ptr<TFont> workFont2;
    std::unique_ptr<TPen> workPen;
    std::unique_ptr<TBrush> workBrush;
    std::unique_ptr<TBrush> workBrush2;
    std::vector<TPrintBorderLine> borderLines; // of the current page, not drawn yet
    bool printerJob = false;     // the run lays out or draws a job on the printer, not a preview
    std::uint32_t paintedAt = 0; // tick of the last time the program's windows were painted meanwhile

    bool Drawing() const { return mode == pmPreview || mode == pmPrint; }
    // A border pen's width in whole device pixels: a screen pixel becomes the same number of the
    // device's pixels on every page.
    Integer DeviceLineWidth(Integer screenPixels) const;
    // How far, in page units, a border of that pen reaches into its cell: half its device width, rounded
    // up, so that what the cell holds keeps its margins from the border's inner edge.
    Integer BorderInset(Integer screenPixels) const;
    // Keeps the border from (x1, y1) to (x2, y2), a vertical or horizontal line in page units, for the end
    // of the page.
    void AddBorderLine(Integer x1, Integer y1, Integer x2, Integer y2, Integer width, TColor color,
                       TPenStyle style);
    // Draws the borders kept for the page, each shared or overlapping stretch once, and forgets them.
    void DrawBorderLines();
};
