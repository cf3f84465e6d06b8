// Windows code pages through the C library's iconv, one conversion descriptor a call.
#include "platform/backend/codepages.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace backend {

namespace {

// The library's names for the Windows pages are "CP" and the number.
std::string LibraryName(unsigned codePage) {
    return "CP" + std::to_string(codePage);
}

// A descriptor, closed on every way out; invalid when the library lacks one of the two encodings.
class Conversion {
public:
    Conversion(const std::string& to, const std::string& from)
        : FHandle(iconv_open(to.c_str(), from.c_str())) {}
    ~Conversion() {
        if (Valid())
            iconv_close(FHandle);
    }
    Conversion(const Conversion&) = delete;
    Conversion& operator=(const Conversion&) = delete;
    bool Valid() const { return FHandle != reinterpret_cast<iconv_t>(-1); }
    // Converts as much of in as it can into out; answers errno of the stop, 0 when all went.
    int Run(const char*& in, std::size_t& inLeft, std::string& out) {
        while (inLeft > 0) {
            char buffer[256];
            char* to = buffer;
            std::size_t room = sizeof(buffer);
            char* from = const_cast<char*>(in);
            const std::size_t result = iconv(FHandle, &from, &inLeft, &to, &room);
            in = from;
            out.append(buffer, static_cast<std::size_t>(to - buffer));
            if (result == static_cast<std::size_t>(-1) && errno != E2BIG)
                return errno;
        }
        return 0;
    }

private:
    iconv_t FHandle;
};

// The library converts the page both ways when it has a name for it.
bool Knows(unsigned codePage) {
    return codePage > 0 && Conversion("UTF-16LE", LibraryName(codePage)).Valid();
}

} // namespace

bool KnowsCodePage(unsigned codePage) {
    return Knows(codePage);
}

bool DecodeCodePage(unsigned codePage, std::string_view bytes, std::u16string& out, bool strict) {
    Conversion conversion("UTF-16LE", LibraryName(codePage));
    if (!conversion.Valid())
        return false;
    std::string units;
    const char* in = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        if (conversion.Run(in, left, units) == 0)
            break;
        // An unmapped byte, or a lead byte the bytes end on: one replacement character, then on.
        if (strict)
            return false;
        units.append("\xFD\xFF", 2);
        ++in;
        --left;
    }
    out.clear();
    for (std::size_t i = 0; i + 1 < units.size(); i += 2)
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(units[i]) |
                                            (static_cast<unsigned char>(units[i + 1]) << 8)));
    return true;
}

bool EncodeCodePage(unsigned codePage, std::u16string_view text, char defaultChar, std::string& out,
                    bool& usedDefault) {
    Conversion conversion(LibraryName(codePage), "UTF-16LE");
    if (!conversion.Valid())
        return false;
    std::string units;
    units.reserve(text.size() * 2);
    for (char16_t c : text) {
        units.push_back(static_cast<char>(c & 0xFF));
        units.push_back(static_cast<char>(c >> 8));
    }
    usedDefault = false;
    out.clear();
    const char* in = units.data();
    std::size_t left = units.size();
    while (left > 0) {
        if (conversion.Run(in, left, out) == 0)
            break;
        // A character the page lacks, or an unpaired surrogate: the default byte, then on.
        usedDefault = true;
        out.push_back(defaultChar);
        const std::size_t at = static_cast<std::size_t>(in - units.data()) / 2;
        const bool pair = at + 1 < text.size() && text[at] >= 0xD800 && text[at] <= 0xDBFF &&
                          text[at + 1] >= 0xDC00 && text[at + 1] <= 0xDFFF;
        const std::size_t skip = std::min<std::size_t>(pair ? 4 : 2, left);
        in += skip;
        left -= skip;
    }
    return true;
}

} // namespace backend
