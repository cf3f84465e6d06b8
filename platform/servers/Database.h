// The database server: the connection and record set objects CreateOleObject starts for
// "ADODB.Connection" and "ADODB.RecordSet", over SQLite database files.
//
// Members, reached late-bound by name:
//   connection  Open(ConnectionString), Close, State, ConnectionString
//   record set  ActiveConnection (put a connection object or a connection text; get), Open(SQL), Close,
//               State, Fields[(index or name)], RecordCount, Eof, Bof, MoveNext
//   fields      Count, Item(index or name)
//   field       Name, Value, ActualSize
// The connection text is "key=value" pairs separated by ";"; a value may be put in braces, where "}}"
// stands for "}", so that it can hold ";". The database file is the value of DBQ (or of "Data Source"):
// an existing SQLite database file, never created; backslashes separate folders and a drive such as "C:"
// stands for the root. A record set reads forward only: RecordCount is -1 and a field reads the current
// record. Values are integers, doubles, text (blobs read as text) or null; ActualSize is the byte length
// of text and blobs, 8 for numbers and 0 for null. Failures raise EOleException with SQLite's message.
#pragma once

#include <memory>

#include "platform/rtl/Variants.h"

namespace servers {

extern const Char* const kConnectionProgId;
extern const Char* const kRecordSetProgId;

std::shared_ptr<IDispatch> NewDatabaseConnection();
std::shared_ptr<IDispatch> NewDatabaseRecordSet();
void RegisterDatabaseServer();

} // namespace servers
