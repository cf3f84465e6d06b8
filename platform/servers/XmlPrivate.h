// Text that libxml2 hands out, freed by its owner however the code that reads it ends: a copy of it that
// memory cannot hold raises, and the text must not be lost with it.
#pragma once

#include <libxml/xmlmemory.h>
#include <libxml/xmlstring.h>

#include <memory>
#include <string>

namespace servers {

struct XmlFreer {
    void operator()(void* p) const { xmlFree(p); }
};
using XmlOwned = std::unique_ptr<xmlChar, XmlFreer>;

// A copy of value, which is freed; empty for none.
inline std::string TakeXmlText(xmlChar* value) {
    const XmlOwned owner(value);
    return value ? std::string(reinterpret_cast<const char*>(value)) : std::string();
}

} // namespace servers
