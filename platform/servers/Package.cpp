// Zip packages kept as their file's bytes and written again with some parts replaced (Package.h).
#include "platform/servers/Package.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <algorithm>

#include "platform/framework/ComObj.h"
#include "platform/rtl/UString.h"
#include "platform/servers/ZipMemory.h"

namespace servers {

namespace {

// Closes an unzip handle on every way out.
class Unzip {
public:
    // Opens the zip over the bytes through ZipMemoryReadFunctions, so nothing is read from disk;
    // when opening fails FZip stays null, and each caller tests *zip before using it.
    explicit Unzip(const std::string& bytes) {
        zlib_filefunc64_def functions = ZipMemoryReadFunctions(bytes);
        FZip = unzOpen2_64("", &functions);
    }
    ~Unzip() {
        if (FZip)
            unzClose(FZip);
    }
    Unzip(const Unzip&) = delete;
    Unzip& operator=(const Unzip&) = delete;
    unzFile operator*() const { return FZip; }

private:
    unzFile FZip = nullptr;
};

// The current entry's name and description; false when the directory is damaged.
bool CurrentEntry(unzFile zip, std::string& name, unz_file_info64& info) {
    char buffer[1024];
    if (unzGetCurrentFileInfo64(zip, &info, buffer, sizeof buffer, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    // The name is cut to at most 1023 bytes, one less than the buffer, whatever size_filename
    // says.
    name.assign(buffer, std::min<size_t>(info.size_filename, sizeof buffer - 1));
    return true;
}

} // namespace

// Walks the central directory once, in file order, recording each name. A container that does not
// open, a damaged entry or an encrypted one throws, so a constructed package lists no encrypted
// entry.
TPackage::TPackage(std::string bytes, const Char* source) : FBytes(std::move(bytes)), FSource(source) {
    Unzip zip(FBytes);
    if (!*zip)
        Fail(u"no zip container");
    for (int at = unzGoToFirstFile(*zip); at == UNZ_OK; at = unzGoToNextFile(*zip)) {
        std::string name;
        unz_file_info64 info{};
        if (!CurrentEntry(*zip, name, info))
            Fail(u"damaged zip directory");
        // Bit 0 of a zip entry's general purpose flag marks it as encrypted.
        if ((info.flag & 1) != 0)
            Fail(u"encrypted part " + Utf8ToString(name));
        FNames.push_back(std::move(name));
    }
}

void TPackage::Fail(const String& detail) const {
    throw EOleException(detail, kDispEException, FSource);
}

// A linear, exact byte comparison over FNames, so the lookup is case-sensitive.
bool TPackage::Has(const std::string& name) const {
    for (const std::string& candidate : FNames)
        if (candidate == name)
            return true;
    return false;
}

// Reopens the zip from FBytes on each call, so calls share no reader state. The declared size is
// checked first to refuse a large part cheaply, then the bytes actually read are counted against
// the same limit.
std::string TPackage::Read(const std::string& name, Int64 limit) const {
    Unzip zip(FBytes);
    unz_file_info64 info{};
    if (!*zip || unzLocateFile(*zip, name.c_str(), 0) != UNZ_OK ||
        unzGetCurrentFileInfo64(*zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        Fail(u"no readable " + Utf8ToString(name));
    if (Int64(info.uncompressed_size) > limit)
        Fail(Utf8ToString(name) + u" too large");
    if (unzOpenCurrentFile(*zip) != UNZ_OK)
        Fail(u"no readable " + Utf8ToString(name));
    // The declared size is only a hint: the part grows as it is read, never past the limit.
    std::string part;
    bool ok = true;
    bool tooLarge = false;
    char buffer[65536];
    for (;;) {
        const int count = unzReadCurrentFile(*zip, buffer, sizeof buffer);
        // For example, with limit 100, 90 bytes kept and a chunk of 20, the total of 110 exceeds
        // the limit and reading stops before appending.
        tooLarge = count > 0 && Int64(part.size()) + count > limit;
        if (count < 0 || tooLarge) {
            ok = false;
            break;
        }
        if (count == 0)
            break;
        part.append(buffer, size_t(count));
    }
    // The CRC is compared when the entry is closed, so a part whose bytes decompress but do not
    // match its checksum is refused here.
    if (unzCloseCurrentFile(*zip) == UNZ_CRCERROR)
        ok = false;
    // The size failure is raised before the generic one so the message names the cause.
    if (tooLarge)
        Fail(Utf8ToString(name) + u" too large");
    if (!ok)
        Fail(u"no readable " + Utf8ToString(name));
    return part;
}

// The three minizip steps are joined with &&, so a failed open skips writing and closing. The
// zip64 flag is asked for only when the part reaches 0xFFFFFFFF bytes.
bool AddZipPart(void* zip, const std::string& name, const std::string& bytes) {
    zip_fileinfo info{};
    info.tmz_date.tm_year = 2000;
    info.tmz_date.tm_mday = 1;
    return zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                 Z_DEFAULT_COMPRESSION, bytes.size() >= 0xFFFFFFFFu) == ZIP_OK &&
           zipWriteInFileInZip(zip, bytes.data(), unsigned(bytes.size())) == ZIP_OK &&
           zipCloseFileInZip(zip) == ZIP_OK;
}

// Writes into out through ZipMemoryFunctions, walking the source entries in their order, then
// appending the added parts. ok gathers any failure so that the target is still closed before Fail
// throws.
std::string TPackage::Write(const std::map<std::string, std::string>& replaced,
                            const std::vector<std::pair<std::string, std::string>>& added,
                            const std::vector<std::string>& removed) const {
    std::string out;
    zlib_filefunc64_def functions = ZipMemoryFunctions(out);
    zipFile target = zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &functions);
    if (!target)
        Fail(u"the package could not be made");
    bool ok = true;
    {
        // Scoped so the source reader is closed before the added parts are written.
        Unzip source(FBytes);
        ok = *source != nullptr;
        for (int at = ok ? unzGoToFirstFile(*source) : UNZ_END_OF_LIST_OF_FILE; ok && at == UNZ_OK;
             at = unzGoToNextFile(*source)) {
            std::string name;
            unz_file_info64 info{};
            ok = CurrentEntry(*source, name, info);
            if (!ok)
                break;
            // Removal is checked before replacement, so a name in both lists is left out.
            if (std::find(removed.begin(), removed.end(), name) != removed.end())
                continue;
            if (const auto replacement = replaced.find(name); replacement != replaced.end()) {
                ok = AddZipPart(target, name, replacement->second);
                continue;
            }
            // A stored part is copied as it is stored: its raw bytes, with the checksum and sizes the
            // file gave, so that it stays exactly what it was, even a part no reader here understands.
            int method = 0;
            int level = 0;
            // Raw mode (last argument 1) reads the stored compressed bytes without inflating them
            // and reports the method and level for the new entry.
            if (unzOpenCurrentFile2(*source, &method, &level, 1) != UNZ_OK) {
                ok = false;
                break;
            }
            zip_fileinfo fileInfo{};
            fileInfo.dosDate = info.dosDate;
            fileInfo.internal_fa = info.internal_fa;
            fileInfo.external_fa = info.external_fa;
            // The new entry is opened raw with the same method and level, so the bytes read above
            // go in unchanged.
            ok = zipOpenNewFileInZip2_64(target, name.c_str(), &fileInfo, nullptr, 0, nullptr, 0, nullptr,
                                         method, level, 1, info.uncompressed_size >= 0xFFFFFFFFu) == ZIP_OK;
            char buffer[65536];
            ZPOS64_T copied = 0;
            while (ok) {
                const int count = unzReadCurrentFile(*source, buffer, sizeof buffer);
                if (count < 0)
                    ok = false;
                if (count <= 0)
                    break;
                copied += ZPOS64_T(count);
                ok = zipWriteInFileInZip(target, buffer, unsigned(count)) == ZIP_OK;
            }
            // The raw bytes copied must add up to the compressed size the directory declared;
            // fewer means a truncated part.
            ok = ok && copied == info.compressed_size;
            unzCloseCurrentFile(*source);
            // Closing raw stamps the entry with the source's uncompressed size and CRC, which
            // cannot be computed from compressed bytes. It runs even after a failure so that the
            // entry is closed.
            if (zipCloseFileInZipRaw64(target, info.uncompressed_size, info.crc) != ZIP_OK)
                ok = false;
        }
    }
    for (size_t i = 0; ok && i < added.size(); ++i)
        ok = AddZipPart(target, added[i].first, added[i].second);
    // Closed whether or not a part failed, so minizip's handle is released before Fail throws.
    if (zipClose(target, nullptr) != ZIP_OK)
        ok = false;
    if (!ok)
        Fail(u"a part could not be copied");
    return out;
}

} // namespace servers
