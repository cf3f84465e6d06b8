// Tests of the XML DOM server: the tree it shows of a file, its parse errors, and what it never reads.
#include <string>

#include <gtest/gtest.h>

#include "platform/backend/file.h"
#include "platform/framework/ComObj.h"
#include "platform/rtl/UString.h"
#include "platform/servers/Servers.h"
#include "platform/servers/XMLDOM.h"
#include "tests/support/TestSupport.h"

namespace {

class XMLDOMTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = testing_support::MakeTestFolder("xmldom");
        servers::RegisterServers();
        document = CreateOleObject(u"microsoft.xmldom");
    }
    String Write(const char* name, const std::string& contents) const {
        const std::string path = folder + "/" + name;
        EXPECT_TRUE(backend::WriteFileAtomically(path, contents, nullptr));
        return Utf8ToString(path);
    }
    bool Load(const String& path) const { return document.Call(u"load", {path}).AsBoolean(); }
    static Variant Child(const Variant& node, Integer index) {
        return node.Get(u"childNodes").Get(u"item", {index});
    }
    static Integer ChildCount(const Variant& node) {
        return node.Get(u"childNodes").Get(u"length").AsInteger();
    }
    static String Name(const Variant& node) { return node.Get(u"nodeName").AsString(); }
    static String Text(const Variant& node) { return node.Get(u"text").AsString(); }

    std::string folder;
    Variant document;
};

TEST_F(XMLDOMTest, TheTreeShowsElementsAttributesAndTextsWithoutTheBlanksBetweenTags) {
    const String path = Write("tree.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n"
                                          "<list>\r\n"
                                          "  <!-- a comment -->\r\n"
                                          "  <row id=\"7\" kind=\"a &amp; b\">\r\n"
                                          "    <FIELD0>Gr\xFC\xDF"
                                          "e &lt;x&gt; &#8364;</FIELD0>\r\n"
                                          "    <FIELD1> </FIELD1>\r\n"
                                          "    <FIELD2/>\r\n"
                                          "    <FIELD3>one<![CDATA[<two>]]>three<i>four</i></FIELD3>\r\n"
                                          "  </row>\r\n"
                                          "  <p:row xmlns:p=\"urn:x\">line&#13;\nbreak</p:row>\r\n"
                                          "</list>\r\n");
    ASSERT_TRUE(Load(path));
    EXPECT_EQ(document.Get(u"parseError").Get(u"errorCode").AsInteger(), 0);
    const Variant list = document.Get(u"documentElement");
    EXPECT_EQ(Name(list), u"list");
    ASSERT_EQ(ChildCount(list), 2);

    const Variant row = Child(list, 0);
    EXPECT_EQ(Name(row), u"row");
    const Variant attributes = row.Get(u"attributes");
    ASSERT_EQ(attributes.Get(u"length").AsInteger(), 2);
    EXPECT_EQ(Name(attributes.Get(u"item", {1})), u"kind");
    EXPECT_EQ(Text(attributes.Get(u"item", {1})), u"a & b");
    EXPECT_TRUE(attributes.Get(u"item", {2}).IsNull());

    ASSERT_EQ(ChildCount(row), 4);
    // The file's declared encoding is decoded; entities and references are the DOM's to resolve.
    EXPECT_EQ(Text(Child(row, 0)), u"Grüße <x> €");
    // A blank text alone in its element is the element's text, not a gap between tags.
    EXPECT_EQ(ChildCount(Child(row, 1)), 1);
    EXPECT_EQ(Text(Child(row, 1)), u" ");
    EXPECT_EQ(ChildCount(Child(row, 2)), 0);
    // Text, CDATA and text next to each other are one text node, then the element.
    const Variant mixed = Child(row, 3);
    ASSERT_EQ(ChildCount(mixed), 2);
    EXPECT_EQ(Name(Child(mixed, 0)), u"#text");
    EXPECT_EQ(Text(Child(mixed, 0)), u"one<two>three");
    EXPECT_TRUE(Child(mixed, 0).Get(u"attributes").IsNull());
    EXPECT_EQ(ChildCount(Child(mixed, 0)), 0);
    EXPECT_EQ(Text(mixed), u"one<two>threefour");
    // Text of an element with child elements leaves the blanks between tags out.
    EXPECT_EQ(Text(row).substr(0, 5), u"Grüße");

    const Variant prefixed = Child(list, 1);
    EXPECT_EQ(Name(prefixed), u"p:row");
    EXPECT_EQ(Text(prefixed), u"line\r\nbreak");
}

TEST_F(XMLDOMTest, AFailedLoadTellsTheErrorAndItsLineAndLeavesNoDocument) {
    struct Case {
        const char* name;
        std::string contents;
        Integer line;
    };
    const Case cases[] = {
        {"unclosed", "<list>\n<row>\n<a>1</b>\n</row>\n</list>\n", 3},
        {"two roots", "<a/>\n<b/>\n", 2},
        {"empty", "", 1},
        {"bad encoding", "<?xml version=\"1.0\" encoding=\"no-such\"?>\n<a/>\n", 1},
    };
    ASSERT_TRUE(Load(Write("good.xml", "<a><b/></a>")));
    for (const Case& c : cases) {
        EXPECT_FALSE(Load(Write("bad.xml", c.contents))) << c.name;
        const Variant error = document.Get(u"parseError");
        EXPECT_NE(error.Get(u"errorCode").AsInteger(), 0) << c.name;
        EXPECT_EQ(error.Get(u"line").AsInteger(), c.line) << c.name;
        EXPECT_TRUE(document.Get(u"documentElement").IsNull()) << c.name;
    }
    // A file that cannot be read at all: missing, or no regular file.
    for (const std::string& path : {folder + "/missing.xml", folder}) {
        EXPECT_FALSE(Load(Utf8ToString(path))) << path;
        EXPECT_NE(document.Get(u"parseError").Get(u"errorCode").AsInteger(), 0) << path;
        EXPECT_EQ(document.Get(u"parseError").Get(u"line").AsInteger(), 0) << path;
    }
}

TEST_F(XMLDOMTest, ExternalEntitiesAreNeverRead) {
    const String secret = Write("secret.txt", "SECRET");
    const String path = Write("xxe.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY x SYSTEM \"file://" +
                                             StringToUtf8(secret) + "\">]>\n<r><a>[&x;]</a></r>\n");
    ASSERT_TRUE(Load(path));
    EXPECT_EQ(Text(document.Get(u"documentElement")), u"[]");
}

TEST_F(XMLDOMTest, NodesOutliveTheDocumentLoadingAnotherFile) {
    ASSERT_TRUE(Load(Write("first.xml", "<a><b>first</b><c/></a>")));
    const Variant b = Child(document.Get(u"documentElement"), 0);
    const Variant children = document.Get(u"documentElement").Get(u"childNodes");
    ASSERT_TRUE(Load(Write("second.xml", "<z>second</z>")));
    EXPECT_EQ(Text(b), u"first");
    EXPECT_EQ(Name(children.Get(u"item", {1})), u"c");
    EXPECT_EQ(Text(document.Get(u"documentElement")), u"second");
}

TEST_F(XMLDOMTest, MembersAreReadOnlyAndUnknownOnesAreRefused) {
    ASSERT_TRUE(Load(Write("a.xml", "<a/>")));
    const Variant root = document.Get(u"documentElement");
    EXPECT_EQ(root.Get(u"NODENAME").AsString(), u"a");
    EXPECT_THROW(root.Put(u"nodeName", Variant(u"b")), EOleException);
    EXPECT_THROW(root.Get(u"xml"), EOleError);
    EXPECT_THROW(document.Call(u"load"), EOleSysError);
}

} // namespace
