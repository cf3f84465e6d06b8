// Tests of the document server: typing, tables and bookmarks at the word processor's positions, and the
// .docx files it saves and opens.
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <minizip/unzip.h>

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/backend/file.h"
#include "platform/framework/ComObj.h"
#include "platform/rtl/UString.h"
#include "platform/servers/Document.h"
#include "tests/platform/servers/OleErrors.h"
#include "tests/platform/servers/ZipFixture.h"
#include "tests/support/TestSupport.h"
#include "tools/counted-heap/CountedHeap.h"

namespace {

using servers_testing::OleError;

// A part of a zip file as text; empty when the file or the part is missing.
std::string ZipPart(const std::string& path, const char* name) {
    unzFile zip = unzOpen64(path.c_str());
    if (!zip)
        return {};
    std::string bytes;
    if (unzLocateFile(zip, name, 0) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
        char buffer[4096];
        for (int n; (n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, size_t(n));
        unzCloseCurrentFile(zip);
    }
    unzClose(zip);
    return bytes;
}

// The document part, parsed; answers XPath queries in the "w" namespace.
class DocumentXml {
public:
    explicit DocumentXml(const std::string& bytes) {
        FDoc = xmlReadMemory(bytes.data(), int(bytes.size()), "document.xml", nullptr, XML_PARSE_NONET);
        if (FDoc) {
            FContext = xmlXPathNewContext(FDoc);
            xmlXPathRegisterNs(FContext, BAD_CAST "w",
                               BAD_CAST "http://schemas.openxmlformats.org/wordprocessingml/2006/main");
            xmlXPathRegisterNs(FContext, BAD_CAST "r",
                               BAD_CAST
                               "http://schemas.openxmlformats.org/officeDocument/2006/relationships");
        }
    }
    ~DocumentXml() {
        xmlXPathFreeContext(FContext);
        xmlFreeDoc(FDoc);
    }
    bool Valid() const { return FDoc != nullptr; }
    // The string value of an XPath expression ("string(...)", "count(...)").
    std::string Eval(const char* expression) const {
        xmlXPathObjectPtr result = xmlXPathEvalExpression(BAD_CAST expression, FContext);
        if (!result)
            return "<error>";
        xmlChar* text = xmlXPathCastToString(result);
        std::string value(reinterpret_cast<const char*>(text));
        xmlFree(text);
        xmlXPathFreeObject(result);
        return value;
    }

private:
    xmlDocPtr FDoc = nullptr;
    xmlXPathContextPtr FContext = nullptr;
};

class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = testing_support::MakeTestFolder("document");
        word = Variant(servers::NewDocumentApplication());
    }

    std::string PathOf(const std::string& name) const { return folder + "/" + name; }

    static std::string Text(const Variant& document) {
        return StringToUtf8(document.Call(u"Range").Get(u"Text").AsString());
    }

    // A document of a title, a table of two rows and columns at its start, and a bookmark on the title.
    Variant MakeSample() const {
        const Variant document = word.Get(u"Documents").Call(u"Add");
        const Variant selection = word.Get(u"Selection");
        selection.Call(u"TypeText", {u"Title \u00e9 & <b>"});
        selection.Call(u"TypeParagraph");
        document.Get(u"Bookmarks").Call(u"Add", {u"Here", document.Call(u"Range", {0, 5})});
        const Variant table = document.Get(u"Tables").Call(u"Add", {document.Call(u"Range", {0, 0}), 2, 2});
        table.Call(u"Cell", {1, 1}).Get(u"Range").Call(u"InsertAfter", {u"a"});
        const Variant right = table.Call(u"Cell", {2, 2}).Get(u"Range");
        right.Call(u"InsertAfter", {u"two\r\nlines"});
        right.Get(u"ParagraphFormat").Put(u"Alignment", 2);
        return document;
    }

    std::string folder;
    Variant word;
};

TEST_F(DocumentTest, TypingTablesAndBookmarksKeepTheWordProcessorsPositions) {
    const Variant document = MakeSample();
    // Cells end in a cell mark and rows in a row mark ("\a" both); paragraphs in "\r".
    EXPECT_EQ(Text(document), std::string("a\a\a\a\atwo\rlines\a\a") + "Title \xc3\xa9 & <b>\r\r");
    // The bookmark moved with the title; the last line is the empty paragraph.
    const Variant mark = document.Call(u"Goto", {}, {NamedArg(u"What", -1), NamedArg(u"Name", u"here")});
    EXPECT_EQ(StringToUtf8(mark.Get(u"Text").AsString()), "Title");
    word.Get(u"Selection").Call(u"Goto", {}, {NamedArg(u"What", 3), NamedArg(u"Which", -1)});
    const Integer last = word.Get(u"Selection").Get(u"End").AsInteger();
    EXPECT_EQ(last, document.Call(u"Range").Get(u"End").AsInteger() - 1);

    // A bookmark inside a table follows its cell as cells before it grow.
    const Variant table = document.Get(u"Tables", {1});
    document.Get(u"Bookmarks").Call(u"Add", {u"InCell", table.Call(u"Cell", {2, 2}).Get(u"Range")});
    table.Call(u"Cell", {1, 2}).Get(u"Range").Call(u"InsertAfter", {u"zz"});
    const Variant inCell = document.Call(u"Goto", {}, {NamedArg(u"What", -1), NamedArg(u"Name", u"InCell")});
    EXPECT_EQ(StringToUtf8(inCell.Get(u"Text").AsString()), "two\rlines");
    EXPECT_EQ(Text(document), std::string("a\azz\a\a\atwo\rlines\a\a") + "Title \xc3\xa9 & <b>\r\r");

    // A table lands in the paragraph it is added to, splitting it; typing in a cell grows it.
    document.Get(u"Tables").Call(u"Add", {document.Call(u"Range", {20, 20}), 1, 1});
    EXPECT_EQ(Text(document), std::string("a\azz\a\a\atwo\rlines\a\a") + "Ti\r\a\atle \xc3\xa9 & <b>\r\r");
    EXPECT_TRUE(document.Get(u"Bookmarks").Call(u"Exists", {u"HERE"}).AsBoolean());
    EXPECT_FALSE(document.Get(u"Bookmarks").Call(u"Exists", {u"There"}).AsBoolean());

    const std::string inTable = OleError([&] {
        document.Get(u"Tables").Call(u"Add", {document.Call(u"Range", {1, 1}), 1, 1});
    });
    EXPECT_NE(inTable, "");
    EXPECT_NE(OleError([&] { document.Call(u"Range", {0, 1000}); }), "");
    EXPECT_NE(OleError([&] {
                  document.Call(u"Goto", {}, {NamedArg(u"What", -1), NamedArg(u"Name", u"x")});
              }),
              "");
}

TEST_F(DocumentTest, SaveAsWritesADocxThatReadsBackAsXmlAndOpensAgain) {
    const Variant document = MakeSample();
    // The selection followed the table to the last paragraph. XML cannot hold control characters or
    // half a surrogate pair: they are left out, a whole pair is kept.
    String odd = u"x\u0001";
    odd += Char(0xD800);
    odd += u"y\U0001F600";
    word.Get(u"Selection").Call(u"TypeText", {odd});
    const std::string path = PathOf("sample.docx");
    document.Call(u"SaveAs", {Utf8ToString(path)});

    EXPECT_NE(ZipPart(path, "[Content_Types].xml").find("wordprocessingml.document.main+xml"),
              std::string::npos);
    EXPECT_NE(ZipPart(path, "_rels/.rels").find("word/document.xml"), std::string::npos);
    const DocumentXml xml(ZipPart(path, "word/document.xml"));
    ASSERT_TRUE(xml.Valid());
    EXPECT_EQ(xml.Eval("name(/w:document/w:body/*[1])"), "w:tbl");
    EXPECT_EQ(xml.Eval("count(//w:tbl/w:tr)"), "2");
    EXPECT_EQ(xml.Eval("count(//w:tbl/w:tr[1]/w:tc)"), "2");
    EXPECT_EQ(xml.Eval("string(//w:tbl/w:tr[1]/w:tc[1])"), "a");
    // The right-aligned cell's two paragraphs are both right-aligned.
    EXPECT_EQ(xml.Eval("count(//w:tbl/w:tr[2]/w:tc[2]/w:p)"), "2");
    EXPECT_EQ(xml.Eval("string(//w:tbl/w:tr[2]/w:tc[2]/w:p[2])"), "lines");
    EXPECT_EQ(xml.Eval("count(//w:tbl/w:tr[2]/w:tc[2]/w:p/w:pPr/w:jc[@w:val='right'])"), "2");
    EXPECT_EQ(xml.Eval("string(/w:document/w:body/w:p[1])"), "Title \xc3\xa9 & <b>");
    EXPECT_EQ(xml.Eval("string(/w:document/w:body/w:p[2])"), "xy\xf0\x9f\x98\x80");
    EXPECT_EQ(xml.Eval("string(//w:bookmarkStart/@w:name)"), "Here");

    const Variant reopened = word.Get(u"Documents").Call(u"Open", {Utf8ToString(path)});
    EXPECT_EQ(Text(reopened),
              std::string("a\a\a\a\atwo\rlines\a\aTitle \xc3\xa9 & <b>\rxy\xf0\x9f\x98\x80\r"));
    EXPECT_EQ(word.Get(u"ActiveDocument").Get(u"FullName").AsString(), Utf8ToString(path));
    const Variant mark = reopened.Call(u"Goto", {}, {NamedArg(u"What", -1), NamedArg(u"Name", u"Here")});
    EXPECT_EQ(StringToUtf8(mark.Get(u"Text").AsString()), "Title");
    const Variant cell = reopened.Get(u"Tables", {1}).Call(u"Cell", {2, 2}).Get(u"Range");
    EXPECT_EQ(cell.Get(u"ParagraphFormat").Get(u"Alignment").AsInteger(), 2);
}

TEST_F(DocumentTest, FilesThatCannotBeOpenedOrSavedRaiseTheServersException) {
    const Variant documents = word.Get(u"Documents");
    EXPECT_NE(OleError([&] { documents.Call(u"Open", {Utf8ToString(PathOf("missing.docx"))}); }), "");
    const std::string text = PathOf("text.docx");
    std::ofstream(text) << "not a zip";
    EXPECT_NE(OleError([&] { documents.Call(u"Open", {Utf8ToString(text)}); }).find("not a document"),
              std::string::npos);
    EXPECT_EQ(documents.Get(u"Count").AsInteger(), 0);

    const Variant document = documents.Call(u"Add");
    word.Get(u"Selection").Call(u"TypeText", {u"new"});
    const std::string nowhere = PathOf("no/such/folder/a.docx");
    EXPECT_NE(OleError([&] { document.Call(u"SaveAs", {Utf8ToString(nowhere)}); }), "");
    EXPECT_FALSE(backend::FileExists(nowhere));

    EXPECT_NE(OleError([&] {
                  word.Call(u"Quit");
                  word.Get(u"Selection");
              }),
              "");
}

// ---- Documents opened from a file -----------------------------------------------------------------

// A package around a main part whose word namespace has the given prefix, with a styles part the server
// never reads.
std::vector<std::pair<std::string, std::string>> Package(const std::string& prefix, const std::string& body) {
    std::string document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<" + prefix +
        ":document xmlns:" + prefix +
        "=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">" +
        body + "</" + prefix + ":document>";
    return {{"[Content_Types].xml", "<Types/>"},
            {"_rels/.rels", "<Relationships/>"},
            {"word/document.xml", document},
            {"word/styles.xml",
             "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"/>"}};
}

// Two paragraphs, the second ending a section, and a table with a nested table and a field; the body
// ends with the table.
const char* const kEditedBody =
    "<w:body>"
    "<w:p><w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">Hello </w:t></w:r>"
    "<w:hyperlink r:id=\"rId9\"><w:r><w:rPr><w:i/></w:rPr><w:t>world</w:t></w:r></w:hyperlink></w:p>"
    "<w:p><w:pPr><w:rPr><w:u w:val=\"single\"/></w:rPr><w:sectPr><w:pgSz w:w=\"11906\"/></w:sectPr></w:pPr>"
    "<w:r><w:t>EndOfSection</w:t></w:r></w:p>"
    "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>outer</w:t></w:r></w:p>"
    "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>inner</w:t></w:r></w:p></w:tc></w:tr></w:tbl><w:p/></w:tc>"
    "<w:tc><w:p><w:fldSimple "
    "w:instr=\"PAGE\"><w:r><w:t>1</w:t></w:r></w:fldSimple></w:p></w:tc></w:tr></w:tbl>"
    "<w:sectPr><w:pgSz w:w=\"12240\"/></w:sectPr>"
    "</w:body>";

// What a document may hold in memory is bounded before it is parsed: a 95 KB file whose main part
// inflates to 95 MB, and a part of a million empty paragraphs, are refused as too large; and a document
// that memory cannot hold is refused with the server's error rather than ending the program.
TEST_F(DocumentTest, DocumentsBeyondWhatMemoryHoldsAreRefused) {
    const Variant documents = word.Get(u"Documents");
    const std::string bomb = ZELMOR_TESTS_SOURCE "/fuzz/crashes/docx/document-part-inflating-to-95-mb.docx";
    EXPECT_NE(OleError([&] { documents.Call(u"Open", {Utf8ToString(bomb)}); }).find("too large"),
              std::string::npos);

    std::string paragraphs;
    for (int i = 0; i <= 1 << 20; ++i)
        paragraphs += "<w:p/>";
    const std::string flood = PathOf("flood.docx");
    ASSERT_TRUE(servers_testing::WriteZip(flood, Package("w", "<w:body>" + paragraphs + "</w:body>")));
    EXPECT_NE(OleError([&] { documents.Call(u"Open", {Utf8ToString(flood)}); }).find("too large"),
              std::string::npos);

    const std::string text = PathOf("text.docx");
    ASSERT_TRUE(servers_testing::WriteZip(
        text,
        Package("w", "<w:body><w:p><w:r><w:t>" + std::string(1 << 20, 'x') + "</w:t></w:r></w:p></w:body>")));
    counted_heap::SetLargestRequest(256 << 10);
    const std::string refused = OleError([&] { documents.Call(u"Open", {Utf8ToString(text)}); });
    counted_heap::SetLargestRequest(0);
    EXPECT_NE(refused.find("cannot be opened. Out of memory"), std::string::npos) << refused;
    EXPECT_EQ(documents.Get(u"Count").AsInteger(), 0);

    const Variant opened = documents.Call(u"Open", {Utf8ToString(text)});
    counted_heap::SetLargestRequest(256 << 10);
    const std::string unsaved =
        OleError([&] { opened.Call(u"SaveAs", {Utf8ToString(PathOf("copy.docx"))}); });
    counted_heap::SetLargestRequest(0);
    EXPECT_NE(unsaved.find("cannot be saved. Out of memory"), std::string::npos) << unsaved;
}

TEST_F(DocumentTest, AnOpenedDocumentIsEditedInPlaceKeepingWhatTheModelDoesNotHold) {
    const std::string path = PathOf("edited.docx");
    ASSERT_TRUE(servers_testing::WriteZip(path, Package("w", kEditedBody)));
    const Variant document = word.Get(u"Documents").Call(u"Open", {Utf8ToString(path)});
    EXPECT_EQ(Text(document), "Hello world\rEndOfSection\router\rinner\r\a1\a\a\r");

    document.Call(u"Range", {3, 3}).Call(u"InsertAfter", {u"XY"});     // inside the bold run
    document.Call(u"Range", {10, 10}).Call(u"InsertAfter", {u"!"});    // inside the link
    document.Call(u"Range", {18, 18}).Call(u"InsertAfter", {u"\r\n"}); // splits the section's last paragraph
    document.Call(u"Range", {15, 15}).Get(u"ParagraphFormat").Put(u"Alignment", 1);
    document.Get(u"Tables", {1}).Call(u"Cell", {1, 2}).Get(u"Range").Call(u"InsertAfter", {u"+"});
    document.Get(u"Bookmarks").Call(u"Add", {u"Mark", document.Call(u"Range", {15, 18})});
    const std::string saved = PathOf("edited-saved.docx");
    document.Call(u"SaveAs", {Utf8ToString(saved)});

    const DocumentXml xml(ZipPart(saved, "word/document.xml"));
    ASSERT_TRUE(xml.Valid());
    // The typed text splits the runs it lands in; each half keeps its properties.
    EXPECT_EQ(xml.Eval("string(/w:document/w:body/w:p[1])"), "HelXYlo wo!rld");
    EXPECT_EQ(xml.Eval("count(//w:p[1]/w:r[w:rPr/w:b])"), "2");
    EXPECT_EQ(xml.Eval("string(//w:p[1]/w:r[2])"), "XY");
    EXPECT_EQ(xml.Eval("count(//w:hyperlink[@r:id='rId9']/w:r[w:rPr/w:i])"), "2");
    // The section ends with the second half of the split paragraph; the first is centred, its alignment
    // in its place before the mark's run properties.
    EXPECT_EQ(xml.Eval("string(/w:document/w:body/w:p[3])"), "OfSection");
    EXPECT_EQ(xml.Eval("count(/w:document/w:body/w:p[3]/w:pPr/w:sectPr)"), "1");
    EXPECT_EQ(xml.Eval("count(/w:document/w:body/w:p[2]/w:pPr/w:sectPr)"), "0");
    EXPECT_EQ(xml.Eval("name(/w:document/w:body/w:p[2]/w:pPr/*[1])"), "w:jc");
    EXPECT_EQ(xml.Eval("name(/w:document/w:body/w:p[2]/w:pPr/*[2])"), "w:rPr");
    EXPECT_EQ(xml.Eval("string(//w:tbl//w:tbl)"), "inner");
    EXPECT_EQ(xml.Eval("count(//w:fldSimple[@w:instr='PAGE'])"), "1");
    EXPECT_EQ(xml.Eval("string(/w:document/w:body/w:sectPr/w:pgSz/@w:w)"), "12240");
    EXPECT_EQ(ZipPart(saved, "word/styles.xml"), Package("w", "")[3].second);

    const Variant reopened = word.Get(u"Documents").Call(u"Open", {Utf8ToString(saved)});
    EXPECT_EQ(Text(reopened), "HelXYlo wo!rld\rEnd\rOfSection\router\rinner\r\a1+\a\a\r");
    const Variant mark = reopened.Call(u"Goto", {}, {NamedArg(u"What", -1), NamedArg(u"Name", u"Mark")});
    EXPECT_EQ(StringToUtf8(mark.Get(u"Text").AsString()), "End");
    EXPECT_EQ(reopened.Call(u"Range", {15, 15}).Get(u"ParagraphFormat").Get(u"Alignment").AsInteger(), 1);
}

TEST_F(DocumentTest, ATableAddedToAnOpenedDocumentFollowsItsNamespacePrefix) {
    const std::string path = PathOf("prefixed.docx");
    ASSERT_TRUE(servers_testing::WriteZip(
        path, Package("ns0", "<ns0:body><ns0:p><ns0:r><ns0:t>Only</ns0:t></ns0:r></ns0:p></ns0:body>")));
    const Variant document = word.Get(u"Documents").Call(u"Open", {Utf8ToString(path)});
    document.Get(u"Paragraphs").Call(u"Add");
    const Variant table = document.Get(u"Tables").Call(u"Add", {document.Call(u"Range", {5, 5}), 1, 2});
    table.Call(u"Cell", {1, 2}).Get(u"Range").Call(u"InsertAfter", {u"cell"});
    document.Call(u"Save");
    // Saving twice writes the same table once.
    document.Call(u"Save");

    const DocumentXml xml(ZipPart(path, "word/document.xml"));
    ASSERT_TRUE(xml.Valid());
    EXPECT_EQ(xml.Eval("count(//w:tbl)"), "1");
    EXPECT_EQ(xml.Eval("string(//w:tbl//w:tc[2])"), "cell");
    const Variant reopened = word.Get(u"Documents").Call(u"Open", {Utf8ToString(path)});
    EXPECT_EQ(Text(reopened), "Only\r\acell\a\a\r");
}

} // namespace
