// The bytes of the Windows code pages that the C library converts (the single-byte pages such as 874,
// 1250 to 1258 and 866, and the double-byte pages 932, 936, 949 and 950), to UTF-16 and back.
#pragma once

#include <string>
#include <string_view>

namespace backend {

// Whether the C library converts the Windows code page of this number.
bool KnowsCodePage(unsigned codePage);

// The text of bytes in the code page. A byte (or an unfinished lead byte) that the page does not map
// becomes U+FFFD; with strict, such a byte makes the answer false instead. False too for a page the
// library does not know.
bool DecodeCodePage(unsigned codePage, std::string_view bytes, std::u16string& out, bool strict);

// The bytes of the text in the code page. A character the page lacks (a surrogate pair counting as one)
// becomes defaultChar, and usedDefault is set. False for a page the library does not know.
bool EncodeCodePage(unsigned codePage, std::u16string_view text, char defaultChar, std::string& out,
                    bool& usedDefault);

} // namespace backend
