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
#include "tests/support/TestSupport.h"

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

} // namespace
