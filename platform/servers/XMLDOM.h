// The XML DOM server: the document object CreateOleObject starts for "Microsoft.XMLDOM", reading XML
// files with libxml2 and presenting their tree late-bound.
//
// Members, reached late-bound by name:
//   document     load(file name): True when the file was read and is well-formed, else False with
//                parseError telling why; parseError; documentElement (null before a successful load)
//   parseError   errorCode (0 after a successful load, else libxml2's error number), line (from 1;
//                0 when the file could not be read at all)
//   node         nodeName ("#text" for text), text, childNodes, attributes (null for a text node)
//   node list    length, item(index from 0); the attributes of an element are such a list too
// A node's children are its elements and its texts; character data, CDATA sections and entity
// references next to each other form one text. Comments and processing instructions are left out, and
// so is a text of white space alone beside elements (the blanks between tags); a text is kept as it is
// written otherwise. A node's text is the text of its children in order; an attribute's is its value.
// Only regular files are read; external entities and DTDs are never fetched. Failures of a call raise
// EOleException.
#pragma once

#include <memory>

#include "platform/rtl/Variants.h"

namespace servers {

extern const Char* const kXMLDOMProgId;

std::shared_ptr<IDispatch> NewXMLDocument();
void RegisterXMLDOMServer();

} // namespace servers
