// The Windows code pages beyond the platform's own tables (the single-byte pages 874 and 1250-1258 and the
// double-byte pages 932, 936, 949 and 950), converted by the C library.
#pragma once

#include <string>
#include <string_view>

namespace backend {

// Whether codePage is one of the pages above and the C library can convert it.
bool CodePageAvailable(unsigned codePage);

// Decodes bytes of codePage into out. A byte that starts no valid character (or a character cut off at
// the end) becomes U+FFFD, one per byte; with strict, such a byte makes the call fail instead. False as
// well for a page that is not available.
bool DecodeCodePage(unsigned codePage, std::string_view bytes, std::u16string& out, bool strict);

// Encodes text in codePage into out; a character the page lacks becomes defaultChar and sets
// usedDefault. False for a page that is not available.
bool EncodeCodePage(unsigned codePage, std::u16string_view text, std::string& out, char defaultChar,
                    bool& usedDefault);

} // namespace backend
