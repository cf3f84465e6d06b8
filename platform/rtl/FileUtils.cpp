// The framework's file routines on the backend's files: integer handles are the backend's descriptors.
#include "platform/rtl/FileUtils.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/backend/file.h"
#include "platform/rtl/UString.h"
#include "platform/win32/winerror.h"

namespace {

// The backend path of a name. A character 0 would cut the name short at the system edge and reach a
// different file: such a name is refused as invalid.
bool ToPath(const String& name, std::string& path) {
    // On refusal path is left untouched and the caller returns its own failure value without
    // reaching the backend.
    if (name.find(u'\0') != String::npos) {
        SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    path = StringToUtf8(name);
    return true;
}

// Every backend failure below goes through here, so GetLastError reports the Win32 code that
// Win32ErrorFromErrno gives for the errno.
void SetErrnoError(int error) {
    SetLastError(Win32ErrorFromErrno(error));
}

// Shared by FileOpen and FileCreate: a name refused by ToPath leaves ERROR_INVALID_NAME and opens
// nothing, and a backend failure goes through SetFileLastError so a missing folder is told from a
// missing file.
Integer OpenHandle(const String& fileName, backend::FileAccess access, backend::FileCreation creation) {
    std::string path;
    if (!ToPath(fileName, path))
        return -1;
    int error = 0;
    const int fd = backend::OpenFile(path, access, creation, &error);
    if (fd < 0) {
        SetFileLastError(fileName, error);
        return -1;
    }
    // The backend's descriptor, never negative here, is the handle itself, which the other handle
    // functions pass straight back to the backend.
    return fd;
}

} // namespace

void SetFileLastError(const String& fileName, int errnoValue) {
    SetErrnoError(errnoValue);
    // For ENOENT the name's folder is tested, and a name with no folder part is tested as the
    // current folder ".". Example: "/no/such/a.txt" with "/no/such" missing ends as
    // ERROR_PATH_NOT_FOUND instead of the code mapped from ENOENT.
    const String folder = ExtractFileDir(fileName);
    if (errnoValue == ENOENT && !backend::DirectoryExists(folder.empty() ? "." : StringToUtf8(folder)))
        SetLastError(ERROR_PATH_NOT_FOUND);
}

Integer FileOpen(const String& fileName, LongWord mode) {
    backend::FileAccess access;
    // Only the low two bits choose the access, so share bits are ignored, and the value 3, which
    // names no access, is refused. Example: fmOpenReadWrite | fmShareDenyWrite is 0x22, whose low
    // bits 2 give ReadWrite.
    switch (mode & 3) {
    case fmOpenRead:
        access = backend::FileAccess::Read;
        break;
    case fmOpenWrite:
        access = backend::FileAccess::Write;
        break;
    case fmOpenReadWrite:
        access = backend::FileAccess::ReadWrite;
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    return OpenHandle(fileName, access, backend::FileCreation::OpenExisting);
}

Integer FileCreate(const String& fileName) {
    return OpenHandle(fileName, backend::FileAccess::ReadWrite, backend::FileCreation::CreateAlways);
}

Integer FileCreateScratch(const String& fileName, String& scratchName) {
    std::string name;
    int error = 0;
    // The name is made absolute so the backend gets a full path to place the scratch file beside,
    // and it is expanded again for the error so SetFileLastError tests the same folder.
    const int fd = backend::MakeScratchFile(StringToUtf8(ExpandFileName(fileName)), name, &error);
    if (fd < 0) {
        SetFileLastError(ExpandFileName(fileName), error);
        return -1;
    }
    // scratchName is set only on success; on failure it keeps what the caller passed.
    scratchName = Utf8ToString(name);
    return fd;
}

Integer FileRead(Integer handle, void* buffer, LongWord count) {
    int error = 0;
    // The answer is an Integer: a larger request reads what fits in one.
    const std::int64_t n = backend::ReadFile(handle, buffer, std::min<std::int64_t>(count, INT_MAX), &error);
    // A negative answer from the backend is the failure; 0 is the end of the file and is returned
    // as is.
    if (n < 0) {
        SetErrnoError(error);
        return -1;
    }
    return static_cast<Integer>(n);
}

Integer FileWrite(Integer handle, const void* buffer, LongWord count) {
    int error = 0;
    // Capped as in FileRead, so a count above INT_MAX writes at most INT_MAX bytes and the caller
    // sees a short write.
    const std::int64_t n = backend::WriteFile(handle, buffer, std::min<std::int64_t>(count, INT_MAX), &error);
    if (n < 0) {
        SetErrnoError(error);
        return -1;
    }
    return static_cast<Integer>(n);
}

Int64 FileSeek(Integer handle, Int64 offset, Integer origin) {
    backend::SeekOrigin from;
    // The origins 0, 1 and 2 are those of FileUtils.h; any other value fails before the backend is
    // asked.
    switch (origin) {
    case 0:
        from = backend::SeekOrigin::Begin;
        break;
    case 1:
        from = backend::SeekOrigin::Current;
        break;
    case 2:
        from = backend::SeekOrigin::End;
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    int error = 0;
    const std::int64_t at = backend::SeekFile(handle, offset, from, &error);
    if (at < 0) {
        SetErrnoError(error);
        return -1;
    }
    // The position is counted from the start of the file, whatever origin was used.
    return at;
}

void FileClose(Integer handle) {
    int error = 0;
    // A negative handle, such as the -1 a failed open answers, is skipped without touching the
    // last error.
    if (handle >= 0 && !backend::CloseFile(handle, &error))
        SetErrnoError(error);
}

bool FileExists(const String& fileName) {
    std::string path;
    // A name holding a character 0 answers false here without asking the backend.
    return ToPath(fileName, path) && backend::FileExists(path);
}

bool DirectoryExists(const String& directory) {
    std::string path;
    return ToPath(directory, path) && backend::DirectoryExists(path);
}

bool ForceDirectories(const String& directory) {
    if (directory.empty()) {
        SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    // A trailing delimiter is dropped so "a/b/" reaches the backend as "a/b"; for "/" that leaves
    // nothing, so the root is passed as it was.
    String name = ExcludeTrailingPathDelimiter(directory);
    if (name.empty())
        name = directory; // the root
    std::string path;
    if (!ToPath(name, path))
        return false;
    int error = 0;
    if (!backend::ForceDirectories(path, &error)) {
        SetErrnoError(error);
        return false;
    }
    return true;
}

bool DeleteFile(const String& fileName) {
    std::string path;
    if (!ToPath(fileName, path))
        return false;
    int error = 0;
    if (!backend::DeleteFile(path, &error)) {
        SetErrnoError(error);
        return false;
    }
    return true;
}

bool RenameFile(const String& oldName, const String& newName) {
    std::string from;
    std::string to;
    if (!ToPath(oldName, from) || !ToPath(newName, to))
        return false;
    // The system's code expects Windows' rule: renaming never replaces an existing file.
    if (backend::StatFile(to).exists) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return false;
    }
    int error = 0;
    if (!backend::RenameFile(from, to, &error)) {
        SetErrnoError(error);
        return false;
    }
    return true;
}

String ExtractFilePath(const String& fileName) {
    // Example: "/data/a.png" gives "/data/"; a name with no delimiter gives an empty path.
    const size_t slash = fileName.rfind(PathDelim);
    return slash == String::npos ? String() : fileName.substr(0, slash + 1);
}

String ExtractFileDir(const String& fileName) {
    const size_t slash = fileName.rfind(PathDelim);
    if (slash == String::npos)
        return String();
    // The delimiter stays when it is the root or follows another delimiter.
    if (slash > 0 && fileName[slash - 1] != PathDelim)
        return fileName.substr(0, slash);
    // Example: "/a.png" gives "/" and "a//b" gives "a//", while "/data/a.png" took the branch
    // above and gave "/data".
    return fileName.substr(0, slash + 1);
}

String ExtractFileName(const String& fileName) {
    const size_t slash = fileName.rfind(PathDelim);
    // Example: "/data/a.png" gives "a.png"; a name ending in a delimiter gives an empty name.
    return slash == String::npos ? fileName : fileName.substr(slash + 1);
}

String ExtractFileExt(const String& fileName) {
    // Searching for the last '.' or '/' keeps a dot in a folder name from counting: "/a.b/c" finds
    // the '/' and has no extension, while "/a/c.tar.gz" gives ".gz".
    const size_t at = fileName.find_last_of(u"./");
    return at != String::npos && fileName[at] == u'.' ? fileName.substr(at) : String();
}

String ChangeFileExt(const String& fileName, const String& extension) {
    // Without an extension the new one is appended, so "/a.b/c" with ".txt" gives "/a.b/c.txt";
    // with one it replaces from the dot, so "c.tar.gz" gives "c.tar.txt".
    const size_t at = fileName.find_last_of(u"./");
    if (at == String::npos || fileName[at] != u'.')
        return fileName + extension;
    return fileName.substr(0, at) + extension;
}

String IncludeTrailingPathDelimiter(const String& path) {
    if (!path.empty() && path.back() == PathDelim)
        return path;
    return path + PathDelim;
}

String ExcludeTrailingPathDelimiter(const String& path) {
    // Only one delimiter is removed: "a//" gives "a/", and "/" gives an empty string, which
    // ForceDirectories takes as the root.
    if (!path.empty() && path.back() == PathDelim)
        return path.substr(0, path.size() - 1);
    return path;
}

String ExpandFileName(const String& fileName) {
    if (fileName.empty())
        return String();
    // If the current folder cannot be read GetCurrentDir answers empty, and the delimiter added to
    // it makes a relative name resolve from the root.
    const String full =
        fileName.front() == PathDelim ? fileName : IncludeTrailingPathDelimiter(GetCurrentDir()) + fileName;
    std::vector<String> parts;
    size_t pos = 0;
    // The loop runs up to pos equal to the size so the part after the last delimiter is taken too.
    // Example: "/a/./b/../c" keeps a, adds b, drops it for "..", adds c, giving "/a/c"; a ".." at
    // the root is dropped.
    while (pos <= full.size()) {
        size_t end = full.find(PathDelim, pos);
        if (end == String::npos)
            end = full.size();
        String part = full.substr(pos, end - pos);
        if (part == u"..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != u".") {
            parts.push_back(std::move(part));
        }
        pos = end + 1;
    }
    String result;
    for (const String& part : parts)
        result += PathDelim + part;
    // An empty result is the root, and a trailing delimiter of the input is kept, so "/a/b/" gives
    // "/a/b/".
    if (result.empty() || full.back() == PathDelim)
        result.push_back(PathDelim);
    return result;
}

String GetCurrentDir() {
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    // On failure the last error is set, and the empty answer makes ExpandFileName resolve relative
    // names from the root.
    if (error) {
        SetErrnoError(error.value());
        return String();
    }
    return Utf8ToString(current.native());
}

String GetHomePath() {
    // One trailing delimiter is dropped, and an empty answer from the backend stays empty.
    return ExcludeTrailingPathDelimiter(Utf8ToString(backend::HomeDirectory()));
}
