// Tests of the grid's HTML export: the page text, links, images, the file form and the clipboard copy.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <libxml/HTMLparser.h>
#include <libxml/xmlerror.h>

#include "grid/engine/AdvGrid.h"
#include "platform/framework/Clipbrd.h"
#include "platform/framework/ImgList.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/UString.h"
#include "platform/win32/shell.h"
#include "tests/grid/files/ScratchFiles.h"

namespace fs = std::filesystem;

namespace {

// The style block and table start every default page of these tests has in common.
const std::string kTableStart =
    "<table border=\"1\" cellspacing=\"0\" cellpadding=\"0\"  width=\"100%\">\r\n";

// Converts a grid String to UTF-8 bytes so that each page can be compared with the narrow literals
// below, which hold UTF-8 sequences such as \xC3\xA9.
std::string Utf8(const String& text) {
    return StringToUtf8(text);
}

// A grid of cols x rows cells without fixed cells, each cell holding its own text.
std::unique_ptr<TAdvStringGrid> PlainGrid(Integer cols, Integer rows, std::vector<String> texts) {
    // Builds the grid that most tests start from. With no fixed row or column, every cell is a
    // body cell, and all cells share one look, so the page needs a single class.
    auto grid = std::make_unique<TAdvStringGrid>(nullptr);
    grid->SetFixedCols(0);
    grid->SetFixedRows(0);
    grid->SetColCount(cols);
    grid->SetRowCount(rows);
    // Fills cells row by row: cell i goes to column i % cols and row i / cols. With cols 2, i = 3
    // lands on (1, 1). The loop stops at whichever is shorter, the cells or the texts, so missing
    // texts leave cells empty and extra texts are ignored.
    for (Integer i = 0; i < cols * rows && i < static_cast<Integer>(texts.size()); ++i)
        grid->SetCells(i % cols, i / cols, texts[static_cast<size_t>(i)]);
    return grid;
}

// The declarations of the look every plain cell of a default grid has.
const std::string kPlainLook =
    "background-color: #FFFFFF;color: #000000;font-size:8pt;font-family: Tahoma;vertical-align: top";

// The errors libxml2's HTML parser reports for the page.
std::vector<std::string> HtmlErrors(const std::string& page) {
    std::vector<std::string> errors;
    // The lambda captures nothing, so it converts to libxml2's plain function pointer, and the
    // vector reaches it as the context. Only errors and fatal errors are kept, so warnings never
    // fail a test. A message-less error is still counted, as "?".
    xmlSetStructuredErrorFunc(&errors, [](void* context, xmlErrorPtr error) {
        if (error->level >= XML_ERR_ERROR)
            static_cast<std::vector<std::string>*>(context)->push_back(error->message ? error->message : "?");
    });
    htmlDocPtr document =
        htmlReadMemory(page.data(), static_cast<int>(page.size()), nullptr, "utf-8", HTML_PARSE_NONET);
    // A parse that yields no document counts as an error, so an empty result means a document was
    // built and nothing at error level was reported.
    if (document == nullptr)
        errors.push_back("no document");
    xmlFreeDoc(document);
    // The handler holds a pointer to the local vector, so it is removed before the vector goes out
    // of scope. A later libxml2 error anywhere would otherwise write to a dead object.
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    return errors;
}

// Each test works in its own scratch folder, which the base fixture provides. TearDown clears the
// shell opener before the base teardown runs. The opener set in ShowOpensTheWrittenFile captures a
// local vector by reference, and it must not outlive that test.
class AdvGridHTMLTest : public grid_files_testing::ScratchFilesTest {
protected:
    AdvGridHTMLTest() : ScratchFilesTest("zelmor-gridhtml") {}
    void TearDown() override {
        win32::SetShellOpener(nullptr);
        ScratchFilesTest::TearDown();
    }
};

// The whole page is compared. The single class c0 is declared in the style block, every line ends
// in CRLF, and the empty fourth cell is written as &nbsp; so the table keeps its shape.
TEST_F(AdvGridHTMLTest, ATwoByTwoGridIsOneClassAndTwoRows) {
    auto grid = PlainGrid(2, 2, {u"a", u"b", u"c", u""});
    const std::string page = Utf8(grid->SaveToHTMLString());
    const std::string cell = "<td class=\"c0\">";
    EXPECT_EQ(page, "<style>\r\n.c0 {" + kPlainLook + "}\r\n</style>\r\n" + kTableStart + "<tr>\r\n" + cell +
                        "a</td>\r\n" + cell + "b</td>\r\n</tr>\r\n" + "<tr>\r\n" + cell + "c</td>\r\n" +
                        cell + "&nbsp;</td>\r\n</tr>\r\n</table>\r\n");
    EXPECT_EQ(HtmlErrors(page), std::vector<std::string>{});
}

TEST_F(AdvGridHTMLTest, TheTableTagCarriesItsSettingsInOrder) {
    auto grid = PlainGrid(1, 1, {u"x"});
    THTMLSettings* settings = grid->HTMLSettings();
    settings->SetBorderSize(2);
    settings->SetCellSpacing(3);
    settings->SetCellPadding(4);
    settings->SetSummary(u"Log");
    settings->SetTableStyle(u"style=\"x\"");
    settings->SetWidth(80);
    settings->SetHeaderText(u"<p>head</p>");
    settings->SetPrefixTag(u"<div>");
    settings->SetSuffixTag(u"</div>");
    settings->SetFooterText(u"<p>foot</p>");
    const std::string page = Utf8(grid->SaveToHTMLString());
    // The first 23 characters are 11 for the header text, 5 for the prefix tag and 7 for
    // "<style>". So the header text and prefix tag come before the style block, with no line break
    // between them.
    EXPECT_EQ(page.substr(0, 23), "<p>head</p><div><style>");
    // The attributes appear in the order border, cellspacing, cellpadding, summary, table style,
    // width, with the exact spacing shown. Width 80 is written as a percentage.
    EXPECT_NE(
        page.find("<table border=\"2\" cellspacing=\"3\" cellpadding=\"4\" summary=\"Log\"  style=\"x\"  "
                  "width=\"80%\">\r\n"),
        std::string::npos)
        << page;
    // The suffix tag closes the table on its own CRLF line, and the footer text comes last.
    const std::string end = "</tr>\r\n</table>\r\n</div>\r\n<p>foot</p>\r\n";
    EXPECT_EQ(page.substr(page.size() - end.size()), end);
}

TEST_F(AdvGridHTMLTest, MergedCellsSpanAndCoveredCellsAreLeftOut) {
    // Row 0 holds wide, covered, right and row 1 holds d, e, f. The first merge joins columns 0
    // and 1 of row 0, and the second joins rows 0 and 1 of column 2.
    auto grid = PlainGrid(3, 2, {u"wide", u"covered", u"right", u"d", u"e", u"f"});
    grid->MergeCells(0, 0, 2, 1);
    grid->MergeCells(2, 0, 1, 2);
    const std::string page = Utf8(grid->SaveToHTMLString());
    // Row 1 lists only d and e: f sits under the rowspan of right, so it is left out just like
    // covered.
    EXPECT_NE(
        page.find("<tr>\r\n<td class=\"c0\" colspan=\"2\">wide</td>\r\n<td class=\"c0\" rowspan=\"2\">"
                  "right</td>\r\n</tr>\r\n<tr>\r\n<td class=\"c0\">d</td>\r\n<td class=\"c0\">e</td>\r\n"
                  "</tr>"),
        std::string::npos)
        << page;
    EXPECT_EQ(page.find("covered"), std::string::npos);
    EXPECT_EQ(HtmlErrors(page), std::vector<std::string>{});
}

TEST_F(AdvGridHTMLTest, CellsDifferingOnlyInBoldGetTwoClasses) {
    auto grid = PlainGrid(3, 1, {u"plain", u"bold", u"plain again"});
    grid->SetFontStyles(1, 0, TFontStyles{fsBold});
    const std::string page = Utf8(grid->SaveToHTMLString());
    // Bold adds font-weight between font-size and font-family. Apart from that, c1 matches c0, so
    // one differing style is enough to give a second class.
    EXPECT_EQ(page.substr(0, page.find("<table")),
              "<style>\r\n.c0 {" + kPlainLook +
                  "}\r\n.c1 {background-color: #FFFFFF;color: #000000;font-size:8pt;font-weight: "
                  "bold;font-family: Tahoma;vertical-align: top}\r\n</style>\r\n");
    // The third cell looks like the first and reuses c0, so a class is not added per cell.
    EXPECT_NE(page.find("<td class=\"c0\">plain</td>\r\n<td class=\"c1\">bold</td>\r\n<td class=\"c0\">plain "
                        "again</td>"),
              std::string::npos);
}

TEST_F(AdvGridHTMLTest, TheHeaderRowCarriesTheWidthsAndTheFixedColour) {
    TAdvStringGrid grid(nullptr);
    grid.SetColCount(2);
    grid.SetRowCount(2);
    grid.SetFixedCols(0);
    grid.SetFixedRows(1);
    // The colour 0x00102030 comes out as #302010, because its low byte, 0x30, is written first as
    // the red part. The expectation checks that byte order.
    grid.SetFixedColor(0x00102030);
    grid.SetWordWrap(false);
    grid.SetCells(0, 0, u"Name\r\nfirst");
    grid.SetCells(0, 1, u"x");
    grid.HTMLSettings()->ColWidths()->Add(40);
    grid.HTMLSettings()->ColWidths()->Add(60);
    const std::string page = Utf8(grid.SaveToHTMLString());
    EXPECT_NE(page.find("background-color: #302010"), std::string::npos) << page;
    // The CRLF inside the header text becomes "<br>\n". WordWrap off gives each cell nowrap. The
    // widths 40 and 60 from the settings go on the header row, one per column, in order. The empty
    // header cell still gets &nbsp;.
    EXPECT_NE(page.find("<tr>\r\n<td class=\"c0\" nowrap=\"nowrap\" width=40>Name<br>\nfirst</td>\r\n"
                        "<td class=\"c0\" nowrap=\"nowrap\" width=60>&nbsp;</td>\r\n</tr>\r\n"),
              std::string::npos)
        << page;
    // The body row takes no widths once the header row had them.
    EXPECT_NE(page.find("<td class=\"c1\" nowrap=\"nowrap\">x</td>"), std::string::npos) << page;

    // Once fixed cells are not saved, the header row disappears and the first written row takes
    // the column widths instead.
    grid.SetSaveFixedCells(false);
    const std::string body = Utf8(grid.SaveToHTMLString());
    EXPECT_EQ(body.find("Name"), std::string::npos);
    EXPECT_NE(body.find("nowrap=\"nowrap\" width=40>x</td>"), std::string::npos) << body;
}

TEST_F(AdvGridHTMLTest, XHTMLAddsTheDeclarationsAndTheClosingTagOnly) {
    auto grid = PlainGrid(2, 1, {u"a", u"b"});
    const std::string plain = Utf8(grid->SaveToHTMLString());
    grid->HTMLSettings()->SetXHTML(true);
    const std::string page = Utf8(grid->SaveToHTMLString());
    const std::string head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                             "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\"\r\n"
                             "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\r\n"
                             "<HTML xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en\" lang=\"en\">\r\n";
    // XHTML only wraps the page: the XML declaration, doctype and opening HTML tag come before it
    // and the closing tag after it. Everything between is byte for byte the plain page.
    EXPECT_EQ(page, head + plain + "</HTML>\r\n");
    EXPECT_EQ(HtmlErrors(page), std::vector<std::string>{});
}

TEST_F(AdvGridHTMLTest, LinksAreQuotedEscapedAndShownAsAsked) {
    struct Case {
        String text;
        bool full;
        bool special; // ConvertSpecialChars
        std::string content;
    };
    const std::vector<Case> cases = {
        {u"http://example.com/a", false, false, "<a href=\"http://example.com/a\">example.com/a</a>"},
        {u"http://example.com/a", true, false, "<a href=\"http://example.com/a\">http://example.com/a</a>"},
        {u"mailto:me@example.com", false, false, "<a href=\"mailto:me@example.com\">me@example.com</a>"},
        {u"http://x.org/?q=\"a b\"", false, false,
         "<a href=\"http://x.org/?q=&quot;a b&quot;\">x.org/?q=\"a b\"</a>"},
        {u"http://x.org/?q=\"a\"&r=<1>", true, true,
         "<a "
         "href=\"http://x.org/?q=&quot;a&quot;&amp;r=&lt;1&gt;\">http://x.org/"
         "?q=&quot;a&quot;&amp;r=&lt;1&gt;</a>"},
        {u"<b>http://x.org</b>", false, false, "<b>http://x.org</b>"}, // a tagged text stays as it is
        {u"no link here", false, false, "no link here"},
    };
    // Each case builds a fresh one-cell grid, so settings from one case never carry into the next.
    // SCOPED_TRACE names the cell text in any failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.text));
        auto grid = PlainGrid(1, 1, {c.text});
        grid->SetSaveWithHTML(true);
        grid->SetURLShow(true);
        grid->SetURLFull(c.full);
        grid->HTMLSettings()->SetConvertSpecialChars(c.special);
        const std::string page = Utf8(grid->SaveToHTMLString());
        EXPECT_NE(page.find("<td class=\"c0\">" + c.content + "</td>"), std::string::npos) << page;
        EXPECT_EQ(HtmlErrors(page), std::vector<std::string>{});
    }
    // Without URLShow an address is plain text.
    auto grid = PlainGrid(1, 1, {u"http://example.com"});
    EXPECT_NE(Utf8(grid->SaveToHTMLString()).find(">http://example.com</td>"), std::string::npos);
}

TEST_F(AdvGridHTMLTest, BodyTextsAreConvertedAsTheSettingsAsk) {
    struct Case {
        bool special;
        bool nonBreaking;
        std::string content;
    };
    // Each expectation starts from "a <b> & é\r\n x\ry". CRLF becomes "<br>\n" and a lone CR
    // becomes "<br>". ConvertSpecialChars escapes <, > and & and names é as an entity.
    // NonBreakingText turns each space into &nbsp;, including the one after the line break.
    const std::vector<Case> cases = {
        {false, false, "a <b> & \xC3\xA9<br>\n x<br>y"},
        {true, false, "a &lt;b&gt; &amp; &eacute;<br>\n x<br>y"},
        {false, true, "a&nbsp;<b>&nbsp;&&nbsp;\xC3\xA9<br>\n&nbsp;x<br>y"},
    };
    for (const Case& c : cases) {
        // The second cell holds two spaces only, which is the blank case checked below.
        auto grid = PlainGrid(1, 2, {u"a <b> & \u00E9\r\n x\ry", u"  "});
        grid->SetSaveWithHTML(true);
        grid->HTMLSettings()->SetConvertSpecialChars(c.special);
        grid->HTMLSettings()->SetNonBreakingText(c.nonBreaking);
        const std::string page = Utf8(grid->SaveToHTMLString());
        EXPECT_NE(page.find("<td class=\"c0\">" + c.content + "</td>"), std::string::npos) << page;
        // Blanks alone become one non-breaking space, unless every space became one.
        const std::string blank = c.nonBreaking ? "&nbsp;&nbsp;" : "&nbsp;";
        EXPECT_NE(page.find("<td class=\"c0\">" + blank + "</td>"), std::string::npos) << page;
    }
}

TEST_F(AdvGridHTMLTest, ImagesGoIntoTheImagesFolderAsJPEGFiles) {
    auto grid = PlainGrid(2, 2, {u"text", u"b", u"node", u"d"});
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(4, 3);
    bitmap->Canvas()->Brush()->SetColor(clRed);
    bitmap->Canvas()->FillRect(TRect(0, 0, 4, 3));
    grid->AddBitmap(0, 0, bitmap.get(), false, haLeft, vaTop);
    grid->AddNode(1, 1);

    const String imageFolder = Utf8ToString(folder.string()) + u"/";
    const std::string page = Utf8(grid->SaveToHTMLString(imageFolder));
    const std::string file = folder.string() + "/images/img1.jpg";
    EXPECT_NE(page.find("<td class=\"c0\">text<img src= \"file://" + file + "\"></td>"), std::string::npos)
        << page;
    // Only the file's opening bytes are checked, against the marker every JPEG starts with. The
    // pixels themselves are not compared.
    const std::string jpeg = Bytes(Utf8ToString(file));
    ASSERT_GE(jpeg.size(), 2u);
    EXPECT_EQ(jpeg.substr(0, 2), "\xFF\xD8");
    // A node writes no image file: it shows as a + before its text, so img1 stays the only file.
    EXPECT_FALSE(fs::exists(folder / "images/img2.jpg"));
    EXPECT_NE(page.find(">+node</td>"), std::string::npos) << page;

    grid->HTMLSettings()->SetExportImages(false);
    // With ExportImages off, no img tag is written.
    EXPECT_EQ(Utf8(grid->SaveToHTMLString(imageFolder)).find("<img"), std::string::npos);

    // A folder that cannot be made: the path runs through a regular file, which stops root too.
    grid->HTMLSettings()->SetExportImages(true);
    const String blocked = PathOf("plain-file");
    Write(blocked, "x");
    // The exception message names the images folder that could not be made, not the folder that
    // was passed in.
    try {
        grid->SaveToHTMLString(blocked + u"/sub/");
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(Utf8(e.Message()), "Cannot create " + Utf8(blocked) + "/sub/images");
    }
}

TEST_F(AdvGridHTMLTest, ImageListCellsPlaceTheirImagesByKind) {
    auto red = std::make_unique<TBitmap>();
    red->SetSize(16, 16);
    red->Canvas()->Brush()->SetColor(clRed);
    red->Canvas()->FillRect(TRect(0, 0, 16, 16));
    TImageList images(nullptr);
    images.SetWidth(16);
    images.SetHeight(16);
    // Two 16 x 16 images give the list the indexes 0 and 1.
    images.Add(red.get(), nullptr);
    images.Add(red.get(), nullptr);

    auto grid = PlainGrid(4, 1, {u"a", u"b", u"1", u"m"});
    grid->SetGridImages(&images);
    grid->AddImageIdx(0, 0, 1, haLeft, vaTop);
    // An index beyond the list writes no img tag for that cell, and the save goes on.
    grid->AddImageIdx(1, 0, 5, haLeft, vaTop); // no such image
    grid->AddDataImage(2, 0, 0, haLeft, vaTop);
    grid->AddMultiImage(3, 0, 0, haLeft, vaTop);
    grid->GetCellImages(3, 0)->Add(0);
    grid->GetCellImages(3, 0)->Add(1);

    const std::string page = Utf8(grid->SaveToHTMLString(Utf8ToString(folder.string()) + u"/"));
    auto img = [&](int number) {
        return "<img src= \"file://" + folder.string() + "/images/img" + std::to_string(number) + ".jpg\">";
    };
    // Images are numbered in the order they are written across the page. Cell a gives img1 and the
    // data-image cell gives img2 without its text. The multi-image cell gives img3 and img4, one
    // per index added, followed by its text.
    EXPECT_NE(page.find(">" + img(1) + "a</td>\r\n<td class=\"c0\">b</TD>\r\n<td class=\"c0\">" + img(2) +
                        "</td>\r\n<td class=\"c0\">" + img(3) + img(4) + "m</td>"),
              std::string::npos)
        << page;
    EXPECT_TRUE(fs::exists(folder / "images/img4.jpg"));
    EXPECT_EQ(HtmlErrors(page), std::vector<std::string>{});
    // Detaches the image list the grid points to before the test's locals go.
    grid->SetGridImages(nullptr);
}

TEST_F(AdvGridHTMLTest, TheFileFormWrapsThePageInHeaderAndFooterFiles) {
    auto grid = PlainGrid(1, 1, {u"Gr\u00FC\u00DFe"});
    grid->HTMLSettings()->SetHeaderFile(PathOf("header.txt"));
    grid->HTMLSettings()->SetFooterFile(PathOf("footer.txt"));
    Write(PathOf("header.txt"), "<html><body>\r\n");
    Write(PathOf("footer.txt"), "</body></html>\r\n");
    // The page saved with the same folder is the expected body, so the file tests only check what
    // wraps it.
    const std::string page = Utf8(grid->SaveToHTMLString(Utf8ToString(folder.string()) + u"/"));

    grid->SaveToHTML(PathOf("page.htm"), false, true);
    // Saving with Unicode writes a UTF-8 byte-order mark first. Then comes the header file
    // unchanged, the page, CRLF, and the footer file.
    EXPECT_EQ(Bytes(PathOf("page.htm")), "\xEF\xBB\xBF<html><body>\r\n" + page + "\r\n</body></html>\r\n");

    // Without Unicode every character beyond ASCII becomes a question mark.
    grid->SaveToHTML(PathOf("ascii.htm"), false, false);
    const std::string ascii = Bytes(PathOf("ascii.htm"));
    // ü and ß each become a single ?.
    EXPECT_NE(ascii.find(">Gr??e</td>"), std::string::npos) << ascii;

    // Appending keeps the file's lines before the new page.
    grid->HTMLSettings()->SetHeaderFile(u"");
    grid->HTMLSettings()->SetFooterFile(u"");
    Write(PathOf("log.htm"), "<p>earlier</p>\r\n");
    // The earlier lines stay after the new byte-order mark, and the page plus CRLF follows them.
    // Appending to a file that does not exist creates it, as the next call shows.
    grid->AppendToHTML(PathOf("log.htm"), false, true);
    EXPECT_EQ(Bytes(PathOf("log.htm")), "\xEF\xBB\xBF<p>earlier</p>\r\n" + page + "\r\n");
    grid->AppendToHTML(PathOf("new.htm"), false, true);
    EXPECT_EQ(Bytes(PathOf("new.htm")), "\xEF\xBB\xBF" + page + "\r\n");
}

TEST_F(AdvGridHTMLTest, AMissingHeaderFileFailsBeforeAnythingIsWritten) {
    auto grid = PlainGrid(1, 1, {u"x"});
    Write(PathOf("page.htm"), "old");
    grid->HTMLSettings()->SetHeaderFile(PathOf("missing.txt"));
    // The header file is read before page.htm is touched. The footer case below fails the same way
    // on append, and the final check shows "old" survived both.
    EXPECT_THROW(grid->SaveToHTML(PathOf("page.htm"), false, true), EFOpenError);
    grid->HTMLSettings()->SetHeaderFile(u"");
    grid->HTMLSettings()->SetFooterFile(PathOf("missing.txt"));
    EXPECT_THROW(grid->AppendToHTML(PathOf("page.htm"), false, true), EFOpenError);
    EXPECT_EQ(Bytes(PathOf("page.htm")), "old");
}

TEST_F(AdvGridHTMLTest, TheXHTMLDeclarationNamesTheEncodingWritten) {
    struct Case {
        TGridEncoding encoding;
        bool unicode;
        std::string declaration;
    };
    // Unicode plus UTF-8 writes a byte-order mark. The ANSI encoding names utf-8 but writes no
    // mark. Without Unicode the file is declared us-ascii, with no mark either.
    const std::vector<Case> cases = {
        {encUTF8, true, "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>"},
        {encANSI, true, "<?xml version=\"1.0\" encoding=\"utf-8\"?>"}, // the ANSI code page is UTF-8 here
        {encUTF8, false, "<?xml version=\"1.0\" encoding=\"us-ascii\"?>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.declaration);
        auto grid = PlainGrid(1, 1, {u"x"});
        grid->HTMLSettings()->SetXHTML(true);
        grid->SetEncoding(c.encoding);
        grid->SaveToHTML(PathOf("page.htm"), false, c.unicode);
        EXPECT_EQ(Bytes(PathOf("page.htm")).substr(0, c.declaration.size()), c.declaration);
    }
    auto grid = PlainGrid(1, 1, {u"x"});
    grid->HTMLSettings()->SetXHTML(true);
    grid->SetEncoding(encUnicode);
    grid->SaveToHTML(PathOf("wide.htm"), false, true);
    const std::u16string expected = u"\uFEFF<?xml version=\"1.0\" encoding=\"utf-16\"?>";
    // The expected bytes are the u16string's own memory, two bytes per unit, so the file must hold
    // UTF-16 in that same byte order, starting with the FEFF mark.
    EXPECT_EQ(Bytes(PathOf("wide.htm")).substr(0, expected.size() * 2),
              std::string(reinterpret_cast<const char*>(expected.data()), expected.size() * 2));
}

TEST_F(AdvGridHTMLTest, ShowOpensTheWrittenFile) {
    std::vector<String> opened;
    // Records each file the grid asks the shell to open and reports success, so no real program is
    // started.
    win32::SetShellOpener([&](const String& file) {
        opened.push_back(file);
        return true;
    });
    auto grid = PlainGrid(1, 1, {u"x"});
    grid->SaveToHTML(PathOf("a.htm"), false, true);
    // With Show false and AutoPreview off, nothing is opened. Show true opens b.htm, and
    // AutoPreview opens c.htm even though Show is false.
    EXPECT_TRUE(opened.empty());
    grid->SaveToHTML(PathOf("b.htm"), true, true);
    grid->HTMLSettings()->SetAutoPreview(true);
    grid->AppendToHTML(PathOf("c.htm"), false, true);
    EXPECT_EQ(opened, (std::vector<String>{PathOf("b.htm"), PathOf("c.htm")}));
}

TEST_F(AdvGridHTMLTest, TheClipboardCopyCountsItsOffsetsInUTF8Bytes) {
    // The euro sign is one UTF-16 unit but three UTF-8 bytes, so offsets counted in characters
    // would fall two short for every position after it.
    auto grid = PlainGrid(2, 1, {u"\u20AC 5", u"b"});
    const std::string fragment = Utf8(grid->SaveToHTMLString());
    grid->CopyToClipBoardAsHTML();

    const UINT format = RegisterClipboardFormatW(u"HTML Format");
    HGLOBAL block = Clipboard()->GetAsHandle(static_cast<Word>(format));
    ASSERT_NE(block, nullptr);
    // The bytes are copied while the block is locked, and the lock is released at once.
    const std::string bytes(static_cast<const char*>(GlobalLock(block)), GlobalSize(block));
    GlobalUnlock(block);
    // Reads the number after "Name:". stoul stops at the first non-digit, so the 8 characters
    // taken may include the line ending.
    auto offset = [&](const std::string& name) {
        const size_t at = bytes.find(name + ":");
        EXPECT_NE(at, std::string::npos) << name;
        return std::stoul(bytes.substr(at + name.size() + 1, 8));
    };
    EXPECT_EQ(bytes.substr(0, 13), "Version:1.0\r\n");
    // The document starts at byte 97 with the doctype and the fragment at byte 269; both are
    // checked against the bytes themselves below.
    EXPECT_EQ(offset("StartHTML"), 97u);
    EXPECT_EQ(offset("StartFragment"), 269u);
    EXPECT_EQ(offset("EndFragment"), 269u + fragment.size());
    // EndHTML equals the block's size and its last byte is >, so no terminating zero follows the
    // document.
    EXPECT_EQ(offset("EndHTML"), bytes.size());
    EXPECT_EQ(bytes.substr(269, fragment.size()), fragment);
    EXPECT_EQ(bytes.substr(97, 9), "<!DOCTYPE");
    EXPECT_EQ(bytes.back(), '>') << "no terminating zero";
    // The plain-text clipboard format holds the same header and page as the HTML one.
    EXPECT_EQ(Utf8(Clipboard()->AsText()), bytes);
}

} // namespace
