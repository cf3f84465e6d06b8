// Benchmark of the grid's clipboard and page exports, one figure per function, each against plain code
// making the same text in the same run:
// - HTML export: a 100,000 x 32 grid of short texts through SaveToHTMLString, against plain code writing
//   the same <td> lines from a vector of the texts.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/BenchSupport.h"
#include "grid/engine/AdvGrid.h"
#include "platform/rtl/Convert.h"

namespace {

using bench::SecondsSince;

constexpr Integer HTMLColumns = 32;
constexpr Integer HTMLRows = 100000;

void Report(const char* what, double seconds, double plainSeconds) {
    std::printf("%-60s %9.1f ms   plain code %9.1f ms   ratio %5.2f\n", what, seconds * 1e3,
                plainSeconds * 1e3, seconds / plainSeconds);
}

// Short log values, the same on every run.
std::vector<String> ShortTexts() {
    std::vector<String> texts;
    for (int i = 0; i < 1000; ++i)
        texts.push_back(FloatToStr(i / 8.0));
    return texts;
}

void HTMLExportAgainstPlainCode() {
    const std::vector<String> texts = ShortTexts();
    auto textOf = [&](Integer c, Integer r) -> const String& {
        return texts[static_cast<size_t>((r + c) % 1000)];
    };
    TAdvStringGrid grid(nullptr);
    grid.SetFixedCols(0);
    grid.SetFixedRows(0);
    grid.SetColCount(HTMLColumns);
    grid.SetRowCount(HTMLRows);
    for (Integer r = 0; r < HTMLRows; ++r)
        for (Integer c = 0; c < HTMLColumns; ++c)
            grid.SetCells(c, r, textOf(c, r));

    auto start = std::chrono::steady_clock::now();
    const String page = grid.SaveToHTMLString();
    const double exported = SecondsSince(start);

    start = std::chrono::steady_clock::now();
    String plain;
    plain += u"<style>\r\n.c0 {font-size:8pt}\r\n</style>\r\n<table border=\"1\">\r\n";
    for (Integer r = 0; r < HTMLRows; ++r) {
        plain += u"<tr>\r\n";
        for (Integer c = 0; c < HTMLColumns; ++c) {
            plain += u"<td class=\"c0\">";
            plain += textOf(c, r);
            plain += u"</td>\r\n";
        }
        plain += u"</tr>\r\n";
    }
    plain += u"</table>\r\n";
    const double plainSeconds = SecondsSince(start);
    if (page.size() < plain.size() / 2)
        std::abort();
    Report("HTML export, 100,000 x 32 short texts", exported, plainSeconds);
}

} // namespace

int main() {
    bench::StartPlatformOnce();
    HTMLExportAgainstPlainCode();
    return EXIT_SUCCESS;
}
