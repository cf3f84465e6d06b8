// GDI's pixel rules on tiny bitmaps: line ends, rectangle edges, styled and wide pens, raster
// operations, clipping, map modes, the DC state stack and object lifetimes.
#include <algorithm>
#include <chrono>
#include <climits>
#include <functional>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "platform/backend/recorder.h"
#include "platform/win32/gdidevice.h"
#include "platform/win32/windraw.h"
#include "platform/win32/winerror.h"
#include "tests/platform/win32/gdi_test.h"

using gdi_test::Canvas;
using gdi_test::Rows;

namespace {

const COLORREF Red = RGB(255, 0, 0);
const COLORREF Blue = RGB(0, 0, 255);

// Handles stay found while others around them come and go in any order, deleted ones stay invalid, and
// none is given out twice.
TEST(GdiHandles, LiveHandlesStayFoundWhileOthersComeAndGo) {
    // A fixed seed makes the sequence of creates and deletes repeat from run to run, so the step
    // number printed by a failing assertion finds the same moment again.
    std::mt19937 random(7);
    std::vector<std::pair<HBRUSH, COLORREF>> live;
    std::vector<HBRUSH> deleted;
    std::set<HBRUSH> given;
    for (int step = 0; step < 20000; ++step) {
        // At least 50 brushes are kept alive; after that, three draws out of five create and two
        // delete, so the live set keeps growing while deletes still fall at random positions in
        // it.
        if (live.size() < 50 || random() % 5 < 3) {
            // The colour encodes the step, so every brush made in the 20000 steps has its own
            // colour: step 300 gives RGB(44, 1, 7). A live handle that answered with another
            // brush's colour would show up below.
            COLORREF color = RGB(step % 256, (step / 256) % 256, 7);
            HBRUSH brush = CreateSolidBrush(color);
            // The set also holds deleted handles, so insert fails if a new brush gets the handle
            // of any brush made earlier, live or deleted.
            ASSERT_TRUE(given.insert(brush).second) << step;
            live.emplace_back(brush, color);
        } else {
            // Removal swaps the last entry into slot i and pops, so the order of the live list
            // changes but each pair stays together.
            size_t i = random() % live.size();
            ASSERT_TRUE(DeleteObject(live[i].first)) << step;
            deleted.push_back(live[i].first);
            live[i] = live.back();
            live.pop_back();
        }
    }
    // Each surviving brush must still describe the colour it was made with, after thousands of
    // other handles were made and freed around it.
    for (const auto& [brush, color] : live) {
        LOGBRUSH lb{};
        ASSERT_EQ(GetObjectW(brush, sizeof lb, &lb), static_cast<int>(sizeof lb));
        EXPECT_EQ(lb.lbColor, color);
    }
    for (HBRUSH brush : deleted)
        EXPECT_EQ(GetObjectType(brush), 0u);
    for (const auto& entry : live)
        EXPECT_TRUE(DeleteObject(entry.first));
}

// Threads that make, select, find and delete objects at the same time, and delete objects another
// thread made, all go through one handle table: none sees another's object under its handle, and a
// handle deleted on one thread is gone for every other.
TEST(GdiHandles, ThreadsMakingFindingAndDeletingAtOnceEachSeeTheirOwn) {
    // Four workers of 3000 rounds each, and 200 shared brushes made here.
    constexpr int Threads = 4;
    constexpr int Rounds = 3000;
    // Made here, deleted by the workers: each takes every Threads-th one.
    std::vector<HBRUSH> shared;
    // All shared brushes have the same colour, so only their handles tell them apart.
    for (int i = 0; i < Threads * 50; ++i)
        shared.push_back(CreateSolidBrush(RGB(1, 2, 3)));
    std::vector<int> failures(Threads, 0);
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t)
        workers.emplace_back([t, &shared, &failures] {
            HDC dc = CreateCompatibleDC(nullptr);
            for (int round = 0; round < Rounds; ++round) {
                // The colour differs by thread in red and by round in green and blue, so a pen or
                // attribute from another thread or an earlier round would not match.
                COLORREF color = RGB(t, round % 256, round / 256);
                HPEN pen = CreatePen(PS_SOLID, 0, color);
                HGDIOBJ old = SelectObject(dc, pen);
                LOGPEN lp{};
                // One check covers the pen's stored colour, the DC's current pen and a DC
                // attribute, so any mix-up in the shared handle table between threads makes the
                // round fail.
                bool right = GetObjectW(pen, sizeof lp, &lp) == static_cast<int>(sizeof lp) &&
                             lp.lopnColor == color && GetCurrentObject(dc, OBJ_PEN) == pen &&
                             SetTextColor(dc, color) != CLR_INVALID && GetTextColor(dc) == color;
                // The pen is deselected before it is deleted so it is no longer held by the DC
                // when DeleteObject runs.
                SelectObject(dc, old);
                right = right && DeleteObject(pen) && GetObjectType(pen) == 0;
                // mine = round * 4 + t, so thread 1 deletes shared brushes 1, 5, 9 and so on; from
                // round 50 on mine is at least 200 and no shared brush is left to delete. Each
                // brush is deleted by exactly one thread.
                size_t mine = static_cast<size_t>(round * Threads + t);
                if (mine < shared.size())
                    right = right && DeleteObject(shared[mine]) && GetObjectType(shared[mine]) == 0;
                // Each thread writes only its own element, so the counts need no lock; they are
                // checked after join.
                failures[static_cast<size_t>(t)] += !right;
            }
            DeleteDC(dc);
        });
    for (std::thread& worker : workers)
        worker.join();
    for (int t = 0; t < Threads; ++t)
        EXPECT_EQ(failures[static_cast<size_t>(t)], 0) << "thread " << t;
    // Every shared brush was deleted by some worker, so it has no type and a second delete fails.
    for (HBRUSH brush : shared) {
        EXPECT_EQ(GetObjectType(brush), 0u);
        EXPECT_FALSE(DeleteObject(brush));
    }
}

// Selecting with attributes leaves a DC, the answer and the last error as SelectObject followed by the
// separate Set... calls do, for each kind of object, a handle that is no object, and values out of range.
TEST(GdiHandles, SelectingWithAttributesEqualsTheSeparateCalls) {
    // One object of each kind, plus a handle deleted at once so it names no object.
    HPEN pen = CreatePen(PS_DOT, 0, Red);
    HBRUSH brush = CreateHatchBrush(HS_CROSS, Blue);
    HFONT font = CreateFontW(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, u"Sans");
    HBITMAP bitmap = CreateBitmap(4, 4, 1, 32, nullptr);
    HGDIOBJ deleted = CreateSolidBrush(Red);
    DeleteObject(deleted);
    // Each case pairs an object with the attributes to apply; the second pen case and the second
    // brush case carry out-of-range values (ROP2 99, background mode 7).
    struct Case {
        HGDIOBJ object;
        SelectedAttributes attributes;
    };
    const Case cases[] = {
        {pen, {.rop2 = R2_XORPEN}},
        {pen, {.rop2 = 99}},
        {brush, {.setBkColor = true, .bkColor = Red, .bkMode = TRANSPARENT}},
        {brush, {.setBkColor = true, .bkColor = Blue, .bkMode = 7}},
        {font, {.setTextColor = true, .textColor = Blue}},
        {GetStockObject(SYSTEM_FONT), {}},
        {bitmap, {.setTextColor = true, .textColor = Red, .bkMode = TRANSPARENT}},
        {deleted,
         {.setTextColor = true, .textColor = Red, .setBkColor = true, .bkColor = Blue, .rop2 = R2_NOT}},
    };
    // The four selected objects and four attributes are packed into one vector so a single
    // comparison covers the whole DC state.
    auto stateOf = [](HDC dc) {
        return std::vector<std::uintptr_t>{reinterpret_cast<std::uintptr_t>(GetCurrentObject(dc, OBJ_PEN)),
                                           reinterpret_cast<std::uintptr_t>(GetCurrentObject(dc, OBJ_BRUSH)),
                                           reinterpret_cast<std::uintptr_t>(GetCurrentObject(dc, OBJ_FONT)),
                                           reinterpret_cast<std::uintptr_t>(GetCurrentObject(dc, OBJ_BITMAP)),
                                           GetTextColor(dc),
                                           GetBkColor(dc),
                                           static_cast<std::uintptr_t>(GetBkMode(dc)),
                                           static_cast<std::uintptr_t>(GetROP2(dc))};
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        HDC separate = CreateCompatibleDC(nullptr);
        // The error is cleared first so separateError holds only what this select and these Set
        // calls left.
        SetLastError(0);
        HGDIOBJ previous = SelectObject(separate, c.object);
        // Colours need their own flags because black is RGB(0, 0, 0), which is zero, while a zero
        // background mode or ROP2 means leave it unchanged.
        if (c.attributes.setTextColor)
            SetTextColor(separate, c.attributes.textColor);
        if (c.attributes.setBkColor)
            SetBkColor(separate, c.attributes.bkColor);
        if (c.attributes.bkMode != 0)
            SetBkMode(separate, c.attributes.bkMode);
        if (c.attributes.rop2 != 0)
            SetROP2(separate, c.attributes.rop2);
        // Read before stateOf, whose Get calls come after and are not part of the compared
        // sequence.
        const DWORD separateError = GetLastError();
        const std::vector<std::uintptr_t> separateState = stateOf(separate);
        // A bitmap goes into one DC at a time.
        DeleteDC(separate);
        // A new DC starts from the same defaults as the first one, so both paths begin from equal
        // states.
        HDC together = CreateCompatibleDC(nullptr);
        SetLastError(0);
        HGDIOBJ previousTogether = SelectObjectWith(together, c.object, c.attributes);
        EXPECT_EQ(GetLastError(), separateError) << "case " << i;
        EXPECT_EQ(previousTogether, previous) << "case " << i;
        EXPECT_EQ(stateOf(together), separateState) << "case " << i;
        DeleteDC(together);
    }
    SetLastError(0);
    // With no DC the combined call answers null and sets ERROR_INVALID_HANDLE.
    EXPECT_EQ(SelectObjectWith(nullptr, pen, {.rop2 = R2_NOT}), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    DeleteObject(pen);
    DeleteObject(brush);
    DeleteObject(font);
    DeleteObject(bitmap);
}

// The horizontal line from x 0 to 5 sets x 0 to 4 and the vertical one from y 0 to 3 sets y 0 to
// 2, so row 3 stays empty while the current position still ends on the endpoint (5, 3).
TEST(GdiPrimitives, LineToLeavesOutItsLastPixel) {
    Canvas c(6, 4);
    MoveToEx(c.dc(), 0, 1, nullptr);
    LineTo(c.dc(), 5, 1);
    MoveToEx(c.dc(), 5, 0, nullptr);
    LineTo(c.dc(), 5, 3);
    EXPECT_EQ(c.Picture(), Rows({".....#", "######", ".....#", "......"}));
    POINT position;
    GetCurrentPositionEx(c.dc(), &position);
    EXPECT_EQ(position.x, 5);
    EXPECT_EQ(position.y, 3);
}

// Drawn from 5 to 0 the row-1 line sets x 5 down to 1; x 0 of that row comes from the vertical
// line, which sets rows 3 to 1 and leaves row 0 empty.
TEST(GdiPrimitives, StraightLinesBackwardsAndClippedLeaveOutTheirLastPixel) {
    Canvas c(6, 4);
    MoveToEx(c.dc(), 5, 1, nullptr);
    LineTo(c.dc(), 0, 1);
    MoveToEx(c.dc(), 0, 3, nullptr);
    LineTo(c.dc(), 0, 0);
    // The exclusion removes x 2 and 3, so the row-3 line leaves pixels at x 0, 1, 4 and 5.
    ExcludeClipRect(c.dc(), 2, 0, 4, 4);
    MoveToEx(c.dc(), 0, 3, nullptr);
    LineTo(c.dc(), 6, 3);
    // A null region removes the exclusion again.
    SelectClipRgn(c.dc(), nullptr);
    EXPECT_EQ(c.Picture(), Rows({"......", "######", "#.....", "##..##"}));
}

// The diagonal sets (0,0) to (3,3); the upward segment starts on (4,4) and sets x 4 for rows 4 to
// 1, leaving out its own last point (4,0), so no pixel of the join is drawn twice.
TEST(GdiPrimitives, DiagonalLineAndPolylineJoinsDrawEachPixelOnce) {
    Canvas c(5, 5);
    POINT points[] = {{0, 0}, {4, 4}, {4, 0}};
    Polyline(c.dc(), points, 3);
    EXPECT_EQ(c.Picture(), Rows({"#....", ".#..#", "..#.#", "...##", "....#"}));
}

TEST(GdiPrimitives, RectangleAndFillRectLeaveOutRightAndBottom) {
    Canvas c(7, 5);
    HBRUSH red = CreateSolidBrush(Red);
    HGDIOBJ old = SelectObject(c.dc(), red);
    // The outline covers x 1 to 4 and y 1 to 3, one less than right 5 and bottom 4; the fill takes
    // the inside, x 2 to 3 on row 2.
    Rectangle(c.dc(), 1, 1, 5, 4);
    EXPECT_EQ(c.Picture({{Red, 'r'}}), Rows({".......", ".####..", ".#rr#..", ".####..", "......."}));

    // Without a pen the fill is one pixel smaller to the right and at the bottom.
    PatBlt(c.dc(), 0, 0, 7, 5, WHITENESS);
    // With the null pen the fill covers x 1 to 3 and y 1 to 2.
    SelectObject(c.dc(), GetStockObject(NULL_PEN));
    Rectangle(c.dc(), 1, 1, 5, 4);
    EXPECT_EQ(c.Picture({{Red, 'r'}}), Rows({".......", ".rrr...", ".rrr...", ".......", "......."}));

    PatBlt(c.dc(), 0, 0, 7, 5, WHITENESS);
    RECT rect{1, 1, 5, 4};
    // FillRect covers x 1 to 4 and y 1 to 3, and FrameRect paints its one-pixel border, giving the
    // same picture as Rectangle with a pen.
    FillRect(c.dc(), &rect, red);
    FrameRect(c.dc(), &rect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(c.Picture({{Red, 'r'}}), Rows({".......", ".####..", ".#rr#..", ".####..", "......."}));
    SelectObject(c.dc(), old);
    DeleteObject(red);
}

TEST(GdiPrimitives, PolygonOutlineIncludesItsCornersAndFillsInside) {
    Canvas c(6, 6);
    SelectObject(c.dc(), GetStockObject(BLACK_BRUSH));
    SelectObject(c.dc(), GetStockObject(NULL_PEN));
    POINT square[] = {{1, 1}, {4, 1}, {4, 4}, {1, 4}};
    // Filled with no pen the square covers x 1 to 3 and y 1 to 3: the right and bottom edges at 4
    // are left out.
    Polygon(c.dc(), square, 4);
    EXPECT_EQ(c.Picture(), Rows({"......", ".###..", ".###..", ".###..", "......", "......"}));
    SelectObject(c.dc(), GetStockObject(BLACK_PEN));
    SelectObject(c.dc(), GetStockObject(NULL_BRUSH));
    PatBlt(c.dc(), 0, 0, 6, 6, WHITENESS);
    // The outline alone includes all four corners, (4,4) too, so it spans x 1 to 4 and y 1 to 4.
    Polygon(c.dc(), square, 4);
    EXPECT_EQ(c.Picture(), Rows({"......", ".####.", ".#..#.", ".#..#.", ".####.", "......"}));
}

TEST(GdiPrimitives, EllipseStaysInsideItsBoundsAndIsSymmetric) {
    Canvas c(9, 7);
    HBRUSH red = CreateSolidBrush(Red);
    SelectObject(c.dc(), red);
    Ellipse(c.dc(), 1, 1, 8, 6);
    std::string picture = c.Picture({{Red, 'r'}});
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) {
            // Picture puts a newline after each 9-pixel row, so pixel (x, y) sits at index y * 10
            // + x.
            char p = picture[static_cast<size_t>(y * 10 + x)];
            bool inside = x >= 1 && x < 8 && y >= 1 && y < 6;
            if (!inside) {
                EXPECT_EQ(p, '.') << x << "," << y << "\n" << picture;
            }
            // The bounds 1 to 8 and 1 to 6 centre the ellipse on x 4 and y 3, so x mirrors to 8 -
            // x and y flips to 6 - y.
            EXPECT_EQ(p, picture[static_cast<size_t>(y * 10 + (8 - x))]) << "mirror " << x << "," << y;
            EXPECT_EQ(p, picture[static_cast<size_t>((6 - y) * 10 + x)]) << "flip " << x << "," << y;
        }
    // The outline touches all four sides and encloses the fill.
    EXPECT_EQ(picture.substr(10, 9).find('#') != std::string::npos, true) << picture;
    // The middle row starts and ends on the black outline and has the red fill at its centre.
    EXPECT_EQ(c.At(1, 3), RGB(0, 0, 0));
    EXPECT_EQ(c.At(7, 3), RGB(0, 0, 0));
    EXPECT_EQ(c.At(4, 3), Red);
    DeleteObject(red);
}

TEST(GdiPrimitives, StyledPensDrawDashesAndFillGapsOnlyWhenOpaque) {
    Canvas c(14, 2);
    HPEN dot = CreatePen(PS_DOT, 0, RGB(0, 0, 0));
    SelectObject(c.dc(), dot);
    // In transparent mode the gaps of the dotted pen keep the white already there.
    SetBkMode(c.dc(), TRANSPARENT);
    MoveToEx(c.dc(), 0, 0, nullptr);
    LineTo(c.dc(), 14, 0);
    SetBkMode(c.dc(), OPAQUE);
    SetBkColor(c.dc(), Red);
    MoveToEx(c.dc(), 0, 1, nullptr);
    LineTo(c.dc(), 14, 1);
    // The dot pattern here runs three pixels on and three off; the opaque line fills its off runs
    // with the red background colour.
    EXPECT_EQ(c.Picture({{Red, 'r'}}), Rows({"###...###...##", "###rrr###rrr##"}));

    // PS_ALTERNATE sets every other pixel.
    LOGBRUSH black{BS_SOLID, RGB(0, 0, 0), 0};
    HPEN alternate = ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &black, 0, nullptr);
    ASSERT_NE(alternate, nullptr);
    SelectObject(c.dc(), alternate);
    SetBkMode(c.dc(), TRANSPARENT);
    PatBlt(c.dc(), 0, 0, 14, 2, WHITENESS);
    MoveToEx(c.dc(), 0, 0, nullptr);
    // The line from 0 to 8 sets x 0 to 7, of which every other one, starting with x 0, is black.
    LineTo(c.dc(), 8, 0);
    EXPECT_EQ(c.Picture(), Rows({"#.#.#.#.......", ".............."}));
    SelectObject(c.dc(), GetStockObject(BLACK_PEN));
    DeleteObject(dot);
    DeleteObject(alternate);
    // A geometric pen may not be PS_ALTERNATE; a cosmetic pen must be one pixel wide.
    EXPECT_EQ(ExtCreatePen(PS_GEOMETRIC | PS_ALTERNATE, 3, &black, 0, nullptr), nullptr);
    EXPECT_EQ(ExtCreatePen(PS_COSMETIC | PS_SOLID, 2, &black, 0, nullptr), nullptr);
}

TEST(GdiPrimitives, WidePensAreCentredOnTheLineAndFlatCapsStopAtTheEnds) {
    Canvas c(12, 7);
    LOGBRUSH black{BS_SOLID, RGB(0, 0, 0), 0};
    // A width-3 geometric pen with flat caps: rows 2 to 4, centred on row 3, and x 2 to 8 only.
    HPEN flat = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, 3, &black, 0, nullptr);
    SelectObject(c.dc(), flat);
    MoveToEx(c.dc(), 2, 3, nullptr);
    LineTo(c.dc(), 9, 3);
    EXPECT_EQ(c.Picture(), Rows({"............", "............", "..#######...", "..#######...",
                                 "..#######...", "............", "............"}));
    // CreatePen gives this wide pen round ends.
    HPEN round = CreatePen(PS_SOLID, 3, RGB(0, 0, 0));
    SelectObject(c.dc(), round);
    PatBlt(c.dc(), 0, 0, 12, 7, WHITENESS);
    MoveToEx(c.dc(), 2, 3, nullptr);
    LineTo(c.dc(), 9, 3);
    // Round caps reach a pixel beyond both ends.
    EXPECT_EQ(c.At(1, 3), RGB(0, 0, 0));
    EXPECT_EQ(c.At(9, 3), RGB(0, 0, 0));
    EXPECT_EQ(c.At(0, 3), RGB(255, 255, 255));
    EXPECT_EQ(c.At(5, 1), RGB(255, 255, 255));
    SelectObject(c.dc(), GetStockObject(BLACK_PEN));
    DeleteObject(flat);
    DeleteObject(round);
}

// A pen as wide as a width can say, on shapes whose outline lies far off the bitmap: the pen covers the
// bitmap, and drawing costs what the bitmap shows.
TEST(GdiPrimitives, PensOfAnyWidthDrawQuickly) {
    Canvas c(12, 7);
    // A pen INT_MAX wide, with no brush, so only the outline is drawn.
    HPEN widest = CreatePen(PS_SOLID, INT_MAX, RGB(0, 0, 0));
    SelectObject(c.dc(), widest);
    SelectObject(c.dc(), GetStockObject(NULL_BRUSH));
    // The triangle, ellipse and rounded rectangle all have corners or edges hundreds of millions
    // of pixels off the 12 by 7 bitmap.
    const POINT far[] = {{-200000000, 3}, {200000000, 3}, {0, 400000000}};
    const auto start = std::chrono::steady_clock::now();
    Polygon(c.dc(), far, 3);
    Ellipse(c.dc(), -1000000, -1000000, 1000000, 1000000);
    RoundRect(c.dc(), -400000000, 3, 400000000, 400000000, 1000, 1000);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // Ink must be 84, every pixel of the bitmap, since the pen covers it all.
    EXPECT_EQ(c.Ink(), 12 * 7);
    SelectObject(c.dc(), GetStockObject(BLACK_PEN));
    DeleteObject(widest);
}

// A thin dashed line hundreds of millions of pixels long across a small bitmap: drawing it costs what
// the bitmap shows.
TEST(GdiPrimitives, ThinLinesOfAnyLengthDrawQuickly) {
    // The first line passes through the origin with slope 3/4 and crosses the bitmap; the second
    // runs nearly vertically past x 16 and 17.
    Canvas c(32, 24);
    HPEN dashed = CreatePen(PS_DASH, 1, RGB(0, 0, 0));
    SelectObject(c.dc(), dashed);
    const auto start = std::chrono::steady_clock::now();
    MoveToEx(c.dc(), -400000000, -300000000, nullptr);
    LineTo(c.dc(), 400000000, 300000000);
    MoveToEx(c.dc(), 16, -400000000, nullptr);
    LineTo(c.dc(), 17, 400000000);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // Some dashes must land on the bitmap.
    EXPECT_GT(c.Ink(), 0);
    SelectObject(c.dc(), GetStockObject(BLACK_PEN));
    DeleteObject(dashed);
}

// Chords, pies and arcs hundreds of millions of pixels tall drawn straight through GDI: drawing costs
// what the bitmap shows, and the bitmap shows the shape there. The ellipse is 16 pixels wide and stands
// on the middle of its height, so the bitmap's rows meet it at its widest.
TEST(GdiPrimitives, HugeCurvesDrawQuickly) {
    Canvas c(32, 24);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HPEN wide = CreatePen(PS_SOLID, 5, RGB(0, 0, 255));
    SelectObject(c.dc(), red);
    const auto start = std::chrono::steady_clock::now();
    // The chord and pie fill with red and the arc is drawn with a 5-pixel blue pen; the pie uses
    // the black pen and the red brush.
    Chord(c.dc(), 0, -400000000, 16, 400000000, 16, 12, 0, 12);
    SelectObject(c.dc(), wide);
    Arc(c.dc(), 0, -400000000, 16, 400000000, 16, 0, 16, 0);
    SelectObject(c.dc(), GetStockObject(BLACK_PEN));
    Pie(c.dc(), 16, -400000000, 32, 400000000, 32, 0, 16, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // Each row is 32 pixels plus a newline, so row 23 starts at 33 * 23.
    const std::string picture = c.Picture({{RGB(255, 0, 0), 'r'}, {RGB(0, 0, 255), 'b'}});
    // The top row: the chord's fill between the arc's wide bands, and the pie's edge along its centre
    // row; the bottom row: below the chord and the pie, the bands alone.
    EXPECT_EQ(picture.substr(0, 33), "bbbrrrrrrrrrrbbbbb..############\n");
    EXPECT_EQ(picture.substr(33 * 23), "bbb..........bbbbb..............\n");
    SelectObject(c.dc(), GetStockObject(WHITE_BRUSH));
    DeleteObject(red);
    DeleteObject(wide);
}

// Every binary raster operation, checked on pen bits 1100 and destination bits 1010 in each channel.
TEST(GdiPrimitives, EachBinaryRasterOperationCombinesPenAndDestination) {
    // Each channel is 0xF0 for the pen and 0xAA for the destination; under R2_XORPEN the pixel
    // should become RGB(0x5A, 0x5A, 0x5A).
    const BYTE P = 0xF0, D = 0xAA;
    const std::pair<int, std::function<BYTE(BYTE, BYTE)>> cases[] = {
        {R2_BLACK, [](BYTE, BYTE) { return BYTE(0); }},
        {R2_NOTMERGEPEN, [](BYTE p, BYTE d) { return BYTE(~(p | d)); }},
        {R2_MASKNOTPEN, [](BYTE p, BYTE d) { return BYTE(~p & d); }},
        {R2_NOTCOPYPEN, [](BYTE p, BYTE) { return BYTE(~p); }},
        {R2_MASKPENNOT, [](BYTE p, BYTE d) { return BYTE(p & ~d); }},
        {R2_NOT, [](BYTE, BYTE d) { return BYTE(~d); }},
        {R2_XORPEN, [](BYTE p, BYTE d) { return BYTE(p ^ d); }},
        {R2_NOTMASKPEN, [](BYTE p, BYTE d) { return BYTE(~(p & d)); }},
        {R2_MASKPEN, [](BYTE p, BYTE d) { return BYTE(p & d); }},
        {R2_NOTXORPEN, [](BYTE p, BYTE d) { return BYTE(~(p ^ d)); }},
        {R2_NOP, [](BYTE, BYTE d) { return d; }},
        {R2_MERGENOTPEN, [](BYTE p, BYTE d) { return BYTE(~p | d); }},
        {R2_COPYPEN, [](BYTE p, BYTE) { return p; }},
        {R2_MERGEPENNOT, [](BYTE p, BYTE d) { return BYTE(p | ~d); }},
        {R2_MERGEPEN, [](BYTE p, BYTE d) { return BYTE(p | d); }},
        {R2_WHITE, [](BYTE, BYTE) { return BYTE(0xFF); }},
    };
    Canvas c(3, 1);
    HPEN pen = CreatePen(PS_SOLID, 0, RGB(P, P, P));
    SelectObject(c.dc(), pen);
    for (const auto& [rop, expected] : cases) {
        // Each case starts from the same destination value in pixel (0, 0).
        SetROP2(c.dc(), R2_COPYPEN);
        SetPixel(c.dc(), 0, 0, RGB(D, D, D));
        SetROP2(c.dc(), rop);
        MoveToEx(c.dc(), 0, 0, nullptr);
        // A line from x 0 to 1 touches only pixel (0, 0), since its last pixel is left out.
        LineTo(c.dc(), 1, 0);
        BYTE v = expected(P, D);
        EXPECT_EQ(c.At(0, 0), RGB(v, v, v)) << "R2 " << rop;
    }
    SelectObject(c.dc(), GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

TEST(GdiPrimitives, DrawingTwiceWithXorRestoresThePicture) {
    Canvas c(16, 12);
    HBRUSH red = CreateSolidBrush(Red);
    RECT block{3, 2, 11, 9};
    // The red block gives the XOR something other than white to combine with.
    FillRect(c.dc(), &block, red);
    std::string before = c.Picture({{Red, 'r'}});
    HPEN pen = CreatePen(PS_SOLID, 0, Blue);
    SelectObject(c.dc(), pen);
    // With the null brush only outlines are drawn.
    SelectObject(c.dc(), GetStockObject(NULL_BRUSH));
    SetROP2(c.dc(), R2_XORPEN);
    auto draw = [&] {
        Rectangle(c.dc(), 1, 1, 15, 11);
        Ellipse(c.dc(), 2, 2, 14, 10);
        POINT star[] = {{0, 0}, {15, 11}, {15, 0}, {0, 11}};
        Polyline(c.dc(), star, 4);
        RECT focus{4, 3, 12, 8};
        DrawFocusRect(c.dc(), &focus);
    };
    draw();
    // The first pass must change the picture, or a match after the second pass would prove
    // nothing.
    EXPECT_NE(c.Picture({{Red, 'r'}}), before);
    draw();
    EXPECT_EQ(c.Picture({{Red, 'r'}}), before);
    SelectObject(c.dc(), GetStockObject(BLACK_PEN));
    DeleteObject(pen);
    DeleteObject(red);
}

// The canvas is white, so one inversion under R2_NOT makes a pixel black and two make it white
// again.
TEST(GdiPrimitives, SelfCrossingPolylineCombinesTheCrossingTwiceUnderXor) {
    Canvas c(5, 5);
    SetROP2(c.dc(), R2_NOT);
    POINT cross[] = {{0, 2}, {5, 2}, {2, 5}, {2, 0}};
    // Row 2 is inverted at x 0 to 4; the diagonal from (5,2) lands on (4,3) and (3,4); the upward
    // segment inverts x 2 for rows 4 to 1, so (2,2) is hit twice and (2,1) once.
    Polyline(c.dc(), cross, 4);
    // As in GDI each segment is drawn on its own: the crossing is inverted twice.
    EXPECT_EQ(c.At(2, 2), RGB(255, 255, 255));
    EXPECT_EQ(c.At(1, 2), RGB(0, 0, 0));
    EXPECT_EQ(c.At(2, 1), RGB(0, 0, 0));
}

TEST(GdiPrimitives, FocusRectangleInvertsAlternatePixelsOfItsFrame) {
    Canvas c(6, 5);
    // Black text and white background colours, so inverted pixels show black on the white canvas.
    SetTextColor(c.dc(), RGB(0, 0, 0));
    SetBkColor(c.dc(), RGB(255, 255, 255));
    RECT r{0, 0, 6, 5};
    DrawFocusRect(c.dc(), &r);
    EXPECT_EQ(c.Picture(), Rows({"#.#.#.", ".....#", "#.....", ".....#", "#.#.#."}));
}

TEST(GdiPrimitives, SetPixelAnswersTheColourAndGetPixelFailsOutside) {
    Canvas c(4, 4);
    // SetPixel answers the colour it actually set, which here is red itself.
    EXPECT_EQ(SetPixel(c.dc(), 1, 2, Red), Red);
    EXPECT_EQ(GetPixel(c.dc(), 1, 2), Red);
    // x 4 is one past the right edge of a 4-pixel-wide bitmap.
    EXPECT_EQ(GetPixel(c.dc(), 4, 0), CLR_INVALID);
    EXPECT_EQ(GetPixel(c.dc(), -1, 0), CLR_INVALID);
    EXPECT_EQ(SetPixel(c.dc(), 9, 9, Red), CLR_INVALID);
    // A monochrome bitmap keeps the nearer of black and white.
    Canvas mono(2, 1, 1);
    // RGB(200, 200, 200) is nearer white and RGB(100, 0, 0) nearer black.
    EXPECT_EQ(SetPixel(mono.dc(), 0, 0, RGB(200, 200, 200)), RGB(255, 255, 255));
    EXPECT_EQ(SetPixel(mono.dc(), 1, 0, RGB(100, 0, 0)), RGB(0, 0, 0));
}

TEST(GdiPrimitives, FloodFillStopsAtTheBorderColour) {
    Canvas c(7, 6);
    SelectObject(c.dc(), GetStockObject(NULL_BRUSH));
    // With the null brush only the black outline is drawn, at x 1 to 5 and y 1 to 4.
    Rectangle(c.dc(), 1, 1, 6, 5);
    HBRUSH red = CreateSolidBrush(Red);
    SelectObject(c.dc(), red);
    // Border mode spreads from (3,2) until it meets the black border colour, so only the inside
    // turns red.
    EXPECT_TRUE(FloodFill(c.dc(), 3, 2, RGB(0, 0, 0)));
    EXPECT_EQ(c.Picture({{Red, 'r'}}),
              Rows({".......", ".#####.", ".#rrr#.", ".#rrr#.", ".#####.", "......."}));
    // Surface mode fills the area of one colour.
    SelectObject(c.dc(), GetStockObject(BLACK_BRUSH));
    // Surface mode spreads over the white connected to (0,0), which is everything outside the
    // outline.
    EXPECT_TRUE(ExtFloodFill(c.dc(), 0, 0, RGB(255, 255, 255), FLOODFILLSURFACE));
    EXPECT_EQ(c.Picture({{Red, 'r'}}),
              Rows({"#######", "#######", "##rrr##", "##rrr##", "#######", "#######"}));
    SelectObject(c.dc(), GetStockObject(WHITE_BRUSH));
    DeleteObject(red);
}

TEST(GdiPrimitives, HatchBrushesLeaveTheBackgroundWhenTransparent) {
    Canvas c(8, 8);
    HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(0, 0, 0));
    SetBkMode(c.dc(), TRANSPARENT);
    RECT all{0, 0, 8, 8};
    PatBlt(c.dc(), 0, 0, 8, 8, BLACKNESS);
    SetBkColor(c.dc(), Red);
    // Transparent mode leaves the black background under the gaps of the hatch, so all 64 pixels
    // stay black.
    FillRect(c.dc(), &all, hatch);
    EXPECT_EQ(c.Ink(), 64) << "transparent mode keeps the black background";
    SetBkMode(c.dc(), OPAQUE);
    FillRect(c.dc(), &all, hatch);
    std::string picture = c.Picture({{Red, 'r'}});
    // HS_CROSS on 8 by 8 is one row and one column, 8 + 8 - 1 = 15 black pixels; the other 49 take
    // the red background.
    EXPECT_EQ(std::count(picture.begin(), picture.end(), '#'), 15) << picture;
    EXPECT_EQ(std::count(picture.begin(), picture.end(), 'r'), 49) << picture;
    DeleteObject(hatch);
}

// ---- Clipping ----

TEST(GdiClipping, FillsOnlyInsideTheSelectedRegion) {
    Canvas c(12, 10);
    HRGN ellipse = CreateEllipticRgn(1, 1, 11, 9);
    // An elliptic region is not a rectangle, so the select answers COMPLEXREGION.
    EXPECT_EQ(SelectClipRgn(c.dc(), ellipse), COMPLEXREGION);
    RECT all{0, 0, 12, 10};
    FillRect(c.dc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(c.At(x, y) == 0, PtInRegion(ellipse, x, y) != 0) << x << "," << y;
    // The DC keeps its own copy of the region.
    DeleteObject(ellipse);
    RECT box;
    EXPECT_EQ(GetClipBox(c.dc(), &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 1);
    EXPECT_EQ(box.right, 11);
    // With no clip region the clip box is the whole bitmap, 12 wide.
    SelectClipRgn(c.dc(), nullptr);
    EXPECT_EQ(GetClipBox(c.dc(), &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 12);
}

TEST(GdiClipping, ExcludeAndIntersectClipRectsWorkInLogicalUnitsAndRestore) {
    Canvas c(8, 4);
    int saved = SaveDC(c.dc());
    // The viewport origin moves logical (0,0) to device (1,0), so the intersect covers device x 1
    // to 7 and the exclusion device x 3 to 5 on row 1.
    SetViewportOrgEx(c.dc(), 1, 0, nullptr);
    IntersectClipRect(c.dc(), 0, 0, 6, 3);
    ExcludeClipRect(c.dc(), 2, 1, 4, 2);
    // Logical x -1 is device x 0, so the blit starts at the left edge and spans the whole width;
    // the clip keeps only the allowed part.
    PatBlt(c.dc(), -1, 0, 8, 4, BLACKNESS);
    // The clip is kept in device units.
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    // GetClipRgn answers 1 when the DC has a clip region and 0 when it has none.
    EXPECT_EQ(GetClipRgn(c.dc(), copy), 1);
    EXPECT_FALSE(PtInRegion(copy, 3, 1));
    EXPECT_TRUE(PtInRegion(copy, 1, 1));
    EXPECT_FALSE(PtInRegion(copy, 0, 1));
    // Restoring to the saved level removes both clip changes, as the 0 below shows.
    RestoreDC(c.dc(), saved);
    EXPECT_EQ(GetClipRgn(c.dc(), copy), 0);
    EXPECT_EQ(c.Picture(), Rows({".######.", ".##..##.", ".######.", "........"}));
    DeleteObject(copy);
}

// ---- Map modes ----

TEST(GdiMapModes, FixedModesHaveNinetySixPixelsPerInchAndYUpwards) {
    Canvas c(4, 4);
    struct Case {
        int mode;
        LONG unitsPerInch;
    } cases[] = {
        {MM_LOMETRIC, 254}, {MM_HIMETRIC, 2540}, {MM_LOENGLISH, 100}, {MM_HIENGLISH, 1000}, {MM_TWIPS, 1440}};
    for (const Case& k : cases) {
        SetMapMode(c.dc(), k.mode);
        // Negative y is one inch down, since y grows upwards in these modes.
        POINT p{k.unitsPerInch, -k.unitsPerInch};
        LPtoDP(c.dc(), &p, 1);
        EXPECT_EQ(p.x, 96) << k.mode;
        EXPECT_EQ(p.y, 96) << k.mode;
        DPtoLP(c.dc(), &p, 1);
        EXPECT_EQ(p.x, k.unitsPerInch) << k.mode;
        EXPECT_EQ(p.y, -k.unitsPerInch) << k.mode;
    }
    // SetMapMode answers the previous mode, which is the last case's MM_TWIPS.
    EXPECT_EQ(SetMapMode(c.dc(), MM_TEXT), MM_TWIPS);
    EXPECT_EQ(GetDeviceCaps(c.dc(), LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(c.dc(), HORZRES), 4);
}

TEST(GdiMapModes, AnisotropicYUpwardsDrawsFromTheBottom) {
    Canvas c(8, 8);
    int saved = SaveDC(c.dc());
    SetMapMode(c.dc(), MM_ANISOTROPIC);
    // Four logical units map to eight pixels each way, so one unit is 2 pixels, and the negative y
    // extent with origin at y 8 makes y grow upward from the bottom.
    SetWindowExtEx(c.dc(), 4, 4, nullptr);
    SetViewportExtEx(c.dc(), 8, -8, nullptr);
    SetViewportOrgEx(c.dc(), 0, 8, nullptr);
    RECT quarter{0, 0, 2, 2};
    // Logical (0,0) to (2,2) becomes device x 0 to 4 and rows 4 to 7, the bottom-left quarter.
    FillRect(c.dc(), &quarter, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    RECT box;
    // The clip box comes back in logical units: the 8 by 8 bitmap is 4 by 4 units.
    GetClipBox(c.dc(), &box);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, 4);
    EXPECT_EQ(box.bottom, 4);
    RestoreDC(c.dc(), saved);
    EXPECT_EQ(c.Picture(), Rows({"........", "........", "........", "........", "####....", "####....",
                                 "####....", "####...."}));
}

TEST(GdiMapModes, IsotropicKeepsUnitsSquare) {
    Canvas c(4, 4);
    SetMapMode(c.dc(), MM_ISOTROPIC);
    SetWindowExtEx(c.dc(), 100, 100, nullptr);
    // The requested x extent 200 is twice the y extent; isotropic mode shrinks it to 100 so one
    // logical unit is the same size both ways, and y keeps its sign.
    SetViewportExtEx(c.dc(), 200, -100, nullptr);
    SIZE viewport;
    GetViewportExtEx(c.dc(), &viewport);
    EXPECT_EQ(viewport.cx, 100);
    EXPECT_EQ(viewport.cy, -100);
    // Fixed modes ignore extents and still answer TRUE.
    SetMapMode(c.dc(), MM_LOMETRIC);
    EXPECT_TRUE(SetWindowExtEx(c.dc(), 5, 5, nullptr));
    SIZE window;
    GetWindowExtEx(c.dc(), &window);
    // The window extent stays at the mode's own 254.
    EXPECT_EQ(window.cx, 254);
}

// ---- DC state and objects ----

TEST(GdiState, RestoreDCBringsBackObjectsAttributesAndClip) {
    Canvas c(4, 4);
    HPEN red = CreatePen(PS_SOLID, 0, Red);
    HGDIOBJ original = SelectObject(c.dc(), red);
    SetTextColor(c.dc(), Blue);
    int first = SaveDC(c.dc());
    SelectObject(c.dc(), GetStockObject(WHITE_PEN));
    SetTextColor(c.dc(), Red);
    SetMapMode(c.dc(), MM_LOMETRIC);
    // In MM_LOMETRIC y grows upwards, so a bottom of -1 lies below the top of 0.
    IntersectClipRect(c.dc(), 0, 0, 1, -1);
    int second = SaveDC(c.dc());
    EXPECT_EQ(second, first + 1);
    // -2 goes back two levels from the second save, to the state taken by the first SaveDC: red
    // pen, blue text, MM_TEXT and no clip.
    EXPECT_TRUE(RestoreDC(c.dc(), -2));
    EXPECT_EQ(GetCurrentObject(c.dc(), OBJ_PEN), red);
    EXPECT_EQ(GetTextColor(c.dc()), Blue);
    EXPECT_EQ(GetMapMode(c.dc()), MM_TEXT);
    HRGN clip = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetClipRgn(c.dc(), clip), 0);
    // Restoring to level 1 drops every saved state, so no level 1 is left.
    EXPECT_FALSE(RestoreDC(c.dc(), 1)) << "the saved states are gone";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    SelectObject(c.dc(), original);
    DeleteObject(clip);
    DeleteObject(red);
}

// Levels past the first are kept apart from it; restoring to any level and saving again afterwards
// brings back exactly what each level held.
TEST(GdiState, EveryLevelOfADeepStackComesBackAndCanBeSavedAgain) {
    Canvas c(2, 2);
    const COLORREF colors[] = {RGB(1, 0, 0), RGB(2, 0, 0), RGB(3, 0, 0), RGB(4, 0, 0), RGB(5, 0, 0)};
    // Saving from level n stores colors[n - 1] at that level, and the DC is left with colors[4]
    // after level 4.
    auto saveAll = [&](int from) {
        for (int level = from; level <= 4; ++level) {
            SetTextColor(c.dc(), colors[level - 1]);
            ASSERT_EQ(SaveDC(c.dc()), level);
        }
        SetTextColor(c.dc(), colors[4]);
    };
    saveAll(1);
    struct Step {
        int restore;    // as RestoreDC takes it: a level, or back from the last
        COLORREF color; // the text colour the DC then has
        int left;       // saved levels left
    };
    // -1 restores level 4 and leaves 3 levels; then 2 restores colors[1] and leaves 1; then -1
    // restores level 1 and leaves none.
    const Step steps[] = {{-1, colors[3], 3}, {2, colors[1], 1}, {-1, colors[0], 0}};
    for (const Step& step : steps) {
        ASSERT_TRUE(RestoreDC(c.dc(), step.restore)) << step.restore;
        EXPECT_EQ(GetTextColor(c.dc()), step.color) << step.restore;
        // The save and the restore just after it check the number of saved levels left without
        // changing it.
        EXPECT_EQ(SaveDC(c.dc()), step.left + 1) << "after " << step.restore;
        ASSERT_TRUE(RestoreDC(c.dc(), -1));
    }
    saveAll(1);
    // Restoring to level 4, then 3 and so on, each time removes only the levels above, so each
    // lower level still holds its colour.
    for (int level = 4; level >= 1; --level) {
        ASSERT_TRUE(RestoreDC(c.dc(), level));
        EXPECT_EQ(GetTextColor(c.dc()), colors[level - 1]) << level;
    }
    // Every level is gone, so the stack is empty.
    EXPECT_FALSE(RestoreDC(c.dc(), -1));
}

TEST(GdiObjects, ADeletedObjectStillSelectedKeepsDrawing) {
    Canvas c(3, 1);
    HPEN red = CreatePen(PS_SOLID, 0, Red);
    SelectObject(c.dc(), red);
    // The pen is deleted while still selected: the handle turns invalid, yet the DC keeps drawing
    // with it.
    EXPECT_TRUE(DeleteObject(red));
    EXPECT_EQ(GetObjectType(red), 0u);
    MoveToEx(c.dc(), 0, 0, nullptr);
    // From x 0 to 2 the line sets x 0 and 1; x 1 must be red.
    LineTo(c.dc(), 2, 0);
    EXPECT_EQ(c.At(1, 0), Red);
    // Stock objects survive deletion.
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));
    // DeleteObject on a stock object answers TRUE, but the object stays a valid pen.
    EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), OBJ_PEN);
    EXPECT_FALSE(DeleteObject(nullptr));
}

TEST(GdiObjects, GetObjectDescribesEachKind) {
    HPEN pen = CreatePen(PS_DASH, 0, Red);
    LOGPEN lp{};
    EXPECT_EQ(GetObject(pen, sizeof lp, &lp), static_cast<int>(sizeof lp));
    EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_DASH));
    EXPECT_EQ(lp.lopnColor, Red);
    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, Blue);
    LOGBRUSH lb{};
    GetObject(hatch, sizeof lb, &lb);
    EXPECT_EQ(lb.lbStyle, BS_HATCHED);
    EXPECT_EQ(lb.lbHatch, static_cast<ULONG_PTR>(HS_DIAGCROSS));
    HBITMAP bitmap = CreateBitmap(5, 3, 1, 1, nullptr);
    BITMAP bm{};
    // With no buffer GetObject answers the size it needs.
    EXPECT_EQ(GetObject(bitmap, 0, nullptr), static_cast<int>(sizeof(BITMAP)));
    GetObject(bitmap, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 5);
    EXPECT_EQ(bm.bmHeight, 3);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    // Five 1-bit pixels need one byte; bitmap rows are padded to an even number of bytes, giving
    // 2.
    EXPECT_EQ(bm.bmWidthBytes, 2);
    EXPECT_EQ(GetObjectType(bitmap), OBJ_BITMAP);
    DeleteObject(pen);
    DeleteObject(hatch);
    DeleteObject(bitmap);
}

TEST(GdiObjects, ABitmapGoesIntoOneMemoryDCAtATime) {
    HDC first = CreateCompatibleDC(nullptr);
    HDC second = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(first, bitmap);
    ASSERT_NE(old, nullptr);
    // The bitmap is still in the first DC, so the second select fails and answers null.
    EXPECT_EQ(SelectObject(second, bitmap), nullptr);
    // Putting the old bitmap back frees the test bitmap for the second DC.
    SelectObject(first, old);
    EXPECT_NE(SelectObject(second, bitmap), nullptr);
    // A new memory DC holds a monochrome bitmap, so bitmaps compatible with it are monochrome too.
    HBITMAP compatible = CreateCompatibleBitmap(first, 4, 4);
    BITMAP bm{};
    GetObject(compatible, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    DeleteDC(second);
    DeleteDC(first);
    DeleteObject(bitmap);
    DeleteObject(compatible);
    // The bitmap is deleted only after both DCs are gone, and its handle is then invalid.
    EXPECT_EQ(GetObjectType(bitmap), 0u);
}

TEST(GdiObjects, CallsOnAHandleThatIsNotADCFailWithTheLastError) {
    SetLastError(0);
    EXPECT_FALSE(LineTo(nullptr, 1, 1));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    HPEN pen = CreatePen(PS_SOLID, 0, 0);
    // A pen handle is not a DC, so drawing on it fails.
    EXPECT_FALSE(Rectangle(reinterpret_cast<HDC>(pen), 0, 0, 1, 1));
    HDC dc = CreateCompatibleDC(nullptr);
    // ROP2 99 is out of range: SetROP2 answers 0 and sets ERROR_INVALID_PARAMETER.
    EXPECT_EQ(SetROP2(dc, 99), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    DeleteDC(dc);
    DeleteObject(pen);
}

// ---- The recorder ----

TEST(GdiRecorder, RecordsCallsInDevicePixelsFromTheDCOrigin) {
    auto recorder = backend::CreateRecorder(100, 50);
    // The DC origin (10,5) and the viewport origin (2,1) below add up, so logical (0,0) is device
    // (12,6).
    HDC dc = CreateDeviceDC(recorder, POINT{10, 5});
    HBRUSH red = CreateSolidBrush(Red);
    SelectObject(dc, red);
    SetViewportOrgEx(dc, 2, 1, nullptr);
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, 5, 0);
    Rectangle(dc, 1, 1, 4, 4);
    RECT cell{0, 0, 20, 10};
    FillRect(dc, &cell, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // MoveToEx and SelectObject are not recorded, only the three drawing calls.
    ASSERT_EQ(recorder->Calls().size(), 3u);
    // The line from logical 0 to 5 becomes 12,6 to 17,6, drawn with the default black one-pixel
    // pen.
    EXPECT_EQ(recorder->Calls()[0], "Polyline 12,6 17,6 pen=#000000/1");
    EXPECT_EQ(recorder->Calls()[1], "Rectangle 13,7-16,10 pen=#000000/1 brush=#FF0000");
    // The fill 0,0 to 20,10 becomes 12,6 to 32,16, with the white brush given to FillRect rather
    // than the selected red one.
    EXPECT_EQ(recorder->Calls()[2], "Fill 12,6-32,16 brush=#FFFFFF rop=00F00021");
    DeleteDC(dc);
    DeleteObject(red);
}

} // namespace
