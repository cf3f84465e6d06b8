// The zip package of a document or workbook opened from a file, kept as the file's bytes so that saving it
// again changes only the parts the server changed: every other part is copied as it was stored, its
// compressed bytes, checksum and date untouched.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/rtl/Types.h"

namespace servers {

class TPackage {
public:
    // Takes a zip file's bytes. Raises EOleException (with `source`, and what is wrong as its message)
    // when they hold no zip container or a part is encrypted, which a copy could not keep.
    TPackage(std::string bytes, const Char* source);

    const std::string& Bytes() const { return FBytes; }
    bool Has(const std::string& name) const;
    // The part's bytes, uncompressed; raises EOleException when it is missing, damaged or larger than
    // limit.
    std::string Read(const std::string& name, Int64 limit) const;
    // The names of the parts in their order in the file.
    const std::vector<std::string>& Names() const { return FNames; }

    // The package as zip bytes: the parts named in `replaced` take the new bytes in their place, the
    // parts of `added` follow the others, those `removed` names are left out, and every other part is
    // copied as stored. Raises EOleException when a stored part cannot be copied.
    std::string Write(const std::map<std::string, std::string>& replaced,
                      const std::vector<std::pair<std::string, std::string>>& added,
                      const std::vector<std::string>& removed = {}) const;

private:
    [[noreturn]] void Fail(const String& detail) const;

    std::string FBytes;
    const Char* FSource;
    std::vector<std::string> FNames;
};

// Adds one part to a zip made with minizip, deflated, stamped 1 January 2000 so that saving the same
// content twice gives the same bytes. False when minizip fails.
bool AddZipPart(void* zip, const std::string& name, const std::string& bytes);

} // namespace servers
