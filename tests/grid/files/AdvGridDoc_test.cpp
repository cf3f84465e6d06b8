// Tests of the grid's document exports through the document server: where the table lands, its cells and
// alignment, the saved .docx read back, and the servers' failures.
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <string>

#include <gtest/gtest.h>

#include "grid/engine/AdvGrid.h"
#include "platform/framework/ComObj.h"
#include "platform/framework/Forms.h"
#include "platform/rtl/UString.h"
#include "platform/servers/Document.h"
#include "platform/servers/Servers.h"
#include "tests/platform/servers/ZipFixture.h"
#include "tests/support/TestSupport.h"

namespace {

// The server name used to create, register and unregister the word processor.
const Char* const kWord = u"word.application";

class AdvGridDocTest : public ::testing::Test {
protected:
    void SetUp() override {
        servers::RegisterServers();
        folder = testing_support::MakeTestFolder("grid-doc");
    }
    // Revoking the active object undoes a test that registered a running server, the servers are
    // registered again after a test removed one, and the cursor is reset so a test that stops
    // mid-export does not hand its cursor to the next.
    void TearDown() override {
        RevokeActiveObject(kWord);
        servers::RegisterServers();
        Screen()->SetCursor(crDefault);
    }

    String PathOf(const std::string& name) const { return Utf8ToString(folder + "/" + name); }

    // A grid of 2 columns and 3 rows (one fixed), its window text "Sales"; numbers right-aligned and the
    // second column's header centred.
    static void Fill(TAdvStringGrid& grid) {
        grid.SetColCount(2);
        grid.SetRowCount(3);
        grid.SetText(u"Sales");
        grid.SetCells(0, 0, u"Item");
        grid.SetCells(1, 0, u"Count");
        grid.SetCells(0, 1, u"Pears");
        grid.SetCells(1, 1, u"12");
        grid.SetCells(0, 2, u"Two\r\nlines");
        grid.SetCells(1, 2, u"7");
        grid.SetAutoNumAlign(true);
        // Only the header cell of column 1 is centred; the other cells keep the alignment
        // AutoNumAlign gives them, which is right for the numbers.
        grid.OnGetAlignment = [](TObject*, Integer ARow, Integer ACol, TAlignment& HAlign, TVAlignment&) {
            if (ARow == 0 && ACol == 1)
                HAlign = taCenter;
        };
    }

    // The text of a saved document as the word processor counts it: "\r" ends paragraphs, "\a" cells
    // and rows.
    static std::string SavedText(const String& file) {
        // Each call creates a server object and opens the file in it, so the document is read as
        // it was saved.
        const Variant word = CreateOleObject(kWord);
        const Variant document = word.Get(u"Documents").Call(u"Open", {file});
        return StringToUtf8(document.Call(u"Range").Get(u"Text").AsString());
    }

    // Row and column count from 1 in the first table; the tests expect 0 for left, 1 for centred
    // and 2 for right.
    static Integer SavedAlignment(const String& file, Integer row, Integer col) {
        const Variant word = CreateOleObject(kWord);
        const Variant document = word.Get(u"Documents").Call(u"Open", {file});
        const Variant cell = document.Get(u"Tables", {1}).Call(u"Cell", {row, col});
        return cell.Get(u"Range").Get(u"ParagraphFormat").Get(u"Alignment").AsInteger();
    }

    static const std::string& GridTable() {
        // Three rows of two cells: each cell ends with "\a" and each row with one more, and the CR
        // LF in "Two\r\nlines" comes back as a single "\r".
        static const std::string table = "Item\aCount\a\aPears\a12\a\aTwo\rlines\a7\a\a";
        return table;
    }

    std::string folder;
};

TEST_F(AdvGridDocTest, SaveToDOCWritesEveryCellAsATableBeforeTheWindowText) {
    TAdvStringGrid grid(nullptr);
    Fill(grid);
    const String file = PathOf("new.docx");
    grid.SaveToDOC(file);
    // The table comes first, then the window text "Sales" as a paragraph, then the document's
    // final paragraph mark.
    EXPECT_EQ(SavedText(file), GridTable() + "Sales\r\r");
    // Row 2, column 2 is the cell "12"; row 1, column 2 is the header "Count"; row 2, column 1 is
    // "Pears", which stays left.
    EXPECT_EQ(SavedAlignment(file, 2, 2), 2) << "a number is right-aligned";
    EXPECT_EQ(SavedAlignment(file, 1, 2), 1) << "the header is centred";
    EXPECT_EQ(SavedAlignment(file, 2, 1), 0);
    // The cursor is back to the default once the export ends.
    EXPECT_EQ(Screen()->Cursor(), crDefault);
}

TEST_F(AdvGridDocTest, SaveToDOCWithoutANewDocumentWritesAtTheStartOfTheActiveOneAndLeavesTheServerRunning) {
    // A running server with one document holding "Existing" and a paragraph mark, registered as
    // the active object so that the grid finds it instead of creating its own.
    const Variant word = CreateOleObject(kWord);
    const Variant existing = word.Get(u"Documents").Call(u"Add");
    word.Get(u"Selection").Call(u"TypeText", {u"Existing"});
    word.Get(u"Selection").Call(u"TypeParagraph");
    RegisterActiveObject(kWord, word.Dispatch());

    TAdvStringGrid grid(nullptr);
    Fill(grid);
    const String file = PathOf("active.docx");
    // With false no document is added: the grid writes into the active document and saves it under
    // the file name.
    grid.SaveToDOC(file, false);
    // The window text is typed at the selection, after the old text; the table goes at position 0.
    EXPECT_EQ(SavedText(file), GridTable() + "Existing\rSales\r\r");
    EXPECT_EQ(word.Get(u"Documents").Get(u"Count").AsInteger(), 1) << "a running server is not quit";

    // With CreateNewDocument the running server gets a second document.
    grid.SaveToDOC(PathOf("second.docx"), true);
    EXPECT_EQ(word.Get(u"Documents").Get(u"Count").AsInteger(), 2);
    EXPECT_EQ(SavedText(PathOf("second.docx")), GridTable() + "Sales\r\r");
}

TEST_F(AdvGridDocTest, AppendToDocPutsTheTableAtTheBookmarkOrElseAtTheEnd) {
    // A document "Intro", "Body", with the bookmark Spot at the start of "Body".
    const String atBookmark = PathOf("bookmark.docx");
    const String atEnd = PathOf("end.docx");
    {
        const Variant word = CreateOleObject(kWord);
        const Variant document = word.Get(u"Documents").Call(u"Add");
        word.Get(u"Selection").Call(u"TypeText", {u"Intro\r\nBody"});
        // "Intro" takes positions 0 to 4 and its paragraph mark takes 5, so the empty range at 6
        // marks the start of "Body".
        document.Get(u"Bookmarks").Call(u"Add", {u"Spot", document.Call(u"Range", {6, 6})});
        // Saving the same document twice gives two equal files, one for each case below.
        document.Call(u"SaveAs", {atBookmark});
        document.Call(u"SaveAs", {atEnd});
    }

    TAdvStringGrid grid(nullptr);
    Fill(grid);
    grid.AppendToDoc(atBookmark, u"Spot");
    // The window text goes in as the first paragraph, before "Intro", and the table takes the
    // bookmark's place in front of "Body".
    EXPECT_EQ(SavedText(atBookmark), "Sales\rIntro\r" + GridTable() + "Body\r");

    // There is no bookmark named Missing, so the table goes after the last paragraph and is
    // followed by one more paragraph mark.
    grid.AppendToDoc(atEnd, u"Missing");
    EXPECT_EQ(SavedText(atEnd), "Sales\rIntro\rBody\r" + GridTable() + "\r");

    // Opening a file that does not exist raises the server's error, and the cursor is still reset
    // afterwards.
    EXPECT_THROW(grid.AppendToDoc(PathOf("missing.docx"), u"Spot"), EOleException);
    EXPECT_EQ(Screen()->Cursor(), crDefault);
}

TEST_F(AdvGridDocTest, WithoutAWordProcessorTheExportRaisesTheGridsError) {
    // With the word processor unregistered, the export raises the grid's own error with a fixed
    // message.
    UnregisterOleServer(kWord);
    TAdvStringGrid grid(nullptr);
    try {
        grid.SaveToDOC(PathOf("x.docx"));
        FAIL() << "no error";
    } catch (const EAdvGridError& e) {
        EXPECT_EQ(e.Message(), u"Word OLE server not found");
    }
    EXPECT_EQ(Screen()->Cursor(), crDefault);
}

// A document as a word processor leaves it: a title with a styled run, a picture and its part, a header,
// styles, and the bookmark Spot before the last paragraph.
std::vector<std::pair<std::string, std::string>> StyledDocument() {
    // The namespace attributes for w and r, shared by the main part, the header and the styles.
    const std::string word =
        "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
    const std::string document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<w:document " +
        word +
        " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
        "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><w:body>"
        "<w:p><w:pPr><w:pStyle w:val=\"Title\"/></w:pPr>"
        "<w:r><w:rPr><w:b/><w:color w:val=\"FF0000\"/><w:sz "
        "w:val=\"48\"/></w:rPr><w:t>Report</w:t></w:r></w:p>"
        "<w:p><w:r><w:t xml:space=\"preserve\">Before </w:t></w:r><w:r><w:drawing><wp:inline>"
        "<wp:extent cx=\"952500\" cy=\"952500\"/><a:graphic><a:graphicData><a:blip r:embed=\"rId5\"/>"
        "</a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>"
        "<w:p><w:bookmarkStart w:id=\"0\" w:name=\"Spot\"/><w:bookmarkEnd w:id=\"0\"/>"
        "<w:r><w:rPr><w:i/></w:rPr><w:t>After</w:t></w:r></w:p>"
        "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId7\"/><w:pgSz w:w=\"12240\" w:h=\"15840\"/>"
        "</w:sectPr></w:body></w:document>";
    // Binary picture bytes, the PNG signature and 3000 more, which the saved package must carry
    // unchanged.
    std::string picture = "\x89PNG\r\n\x1a\n";
    for (int i = 0; i < 3000; ++i)
        picture += char((i * 7919) % 256);
    // Seven parts: content types, package relations, the main part, its relations to the picture
    // as rId5 and to the header as rId7, the picture, the header and the styles.
    return {
        {"[Content_Types].xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"png\" ContentType=\"image/png\"/>"
         "<Override PartName=\"/word/document.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
         "</Types>"},
        {"_rels/.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Target=\"word/document.xml\" Type=\"http://schemas."
         "openxmlformats.org/officeDocument/2006/relationships/officeDocument\"/></Relationships>"},
        {"word/document.xml", document},
        {"word/_rels/document.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId5\" Target=\"media/image1.png\" Type=\"http://schemas.openxmlformats.org/"
         "officeDocument/2006/relationships/image\"/><Relationship Id=\"rId7\" Target=\"header1.xml\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/header\"/>"
         "</Relationships>"},
        {"word/media/image1.png", picture},
        {"word/header1.xml", "<w:hdr " + word + "><w:p><w:r><w:t>Page header</w:t></w:r></w:p></w:hdr>"},
        {"word/styles.xml",
         "<w:styles " + word + "><w:style w:type=\"paragraph\" w:styleId=\"Title\"/></w:styles>"},
    };
}

// The string value of an XPath expression on a main part, "w", "r" and "a" bound.
std::string Eval(const std::string& part, const char* expression) {
    // Evaluates the expression through the XPath helper with the three prefixes bound; a count()
    // comes back as text such as "1".
    return servers_testing::XPathText(
        part, expression,
        {{"w", "http://schemas.openxmlformats.org/wordprocessingml/2006/main"},
         {"r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships"},
         {"a", "http://schemas.openxmlformats.org/drawingml/2006/main"}});
}

TEST_F(AdvGridDocTest, AppendToDocKeepsEverythingOfTheDocumentItDoesNotChange) {
    const String file = PathOf("styled.docx");
    const auto fixture = StyledDocument();
    // The document is written directly as a zip of the parts above, without the word processor.
    ASSERT_TRUE(servers_testing::WriteZip(StringToUtf8(file), fixture));

    TAdvStringGrid grid(nullptr);
    Fill(grid);
    grid.AppendToDoc(file, u"Spot");
    // "Sales" comes first, and the table sits between the paragraph "Before " and the paragraph
    // "After".
    EXPECT_EQ(SavedText(file), "Sales\rReport\rBefore \r" + GridTable() + "After\r");

    // Every part but the main one is as it was, the picture byte for byte.
    const std::map<std::string, std::string> saved = servers_testing::ReadZip(StringToUtf8(file));
    // Equal part counts show that no part was added or dropped.
    ASSERT_EQ(saved.size(), fixture.size());
    for (const auto& [name, bytes] : fixture) {
        if (name != "word/document.xml") {
            // Comparing with == keeps a failure from printing the picture's bytes; the message
            // names only the part.
            EXPECT_TRUE(saved.at(name) == bytes) << name;
        }
    }

    // The main part: the table at the bookmark, the runs, the picture and the section as they were.
    const std::string& part = saved.at("word/document.xml");
    // The table is a direct child of the body, with "Before " just ahead of it and "After" right
    // behind it.
    EXPECT_EQ(Eval(part, "string(/w:document/w:body/w:tbl/preceding-sibling::w:p[1])"), "Before ");
    EXPECT_EQ(Eval(part, "string(/w:document/w:body/w:tbl/following-sibling::w:p[1])"), "After");
    // Exactly one run still has bold, the colour FF0000 and the size 48 together.
    EXPECT_EQ(
        Eval(part, "count(//w:r[w:rPr/w:b and w:rPr/w:color/@w:val='FF0000' and w:rPr/w:sz/@w:val='48'])"),
        "1");
    EXPECT_EQ(Eval(part, "string(//w:r[w:rPr/w:b]/w:t)"), "Report");
    // The paragraph style Title stays on the "Report" paragraph, and the italic run still holds
    // "After".
    EXPECT_EQ(Eval(part, "string(//w:p[w:r/w:t='Report']/w:pPr/w:pStyle/@w:val)"), "Title");
    EXPECT_EQ(Eval(part, "string(//w:r[w:rPr/w:i]/w:t)"), "After");
    // The picture's run still refers to rId5, and the section still refers to the header as rId7.
    EXPECT_EQ(Eval(part, "count(//w:p[w:r/w:t='Before ']/w:r/w:drawing//a:blip[@r:embed='rId5'])"), "1");
    EXPECT_EQ(Eval(part, "string(/w:document/w:body/w:sectPr/w:headerReference/@r:id)"), "rId7");
    // Three table rows: the header row and two data rows.
    EXPECT_EQ(Eval(part, "count(//w:tbl/w:tr)"), "3");

    // The bookmark is still where the table went in, before the last paragraph.
    const Variant word = CreateOleObject(kWord);
    const Variant document = word.Get(u"Documents").Call(u"Open", {file});
    // -1 asks Goto for a bookmark by name; the range from the found position to the end must read
    // "After\r", so Spot now starts the last paragraph, after the table.
    const Variant spot = document.Call(u"Goto", {}, {NamedArg(u"What", -1), NamedArg(u"Name", u"Spot")});
    EXPECT_EQ(document.Call(u"Range", {spot.Get(u"Start"), document.Call(u"Range").Get(u"End")})
                  .Get(u"Text")
                  .AsString(),
              u"After\r");
}

} // namespace
