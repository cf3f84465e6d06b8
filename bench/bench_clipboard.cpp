// Benchmark of the grid's clipboard and page exports, one figure per function, each against plain code
// making the same text in the same run:
// - HTML export: a 100,000 x 32 grid of short texts through SaveToHTMLString, against plain code writing
//   the same <td> lines from a vector of the texts.
// - Text copy of the same 100,000 x 32 selection (CopySelectionToClipboard, text only), against plain code
//   building the same TAB and CR LF text from the vector.
// - Text paste of that text into an empty grid of the same size (PasteSelectionFromClipboard), against
//   plain code splitting the text and storing each field with Cells.
// - Cells-format copy and paste of the selection into another grid, against a plain length-prefixed write
//   and read-back of the same texts.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/BenchSupport.h"
#include "grid/engine/AdvGrid.h"
#include "platform/rtl/Convert.h"

namespace {

using bench::SecondsSince;

constexpr Integer Columns = 32;
constexpr Integer Rows = 100000;

void Report(const char* what, double seconds, double plainSeconds, double bound) {
    std::printf("%-60s %9.1f ms   plain code %9.1f ms   %s\n", what, seconds * 1e3, plainSeconds * 1e3,
                bench::Bounded(what, seconds / plainSeconds, bound).c_str());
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
    grid.SetColCount(Columns);
    grid.SetRowCount(Rows);
    for (Integer r = 0; r < Rows; ++r)
        for (Integer c = 0; c < Columns; ++c)
            grid.SetCells(c, r, textOf(c, r));

    auto start = std::chrono::steady_clock::now();
    const String page = grid.SaveToHTMLString();
    const double exported = SecondsSince(start);

    start = std::chrono::steady_clock::now();
    String plain;
    plain += u"<style>\r\n.c0 {font-size:8pt}\r\n</style>\r\n<table border=\"1\">\r\n";
    for (Integer r = 0; r < Rows; ++r) {
        plain += u"<tr>\r\n";
        for (Integer c = 0; c < Columns; ++c) {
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
    Report("HTML export, 100,000 x 32 short texts", exported, plainSeconds, 4);
}

// A grid of the figure's size holding the short texts, or empty, that may be pasted into everywhere.
std::unique_ptr<TAdvStringGrid> ClipboardGrid(const std::vector<String>* texts) {
    auto grid = std::make_unique<TAdvStringGrid>(nullptr);
    grid->SetFixedCols(0);
    grid->SetFixedRows(0);
    grid->SetColCount(Columns);
    grid->SetRowCount(Rows);
    grid->Navigation()->SetAllowClipboardAlways(true);
    if (texts)
        for (Integer r = 0; r < Rows; ++r)
            for (Integer c = 0; c < Columns; ++c)
                grid->SetCells(c, r, (*texts)[static_cast<size_t>((r + c) % 1000)]);
    grid->SetSelection(TGridRect{0, 0, Columns - 1, Rows - 1});
    return grid;
}

String PlainTabText(const std::vector<String>& texts) {
    String text;
    for (Integer r = 0; r < Rows; ++r) {
        for (Integer c = 0; c < Columns; ++c) {
            if (c > 0)
                text += u'\t';
            text += texts[static_cast<size_t>((r + c) % 1000)];
        }
        text += u"\r\n";
    }
    return text;
}

void TextCopyAndPasteAgainstPlainCode() {
    const std::vector<String> texts = ShortTexts();
    auto source = ClipboardGrid(&texts);
    auto start = std::chrono::steady_clock::now();
    source->CopySelectionToClipboard();
    const double copied = SecondsSince(start);

    start = std::chrono::steady_clock::now();
    const String plain = PlainTabText(texts);
    const double plainCopy = SecondsSince(start);
    Report("text copy, 100,000 x 32 short texts", copied, plainCopy, 2);

    auto target = ClipboardGrid(nullptr);
    target->SetSelection(TGridRect{0, 0, 0, 0});
    start = std::chrono::steady_clock::now();
    target->PasteSelectionFromClipboard();
    const double pasted = SecondsSince(start);
    if (target->Cells(Columns - 1, Rows - 1) != source->Cells(Columns - 1, Rows - 1))
        std::abort();

    auto plainTarget = ClipboardGrid(nullptr);
    start = std::chrono::steady_clock::now();
    Integer c = 0;
    Integer r = 0;
    size_t fieldStart = 0;
    for (size_t i = 0; i < plain.size(); ++i) {
        const Char ch = plain[i];
        if (ch != u'\t' && ch != u'\r')
            continue;
        plainTarget->SetCells(c, r, plain.substr(fieldStart, i - fieldStart));
        if (ch == u'\t') {
            ++c;
        } else {
            c = 0;
            ++r;
            ++i; // the LF after the CR
        }
        fieldStart = i + 1;
    }
    const double plainPaste = SecondsSince(start);
    Report("text paste into an empty grid, 100,000 x 32", pasted, plainPaste, 3);
}

void CellsFormatAgainstPlainCode() {
    const std::vector<String> texts = ShortTexts();
    auto source = ClipboardGrid(&texts);
    source->Navigation()->SetAllowFmtClipboard(true);
    auto target = ClipboardGrid(nullptr);
    target->Navigation()->SetAllowFmtClipboard(true);
    target->SetSelection(TGridRect{0, 0, 0, 0});
    auto start = std::chrono::steady_clock::now();
    source->CopySelectionToClipboard();
    target->PasteSelectionFromClipboard();
    const double both = SecondsSince(start);
    if (target->Cells(Columns - 1, Rows - 1) != source->Cells(Columns - 1, Rows - 1))
        std::abort();

    start = std::chrono::steady_clock::now();
    std::vector<std::uint8_t> bytes;
    for (Integer r = 0; r < Rows; ++r)
        for (Integer c = 0; c < Columns; ++c) {
            const String& text = texts[static_cast<size_t>((r + c) % 1000)];
            const std::uint32_t length = static_cast<std::uint32_t>(text.size());
            const size_t at = bytes.size();
            bytes.resize(at + sizeof length + length * sizeof(Char));
            std::memcpy(bytes.data() + at, &length, sizeof length);
            std::memcpy(bytes.data() + at + sizeof length, text.data(), length * sizeof(Char));
        }
    std::vector<String> readBack;
    readBack.reserve(static_cast<size_t>(Rows) * Columns);
    for (size_t at = 0; at < bytes.size();) {
        std::uint32_t length = 0;
        std::memcpy(&length, bytes.data() + at, sizeof length);
        at += sizeof length;
        String text(length, u'\0');
        std::memcpy(text.data(), bytes.data() + at, length * sizeof(Char));
        at += length * sizeof(Char);
        readBack.push_back(std::move(text));
    }
    const double plain = SecondsSince(start);
    if (readBack.back() != source->Cells(Columns - 1, Rows - 1))
        std::abort();
    Report("cells-format copy and paste, 100,000 x 32", both, plain, 6);
}

} // namespace

int main() {
    bench::StartPlatformOnce();
    HTMLExportAgainstPlainCode();
    TextCopyAndPasteAgainstPlainCode();
    CellsFormatAgainstPlainCode();
    return EXIT_SUCCESS;
}
