// Right-to-left text in the text module: lines holding Hebrew or Arabic are reordered into their visual
// order and shaped as a whole, read right to left with DT_RTLREADING and ETO_RTLREADING, and measured
// as they are drawn.
#include <string>
#include <vector>

#include "platform/win32/windraw.h"
#include "tests/platform/win32/gdi_test.h"

using gdi_test::Canvas;

namespace {

const char16_t* const Alef = u"\u05D0";
const char16_t* const Bet = u"\u05D1";
// "salam": its lam and alef join into one ligature.
const char16_t* const Salam = u"\u0633\u0644\u0627\u0645";

int Length(const char16_t* text) {
    return static_cast<int>(std::char_traits<char16_t>::length(text));
}

// A canvas with 13-pixel Arial selected, drawing in black without filling the text cells.
class TextCanvas : public Canvas {
public:
    TextCanvas() : Canvas(90, 20) {
        FFont = CreateFontW(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Arial");
        FOld = SelectObject(dc(), FFont);
        SetBkMode(dc(), TRANSPARENT);
    }
    ~TextCanvas() {
        SelectObject(dc(), FOld);
        DeleteObject(FFont);
    }
    int Width(const char16_t* text) const {
        SIZE size{};
        GetTextExtentPoint32W(dc(), text, Length(text), &size);
        return size.cx;
    }
    // Draws pieces one after the other from x, left to right, each as a line of its own.
    void Pieces(int x, const std::vector<const char16_t*>& pieces) {
        for (const char16_t* piece : pieces) {
            TextOutW(dc(), x, 2, piece, Length(piece));
            x += Width(piece);
        }
    }

private:
    HFONT FFont = nullptr;
    HGDIOBJ FOld = nullptr;
};

} // namespace

// A line is drawn as its pieces would be drawn left to right in visual order: right-to-left runs are
// reversed, and a base read right to left orders the runs from the right and turns the neutral
// characters between them.
TEST(GdiBidi, LinesAreDrawnInVisualOrder) {
    struct Case {
        const char* name;
        const char16_t* text;
        bool rightToLeft;
        std::vector<const char16_t*> visual;
    } cases[] = {
        {"Hebrew word", u"\u05D0\u05D1", false, {Bet, Alef}},
        {"mixed line", u"ab \u05D0\u05D1 cd", false, {u"ab ", Bet, Alef, u" cd"}},
        {"Latin word read right to left", u"ab\u05D0\u05D1", true, {Bet, Alef, u"ab"}},
        {"punctuation read right to left", u"ab!", true, {u"!", u"ab"}},
        {"numbers stay left to right", u"\u05D0 12", false, {u"12 ", Alef}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TextCanvas drawn, expected;
        ExtTextOutW(drawn.dc(), 4, 2, k.rightToLeft ? ETO_RTLREADING : 0, nullptr, k.text,
                    static_cast<UINT>(Length(k.text)), nullptr);
        expected.Pieces(4, k.visual);
        ASSERT_GT(expected.Ink(), 0);
        EXPECT_EQ(drawn.Picture(), expected.Picture());

        TextCanvas wrapped;
        RECT rect{4, 2, 90, 20};
        DrawTextW(wrapped.dc(), k.text, -1, &rect, DT_NOPREFIX | (k.rightToLeft ? DT_RTLREADING : 0));
        EXPECT_EQ(wrapped.Picture(), expected.Picture());
    }
}

// The glyphs of Arabic letters join: the word is narrower than its letters set apart, and draws other
// pixels than they do. Arial has no Arabic; the letters come from the fallback face.
TEST(GdiBidi, ArabicIsShaped) {
    TextCanvas word, letters;
    const int shaped = word.Width(Salam);
    int apart = 0;
    std::vector<std::u16string> each;
    for (int i = Length(Salam); i-- > 0;) {
        each.emplace_back(1, Salam[i]);
        apart += word.Width(each.back().c_str());
    }
    EXPECT_GT(shaped, 0);
    EXPECT_LT(shaped, apart);
    TextOutW(word.dc(), 4, 2, Salam, Length(Salam));
    std::vector<const char16_t*> pieces;
    for (const std::u16string& letter : each)
        pieces.push_back(letter.c_str());
    letters.Pieces(4, pieces);
    EXPECT_GT(word.Ink(), 0);
    EXPECT_NE(word.Picture(), letters.Picture());
}

// What is measured is what is drawn: the extent, DrawText's CALCRECT and the cell an opaque ExtTextOut
// fills have one width, and the ink stays inside it; DrawText aligns the measured line.
TEST(GdiBidi, MeasuringMatchesDrawing) {
    const char16_t* texts[] = {Salam, u"x \u05D0\u05D1\u05D2 y",
                               u"\u05E9\u05C1\u05B8\u05DC\u05D5\u05B9\u05DD"};
    for (const char16_t* text : texts) {
        for (bool rightToLeft : {false, true}) {
            SCOPED_TRACE(std::to_string(Length(text)) + (rightToLeft ? " rtl" : " ltr"));
            TextCanvas c;
            const int width = c.Width(text);
            RECT calc{0, 0, 0, 0};
            DrawTextW(c.dc(), text, -1, &calc,
                      DT_CALCRECT | DT_SINGLELINE | (rightToLeft ? DT_RTLREADING : 0));
            EXPECT_EQ(calc.right, width);

            SetBkMode(c.dc(), OPAQUE);
            SetBkColor(c.dc(), RGB(255, 0, 0));
            SetTextColor(c.dc(), RGB(0, 0, 255));
            ExtTextOutW(c.dc(), 10, 2, rightToLeft ? ETO_RTLREADING : 0, nullptr, text,
                        static_cast<UINT>(Length(text)), nullptr);
            int left = c.width(), right = -1;
            for (int y = 0; y < c.height(); ++y)
                for (int x = 0; x < c.width(); ++x)
                    if (c.At(x, y) != RGB(255, 255, 255)) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
            EXPECT_EQ(left, 10);
            EXPECT_EQ(right, 10 + width - 1);

            for (UINT align : {DT_LEFT, DT_CENTER, DT_RIGHT}) {
                TextCanvas aligned, placed;
                RECT rect{5, 2, 85, 20};
                UINT reading = rightToLeft ? DT_RTLREADING : 0;
                DrawTextW(aligned.dc(), text, -1, &rect, DT_SINGLELINE | align | reading);
                int x = align == DT_LEFT ? 5 : align == DT_RIGHT ? 85 - width : 5 + (80 - width) / 2;
                RECT at{x, 2, x + width, 20};
                DrawTextW(placed.dc(), text, -1, &at, DT_SINGLELINE | DT_LEFT | reading);
                EXPECT_EQ(aligned.Picture(), placed.Picture()) << align;
            }
        }
    }
}

// Arabic letters join across a cut only where both letters join that way: never after a letter that
// joins only the one before it (alef), never with a Latin letter, and past a mark between them.
TEST(GdiBidi, LettersJoinOnlyWhereTheyConnect) {
    struct Case {
        const char* name;
        const char16_t* text;
        int at;
        BOOL joins;
    } cases[] = {
        {"inside a word", u"\u0628\u0633\u0645", 1, TRUE}, {"after alef", u"\u0627\u0628", 1, FALSE},
        {"before alef", u"\u0628\u0627", 1, TRUE},         {"past a mark", u"\u0628\u064E\u0633", 2, TRUE},
        {"Arabic then Latin", u"\u0628a", 1, FALSE},       {"Latin", u"ab", 1, FALSE},
        {"at the start", u"\u0628\u0633", 0, FALSE},       {"at the end", u"\u0628\u0633", 2, FALSE},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(LettersJoinAt(k.text, Length(k.text), k.at), k.joins);
    }
}

// A word cut into runs where its formatting changes still joins: each piece, drawn with joiners where
// GetVisualPieces says its edge letters join, takes the shapes the letters have in the unbroken word.
TEST(GdiBidi, PiecesOfAWordJoinAcrossTheirRuns) {
    const char16_t* const word = u"\u0628\u0633\u0645\u0644";
    const int ends[] = {1, 2, 4};
    VISUAL_PIECE pieces[4];
    ASSERT_EQ(GetVisualPieces(word, 4, ends, 3, FALSE, pieces), 3);
    // In visual order: the last run leftmost, and the middle letter joins both sides.
    EXPECT_EQ(pieces[0].run, 2);
    EXPECT_EQ(pieces[1].run, 1);
    EXPECT_TRUE(pieces[1].joinsBefore && pieces[1].joinsAfter);
    EXPECT_TRUE(!pieces[0].joinsAfter && pieces[0].joinsBefore && pieces[2].joinsAfter &&
                !pieces[2].joinsBefore);

    TextCanvas whole, cut, apart;
    TextOutW(whole.dc(), 4, 2, word, 4);
    int x = 4, apartX = 4;
    for (int i = 0; i < 3; ++i) {
        const VISUAL_PIECE& piece = pieces[i];
        std::u16string text(word + piece.first, static_cast<size_t>(piece.count));
        TextOutW(apart.dc(), apartX, 2, text.data(), Length(text.c_str()));
        apartX += apart.Width(text.c_str());
        if (piece.joinsBefore)
            text.insert(text.begin(), ZERO_WIDTH_JOINER);
        if (piece.joinsAfter)
            text.push_back(ZERO_WIDTH_JOINER);
        ExtTextOutW(cut.dc(), x, 2, ETO_RTLREADING, nullptr, text.data(), static_cast<UINT>(text.size()),
                    nullptr);
        x += cut.Width(text.c_str());
    }
    EXPECT_EQ(x - 4, whole.Width(word));
    EXPECT_EQ(cut.Picture(), whole.Picture());
    // Without the joiners the letters stand apart.
    EXPECT_NE(apart.Picture(), whole.Picture());
}
