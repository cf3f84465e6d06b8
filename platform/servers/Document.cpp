// The document server's automation objects over the document model.
#include "platform/servers/Document.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/framework/ComObj.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysStrings.h"
#include "platform/servers/DocumentModel.h"

namespace servers {

// The name RegisterDocumentServer registers NewDocumentApplication under, so that CreateOleObject
// with it builds a fresh application object.
const Char* const kDocumentProgId = u"Word.Application";

namespace {

// The source each EOleException raised by DocFail carries.
const Char* const kDocumentSource = u"Document";

// The word processor's numbers for Goto.
constexpr Integer kGoToBookmark = -1;
constexpr Integer kGoToLine = 3;
// kGoToFirst and kGoToLast are values of Which, not of What, so kGoToLast sharing -1 with
// kGoToBookmark causes no clash: GotoTarget compares What with kGoToBookmark before it ever reads
// Which.
constexpr Integer kGoToFirst = 1;
constexpr Integer kGoToLast = -1;

// Raises the server's own failures as EOleException with kDispEException and the "Document"
// source; [[noreturn]] lets callers use it on paths that would otherwise need a return value.
[[noreturn]] void DocFail(const String& message) {
    throw EOleException(message, kDispEException, kDocumentSource);
}

// Makes a member read-only: only a property put is refused, so gets and method-style calls of the
// same member pass through.
void DocGetOnly(TDispatchKind kind, const Char* name) {
    if (kind == TDispatchKind::PropertyPut)
        DocFail(String(u"The property ") + name + u" cannot be set.");
}

// The value a property put carries: the last positional argument.
Variant& PutValue(TDispatchArgs& args) {
    // A put with no positional argument has no value to store, so it is refused as a wrong
    // parameter count rather than read out of range.
    if (args.positional.empty())
        throw EOleSysError(u"Invalid number of parameters", kDispEBadParamCount);
    // For an indexed put the earlier positional arguments are the indices, so the value is taken
    // from the back.
    return args.positional.back();
}

// An argument by position or by name, for helpers outside the server objects; null when not passed.
Variant* DocArgument(TDispatchArgs& args, size_t index, const String& name) {
    // A positional argument wins over a named one; names compare without regard to case through
    // SameText. The pointer points into args and is only valid while args lives.
    if (index < args.positional.size())
        return &args.positional[index];
    for (TNamedArg& named : args.named)
        if (SameText(named.name, name))
            return &named.value;
    return nullptr;
}

// Turns a caller's path into one for this platform: backslashes become slashes, a leading drive
// letter is dropped, and ExpandFileName makes the result absolute.
String DocumentFileName(const String& fileName) {
    String name = fileName;
    std::replace(name.begin(), name.end(), u'\\', u'/');
    // The "| 0x20" folds an upper-case letter to lower case for the test. Examples:
    // "C:\Docs\a.docx" becomes "C:/Docs/a.docx" and then "/Docs/a.docx"; "C:a.docx" becomes
    // "/a.docx"; "C:" alone becomes "/".
    if (name.size() >= 2 && name[1] == u':' && ((name[0] | 0x20) >= u'a' && (name[0] | 0x20) <= u'z'))
        name = name.size() == 2 || name[2] != u'/' ? u"/" + name.substr(2) : name.substr(2);
    return ExpandFileName(name);
}

// The part after the last slash, or the whole text when there is none: "/Docs/a.docx" gives
// "a.docx".
String BaseName(const String& path) {
    const size_t slash = path.find_last_of(u'/');
    return slash == String::npos ? path : path.substr(slash + 1);
}

// One open document, held through shared_ptr by its document object, ranges, tables and paragraph
// formats alike. Those objects can outlive the document's closing, so each of them checks closed
// through Open before it touches the model.
struct Doc {
    TDocModel model;
    String fullName; // empty until saved or opened
    String name;     // "Document1" until saved
    // Only stored and returned through ShowSpellingErrors; nothing else here reads it.
    bool showSpellingErrors = true;
    // Set by App::Remove; once set, Open refuses every later use of the document.
    bool closed = false;
};

// The state one application object shares with every documents, document and selection object it
// hands out. documents is in order of Add and Open; active is the document most recently added or
// activated.
struct App {
    std::vector<std::shared_ptr<Doc>> documents;
    std::shared_ptr<Doc> active;
    Integer created = 0; // documents made by Add, for their names
    // Only stored and returned through Visible.
    bool visible = false;

    // Any member that needs a current document goes through here, so it fails with the word
    // processor's message when none is open.
    Doc& Active() const {
        if (!active)
            DocFail(u"This command is not available because no document is open.");
        return *active;
    }
    // Marks the document closed before dropping it, so objects still holding it fail from then on.
    // When the active document goes, the last one in the list takes its place: with A, B and C
    // open and B active, closing B makes C active.
    void Remove(const std::shared_ptr<Doc>& document) {
        document->closed = true;
        documents.erase(std::remove(documents.begin(), documents.end(), document), documents.end());
        if (active == document)
            active = documents.empty() ? nullptr : documents.back();
    }
};

// The gate between any held document and its model: a closed document raises instead of being read
// or changed.
Doc& Open(const std::shared_ptr<Doc>& document) {
    if (document->closed)
        DocFail(u"The document has been closed.");
    return *document;
}

// ParagraphFormat of a range: its Alignment reads the first paragraph's and sets every paragraph's.
class ParagraphFormatObject : public TAutoDispatch {
public:
    // The get and set closures carry everything the format needs, so it works on whichever kind of
    // range made it. Anything other than a put, a method-style call included, reads the alignment.
    ParagraphFormatObject(std::function<Integer()> get, std::function<void(Integer)> set) {
        Member(
            u"Alignment",
            [get = std::move(get), set = std::move(set)](TDispatchKind kind, TDispatchArgs& args) -> Variant {
                if (kind != TDispatchKind::PropertyPut)
                    return get();
                set(PutValue(args).AsInteger());
                return {};
            });
    }
};

// A stretch of the document between two positions, fixed when it was made.
class RangeObject : public TAutoDispatch {
public:
    // FStart and FEnd are plain numbers taken when the range is made; only this range's own
    // InsertAfter moves FEnd, so edits made elsewhere in the document do not shift it.
    RangeObject(std::shared_ptr<Doc> document, Int64 start, Int64 end)
        : FDoc(std::move(document)), FStart(start), FEnd(end) {
        Member(u"Start", [this](TDispatchKind kind, TDispatchArgs&) -> Variant {
            DocGetOnly(kind, u"Start");
            return FStart;
        });
        Member(u"End", [this](TDispatchKind kind, TDispatchArgs&) -> Variant {
            DocGetOnly(kind, u"End");
            return FEnd;
        });
        Member(u"Text", [this](TDispatchKind kind, TDispatchArgs&) -> Variant {
            DocGetOnly(kind, u"Text");
            return Open(FDoc).model.Text(FStart, FEnd);
        });
        Member(u"InsertAfter", [this](TDispatchKind, TDispatchArgs& args) -> Variant {
            const String text = RequiredArgument(args, 0, u"Text").AsString();
            Doc& doc = Open(FDoc);
            // FEnd grows by the change in the model's length rather than by text.size(), so it
            // counts whatever InsertText actually added. For example, a range 0..5 that gets "abc"
            // appended, with the model growing by 3, becomes 0..8.
            const Int64 before = doc.model.Length();
            doc.model.InsertText(FEnd, text);
            FEnd += doc.model.Length() - before;
            return {};
        });
        Member(u"ParagraphFormat", [this](TDispatchKind kind, TDispatchArgs&) -> Variant {
            DocGetOnly(kind, u"ParagraphFormat");
            // The closures take copies of FDoc and of the bounds as they stand now, so a format
            // read before a later InsertAfter keeps the old end, and the format object stays valid
            // after the range object is gone.
            auto get = [doc = FDoc, start = FStart]() { return Open(doc).model.AlignmentAt(start); };
            auto set = [doc = FDoc, start = FStart, end = FEnd](Integer alignment) {
                Open(doc).model.SetAlignment(start, end, alignment);
            };
            return Variant(std::make_shared<ParagraphFormatObject>(get, set));
        });
    }

private:
    std::shared_ptr<Doc> FDoc;
    Int64 FStart;
    Int64 FEnd;
};

// The range of a table cell's text: it follows the cell as the document changes.
class CellRangeObject : public TAutoDispatch {
public:
    // Row and column are zero-based here; TableObject::Cell converts from the caller's one-based
    // numbers. Unlike RangeObject, the bounds are worked out again on every read from the table's
    // current place in the model.
    CellRangeObject(std::shared_ptr<Doc> document, std::shared_ptr<TDocTable> table, Integer row, Integer col)
        : FDoc(std::move(document)), FTable(std::move(table)), FRow(row), FCol(col) {
        Member(u"Start", [this](TDispatchKind kind, TDispatchArgs&) -> Variant {
            DocGetOnly(kind, u"Start");
            return Open(FDoc).model.CellStart(*FTable, FRow, FCol);
        });
        Member(u"End", [this](TDispatchKind kind, TDispatchArgs&) -> Variant {
            DocGetOnly(kind, u"End");
            // The end is the cell's start plus its text length. For a cell starting at 40 holding
            // "ab\rc", End is 44.
            return Open(FDoc).model.CellStart(*FTable, FRow, FCol) + Int64(Cell().text.size());
        });
        Member(u"Text", [this](TDispatchKind kind, TDispatchArgs&) -> Variant {
            DocGetOnly(kind, u"Text");
            // Called only to refuse a closed document; the text comes straight from the shared
            // table.
            Open(FDoc);
            return Cell().text;
        });
        Member(u"InsertAfter", [this](TDispatchKind, TDispatchArgs& args) -> Variant {
            // The text goes to the end of the cell through the model, which keeps the table and
            // the document's positions in step.
            Open(FDoc).model.AppendToCell(*FTable, FRow, FCol, RequiredArgument(args, 0, u"Text").AsString());
            return {};
        });
        Member(u"ParagraphFormat", [this](TDispatchKind kind, TDispatchArgs&) -> Variant {
            DocGetOnly(kind, u"ParagraphFormat");
            auto get = [doc = FDoc, table = FTable, row = FRow, col = FCol]() {
                Open(doc);
                return table->Cell(row, col).alignment;
            };
            auto set = [doc = FDoc, table = FTable, row = FRow, col = FCol](Integer alignment) {
                Open(doc);
                // The set is checked here because it writes the cell's field directly instead of
                // going through the model's SetAlignment.
                if (alignment < kAlignLeft || alignment > kAlignJustify)
                    DocFail(u"The alignment is not valid.");
                table->Cell(row, col).alignment = alignment;
            };
            return Variant(std::make_shared<ParagraphFormatObject>(get, set));
        });
    }

private:
    // Looked up on every use rather than kept as a reference, so each read sees the cell as it
    // stands in the table now.
    TDocParagraph& Cell() const { return FTable->Cell(FRow, FCol); }

    std::shared_ptr<Doc> FDoc;
    std::shared_ptr<TDocTable> FTable;
    Integer FRow;
    Integer FCol;
};

// An object with only a Range, as cells and paragraphs are reached here.
class RangeHolder : public TAutoDispatch {
public:
    // The function is called on every read of Range, so each read hands out a new range object
    // built from the values the function captured.
    explicit RangeHolder(std::function<Variant()> range) {
        Member(u"Range", [range = std::move(range)](TDispatchKind kind, TDispatchArgs&) -> Variant {
            DocGetOnly(kind, u"Range");
            return range();
        });
    }
};

class TableObject : public TAutoDispatch {
public:
    TableObject(std::shared_ptr<Doc> document, std::shared_ptr<TDocTable> table)
        : FDoc(std::move(document)), FTable(std::move(table)) {
        Member(u"Cell", [this](TDispatchKind kind, TDispatchArgs& args) -> Variant {
            DocGetOnly(kind, u"Cell");
            const Integer row = RequiredArgument(args, 0, u"Row").AsInteger();
            const Integer col = RequiredArgument(args, 1, u"Column").AsInteger();
            // The bounds are checked against the table's size when Cell is called, not when the
            // range is read later; the holder then builds a zero-based CellRangeObject.
            Open(FDoc);
            if (row < 1 || row > FTable->rows || col < 1 || col > FTable->cols)
                DocFail(u"The requested member of the collection does not exist.");
            return Variant(std::make_shared<RangeHolder>([doc = FDoc, table = FTable, row, col]() {
                return Variant(std::make_shared<CellRangeObject>(doc, table, row - 1, col - 1));
            }));
        });
        Member(u"Rows", [this](TDispatchKind kind, TDispatchArgs&) -> Variant {
            DocGetOnly(kind, u"Rows");
            // Rows and Columns give only a Count, and that count is the table's size at the time
            // of the call, captured by value.
            return Count(FTable->rows);
        });
        Member(u"Columns", [this](TDispatchKind kind, TDispatchArgs&) -> Variant {
            DocGetOnly(kind, u"Columns");
            return Count(FTable->cols);
        });
    }

private:
    // A collection of which only Count is known.
    static Variant Count(Integer count) {
        auto object = std::make_shared<TCountObject>(count);
        return Variant(std::shared_ptr<IDispatch>(std::move(object)));
    }
    class TCountObject : public TAutoDispatch {
    public:
        explicit TCountObject(Integer count) {
            Member(u"Count", [count](TDispatchKind kind, TDispatchArgs&) -> Variant {
                DocGetOnly(kind, u"Count");
                return count;
            });
        }
    };

    std::shared_ptr<Doc> FDoc;
    std::shared_ptr<TDocTable> FTable;
};

// The tables in the order they appear in the body. They are the model's own shared_ptr, so a
// TableObject made from one sees the table that is in the document.
std::vector<std::shared_ptr<TDocTable>> TablesOf(const Doc& doc) {
    std::vector<std::shared_ptr<TDocTable>> tables;
    for (const TDocModel::TBlock& block : doc.model.Blocks())
        if (const auto* table = std::get_if<std::shared_ptr<TDocTable>>(&block))
            tables.push_back(*table);
    return tables;
}

// Where a range argument starts and ends: a range object of this document.
void RangeBounds(const std::shared_ptr<Doc>& document, const Variant& range, Int64& start, Int64& end) {
    // A range only needs Start and End members to be read here; the bounds must then satisfy 0 <=
    // start <= end <= the document's current length.
    if (!range.IsDispatch())
        DocFail(u"The range is not valid.");
    start = range.Get(u"Start").AsInt64();
    end = range.Get(u"End").AsInt64();
    const Int64 length = Open(document).model.Length();
    if (start < 0 || end < start || end > length)
        DocFail(u"The range is not valid.");
}

// What Goto moves to: a bookmark's range, or the start of a line (a paragraph here).
void GotoTarget(const Doc& doc, TDispatchArgs& args, Int64& start, Int64& end) {
    // What is required, by position 0 or by name; Which, Count and Name are optional and may also
    // be passed as empty.
    const Variant* whatArgument = DocArgument(args, 0, u"What");
    if (!whatArgument)
        throw EOleSysError(u"Invalid number of parameters", kDispEBadParamCount);
    const Integer what = whatArgument->AsInteger();
    const Variant* which = DocArgument(args, 1, u"Which");
    const Variant* count = DocArgument(args, 2, u"Count");
    const Variant* name = DocArgument(args, 3, u"Name");
    if (what == kGoToBookmark) {
        // With a missing or empty Name, the empty name is looked up, and the failure message then
        // quotes an empty name.
        const String bookmarkName = name && !name->IsEmpty() ? name->AsString() : String();
        const TDocBookmark* bookmark = doc.model.FindBookmark(bookmarkName);
        if (!bookmark)
            DocFail(u"The bookmark \"" + bookmarkName + u"\" does not exist.");
        start = bookmark->start;
        end = bookmark->end;
        return;
    }
    if (what != kGoToLine)
        DocFail(u"Goto supports bookmarks and lines only.");
    // Which defaults to the first line, and Count defaults to 1, so a bare Goto with What 3 lands
    // at the start of the first paragraph.
    const Integer direction = which && !which->IsEmpty() ? which->AsInteger() : kGoToFirst;
    if (direction == kGoToLast) {
        // The last line is the start of the last paragraph, given as an empty range.
        start = end = doc.model.LastParagraphStart();
        return;
    }
    if (direction != kGoToFirst)
        DocFail(u"Goto moves to the first, the last or a numbered line only.");
    const Integer line = count && !count->IsEmpty() ? count->AsInteger() : 1;
    // Only paragraph blocks are counted; tables are skipped. Example: with the blocks P, T, P, P
    // and Count 2, the loop passes the table and stops at block 2. A Count of 0 or less stops at
    // the first paragraph, one past the last stays at the last, and with no paragraph at all the
    // result is 0..0.
    Integer paragraph = 0;
    Int64 pos = 0;
    start = end = 0;
    // The paragraphs of the body in order; a line past the last goes to the last.
    for (size_t i = 0; i < doc.model.Blocks().size(); ++i) {
        if (!std::holds_alternative<TDocParagraph>(doc.model.Blocks()[i]))
            continue;
        pos = doc.model.BlockStart(i);
        start = end = pos;
        if (++paragraph >= line)
            return;
    }
}

// The automation face of one Doc. It keeps the App so that Close and Activate can change the
// application's list and its active document.
class DocumentObject : public TAutoDispatch {
public:
    DocumentObject(std::shared_ptr<App> app, std::shared_ptr<Doc> document)
        : FApp(std::move(app)), FDoc(std::move(document)) {
        Member(u"Name", [this](TDispatchKind kind, TDispatchArgs&) -> Variant {
            DocGetOnly(kind, u"Name");
            return Open(FDoc).name;
        });
        Member(u"FullName", [this](TDispatchKind kind, TDispatchArgs&) -> Variant {
            DocGetOnly(kind, u"FullName");
            const Doc& doc = Open(FDoc);
            // An unsaved document has no full name, so its short name ("Document1") stands in.
            return doc.fullName.empty() ? doc.name : doc.fullName;
        });
        Member(u"ShowSpellingErrors", [this](TDispatchKind kind, TDispatchArgs& args) -> Variant {
            Doc& doc = Open(FDoc);
            if (kind != TDispatchKind::PropertyPut)
                return doc.showSpellingErrors;
            doc.showSpellingErrors = PutValue(args).AsBoolean();
            return {};
        });
        Member(u"Paragraphs", [this](TDispatchKind kind, TDispatchArgs&) -> Variant {
            DocGetOnly(kind, u"Paragraphs");
            return Paragraphs();
        });
        Member(u"Bookmarks", [this](TDispatchKind kind, TDispatchArgs&) -> Variant {
            DocGetOnly(kind, u"Bookmarks");
            return Bookmarks();
        });
        Member(u"Tables", [this](TDispatchKind kind, TDispatchArgs& args) -> Variant {
            DocGetOnly(kind, u"Tables");
            // An index is taken by position only; with one, the table itself is returned instead
            // of the collection.
            if (Variant* index = Argument(args, 0))
                return Table(index->AsInteger());
            return Tables();
        });
        Member(u"Content", [this](TDispatchKind kind, TDispatchArgs&) -> Variant {
            DocGetOnly(kind, u"Content");
            // Content spans the whole document, from 0 to the model's current length.
            return Range(0, Open(FDoc).model.Length());
        });
        Member(u"Range", [this](TDispatchKind kind, TDispatchArgs& args) -> Variant {
            DocGetOnly(kind, u"Range");
            const Int64 length = Open(FDoc).model.Length();
            const Variant* start = Argument(args, 0, u"Start");
            const Variant* end = Argument(args, 1, u"End");
            // Missing or empty bounds default to the document's two ends: Range() gives 0..length,
            // and Range(3) gives 3..length.
            const Int64 from = start && !start->IsEmpty() ? start->AsInt64() : 0;
            const Int64 to = end && !end->IsEmpty() ? end->AsInt64() : length;
            if (from < 0 || to < from || to > length)
                DocFail(u"The range is not valid.");
            return Range(from, to);
        });
        Member(u"Goto", [this](TDispatchKind, TDispatchArgs& args) -> Variant {
            Int64 start = 0;
            Int64 end = 0;
            // Unlike the selection's Goto, this one only returns the target range and leaves the
            // selection where it is.
            GotoTarget(Open(FDoc), args, start, end);
            return Range(start, end);
        });
        Member(u"SaveAs", [this](TDispatchKind, TDispatchArgs& args) -> Variant {
            // The name is converted before anything is written. fullName and name change only
            // after SaveDocx returns, so a failed save leaves the document with its old names.
            const String fileName = DocumentFileName(RequiredArgument(args, 0, u"FileName").AsString());
            Doc& doc = Open(FDoc);
            SaveDocx(doc.model, fileName);
            doc.fullName = fileName;
            doc.name = BaseName(fileName);
            return {};
        });
        Member(u"Save", [this](TDispatchKind, TDispatchArgs&) -> Variant {
            Doc& doc = Open(FDoc);
            // A document that was never opened or saved has no file to write back to.
            if (doc.fullName.empty())
                DocFail(u"The document has no file name yet: save it with SaveAs.");
            SaveDocx(doc.model, doc.fullName);
            return {};
        });
        Member(u"Close", [this](TDispatchKind, TDispatchArgs&) -> Variant {
            Open(FDoc);
            // The document object stays alive, but after Remove every later member that goes
            // through Open fails.
            FApp->Remove(FDoc);
            return {};
        });
        Member(u"Activate", [this](TDispatchKind, TDispatchArgs&) -> Variant {
            Open(FDoc);
            FApp->active = FDoc;
            return {};
        });
    }

private:
    // A fixed range of this document; the callers check its bounds before calling it.
    Variant Range(Int64 start, Int64 end) const {
        return Variant(std::make_shared<RangeObject>(FDoc, start, end));
    }

    Variant Paragraphs() const;
    Variant Bookmarks() const;
    Variant Tables() const;
    // Tables are numbered from 1 and counted afresh on each call, so an index refers to the tables
    // as they stand now.
    Variant Table(Integer index) const {
        const auto tables = TablesOf(Open(FDoc));
        if (index < 1 || index > Integer(tables.size()))
            DocFail(u"The requested member of the collection does not exist.");
        return Variant(std::make_shared<TableObject>(FDoc, tables[size_t(index - 1)]));
    }

    std::shared_ptr<App> FApp;
    std::shared_ptr<Doc> FDoc;
};

class ParagraphsObject : public TAutoDispatch {
public:
    explicit ParagraphsObject(std::shared_ptr<Doc> document) : FDoc(std::move(document)) {
        Member(u"Count", [this](TDispatchKind kind, TDispatchArgs&) -> Variant {
            DocGetOnly(kind, u"Count");
            // Each paragraph block counts one, plus one for each "\r" in its text, because cells
            // and typed text keep several paragraphs in one text. For example, a block holding
            // "a\rb" counts 2; tables add nothing.
            Integer count = 0;
            for (const TDocModel::TBlock& block : Open(FDoc).model.Blocks())
                if (const auto* paragraph = std::get_if<TDocParagraph>(&block))
                    count += 1 + Integer(std::count(paragraph->text.begin(), paragraph->text.end(), u'\r'));
            return count;
        });
        Member(u"Add", [this](TDispatchKind, TDispatchArgs&) -> Variant {
            Doc& doc = Open(FDoc);
            // The returned paragraph's range is the empty range at the new paragraph's start,
            // captured now; later edits do not move it.
            doc.model.AddParagraph();
            const Int64 start = doc.model.LastParagraphStart();
            return Variant(std::make_shared<RangeHolder>(
                [doc = FDoc, start]() { return Variant(std::make_shared<RangeObject>(doc, start, start)); }));
        });
    }

private:
    std::shared_ptr<Doc> FDoc;
};

class BookmarksObject : public TAutoDispatch {
public:
    explicit BookmarksObject(std::shared_ptr<Doc> document) : FDoc(std::move(document)) {
        Member(u"Count", [this](TDispatchKind kind, TDispatchArgs&) -> Variant {
            DocGetOnly(kind, u"Count");
            return Integer(Open(FDoc).model.Bookmarks().size());
        });
        Member(u"Exists", [this](TDispatchKind, TDispatchArgs& args) -> Variant {
            return Open(FDoc).model.FindBookmark(RequiredArgument(args, 0, u"Name").AsString()) != nullptr;
        });
        Member(u"Add", [this](TDispatchKind, TDispatchArgs& args) -> Variant {
            const String name = RequiredArgument(args, 0, u"Name").AsString();
            Doc& doc = Open(FDoc);
            // Without a Range argument, the bookmark covers the current selection of this
            // document's model; with one, the bounds are checked first by RangeBounds.
            Int64 start = doc.model.Selection().start;
            Int64 end = doc.model.Selection().end;
            if (Variant* range = Argument(args, 1, u"Range"); range && !range->IsEmpty())
                RangeBounds(FDoc, *range, start, end);
            doc.model.AddBookmark(name, start, end);
            return {};
        });
    }

private:
    std::shared_ptr<Doc> FDoc;
};

class TablesObject : public TAutoDispatch {
public:
    explicit TablesObject(std::shared_ptr<Doc> document) : FDoc(std::move(document)) {
        Member(u"Count", [this](TDispatchKind kind, TDispatchArgs&) -> Variant {
            DocGetOnly(kind, u"Count");
            return Integer(TablesOf(Open(FDoc)).size());
        });
        Member(u"Item", [this](TDispatchKind, TDispatchArgs& args) -> Variant {
            const Integer index = RequiredArgument(args, 0, u"Index").AsInteger();
            const auto tables = TablesOf(Open(FDoc));
            if (index < 1 || index > Integer(tables.size()))
                DocFail(u"The requested member of the collection does not exist.");
            return Variant(std::make_shared<TableObject>(FDoc, tables[size_t(index - 1)]));
        });
        Member(u"Add", [this](TDispatchKind, TDispatchArgs& args) -> Variant {
            Int64 start = 0;
            Int64 end = 0;
            // The range is checked in full, but only its start is passed to AddTable as the
            // table's place.
            RangeBounds(FDoc, RequiredArgument(args, 0, u"Range"), start, end);
            const Integer rows = RequiredArgument(args, 1, u"NumRows").AsInteger();
            const Integer cols = RequiredArgument(args, 2, u"NumColumns").AsInteger();
            // AddTable's result is the model's own table, so the returned object edits the table
            // in the document.
            auto table = Open(FDoc).model.AddTable(start, rows, cols);
            return Variant(std::make_shared<TableObject>(FDoc, std::move(table)));
        });
    }

private:
    std::shared_ptr<Doc> FDoc;
};

// These three are defined here because ParagraphsObject, BookmarksObject and TablesObject are
// complete only below DocumentObject.
Variant DocumentObject::Paragraphs() const {
    return Variant(std::make_shared<ParagraphsObject>(FDoc));
}

Variant DocumentObject::Bookmarks() const {
    return Variant(std::make_shared<BookmarksObject>(FDoc));
}

Variant DocumentObject::Tables() const {
    return Variant(std::make_shared<TablesObject>(FDoc));
}

// The selection of the active document: an insertion point or a stretch of it.
class SelectionObject : public TAutoDispatch {
public:
    // The selection holds no document of its own: every member asks FApp for the active document
    // at the moment of the call, so one selection object follows Activate, Add and Close.
    explicit SelectionObject(std::shared_ptr<App> app) : FApp(std::move(app)) {
        Member(u"Start", [this](TDispatchKind kind, TDispatchArgs& args) -> Variant {
            Doc& doc = FApp->Active();
            if (kind != TDispatchKind::PropertyPut)
                return doc.model.Selection().start;
            // Putting Start raises End to meet it when needed, before Select clamps both. For
            // example, with a selection of 2..5, Start = 7 selects 7..7, and Start = 3 selects
            // 3..5.
            Select(doc, PutValue(args).AsInt64(),
                   std::max(doc.model.Selection().end, PutValue(args).AsInt64()));
            return {};
        });
        Member(u"End", [this](TDispatchKind kind, TDispatchArgs& args) -> Variant {
            Doc& doc = FApp->Active();
            if (kind != TDispatchKind::PropertyPut)
                return doc.model.Selection().end;
            // Putting End lowers Start to meet it when needed: with a selection of 4..6, End = 2
            // selects 2..2.
            Select(doc, std::min(doc.model.Selection().start, PutValue(args).AsInt64()),
                   PutValue(args).AsInt64());
            return {};
        });
        Member(u"Text", [this](TDispatchKind kind, TDispatchArgs&) -> Variant {
            DocGetOnly(kind, u"Text");
            const Doc& doc = FApp->Active();
            return doc.model.Text(doc.model.Selection().start, doc.model.Selection().end);
        });
        // Typing goes in at the selection's start and leaves an insertion point after it; text the
        // selection spans stays in place.
        Member(u"TypeText", [this](TDispatchKind, TDispatchArgs& args) -> Variant {
            Type(RequiredArgument(args, 0, u"Text").AsString());
            return {};
        });
        // "\r" is the paragraph break in the model's text, so typing it splits the paragraph at
        // the insertion point.
        Member(u"TypeParagraph", [this](TDispatchKind, TDispatchArgs&) -> Variant {
            Type(u"\r");
            return {};
        });
        Member(u"Goto", [this](TDispatchKind, TDispatchArgs& args) -> Variant {
            Doc& doc = FApp->Active();
            Int64 start = 0;
            Int64 end = 0;
            GotoTarget(doc, args, start, end);
            // The selection goes through Select's clamping, while the returned range keeps
            // GotoTarget's values as they are.
            Select(doc, start, end);
            return Variant(std::make_shared<RangeObject>(FApp->active, start, end));
        });
    }

private:
    // Start is clamped to 0..length-1 and end to start..length-1. For example, with a length of
    // 10, Select(-3, 20) gives 0..9, and Select(6, 2) gives 6..6.
    static void Select(Doc& doc, Int64 start, Int64 end) {
        const Int64 length = doc.model.Length();
        doc.model.Selection().start = std::clamp<Int64>(start, 0, length - 1);
        doc.model.Selection().end = std::clamp<Int64>(end, doc.model.Selection().start, length - 1);
    }
    // The start moves by the change in the model's length, and the end collapses onto it. For
    // example, with a selection of 3..6, typing "ab" inserts at 3 and leaves an insertion point at
    // 5, while the text that was at 3..6 now sits at 5..8.
    void Type(const String& text) {
        Doc& doc = FApp->Active();
        const Int64 before = doc.model.Length();
        doc.model.InsertText(doc.model.Selection().start, text);
        doc.model.Selection().start += doc.model.Length() - before;
        doc.model.Selection().end = doc.model.Selection().start;
    }

    std::shared_ptr<App> FApp;
};

class DocumentsObject : public TAutoDispatch {
public:
    explicit DocumentsObject(std::shared_ptr<App> app) : FApp(std::move(app)) {
        Member(u"Count", [this](TDispatchKind kind, TDispatchArgs&) -> Variant {
            DocGetOnly(kind, u"Count");
            return Integer(FApp->documents.size());
        });
        Member(u"Item", [this](TDispatchKind, TDispatchArgs& args) -> Variant {
            const Integer index = RequiredArgument(args, 0, u"Index").AsInteger();
            // Documents are numbered from 1 in the order they were added or opened, closed ones
            // left out.
            if (index < 1 || index > Integer(FApp->documents.size()))
                DocFail(u"The requested member of the collection does not exist.");
            return Variant(std::make_shared<DocumentObject>(FApp, FApp->documents[size_t(index - 1)]));
        });
        Member(u"Add", [this](TDispatchKind, TDispatchArgs&) -> Variant {
            auto doc = std::make_shared<Doc>();
            // created only ever grows, so names are never reused: after Document1 and Document2
            // are closed, the next Add is Document3. Add reads no arguments, so a Template passed
            // to it has no effect.
            doc->name = u"Document" + IntToStr(++FApp->created);
            return Add(std::move(doc));
        });
        Member(u"Open", [this](TDispatchKind, TDispatchArgs& args) -> Variant {
            const String fileName = DocumentFileName(RequiredArgument(args, 0, u"FileName").AsString());
            auto doc = std::make_shared<Doc>();
            // LoadDocx raises before anything is added, so a failed Open leaves the list and the
            // active document as they were.
            doc->model = LoadDocx(fileName);
            doc->fullName = fileName;
            doc->name = BaseName(fileName);
            return Add(std::move(doc));
        });
    }

private:
    // Each new or opened document goes to the end of the list and becomes the active one.
    Variant Add(std::shared_ptr<Doc> doc) {
        FApp->documents.push_back(doc);
        FApp->active = doc;
        return Variant(std::make_shared<DocumentObject>(FApp, std::move(doc)));
    }

    std::shared_ptr<App> FApp;
};

class ApplicationObject : public TAutoDispatch {
public:
    // Every object this application hands out shares FApp, so they all see the same documents and
    // active document.
    ApplicationObject() : FApp(std::make_shared<App>()) {
        Member(u"Documents", [this](TDispatchKind kind, TDispatchArgs& args) -> Variant {
            DocGetOnly(kind, u"Documents");
            Variant documents(std::make_shared<DocumentsObject>(FApp));
            // Documents(i) takes its index by position only and passes it on to the collection's
            // Item.
            if (Variant* index = Argument(args, 0))
                return documents.Call(u"Item", {*index});
            return documents;
        });
        Member(u"ActiveDocument", [this](TDispatchKind kind, TDispatchArgs&) -> Variant {
            DocGetOnly(kind, u"ActiveDocument");
            // Called only so that ActiveDocument fails when no document is open.
            FApp->Active();
            return Variant(std::make_shared<DocumentObject>(FApp, FApp->active));
        });
        Member(u"Selection", [this](TDispatchKind kind, TDispatchArgs&) -> Variant {
            DocGetOnly(kind, u"Selection");
            FApp->Active();
            // The check applies only now; afterwards the selection reads whatever document is
            // active at each call, and fails if none is.
            return Variant(std::make_shared<SelectionObject>(FApp));
        });
        Member(u"Visible", [this](TDispatchKind kind, TDispatchArgs& args) -> Variant {
            if (kind != TDispatchKind::PropertyPut)
                return FApp->visible;
            FApp->visible = PutValue(args).AsBoolean();
            return {};
        });
        // Unsaved documents are dropped: there is no one to ask.
        Member(u"Quit", [this](TDispatchKind, TDispatchArgs&) -> Variant {
            // Each document is removed from the back and marked closed, so objects still held for
            // any of them fail, and active ends up null.
            while (!FApp->documents.empty())
                FApp->Remove(FApp->documents.back());
            return {};
        });
    }

private:
    std::shared_ptr<App> FApp;
};

} // namespace

// Each call makes a new App, so two application objects share no documents.
std::shared_ptr<IDispatch> NewDocumentApplication() {
    return std::make_shared<ApplicationObject>();
}

void RegisterDocumentServer() {
    RegisterOleServer(kDocumentProgId, NewDocumentApplication);
}

} // namespace servers
