// Tests of the grid's document exports through the document server: where the table lands, its cells and
// alignment, the saved .docx read back, and the servers' failures.
#include <string>

#include <gtest/gtest.h>

#include "grid/engine/AdvGrid.h"
#include "platform/framework/ComObj.h"
#include "platform/framework/Forms.h"
#include "platform/rtl/UString.h"
#include "platform/servers/Document.h"
#include "platform/servers/Servers.h"
#include "tests/support/TestSupport.h"

namespace {

const Char* const kWord = u"word.application";

class AdvGridDocTest : public ::testing::Test {
protected:
    void SetUp() override {
        servers::RegisterServers();
        folder = testing_support::MakeTestFolder("grid-doc");
    }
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
        grid.OnGetAlignment = [](TObject*, Integer ARow, Integer ACol, TAlignment& HAlign, TVAlignment&) {
            if (ARow == 0 && ACol == 1)
                HAlign = taCenter;
        };
    }

    // The text of a saved document as the word processor counts it: "\r" ends paragraphs, "\a" cells
    // and rows.
    static std::string SavedText(const String& file) {
        const Variant word = CreateOleObject(kWord);
        const Variant document = word.Get(u"Documents").Call(u"Open", {file});
        return StringToUtf8(document.Call(u"Range").Get(u"Text").AsString());
    }

    static Integer SavedAlignment(const String& file, Integer row, Integer col) {
        const Variant word = CreateOleObject(kWord);
        const Variant document = word.Get(u"Documents").Call(u"Open", {file});
        const Variant cell = document.Get(u"Tables", {1}).Call(u"Cell", {row, col});
        return cell.Get(u"Range").Get(u"ParagraphFormat").Get(u"Alignment").AsInteger();
    }

    static const std::string& GridTable() {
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
    EXPECT_EQ(SavedText(file), GridTable() + "Sales\r\r");
    EXPECT_EQ(SavedAlignment(file, 2, 2), 2) << "a number is right-aligned";
    EXPECT_EQ(SavedAlignment(file, 1, 2), 1) << "the header is centred";
    EXPECT_EQ(SavedAlignment(file, 2, 1), 0);
    EXPECT_EQ(Screen()->Cursor(), crDefault);
}

TEST_F(AdvGridDocTest, SaveToDOCWithoutANewDocumentWritesAtTheStartOfTheActiveOneAndLeavesTheServerRunning) {
    const Variant word = CreateOleObject(kWord);
    const Variant existing = word.Get(u"Documents").Call(u"Add");
    word.Get(u"Selection").Call(u"TypeText", {u"Existing"});
    word.Get(u"Selection").Call(u"TypeParagraph");
    RegisterActiveObject(kWord, word.Dispatch());

    TAdvStringGrid grid(nullptr);
    Fill(grid);
    const String file = PathOf("active.docx");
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
        document.Get(u"Bookmarks").Call(u"Add", {u"Spot", document.Call(u"Range", {6, 6})});
        document.Call(u"SaveAs", {atBookmark});
        document.Call(u"SaveAs", {atEnd});
    }

    TAdvStringGrid grid(nullptr);
    Fill(grid);
    grid.AppendToDoc(atBookmark, u"Spot");
    EXPECT_EQ(SavedText(atBookmark), "Sales\rIntro\r" + GridTable() + "Body\r");

    grid.AppendToDoc(atEnd, u"Missing");
    EXPECT_EQ(SavedText(atEnd), "Sales\rIntro\rBody\r" + GridTable() + "\r");

    EXPECT_THROW(grid.AppendToDoc(PathOf("missing.docx"), u"Spot"), EOleException);
    EXPECT_EQ(Screen()->Cursor(), crDefault);
}

TEST_F(AdvGridDocTest, WithoutAWordProcessorTheExportRaisesTheGridsError) {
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

} // namespace
