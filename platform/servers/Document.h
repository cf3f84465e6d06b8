// The document server: the application object CreateOleObject starts for "Word.Application", keeping its
// documents in memory (DocumentModel.h) and saving them as .docx files.
//
// Members, reached late-bound by name:
//   application  Documents, ActiveDocument, Selection, Visible (get and put), Quit
//   documents    Count, Add([Template]), Open(FileName), Item(index from 1)
//   document     Name, FullName, ShowSpellingErrors (get and put), Paragraphs, Bookmarks, Tables,
//                Content, Range([Start], [End]), Goto(What, [Which], [Count], [Name]), Save,
//                SaveAs(FileName), Close, Activate
//   selection    Start and End (get and put), Text, TypeText(Text), TypeParagraph,
//                Goto(What, [Which], [Count], [Name])
//   paragraphs   Count, Add (an empty paragraph at the end); a paragraph has Range
//   bookmarks    Count, Exists(Name), Add(Name, [Range])
//   tables       Count, Item(index from 1), Add(Range, NumRows, NumColumns); a table has Rows, Columns
//                and Cell(Row, Column), a cell has Range
//   range        Start, End, Text, InsertAfter(Text), ParagraphFormat (Alignment, get and put)
// Goto knows bookmarks (What -1, by Name) and lines, taken as paragraphs (What 3 with Which 1 and a
// Count from 1, or Which -1 for the last). A document opens only from a .docx file; SaveAs writes one
// whatever the name's extension, through a temporary file that replaces the target once complete. A
// document opened from a file is saved as an edit of that file: what was typed and the tables added go in
// at their places, and everything else of the file (run and paragraph properties, pictures, fields,
// sections, headers, styles and every other part) stays as it was. File
// names may use backslashes and a drive ("C:\\Docs\\a.docx" is /Docs/a.docx). Failures raise
// EOleException.
#pragma once

#include <memory>

#include "platform/rtl/Variants.h"

namespace servers {

extern const Char* const kDocumentProgId;

std::shared_ptr<IDispatch> NewDocumentApplication();
void RegisterDocumentServer();

} // namespace servers
