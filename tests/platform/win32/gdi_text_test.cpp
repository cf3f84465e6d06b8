// Fonts and text: the substitution table, our pinned metrics, TextOut and ExtTextOut cells and
// alignment, DrawText layout (word breaks, ellipses, prefixes, tabs, CALCRECT, DT_MODIFYSTRING), symbol
// faces and rotated text.
#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "platform/backend/fonts.h"
#include "platform/backend/recorder.h"
#include "platform/win32/gdidevice.h"
#include "platform/win32/windraw.h"
#include "tests/platform/win32/gdi_test.h"

using gdi_test::Canvas;

namespace {

// Pure red, used as the opaque background in the TextOut tests and as the colour the
// transparent-mode picture counts as 'r'.
const COLORREF Red = RGB(255, 0, 0);

// Passes the height straight through, so a negative value asks for an em height and a positive one
// for a cell height. Width, orientation, italic, underline, strike-out, precision, quality and
// pitch are all left at 0, and the weight defaults to FW_NORMAL.
HFONT MakeFont(const char16_t* face, int height, int weight = FW_NORMAL, int escapement = 0) {
    return CreateFontW(height, 0, escapement, 0, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
}

// A DC on the recorder with the system's usual 8-point Tahoma selected.
class GdiRecordedText : public testing::Test {
protected:
    // Each test gets a fresh 400 by 200 recorder with a device DC on it, so the recorded calls
    // start empty. The Tahoma font at -11 gives a 12-pixel line with ascent 10 and descent 2, as
    // the metrics test pins. The alignment and layout tests use those numbers.
    void SetUp() override {
        recorder = backend::CreateRecorder(400, 200);
        dc = CreateDeviceDC(recorder);
        font = MakeFont(u"Tahoma", -11);
        SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
    }
    // The DC is deleted first, so the font is no longer selected into a live DC when it is
    // deleted.
    void TearDown() override {
        DeleteDC(dc);
        DeleteObject(font);
    }
    // Measures with whatever font is selected and returns only the advance width. The length comes
    // from char_traits, so the text must be null-terminated.
    int Width(const char16_t* text) {
        SIZE size{};
        GetTextExtentPoint32W(dc, text, static_cast<int>(std::char_traits<char16_t>::length(text)), &size);
        return size.cx;
    }
    // The text of each recorded line, in order.
    std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        // A recorded call counts as a line only if it starts with "Text " and holds two different
        // quote marks. The text is taken from the first quote to the last, so a quote inside the
        // text survives: "Text 0,22 'brown fox'" gives "brown fox". Other calls, such as prefix
        // underlines, are skipped.
        for (const std::string& call : recorder->Calls()) {
            size_t open = call.find('\''), close = call.rfind('\'');
            if (call.rfind("Text ", 0) == 0 && open != close)
                lines.push_back(call.substr(open + 1, close - open - 1));
        }
        return lines;
    }
    // Clears the recorder first, so Calls() then holds only this call's output. The -1 length
    // means the text is null-terminated. The rectangle is taken by reference, so a DT_CALCRECT
    // result reaches the caller.
    int DrawText(const char16_t* text, RECT& rect, UINT format) {
        recorder->Clear();
        return DrawTextW(dc, text, -1, &rect, format);
    }

    // Shared with the DC made from it in SetUp. The tests read its calls after each drawing.
    std::shared_ptr<backend::Recorder> recorder;
    HDC dc = nullptr;
    HFONT font = nullptr;
};

// ---- Fonts ----

TEST(GdiFonts, WindowsFacesResolveToInstalledFaces) {
    // The left column is what a caller asks for and the right one the installed face expected
    // back. The lower-case row shows that lookup ignores case, and the unknown and empty names
    // show the fallback to Liberation Sans.
    const std::pair<const char16_t*, const char16_t*> table[] = {
        {u"Arial", u"Liberation Sans"},
        {u"times new roman", u"Liberation Serif"},
        {u"Courier New", u"Liberation Mono"},
        {u"Tahoma", u"Liberation Sans"},
        {u"MS Sans Serif", u"Liberation Sans"},
        {u"Segoe UI", u"Liberation Sans"},
        {u"Calibri", u"Carlito"},
        {u"Fixedsys", u"Liberation Mono"},
        {u"Verdana", u"DejaVu Sans"},
        {u"Marlett", u"DejaVu Sans"},
        {u"Wingdings", u"DejaVu Sans"},
        {u"Symbol", u"DejaVu Sans"},
        {u"No Such Face", u"Liberation Sans"},
        {u"", u"Liberation Sans"},
    };
    for (const auto& [windows, installed] : table)
        EXPECT_EQ(backend::SubstituteFace(windows), installed) << std::string(windows, windows + 3);
    // Lower case on purpose: the symbol test ignores case, as the substitution does.
    EXPECT_TRUE(backend::IsSymbolFace(u"marlett"));
    EXPECT_FALSE(backend::IsSymbolFace(u"Arial"));
    // Every face the table falls back to is expected to be installed, so no lookup here silently
    // lands on a face that is absent.
    EXPECT_TRUE(backend::MissingFonts().empty());
}

TEST(GdiFonts, MetricsArePinnedAndFollowTheHeightRules) {
    Canvas c(4, 4);
    HFONT tahoma = MakeFont(u"Tahoma", -11);
    SelectObject(c.dc(), tahoma);
    TEXTMETRICW tm{};
    ASSERT_TRUE(GetTextMetricsW(c.dc(), &tm));
    // Our metrics for the system's default font; they come from the face's own tables.
    EXPECT_EQ(tm.tmHeight, 12);
    EXPECT_EQ(tm.tmAscent, 10);
    EXPECT_EQ(tm.tmDescent, 2);
    EXPECT_EQ(tm.tmInternalLeading, 1);
    EXPECT_EQ(tm.tmAveCharWidth, 6);
    SIZE size{};
    GetTextExtentPoint32W(c.dc(), u"Hello, World", 12, &size);
    // The extent's height is the cell height, not the em.
    EXPECT_EQ(size.cx, 58);
    EXPECT_EQ(size.cy, 12);
    EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_TRUETYPE);
    char16_t name[LF_FACESIZE];
    // The returned count is 6, the length of "Tahoma". The DC reports the face that was asked for,
    // not the Liberation Sans it was substituted with.
    EXPECT_EQ(GetTextFaceW(c.dc(), LF_FACESIZE, name), 6);
    EXPECT_EQ(std::u16string(name), u"Tahoma");

    // Marlett is included so that the symbol faces follow the same height rules as text faces.
    for (const char16_t* faceName : {u"Arial", u"Times New Roman", u"Courier New", u"Calibri", u"Marlett"}) {
        // A positive height is the cell height, a negative one the em height.
        HFONT cell = MakeFont(faceName, 16), em = MakeFont(faceName, -13);
        SelectObject(c.dc(), cell);
        GetTextMetricsW(c.dc(), &tm);
        // A cell height of 16 gives exactly 16, split between ascent and descent with nothing left
        // over.
        EXPECT_EQ(tm.tmHeight, 16);
        EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
        SelectObject(c.dc(), em);
        GetTextMetricsW(c.dc(), &tm);
        // An em height of 13 shows up as tmHeight minus the internal leading.
        EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 13);
        // The Tahoma font is reselected before cell and em are deleted, so neither is deleted
        // while selected.
        SelectObject(c.dc(), tahoma);
        DeleteObject(cell);
        DeleteObject(em);
    }
    HFONT courier = MakeFont(u"Courier New", -13);
    SelectObject(c.dc(), courier);
    GetTextMetricsW(c.dc(), &tm);
    EXPECT_FALSE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH) << "fixed pitch clears the bit";
    // The stock system font reports a bold weight, unlike the fonts made above at FW_NORMAL.
    SelectObject(c.dc(), GetStockObject(SYSTEM_FONT));
    GetTextMetricsW(c.dc(), &tm);
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    DeleteObject(courier);
    DeleteObject(tahoma);
}

TEST(GdiFonts, ExtentsAreTheSumOfCharacterWidths) {
    Canvas c(4, 4);
    HFONT font = MakeFont(u"Segoe UI", -12);
    SelectObject(c.dc(), font);
    const char16_t* text = u"Grid cell 42";
    int n = 12;
    // One width per code 0 to 127 is enough, because every character of the text is ASCII and is
    // used as an index.
    std::vector<INT> widths(128);
    GetCharWidth32W(c.dc(), 0, 127, widths.data());
    int sum = 0;
    for (int i = 0; i < n; ++i)
        sum += widths[static_cast<size_t>(text[i])];
    SIZE size{};
    GetTextExtentPoint32W(c.dc(), text, n, &size);
    EXPECT_EQ(size.cx, sum);
    INT fit = 0;
    std::vector<INT> dx(static_cast<size_t>(n));
    // With a limit of half the total, fit counts the characters whose running extent stays within
    // the limit, and dx holds running sums. For example, twelve widths of 5 give a sum of 60, a
    // limit of 30, fit 6, dx[5] = 30 and dx[6] = 35. The two checks below index dx[fit - 1] and
    // dx[fit], so fit must land between 1 and n - 1.
    GetTextExtentExPointW(c.dc(), text, n, sum / 2, &fit, dx.data(), &size);
    EXPECT_EQ(dx.back(), sum);
    EXPECT_LE(dx[static_cast<size_t>(fit - 1)], sum / 2);
    EXPECT_GT(dx[static_cast<size_t>(fit)], sum / 2);
    // Extra character spacing adds to every character.
    SetTextCharacterExtra(c.dc(), 2);
    GetTextExtentPoint32W(c.dc(), text, n, &size);
    // With 12 characters and 2 extra pixels each, the extent grows by 24.
    EXPECT_EQ(size.cx, sum + 2 * n);
    SetTextCharacterExtra(c.dc(), 0);
    ABC abc{};
    GetCharABCWidthsW(c.dc(), 'W', 'W', &abc);
    // abcB is unsigned, so it is cast before adding. A and C can be negative, and the sum must
    // stay signed to match the advance.
    EXPECT_EQ(abc.abcA + static_cast<int>(abc.abcB) + abc.abcC, widths['W']);
    OUTLINETEXTMETRICW* none = nullptr;
    // The two-call form asks for the size with no buffer, then fills a buffer of exactly that
    // size. A full fill returns the same size.
    UINT needed = GetOutlineTextMetricsW(c.dc(), 0, none);
    std::vector<std::uint8_t> buffer(needed);
    auto otm = reinterpret_cast<OUTLINETEXTMETRICW*>(buffer.data());
    EXPECT_EQ(GetOutlineTextMetricsW(c.dc(), needed, otm), needed);
    EXPECT_EQ(otm->otmEMSquare, 2048u);
    // otmpFamilyName is a byte offset from the start of the structure, so it is added to the
    // buffer's start. Unlike GetTextFaceW, it reports the substituted family.
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(buffer.data() + otm->otmpFamilyName)),
              u"Liberation Sans");
    SelectObject(c.dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

// Faces are found once per weight, slant and smoothing and cut to every size from there: whichever
// variant of a family is asked for first, each one measures and draws as it does on its own.
TEST(GdiFonts, EveryVariantOfAFaceKeepsItsLooksWhateverCameFirst) {
    struct Variant {
        int height, weight;
        BYTE italic, quality;
    };
    // No two variants are the same: they differ by weight, size, height sign, italic or quality.
    // The pairwise check below requires all six to draw differently.
    const Variant variants[] = {
        {-11, FW_NORMAL, 0, DEFAULT_QUALITY}, {-11, FW_BOLD, 0, DEFAULT_QUALITY},
        {-20, FW_BOLD, 0, DEFAULT_QUALITY},   {-20, FW_NORMAL, 1, DEFAULT_QUALITY},
        {16, FW_NORMAL, 0, DEFAULT_QUALITY},  {-11, FW_NORMAL, 0, NONANTIALIASED_QUALITY}};
    struct Looks {
        SIZE extent;
        std::string picture;
        // Two variants look the same only if both the measured extent and every pixel of the
        // drawing agree.
        bool operator==(const Looks& o) const {
            return extent.cx == o.extent.cx && extent.cy == o.extent.cy && picture == o.picture;
        }
    };
    // Each variant draws on its own canvas, and the previous object is reselected before the font
    // is deleted. Nothing drawn by one variant can then reach the next.
    auto looksOf = [](const Variant& v) {
        Canvas c(90, 24);
        HFONT font = CreateFontW(v.height, 0, 0, 0, v.weight, v.italic, 0, 0, DEFAULT_CHARSET, 0, 0,
                                 v.quality, 0, u"Tahoma");
        HGDIOBJ old = SelectObject(c.dc(), font);
        Looks looks{};
        GetTextExtentPoint32W(c.dc(), u"Wavy 42", 7, &looks.extent);
        TextOutW(c.dc(), 1, 1, u"Wavy 42", 7);
        looks.picture = c.Picture();
        SelectObject(c.dc(), old);
        DeleteObject(font);
        return looks;
    };
    const size_t count = std::size(variants);
    std::vector<Looks> forward, backward(count);
    // The font cache is emptied before each pass, so each pass starts with no face loaded. The
    // forward pass loads variant 0 first, and the backward pass loads variant 5 first.
    backend::ReleaseFonts();
    for (const Variant& v : variants)
        forward.push_back(looksOf(v));
    backend::ReleaseFonts();
    // This loop counts from count - 1 down to 0 without the unsigned index wrapping. Results are
    // stored by variant index, so backward[i] lines up with forward[i].
    for (size_t i = count; i-- > 0;)
        backward[i] = looksOf(variants[i]);
    for (size_t i = 0; i < count; ++i) {
        EXPECT_TRUE(forward[i] == backward[i]) << "variant " << i;
        for (size_t j = 0; j < i; ++j)
            EXPECT_FALSE(forward[i] == forward[j]) << "variants " << j << " and " << i << " look alike";
    }
}

// ---- Drawing text ----

TEST(GdiTextOut, OpaqueModeFillsExactlyTheTextCell) {
    // No background mode is set here, so TextOut paints its cell in the red background colour.
    Canvas c(60, 20);
    HFONT font = MakeFont(u"Arial", -11);
    SelectObject(c.dc(), font);
    SetBkColor(c.dc(), Red);
    SIZE size{};
    GetTextExtentPoint32W(c.dc(), u"Cell", 4, &size);
    TextOutW(c.dc(), 5, 3, u"Cell", 4);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x) {
            // The cell runs from the drawing point for the measured extent, right and bottom edges
            // excluded. Every pixel of the 60 by 20 canvas is checked against it: non-white
            // inside, white outside.
            bool inCell = x >= 5 && x < 5 + size.cx && y >= 3 && y < 3 + size.cy;
            COLORREF p = c.At(x, y);
            EXPECT_EQ(p != RGB(255, 255, 255), inCell) << x << "," << y;
        }
    EXPECT_GT(c.Ink(), 0);
    PatBlt(c.dc(), 0, 0, 60, 20, WHITENESS);
    // In transparent mode nothing red may appear. Only the text's own ink remains, and more than
    // 10 pixels of it.
    SetBkMode(c.dc(), TRANSPARENT);
    TextOutW(c.dc(), 5, 3, u"Cell", 4);
    std::string picture = c.Picture({{Red, 'r'}});
    EXPECT_EQ(std::count(picture.begin(), picture.end(), 'r'), 0);
    EXPECT_GT(c.Ink(), 10);
    SelectObject(c.dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

TEST(GdiTextOut, ExtTextOutFillsAndClipsToItsRectangle) {
    Canvas c(40, 20);
    HFONT font = MakeFont(u"Arial", -16);
    SelectObject(c.dc(), font);
    SetBkColor(c.dc(), Red);
    // The background mode is transparent on purpose: ETO_OPAQUE must fill the rectangle whatever
    // that mode says.
    SetBkMode(c.dc(), TRANSPARENT);
    RECT r{2, 2, 12, 12};
    // The four W characters at 16 pixels are far wider than the 10 by 10 rectangle, so ETO_CLIPPED
    // is what keeps them inside it.
    ExtTextOutW(c.dc(), 0, 0, ETO_OPAQUE | ETO_CLIPPED, &r, u"WWWW", 4, nullptr);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            if (x < 2 || x >= 12 || y < 2 || y >= 12) {
                EXPECT_EQ(c.At(x, y), RGB(255, 255, 255)) << x << "," << y;
            }
    int painted = 0;
    for (int y = 2; y < 12; ++y)
        for (int x = 2; x < 12; ++x)
            painted += c.At(x, y) != RGB(255, 255, 255);
    // All 100 pixels of the rectangle are painted, either red fill or ink.
    EXPECT_EQ(painted, 100);
    // No text and ETO_OPAQUE: the quick fill.
    RECT fill{20, 0, 40, 5};
    ExtTextOutW(c.dc(), 0, 0, ETO_OPAQUE, &fill, nullptr, 0, nullptr);
    // The right and bottom edges of the fill are excluded: row 4 is red and row 5 stays white.
    EXPECT_EQ(c.At(39, 4), Red);
    EXPECT_EQ(c.At(39, 5), RGB(255, 255, 255));
    SelectObject(c.dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

// Upright text on a colour bitmap blends each glyph's coverage between the pixel under it and the ink.
// The cases follow each other on one thread, changing only the ink, only the background or both, so a
// blend kept from an earlier pair would put a pixel off the line between this pair's colours.
TEST(GdiTextOut, UprightTextBlendsCoverageBetweenBackgroundAndInk) {
    struct Case {
        const char* name;
        COLORREF background;
        COLORREF ink;
        BYTE quality;
    };
    // All but the last case use the default quality, so their coverage maps must match one
    // another. The non-anti-aliased last case must differ from them.
    const Case cases[] = {
        {"black on white", RGB(255, 255, 255), RGB(0, 0, 0), DEFAULT_QUALITY},
        {"red on white", RGB(255, 255, 255), RGB(255, 0, 0), DEFAULT_QUALITY},
        {"red on blue", RGB(0, 0, 255), RGB(255, 0, 0), DEFAULT_QUALITY},
        {"white on black", RGB(0, 0, 0), RGB(255, 255, 255), DEFAULT_QUALITY},
        {"black on yellow", RGB(255, 255, 0), RGB(0, 0, 0), DEFAULT_QUALITY},
        {"not anti-aliased", RGB(0, 0, 255), RGB(255, 0, 0), NONANTIALIASED_QUALITY},
    };
    std::vector<std::vector<int>> coverages;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Canvas c(60, 20);
        HBRUSH background = CreateSolidBrush(test.background);
        RECT all{0, 0, 60, 20};
        HFONT font =
            CreateFontW(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, test.quality, 0, u"Arial");
        SelectObject(c.dc(), font);
        SetBkMode(c.dc(), TRANSPARENT);
        SetTextColor(c.dc(), test.ink);
        // Drawn as often as a screen of cells draws one pair, each time on a fresh background.
        for (int round = 0; round < 20; ++round) {
            FillRect(c.dc(), &all, background);
            TextOutW(c.dc(), 2, 2, u"Wavy 1/8", 8);
        }
        // How far each pixel went from the background towards the ink, 0 to 255, read on a channel where
        // the two differ.
        std::vector<int> coverage;
        int partial = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 60; ++x) {
                COLORREF p = c.At(x, y);
                int amount = -1;
                for (auto channel : {GetRValue, GetGValue, GetBValue}) {
                    int from = channel(test.background), to = channel(test.ink);
                    // The first channel on which background and ink differ gives the amount,
                    // counted from the background towards the ink. For red on blue, red goes 0 to
                    // 255, so a pixel (128, 0, 127) gives 128.
                    if (amount < 0 && from != to)
                        amount = from < to ? channel(p) - from : from - channel(p);
                }
                // Every channel sits on the same point between the background's and the ink's.
                for (auto channel : {GetRValue, GetGValue, GetBValue}) {
                    int from = channel(test.background), to = channel(test.ink);
                    if (from != to)
                        EXPECT_EQ(from < to ? channel(p) - from : from - channel(p), amount) << x << "," << y;
                    else
                        EXPECT_EQ(channel(p), from) << x << "," << y;
                }
                coverage.push_back(amount);
                // Counts the pixels strictly between background and ink. Anti-aliased text must
                // have many of them, and NONANTIALIASED_QUALITY none.
                partial += amount > 0 && amount < 255;
            }
        EXPECT_GT(std::count_if(coverage.begin(), coverage.end(), [](int amount) { return amount > 0; }), 20);
        if (test.quality == NONANTIALIASED_QUALITY)
            EXPECT_EQ(partial, 0);
        else
            EXPECT_GT(partial, 20);
        coverages.push_back(coverage);
        SelectObject(c.dc(), GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
        DeleteObject(background);
    }
    // The same font covers the same pixels whatever the colours.
    for (size_t i = 1; i + 1 < coverages.size(); ++i)
        EXPECT_EQ(coverages[0], coverages[i]) << cases[i].name;
    EXPECT_NE(coverages[0], coverages.back());
}

// Text drawn again and again over the same background paints what its first drawing painted, however
// often it is drawn: over one colour, over stripes of another colour crossing it, cut by a clip
// rectangle through its glyphs, over a gradient of one colour a row, and over other ink reaching into
// its glyphs' boxes.
TEST(GdiTextOut, TextDrawnAgainPaintsWhatItPaintedFirst) {
    enum Under { OneColour, Stripe, Clipped, Gradient, OtherInk };
    struct Case {
        const char* name;
        Under under;
    };
    const Case cases[] = {{"one colour", OneColour},
                          {"a stripe across", Stripe},
                          {"clipped", Clipped},
                          {"a gradient", Gradient},
                          {"other ink", OtherInk}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // An ink of its own for each case: the first drawing then finds nothing kept from the cases before.
        const COLORREF ink = RGB(20, 40, 60 + 10 * static_cast<int>(test.under));
        Canvas c(180, 24);
        HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
        HBRUSH stripe = CreateSolidBrush(RGB(0, 128, 255));
        std::vector<HBRUSH> rows;
        for (int y = 0; y < 24; ++y)
            rows.push_back(CreateSolidBrush(RGB(255 - y * 4, 250 - y * 2, 240)));
        HFONT font = CreateFontW(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Arial");
        SelectObject(c.dc(), font);
        SetBkMode(c.dc(), TRANSPARENT);
        const RECT all{0, 0, 180, 24};
        // A narrow vertical band, columns 31 to 33, crossing the first half of the text from top
        // to bottom.
        const RECT band{31, 0, 34, 24};
        // Under the lower rows of the text's second half only: its glyphs start over the same white as
        // the first half's.
        const RECT patch{90, 12, 180, 14};
        // This rectangle is handed to every case, but only the Clipped case sets ETO_CLIPPED. Only
        // there does it cut the text, at column 37 and above row 9.
        const RECT clip{0, 9, 37, 24};
        std::vector<COLORREF> first;
        for (int round = 0; round < 30; ++round) {
            FillRect(c.dc(), &all, white);
            if (test.under == Stripe) {
                FillRect(c.dc(), &band, stripe);
                FillRect(c.dc(), &patch, stripe);
            }
            if (test.under == Gradient)
                for (int y = 0; y < 24; ++y) {
                    const RECT row{0, y, 180, y + 1};
                    FillRect(c.dc(), &row, rows[static_cast<size_t>(y)]);
                }
            if (test.under == OtherInk) {
                SetTextColor(c.dc(), RGB(200, 0, 0));
                // The other ink sits one pixel right of and below the tested text, so its glyphs
                // overlap the tested glyphs' boxes.
                TextOutW(c.dc(), 3, 5, u"Line 12.5 ago Line 12.5 ago", 27);
            }
            SetTextColor(c.dc(), ink);
            ExtTextOutW(c.dc(), 2, 4, test.under == Clipped ? ETO_CLIPPED : 0, &clip,
                        u"Line 12.5 ago Line 12.5 ago", 27, nullptr);
            std::vector<COLORREF> pixels;
            for (int y = 0; y < 24; ++y)
                for (int x = 0; x < 180; ++x)
                    pixels.push_back(c.At(x, y));
            if (round == 0)
                first = pixels;
            else
                ASSERT_EQ(pixels, first) << "round " << round;
        }
        // The exact ink colour must appear somewhere. Fewer than size - 40 white pixels means more
        // than 40 pixels hold something other than white.
        EXPECT_GT(std::count(first.begin(), first.end(), ink), 0);
        EXPECT_LT(std::count(first.begin(), first.end(), RGB(255, 255, 255)),
                  static_cast<long>(first.size()) - 40);
        SelectObject(c.dc(), GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
        DeleteObject(white);
        DeleteObject(stripe);
        for (HBRUSH brush : rows)
            DeleteObject(brush);
    }
}

// Glyphs are kept per realised font: another weight, size or face draws other pixels, the first font
// draws its own again, and a glyph drawn elsewhere is the same picture moved.
TEST(GdiTextOut, GlyphsFollowTheFontAndThePosition) {
    // The canvas is returned on the heap, so a caller can keep two drawings at once to compare
    // them.
    auto draw = [](HFONT font, int x, int y) {
        auto c = std::make_unique<Canvas>(50, 24);
        SelectObject(c->dc(), font);
        SetBkMode(c->dc(), TRANSPARENT);
        TextOutW(c->dc(), x, y, u"Il1%", 4);
        SelectObject(c->dc(), GetStockObject(SYSTEM_FONT));
        return c;
    };
    // Each font changes one thing from the first: its weight, its size or its face. Each picture
    // must therefore differ from the first font's.
    HFONT fonts[] = {MakeFont(u"Arial", -11), MakeFont(u"Arial", -11, FW_BOLD), MakeFont(u"Arial", -12),
                     MakeFont(u"Times New Roman", -11)};
    std::vector<std::string> pictures;
    for (HFONT font : fonts)
        pictures.push_back(draw(font, 2, 2)->Picture());
    for (size_t i = 1; i < pictures.size(); ++i)
        EXPECT_NE(pictures[i], pictures[0]) << i;
    // Drawing with the first font again, after the others, must give its first picture back.
    EXPECT_EQ(draw(fonts[0], 2, 2)->Picture(), pictures[0]);
    auto here = draw(fonts[0], 2, 2), there = draw(fonts[0], 9, 5);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 50; ++x) {
            // The second drawing is 7 right and 3 down from the first. Each of its pixels must
            // equal the first's at (x - 7, y - 3), and white where that point falls off the
            // canvas.
            COLORREF moved = x >= 7 && y >= 3 ? here->At(x - 7, y - 3) : RGB(255, 255, 255);
            EXPECT_EQ(there->At(x, y), moved) << x << "," << y;
        }
    for (HFONT font : fonts)
        DeleteObject(font);
}

// Glyphs larger than the bitmap they are drawn on: the bitmap shows the glyph's own pixels there, as one
// holding the whole glyph does, and drawing costs what it shows whatever the font's size.
TEST(GdiTextOut, HugeGlyphsShowTheirOwnPixelsAtTheCostOfWhatShows) {
    HFONT large = MakeFont(u"Arial", -900);
    auto draw = [](HDC dc, HFONT font, int x, int y, const char16_t* text) {
        SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        TextOutW(dc, x, y, text, 1);
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
    };
    Canvas whole(900, 900);
    draw(whole.dc(), large, 0, 0, u"W");
    // Windows on the glyph's edges: where rows across it first and last meet ink.
    std::vector<std::pair<int, int>> windows;
    // Three rows across the 900-pixel W. On each row the first and last inked columns give the
    // glyph's edges there.
    for (int row : {300, 500, 750}) {
        int first = -1, last = -1;
        for (int x = 0; x < whole.width(); ++x)
            if (whole.At(x, row) != RGB(255, 255, 255)) {
                first = first < 0 ? x : first;
                last = x;
            }
        ASSERT_GE(first, 0) << row;
        // Each window starts 20 columns left of an edge and 15 rows above the row. A 40 by 30
        // window therefore has the edge near its middle; the left one is clamped at column 0.
        windows.emplace_back(std::max(first - 20, 0), row - 15);
        windows.emplace_back(last - 20, row - 15);
    }
    for (auto [left, top] : windows) {
        Canvas cut(40, 30);
        // Drawing at minus the window's corner puts that corner of the glyph at the small canvas's
        // origin. Each pixel of the small canvas then matches the whole drawing at (x + left, y +
        // top).
        draw(cut.dc(), large, -left, -top, u"W");
        int differing = 0, inked = 0;
        for (int y = 0; y < cut.height(); ++y)
            for (int x = 0; x < cut.width(); ++x) {
                differing += cut.At(x, y) != whole.At(x + left, y + top);
                inked += whole.At(x + left, y + top) != RGB(255, 255, 255);
            }
        EXPECT_EQ(differing, 0) << left << "," << top;
        EXPECT_GT(inked, 0) << "an edge of the glyph is in the window";
        // Some but not all of the 1200 window pixels are ink, so the window really straddles an
        // edge.
        EXPECT_LT(inked, cut.width() * cut.height()) << "an edge of the glyph is in the window";
    }

    // The stem of an I 40000 pixels tall covers the bitmap.
    HFONT huge = MakeFont(u"Arial", -40000);
    Canvas small(32, 24);
    const auto start = std::chrono::steady_clock::now();
    draw(small.dc(), huge, -5000, -20000, u"I");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // All 768 pixels of the 32 by 24 canvas must be ink. The two-second bound checks that drawing
    // cost follows the small visible part, not the 40000-pixel glyph.
    EXPECT_EQ(small.Ink(), 32 * 24);
    DeleteObject(large);
    DeleteObject(huge);
}

// Underlines and strike-outs are whole rows of ink under and through the text, as long as its advance.
TEST(GdiTextOut, UnderlineAndStrikeOutSpanTheAdvance) {
    for (bool strikeOut : {false, true}) {
        SCOPED_TRACE(strikeOut ? "strike-out" : "underline");
        Canvas c(60, 24);
        // Underline is on exactly when strike-out is off, so each pass draws one kind of line.
        HFONT font = CreateFontW(-13, 0, 0, 0, FW_NORMAL, 0, !strikeOut, strikeOut, DEFAULT_CHARSET, 0, 0, 0,
                                 0, u"Arial");
        SelectObject(c.dc(), font);
        SetBkMode(c.dc(), TRANSPARENT);
        SIZE size{};
        // The two spaces make the line cross a gap with no glyph ink, so only the line itself can
        // paint there.
        GetTextExtentPoint32W(c.dc(), u"a  b", 4, &size);
        OUTLINETEXTMETRICW otm{};
        ASSERT_GT(GetOutlineTextMetricsW(c.dc(), sizeof(otm), &otm), 0u);
        TextOutW(c.dc(), 3, 2, u"a  b", 4);
        // The text is drawn with its top at y 2, so the baseline lies an ascent below that. Both
        // positions count upwards from the baseline, negative below it. With an ascent of 12 and
        // an underscore position of -2, the underline row is 14 + 2 = 16.
        int baseline = 2 + otm.otmTextMetrics.tmAscent;
        int row = strikeOut ? baseline - otm.otmsStrikeoutPosition : baseline - otm.otmsUnderscorePosition;
        for (int x = 0; x < 60; ++x)
            EXPECT_EQ(c.At(x, row), x >= 3 && x < 3 + size.cx ? RGB(0, 0, 0) : RGB(255, 255, 255)) << x;
        SelectObject(c.dc(), GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
    }
}

TEST_F(GdiRecordedText, TextAlignmentPlacesTheBaseline) {
    int width = Width(u"Ab");
    struct Case {
        UINT align;
        // With Tahoma's ascent of 10 and descent of 2, a top at y 50 puts the baseline at 60. A
        // bottom at 50 puts it at 50 - 2 = 48.
        int x, y; // expected baseline start for TextOut at (100, 50)
    } cases[] = {{TA_LEFT | TA_TOP, 100, 60},
                 {TA_BASELINE, 100, 50},
                 {TA_BOTTOM, 100, 48},
                 {TA_RIGHT | TA_TOP, 100 - width, 60},
                 {TA_CENTER | TA_BASELINE, 100 - width / 2, 50}};
    for (const Case& k : cases) {
        SetTextAlign(dc, k.align);
        recorder->Clear();
        TextOutW(dc, 100, 50, u"Ab", 2);
        ASSERT_EQ(recorder->Calls().size(), 1u);
        // Only the position part of the recorded call is compared, up to the quote that opens the
        // text.
        EXPECT_EQ(recorder->Calls()[0].substr(0, recorder->Calls()[0].find(" '")),
                  "Text " + std::to_string(k.x) + "," + std::to_string(k.y))
            << k.align;
    }
    // TA_UPDATECP draws at the current position and moves it on.
    SetTextAlign(dc, TA_UPDATECP);
    MoveToEx(dc, 10, 0, nullptr);
    // The (999, 999) arguments are ignored. Each call starts where the previous one ended, so
    // after two calls the position is 10 plus two widths.
    TextOutW(dc, 999, 999, u"Ab", 2);
    TextOutW(dc, 999, 999, u"Ab", 2);
    POINT position;
    GetCurrentPositionEx(dc, &position);
    EXPECT_EQ(position.x, 10 + 2 * width);
}

// ---- DrawText ----

TEST_F(GdiRecordedText, WordBreakWrapsBetweenWordsAndCalcRectMeasuresTheLines) {
    int lineHeight = 12;
    // The width fits "The quick" and "brown fox" but not a third word on either line, so the text
    // must break into three lines.
    RECT rect{0, 0, std::max(Width(u"The quick"), Width(u"brown fox")), 100};
    RECT calc = rect;
    int height = DrawText(u"The quick brown fox jumps", calc, DT_WORDBREAK | DT_CALCRECT);
    // Three lines of 12 pixels give 36. The rectangle's right edge shrinks to the widest line.
    EXPECT_EQ(height, 3 * lineHeight);
    EXPECT_EQ(calc.bottom, 3 * lineHeight);
    EXPECT_EQ(calc.right, std::max({Width(u"The quick"), Width(u"brown fox"), Width(u"jumps")}));
    EXPECT_TRUE(recorder->Calls().empty()) << "CALCRECT draws nothing";

    DrawText(u"The quick brown fox jumps", rect, DT_WORDBREAK);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"The quick", "brown fox", "jumps"}));
    // The second line's top is at 12, and the ascent of 10 puts its baseline at 22. Each line is
    // its own recorded call, so the second line is call [1].
    EXPECT_NE(recorder->Calls()[1].find("Text 0,22 "), std::string::npos) << recorder->Calls()[1];

    // Line breaks in the text start new lines; a word wider than the line stays whole.
    RECT narrow{0, 0, Width(u"ab"), 100};
    // The rectangle is only as wide as "ab". Both "\r\n" and a lone "\n" start lines, and
    // "extraordinary" stays one piece even though it cannot fit.
    DrawText(u"one\r\ntwo\nextraordinary", narrow, DT_WORDBREAK);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"one", "two", "extraordinary"}));
    // An edit control breaks such a word between characters.
    DrawText(u"abcd", narrow, DT_WORDBREAK | DT_EDITCONTROL);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"ab", "cd"}));
}

struct EllipsisCase {
    const char* name;
    const char16_t* text;
    const char16_t* fitting; // the expected result, whose width sets the rectangle
    UINT format;
};

class GdiDrawTextEllipsis : public GdiRecordedText, public testing::WithParamInterface<EllipsisCase> {};

TEST_P(GdiDrawTextEllipsis, ShortensTheTextToFit) {
    const EllipsisCase& k = GetParam();
    // The rectangle is exactly as wide as the expected result, so that string fits and any longer
    // one does not.
    RECT rect{0, 0, Width(k.fitting), 20};
    DrawText(k.text, rect, k.format | DT_SINGLELINE);
    std::u16string expected(k.fitting);
    ASSERT_EQ(Lines().size(), 1u);
    // The expected text is narrowed one unit at a time, which works because every expected string
    // here is ASCII.
    EXPECT_EQ(Lines()[0], std::string(expected.begin(), expected.end()));

    // DT_MODIFYSTRING writes the shortened text back.
    std::u16string buffer(k.text);
    // Four spare units of '#' follow the text, giving the write-back room. The length passed is
    // the text's own, so the '#' units are not drawn.
    buffer.resize(buffer.size() + 4, u'#');
    DrawTextW(dc, buffer.data(), static_cast<int>(std::char_traits<char16_t>::length(k.text)), &rect,
              k.format | DT_SINGLELINE | DT_MODIFYSTRING);
    // Reading up to the first null shows the write-back ends with a terminator. For example,
    // "Hello, World" becomes "Hello...".
    EXPECT_EQ(std::u16string(buffer.c_str()), expected);

    // A measurement reports the whole text, however narrow the rectangle: callers measure runs this way.
    RECT calc{0, 0, 0, 0};
    // A zero-width rectangle with CALCRECT must still come back as wide as the whole unshortened
    // text.
    DrawText(k.text, calc, k.format | DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(calc.right, Width(k.text));
}

// Each case's name becomes the test's suffix, so a failure names its kind: End, Word, Path or
// PathWithoutFolders.
INSTANTIATE_TEST_SUITE_P(GdiKinds, GdiDrawTextEllipsis,
                         testing::Values(EllipsisCase{"End", u"Hello, World", u"Hello...", DT_END_ELLIPSIS},
                                         EllipsisCase{"Word", u"Hello, World", u"Hello...", DT_WORD_ELLIPSIS},
                                         EllipsisCase{"Path", u"C:\\Folder\\Sub\\file.txt",
                                                      u"C:\\Fo...\\file.txt", DT_PATH_ELLIPSIS},
                                         EllipsisCase{"PathWithoutFolders", u"filename.txt", u"filen...",
                                                      DT_PATH_ELLIPSIS}),
                         [](const testing::TestParamInfo<EllipsisCase>& info) { return info.param.name; });

TEST_F(GdiRecordedText, TextThatFitsKeepsItsWholeLength) {
    RECT rect{0, 0, 300, 20};
    std::u16string buffer = u"Short####";
    // Only the five characters of "Short" are counted. Because they fit in 300 pixels, nothing is
    // written back, and the '#' units after them stay.
    DrawTextW(dc, buffer.data(), 5, &rect, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Short"}));
    EXPECT_EQ(buffer, u"Short####");
}

TEST_F(GdiRecordedText, PrefixesUnderlineTheNextCharacter) {
    RECT rect{0, 0, 200, 20};
    int f = Width(u"F");
    DrawText(u"&File", rect, DT_SINGLELINE);
    ASSERT_EQ(Lines(), (std::vector<std::string>{"File"}));
    // The & is dropped from the drawn text, and the underline under F runs from x 0 to F's width
    // in the same recorded call.
    EXPECT_NE(recorder->Calls()[0].find("prefix 0-" + std::to_string(f)), std::string::npos)
        << recorder->Calls()[0];
    DrawText(u"Save &As", rect, DT_SINGLELINE | DT_HIDEPREFIX);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Save As"}));
    EXPECT_EQ(recorder->Calls()[0].find("prefix"), std::string::npos);
    DrawText(u"A&&B", rect, DT_SINGLELINE);
    // A doubled & draws one literal & and underlines nothing.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"A&B"}));
    DrawText(u"&File", rect, DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"&File"}));
    // DT_PREFIXONLY must mark its call as drawing the prefix underline alone.
    DrawText(u"&File", rect, DT_SINGLELINE | DT_PREFIXONLY);
    EXPECT_NE(recorder->Calls()[0].find("prefix-only"), std::string::npos);
}

TEST_F(GdiRecordedText, TabsExpandToStopsOfEightAverageCharacters) {
    RECT rect{0, 0, 300, 20};
    // Tahoma's tmAveCharWidth, pinned in the metrics test.
    int average = 6;
    DrawText(u"a\tb", rect, DT_SINGLELINE | DT_EXPANDTABS | DT_CALCRECT);
    // The default stop is 8 average characters, 48 pixels. "a" lies before that stop, so "b"
    // starts at 48.
    EXPECT_EQ(rect.right, 8 * average + Width(u"b"));
    // The tab length of DrawTextEx; DT_TABSTOP would take the flag bits CALCRECT needs.
    RECT custom{0, 0, 300, 20};
    // A tab length of 4 average characters, so "b" starts at 24.
    DRAWTEXTPARAMS params{sizeof(DRAWTEXTPARAMS), 4, 0, 0, 0};
    std::u16string text = u"a\tb";
    DrawTextExW(dc, text.data(), -1, &custom, DT_SINGLELINE | DT_EXPANDTABS | DT_CALCRECT, &params);
    EXPECT_EQ(custom.right, 4 * average + Width(u"b"));
    RECT stops{0, 0, 300, 20};
    DrawText(u"a\tb", stops, DT_SINGLELINE | DT_EXPANDTABS | DT_TABSTOP | (4 << 8));
    // The recorded line keeps the tab character itself, so only the drawn positions show its
    // expansion.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"a\tb"}));
}

TEST_F(GdiRecordedText, AlignmentWithinTheRectangle) {
    // The rectangle is 100 wide and 40 high, starting at (10, 10). Tahoma lines are 12 high with
    // an ascent of 10.
    RECT rect{10, 10, 110, 50};
    int w = Width(u"Mid");
    struct Case {
        UINT format;
        int x, y;
        int result;
    } cases[] = {{DT_SINGLELINE, 10, 20, 12},
                 {DT_SINGLELINE | DT_CENTER | DT_VCENTER, 10 + (100 - w) / 2, 10 + 14 + 10, 26},
                 {DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, 110 - w, 48, 40}};
    for (const Case& k : cases) {
        RECT r = rect;
        EXPECT_EQ(DrawText(u"Mid", r, k.format), k.result) << k.format;
        EXPECT_EQ(recorder->Calls()[0].substr(0, recorder->Calls()[0].find(" '")),
                  "Text " + std::to_string(k.x) + "," + std::to_string(k.y))
            << k.format;
    }
    // DrawTextEx margins move the text in.
    DRAWTEXTPARAMS params{sizeof(DRAWTEXTPARAMS), 0, 7, 0, 0};
    RECT r = rect;
    recorder->Clear();
    std::u16string text = u"Mid";
    // A left margin of 7 moves the text from x 10 to x 17. uiLengthDrawn reports the 3 characters
    // of "Mid".
    DrawTextExW(dc, text.data(), -1, &r, DT_SINGLELINE, &params);
    EXPECT_EQ(recorder->Calls()[0].substr(0, 11), "Text 17,20 ");
    EXPECT_EQ(params.uiLengthDrawn, 3u);
}

TEST_F(GdiRecordedText, EditControlEllipsisEndsTheLastVisibleLine) {
    // The rectangle is 24 high, room for two 12-pixel lines. The text needs more than two, so the
    // second line is the last one drawn.
    RECT rect{0, 0, Width(u"one two three"), 24};
    DrawText(u"one two three four five six seven", rect, DT_WORDBREAK | DT_EDITCONTROL | DT_END_ELLIPSIS);
    ASSERT_EQ(Lines().size(), 2u);
    EXPECT_EQ(Lines()[1].substr(Lines()[1].size() - 3), "...");
}

TEST(GdiDrawText, CalcRectBoundsTheInkOfTheDrawnText) {
    Canvas c(120, 60);
    HFONT font = MakeFont(u"Times New Roman", -14);
    SelectObject(c.dc(), font);
    SetBkMode(c.dc(), TRANSPARENT);
    // The rectangle has zero height. CALCRECT grows its bottom to fit the wrapped lines within the
    // 76-pixel width.
    RECT calc{4, 4, 80, 4};
    const char16_t* text = u"Quality gauge readings";
    DrawTextW(c.dc(), text, -1, &calc, DT_WORDBREAK | DT_CALCRECT);
    // DT_NOCLIP lets any ink past the computed rectangle reach the canvas, so the scan below can
    // see it.
    DrawTextW(c.dc(), text, -1, &calc, DT_WORDBREAK | DT_NOCLIP);
    int inside = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 120; ++x) {
            bool ink = c.At(x, y) != RGB(255, 255, 255);
            bool within = x >= calc.left && x < calc.right && y >= calc.top && y < calc.bottom;
            if (ink && !within)
                ADD_FAILURE() << "ink outside the calculated rectangle at " << x << "," << y;
            inside += ink && within;
        }
    EXPECT_GT(inside, 40);
    RECT empty{5, 5, 50, 50};
    // An empty text measures to a height of 0.
    EXPECT_EQ(DrawTextW(c.dc(), u"", 0, &empty, DT_CALCRECT), 0);
    SelectObject(c.dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

// ---- Symbol faces and rotation ----

TEST(GdiSymbols, SymbolFacesDrawTheirPictures) {
    HFONT marlett = MakeFont(u"Marlett", -16), arial = MakeFont(u"Arial", -16);
    // Each of these characters is also a plain letter or digit in Arial. A Marlett drawing that
    // matched Arial's would mean the symbol face was not used.
    for (const char16_t* glyph : {u"a", u"r", u"5", u"6", u"h", u"n"}) {
        Canvas symbol(24, 24), letter(24, 24);
        SelectObject(symbol.dc(), marlett);
        SelectObject(letter.dc(), arial);
        TextOutW(symbol.dc(), 2, 2, glyph, 1);
        TextOutW(letter.dc(), 2, 2, glyph, 1);
        EXPECT_GT(symbol.Ink(), 4) << char(glyph[0]);
        EXPECT_NE(symbol.Picture(), letter.Picture()) << char(glyph[0]);
        SelectObject(symbol.dc(), GetStockObject(SYSTEM_FONT));
        SelectObject(letter.dc(), GetStockObject(SYSTEM_FONT));
    }
    // Wingdings' check mark, also at its private-use code point.
    HFONT wingdings = MakeFont(u"Wingdings", -16);
    Canvas low(24, 24), high(24, 24);
    SelectObject(low.dc(), wingdings);
    SelectObject(high.dc(), wingdings);
    TextOutW(low.dc(), 2, 2, u"\u00FC", 1);
    // U+F0FC is U+00FC moved into the private-use range at 0xF000. Both must draw the same check
    // mark.
    TextOutW(high.dc(), 2, 2, u"\uF0FC", 1);
    EXPECT_GT(low.Ink(), 4);
    EXPECT_EQ(low.Picture(), high.Picture());
    SelectObject(low.dc(), GetStockObject(SYSTEM_FONT));
    SelectObject(high.dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(marlett);
    DeleteObject(arial);
    DeleteObject(wingdings);
}

TEST(GdiSymbols, EscapementTurnsTheText) {
    Canvas c(60, 80);
    // An escapement of 900, in tenths of a degree, turns the text a quarter turn.
    HFONT upwards = MakeFont(u"Arial", -14, FW_NORMAL, 900);
    SelectObject(c.dc(), upwards);
    SetBkMode(c.dc(), TRANSPARENT);
    TextOutW(c.dc(), 20, 70, u"Vertical", 8);
    // The bounds start inverted, so the first ink pixel sets all four. If there is no ink at all,
    // the height check fails.
    int left = 60, right = 0, top = 80, bottom = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 60; ++x)
            if (c.At(x, y) != RGB(255, 255, 255)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // A bounding box more than twice as tall as it is wide means the text runs up or down, not
    // across.
    EXPECT_GT(bottom - top, 2 * (right - left)) << "the text runs upwards";
    // No ink falls below the starting row plus its pixel, so the text rises from its point.
    EXPECT_LT(bottom, 71);
    SelectObject(c.dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(upwards);
}

// Under a y axis that points up, the same escapement turns the text the other way on the device: the
// turn holds in the logical axes, and what is placed for it there stays where it was placed.
TEST(GdiSymbols, EscapementKeepsItsTurnUnderAnUpwardYAxis) {
    Canvas c(60, 80);
    SetMapMode(c.dc(), MM_ANISOTROPIC);
    SetWindowExtEx(c.dc(), 1, 1, nullptr);
    // A negative viewport extent flips y. With the origin at device row 80, logical y counts up
    // from the bottom.
    SetViewportExtEx(c.dc(), 1, -1, nullptr);
    SetViewportOrgEx(c.dc(), 0, 80, nullptr); // logical y = 80 - device y
    // The escapement turns the text counter-clockwise in logical axes. With y pointing up, that
    // turn runs the text down the device.
    HFONT turned = MakeFont(u"Arial", -14, FW_NORMAL, 900);
    SelectObject(c.dc(), turned);
    SetBkMode(c.dc(), TRANSPARENT);
    TextOutW(c.dc(), 20, 70, u"Vertical", 8); // device (20, 10)
    SetMapMode(c.dc(), MM_TEXT);              // pixels are read in device coordinates
    // SetMapMode alone keeps the viewport origin, so it is reset too. Logical and device
    // coordinates then coincide.
    SetViewportOrgEx(c.dc(), 0, 0, nullptr);
    int left = 60, right = 0, top = 80, bottom = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 60; ++x)
            if (c.At(x, y) != RGB(255, 255, 255)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_GT(bottom - top, 2 * (right - left)) << "the text still stands";
    // The point is device row 10. The text must start there and run down, allowing one row for
    // anti-aliasing.
    EXPECT_GE(top, 9) << "it runs down the device from its point";
    // The point is device column 20. The text's top faces right, so the ink stays at or left of
    // column 21.
    EXPECT_LE(right, 21) << "with its top towards the point's side";
    SelectObject(c.dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(turned);
}

} // namespace
