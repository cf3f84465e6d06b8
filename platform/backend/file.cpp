// POSIX implementation of the platform's file calls.
#include "platform/backend/file.h"

#include "platform/backend/file_p.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace backend {

using file_internal::Fail;
using file_internal::NotRegularFileError;
using file_internal::ParentOf;

// Opens the folder read-only only to get a descriptor that fsync can flush. EINVAL from fsync
// counts as success. Fail runs before close so that the stored errno is the fsync's, not one the
// close might set.
bool file_internal::SyncDirectory(const std::string& path, int* error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return Fail(error);
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL; // some file systems cannot sync folders
    if (!ok)
        Fail(error);
    ::close(fd);
    return ok;
}

namespace {

// Refuses an existing path that is not a regular file before anything opens it; a missing path passes.
bool CheckNotSpecialFile(const std::string& path, int* error) {
    // A failed stat, a missing path among them, passes, so that the open below reports the real
    // error. stat follows symbolic links, so a link to a regular file passes too.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode))
        return true;
    if (error)
        *error = NotRegularFileError(st.st_mode);
    return false;
}

} // namespace

int OpenFile(const std::string& path, FileAccess access, FileCreation creation, int* error) {
    // O_CLOEXEC keeps the descriptor out of programs this process starts with exec.
    int flags = O_CLOEXEC;
    switch (access) {
    case FileAccess::Read:
        flags |= O_RDONLY;
        break;
    case FileAccess::Write:
        flags |= O_WRONLY;
        break;
    case FileAccess::ReadWrite:
        flags |= O_RDWR;
        break;
    }
    switch (creation) {
    case FileCreation::OpenExisting:
        break;
    case FileCreation::OpenAlways:
        flags |= O_CREAT;
        break;
    case FileCreation::CreateAlways:
        flags |= O_CREAT | O_TRUNC;
        break;
    case FileCreation::CreateNew:
        flags |= O_CREAT | O_EXCL;
        break;
    case FileCreation::TruncateExisting:
        flags |= O_TRUNC;
        break;
    }
    // Truncating through a read-only descriptor is left undefined by POSIX, so read access is
    // widened here: Read with TruncateExisting opens as O_RDWR | O_TRUNC.
    if ((flags & O_TRUNC) && access == FileAccess::Read)
        flags = (flags & ~O_RDONLY) | O_RDWR;
    // Only regular files open. The path is looked at first, so that a device is never opened at all;
    // the open itself does not wait (a FIFO swapped in meanwhile would block it until its other end
    // came), and what it opened is looked at again.
    if (!CheckNotSpecialFile(path, error))
        return -1;
    int fd;
    do {
        // EINTR retries the open. O_NOCTTY keeps a terminal from becoming the controlling one.
        // 0666 is trimmed by the umask for a file the open creates.
        fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        Fail(error);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        Fail(error);
        ::close(fd);
        return -1;
    }
    // This second check catches a special file that took the path between the stat above and the
    // open.
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        if (error)
            *error = NotRegularFileError(st.st_mode);
        return -1;
    }
    // Reads and writes of the file block as any file's do.
    const int status = ::fcntl(fd, F_GETFL);
    // Only O_NONBLOCK is cleared, and the other status flags are kept; a failure here closes the
    // descriptor, as every failure after the open does.
    if (status == -1 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == -1) {
        Fail(error);
        ::close(fd);
        return -1;
    }
    return fd;
}

bool CloseFile(int fd, int* error) {
    // Fail always answers false, so this form, used through the file, gives true only when the
    // call itself succeeded.
    return ::close(fd) == 0 || Fail(error);
}

std::int64_t ReadFile(int fd, void* buffer, std::int64_t count, int* error) {
    ssize_t n;
    do {
        // A single read: it may answer fewer bytes than count, and a caller that needs them all
        // loops as ReadWholeFile does.
        n = ::read(fd, buffer, static_cast<size_t>(count));
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        Fail(error);
        return -1;
    }
    return n;
}

std::int64_t WriteFile(int fd, const void* buffer, std::int64_t count, int* error) {
    const char* p = static_cast<const char*>(buffer);
    std::int64_t done = 0;
    // Short writes go on from where they stopped; a count of 0 answers 0 without calling write.
    while (done < count) {
        ssize_t n = ::write(fd, p + done, static_cast<size_t>(count - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail(error);
            return -1;
        }
        done += n;
    }
    return done;
}

std::int64_t SeekFile(int fd, std::int64_t offset, SeekOrigin origin, int* error) {
    // Any origin other than Begin or Current is taken as End.
    int whence = origin == SeekOrigin::Begin ? SEEK_SET : origin == SeekOrigin::Current ? SEEK_CUR : SEEK_END;
    off_t at = ::lseek(fd, static_cast<off_t>(offset), whence);
    if (at < 0) {
        Fail(error);
        return -1;
    }
    return at;
}

std::int64_t FileSize(int fd, int* error) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        Fail(error);
        return -1;
    }
    return st.st_size;
}

bool TruncateFile(int fd, std::int64_t size, int* error) {
    return ::ftruncate(fd, static_cast<off_t>(size)) == 0 || Fail(error);
}

bool SyncFile(int fd, int* error) {
    return ::fsync(fd) == 0 || Fail(error);
}

void StartWriteback(int fd) {
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

FileStamp StatFile(const std::string& path) {
    FileStamp stamp;
    struct stat st {};
    // A path that cannot be stat'ed answers the default stamp, with exists false, and so compares
    // equal to any other missing file's stamp.
    if (::stat(path.c_str(), &st) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.modifiedNanoseconds =
        static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return stamp;
}

bool ReadWholeFile(const std::string& path, std::string& contents, int* error) {
    int fd = OpenFile(path, FileAccess::Read, FileCreation::OpenExisting, error);
    if (fd < 0)
        return false;
    // The caller's text is cleared only once the open succeeds; a read failure leaves the part
    // read so far in it.
    contents.clear();
    char buffer[65536];
    for (;;) {
        std::int64_t n = ReadFile(fd, buffer, sizeof buffer, error);
        if (n < 0) {
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        contents.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

bool CopyFile(const std::string& from, const std::string& to, int* error) {
    std::string contents;
    // The whole source is held in memory before the target is opened, and CreateAlways truncates
    // any target that exists.
    if (!ReadWholeFile(from, contents, error))
        return false;
    int fd = OpenFile(to, FileAccess::Write, FileCreation::CreateAlways, error);
    if (fd < 0)
        return false;
    bool ok = WriteFile(fd, contents.data(), static_cast<std::int64_t>(contents.size()), error) >= 0 &&
              SyncFile(fd, error);
    // close is evaluated first so that it runs even after a failed write or sync; an error of its
    // own replaces the one stored before.
    ok = (::close(fd) == 0 || Fail(error)) && ok;
    return ok;
}

bool RenameFile(const std::string& from, const std::string& to, int* error) {
    return ::rename(from.c_str(), to.c_str()) == 0 || Fail(error);
}

bool DeleteFile(const std::string& path, int* error) {
    return ::unlink(path.c_str()) == 0 || Fail(error);
}

bool FileExists(const std::string& path) {
    struct stat st {};
    // Anything that is not a folder counts, devices and FIFOs included.
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ForceDirectories(const std::string& path, int* error) {
    if (path.empty()) {
        if (error)
            *error = ENOENT;
        return false;
    }
    if (DirectoryExists(path))
        return true;
    // ParentOf answers the path itself only for "/" or "."; that ends the climb. With only "a"
    // present, "a/b/c" makes "a/b" and then "a/b/c".
    std::string parent = ParentOf(path);
    if (parent != path && !DirectoryExists(parent) && !ForceDirectories(parent, error))
        return false;
    if (::mkdir(path.c_str(), 0777) == 0)
        return true;
    // EEXIST from mkdir can mean a folder another process just made, or a file in the way, which
    // is reported as ENOTDIR.
    if (errno == EEXIST) {
        if (DirectoryExists(path)) // made meanwhile by another
            return true;
        errno = ENOTDIR; // a file stands where the folder should be
    }
    return Fail(error);
}

bool RemoveDirectory(const std::string& path, int* error) {
    return ::rmdir(path.c_str()) == 0 || Fail(error);
}

bool ListDirectory(const std::string& path, std::vector<std::string>& names, int* error) {
    DIR* dir = ::opendir(path.c_str());
    if (!dir)
        return Fail(error);
    // The list is cleared only after the folder opens, so a failure leaves the caller's names as
    // they were.
    names.clear();
    while (dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    return true;
}

FileLock::FileLock(const std::string& lockPath, Target target) {
    // A folder lock opens the existing folder read-only and creates nothing. A lock file is opened
    // read-write and created when missing.
    FFd = target == Target::Folder ? ::open(lockPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                                   : ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (FFd < 0) {
        FError = errno;
        return;
    }
    int rc;
    do {
        // flock waits until the lock is free, retrying when a signal interrupts it; on failure FFd
        // is -1, so Locked answers false and Error gives the errno.
        rc = ::flock(FFd, LOCK_EX);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        FError = errno;
        ::close(FFd);
        FFd = -1;
    }
}

FileLock::~FileLock() {
    if (FFd >= 0) {
        ::flock(FFd, LOCK_UN);
        ::close(FFd);
    }
}

std::string MakeTemporaryDirectory(const std::string& prefix) {
    std::string base = GetEnvironment("TMPDIR");
    if (base.empty())
        base = "/tmp";
    std::string pattern = base + "/" + prefix + "XXXXXX";
    // mkdtemp rewrites the six X's in its argument, so it needs a writable buffer ending in a
    // terminator. The folder it makes has mode 0700.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data()))
        return std::string();
    return std::string(buffer.data());
}

std::string GetEnvironment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return value ? std::string(value) : std::string();
}

bool SetEnvironment(const std::string& name, const std::string& value) {
    return ::setenv(name.c_str(), value.c_str(), 1) == 0;
}

std::string HomeDirectory() {
    // HOME is used first, then the password database; empty text when neither gives a folder.
    std::string home = GetEnvironment("HOME");
    if (!home.empty())
        return home;
    if (const passwd* pw = ::getpwuid(::getuid()))
        return pw->pw_dir ? pw->pw_dir : "";
    return std::string();
}

int CurrentProcessId() {
    return static_cast<int>(::getpid());
}

} // namespace backend
