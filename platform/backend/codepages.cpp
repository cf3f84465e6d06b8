// The Windows code pages of the C library's converters, one converter opened per call.
#include "platform/backend/codepages.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <iconv.h>

namespace backend {

namespace {

bool Listed(unsigned codePage) {
    return codePage == 874 || codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950 ||
           (codePage >= 1250 && codePage <= 1258);
}

std::string NameOf(unsigned codePage) {
    return "CP" + std::to_string(codePage);
}

// One converter for the length of a conversion.
class Converter {
public:
    Converter(const std::string& to, const std::string& from)
        : FHandle(iconv_open(to.c_str(), from.c_str())) {}
    ~Converter() {
        if (Valid())
            iconv_close(FHandle);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool Valid() const { return FHandle != reinterpret_cast<iconv_t>(-1); }

    // Converts what it can of [in, in + inLeft) into out; answers errno of the stop, 0 when all went.
    int Run(const char*& in, size_t& inLeft, std::string& out) {
        char buffer[1024];
        while (inLeft > 0) {
            char* to = buffer;
            size_t toLeft = sizeof(buffer);
            size_t result = iconv(FHandle, const_cast<char**>(&in), &inLeft, &to, &toLeft);
            out.append(buffer, static_cast<size_t>(to - buffer));
            if (result == static_cast<size_t>(-1) && errno != E2BIG)
                return errno;
        }
        // Stateful pages (1255 and 1258 compose letters and marks) may hold a character back.
        char* to = buffer;
        size_t toLeft = sizeof(buffer);
        iconv(FHandle, nullptr, nullptr, &to, &toLeft);
        out.append(buffer, static_cast<size_t>(to - buffer));
        return 0;
    }

private:
    iconv_t FHandle;
};

void AppendUtf16(std::u16string& out, const std::string& bytes) {
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                            (static_cast<unsigned char>(bytes[i + 1]) << 8)));
}

} // namespace

bool CodePageAvailable(unsigned codePage) {
    if (!Listed(codePage))
        return false;
    // Asked on every conversion: the C library is asked once per page.
    static const std::array<bool, 1259> available = [] {
        std::array<bool, 1259> pages{};
        for (unsigned page = 0; page < pages.size(); ++page)
            pages[page] = Listed(page) && Converter("UTF-16LE", NameOf(page)).Valid();
        return pages;
    }();
    return available[codePage];
}

bool DecodeCodePage(unsigned codePage, std::string_view bytes, std::u16string& out, bool strict) {
    if (!Listed(codePage))
        return false;
    Converter converter("UTF-16LE", NameOf(codePage));
    if (!converter.Valid())
        return false;
    const char* in = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        std::string converted;
        int error = converter.Run(in, left, converted);
        AppendUtf16(out, converted);
        if (error == 0)
            break;
        if (strict)
            return false;
        // The byte that starts no character is one replacement; reading goes on after it.
        out.push_back(u'\uFFFD');
        ++in;
        --left;
    }
    return true;
}

bool EncodeCodePage(unsigned codePage, std::u16string_view text, std::string& out, char defaultChar,
                    bool& usedDefault) {
    usedDefault = false;
    if (!Listed(codePage))
        return false;
    Converter converter(NameOf(codePage), "UTF-16LE");
    if (!converter.Valid())
        return false;
    std::string units;
    units.reserve(text.size() * 2);
    for (char16_t c : text) {
        units.push_back(static_cast<char>(c & 0xFF));
        units.push_back(static_cast<char>(c >> 8));
    }
    const char* in = units.data();
    size_t left = units.size();
    while (left > 0) {
        int error = converter.Run(in, left, out);
        if (error == 0)
            break;
        // A character the page lacks (a surrogate pair counts as one) is the default character.
        usedDefault = true;
        out.push_back(defaultChar);
        size_t step = 2;
        if (left >= 4) {
            char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(in[0]) |
                                                  (static_cast<unsigned char>(in[1]) << 8));
            char16_t low = static_cast<char16_t>(static_cast<unsigned char>(in[2]) |
                                                 (static_cast<unsigned char>(in[3]) << 8));
            if (unit >= 0xD800 && unit <= 0xDBFF && low >= 0xDC00 && low <= 0xDFFF)
                step = 4;
        }
        step = std::min(step, left);
        in += step;
        left -= step;
    }
    return true;
}

} // namespace backend
