// Unicode character properties and normalisation on Qt's character tables.
#include "platform/backend/unicode.h"

#include <QChar>
#include <QString>

namespace backend {

// Copies the text into a QString, normalises it to form D and copies the UTF-16 units back out, so
// the result's length is the decomposed unit count, e.g. one unit for 'é' in gives two out.
std::u16string DecomposeText(std::u16string_view text) {
    const QString source = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    const QString decomposed = source.normalized(QString::NormalizationForm_D);
    return std::u16string(reinterpret_cast<const char16_t*>(decomposed.utf16()),
                          static_cast<size_t>(decomposed.size()));
}

bool IsNumberCodePoint(char32_t c) {
    // Values past the last code point are refused before Qt's table lookup: 0x110000 gives false.
    if (c > 0x10FFFF)
        return false;
    return QChar::isNumber(c);
}

Joining JoiningOf(char32_t c) {
    if (c > 0x10FFFF)
        return Joining::None;
    switch (QChar::joiningType(c)) {
    case QChar::Joining_Causing:
        return Joining::Causing;
    case QChar::Joining_Dual:
        return Joining::Dual;
    case QChar::Joining_Right:
        return Joining::Right;
    case QChar::Joining_Left:
        return Joining::Left;
    case QChar::Joining_Transparent:
        return Joining::Transparent;
    // Qt's non-joining type and any type without a case here come out as None.
    default:
        return Joining::None;
    }
}

} // namespace backend
