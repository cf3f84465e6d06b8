// Tests of the grid's visual-properties file: what it writes, the round trip, and how loading treats
// missing, odd and bad values.
#include <cctype>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "grid/engine/AdvGrid.h"
#include "platform/framework/Graphics.h"
#include "platform/rtl/UString.h"
#include "platform/win32/richedit.h"
#include "tests/support/TestSupport.h"

using namespace AdvGrid;

namespace {

class AdvGridVisualPropsTest : public ::testing::Test {
protected:
    void SetUp() override { folder = testing_support::MakeTestFolder("grid-visual-props"); }

    std::string PathOf(const std::string& name) const { return folder + "/" + name; }

    // Reads the file in binary, so the CR bytes stay in and every line can be split on CRLF. A
    // final CRLF adds no empty line: for "a\r\nb\r\n" the last find leaves start at the size and
    // the loop ends with {"a","b"}. An empty line inside the file stays as "".
    static std::vector<std::string> Lines(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::vector<std::string> lines;
        std::string all = text.str();
        for (size_t start = 0; start < all.size();) {
            const size_t end = all.find("\r\n", start);
            lines.push_back(all.substr(start, end - start));
            // When no CRLF is left, npos makes substr take the rest of the file and ends the loop,
            // so a last line without CRLF is kept.
            start = end == std::string::npos ? all.size() : end + 2;
        }
        return lines;
    }

    // Writes in binary with CRLF after every line, the same form Lines splits on, so an edited
    // file reads like a saved one.
    static void Write(const std::string& path, const std::vector<std::string>& lines) {
        std::ofstream out(path, std::ios::binary);
        for (const std::string& line : lines)
            out << line << "\r\n";
    }

    // The lines of a saved fresh grid, with edit applied to each ("" drops the line).
    std::vector<std::string> FreshLines(std::string (*edit)(const std::string&) = nullptr) const {
        // A new default grid is saved to the same fresh.txt on every call, overwriting the earlier
        // file.
        TAdvStringGrid grid(nullptr);
        const std::string path = PathOf("fresh.txt");
        grid.SaveVisualProps(Utf8ToString(path));
        std::vector<std::string> lines;
        for (const std::string& line : Lines(path)) {
            const std::string edited = edit ? edit(line) : line;
            // The check drops lines the edit emptied and also any empty line of the saved file
            // itself.
            if (!edited.empty())
                lines.push_back(edited);
        }
        return lines;
    }

    std::string folder;
};

// What the file carries, as text, so that two grids compare in one assertion.
std::string Look(TAdvStringGrid& grid) {
    std::ostringstream out;
    // Colours go through ColorToString, so a named colour and a raw number compare as they would
    // read in the file.
    auto colour = [&](const char* name, TColor value) {
        out << name << "=" << StringToUtf8(ColorToString(value)) << "\n";
    };
    auto font = [&](const char* name, TFont* f) {
        // A font is compared by colour, style bits, size and name together in one line.
        out << name << "=" << StringToUtf8(ColorToString(f->Color())) << "," << f->Style().Bits() << ","
            << f->Size() << "," << StringToUtf8(f->Name()) << "\n";
    };
    colour("Color", grid.Color());
    colour("HintColor", grid.HintColor());
    colour("SelectionColor", grid.SelectionColor());
    colour("SelectionColorTo", grid.SelectionColorTo());
    colour("SelectionTextColor", grid.SelectionTextColor());
    colour("URLColor", grid.URLColor());
    // The four flags are streamed as 1 or 0 with nothing between them. For example, URLShow off
    // with the other three on reads "0111".
    out << "URLShow=" << grid.URLShow() << grid.URLShowInText() << grid.ActiveRowShow()
        << grid.ActiveCellShow() << "\n";
    colour("ActiveCellColor", grid.ActiveCellColor());
    font("Font", grid.Font());
    font("ActiveCellFont", grid.ActiveCellFont());
    font("FixedFont", grid.FixedFont());
    colour("Balloon", grid.Balloon()->BackgroundColor());
    // Printed through int so the value shows as a number in the text.
    out << "Transparency=" << int(grid.Balloon()->Transparency()) << "\n";
    colour("Bands", grid.Bands()->PrimaryColor());
    out << "BandsActive=" << grid.Bands()->Active() << "\n";
    colour("IndexColor", grid.SortSettings()->IndexColor());
    colour("Footer", grid.FloatingFooter()->Color());
    TControlLook* look = grid.ControlLook();
    // The enum is printed as its number; the two flags follow as joined digits, as with URLShow.
    out << "ControlLook=" << look->CheckSize() << "," << look->RadioSize() << "," << int(look->ControlStyle())
        << "," << look->FlatButton() << look->ProgressXP() << "\n";
    colour("FixedGradientFrom", look->FixedGradientFrom());
    colour("FixedGradientTo", look->FixedGradientTo());
    colour("FixedGradientMirrorTo", look->FixedGradientMirrorTo());
    colour("ProgressBorderColor", look->ProgressBorderColor());
    colour("SearchFooter", grid.SearchFooter()->ColorTo());
    colour("GroupingHeader", grid.Grouping()->HeaderColor());
    out << "Grouping=" << grid.Grouping()->HeaderLineWidth() << "," << grid.Grouping()->SummaryLine() << "\n";
    colour("GridLineColor", grid.GridLineColor());
    out << "BackGround=" << grid.BackGround()->Top() << "," << grid.BackGround()->Left() << ","
        << int(grid.BackGround()->Display()) << "," << int(grid.BackGround()->Cells()) << "\n";
    colour("BackGroundColorTo", grid.BackGround()->ColorTo());
    colour("QELGradFrom", grid.QELGradientFrom());
    colour("QELGradMirrorTo", grid.QELGradientMirrorTo());
    out << "SelectionStyle=" << int(grid.SelectionStyle()) << "\n";
    return out.str();
}

TEST_F(AdvGridVisualPropsTest, AFreshGridsFileStartsAsTheKeyTableAndLoadsBackAsItWasWithACustomLook) {
    const std::vector<std::string> lines = FreshLines();
    ASSERT_GE(lines.size(), 4u);
    // rfind with a start of 0 matches only at the line's start, so this is a prefix test.
    EXPECT_EQ(lines[0].rfind("Color=", 0), 0u);
    EXPECT_EQ(lines[1].rfind("HintColor=", 0), 0u);
    EXPECT_EQ(lines.back().rfind("SelectionStyle=", 0), 0u);
    bool lookSeen = false;
    for (const std::string& line : lines)
        lookSeen |= line == "Look=glXP";
    EXPECT_TRUE(lookSeen);

    TAdvStringGrid saved(nullptr);
    TAdvStringGrid loaded(nullptr);
    loaded.LoadVisualProps(Utf8ToString(PathOf("fresh.txt")));
    // A default grid is the reference, so every value the file carries must load back unchanged.
    // Loading still marks the look as custom.
    EXPECT_EQ(Look(loaded), Look(saved));
    EXPECT_EQ(loaded.Look(), glCustom);

    // A file without the control look's own gradient keys takes the styled look's gradient.
    Write(PathOf("older.txt"), FreshLines([](const std::string& line) -> std::string {
              // Drops every key of the control look's gradient. The older grid must then take its
              // fixed gradient from the styled look's QEL gradient.
              return line.rfind("ControlLook.FixedGradient", 0) == 0 ? "" : line;
          }));
    TAdvStringGrid older(nullptr);
    older.LoadVisualProps(Utf8ToString(PathOf("older.txt")));
    EXPECT_EQ(older.ControlLook()->FixedGradientFrom(), saved.QELGradientFrom());
    EXPECT_EQ(older.ControlLook()->FixedGradientTo(), saved.QELGradientTo());
}

TEST_F(AdvGridVisualPropsTest, ACustomLookRoundTripsEveryKindOfValue) {
    TAdvStringGrid grid(nullptr);
    grid.SetLook(glCustom);
    grid.SetColor(clRed);
    // A colour with no name checks that raw numbers are written and read back.
    grid.SetHintColor(0x00123456);
    grid.SetSelectionColor(clLime);
    // clNone checks a colour value that is not an RGB number.
    grid.SetSelectionTextColor(clNone);
    grid.SetURLShow(false);
    grid.SetActiveCellShow(true);
    TFontStyles bold;
    bold += fsBold;
    bold += fsStrikeOut;
    grid.Font()->SetStyle(bold);
    grid.Font()->SetSize(13);
    grid.Font()->SetName(u"Courier New");
    grid.FixedFont()->SetColor(clBlue);
    grid.Balloon()->SetBackgroundColor(clYellow);
    // Transparency is given a value other than the default, so the comparison through Look can see
    // whether it was read.
    grid.Balloon()->SetTransparency(200);
    grid.Bands()->SetActive(true);
    grid.Bands()->SetPrimaryColor(0x00AABBCC);
    grid.SortSettings()->SetIndexColor(clAqua);
    grid.ControlLook()->SetCheckSize(21);
    grid.ControlLook()->SetControlStyle(csGlyph);
    grid.ControlLook()->SetFlatButton(true);
    grid.ControlLook()->SetProgressBorderColor(clMaroon);
    grid.SetQELGradientFrom(0x00010203);
    grid.SetQELGradientMirrorTo(0x00040506);
    // The control look's gradient is set from the QEL values. A file with both sets of keys then
    // gives the same gradient either way.
    grid.ControlLook()->SetFixedGradientFrom(grid.QELGradientFrom());
    grid.ControlLook()->SetFixedGradientTo(grid.QELGradientTo());
    grid.ControlLook()->SetFixedGradientMirrorTo(grid.QELGradientMirrorTo());
    grid.Grouping()->SetHeaderColor(clOlive);
    grid.Grouping()->SetHeaderLineWidth(3);
    grid.BackGround()->SetTop(7);
    grid.BackGround()->SetDisplay(bdGradientVert);
    grid.BackGround()->SetCells(bcAll);
    grid.BackGround()->SetColorTo(clPurple);
    grid.SetSelectionStyle(ssOffice2007);
    const std::string path = PathOf("custom.txt");
    grid.SaveVisualProps(Utf8ToString(path));

    TAdvStringGrid loaded(nullptr);
    loaded.LoadVisualProps(Utf8ToString(path));
    EXPECT_EQ(Look(loaded), Look(grid));
    bool styleSeen = false;
    for (const std::string& line : Lines(path))
        styleSeen |= line == "Font.Style=fsBold,fsStrikeOut";
    EXPECT_TRUE(styleSeen);
}

TEST_F(AdvGridVisualPropsTest, KeysAreFoundWithoutRegardToCaseAndMissingOnesReadAsNoneOrFalse) {
    // Lower-case keys, an unknown control style, and the selection colour, a flag and the gradient
    // keys left out.
    Write(PathOf("edited.txt"), FreshLines([](const std::string& line) -> std::string {
              // For a line without '=', find gives npos and the key is the whole line.
              const std::string key = line.substr(0, line.find('='));
              if (key == "SelectionColor" || key == "Bands.Active" || key.rfind("QELGrad", 0) == 0)
                  return "";
              if (key == "Balloon.BackgroundColor")
                  return "balloon.backgroundcolor=clRed";
              if (key == "ControlLook.ControlStyle")
                  return "controllook.controlstyle=csUnknown";
              if (key == "Look")
                  return "Look=";
              std::string lower = line;
              // Only the key's characters are lowered. For example, "Font.Name=Tahoma" becomes
              // "font.name=Tahoma", with the value left as it was.
              for (size_t i = 0; i < key.size(); ++i)
                  lower[i] = char(std::tolower(static_cast<unsigned char>(lower[i])));
              return lower;
          }));
    TAdvStringGrid grid(nullptr);
    // These four settings are changed from the fresh grid's own before loading. The asserts can
    // then tell a missing or unknown key that resets a value from one that leaves it.
    grid.Bands()->SetActive(true);
    grid.ControlLook()->SetControlStyle(csFlat);
    grid.ControlLook()->SetFixedGradientMirrorFrom(clGreen);
    grid.SetSelectionStyle(ssVista);
    grid.LoadVisualProps(Utf8ToString(PathOf("edited.txt")));
    EXPECT_EQ(grid.Balloon()->BackgroundColor(), clRed);
    EXPECT_EQ(grid.SelectionColor(), clNone);
    EXPECT_FALSE(grid.Bands()->Active());
    EXPECT_EQ(grid.ControlLook()->ControlStyle(), csFlat) << "an unknown name leaves the style";
    EXPECT_EQ(grid.ControlLook()->FixedGradientMirrorFrom(), clGreen) << "no gradient key, no copy";
    EXPECT_EQ(grid.SelectionStyle(), ssVista);
    // An empty Look value still ends as glCustom after the load.
    EXPECT_EQ(grid.Look(), glCustom);
}

TEST_F(AdvGridVisualPropsTest, AMissingIntegerStopsTheLoadWithTheConversionErrorKeepingWhatCameBefore) {
    Write(PathOf("partial.txt"), FreshLines([](const std::string& line) -> std::string {
              // The asserts rest on the file's order: Color is read before Balloon.Transparency,
              // and Bands.PrimaryColor after it.
              if (line.rfind("Color=", 0) == 0)
                  return "Color=clRed";
              if (line.rfind("Bands.PrimaryColor=", 0) == 0)
                  return "Bands.PrimaryColor=clRed";
              // Dropping Transparency makes its lookup give an empty text, which fails the integer
              // conversion.
              return line.rfind("Balloon.Transparency=", 0) == 0 ? "" : line;
          }));
    TAdvStringGrid grid(nullptr);
    try {
        grid.LoadVisualProps(Utf8ToString(PathOf("partial.txt")));
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), u"'' is not a valid integer value");
    }
    // The value read before the failing key stays applied; the ones after it are never reached.
    EXPECT_EQ(grid.Color(), clRed);
    EXPECT_NE(grid.Bands()->PrimaryColor(), clRed);
    // The look is not marked custom, so that step comes only after a load that got through.
    EXPECT_NE(grid.Look(), glCustom);
}

// Font sizes are held to the largest a rich-text document may ask for, either way (a negative size is a
// height in pixels); the kept look file asks for a cell font of 30000 points.
TEST_F(AdvGridVisualPropsTest, FontSizesAreHeldToTheLargestADocumentMayAskFor) {
    TAdvStringGrid kept(nullptr);
    kept.LoadVisualProps(Utf8ToString(ZELMOR_TESTS_SOURCE "/fuzz/crashes/visualprops/font-size-30000.txt"));
    EXPECT_EQ(kept.Font()->Size(), LargestReadFontPoints);

    Write(PathOf("sizes.txt"), FreshLines([](const std::string& line) -> std::string {
              if (line.rfind("FixedFont.Size=", 0) == 0)
                  return "FixedFont.Size=-2147483648";
              if (line.rfind("ActiveCellFont.Size=", 0) == 0)
                  return "ActiveCellFont.Size=1638";
              return line;
          }));
    TAdvStringGrid grid(nullptr);
    grid.LoadVisualProps(Utf8ToString(PathOf("sizes.txt")));
    EXPECT_EQ(grid.FixedFont()->Size(), -LargestReadFontPoints);
    EXPECT_EQ(grid.ActiveCellFont()->Size(), 1638);
    // The unedited cell font keeps the fresh grid's size of 8.
    EXPECT_EQ(grid.Font()->Size(), 8);
}

TEST_F(AdvGridVisualPropsTest, FilesThatCannotBeOpenedOrMadeRaiseTheFrameworksError) {
    TAdvStringGrid grid(nullptr);
    const String missing = Utf8ToString(PathOf("missing.txt"));
    const String nowhere = Utf8ToString(PathOf("no/such/folder/look.txt"));
    const std::pair<std::function<void()>, String> cases[] = {
        {[&] { grid.LoadVisualProps(missing); }, u"Cannot open file " + missing},
        {[&] { grid.SaveVisualProps(nowhere); }, u"Cannot Create " + nowhere},
    };
    for (const auto& [call, text] : cases) {
        try {
            call();
            // ADD_FAILURE rather than FAIL, because FAIL would return from the test and skip the
            // other case.
            ADD_FAILURE() << StringToUtf8(text);
        } catch (const Exception& e) {
            // Both errors are caught through the framework's base Exception and compared by their
            // full message.
            EXPECT_EQ(e.Message(), text);
        }
    }
}

} // namespace
