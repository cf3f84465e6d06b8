// Fuzz target of the edit-mask routines: the input's first line is a mask, the rest a value. Every
// routine reads the mask, the value is laid into it, and the offsets of mask and text must map onto
// each other. Crash inputs are kept under tests/fuzz/crashes/mask.
#include <cstdlib>
#include <string_view>

#include "platform/framework/Mask.h"
#include "platform/rtl/UString.h"

namespace {

// A mask is a few dozen characters; the routines are allowed a cost quadratic in its length.
constexpr size_t kMaxInput = 1024;

// Each text position maps to a mask character that makes text, and back; no position past the text
// does.
bool OffsetsAgree(StringView mask, Integer textLength) {
    for (Integer offset = 0; offset < textLength; ++offset) {
        const Integer maskOffset = OffsetToMaskOffset(mask, offset);
        if (maskOffset < 1 || maskOffset > static_cast<Integer>(mask.size()) ||
            MaskOffsetToOffset(mask, maskOffset) != offset + 1)
            return false;
    }
    return OffsetToMaskOffset(mask, textLength) == -1 && OffsetToMaskOffset(mask, -1) == -1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMaxInput)
        return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const size_t newline = bytes.find('\n');
    const String mask = Utf8ToString(bytes.substr(0, newline));
    const String value =
        newline == std::string_view::npos ? String() : Utf8ToString(bytes.substr(newline + 1));

    const Integer length = static_cast<Integer>(mask.size());
    for (Integer maskOffset = 0; maskOffset <= length + 1; ++maskOffset) {
        (void)MaskGetCharType(mask, maskOffset);
        (void)MaskGetCurrentDirectives(mask, maskOffset);
    }
    const Integer separator = MaskGetFldSeparator(mask);
    if (separator != -1 && (separator < 1 || separator > length))
        std::abort();
    const Char blank = MaskGetMaskBlank(mask);
    (void)MaskGetMaskSave(mask);

    const Integer textLength = MaskOffsetToOffset(mask, length);
    if (!OffsetsAgree(mask, textLength))
        std::abort();
    for (Integer offset = -1; offset <= textLength; ++offset)
        (void)IsLiteralChar(mask, offset);

    // A masked text has one character for each position of the mask, whatever the value holds.
    if (!mask.empty()) {
        const auto sized = [&](const String& text) {
            return static_cast<Integer>(text.size()) == textLength;
        };
        if (!sized(MaskDoFormatText(mask, value, blank)) || !sized(PadInputLiterals(mask, value, blank)) ||
            !sized(FormatMaskText(mask, value)))
            std::abort();
    }
    return 0;
}
