// Fuzz target of the typed edit's text conversions and of its paste rules. The input is two settings
// bytes and two texts in UTF-8 split at the first zero byte: the edit's value and the clipboard's text.
// The first byte chooses the edit's type, the second its sign, precision, prefix, decimal separator and
// selection. Both texts go through the conversions (number kind, value, hex value, range list, name
// case), then the clipboard's text is pasted over the selection of an edit of that type on a form.
// Nothing may crash. Crash inputs are kept under tests/fuzz/crashes/edit.
#include <algorithm>
#include <cstdint>
#include <string>

#include "controls/AdvEdit.h"
#include "controls/TypedText.h"
#include "platform/framework/Application.h"
#include "platform/framework/Clipbrd.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/UString.h"
#include "tests/fuzz/GridFuzz.h"

namespace {

void Convert(const String& text) {
    (void)NumericTextKind(text);
    (void)StripThousandSeparators(text);
    (void)TextToFloatValue(text);
    (void)HexTextToInt(text);
    (void)NameCase(text);
    TRangeList ranges;
    ranges.StrToList(text);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    return fuzz_support::StartGridPlatformWithForm(argc, argv);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const uint8_t type = data[0];
    const uint8_t settings = data[1];
    const std::string rest(reinterpret_cast<const char*>(data + 2), size - 2);
    const size_t split = std::min(rest.find('\0'), rest.size());
    const String value = Utf8ToString(rest.substr(0, split));
    const String pasted = split < rest.size() ? Utf8ToString(rest.substr(split + 1)) : String();

    FormatSettings = DefaultFormatSettings();
    if ((settings & 1) != 0) {
        FormatSettings.DecimalSeparator = u',';
        FormatSettings.ThousandSeparator = u'.';
    }
    Convert(value);
    Convert(pasted);
    const Integer prefixLength = (settings & 2) != 0 ? 1 : 0;
    const Integer selStart = (settings >> 2) % 8;
    const Integer selLength = (settings >> 5) % 4;
    (void)TypedText::WithPaste(value, pasted, selStart, selLength, prefixLength);
    (void)TypedText::SelectedPart(value, selStart, selLength, prefixLength);
    (void)TypedText::RangeSeparatorRefused(value, selStart, prefixLength);

    auto* edit = new TAdvEdit(fuzz_support::Form());
    edit->SetBounds(5, 5, 200, 24);
    edit->SetParent(fuzz_support::Form());
    edit->SetEditType(static_cast<TAdvEditType>(type % 12));
    edit->SetSigned((type & 0x10) != 0);
    edit->SetPrecision(static_cast<SmallInt>((type >> 5) % 4));
    edit->SetValidChars(u"0123456789abc-,");
    if (prefixLength > 0)
        edit->SetPrefix(u"$");
    edit->TControl::SetText(value);
    edit->SetSelStart(selStart);
    edit->SetSelLength(selLength);
    Clipboard()->SetAsText(pasted);
    edit->PasteFromClipboard();
    Application->ProcessMessages();
    (void)edit->FloatValue();
    edit->Free();
    return 0;
}
