// The number texts the grid's numeric and float in-place editors hold, typed or pasted.
#pragma once

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/UString.h"

namespace grid_editor {

// An optional leading minus and at least one digit.
inline bool IsIntegerText(StringView text) {
    size_t i = !text.empty() && text[0] == u'-' ? 1 : 0;
    if (i == text.size())
        return false;
    for (; i < text.size(); ++i)
        if (text[i] < u'0' || text[i] > u'9')
            return false;
    return true;
}

// An integer text, or one with a single decimal separator of the locale among its digits.
inline bool IsDecimalText(StringView text) {
    const Char separator = FormatSettings.DecimalSeparator;
    size_t i = !text.empty() && text[0] == u'-' ? 1 : 0;
    bool digits = false;
    bool separatorSeen = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= u'0' && text[i] <= u'9')
            digits = true;
        else if (text[i] == separator && !separatorSeen)
            separatorSeen = true;
        else
            return false;
    }
    return digits;
}

} // namespace grid_editor
