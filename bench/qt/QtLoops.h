// The plain Qt loops the benchmarks set the grid against, behind an interface free of Qt headers: only
// QtLoops.cpp includes Qt.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/rtl/Strings.h"

namespace bench::qt {

// Texts held as QStrings, made once so that a timed loop reads them and nothing else.
class QtTexts {
public:
    explicit QtTexts(const std::vector<String>& texts);
    ~QtTexts();
    QtTexts(const QtTexts&) = delete;
    QtTexts& operator=(const QtTexts&) = delete;

    // The index of the first text from `from` on that holds needle, ignoring case (QString::contains
    // with Qt::CaseInsensitive), or the count when none does; seconds is what the loop took.
    std::size_t FirstContaining(const String& needle, std::size_t from, double& seconds) const;

private:
    struct Data;
    Data* FData;
};

} // namespace bench::qt
