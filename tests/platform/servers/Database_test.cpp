// Tests of the database server: connection texts, queries read record by record, and its errors.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/backend/file.h"
#include "platform/framework/ComObj.h"
#include "platform/rtl/UString.h"
#include "platform/servers/Database.h"
#include "platform/servers/Servers.h"
#include "tests/platform/servers/OleErrors.h"
#include "tests/support/TestSupport.h"

namespace {

using servers_testing::OleError;

// Each test gets the servers registered, so CreateOleObject finds kConnectionProgId and
// kRecordSetProgId, and gets its own folder from MakeTestFolder.
class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        servers::RegisterServers();
        folder = testing_support::MakeTestFolder("database");
    }

    // Joins the test folder and a name with "/" and does not check the name, so names holding ";"
    // or "}" pass through unchanged.
    std::string PathOf(const std::string& name) const { return folder + "/" + name; }

    // An empty file is an empty database: the statements make its tables through the server itself.
    void MakeDatabase(const std::string& path, const std::vector<const char16_t*>& statements) const {
        // The file must exist before Connect, because opening a connection to a missing file
        // raises and does not create it.
        std::ofstream(path, std::ios::binary).flush();
        // Each statement opens a fresh record set on this one connection, and no result is read
        // back.
        const Variant connection = Connect(Utf8ToString(path));
        for (const char16_t* statement : statements) {
            const Variant set = CreateOleObject(servers::kRecordSetProgId);
            set.Put(u"ActiveConnection", connection);
            set.Call(u"Open", {String(statement)});
        }
    }

    // The file name follows DBQ= without braces, so it works only for names with no ";" in them;
    // the connection-text test shows how braces quote such a name.
    static Variant Connect(const String& file) {
        const Variant connection = CreateOleObject(servers::kConnectionProgId);
        connection.Call(u"Open", {u"Driver={Microsoft Access Driver (*.mdb)};DBQ=" + file});
        return connection;
    }

    static Variant Query(const Variant& connection, const String& sql) {
        const Variant set = CreateOleObject(servers::kRecordSetProgId);
        set.Put(u"ActiveConnection", connection);
        set.Call(u"Open", {sql});
        return set;
    }

    std::string folder;
};

TEST_F(DatabaseTest, AQueryIsReadForwardRecordByRecordWithFieldsFollowingTheCurrentRecord) {
    const std::string path = PathOf("people.db");
    // ORDER BY Age puts Ann (31) before Björn (40). Ann's note is NULL and her photo is a
    // three-byte blob; Björn's note is '' and his photo is NULL.
    MakeDatabase(path, {u"CREATE TABLE People (Name TEXT, Age INTEGER, Height REAL, Note TEXT, Photo BLOB)",
                        u"INSERT INTO People VALUES ('Ann', 31, 1.5, NULL, x'414243')",
                        u"INSERT INTO People VALUES ('Bj\u00f6rn', 40, 2.25, '', NULL)"});
    const Variant set = Query(Connect(Utf8ToString(path)), u"SELECT * FROM People ORDER BY Age");
    const Variant fields = set.Get(u"Fields");
    // The index of Item is zero-based: Item 1 is the second column, Age.
    ASSERT_EQ(fields.Get(u"Count").AsInteger(), 5);
    EXPECT_EQ(fields.Call(u"Item", {1}).Get(u"Name").AsString(), u"Age");
    // Answers -1 even though two records match the query.
    EXPECT_EQ(set.Get(u"RecordCount").AsInteger(), -1);

    // A field fetched once reads whichever record is current.
    const Variant name = set.Get(u"Fields", {0});
    // A lookup by name ignores case: "age" finds the column Age.
    const Variant age = set.Get(u"Fields", {u"age"});
    const Variant height = set.Get(u"Fields", {2});
    const Variant note = set.Get(u"Fields", {3});
    const Variant photo = set.Get(u"Fields", {4});
    ASSERT_FALSE(set.Get(u"Eof").AsBoolean());
    EXPECT_EQ(name.Get(u"Value").AsString(), u"Ann");
    // An INTEGER column reads back as a 64-bit integer variant.
    EXPECT_EQ(age.Get(u"Value").VarType(), varInt64);
    EXPECT_EQ(age.Get(u"Value").AsInteger(), 31);
    EXPECT_EQ(height.Get(u"Value").AsDouble(), 1.5);
    EXPECT_TRUE(note.Get(u"Value").IsNull());
    EXPECT_EQ(note.Get(u"ActualSize").AsInteger(), 0);
    EXPECT_EQ(photo.Get(u"Value").AsString(), u"ABC");
    EXPECT_EQ(photo.Get(u"ActualSize").AsInteger(), 3);

    set.Call(u"MoveNext");
    ASSERT_FALSE(set.Get(u"Eof").AsBoolean());
    EXPECT_EQ(name.Get(u"Value").AsString(), u"Bj\u00f6rn");
    // "Björn" is five characters but six bytes, because ö takes two bytes in UTF-8.
    EXPECT_EQ(name.Get(u"ActualSize").AsInteger(), 6); // bytes of the stored text
    EXPECT_EQ(note.Get(u"Value").AsString(), u"");
    EXPECT_EQ(note.Get(u"ActualSize").AsInteger(), 0);

    set.Call(u"MoveNext");
    EXPECT_TRUE(set.Get(u"Eof").AsBoolean());
    // Once Eof is true, reading a field's Value raises, and so does a further MoveNext.
    EXPECT_NE(OleError([&] { name.Get(u"Value"); }), "");
    EXPECT_NE(OleError([&] { set.Call(u"MoveNext"); }), "");
    set.Call(u"Close");
    EXPECT_EQ(set.Get(u"State").AsInteger(), 0);
}

TEST_F(DatabaseTest, TheConnectionTextNamesTheFileInDbqOrDataSourceAndBracesQuoteIt) {
    // The name holds ";" and "}", the two characters the connection text treats specially.
    const std::string path = PathOf("a;b}c.db");
    // Only plain.db holds a table; a;b}c.db stays an empty file, and an empty file still opens.
    MakeDatabase(PathOf("plain.db"), {u"CREATE TABLE T (A)"});
    std::ofstream(path, std::ios::binary).flush();
    const String file = Utf8ToString(path);
    // Inside braces, a "}" in the name is written twice, so a;b}c.db is quoted as a;b}}c.db.
    const String quoted = Utf8ToString(folder) + u"/a;b}}c.db";
    const struct {
        String text;
        bool opens;
    } cases[] = {
        {u"Driver={x};DBQ={" + quoted + u"}", true},
        {u"dbq = {" + quoted + u"} ;Other=1", true},
        {u"Data Source=" + Utf8ToString(PathOf("plain.db")), true},
        {u"DBQ=" + file, false},          // the ";" ends the name early: no such file
        {u"DBQ={" + quoted, false},       // no closing brace
        {u"Driver={x};UID=admin", false}, // no file at all
        {u"DBQ=", false},
    };
    // The cases show that the key's case does not matter and that spaces around "=" and ";" are
    // skipped, as in "dbq = {...} ;Other=1". Each case uses a fresh connection and counts as
    // opened when OleError returns "".
    for (const auto& c : cases) {
        const Variant connection = CreateOleObject(servers::kConnectionProgId);
        // OleError returns the message of the EOleException that Open raises, or "" when it raises
        // none.
        const std::string error = OleError([&] { connection.Call(u"Open", {c.text}); });
        EXPECT_EQ(error.empty(), c.opens) << StringToUtf8(c.text) << ": " << error;
        if (c.opens) {
            EXPECT_EQ(connection.Get(u"State").AsInteger(), 1);
        }
    }
}

TEST_F(DatabaseTest, FailuresRaiseTheServersExceptionWithSQLitesMessage) {
    const std::string path = PathOf("t.db");
    MakeDatabase(path, {u"CREATE TABLE T (A)"});
    const Variant connection = Connect(Utf8ToString(path));

    // The message carries SQLite's own text, which here names the missing table.
    EXPECT_NE(OleError([&] { Query(connection, u"SELECT * FROM Nope"); }).find("no such table: Nope"),
              std::string::npos);
    // Two statements in one Open are refused.
    EXPECT_NE(OleError([&] { Query(connection, u"SELECT 1; SELECT 2"); }), "");
    const Variant unconnected = CreateOleObject(servers::kRecordSetProgId);
    EXPECT_NE(OleError([&] { unconnected.Call(u"Open", {u"SELECT 1"}); }), "");

    // A missing file is not made, and a file that is no database is refused at once.
    const std::string missing = PathOf("missing.db");
    EXPECT_NE(OleError([&] { Connect(Utf8ToString(missing)); }), "");
    EXPECT_FALSE(backend::FileExists(missing));
    const std::string text = PathOf("text.db");
    // The text fills at least a header's worth of bytes, and it is refused at Connect with "not a
    // database" rather than at a first query.
    std::ofstream(text, std::ios::binary) << "this is plain text, long enough to fill a database header.....";
    EXPECT_NE(OleError([&] { Connect(Utf8ToString(text)); }).find("not a database"), std::string::npos);
}

} // namespace
