// The grid's cell graphics and HTML title blocks on paper: what each kind of cell graphic puts on a
// recording printer's page, an image's pixels in a preview, and the room a title block takes.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <tuple>

#include <gtest/gtest.h>

#include "grid/engine/AdvGrid.h"
#include "grid/engine/AdvGridCellObjects.h"
#include "platform/backend/device.h"
#include "platform/backend/printers.h"
#include "platform/backend/recorder.h"
#include "platform/codecs/Image.h"
#include "platform/framework/Forms.h"
#include "platform/framework/ImgList.h"
#include "platform/framework/Printers.h"
#include "platform/rtl/UString.h"
#include "render/PictureContainer.h"
#include "tests/grid/files/PrintBorders.h"
#include "tests/render/PictureFixtures.h"
#include "tests/support/TestSupport.h"

namespace {

// The name this fixture registers its recording printer under; SetUp also selects a printer by
// this name, so the grid's prints reach the recorder rather than a real device.
constexpr const char* kPrinter = "Recording graphics printer";
// With screen layout at 96 dots per inch, each screen pixel becomes 600 / 96 = 6.25 printer
// pixels, so 16 becomes 100 and 8 becomes 50.
constexpr int kDpi = 600;

// A rectangle read back from a recorder line, in printer pixels; an all-zero Box is what RectOf
// and SecondCell return when they find nothing.
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
};

// One parsed "Text" record: where the string was drawn, the string, and whatever the recorder
// wrote after it, which the tests search for " clip ".
struct TextCall {
    int x = 0;
    int y = 0;
    std::string text;
    std::string rest; // colour, fill and clip
};

// An object that draws itself as a green square in whatever rectangle it gets.
class TGreenSwatch : public TInterfacedPersistent, public IGridCellObject {
public:
    // Hands out the IGridCellObject view of itself only when that interface is asked for and the
    // out pointer is non-null; every other request goes to the base class.
    HRESULT QueryInterface(REFIID riid, void** object) override {
        if (IsEqualGUID(riid, IID_IGridCellObject) && object != nullptr) {
            *object = static_cast<IGridCellObject*>(this);
            return S_OK;
        }
        return TInterfacedPersistent::QueryInterface(riid, object);
    }
    ULONG AddRef() override { return TInterfacedPersistent::AddRef(); }
    ULONG Release() override { return TInterfacedPersistent::Release(); }
    // Fills the whole rectangle it is given, so the rectangle the grid passes can be read straight
    // off the page; the two integer arguments and the other flag are not used.
    void Draw(TCanvas* Canvas, const TRect& R, Integer, Integer, bool, bool Print) override {
        printed = Print;
        Canvas->Brush()->SetColor(clLime);
        Canvas->FillRect(R);
    }
    // At 6.25 printer pixels per screen pixel, the 24 x 16 size reported here becomes 150 x 100 on
    // the page, the width the "Interface" case expects.
    Integer GetWidth() override { return 24; }
    Integer GetHeight() override { return 16; }
    bool printed = false;
};

// Returns an owned 24-bit bitmap of one colour; 24 bits matters to the preview tests, which read
// three bytes per pixel from ScanLine.
std::unique_ptr<TBitmap> Solid(Integer width, Integer height, TColor color) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetSize(width, height);
    bitmap->Canvas()->Brush()->SetColor(color);
    bitmap->Canvas()->FillRect(TRect(0, 0, width, height));
    return bitmap;
}

class PrintGraphics : public ::testing::Test {
protected:
    void SetUp() override {
        // The factory runs when the grid asks the backend for this printer's device, and keeps the
        // new recorder in FDevice, so FDevice is empty until something has been printed.
        backend::printers::Register(kPrinter, [this](const backend::printers::PageSetup&) {
            // 4960 x 7016 pixels at 600 dpi is 210 x 297 mm.
            backend::DeviceCaps caps; // A4 portrait
            caps.dpiX = caps.dpiY = kDpi;
            caps.width = 4960;
            caps.height = 7016;
            FDevice = backend::CreateRecordingPrinter(caps);
            return FDevice;
        });
        // SetPrinter returns the printer it replaces; that one is kept and put back in TearDown,
        // and the one then returned, this fixture's own, is deleted.
        FPrevious = SetPrinter(new TPrinter({Utf8ToString(kPrinter)}, 0));
        FImages = std::make_unique<TImageList>(nullptr);
        FImages->SetWidth(16);
        FImages->SetHeight(16);
        // Index 0 is red and index 1 is blue, both 16 x 16; the temporary bitmap lives until the
        // end of the statement, which covers the Add call.
        FImages->Add(Solid(16, 16, clRed).get(), nullptr);
        FImages->Add(Solid(16, 16, clBlue).get(), nullptr);
    }
    void TearDown() override {
        // Puts the earlier printer back before removing the registration, so no selected printer
        // is left naming a factory that is gone.
        delete SetPrinter(FPrevious);
        backend::printers::Unregister(kPrinter);
    }

    // One row of two cells 4 cm wide and 1 cm high: a label, then the cell under test.
    static void OneRow(TAdvStringGrid& grid) {
        grid.SetColCount(2);
        grid.SetRowCount(1);
        grid.SetFixedRows(0);
        grid.SetFixedCols(0);
        grid.SetCells(0, 0, u"Label");
        TPrintSettings* settings = grid.PrintSettings();
        settings->SetPrintGraphics(true);
        settings->SetUseFixedWidth(true);
        // Widths are in tenths of a millimetre: 400 is 4 cm, 400 * 600 / 254 = 944 printer pixels
        // per column.
        settings->SetFixedWidth(400);
        settings->SetUseFixedHeight(true);
        // 100 tenths of a millimetre is 1 cm, or 236 printer pixels per row after integer
        // division.
        settings->SetFixedHeight(100);
    }

    const std::vector<std::string>& Calls() const { return FDevice->Calls(); }
    // rfind with a start position of 0 can only match at the front, so this keeps the calls that
    // begin with the prefix, in recorded order.
    std::vector<std::string> CallsStarting(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const std::string& call : Calls())
            if (call.rfind(prefix, 0) == 0)
                found.push_back(call);
        return found;
    }
    // The texts drawn on one page, from 1, or on every page.
    std::vector<TextCall> PageTexts(int page) const {
        // A record looks like "Text x,y 'string' rest"; the string is greedy, so a quote inside
        // the drawn text stays part of it.
        static const std::regex text("^Text (-?\\d+),(-?\\d+) '(.*)' (.*)$");
        std::vector<TextCall> texts;
        // The count goes up at each "StartPage", so texts recorded before the first page is
        // started carry 0 and are returned only when every page is asked for (page < 0).
        int current = 0;
        for (const std::string& call : Calls()) {
            std::smatch m;
            if (call == "StartPage")
                ++current;
            else if ((page < 0 || current == page) && std::regex_search(call, m, text))
                texts.push_back({std::stoi(m[1]), std::stoi(m[2]), m[3], m[4]});
        }
        return texts;
    }
    std::vector<TextCall> Texts() const { return PageTexts(-1); }
    std::optional<TextCall> Find(const std::string& text) const {
        for (const TextCall& t : Texts())
            if (t.text == text)
                return t;
        return std::nullopt;
    }
    // The left and right edges of the second column, from the label cell's vertical border lines.
    Box SecondCell() const {
        // Every vertical border line adds its x; on one row of two cells there are at least three,
        // the grid's left edge, the line between the cells and the right edge.
        std::vector<int> xs;
        // Start values that any real border coordinate replaces: top only falls and bottom only
        // rises.
        int top = 1 << 30, bottom = -(1 << 30);
        for (const print_testing::BorderBand& band : print_testing::BorderBands(Calls())) {
            if (band.vertical) {
                xs.push_back(band.at);
                top = std::min(top, band.from);
                bottom = std::max(bottom, band.to);
            }
        }
        std::sort(xs.begin(), xs.end());
        // Lines of the same x drawn more than once, for example by both cells, count once after
        // sort and unique.
        xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
        EXPECT_GE(xs.size(), 3u);
        // The last two distinct x positions bound the rightmost column; with fewer than three the
        // expectation above fails and an empty box is returned.
        return xs.size() >= 3 ? Box{xs[xs.size() - 2], top, xs.back(), bottom} : Box{};
    }
    // Takes the first "l,t-r,b" in the text. In a StretchBlt record the tests read this as the
    // destination, which comes before " from " and the source rectangle; callers pass a substring
    // when a later rectangle is wanted.
    static Box RectOf(const std::string& text) {
        static const std::regex rect("(-?\\d+),(-?\\d+)-(-?\\d+),(-?\\d+)");
        std::smatch m;
        if (!std::regex_search(text, m, rect))
            return {};
        return Box{std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])};
    }

    // Shared with the printer framework, which holds the same recorder while printing; the tests
    // read its calls after Print returns.
    std::shared_ptr<backend::Recorder> FDevice;
    TPrinter* FPrevious = nullptr;
    std::unique_ptr<TImageList> FImages;
};

// ---- Pictures of every kind reach the page stretched to the printer's resolution

struct PictureCase {
    const char* name;
    std::function<void(TAdvStringGrid&, TImageList*, TGreenSwatch*)> setup;
    // Matched together with the spaces around it, so "0,0-16,16" cannot be mistaken for a longer
    // rectangle.
    const char* source; // the bitmap stretched onto the page, as "from" in the recorder
    // Checked to within 2 pixels, which leaves room for rounding the 6.25 scale.
    int width;          // its width on the page in printer pixels
};

class PrintedPictures : public PrintGraphics, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(PrintedPictures, AreStretchedIntoTheirCell) {
    TAdvStringGrid grid(nullptr);
    OneRow(grid);
    grid.SetGridImages(FImages.get());
    TGreenSwatch swatch;
    // Each case puts its graphic into cell (1, 0); the image list and the swatch are passed for
    // the cases that need them.
    GetParam().setup(grid, FImages.get(), &swatch);
    grid.Print();

    const std::vector<std::string> blits = CallsStarting("StretchBlt ");
    ASSERT_EQ(blits.size(), 1u) << ::testing::PrintToString(Calls());
    // The source rectangle is the graphic's own size in its pixels, which shows the picture was
    // stretched by the printer rather than resampled first.
    EXPECT_NE(blits[0].find(std::string(" from ") + GetParam().source + " "), std::string::npos) << blits[0];
    const Box dest = RectOf(blits[0]);
    EXPECT_NEAR(dest.Width(), GetParam().width, 2) << blits[0];
    // The destination must lie wholly inside the second column's borders, top to bottom as well as
    // left to right.
    const Box cell = SecondCell();
    EXPECT_GE(dest.left, cell.left);
    EXPECT_LE(dest.right, cell.right);
    EXPECT_GE(dest.top, cell.top);
    EXPECT_LE(dest.bottom, cell.bottom);
}

// A screen pixel is 600 / 96 = 6.25 printer pixels.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PrintedPictures,
    ::testing::Values(PictureCase{"Bitmap",
                                  [](TAdvStringGrid& g, TImageList*, TGreenSwatch*) {
                                      TBitmap* bitmap = g.CreateBitmap(1, 0, false, haLeft, vaTop);
                                      // 12 x 8 screen pixels: 12 * 6.25 = 75 printer pixels wide.
                                      bitmap->SetSize(12, 8);
                                      bitmap->Canvas()->FillRect(TRect(0, 0, 12, 8));
                                  },
                                  "0,0-12,8", 75},
                      PictureCase{"ImageList",
                                  [](TAdvStringGrid& g, TImageList*, TGreenSwatch*) {
                                      // Image 1 of the list, 16 pixels wide, which gives 16 * 6.25
                                      // = 100.
                                      g.AddImageIdx(1, 0, 1, haLeft, vaTop);
                                  },
                                  "0,0-16,16", 100},
                      PictureCase{"DataImage",
                                  [](TAdvStringGrid& g, TImageList*, TGreenSwatch*) {
                                      g.AddDataImage(1, 0, 0, haLeft, vaTop);
                                      // The cell holds a number as its text beside the data image;
                                      // both list images are 16 x 16, so the source and width
                                      // expected below hold for either.
                                      g.SetCells(1, 0, u"1");
                                  },
                                  "0,0-16,16", 100},
                      PictureCase{"Picture",
                                  [](TAdvStringGrid& g, TImageList*, TGreenSwatch*) {
                                      // An 8 x 4 graphic drawn without stretching: 8 * 6.25 = 50
                                      // printer pixels wide.
                                      g.CreatePicture(1, 0, false, noStretch, 0, haLeft, vaTop)
                                          ->SetGraphic(Solid(8, 4, clRed).get());
                                  },
                                  "0,0-8,4", 50},
                      PictureCase{"Interface",
                                  [](TAdvStringGrid& g, TImageList*, TGreenSwatch* swatch) {
                                      // The swatch says it is 24 wide, so 24 * 6.25 = 150.
                                      g.AddInterfacedCell(1, 0, swatch);
                                  },
                                  "0,0-24,16", 150}),
    [](const ::testing::TestParamInfo<PictureCase>& info) { return std::string(info.param.name); });

TEST_F(PrintGraphics, ImagesOfAMultiImageCellLieSideBySideOrStacked) {
    // The last AddMultiImage argument is 0 on the side-by-side pass and 1 on the stacked pass.
    for (const bool sideBySide : {true, false}) {
        TAdvStringGrid grid(nullptr);
        OneRow(grid);
        // 300 tenths of a millimetre is about 708 printer pixels, tall enough for two 100-pixel
        // images one above the other.
        grid.PrintSettings()->SetFixedHeight(300);
        grid.SetGridImages(FImages.get());
        grid.AddMultiImage(1, 0, sideBySide ? 0 : 1, haLeft, vaTop);
        grid.GetCellImages(1, 0)->Add(0);
        grid.GetCellImages(1, 0)->Add(1);
        // On the first pass the recorder may not exist yet; on the second this drops the first
        // pass's calls, so only two StretchBlt records can be found.
        if (FDevice)
            FDevice->Clear();
        grid.Print();
        const std::vector<std::string> blits = CallsStarting("StretchBlt ");
        ASSERT_EQ(blits.size(), 2u) << ::testing::PrintToString(Calls());
        const Box first = RectOf(blits[0]), second = RectOf(blits[1]);
        if (sideBySide) {
            EXPECT_EQ(second.top, first.top);
            // Each image is 16 screen pixels, 100 printer pixels, so the second starts one image
            // width after the first.
            EXPECT_NEAR(second.left - first.left, 100, 1);
        } else {
            EXPECT_EQ(second.left, first.left);
            EXPECT_NEAR(second.top - first.top, 100, 1);
        }
    }
}

// A 16 x 16 icon: a red 8 x 8 square in the middle, transparent around it.
void MakeSquareIcon(TIcon* icon) {
    // Top byte is alpha: the square's pixels are opaque red, the ring's have alpha zero, so with
    // hasAlpha set the icon's mask marks only the square.
    codecs::Image image = codecs::MakeImage(16, 16, 0x000000);
    image.hasAlpha = true;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            image.SetPixel(x, y, x >= 4 && x < 12 && y >= 4 && y < 12 ? 0xFFFF0000u : 0x00123456u);
    icon->LoadFromImage(image);
}

// An icon goes onto paper through its mask: the mask copied, then the colours combined into it by
// exclusive or, both into the same place in the cell; on a page that shows pixels the icon's shape
// keeps its colour and the transparent part leaves the paper white, never the colour bitmap's black.
TEST_F(PrintGraphics, AnIconPrintsThroughItsMask) {
    TAdvStringGrid grid(nullptr);
    OneRow(grid);
    MakeSquareIcon(grid.CreateIcon(1, 0, haLeft, vaTop));
    grid.Print();
    const std::vector<std::string> blits = CallsStarting("StretchBlt ");
    ASSERT_EQ(blits.size(), 2u) << ::testing::PrintToString(Calls());
    // The mask record must come first; if the colours were combined before the mask was copied,
    // the transparent ring would not come out as paper.
    EXPECT_NE(blits[0].find(" from 0,0-16,16 rop=00CC0020"), std::string::npos) << blits[0];
    EXPECT_NE(blits[1].find(" from 0,0-16,16 rop=00660046"), std::string::npos) << blits[1];
    const Box mask = RectOf(blits[0]);
    const Box colors = RectOf(blits[1]);
    // Both operations land on the same rectangle, so the colour pixels line up with the mask.
    EXPECT_EQ(std::tie(mask.left, mask.top, mask.right, mask.bottom),
              std::tie(colors.left, colors.top, colors.right, colors.bottom));
    // The 16-pixel icon stretched by 6.25 to 100 printer pixels.
    EXPECT_NEAR(mask.Width(), 100, 2);
    const Box cell = SecondCell();
    EXPECT_GE(mask.left, cell.left);
    EXPECT_LE(mask.right, cell.right);

    // The preview draws onto this 96-dpi page, where the icon is back to screen size and its
    // square is 8 pixels across.
    auto page = Solid(794, 1123, clWhite);
    grid.PrintPreview(page->Canvas(), TRect(0, 0, 794, 1123));
    // Pixels of the page as 0xRRGGBB, read from its rows of blue, green and red bytes.
    auto pixel = [&page](Integer x, Integer y) {
        const auto* line = static_cast<const Byte*>(page->ScanLine(y));
        return (line[3 * x + 2] << 16) | (line[3 * x + 1] << 8) | line[3 * x];
    };
    constexpr int Red = 0xFF0000, White = 0xFFFFFF;
    Integer left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    // The top 200 rows are enough: the header margin and one 1 cm row take about 76 of them.
    for (Integer y = 0; y < 200; ++y)
        for (Integer x = 0; x < 794; ++x)
            if (pixel(x, y) == Red) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, 0);
    // Allows one pixel of rounding where the preview places the square.
    EXPECT_NEAR(right - left + 1, 8, 1);
    EXPECT_NEAR(bottom - top + 1, 8, 1);
    // The icon's transparent ring next to the square is paper, away from the cell's border lines.
    Integer other = 0;
    // A 2-pixel band around the found square, plus the square itself: every pixel must be pure red
    // inside and pure white outside, so any black from the colour bitmap shows up as a count.
    for (Integer y = top - 2; y <= bottom + 2; ++y)
        for (Integer x = left - 2; x <= right + 2; ++x) {
            const bool inSquare = x >= left && x <= right && y >= top && y <= bottom;
            if (pixel(x, y) != (inSquare ? Red : White))
                ++other;
        }
    EXPECT_EQ(other, 0);
}

TEST_F(PrintGraphics, AnImageOfACellReachesThePreviewInItsOwnPixels) {
    TAdvStringGrid grid(nullptr);
    OneRow(grid);
    grid.SetGridImages(FImages.get());
    grid.AddImageIdx(1, 0, 0, haLeft, vaTop);
    // A page of A4 at the screen's 96 dots per inch.
    auto page = Solid(794, 1123, clWhite);
    grid.PrintPreview(page->Canvas(), TRect(0, 0, 794, 1123));

    // Tracks the bounding box of pure red pixels and how many there are.
    Integer red = 0, left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    for (Integer y = 0; y < 200; ++y) {
        const auto* line = static_cast<const Byte*>(page->ScanLine(y)); // blue, green, red
        for (Integer x = 0; x < 794; ++x)
            if (line[3 * x] == 0 && line[3 * x + 1] == 0 && line[3 * x + 2] == 255) {
                ++red;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    // The red image, 16 screen pixels square, in the second cell: right of the page's middle.
    EXPECT_NEAR(right - left + 1, 16, 1);
    EXPECT_NEAR(bottom - top + 1, 16, 1);
    // 15 x 15 lets the image lose a row and a column to rounding while still ruling out a sparse
    // or partial copy.
    EXPECT_GE(red, 15 * 15);
    // The two 4 cm columns are centred on the 794-pixel page, so the second column starts at its
    // middle, x = 397.
    EXPECT_GT(left, 794 / 2);
}

TEST_F(PrintGraphics, AFilePicturePrintsWhileItsFileIsThere) {
    // A 10 x 6 blue bitmap written to disk, so the print can only get it by reading the file.
    const std::string path = testing_support::MakeTestFolder("grid-print-graphics") + "/swatch.bmp";
    Solid(10, 6, clBlue)->SaveToFile(Utf8ToString(path));
    TAdvStringGrid grid(nullptr);
    OneRow(grid);
    TFilePicture* picture = grid.CreateFilePicture(1, 0, false, noStretch, 0, haLeft, vaTop);
    picture->SetFilename(Utf8ToString(path));
    grid.Print();
    const std::vector<std::string> blits = CallsStarting("StretchBlt ");
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_NE(blits[0].find(" from 0,0-10,6 "), std::string::npos) << blits[0];

    // With the file gone the same cell is printed again: it must draw no picture and not stop the
    // rest of the page.
    std::filesystem::remove(path);
    FDevice->Clear();
    grid.Print();
    EXPECT_TRUE(CallsStarting("StretchBlt ").empty());
    EXPECT_TRUE(Find("Label")) << "the rest of the page still prints";
}

// ---- Bars, shapes and radio groups

TEST_F(PrintGraphics, AProgressBarFillsItsShareOfTheBar) {
    TAdvStringGrid grid(nullptr);
    OneRow(grid);
    // The cell's value 40 is drawn as "40%" on the bar and as "40" beside it.
    grid.SetCells(1, 0, u"40");
    grid.AddProgress(1, 0, clRed, clWhite);
    grid.Print();

    // The bar's text is written twice, over the filled part and over the rest, each clipped to its part.
    std::vector<Box> parts;
    for (const TextCall& t : Texts())
        if (t.text == "40%") {
            // The clip rectangle is read from the text after " clip ", so an earlier rectangle in
            // the record cannot be picked up instead.
            const std::size_t clip = t.rest.find(" clip ");
            ASSERT_NE(clip, std::string::npos) << t.rest;
            parts.push_back(RectOf(t.rest.substr(clip)));
        }
    ASSERT_EQ(parts.size(), 2u);
    // The filled part's width over the whole bar's width; for a value of 40 this is 0.40, checked
    // to within 0.01.
    const double share = static_cast<double>(parts[0].Width()) / (parts[0].Width() + parts[1].Width());
    EXPECT_NEAR(share, 0.40, 0.01);
    // The filled part ends exactly where the unfilled part begins, with no gap or overlap.
    EXPECT_EQ(parts[0].right, parts[1].left);
    const Box cell = SecondCell();
    EXPECT_GT(parts[0].left, cell.left);
    EXPECT_LT(parts[1].right, cell.right) << "the bar stays inside its cell";
    // The bar takes the screen column's width; the value's text starts right of it.
    const auto value = Find("40");
    ASSERT_TRUE(value);
    // The value's text must start at or after the bar's right end.
    EXPECT_GE(value->x, parts[1].right);
}

TEST_F(PrintGraphics, AShapeIsOutlinedTheRightWayUp) {
    TAdvStringGrid grid(nullptr);
    OneRow(grid);
    grid.AddShape(1, 0, csTriangleUp, clYellow, clBlue, haLeft, vaTop);
    grid.Print();

    // Three points, then the pen and brush the recorder wrote for the polygon.
    static const std::regex triangle(
        "^Polygons \\[3\\] (-?\\d+),(-?\\d+) (-?\\d+),(-?\\d+) (-?\\d+),(-?\\d+) pen=(\\S+) brush=(\\S+)");
    std::smatch m;
    const std::vector<std::string> shapes = CallsStarting("Polygons [3] ");
    ASSERT_EQ(shapes.size(), 1u);
    ASSERT_TRUE(std::regex_search(shapes[0], m, triangle)) << shapes[0];
    // Only the first seven characters, the colour, are compared, so anything the recorder adds
    // after the pen colour is ignored.
    EXPECT_EQ(m[7].str().substr(0, 7), "#0000FF") << "outlined in the line colour";
    EXPECT_EQ(m[8], "#FFFF00") << "filled with the fill colour";
    const int x1 = std::stoi(m[1]), y1 = std::stoi(m[2]), x2 = std::stoi(m[3]), y2 = std::stoi(m[4]);
    const int apexX = std::stoi(m[5]), apexY = std::stoi(m[6]);
    // The apex is above the base on the page, which is down the printer's y axis.
    EXPECT_EQ(y1, y2);
    // On the page y grows downwards, so an upward triangle has its apex at a smaller y than its
    // level base.
    EXPECT_LT(apexY, y1);
    EXPECT_GT(apexX, std::min(x1, x2));
    EXPECT_LT(apexX, std::max(x1, x2));
    const Box cell = SecondCell();
    EXPECT_GE(std::min(x1, x2), cell.left);
    EXPECT_LE(std::max(x1, x2), cell.right);
    EXPECT_GE(apexY, cell.top);
    EXPECT_LE(y1, cell.bottom);
}

TEST_F(PrintGraphics, AProgressPieKeepsItsSliceOnPaper) {
    TAdvStringGrid grid(nullptr);
    OneRow(grid);
    // A pie showing 25 on its scale, a quarter.
    grid.AddProgressPie(1, 0, clRed, 25);
    grid.Print();
    // A printer cannot flood-fill the slice, and a picture of it would lose the page's resolution: the
    // slice is a pie of its own, a quarter from twelve o'clock to three, inside the outline.
    EXPECT_TRUE(CallsStarting("FloodFill").empty());
    EXPECT_TRUE(CallsStarting("StretchBlt ").empty());
    const std::vector<std::string> outlines = CallsStarting("Ellipse ");
    const std::vector<std::string> slices = CallsStarting("Pie ");
    ASSERT_EQ(outlines.size(), 1u);
    ASSERT_EQ(slices.size(), 1u);
    const Box outline = RectOf(outlines[0]);
    // The outline is 20 screen pixels across: 20 * 6.25 = 125 printer pixels.
    EXPECT_NEAR(outline.Width(), 125, 1); // 20 screen pixels
    const Box slice = RectOf(slices[0]);
    // The slice uses the outline's own bounding box, so it sits exactly inside the circle.
    EXPECT_EQ(std::tie(slice.left, slice.top, slice.right, slice.bottom),
              std::tie(outline.left, outline.top, outline.right, outline.bottom));
    EXPECT_NE(slices[0].find("FF0000"), std::string::npos) << slices[0]; // filled red
    static const std::regex points("^Pie \\S+ (-?\\d+),(-?\\d+) (-?\\d+),(-?\\d+)");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(slices[0], m, points)) << slices[0];
    // Integer centre of the outline's box; the 2-pixel tolerances below cover the halving.
    const int centreX = (outline.left + outline.right) / 2, centreY = (outline.top + outline.bottom) / 2;
    // Counter-clockwise from three o'clock to twelve.
    EXPECT_GT(std::stoi(m[1]), centreX);
    EXPECT_NEAR(std::stoi(m[2]), centreY, 2);
    EXPECT_NEAR(std::stoi(m[3]), centreX, 2);
    EXPECT_LT(std::stoi(m[4]), centreY);
    const Box cell = SecondCell();
    EXPECT_GE(outline.left, cell.left);
    EXPECT_LE(outline.right, cell.right);
}

TEST_F(PrintGraphics, ARadioGroupPrintsItsOptionsInsteadOfTheCellText) {
    // Option captions are measured on the grid's own canvas, which needs a window.
    TForm form(nullptr, 0);
    // The form is given as owner and parent, so the grid has a window and can measure the option
    // captions.
    auto* owned = new TAdvStringGrid(&form);
    owned->SetParent(&form);
    TAdvStringGrid& grid = *owned;
    OneRow(grid);
    grid.PrintSettings()->SetFixedHeight(300);
    TStringList options;
    options.Add(u"Low");
    options.Add(u"High");
    // The cell's own text equals one of the options, so the count of "High" texts at the end tells
    // the option from the cell text.
    grid.SetCells(1, 0, u"High");
    // 0 and -1 select none of the radio's extras here; the strings give the two options.
    grid.AddRadio(1, 0, 0, -1, &options);
    grid.Print();

    const auto low = Find("Low");
    const auto high = Find("High");
    ASSERT_TRUE(low && high);
    EXPECT_LT(low->y, high->y) << "the options read down the page";
    const Box cell = SecondCell();
    EXPECT_GT(low->x, cell.left);
    EXPECT_LT(high->y, cell.bottom);
    const auto texts = Texts();
    // Exactly one "High" means the option was printed and the cell's text, also "High", was not.
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const TextCall& t) { return t.text == "High"; }),
              1)
        << "the cell's own text is not printed";
}

TEST_F(PrintGraphics, WithoutPrintGraphicsCellsPrintTheirTextOnly) {
    TAdvStringGrid grid(nullptr);
    OneRow(grid);
    // Turned off after OneRow turned it on, so the image is still added but the print must skip
    // it.
    grid.PrintSettings()->SetPrintGraphics(false);
    grid.SetGridImages(FImages.get());
    grid.SetCells(1, 0, u"7");
    grid.AddImageIdx(1, 0, 0, haLeft, vaTop);
    grid.Print();
    EXPECT_TRUE(CallsStarting("StretchBlt ").empty());
    EXPECT_TRUE(Find("7"));
}

// A cell's mini-HTML prints the pictures it names: from the grid's picture container and its image list.
TEST_F(PrintGraphics, HTMLCellsPrintTheirPictures) {
    TAdvStringGrid grid(nullptr);
    OneRow(grid);
    TPictureContainer container(nullptr);
    TPictureItem* item = container.Items()->Add();
    item->SetName(u"dot");
    TMemoryStream stream;
    picture_fixtures::Fill(stream, picture_fixtures::Png(picture_fixtures::RedBlue(8, 8)));
    item->Picture()->LoadFromStream(stream);
    // Names one picture from the container and "idx:1", image 1 of the grid's image list.
    grid.SetCells(1, 0, u"<img src=\"dot\"><img src=\"idx:1\">");
    grid.SetPictureContainer(&container);
    grid.SetGridImages(FImages.get());
    grid.Print();
    // The container's PNG is drawn with AlphaBlend and the list image with StretchBlt, so each
    // source shows up under its own record.
    const std::vector<std::string> blends = CallsStarting("AlphaBlend ");
    ASSERT_EQ(blends.size(), 1u) << ::testing::PrintToString(Calls());
    EXPECT_NE(blends[0].find(" from 0,0-8,8"), std::string::npos) << blends[0];
    const std::vector<std::string> images = CallsStarting("StretchBlt ");
    ASSERT_EQ(images.size(), 1u) << ::testing::PrintToString(Calls());
    EXPECT_NE(images[0].find(" from 0,0-16,16"), std::string::npos) << images[0];
    const Box cell = SecondCell();
    const Box picture = RectOf(blends[0]);
    const Box image = RectOf(images[0]);
    EXPECT_GE(picture.left, cell.left);
    // The container picture keeps its 8 pixels on the page instead of being stretched by 6.25.
    EXPECT_EQ(picture.Width(), 8) << "a picture of its own size is drawn at that size";
    // The space left for the picture before the next image is scaled: 8 * 600 / 96 = 50 printer
    // pixels.
    EXPECT_EQ(image.left - picture.left, 8 * kDpi / 96) << "its room is scaled to the printer";
}

// ---- HTML title blocks

class PrintTitle : public PrintGraphics {
protected:
    // A log of rows one centimetre high.
    static void Log(TAdvStringGrid& grid, Integer rows) {
        // One column, no fixed rows, each row 1 cm, with the text "row r" so every row can be
        // found on the page.
        grid.SetColCount(1);
        grid.SetRowCount(rows);
        grid.SetFixedRows(0);
        grid.SetFixedCols(0);
        for (Integer r = 0; r < rows; ++r)
            grid.SetCells(0, r, u"row " + IntToStr(r));
        grid.PrintSettings()->SetUseFixedHeight(true);
        grid.PrintSettings()->SetFixedHeight(100);
    }
    static void HTMLTitle(TAdvStringGrid& grid, TPrintPosition position, Integer lines) {
        grid.PrintSettings()->SetTitle(position);
        TStrings* title = grid.PrintSettings()->TitleLines();
        // The first line mixes bold and plain runs; each later line begins with a "<br>" break and
        // is drawn as two runs, "line" and its number.
        title->Add(u"<b>Plant</b> log");
        for (Integer i = 1; i < lines; ++i)
            title->Add(u"<br>line " + IntToStr(i));
    }
    // Tenths of a millimetre to printer pixels, truncated: 100 gives 60000 / 254 = 236.
    static int ToPrinter(Integer tenthsOfMillimetre) { return tenthsOfMillimetre * kDpi / 254; }
};

TEST_F(PrintTitle, AnHTMLTitleIsRenderedAtTheTopAndTheRowsStartBelowIt) {
    TAdvStringGrid grid(nullptr);
    Log(grid, 3);
    // A 1 cm header margin, so the title's first line should be clipped from y = 236.
    grid.PrintSettings()->SetHeaderSize(100);
    HTMLTitle(grid, ppTopCenter, 3);
    grid.Print();

    const auto plant = Find("Plant");
    const auto log = Find("log");
    const auto last = Find("2"); // of "line 2", which comes in two runs
    const auto row0 = Find("row 0");
    ASSERT_TRUE(plant && log && last && row0) << ::testing::PrintToString(Calls());
    // The clip rectangle's top, not the text's y, is where the block's first line begins.
    EXPECT_NEAR(RectOf(plant->rest.substr(plant->rest.find(" clip "))).top, ToPrinter(100), 2)
        << "the block starts at the header's top";
    EXPECT_EQ(log->y, plant->y);
    EXPECT_GT(log->x, plant->x);
    EXPECT_GT(last->y, plant->y);
    // Three lines of the header font; the first row starts below the block's last line.
    const int line = (last->y - plant->y) / 2;
    EXPECT_GT(row0->y, last->y + line);
    // The markup is rendered, so the raw source never reaches the page as text.
    EXPECT_FALSE(Find("<b>Plant</b> log"));
}

TEST_F(PrintTitle, ATallTitleBreaksThePagesTheCountSaid) {
    TAdvStringGrid grid(nullptr);
    Log(grid, 40);
    // Forty title lines, about half a page, push rows onto later pages.
    HTMLTitle(grid, ppTopLeft, 40); // about half a page
    grid.PrintSettings()->SetPageNr(ppBottomRight);
    Integer total = 0;
    // Records the page count the grid announces before it prints any page.
    grid.OnPrintStart = [&](TObject*, Integer NrOfPages, Integer&, Integer&) { total = NrOfPages; };
    grid.Print();

    // The count given at the start must match the pages actually started.
    EXPECT_EQ(FDevice->Pages(), total);
    EXPECT_GE(total, 3);
    for (Integer r = 0; r < 40; ++r)
        EXPECT_TRUE(Find("row " + std::to_string(r))) << "row " << r << " is lost";
}

TEST_F(PrintTitle, AnHTMLTitleAtTheBottomSitsBelowTheLastRowAndAboveTheMargin) {
    TAdvStringGrid grid(nullptr);
    // 80 one-centimetre rows need more than one A4 page.
    Log(grid, 80);
    grid.PrintSettings()->SetFooterSize(100);
    HTMLTitle(grid, ppBottomCenter, 2);
    grid.Print();

    ASSERT_GE(FDevice->Pages(), 2);

    // On the first page: the rows' cells, then the title's two lines below the last of them.
    int rowsBottom = -1, titleTop = 1 << 30, titleBottom = -1;
    // Only texts of the first page are read.
    for (const TextCall& t : PageTexts(1)) {
        // Heights are taken from each text's clip rectangle.
        const Box clip = RectOf(t.rest.substr(t.rest.find(" clip ")));
        if (t.text.rfind("row ", 0) == 0)
            rowsBottom = std::max(rowsBottom, clip.bottom);
        else if (t.text == "Plant" || t.text == "1") { // "line 1" comes in two runs
            titleTop = std::min(titleTop, clip.top);
            titleBottom = std::max(titleBottom, clip.bottom);
        }
    }
    ASSERT_GT(rowsBottom, 0);
    ASSERT_GT(titleBottom, 0);
    EXPECT_GE(titleTop, rowsBottom);
    // The page is 7016 pixels tall and the 1 cm footer margin is 236 of them; one pixel is allowed
    // for rounding.
    EXPECT_LE(titleBottom, 7016 - ToPrinter(100) + 1) << "above the bottom margin";
    // A span of more than 100 printer pixels needs both lines to have been drawn.
    EXPECT_GT(titleBottom - titleTop, 100) << "both lines";
}

} // namespace
