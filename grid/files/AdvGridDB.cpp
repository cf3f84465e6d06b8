// The grid loaded from a database query through the platform's data-access objects, late-bound: the
// grid passes the connection text and the query, and takes back field names and values as text.
#include "grid/engine/AdvGrid.h"
#include "platform/framework/ComObj.h"
#include "platform/rtl/Convert.h"

namespace {

const Char* const kConnectionServer = u"ADODB.Connection";
const Char* const kRecordSetServer = u"ADODB.RecordSet";
const Char* const kConnectionPrefix = u"Driver={Microsoft Access Driver (*.mdb)};DBQ=";

// The file name as the connection text carries it. A ";" would end the value and start a key of the
// file name's choosing, and braces or blanks at its ends would be read as the text's own syntax: such a
// name goes in braces, with "}" doubled, as connection texts quote values.
String ConnectionFileName(const String& Filename) {
    if (Filename.find(u'\0') != String::npos)
        throw EAdvGridError(u"The database file name \"" + Filename + u"\" holds a null character");
    const bool plain = Filename.find_first_of(u";{}") == String::npos &&
                       (Filename.empty() || (Filename.front() != u' ' && Filename.back() != u' '));
    if (plain)
        return Filename;
    String quoted = u"{";
    for (Char c : Filename) {
        quoted += c;
        if (c == u'}')
            quoted += u'}';
    }
    quoted += u'}';
    return quoted;
}

// The text a field value gives a cell; text moves out of the value rather than being copied.
String FieldText(Variant value) {
    if (value.VarType() == varUString)
        return std::move(value.AsStringRef());
    return VarToStr(value);
}

} // namespace

void TAdvStringGrid::LoadFromMDBTable(const String& Filename, const String& Table) {
    LoadFromMDBSQL(Filename, u"SELECT * FROM " + Table);
}

void TAdvStringGrid::LoadFromMDBSQL(const String& Filename, const String& SQL) {
    const Variant connection = CreateOleObject(kConnectionServer);
    connection.Call(u"Open", {kConnectionPrefix + ConnectionFileName(Filename)});
    const Variant recordSet = CreateOleObject(kRecordSetServer);
    recordSet.Put(u"ActiveConnection", connection);
    recordSet.Call(u"Open", {SQL});

    const Variant fieldList = recordSet.Get(u"Fields");
    const Integer count = fieldList.Get(u"Count").AsInteger();
    if (count < 0 || Int64(FixedCols()) + count > MaxFileColCount)
        throw EAdvGridError(u"The query gives more fields than the grid can hold");
    // A field object reads the record set's current record, so each is fetched once.
    std::vector<Variant> fields;
    fields.reserve(size_t(count));
    for (Integer i = 0; i < count; ++i)
        fields.push_back(recordSet.Get(u"Fields", {i}));

    SetColCount(FixedCols() + count);
    if (FixedRows() > 0)
        for (Integer i = 0; i < count; ++i)
            SetCellEx(FixedCols() + i, FixedRows() - 1, fields[size_t(i)].Get(u"Name").AsString());
    const Integer recordCount = recordSet.Get(u"RecordCount").AsInteger();
    if (recordCount > 0) {
        if (Int64(FixedRows()) + recordCount > MaxFileRowCount)
            throw EAdvGridError(u"The query gives more records than the grid can hold");
        SetRowCount(FixedRows() + recordCount);
    }

    // The member names are made once: the loop calls them for every record and field.
    const String eof = u"Eof";
    const String moveNext = u"MoveNext";
    const String actualSize = u"ActualSize";
    const String value = u"Value";
    Integer row = FixedRows();
    while (!recordSet.Get(eof).AsBoolean()) {
        if (row >= RowCount()) {
            if (row >= MaxFileRowCount)
                throw EAdvGridError(u"The query gives more records than the grid can hold");
            SetRowCount(row + 1);
        }
        for (Integer i = 0; i < count; ++i) {
            const Variant& field = fields[size_t(i)];
            LoadCell(FixedCols() + i, row,
                     field.Get(actualSize).AsInteger() > 0 ? FieldText(field.Get(value)) : String());
        }
        recordSet.Call(moveNext);
        ++row;
    }
    recordSet.Call(u"Close");
    connection.Call(u"Close");
}
