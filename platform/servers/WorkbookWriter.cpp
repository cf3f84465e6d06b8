// Saving the in-memory workbook as an xlsx file with libxlsxwriter, a row at a time in its constant-memory
// mode, into a temporary file that replaces the target only once complete.
#include <minizip/unzip.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "platform/framework/ComObj.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Exhaustion.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/UString.h"
#include "platform/servers/Workbook.h"
#include "platform/win32/winerror.h"

namespace servers {

namespace {

[[noreturn]] void SaveFailed(const String& fileName, const String& cause) {
    throw EOleException(u"Cannot save the workbook \"" + fileName + u"\". " + cause, kDispEException,
                        kSpreadsheetSource);
}

struct WorkbookCloser {
    void operator()(lxw_workbook* workbook) const { workbook_close(workbook); }
};

// Copies the finished temporary file over the target through a committing stream, so that the target is
// flushed and replaced in one rename.
void Replace(const String& temporary, const String& fileName) {
    TFileStream source(temporary, fmOpenRead | fmShareDenyWrite);
    TAtomicFileStream target(fileName);
    std::unique_ptr<char[]> buffer(new char[1 << 20]);
    for (;;) {
        const Integer count = source.Read(buffer.get(), 1 << 20);
        if (count <= 0)
            break;
        target.WriteBuffer(buffer.get(), count);
    }
    target.Commit();
}

// The first and last bytes of one part of a package as it is read, to tell whether an XML part runs to
// its root element's end.
class PartEnds {
public:
    void Take(const char* data, size_t count) {
        FSize += count;
        if (FHead.size() < kKept)
            FHead.append(data, std::min(count, kKept - FHead.size()));
        FTail.append(data, count);
        if (FTail.size() > 2 * kKept)
            FTail.erase(0, FTail.size() - kKept);
    }
    // Whether the part is an XML document that ends where its root element does.
    bool XmlWhole() const {
        size_t at = 0;
        // The root is the first element after the declaration, comments and blanks.
        for (;;) {
            at = FHead.find('<', at);
            if (at == std::string::npos || at + 1 >= FHead.size())
                return false;
            if (FHead[at + 1] != '?' && FHead[at + 1] != '!')
                break;
            ++at;
        }
        const size_t nameEnd = FHead.find_first_of(" \t\r\n/>", at + 1);
        if (nameEnd == std::string::npos)
            return false;
        const std::string closing = "</" + FHead.substr(at + 1, nameEnd - at - 1) + ">";
        size_t end = FTail.find_last_not_of(" \t\r\n");
        if (end == std::string::npos)
            return false;
        ++end;
        if (end >= closing.size() && FTail.compare(end - closing.size(), closing.size(), closing) == 0)
            return true;
        // A root without content closes itself.
        const size_t rootEnd = FHead.find('>', nameEnd);
        const size_t trailing = FTail.size() - end;
        return rootEnd != std::string::npos && FHead[rootEnd - 1] == '/' && rootEnd + 1 == FSize - trailing;
    }

private:
    static constexpr size_t kKept = 1024;
    std::string FHead;
    std::string FTail;
    size_t FSize = 0;
};

// Whether the workbook file the library finished holds every part whole. The library writes its parts
// through temporary files of its own and does not look at what those writes answer: where they fail (a
// full temporary folder) it packs what they hold, empty or cut off, and reports success. Every part must
// inflate to its checksum and, being XML, run to its root element's end.
bool WorkbookFileIsWhole(const String& path) {
    const std::string name = StringToUtf8(path);
    unzFile zip = unzOpen64(name.c_str());
    if (!zip)
        return false;
    struct Closer {
        unzFile zip;
        ~Closer() { unzClose(zip); }
    } closer{zip};
    std::unique_ptr<char[]> buffer(new char[1 << 16]);
    int parts = 0;
    int at = unzGoToFirstFile(zip);
    for (; at == UNZ_OK; at = unzGoToNextFile(zip), ++parts) {
        if (unzOpenCurrentFile(zip) != UNZ_OK)
            return false;
        PartEnds ends;
        int count = 0;
        while ((count = unzReadCurrentFile(zip, buffer.get(), 1 << 16)) > 0)
            ends.Take(buffer.get(), size_t(count));
        if (unzCloseCurrentFile(zip) != UNZ_OK || count < 0 || !ends.XmlWhole())
            return false;
    }
    return at == UNZ_END_OF_LIST_OF_FILE && parts > 0;
}

// The workbook's number formats: the locale's date and time forms, and one of fixed decimals for each
// number of decimals a cell is shown with, made when a cell first needs it.
struct SheetFormats {
    lxw_workbook* book;
    lxw_format* date;
    lxw_format* time;
    lxw_format* dateTime;
    lxw_format* fixed[kMaxFixedDecimals + 1] = {};

    lxw_format* Fixed(Byte decimals) {
        if (decimals == 0 || decimals > kMaxFixedDecimals)
            return nullptr;
        lxw_format*& format = fixed[decimals];
        if (!format) {
            format = workbook_add_format(book);
            format_set_num_format(format, ("0." + std::string(decimals, '0')).c_str());
        }
        return format;
    }
};

lxw_error WriteSheet(lxw_worksheet* worksheet, const TSheetData& sheet, SheetFormats& formats) {
    std::string utf8;
    for (const TSheetRow& row : sheet.Rows()) {
        const lxw_row_t r = lxw_row_t(row.row - 1);
        for (const TSheetCell& cell : row.cells) {
            const lxw_col_t c = lxw_col_t(cell.Col() - 1);
            lxw_error error = LXW_NO_ERROR;
            switch (cell.Type()) {
            case varDate: {
                const double date = cell.Number();
                lxw_format* format = std::trunc(date) == date ? formats.date
                                     : std::trunc(date) == 0  ? formats.time
                                                              : formats.dateTime;
                error = worksheet_write_number(worksheet, r, c, date, format);
                break;
            }
            case varBoolean:
                error = worksheet_write_boolean(worksheet, r, c, cell.Boolean(), nullptr);
                break;
            case varUString:
                utf8 = StringToUtf8(cell.Text());
                error = worksheet_write_string(worksheet, r, c, utf8.c_str(), nullptr);
                break;
            case varError:
                // The file form has no plain error cell without a formula; the error's name stands in.
                error = worksheet_write_string(worksheet, r, c, "#N/A", nullptr);
                break;
            default:
                error =
                    worksheet_write_number(worksheet, r, c, cell.Number(), formats.Fixed(cell.Decimals()));
                break;
            }
            if (error != LXW_NO_ERROR)
                return error;
        }
    }
    return LXW_NO_ERROR;
}

} // namespace

// The spreadsheet number format for one of the locale's date or time formats: the framework's "n" for
// minutes becomes "m" after an hour, "AMPM" becomes "AM/PM", and the locale's date and time separators
// replace "/" and ":".
std::string SheetDateFormat(StringView format) {
    String out;
    auto literal = [&out](Char c) {
        if (c != u'/' && c != u':' && c != u'.' && c != u'-' && c != u' ' && c != u',')
            out += u'\\';
        out += c;
    };
    for (size_t i = 0; i < format.size(); ++i) {
        const Char c = format[i];
        const Char upper = c >= u'a' && c <= u'z' ? Char(c - 32) : c;
        if (format.substr(i, 4) == u"AMPM" || format.substr(i, 4) == u"ampm") {
            out += u"AM/PM";
            i += 3;
        } else if (format.substr(i, 5) == u"AM/PM" || format.substr(i, 5) == u"am/pm" ||
                   format.substr(i, 3) == u"A/P" || format.substr(i, 3) == u"a/p") {
            const size_t length = format[i + 1] == u'/' ? 3 : 5;
            out += format.substr(i, length);
            i += length - 1;
        } else if (upper == u'N') {
            out += u'm';
        } else if (upper == u'D' || upper == u'Y' || upper == u'H' || upper == u'S' || upper == u'M') {
            out += Char(upper == u'M' ? u'm' : c | 0x20);
        } else if (c == u'/') {
            literal(FormatSettings.DateSeparator);
        } else if (c == u':') {
            literal(FormatSettings.TimeSeparator);
        } else if (c == u'"' || c == u'\'') {
            const size_t end = format.find(c, i + 1);
            const StringView quoted =
                format.substr(i + 1, end == StringView::npos ? StringView::npos : end - i - 1);
            out += u'"';
            out += quoted;
            out += u'"';
            i = end == StringView::npos ? format.size() : end;
        } else {
            literal(c);
        }
    }
    return StringToUtf8(out);
}

namespace {

void WriteWorkbook(const TWorkbookData& workbook, const String& fileName) {
    if (workbook.source) {
        std::string bytes;
        try {
            bytes = EditedWorkbookBytes(workbook);
        } catch (const EOleException& e) {
            SaveFailed(fileName, e.Message());
        }
        try {
            TAtomicFileStream file(fileName);
            for (size_t at = 0; at < bytes.size(); at += size_t(1) << 20)
                file.WriteBuffer(bytes.data() + at, Integer(std::min(bytes.size() - at, size_t(1) << 20)));
            file.Commit();
        } catch (const Exception& e) {
            SaveFailed(fileName, e.Message());
        }
        return;
    }
    String temporary;
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.use_zip64 = LXW_TRUE;
    // The library says no more than that it could not create its file: making the file first gives the
    // system's reason (a missing folder, a name under a file, no right to write there).
    const Integer made = FileCreateScratch(fileName, temporary);
    if (made < 0)
        SaveFailed(fileName, SysErrorMessage(GetLastError()));
    FileClose(made);
    const std::string temporaryUtf8 = StringToUtf8(temporary);
    // The temporary file goes however the save ends, a failed allocation in it too.
    struct Removal {
        const String& path;
        ~Removal() { DeleteFile(path); }
    } removal{temporary};
    lxw_error error = LXW_NO_ERROR;
    int closeErrno = 0;
    {
        std::unique_ptr<lxw_workbook, WorkbookCloser> book(workbook_new_opt(temporaryUtf8.c_str(), &options));
        if (!book)
            SaveFailed(fileName, u"Out of memory.");
        auto makeFormat = [&](StringView format) {
            lxw_format* result = workbook_add_format(book.get());
            format_set_num_format(result, SheetDateFormat(format).c_str());
            return result;
        };
        SheetFormats formats{
            book.get(), makeFormat(FormatSettings.ShortDateFormat), makeFormat(FormatSettings.LongTimeFormat),
            makeFormat(FormatSettings.ShortDateFormat + u" " + FormatSettings.LongTimeFormat)};
        for (size_t i = 0; i < workbook.sheets.size() && error == LXW_NO_ERROR; ++i) {
            const std::string name = StringToUtf8(workbook.sheets[i]->Name());
            lxw_worksheet* worksheet = workbook_add_worksheet(book.get(), name.c_str());
            if (!worksheet) {
                error = LXW_ERROR_PARAMETER_VALIDATION;
                break;
            }
            if (i == workbook.activeSheet)
                worksheet_activate(worksheet);
            error = WriteSheet(worksheet, *workbook.sheets[i], formats);
        }
        if (error == LXW_NO_ERROR) {
            errno = 0;
            error = workbook_close(book.release());
            closeErrno = errno;
        }
    }
    // The library's failure to write its file leaves the system's reason in errno (a full disk, say),
    // which says more than the library's own words.
    if (error == LXW_ERROR_ZIP_FILE_OPERATION && closeErrno != 0)
        SaveFailed(fileName, SysErrorMessage(Win32ErrorFromErrno(closeErrno)));
    if (error != LXW_NO_ERROR)
        SaveFailed(fileName, Utf8ToString(lxw_strerror(error)));
    // A write the library let pass leaves the reason it failed for in errno (a full disk, say).
    if (!WorkbookFileIsWhole(temporary))
        SaveFailed(fileName, SysErrorMessage(Win32ErrorFromErrno(closeErrno != 0 ? closeErrno : EIO)));
    try {
        Replace(temporary, fileName);
    } catch (const Exception& e) {
        SaveFailed(fileName, e.Message());
    }
}

} // namespace

void WriteWorkbookFile(const TWorkbookData& workbook, const String& fileName) {
    // A save that memory cannot hold fails as any other failed save does, the file left as it was.
    RaiseOnExhaustion([&] { WriteWorkbook(workbook, fileName); },
                      [&] { SaveFailed(fileName, u"Out of memory."); });
}

} // namespace servers
