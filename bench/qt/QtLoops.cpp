// The Qt loops of QtLoops.h.
#include "bench/qt/QtLoops.h"

#include <chrono>

#include <QString>
#include <QStringList>

namespace bench::qt {

namespace {

// Reinterprets the String's 16-bit code units as QChars and copies them into a new QString, with
// the length taken from size() rather than from a terminating zero.
QString ToQString(const String& text) {
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

} // namespace

struct QtTexts::Data {
    QStringList texts;
};

// Every text is converted once, up front, so the timed loop in FirstContaining pays for no
// conversion; the reserve keeps append from reallocating while the list is copied.
QtTexts::QtTexts(const std::vector<String>& texts) : FData(new Data) {
    FData->texts.reserve(static_cast<qsizetype>(texts.size()));
    for (const String& text : texts)
        FData->texts.append(ToQString(text));
}

QtTexts::~QtTexts() {
    delete FData;
}

std::size_t QtTexts::FirstContaining(const String& needle, std::size_t from, double& seconds) const {
    const QString qNeedle = ToQString(needle);
    const QStringList& texts = FData->texts;
    // The clock starts only after the needle is converted, so seconds covers the search loop
    // alone.
    const auto start = std::chrono::steady_clock::now();
    std::size_t i = from;
    for (; i < static_cast<std::size_t>(texts.size()); ++i)
        if (texts[static_cast<qsizetype>(i)].contains(qNeedle, Qt::CaseInsensitive))
            break;
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return i;
}

} // namespace bench::qt
