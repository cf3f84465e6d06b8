// The database server's connection, record set and field objects over SQLite.
#include "platform/servers/Database.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "platform/framework/ComObj.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtl/UString.h"

namespace servers {

// The prog ids under which RegisterDatabaseServer registers the connection and record set
// factories.
const Char* const kConnectionProgId = u"ADODB.Connection";
const Char* const kRecordSetProgId = u"ADODB.RecordSet";

namespace {

// The source that DatabaseFail puts on each EOleException it raises.
const Char* const kDatabaseSource = u"Database";

// Raises EOleException with kDispEException and kDatabaseSource and never returns, so a call to it
// can end a branch in place of a return.
[[noreturn]] void DatabaseFail(const String& message) {
    throw EOleException(message, kDispEException, kDatabaseSource);
}

// Rejects only PropertyPut; a get-only property may still be reached as a method as well as a
// property get.
void DatabaseGetOnly(TDispatchKind kind, const Char* name) {
    if (kind == TDispatchKind::PropertyPut)
        DatabaseFail(String(u"The property ") + name + u" cannot be set.");
}

// The value of key in a connection text, or false when the text has no such key. Keys compare without
// regard to case and blanks around them; a value in braces keeps its ";" and "}}" stands for "}".
bool ConnectionValue(StringView text, StringView key, String& value) {
    // For example, with text "Driver=x; DBQ = {a;b}}c} ;" and key "dbq", the first pass reads
    // Driver as "x" and moves past its ";". The second pass trims " DBQ " to "DBQ" and reads the
    // braced value as "a;b}c". That name matches, so the value is returned.
    size_t i = 0;
    while (i < text.size()) {
        const size_t equals = text.find(u'=', i);
        const size_t semicolon = text.find(u';', i);
        // A piece with no "=" before its next ";" is skipped. When no ";" follows either, the rest
        // of the text holds no key, so nothing is found.
        if (equals == StringView::npos || (semicolon != StringView::npos && semicolon < equals)) {
            if (semicolon == StringView::npos)
                return false;
            i = semicolon + 1;
            continue;
        }
        // A key may be empty (text "=x"). Such a key never matches a non-empty key.
        const String name = Trim(String(text.substr(i, equals - i)));
        size_t j = equals + 1;
        while (j < text.size() && text[j] == u' ')
            ++j;
        String found;
        if (j < text.size() && text[j] == u'{') {
            // The scan starts after "{". Each "}}" adds one "}" and skips the second brace. A
            // single "}" ends the value and leaves j just after it.
            for (++j;; ++j) {
                if (j >= text.size())
                    DatabaseFail(u"The connection text has a value without its closing brace.");
                if (text[j] == u'}') {
                    if (j + 1 < text.size() && text[j + 1] == u'}') {
                        found += u'}';
                        ++j;
                        continue;
                    }
                    ++j;
                    break;
                }
                found += text[j];
            }
            // After the closing brace only blanks may come before the next ";" or the end of the
            // text.
            while (j < text.size() && text[j] == u' ')
                ++j;
            if (j < text.size() && text[j] != u';')
                DatabaseFail(u"The connection text has text after a value in braces.");
        } else {
            // An unbraced value runs to the next ";" or to the end of the text. std::min turns
            // npos into text.size(), so j then ends the outer loop.
            const size_t end = std::min(text.find(u';', j), text.size());
            found = Trim(String(text.substr(j, end - j)));
            j = end;
        }
        // The first piece with a matching key wins; later duplicates are never read.
        if (SameText(name, key)) {
            value = std::move(found);
            return true;
        }
        // Skips the ";" at j. When j is already text.size(), i passes the end and the loop stops.
        i = j + 1;
    }
    return false;
}

// For example, "C:\data\x.db" becomes "C:/data/x.db" and then "/data/x.db". "C:x.db" becomes
// "/x.db", and "C:" alone becomes "/". The result then goes through ExpandFileName.
String DatabaseFileName(const String& fileName) {
    String name = fileName;
    std::replace(name.begin(), name.end(), u'\\', u'/');
    // OR-ing 0x20 folds an ASCII capital to lower case, so one range check covers both "C:" and
    // "c:".
    if (name.size() >= 2 && name[1] == u':' && ((name[0] | 0x20) >= u'a' && (name[0] | 0x20) <= u'z'))
        name = name.size() == 2 || name[2] != u'/' ? u"/" + name.substr(2) : name.substr(2);
    return ExpandFileName(name);
}

// One open database file, shared by its connection and the record sets opened on it.
class Database {
public:
    explicit Database(const String& fileName) {
        // Only a regular file that exists is opened: SQLite would otherwise make a new empty database,
        // or block on a pipe.
        try {
            // The stream is destroyed at the end of the try block. Only whether opening it raises
            // matters.
            TFileStream probe(fileName, fmOpenRead | fmShareDenyNone);
        } catch (const Exception& e) {
            DatabaseFail(u"The database file \"" + fileName + u"\" cannot be opened. " + e.Message());
        }
        const std::string path = StringToUtf8(fileName);
        // READWRITE without SQLITE_OPEN_CREATE never creates a missing file. NOMUTEX puts the
        // connection in multi-thread mode, where SQLite does not serialize calls on this one
        // handle.
        const int result =
            sqlite3_open_v2(path.c_str(), &FDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (result != SQLITE_OK) {
            // sqlite3_open_v2 can hand back a handle even when it fails. The message is taken from
            // that handle before closing it, and from the result code when there is no handle.
            const String cause = Utf8ToString(FDb ? sqlite3_errmsg(FDb) : sqlite3_errstr(result));
            sqlite3_close_v2(FDb);
            FDb = nullptr;
            DatabaseFail(u"The database file \"" + fileName + u"\" cannot be opened. " + cause);
        }
        // The file is read now, so that a file that is no database fails here rather than at the
        // first query.
        char* error = nullptr;
        // SQLite allocates the error text, and it must be released with sqlite3_free before the
        // object is abandoned by the throw.
        if (sqlite3_exec(FDb, "PRAGMA schema_version", nullptr, nullptr, &error) != SQLITE_OK) {
            const String cause = Utf8ToString(error ? error : "unknown error");
            sqlite3_free(error);
            sqlite3_close_v2(FDb);
            FDb = nullptr;
            DatabaseFail(u"The file \"" + fileName + u"\" is not a database: " + cause);
        }
    }
    // Cursor members keep the Database alive through a shared_ptr, so this runs only after the
    // last of their statements is finalized.
    ~Database() { sqlite3_close_v2(FDb); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    sqlite3* Handle() const { return FDb; }

private:
    sqlite3* FDb = nullptr;
};

class ConnectionObject : public TAutoDispatch {
public:
    ConnectionObject() {
        // Argument 0, or the named ConnectionString, overrides the stored text. Without it, the
        // text set through ConnectionString is used.
        Member(u"Open", [this](TDispatchKind, TDispatchArgs& args) -> Variant {
            Variant* text = Argument(args, 0, u"ConnectionString");
            Open(text ? text->AsString() : FConnectionString);
            return {};
        });
        // Drops only this connection's reference. A record set already opened on it keeps the same
        // Database, and the file stays open until that record set closes too.
        Member(u"Close", [this](TDispatchKind, TDispatchArgs&) -> Variant {
            if (!FDatabase)
                DatabaseFail(u"The connection is not open.");
            FDatabase.reset();
            return {};
        });
        Member(u"State", [this](TDispatchKind kind, TDispatchArgs&) -> Variant {
            DatabaseGetOnly(kind, u"State");
            return Integer(FDatabase ? 1 : 0);
        });
        // A get answers the stored text whether open or closed. A put needs a closed connection.
        Member(u"ConnectionString", [this](TDispatchKind kind, TDispatchArgs& args) -> Variant {
            if (kind != TDispatchKind::PropertyPut)
                return FConnectionString;
            if (FDatabase)
                DatabaseFail(u"The connection text cannot change while the connection is open.");
            FConnectionString = RequiredArgument(args, 0).AsString();
            return {};
        });
    }

    // DBQ is looked up first, then Data Source. An empty value fails as an absent one does.
    void Open(const String& connectionString) {
        if (FDatabase)
            DatabaseFail(u"The connection is already open.");
        String file;
        if (!ConnectionValue(connectionString, u"DBQ", file) &&
            !ConnectionValue(connectionString, u"Data Source", file))
            DatabaseFail(u"The connection text names no database file (DBQ).");
        if (file.empty())
            DatabaseFail(u"The connection text names no database file (DBQ).");
        FDatabase = std::make_shared<Database>(DatabaseFileName(file));
        // Stored only after the Database is built, so a failed open leaves the previous text in
        // place.
        FConnectionString = connectionString;
    }

    // The open database, or none when the connection is closed.
    std::shared_ptr<Database> OpenDatabase() const { return FDatabase; }

private:
    String FConnectionString;
    std::shared_ptr<Database> FDatabase;
};

// The query a record set runs and its current record. Fields read it, so a field object fetched once
// follows the record set as it moves.
class Cursor {
public:
    // Prepares exactly one statement, records the column names, then steps once. Right after
    // construction, Eof already tells whether the query returned any record.
    Cursor(std::shared_ptr<Database> database, const String& sql) : FDatabase(std::move(database)) {
        const std::string text = StringToUtf8(sql);
        const char* tail = nullptr;
        sqlite3_stmt* statement = nullptr;
        const int prepared =
            sqlite3_prepare_v2(FDatabase->Handle(), text.c_str(), int(text.size()), &statement, &tail);
        // Owned from here, so that a failure below finalizes it: an open statement keeps the database
        // file open after its connection is closed.
        FStatement.reset(statement);
        // The statement is already owned, so throwing here finalizes it.
        if (prepared != SQLITE_OK)
            Fail();
        // Prepare succeeds with a null statement for text that is empty or only whitespace or
        // comments.
        if (!FStatement)
            DatabaseFail(u"The command text holds no statement.");
        // Past the first statement only whitespace and ";" may remain. Any other character counts
        // as a second statement.
        for (; tail && *tail; ++tail)
            if (!std::isspace(static_cast<unsigned char>(*tail)) && *tail != ';')
                DatabaseFail(u"The command text holds more than one statement.");
        const int count = sqlite3_column_count(FStatement.get());
        FNames.reserve(size_t(count));
        for (int i = 0; i < count; ++i) {
            const char* name = sqlite3_column_name(FStatement.get(), i);
            FNames.push_back(Utf8ToString(name ? name : ""));
        }
        // One cached type per column, reset on every Step.
        FTypes.resize(size_t(count), kTypeUnread);
        Step();
    }
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    // The cache is cleared before the result is checked, so types of the previous record are never
    // reused. On an error FEof keeps its earlier value.
    void Step() {
        const int result = sqlite3_step(FStatement.get());
        std::fill(FTypes.begin(), FTypes.end(), kTypeUnread);
        if (result == SQLITE_ROW)
            FEof = false;
        else if (result == SQLITE_DONE)
            FEof = true;
        else
            Fail();
    }
    bool Eof() const { return FEof; }
    Integer Count() const { return Integer(FNames.size()); }
    const String& Name(Integer index) const { return FNames[size_t(index)]; }
    // The index of a field given by number or by name.
    Integer Index(const Variant& key) const {
        if (key.VarType() == varUString) {
            for (size_t i = 0; i < FNames.size(); ++i)
                if (SameText(FNames[i], key.AsStringRef()))
                    return Integer(i);
            DatabaseFail(u"Item cannot be found in the collection: " + key.AsStringRef() + u".");
        }
        const Integer index = key.AsInteger();
        if (index < 0 || index >= Count())
            DatabaseFail(u"Item cannot be found in the collection: " + IntToStr(index) + u".");
        return index;
    }
    // Integers become Int64 variants and floats doubles. Text and blobs are both read as text,
    // taking bytes by count so embedded zero bytes are kept, then converted by AnsiToString.
    Variant Value(Integer index) const {
        CheckRecord();
        switch (Type(index)) {
        case SQLITE_INTEGER:
            return Int64(sqlite3_column_int64(FStatement.get(), index));
        case SQLITE_FLOAT:
            return sqlite3_column_double(FStatement.get(), index);
        case SQLITE_NULL:
            return Variant::Null();
        default: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(FStatement.get(), index));
            const int size = sqlite3_column_bytes(FStatement.get(), index);
            return AnsiToString(std::string_view(text ? text : "", size_t(size)));
        }
        }
    }
    // Answers 8 for any number, 0 for null, and the stored byte count for text or blob.
    Integer ActualSize(Integer index) const {
        CheckRecord();
        switch (Type(index)) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            return 8;
        case SQLITE_NULL:
            return 0;
        default:
            return sqlite3_column_bytes(FStatement.get(), index);
        }
    }

private:
    void CheckRecord() const {
        if (FEof)
            DatabaseFail(u"There is no current record.");
    }
    // Uses the connection's latest error message, so it must follow the failing SQLite call
    // directly.
    [[noreturn]] void Fail() const { DatabaseFail(Utf8ToString(sqlite3_errmsg(FDatabase->Handle()))); }

    // The type of a value of the current record, asked of SQLite once: a caller reads a field's size and
    // then its value. The type is the one SQLite stored, taken before any reading converts the value;
    // reading a blob as text may change what SQLite answers later, and both read as text here.
    int Type(Integer index) const {
        // A reference into the mutable cache lets a const reader fill it.
        int& type = FTypes[size_t(index)];
        if (type == kTypeUnread)
            type = sqlite3_column_type(FStatement.get(), index);
        return type;
    }
    static constexpr int kTypeUnread = -1;

    struct Finalize {
        void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
    };
    // Declared before FStatement, so it is destroyed after it: the statement is finalized while
    // its Database still exists.
    std::shared_ptr<Database> FDatabase;
    std::unique_ptr<sqlite3_stmt, Finalize> FStatement;
    std::vector<String> FNames;
    mutable std::vector<int> FTypes; // of the current record, kTypeUnread until asked
    // True until the constructor's first Step finds a record.
    bool FEof = true;
};

// A field is read for every value of every record: its few members are told apart without the
// automation base's upper-cased name table.
class FieldObject : public IDispatch {
public:
    // Keeps only the cursor and a column index. Each Invoke reads whatever record the cursor holds
    // at that moment.
    FieldObject(std::shared_ptr<Cursor> cursor, Integer index) : FCursor(std::move(cursor)), FIndex(index) {}

    Variant Invoke(const String& name, TDispatchKind kind, TDispatchArgs&) override {
        switch (MemberOf(name)) {
        case Member::Value:
            DatabaseGetOnly(kind, u"Value");
            return FCursor->Value(FIndex);
        case Member::ActualSize:
            DatabaseGetOnly(kind, u"ActualSize");
            return FCursor->ActualSize(FIndex);
        case Member::Name:
            DatabaseGetOnly(kind, u"Name");
            return FCursor->Name(FIndex);
        case Member::Unknown:
            break;
        }
        // Any name other than the three members, in any letter case, ends here.
        throw EOleError(u"Method '" + name + u"' not supported by automation object");
    }

private:
    enum class Member { Value, ActualSize, Name, Unknown };

    // The names differ in length, so the length picks the one name worth comparing.
    static Member MemberOf(const String& name) {
        // For example, "value" has length 5 and is compared with "Value" ignoring case. "Values"
        // has length 6 and is Unknown without any comparison.
        switch (name.size()) {
        case 5:
            return SameText(name, u"Value") ? Member::Value : Member::Unknown;
        case 10:
            return SameText(name, u"ActualSize") ? Member::ActualSize : Member::Unknown;
        case 4:
            return SameText(name, u"Name") ? Member::Name : Member::Unknown;
        default:
            return Member::Unknown;
        }
    }

    std::shared_ptr<Cursor> FCursor;
    Integer FIndex;
};

class FieldsObject : public TAutoDispatch {
public:
    explicit FieldsObject(std::shared_ptr<Cursor> cursor) : FCursor(std::move(cursor)) {
        Member(u"Count", [this](TDispatchKind kind, TDispatchArgs&) -> Variant {
            DatabaseGetOnly(kind, u"Count");
            return FCursor->Count();
        });
        Member(u"Item", [this](TDispatchKind kind, TDispatchArgs& args) -> Variant {
            DatabaseGetOnly(kind, u"Item");
            // Needs argument 0 or the named Index, by number or by name.
            return Item(FCursor, RequiredArgument(args, 0, u"Index"));
        });
    }

    // Makes a new FieldObject on each call, sharing the cursor. The key is resolved now, so a
    // wrong name fails when the field is fetched, not when it is read.
    static Variant Item(const std::shared_ptr<Cursor>& cursor, const Variant& key) {
        return Variant(std::make_shared<FieldObject>(cursor, cursor->Index(key)));
    }

private:
    std::shared_ptr<Cursor> FCursor;
};

class RecordSetObject : public TAutoDispatch {
public:
    RecordSetObject() {
        Member(u"ActiveConnection", [this](TDispatchKind kind, TDispatchArgs& args) -> Variant {
            if (kind == TDispatchKind::PropertyPut) {
                // For a put the value is the last positional argument, after any indexes. With no
                // positional arguments, index 0 is asked for.
                SetConnection(
                    RequiredArgument(args, args.positional.empty() ? 0 : args.positional.size() - 1));
                return {};
            }
            // Answers the connection object itself, which SetConnection accepts again as a
            // dispatch value.
            return FConnection ? Variant(FConnection) : Variant();
        });
        Member(u"Open", [this](TDispatchKind, TDispatchArgs& args) -> Variant {
            // An optional second argument, or the named ActiveConnection, replaces the connection
            // before opening. An empty one keeps the current connection.
            if (Variant* connection = Argument(args, 1, u"ActiveConnection");
                connection && !connection->IsEmpty())
                SetConnection(*connection);
            Open(RequiredArgument(args, 0, u"Source").AsString());
            return {};
        });
        Member(u"Close", [this](TDispatchKind, TDispatchArgs&) -> Variant {
            // OpenCursor raises on an already closed record set, so Close works only once per
            // Open.
            OpenCursor();
            FCursor.reset();
            return {};
        });
        Member(u"State", [this](TDispatchKind kind, TDispatchArgs&) -> Variant {
            DatabaseGetOnly(kind, u"State");
            return Integer(FCursor ? 1 : 0);
        });
        Member(u"Fields", [this](TDispatchKind kind, TDispatchArgs& args) -> Variant {
            DatabaseGetOnly(kind, u"Fields");
            // With a key, Fields(key) answers the same field that Fields.Item(key) would.
            if (Variant* key = Argument(args, 0))
                return FieldsObject::Item(OpenCursor(), *key);
            return Variant(std::make_shared<FieldsObject>(OpenCursor()));
        });
        Member(u"RecordCount", [this](TDispatchKind kind, TDispatchArgs&) -> Variant {
            DatabaseGetOnly(kind, u"RecordCount");
            OpenCursor();
            // A forward-only cursor does not know how many records lie ahead.
            return Integer(-1);
        });
        Member(u"Eof", [this](TDispatchKind kind, TDispatchArgs&) -> Variant {
            DatabaseGetOnly(kind, u"Eof");
            return OpenCursor()->Eof();
        });
        Member(u"Bof", [this](TDispatchKind kind, TDispatchArgs&) -> Variant {
            DatabaseGetOnly(kind, u"Bof");
            // True only for a result with no records: Eof with no MoveNext made since Open. With
            // records, Bof is false even on the first record.
            return OpenCursor()->Eof() && FAtStart;
        });
        Member(u"MoveNext", [this](TDispatchKind, TDispatchArgs&) -> Variant {
            const std::shared_ptr<Cursor>& cursor = OpenCursor();
            if (cursor->Eof())
                DatabaseFail(u"There is no current record.");
            // If Step raises, FAtStart keeps its value.
            cursor->Step();
            FAtStart = false;
            return {};
        });
    }

private:
    // A dispatch value must be a ConnectionObject. Any other value is taken as connection text,
    // and it opens a new connection that only this record set holds.
    void SetConnection(const Variant& value) {
        if (FCursor)
            DatabaseFail(u"The connection cannot change while the record set is open.");
        if (value.IsDispatch()) {
            auto connection = std::dynamic_pointer_cast<ConnectionObject>(value.Dispatch());
            if (!connection)
                DatabaseFail(u"The active connection is not a database connection.");
            FConnection = std::move(connection);
            return;
        }
        auto connection = std::make_shared<ConnectionObject>();
        connection->Open(value.AsString());
        FConnection = std::move(connection);
    }

    // The connection must be open at this moment. The cursor then holds the Database itself, so a
    // later Close of the connection leaves the record set readable.
    void Open(const String& sql) {
        if (FCursor)
            DatabaseFail(u"The record set is already open.");
        std::shared_ptr<Database> database = FConnection ? FConnection->OpenDatabase() : nullptr;
        if (!database)
            DatabaseFail(u"The record set has no open connection.");
        FCursor = std::make_shared<Cursor>(std::move(database), sql);
        FAtStart = true;
    }

    // Every member that needs an open record set goes through here, so each raises the same error
    // when closed.
    const std::shared_ptr<Cursor>& OpenCursor() const {
        if (!FCursor)
            DatabaseFail(u"The record set is closed.");
        return FCursor;
    }

    std::shared_ptr<ConnectionObject> FConnection;
    std::shared_ptr<Cursor> FCursor;
    // Reset to true by Open, cleared by a successful MoveNext; read only by Bof.
    bool FAtStart = true;
};

} // namespace

// Each call makes a new, closed connection.
std::shared_ptr<IDispatch> NewDatabaseConnection() {
    return std::make_shared<ConnectionObject>();
}

std::shared_ptr<IDispatch> NewDatabaseRecordSet() {
    return std::make_shared<RecordSetObject>();
}

// Makes both factories reachable by their prog ids.
void RegisterDatabaseServer() {
    RegisterOleServer(kConnectionProgId, NewDatabaseConnection);
    RegisterOleServer(kRecordSetProgId, NewDatabaseRecordSet);
}

} // namespace servers
