// The OLE drag-and-drop layer on its own: which drags a target accepts and with what effect, which of its
// drop operations a drop reaches, how incoming blocks are read (short and malformed ones refused), and
// what the grid's data object and its format enumerator serve.
#include "widgets/AsgDD.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/clipboard.h"
#include "tests/grid/DragDataTesting.h"

using namespace AsgDD;
using drag_testing::Bytes;
using drag_testing::CellsBlock;
using drag_testing::DataObject;
using drag_testing::FileList;
using drag_testing::UnicodeText;

namespace {

// A target that records the drops it gets and takes what its answer says.
class TRecordingTarget : public TASGDropTarget {
public:
    std::vector<std::string> drops;
    bool take = true;

    bool DropText(TPoint, StringView text) override { return Record("text " + StringToUtf8(text)); }
    bool DropStream(TPoint, TCustomMemoryStream& stream) override {
        return Record("cells " + std::to_string(stream.Size()));
    }
    bool DropCol(TPoint, Integer column) override { return Record("col " + std::to_string(column)); }
    bool DropRTF(TPoint, const String& text) override { return Record("rtf " + StringToUtf8(text)); }
    bool DropFiles(TPoint, TStringList* files) override {
        std::string names;
        for (Integer i = 0; i < files->Count(); ++i)
            names += " " + StringToUtf8(files->Strings(i));
        return Record("files" + names);
    }
    bool DropURL(TPoint, const String& text) override { return Record("url " + StringToUtf8(text)); }

private:
    bool Record(const std::string& drop) {
        drops.push_back(drop);
        return take;
    }
};

class AsgDDTest : public ::testing::Test {
protected:
    void SetUp() override {
        FTarget = new TRecordingTarget();
        FTarget->AddRef();
    }
    void TearDown() override {
        FTarget->Release();
        RTFDropEnabled = false;
    }

    // Enters with the data and drops it with the keys; answers the drop's effect.
    DWORD EnterAndDrop(IDataObject* data, DWORD keys = 0, DWORD allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE) {
        DWORD effect = allowed;
        FTarget->DragEnter(data, keys, POINTL{10, 10}, &effect);
        effect = allowed;
        FTarget->Drop(data, keys, POINTL{10, 10}, &effect);
        return effect;
    }
    DWORD EnterEffect(IDataObject* data, DWORD keys = 0, DWORD allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE) {
        DWORD effect = allowed;
        FTarget->DragEnter(data, keys, POINTL{10, 10}, &effect);
        return effect;
    }

    TRecordingTarget* FTarget = nullptr;
};

Bytes Narrow(const std::string& text) {
    Bytes bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

Bytes Column(std::int32_t column) {
    const auto value = static_cast<std::uint32_t>(column);
    return {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
}

TEST_F(AsgDDTest, RegisteredFormatsExistBeforeAnyDrag) {
    for (UINT format : {CF_RTF, CF_GRIDCOLUMN, CF_GRIDCELLS, CF_URL})
        EXPECT_GE(format, 0xC000u);
    EXPECT_EQ(CF_GRIDCELLS, RegisterClipboardFormatW(u"TAdvStringGrid Cells"));
}

// Ctrl copies; otherwise a move where the source allows one. Shift changes nothing.
TEST_F(AsgDDTest, EffectFollowsCtrlAndWhatTheSourceAllows) {
    const struct {
        const char* name;
        DWORD keys;
        DWORD allowed;
        DWORD effect;
    } cases[] = {
        {"no key", 0, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_MOVE},
        {"Ctrl", MK_CONTROL, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_COPY},
        {"Shift", MK_SHIFT, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_MOVE},
        {"copy-only source", 0, DROPEFFECT_COPY, DROPEFFECT_COPY},
        {"Ctrl on a move-only source", MK_CONTROL, DROPEFFECT_MOVE, DROPEFFECT_COPY},
    };
    IDataObject* data = DataObject({{CF_UNICODETEXT, UnicodeText(u"a")}});
    for (const auto& c : cases) {
        EXPECT_EQ(EnterEffect(data, c.keys, c.allowed), c.effect) << c.name;
        DWORD effect = c.allowed;
        FTarget->DragOver(c.keys, POINTL{10, 10}, &effect);
        EXPECT_EQ(effect, c.effect) << c.name;
    }
    data->Release();
}

TEST_F(AsgDDTest, AcceptFlagsDecideButGridCellsAreAlwaysTaken) {
    FTarget->SetAcceptText(false);
    FTarget->SetAcceptFiles(false);
    FTarget->SetAcceptURLs(false);
    IDataObject* text = DataObject({{CF_UNICODETEXT, UnicodeText(u"a")}});
    IDataObject* cells = DataObject({{CF_GRIDCELLS, CellsBlock({1, 2}, 2)}});
    EXPECT_EQ(EnterAndDrop(text), DROPEFFECT_NONE);
    EXPECT_EQ(EnterAndDrop(cells), DROPEFFECT_MOVE);
    EXPECT_EQ(FTarget->drops, (std::vector<std::string>{"cells 2"}));
    text->Release();
    cells->Release();
}

// Each drag reaches the operations its formats call for, in this order.
TEST_F(AsgDDTest, DropReachesTheOperationsOfItsFormats) {
    const struct {
        const char* name;
        std::vector<std::pair<UINT, Bytes>> blocks;
        bool rtf;
        std::vector<std::string> drops;
    } cases[] = {
        {"cells before text",
         {{CF_UNICODETEXT, UnicodeText(u"a")}, {CF_GRIDCELLS, CellsBlock({7}, 1)}},
         false,
         {"cells 1"}},
        {"a column only",
         {{CF_UNICODETEXT, UnicodeText(u"a")}, {CF_GRIDCOLUMN, Column(3)}},
         false,
         {"col 3"}},
        {"files and a link after the text",
         {{CF_UNICODETEXT, UnicodeText(u"http://x")},
          {CF_HDROP, FileList({"/tmp/a.csv"})},
          {CF_URL, Narrow("")}},
         false,
         {"text http://x", "files /tmp/a.csv", "url http://x"}},
        {"rich text while switched off",
         {{CF_UNICODETEXT, UnicodeText(u"plain")}, {CF_RTF, Narrow("{\\rtf1}")}},
         false,
         {"text plain"}},
        {"rich text while switched on",
         {{CF_UNICODETEXT, UnicodeText(u"plain")}, {CF_RTF, Narrow("{\\rtf1}")}},
         true,
         {"rtf {\\rtf1}"}},
        {"8-bit file names",
         {{CF_HDROP, FileList({"/tmp/x.csv", "/tmp/y"}, false)}},
         false,
         {"files /tmp/x.csv /tmp/y"}},
    };
    FTarget->SetAcceptCols(true);
    for (const auto& c : cases) {
        RTFDropEnabled = c.rtf;
        FTarget->drops.clear();
        IDataObject* data = DataObject(c.blocks);
        EXPECT_EQ(EnterAndDrop(data), DROPEFFECT_MOVE) << c.name;
        EXPECT_EQ(FTarget->drops, c.drops) << c.name;
        data->Release();
    }
}

// A drop whose operations took nothing answers no effect, so the source of a move keeps its data.
TEST_F(AsgDDTest, ADropThatTookNothingHasNoEffect) {
    FTarget->take = false;
    IDataObject* data = DataObject({{CF_UNICODETEXT, UnicodeText(u"a")}});
    EXPECT_EQ(EnterAndDrop(data), DROPEFFECT_NONE);
    EXPECT_EQ(FTarget->drops, (std::vector<std::string>{"text a"}));
    data->Release();
}

// Blocks too short for what they declare, and file lists that run off their block, are refused: the drop
// reaches no operation with them.
TEST_F(AsgDDTest, ShortAndMalformedBlocksAreRefused) {
    Bytes noEnd = FileList({"/tmp/a.csv"});
    noEnd.resize(noEnd.size() - 2); // the closing empty name is missing
    Bytes cut = FileList({"/tmp/a.csv"});
    cut.resize(cut.size() - 5); // the name itself runs off the block
    Bytes outside = FileList({"/tmp/a.csv"});
    outside[0] = 0xFF; // the names would start past the block's end
    const struct {
        const char* name;
        std::vector<std::pair<UINT, Bytes>> blocks;
    } cases[] = {
        {"file list without its closing name", {{CF_HDROP, noEnd}}},
        {"file name cut off", {{CF_HDROP, cut}}},
        {"file names outside the block", {{CF_HDROP, outside}}},
        {"file list shorter than its head", {{CF_HDROP, Bytes(6, 0)}}},
        {"cells shorter than declared", {{CF_GRIDCELLS, CellsBlock({1, 2, 3}, 4)}}},
        {"cells without a head", {{CF_GRIDCELLS, Bytes(5, 0)}}},
        {"column of two bytes", {{CF_GRIDCOLUMN, Bytes{1, 0}}}},
    };
    FTarget->SetAcceptCols(true);
    for (const auto& c : cases) {
        FTarget->drops.clear();
        IDataObject* data = DataObject(c.blocks);
        EXPECT_EQ(EnterAndDrop(data), DROPEFFECT_NONE) << c.name;
        EXPECT_TRUE(FTarget->drops.empty()) << c.name;
        data->Release();
    }
}

// Another program's text ends at its first zero, wherever it falls, or at the end of its block when it has
// none; a last odd byte is no character.
TEST_F(AsgDDTest, UnicodeTextEndsAtItsFirstZeroOrItsBlock) {
    const String text = u"abcdefghij";
    for (std::size_t zero = 0; zero <= text.size(); ++zero) {
        Bytes block = UnicodeText(text);
        block[zero * sizeof(Char)] = 0;
        block[zero * sizeof(Char) + 1] = 0;
        IDataObject* data = DataObject({{CF_UNICODETEXT, block}});
        EXPECT_EQ(TEnumFormats(data).Text(), text.substr(0, zero)) << zero;
        data->Release();
    }
    Bytes unended = UnicodeText(text);
    unended.resize(text.size() * sizeof(Char) - 1);
    IDataObject* data = DataObject({{CF_UNICODETEXT, unended}});
    EXPECT_EQ(TEnumFormats(data).Text(), text.substr(0, text.size() - 1));
    data->Release();
}

// An object that cannot list its formats offers nothing: no exception leaves the target's calls.
TEST_F(AsgDDTest, AnObjectWithoutFormatsIsRefusedWithoutException) {
    IDataObject* data = DataObject({{0, Bytes{}}});
    EXPECT_THROW(TEnumFormats{data}, EAssertionFailed);
    DWORD effect = DROPEFFECT_MOVE;
    EXPECT_EQ(FTarget->DragEnter(data, 0, POINTL{1, 1}, &effect), S_OK);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    effect = DROPEFFECT_MOVE;
    EXPECT_EQ(FTarget->Drop(data, 0, POINTL{1, 1}, &effect), S_OK);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    EXPECT_TRUE(FTarget->drops.empty());
    data->Release();
}

std::vector<UINT> Listed(IDataObject* data) {
    IEnumFORMATETC* list = nullptr;
    EXPECT_EQ(data->EnumFormatEtc(DATADIR_GET, &list), S_OK);
    std::vector<UINT> formats;
    FORMATETC entries[6];
    ULONG fetched = 0;
    EXPECT_EQ(list->Next(6, entries, &fetched), S_FALSE);
    for (ULONG i = 0; i < fetched; ++i)
        formats.push_back(entries[i].cfFormat);
    list->Release();
    return formats;
}

TEST_F(AsgDDTest, DataObjectListsTextFormatsThenColumnAndCells) {
    TMemoryStream cells;
    cells.WriteBuffer("abc", 3);
    auto* text = new TSourceDataObject(u"t", u"", -1, nullptr);
    text->AddRef();
    auto* all = new TSourceDataObject(u"", u"", 2, &cells);
    all->AddRef();
    EXPECT_EQ(Listed(text), (std::vector<UINT>{CF_TEXT, CF_UNICODETEXT, CF_RTF}));
    EXPECT_EQ(Listed(all), (std::vector<UINT>{CF_TEXT, CF_UNICODETEXT, CF_RTF, CF_GRIDCOLUMN, CF_GRIDCELLS}));

    // Five at once, then none.
    IEnumFORMATETC* list = nullptr;
    all->EnumFormatEtc(DATADIR_GET, &list);
    FORMATETC entries[5];
    ULONG fetched = 0;
    EXPECT_EQ(list->Next(5, entries, &fetched), S_OK);
    EXPECT_EQ(fetched, 5u);
    EXPECT_EQ(list->Next(5, entries, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    list->Release();

    // Only whole global blocks of what it holds; rich text only while switched on.
    FORMATETC asked{static_cast<CLIPFORMAT>(CF_UNICODETEXT), nullptr, DVASPECT_CONTENT, -1,
                    TYMED_HGLOBAL | TYMED_ISTREAM};
    EXPECT_EQ(text->QueryGetData(&asked), DV_E_FORMATETC);
    asked.tymed = TYMED_HGLOBAL;
    EXPECT_EQ(text->QueryGetData(&asked), S_OK);
    EXPECT_EQ(all->QueryGetData(&asked), DV_E_FORMATETC);
    asked.cfFormat = static_cast<CLIPFORMAT>(CF_RTF);
    EXPECT_EQ(text->QueryGetData(&asked), DV_E_FORMATETC);
    RTFDropEnabled = true;
    EXPECT_EQ(text->QueryGetData(&asked), S_OK);

    // What the data object serves reads back through the target's reader.
    TEnumFormats reader(all);
    std::unique_ptr<TMemoryStream> stream = reader.Stream();
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(stream->Memory()), std::size_t(stream->Size())), "abc");
    EXPECT_EQ(reader.Col(), 2);

    // The cells block, its size and four zero bytes ahead of the stream, is made once and lent to every
    // reader, as the text is.
    asked = FORMATETC{static_cast<CLIPFORMAT>(CF_GRIDCELLS), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM first{};
    STGMEDIUM second{};
    ASSERT_EQ(all->GetData(&asked, &first), S_OK);
    ASSERT_EQ(all->GetData(&asked, &second), S_OK);
    EXPECT_EQ(first.hGlobal, second.hGlobal);
    EXPECT_EQ(first.pUnkForRelease, static_cast<IUnknown*>(static_cast<IDataObject*>(all)));
    ASSERT_EQ(GlobalSize(first.hGlobal), 11u);
    const auto* block = static_cast<const char*>(GlobalLock(first.hGlobal));
    EXPECT_EQ(std::string(block, 11), std::string("\3\0\0\0\0\0\0\0abc", 11));
    GlobalUnlock(first.hGlobal);
    ReleaseStgMedium(&first);
    ReleaseStgMedium(&second);
    text->Release();
    all->Release();
}

// The text is one block lent to every reader: each medium holds the data object, which outlives the drag's
// own reference until the last medium is given back, and the reader gives its medium back as it reads.
TEST_F(AsgDDTest, TextBlockIsLentAndHeldUntilEveryMediumIsGivenBack) {
    auto* data = new TSourceDataObject(u"a\tb", u"", -1, nullptr);
    data->AddRef();
    FORMATETC asked{CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM first{};
    STGMEDIUM second{};
    ASSERT_EQ(data->GetData(&asked, &first), S_OK);
    ASSERT_EQ(data->GetData(&asked, &second), S_OK);
    EXPECT_EQ(first.hGlobal, second.hGlobal);
    EXPECT_EQ(first.pUnkForRelease, static_cast<IUnknown*>(static_cast<IDataObject*>(data)));
    EXPECT_EQ(data->RefCount(), 3u);
    {
        TEnumFormats reader(data);
        EXPECT_EQ(reader.Text(), u"a\tb");
    }
    EXPECT_EQ(data->RefCount(), 3u);
    EXPECT_EQ(data->Release(), 2u);
    ReleaseStgMedium(&first);
    EXPECT_EQ(std::u16string(static_cast<const Char*>(GlobalLock(second.hGlobal))), u"a\tb");
    GlobalUnlock(second.hGlobal);
    ReleaseStgMedium(&second);
}

// The source ends the drag on Escape or on the button's release, telling DragFinished first; a last
// feedback of no effect makes the runner report a cancel.
TEST_F(AsgDDTest, SourceEndsOnEscapeOrReleaseAndReportsRefusals) {
    struct TSource : TASGDropSource {
        std::vector<std::string> calls;
        void DragFinished() override { calls.push_back("finished"); }
        void QueryDrag() override { calls.push_back("query"); }
    };
    auto* source = new TSource();
    source->AddRef();
    EXPECT_EQ(source->QueryContinueDrag(FALSE, MK_LBUTTON), S_OK);
    EXPECT_EQ(source->QueryContinueDrag(TRUE, MK_LBUTTON), DRAGDROP_S_CANCEL);
    EXPECT_EQ(source->QueryContinueDrag(FALSE, 0), DRAGDROP_S_DROP);
    EXPECT_EQ(source->calls, (std::vector<std::string>{"query", "finished", "query", "finished", "query"}));
    EXPECT_EQ(source->GiveFeedback(DROPEFFECT_NONE), DRAGDROP_S_USEDEFAULTCURSORS);
    EXPECT_TRUE(source->NoAccept());
    source->Release();
}

} // namespace
