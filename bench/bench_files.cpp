// Benchmark of the grid's native text file, in one run: a 1,000,000 x 32 grid saved with SaveToFile
// as UTF-16 and loaded back with LoadFromFile, against plain code writing the same lines from a vector
// of texts (and flushing them to disk, as the grid's save does), and reading the file back, splitting
// it into lines and fields and keeping every cell text. Each reports the two times and their ratio.
// Then a 100,000 x 32 grid exported to a workbook with SaveToXLS through the spreadsheet server, against
// libxlsxwriter writing the same cells (numbers as numbers) straight into a workbook, and as a ratio to
// the native save of that grid, with the process's peak memory during the export.
// Then the XML and JSON saves of a 200,000 x 32 grid, each against fwrite of the bytes it wrote, and
// LoadFromXML of a 50,000 x 32 file through the XML DOM server against libxml2 parsing and walking it
// alone.
// Then the same 1,000,000 x 32 grid saved with SaveToCSV against fwrite of the bytes it wrote (flushed to
// disk, as the grid's save is), and loaded back with LoadFromCSV against plain code reading the file,
// splitting it into lines and fields and keeping every cell text.
// Then a 100,000 x 8 table of an SQLite database loaded with LoadFromMDBTable through the database server,
// against a plain sqlite3 step loop keeping every value as text, the fastest of three turns of each.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>
#include <xlsxwriter.h>

#include "bench/BenchSupport.h"
#include "grid/engine/AdvGrid.h"
#include "platform/backend/file.h"
#include "platform/backend/platform.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/UString.h"
#include "platform/servers/Servers.h"

namespace {

using bench::SecondsOf;
using bench::SecondsSince;

constexpr Integer Columns = 32;
constexpr Integer Rows = 1000000;

struct Fixture {
    std::vector<String> texts; // short log values
    std::string folder;

    Fixture() {
        bench::StartPlatformOnce();
        for (int i = 0; i < 1000; ++i)
            texts.push_back(FloatToStr(i / 8.0));
        folder = backend::MakeTemporaryDirectory("zelmor-bench-files");
    }
    ~Fixture() { std::filesystem::remove_all(folder); }
    const String& TextOf(Integer c, Integer r) const { return texts[static_cast<size_t>((r + c) % 1000)]; }
};

Fixture& TheFixture() {
    static Fixture fixture;
    return fixture;
}

// A grid of rows x Columns short log values, without fixed cells.
std::unique_ptr<TAdvStringGrid> TextGrid(Integer rows) {
    Fixture& f = TheFixture();
    auto grid = std::make_unique<TAdvStringGrid>(nullptr);
    grid->SetColCount(Columns);
    grid->SetRowCount(rows);
    grid->SetFixedCols(0);
    grid->SetFixedRows(0);
    for (Integer r = 0; r < rows; ++r)
        for (Integer c = 0; c < Columns; ++c)
            grid->SetCells(c, r, f.TextOf(c, r));
    return grid;
}

// The counters of a grid's save and load against plain code doing the same.
// The bounds are for the save and the load, each against its plain code.
struct Bounds {
    const char* what;
    double save;
    double load;
};

void CountAgainstPlain(benchmark::State& state, const Bounds& bounds, double plainSave, double gridSave,
                       double plainLoad, double gridLoad) {
    state.counters["plain_save_ms"] = plainSave * 1000;
    state.counters["save_ms"] = gridSave * 1000;
    state.counters["save_over_plain"] = gridSave / plainSave;
    state.counters["plain_load_ms"] = plainLoad * 1000;
    state.counters["load_ms"] = gridLoad * 1000;
    state.counters["load_over_plain"] = gridLoad / plainLoad;
    bench::ReportBounded(std::string(bounds.what) + " save against plain code", gridSave / plainSave,
                         bounds.save);
    bench::ReportBounded(std::string(bounds.what) + " load against plain code", gridLoad / plainLoad,
                         bounds.load);
}

void Append(String& out, Integer value) {
    out += IntToStr(value);
}

// The same lines as the grid writes, from plain texts, written in pieces.
double PlainSave(const std::string& path) {
    Fixture& f = TheFixture();
    const auto start = std::chrono::steady_clock::now();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    const unsigned char bom[2] = {0xFF, 0xFE};
    std::fwrite(bom, 1, 2, file);
    String buffer;
    auto line = [&] {
        buffer += u"\r\n";
        if (buffer.size() >= (1u << 16)) {
            std::fwrite(buffer.data(), 2, buffer.size(), file);
            buffer.clear();
        }
    };
    Append(buffer, Columns);
    buffer += u',';
    Append(buffer, Rows);
    line();
    for (Integer c = 0; c < Columns; ++c) {
        buffer += u"cw ";
        Append(buffer, c);
        buffer += u",64";
        line();
    }
    for (Integer r = 0; r < Rows; ++r)
        for (Integer c = 0; c < Columns; ++c) {
            Append(buffer, c);
            buffer += u',';
            Append(buffer, r);
            buffer += u',';
            buffer += f.TextOf(c, r);
            line();
        }
    std::fwrite(buffer.data(), 2, buffer.size(), file);
    std::fflush(file);
    ::fsync(::fileno(file));
    std::fclose(file);
    return SecondsSince(start);
}

// Reads the file in pieces, splits it into lines and the cell lines into fields, keeping each text.
double PlainLoad(const std::string& path, size_t& kept) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<String> cells(static_cast<size_t>(Rows) * Columns);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    String text;
    std::vector<char16_t> piece(1 << 19);
    bool first = true;
    size_t n = 0;
    kept = 0;
    while ((n = std::fread(piece.data(), 2, piece.size(), file)) > 0) {
        text.append(piece.data() + (first ? 1 : 0), piece.data() + n);
        first = false;
        size_t pos = 0;
        for (;;) {
            const size_t end = text.find(u'\n', pos);
            if (end == String::npos)
                break;
            StringView line(text.data() + pos, end - pos - 1);
            pos = end + 1;
            const size_t a = line.find(u',');
            const size_t b = a == StringView::npos ? StringView::npos : line.find(u',', a + 1);
            if (b == StringView::npos || line.starts_with(u"cw"))
                continue;
            const size_t c = static_cast<size_t>(StrToIntDef(line.substr(0, a), 0));
            const size_t r = static_cast<size_t>(StrToIntDef(line.substr(a + 1, b - a - 1), 0));
            if (c < Columns && r < Rows) {
                cells[r * Columns + c] = String(line.substr(b + 1));
                ++kept;
            }
        }
        text.erase(0, pos);
    }
    std::fclose(file);
    return SecondsSince(start);
}

void BM_NativeFileAgainstPlainCode(benchmark::State& state) {
    Fixture& f = TheFixture();
    const std::string plainPath = f.folder + "/plain.log";
    const std::string gridPath = f.folder + "/grid.log";
    auto grid = TextGrid(Rows);
    for (auto _ : state) {
        const double plainSave = PlainSave(plainPath);
        const double gridSave = SecondsOf([&] { grid->SaveToFile(Utf8ToString(gridPath), true); });
        size_t kept = 0;
        const double plainLoad = PlainLoad(plainPath, kept);
        auto* target = new TAdvStringGrid(nullptr);
        const double gridLoad = SecondsOf([&] { target->LoadFromFile(Utf8ToString(gridPath)); });
        if (target->Cells(Columns - 1, Rows - 1) != grid->Cells(Columns - 1, Rows - 1) ||
            kept != size_t(Rows) * Columns)
            state.SkipWithError("the files did not load back");
        // The loaded grid is left to the end of the program.
        CountAgainstPlain(state, {"native file of 1,000,000 x 32:", 2, 2}, plainSave, gridSave, plainLoad,
                          gridLoad);
    }
}
BENCHMARK(BM_NativeFileAgainstPlainCode)->Iterations(1)->Unit(benchmark::kMillisecond);

// The resident set of the process, and its peak since the last ResetPeakMemory, in megabytes (Linux).
double StatusMegabytes(const char* field) {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    char line[256];
    double kilobytes = 0;
    const size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, field, length) == 0)
            kilobytes = std::atof(line + length + 1);
    std::fclose(status);
    return kilobytes / 1024;
}

void ResetPeakMemory() {
    if (std::FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs);
        std::fclose(refs);
    }
}

constexpr Integer ExportRows = 100000;

// The export's cells written by libxlsxwriter directly, in its constant-memory mode: a text that reads
// wholly as a number is written as one, as the spreadsheet server types it.
double PlainWorkbook(const std::string& path) {
    Fixture& f = TheFixture();
    const auto start = std::chrono::steady_clock::now();
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.use_zip64 = LXW_TRUE;
    lxw_workbook* workbook = workbook_new_opt(path.c_str(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    for (Integer r = 0; r < ExportRows; ++r)
        for (Integer c = 0; c < Columns; ++c) {
            const std::string text = StringToUtf8(f.TextOf(c, r));
            char* end = nullptr;
            const double value = std::strtod(text.c_str(), &end);
            if (!text.empty() && end == text.c_str() + text.size())
                worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), value, nullptr);
            else
                worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), text.c_str(), nullptr);
        }
    if (workbook_close(workbook) != LXW_NO_ERROR)
        return -1;
    return SecondsSince(start);
}

void BM_SpreadsheetExportAgainstNativeSave(benchmark::State& state) {
    Fixture& f = TheFixture();
    servers::RegisterServers();
    const String nativePath = Utf8ToString(f.folder + "/export.log");
    const String workbookPath = Utf8ToString(f.folder + "/export.xls");
    auto grid = TextGrid(ExportRows);
    for (auto _ : state) {
        const double plainExport = PlainWorkbook(f.folder + "/plain.xlsx");
        const double nativeSave = SecondsOf([&] { grid->SaveToFile(nativePath, true); });
        const double before = StatusMegabytes("VmRSS");
        ResetPeakMemory();
        const double exportSeconds = SecondsOf([&] { grid->SaveToXLS(workbookPath, true); });
        state.counters["native_save_ms"] = nativeSave * 1000;
        state.counters["plain_export_s"] = plainExport;
        state.counters["export_s"] = exportSeconds;
        state.counters["export_over_plain"] = exportSeconds / plainExport;
        state.counters["export_over_native"] = exportSeconds / nativeSave;
        bench::ReportBounded("spreadsheet export of 100,000 x 32 against libxlsxwriter",
                             state.counters["export_over_plain"], 1.2);
        state.counters["rss_before_mb"] = before;
        state.counters["peak_rss_mb"] = StatusMegabytes("VmHWM");
        state.counters["workbook_mb"] =
            double(std::filesystem::file_size(StringToUtf8(workbookPath))) / 1048576;
    }
}
BENCHMARK(BM_SpreadsheetExportAgainstNativeSave)->Iterations(1)->Unit(benchmark::kMillisecond);

constexpr Integer XmlRows = 200000;
constexpr Integer XmlLoadRows = 50000;

// The bytes written with fwrite in pieces, and flushed to disk.
double PlainWrite(const std::string& path, const std::string& bytes) {
    const auto start = std::chrono::steady_clock::now();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    for (size_t at = 0; at < bytes.size(); at += 1 << 16)
        std::fwrite(bytes.data() + at, 1, std::min<size_t>(1 << 16, bytes.size() - at), file);
    std::fflush(file);
    ::fsync(::fileno(file));
    std::fclose(file);
    return SecondsSince(start);
}

// fwrite of the bytes of the file at from, read beforehand, into to.
double PlainRewrite(const std::string& from, const std::string& to) {
    std::string bytes;
    if (!backend::ReadWholeFile(from, bytes, nullptr))
        return -1;
    return PlainWrite(to, bytes);
}

// SaveToXML and SaveToJSON of a 200,000 x 32 grid, each against fwrite of the bytes it wrote.
void BM_XmlAndJsonSaveAgainstFwrite(benchmark::State& state) {
    Fixture& f = TheFixture();
    auto grid = TextGrid(XmlRows);
    const std::string xmlPath = f.folder + "/grid.xml";
    const std::string jsonPath = f.folder + "/grid.json";
    const std::string plainPath = f.folder + "/plain.bytes";
    for (auto _ : state) {
        const double xmlSave =
            SecondsOf([&] { grid->SaveToXML(Utf8ToString(xmlPath), u"grid", u"row", nullptr); });
        const double xmlPlain = PlainRewrite(xmlPath, plainPath);
        const double jsonSave = SecondsOf([&] { grid->SaveToJSON(Utf8ToString(jsonPath), u"", nullptr); });
        const double jsonPlain = PlainRewrite(jsonPath, plainPath);
        state.counters["xml_mb"] = double(std::filesystem::file_size(xmlPath)) / 1048576;
        state.counters["xml_save_ms"] = xmlSave * 1000;
        state.counters["xml_fwrite_ms"] = xmlPlain * 1000;
        state.counters["xml_over_fwrite"] = xmlSave / xmlPlain;
        bench::ReportBounded("XML save against fwrite of its bytes", state.counters["xml_over_fwrite"], 3);
        state.counters["json_mb"] = double(std::filesystem::file_size(jsonPath)) / 1048576;
        state.counters["json_save_ms"] = jsonSave * 1000;
        state.counters["json_fwrite_ms"] = jsonPlain * 1000;
        state.counters["json_over_fwrite"] = jsonSave / jsonPlain;
        bench::ReportBounded("JSON save against fwrite of its bytes", state.counters["json_over_fwrite"], 3);
    }
    std::filesystem::remove(xmlPath);
    std::filesystem::remove(jsonPath);
    std::filesystem::remove(plainPath);
}
BENCHMARK(BM_XmlAndJsonSaveAgainstFwrite)->Iterations(1)->Unit(benchmark::kMillisecond);

// libxml2 alone: parse the file with the server's options and walk its records, keeping each field's
// text as a string of the system's (UTF-16).
double PlainXmlLoad(const std::string& path, size_t& kept) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<String> cells;
    cells.reserve(size_t(XmlLoadRows) * Columns);
    xmlDocPtr doc = xmlReadFile(
        path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (doc == nullptr)
        return -1;
    for (xmlNode* record = xmlDocGetRootElement(doc)->children; record != nullptr; record = record->next) {
        if (record->type != XML_ELEMENT_NODE)
            continue;
        for (xmlNode* field = record->children; field != nullptr; field = field->next) {
            if (field->type != XML_ELEMENT_NODE)
                continue;
            xmlChar* text = xmlNodeGetContent(field);
            cells.push_back(Utf8ToString(reinterpret_cast<const char*>(text)));
            xmlFree(text);
        }
    }
    xmlFreeDoc(doc);
    kept = cells.size();
    return SecondsSince(start);
}

// LoadFromXML of a 50,000 x 32 file through the XML DOM server, against libxml2 parsing and walking it.
void BM_XmlLoadAgainstLibxml2(benchmark::State& state) {
    Fixture& f = TheFixture();
    servers::RegisterServers();
    const std::string path = f.folder + "/load.xml";
    TextGrid(XmlLoadRows)->SaveToXML(Utf8ToString(path), u"grid", u"row", nullptr);
    for (auto _ : state) {
        size_t kept = 0;
        const double plain = PlainXmlLoad(path, kept);
        auto grid = std::make_unique<TAdvStringGrid>(nullptr);
        const double load = SecondsOf([&] { grid->LoadFromXML(Utf8ToString(path)); });
        if (kept != size_t(XmlLoadRows) * Columns || grid->RowCount() != XmlLoadRows ||
            grid->Cells(Columns - 1, XmlLoadRows - 1) != f.TextOf(Columns - 1, XmlLoadRows - 1))
            state.SkipWithError("the file did not load back");
        state.counters["libxml2_ms"] = plain * 1000;
        state.counters["load_ms"] = load * 1000;
        state.counters["load_over_libxml2"] = load / plain;
        bench::ReportBounded("XML load against libxml2 alone", state.counters["load_over_libxml2"], 2);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_XmlLoadAgainstLibxml2)->Iterations(1)->Unit(benchmark::kMillisecond);
// Reads a CSV file of plain fields in pieces, splits it into records and fields, keeping each text.
double PlainCSVLoad(const std::string& path, size_t& kept) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<String> cells(static_cast<size_t>(Rows) * Columns);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    std::string text;
    std::vector<char> piece(1 << 20);
    size_t n = 0;
    size_t row = 0;
    kept = 0;
    while ((n = std::fread(piece.data(), 1, piece.size(), file)) > 0) {
        text.append(piece.data(), n);
        size_t pos = 0;
        for (;;) {
            const size_t end = text.find('\n', pos);
            if (end == std::string::npos)
                break;
            std::string_view line(text.data() + pos, end - pos - 1);
            pos = end + 1;
            size_t column = 0;
            for (size_t from = 0; from <= line.size() && row < size_t(Rows); ++column) {
                const size_t comma = std::min(line.find(',', from), line.size());
                if (column < size_t(Columns)) {
                    cells[row * Columns + column] = Utf8ToString(line.substr(from, comma - from));
                    ++kept;
                }
                from = comma + 1;
            }
            ++row;
        }
        text.erase(0, pos);
    }
    std::fclose(file);
    return SecondsSince(start);
}

void BM_CSVAgainstPlainCode(benchmark::State& state) {
    Fixture& f = TheFixture();
    const std::string plainPath = f.folder + "/plain.csv";
    const std::string gridPath = f.folder + "/grid.csv";
    auto grid = TextGrid(Rows);
    for (auto _ : state) {
        const double gridSave = SecondsOf([&] { grid->SaveToCSV(Utf8ToString(gridPath)); });
        std::string bytes;
        backend::ReadWholeFile(gridPath, bytes, nullptr);
        const double plainSave = PlainWrite(plainPath, bytes);
        bytes = std::string();
        size_t kept = 0;
        const double plainLoad = PlainCSVLoad(plainPath, kept);
        auto target = std::make_unique<TAdvStringGrid>(nullptr);
        target->SetFixedCols(0);
        target->SetFixedRows(0);
        const double gridLoad = SecondsOf([&] { target->LoadFromCSV(Utf8ToString(gridPath)); });
        if (target->Cells(Columns - 1, Rows - 1) != grid->Cells(Columns - 1, Rows - 1) ||
            kept != size_t(Rows) * Columns)
            state.SkipWithError("the files did not load back");
        CountAgainstPlain(state, {"CSV of 1,000,000 x 32:", 3, 3}, plainSave, gridSave, plainLoad, gridLoad);
    }
}
BENCHMARK(BM_CSVAgainstPlainCode)->Iterations(1)->Unit(benchmark::kMillisecond);
constexpr Integer DatabaseRows = 100000;
constexpr Integer DatabaseFields = 8;

// A table of DatabaseRows records: integers, reals and short texts, made with SQLite directly.
bool MakeDatabase(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK)
        return false;
    bool ok = sqlite3_exec(db,
                           "CREATE TABLE Log (Id INTEGER, Port INTEGER, Level REAL, Flow REAL, "
                           "Name TEXT, State TEXT, Note TEXT, Stamp TEXT); BEGIN",
                           nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* insert = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "INSERT INTO Log VALUES (?, ?, ?, ?, ?, ?, ?, ?)", -1, &insert,
                                  nullptr) == SQLITE_OK;
    for (Integer r = 0; ok && r < DatabaseRows; ++r) {
        const std::string name = "module " + std::to_string(r % 97);
        const std::string stamp = "2026-01-15 10:" + std::to_string(10 + r % 50) + ":00";
        sqlite3_bind_int(insert, 1, r);
        sqlite3_bind_int(insert, 2, r % 16);
        sqlite3_bind_double(insert, 3, r / 8.0);
        sqlite3_bind_double(insert, 4, (r % 1000) * 0.25);
        sqlite3_bind_text(insert, 5, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 6, r % 3 ? "running" : "stopped", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 7, r % 5 ? "" : "checked by the console", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 8, stamp.c_str(), -1, SQLITE_TRANSIENT);
        ok = sqlite3_step(insert) == SQLITE_DONE && sqlite3_reset(insert) == SQLITE_OK;
    }
    sqlite3_finalize(insert);
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// The plain loop: every value of every record as text, in the form the grid shows it.
double PlainDatabaseLoad(const std::string& path, size_t& kept) {
    const auto start = std::chrono::steady_clock::now();
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM Log", -1, &select, nullptr);
    std::vector<String> values;
    while (sqlite3_step(select) == SQLITE_ROW)
        for (int i = 0; i < DatabaseFields; ++i) {
            switch (sqlite3_column_type(select, i)) {
            case SQLITE_INTEGER:
                values.push_back(IntToStr(Int64(sqlite3_column_int64(select, i))));
                break;
            case SQLITE_FLOAT:
                values.push_back(FloatToStr(sqlite3_column_double(select, i)));
                break;
            default:
                values.push_back(Utf8ToString(reinterpret_cast<const char*>(sqlite3_column_text(select, i))));
            }
        }
    sqlite3_finalize(select);
    sqlite3_close(db);
    kept = values.size();
    return SecondsSince(start);
}

void BM_DatabaseLoadAgainstPlainStepLoop(benchmark::State& state) {
    Fixture& f = TheFixture();
    servers::RegisterServers();
    const std::string path = f.folder + "/log.db";
    if (!MakeDatabase(path)) {
        state.SkipWithError("the database could not be made");
        return;
    }
    // The two sides by turns, the fastest of three each: a single run of each measures which of them
    // came first to the file and the heap more than the loads.
    constexpr int Turns = 3;
    for (auto _ : state) {
        double plain = 1e30;
        double load = 1e30;
        for (int turn = 0; turn < Turns; ++turn) {
            size_t kept = 0;
            plain = std::min(plain, PlainDatabaseLoad(path, kept));
            auto grid = std::make_unique<TAdvStringGrid>(nullptr);
            load = std::min(load, SecondsOf([&] { grid->LoadFromMDBTable(Utf8ToString(path), u"Log"); }));
            if (kept != size_t(DatabaseRows) * DatabaseFields || grid->RowCount() != DatabaseRows + 1 ||
                grid->Cells(1, DatabaseRows) != IntToStr(DatabaseRows - 1))
                state.SkipWithError("the table did not load");
        }
        state.counters["plain_load_ms"] = plain * 1000;
        state.counters["load_ms"] = load * 1000;
        state.counters["load_over_plain"] = load / plain;
        bench::ReportBounded("database load of 100,000 x 8 against a sqlite3 step loop",
                             state.counters["load_over_plain"], 2);
    }
}
BENCHMARK(BM_DatabaseLoadAgainstPlainStepLoop)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
