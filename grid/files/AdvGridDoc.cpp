// The grid written as a table into a word-processor document through the word processor's automation
// server, late-bound: the grid hands over its window text and cell texts with their alignment; the
// server owns the document and its file.
#include "grid/engine/AdvGrid.h"
#include "platform/framework/ComObj.h"
#include "platform/framework/Forms.h"

namespace {

const Char* const kWordServer = u"word.application";

// The word processor's numbers: Goto a bookmark, Goto the last line, and paragraph alignments.
constexpr Integer kGoToBookmark = -1;
constexpr Integer kGoToLine = 3;
constexpr Integer kGoToLast = -1;
constexpr Integer kAlignParagraphCenter = 1;
constexpr Integer kAlignParagraphRight = 2;

// Shows the hourglass from construction to destruction.
class DocHourGlass {
public:
    DocHourGlass() : FSaved(Screen()->Cursor()) { Screen()->SetCursor(crHourGlass); }
    ~DocHourGlass() { Screen()->SetCursor(FSaved); }
    DocHourGlass(const DocHourGlass&) = delete;
    DocHourGlass& operator=(const DocHourGlass&) = delete;

private:
    TCursor FSaved;
};

// Quits a word processor the call started and releases it, on the way out of the call, also when the
// call fails. A failure of the quit itself is dropped: the call's own result or error is what the
// caller needs to see.
class WordInstance {
public:
    WordInstance(Variant server, bool started) : FServer(std::move(server)), FStarted(started) {}
    ~WordInstance() {
        if (FStarted) {
            try {
                FServer.Call(u"Quit");
            } catch (const Exception&) {
            }
        }
    }
    WordInstance(const WordInstance&) = delete;
    WordInstance& operator=(const WordInstance&) = delete;
    const Variant& operator*() const { return FServer; }

private:
    Variant FServer;
    bool FStarted;
};

} // namespace

void TAdvStringGrid::SaveToDOC(const String& Filename, bool CreateNewDocument) {
    ExportToDoc(Filename, false, String(), CreateNewDocument);
}

void TAdvStringGrid::AppendToDoc(const String& Filename, const String& Bookmark) {
    ExportToDoc(Filename, true, Bookmark, false);
}

void TAdvStringGrid::ExportToDoc(const String& Filename, bool Append, const String& Bookmark,
                                 bool CreateNewDocument) {
    DocHourGlass hourGlass;
    Variant server;
    bool started = false;
    try {
        server = GetActiveObject(kWordServer);
    } catch (const Exception&) {
        try {
            server = CreateOleObject(kWordServer);
        } catch (const Exception&) {
            throw EAdvGridError(u"Word OLE server not found");
        }
        started = true;
    }
    WordInstance instance(std::move(server), started);
    const Variant& word = *instance;

    const Variant documents = word.Get(u"Documents");
    Variant document;
    if (Append)
        document = documents.Call(u"Open", {Filename});
    else if (CreateNewDocument || documents.Get(u"Count").AsInteger() == 0)
        document = documents.Call(u"Add");
    else
        document = word.Get(u"ActiveDocument");
    document.Put(u"ShowSpellingErrors", false);

    const Variant selection = word.Get(u"Selection");
    selection.Call(u"TypeText", {Text()});
    selection.Call(u"TypeParaGraph");

    Variant range;
    if (!Append) {
        range = document.Call(u"Range", {0, 0});
    } else if (!Bookmark.empty() && document.Get(u"Bookmarks").Call(u"Exists", {Bookmark}).AsBoolean()) {
        range = document.Call(u"Goto", {}, {NamedArg(u"What", kGoToBookmark), NamedArg(u"Name", Bookmark)});
    } else {
        // Without the bookmark the table goes after everything the document holds.
        document.Get(u"Paragraphs").Call(u"Add");
        word.Get(u"Selection")
            .Call(u"Goto", {}, {NamedArg(u"What", kGoToLine), NamedArg(u"Which", kGoToLast)});
        const Variant end = word.Get(u"Selection").Get(u"End");
        range = document.Call(u"Range", {end, end});
    }

    const Variant table = document.Get(u"Tables").Call(u"Add", {range, RowCount(), ColCount()});
    ExportNotification(esExportStart, 0);
    for (Integer r = 1; r <= RowCount(); ++r) {
        ExportNotification(esExportNextRow, r);
        for (Integer c = 1; c <= ColCount(); ++c) {
            const Variant cellRange = table.Call(u"Cell", {r, c}).Get(u"Range");
            cellRange.Call(u"InsertAfter", {SaveCell(RealColIndex(c - 1), r - 1)});
            TAlignment horizontal = taLeftJustify;
            TVAlignment vertical = vtaTop;
            ResolveCellAlignment(c - 1, r - 1, horizontal, vertical);
            if (horizontal == taRightJustify)
                cellRange.Get(u"ParagraphFormat").Put(u"Alignment", kAlignParagraphRight);
            else if (horizontal == taCenter)
                cellRange.Get(u"ParagraphFormat").Put(u"Alignment", kAlignParagraphCenter);
        }
    }
    ExportNotification(esExportDone, -1);
    document.Call(u"SaveAs", {Filename});
}
