// Tests of the grid's database loads through the database server, on SQLite files made by the server.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "grid/engine/AdvGrid.h"
#include "platform/framework/ComObj.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/UString.h"
#include "platform/servers/Database.h"
#include "platform/servers/Servers.h"
#include "tests/support/TestSupport.h"

namespace {

// A record set that answers RecordCount with a count of its own and passes every other call on to the
// real one, as a data-access object with a cursor that knows its length would.
class CountingRecordSet : public IDispatch {
public:
    // Wraps a fresh record set from the database server, and every call except RecordCount goes on
    // to it.
    explicit CountingRecordSet(Integer count) : FInner(servers::NewDatabaseRecordSet()), FCount(count) {}
    // Only the name is compared, so the kind and arguments of a RecordCount call are ignored; the
    // tests use -1 for a set that does not know its length.
    Variant Invoke(const String& name, TDispatchKind kind, TDispatchArgs& args) override {
        if (name == u"RecordCount")
            return FCount;
        return FInner->Invoke(name, kind, args);
    }

private:
    std::shared_ptr<IDispatch> FInner;
    Integer FCount;
};

// Each test builds its own SQLite files in a test folder and reaches them through the registered
// ADODB servers.
class AdvGridDBTest : public ::testing::Test {
protected:
    void SetUp() override {
        // TearDown calls this again, so the next test starts from the same registrations after a
        // test replaces ADODB.RecordSet or removes ADODB.Connection.
        servers::RegisterServers();
        folder = testing_support::MakeTestFolder("grid-db");
    }
    void TearDown() override { servers::RegisterServers(); }

    String PathOf(const std::string& name) const { return Utf8ToString(folder + "/" + name); }

    // A database with the table People: three records of two fields.
    String MakePeople(const std::string& name) const {
        const std::string path = folder + "/" + name;
        // An empty file already exists at the path when the connection opens it.
        std::ofstream(path, std::ios::binary).flush();
        const Variant connection = CreateOleObject(u"ADODB.Connection");
        // Each "}" is doubled and the path is wrapped in braces, so ";", "=" and "}" in a name
        // stay part of the path: a;DBQ=x}.db becomes DBQ={<folder>/a;DBQ=x}}.db}.
        String quoted;
        for (Char c : Utf8ToString(path))
            quoted += c == u'}' ? String(u"}}") : String(1, c);
        connection.Call(u"Open", {u"DBQ={" + quoted + u"}"});
        for (const char16_t* statement :
             {u"CREATE TABLE People (Name TEXT, Score REAL)", u"INSERT INTO People VALUES ('Ann', 1.5)",
              u"INSERT INTO People VALUES ('Bob', NULL)", u"INSERT INTO People VALUES ('', 3)"}) {
            // Each statement runs through its own record set opened on the shared connection.
            const Variant set = CreateOleObject(u"ADODB.RecordSet");
            set.Put(u"ActiveConnection", connection);
            set.Call(u"Open", {String(statement)});
        }
        return Utf8ToString(path);
    }

    // Column 0 stays the fixed column, so the fields start at column 1 and the records start at
    // row 1 under the field names, 3 columns in all.
    static void ExpectPeople(TAdvStringGrid& grid) {
        EXPECT_EQ(grid.ColCount(), 3);
        EXPECT_EQ(grid.Cells(1, 0), u"Name");
        EXPECT_EQ(grid.Cells(2, 0), u"Score");
        EXPECT_EQ(grid.Cells(1, 1), u"Ann");
        // Score 1.5 is written with the current decimal separator; the NULL score and the empty
        // name both read back as empty cells.
        EXPECT_EQ(grid.Cells(2, 1), String(u"1") + FormatSettings.DecimalSeparator + u"5");
        EXPECT_EQ(grid.Cells(1, 2), u"Bob");
        EXPECT_EQ(grid.Cells(2, 2), u"");
        EXPECT_EQ(grid.Cells(1, 3), u"");
        EXPECT_EQ(grid.Cells(2, 3), u"3");
    }

    std::string folder;
};

TEST_F(AdvGridDBTest, ATableLoadsBelowItsFieldNamesAndTheGridGrowsRowByRowWithoutARecordCount) {
    const String file = MakePeople("people.db");
    TAdvStringGrid grid(nullptr);
    // Two rows hold only the header and one record, so the load must add rows; the 7 columns
    // shrink to the fixed column plus two fields.
    grid.SetRowCount(2);
    grid.SetColCount(7);
    // Row 1 of column 0 lies in the fixed column, which the load must not overwrite.
    grid.SetCells(0, 1, u"fixed");
    grid.LoadFromMDBTable(file, u"People");
    ExpectPeople(grid);
    // One header row plus three records gives 4 rows.
    EXPECT_EQ(grid.RowCount(), 4);
    EXPECT_EQ(grid.Cells(0, 1), u"fixed") << "the fixed column is left alone";

    // A record set that knows its count sizes the grid to it at once, also when that shrinks it.
    RegisterOleServer(u"ADODB.RecordSet", [] { return std::make_shared<CountingRecordSet>(3); });
    TAdvStringGrid counted(nullptr);
    // Ten rows shrink to 4: the count 3 plus the header row.
    counted.SetRowCount(10);
    counted.LoadFromMDBSQL(file, u"SELECT Name, Score FROM People");
    ExpectPeople(counted);
    EXPECT_EQ(counted.RowCount(), 4);

    // Without a count, rows beyond the records stay as they were.
    RegisterOleServer(u"ADODB.RecordSet", [] { return std::make_shared<CountingRecordSet>(-1); });
    TAdvStringGrid uncounted(nullptr);
    uncounted.SetRowCount(10);
    uncounted.SetCells(1, 8, u"old");
    uncounted.LoadFromMDBSQL(file, u"SELECT Name, Score FROM People");
    ExpectPeople(uncounted);
    // Without a count the grid is not shrunk, so all 10 rows and the cell at row 8 remain.
    EXPECT_EQ(uncounted.RowCount(), 10);
    EXPECT_EQ(uncounted.Cells(1, 8), u"old");
}

TEST_F(AdvGridDBTest, WithoutFixedRowsTheFieldNamesAreLeftOut) {
    const String file = MakePeople("people.db");
    TAdvStringGrid grid(nullptr);
    grid.SetFixedRows(0);
    grid.SetFixedCols(0);
    // The WHERE clause drops the record with the empty name, leaving Ann and Bob.
    grid.LoadFromMDBSQL(file, u"SELECT Name FROM People WHERE Name <> ''");
    // With no fixed column the one field fills column 0, and with no fixed row its records start
    // at row 0.
    EXPECT_EQ(grid.ColCount(), 1);
    EXPECT_EQ(grid.Cells(0, 0), u"Ann");
    EXPECT_EQ(grid.Cells(0, 1), u"Bob");
}

TEST_F(AdvGridDBTest, AFileNameWithASemicolonIsQuotedInTheConnectionText) {
    // The name holds a semicolon, "DBQ=" and a closing brace, so the table is found only if the
    // grid's connection text quotes the name.
    const String file = MakePeople("a;DBQ=x}.db");
    TAdvStringGrid grid(nullptr);
    grid.LoadFromMDBTable(file, u"People");
    ExpectPeople(grid);
}

TEST_F(AdvGridDBTest, DataAccessErrorsReachTheCallerUnchangedAndLeaveTheGridAsItWas) {
    const String file = MakePeople("people.db");
    TAdvStringGrid grid(nullptr);
    grid.SetCells(1, 1, u"kept");
    const Integer cols = grid.ColCount();
    // The database's own error text must appear in the message, and a load that does not throw
    // fails the test.
    try {
        grid.LoadFromMDBTable(file, u"Nope");
        FAIL() << "a missing table loads";
    } catch (const EOleException& e) {
        EXPECT_NE(e.Message().find(u"no such table: Nope"), String::npos) << StringToUtf8(e.Message());
    }
    // A failed load leaves the column count and the cells as they were before it.
    EXPECT_EQ(grid.ColCount(), cols);
    EXPECT_EQ(grid.Cells(1, 1), u"kept");

    // A missing database file is also reported as an EOleException.
    EXPECT_THROW(grid.LoadFromMDBTable(PathOf("missing.db"), u"People"), EOleException);
    // Without the connection server the object cannot be created, which raises EOleSysError rather
    // than EOleException.
    UnregisterOleServer(u"ADODB.Connection");
    EXPECT_THROW(grid.LoadFromMDBTable(file, u"People"), EOleSysError);
}

} // namespace
