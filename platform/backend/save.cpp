// Whole-file saves: the new contents go to a file of their own and take the old file's place only once
// they are whole on the disk, and the file keeps what it was (its links, mode, owner and attributes).
#include "platform/backend/file.h"

#include "platform/backend/file_p.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <signal.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace backend {

using file_internal::Fail;
using file_internal::NotRegularFileError;
using file_internal::ParentOf;
using file_internal::SyncDirectory;

namespace {

// The name of every temporary file a save makes starts so: no name a user gives a file of their own (as
// "<name>.tmp" or "<name>.part" may be), and short enough beside a target of the longest name the system
// allows, since it does not carry the target's name.
constexpr std::string_view kTemporaryPrefix = ".zelmor-save-";
// As many links as the system itself follows in one path.
constexpr int kMaxLinks = 40;

bool FailWith(int reason, int* error) {
    errno = reason;
    return Fail(error);
}

std::string TemporaryFolder() {
    const std::string folder = GetEnvironment("TMPDIR");
    return folder.empty() ? "/tmp" : folder;
}

std::string JoinPath(const std::string& folder, std::string_view name) {
    return (folder == "/" ? folder : folder + "/") + std::string(name);
}

// Whether a process with this id runs: one that exists but is not ours to signal runs too.
bool ProcessIsLive(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

// The id of the saver that named a temporary file (prefix + "PID-N"), or 0 when entry is no such name.
pid_t SaverOfTemporary(std::string_view entry) {
    if (entry.size() <= kTemporaryPrefix.size() ||
        entry.substr(0, kTemporaryPrefix.size()) != kTemporaryPrefix)
        return 0;
    const std::string_view rest = entry.substr(kTemporaryPrefix.size());
    const size_t dash = rest.find('-');
    const auto isNumber = [](std::string_view text) {
        return !text.empty() && text.size() <= 18 &&
               text.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (dash == std::string_view::npos || !isNumber(rest.substr(0, dash)) || !isNumber(rest.substr(dash + 1)))
        return 0;
    const long long pid = std::stoll(std::string(rest.substr(0, dash)));
    return pid > 0 && pid <= std::numeric_limits<pid_t>::max() ? static_cast<pid_t>(pid) : 0;
}

// Removes the temporary files that saves killed before their end left in folder. A temporary whose saver
// still runs is kept, as that saver may be writing it (a recycled id keeps one too long, never too short).
// Failures are ignored: what is not removed now is tried again by the next save.
void RemoveStaleTemporaries(const std::string& folder) {
    std::vector<std::string> entries;
    if (!ListDirectory(folder, entries, nullptr))
        return;
    for (const std::string& entry : entries) {
        const pid_t saver = SaverOfTemporary(entry);
        if (saver != 0 && !ProcessIsLive(saver))
            ::unlink(JoinPath(folder, entry).c_str());
    }
}

// Makes a new file of the save's own name in folder, open for reading and writing. One name per call:
// two threads or processes saving the same file at once never write into one temporary file together.
int CreateTemporary(const std::string& folder, mode_t mode, std::string& name, int* error) {
    static std::atomic<unsigned long> calls{0};
    RemoveStaleTemporaries(folder);
    const std::string stem = JoinPath(folder, kTemporaryPrefix) + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = stem + std::to_string(++calls);
        int fd;
        do {
            fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST) // an equal name is left by a process of the same id elsewhere: take the next
            break;
    }
    Fail(error);
    name.clear();
    return -1;
}

// The file a save of path writes: path itself, or the file its chain of symbolic links finally names,
// which need not exist yet (a save through a dangling link makes the file the link names).
bool FollowLinks(const std::string& path, std::string& target, int* error) {
    target = path;
    std::vector<char> buffer(PATH_MAX);
    for (int links = 0;; ++links) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0)
            return errno == ENOENT || Fail(error);
        if (!S_ISLNK(st.st_mode))
            return true;
        if (links == kMaxLinks)
            return FailWith(ELOOP, error);
        const ssize_t length = ::readlink(target.c_str(), buffer.data(), buffer.size());
        if (length < 0)
            return Fail(error);
        if (static_cast<size_t>(length) == buffer.size())
            return FailWith(ENAMETOOLONG, error);
        const std::string link(buffer.data(), static_cast<size_t>(length));
        target = link.front() == '/' ? link : JoinPath(ParentOf(target), link);
    }
}

// The reasons a new file cannot be made in a folder where a file may still be written in place: no
// right to add to the folder, or a folder mounted read-only over a file that is not.
bool FolderRefusesNewFiles(int reason) {
    return reason == EACCES || reason == EPERM || reason == EROFS;
}

// The reasons a rename cannot replace a file that may still be written: a sticky folder keeps the file
// to its owner, a mount point (a file mounted on its own) cannot be renamed over.
bool FolderRefusesReplacing(int reason) {
    return reason == EACCES || reason == EPERM || reason == EBUSY || reason == EROFS;
}

// Gives the temporary the old file's extended attributes (an access control list is one). An attribute of
// the security namespace is the system's to give (a new file gets its folder's label): its failure is no
// reason to keep the old file. Answers whether every other attribute was given.
bool TakeOverExtendedAttributes(const std::string& target, int fd) {
    const ssize_t listed = ::listxattr(target.c_str(), nullptr, 0);
    if (listed <= 0)
        return listed == 0 || errno == ENOTSUP;
    std::vector<char> names(static_cast<size_t>(listed));
    const ssize_t length = ::listxattr(target.c_str(), names.data(), names.size());
    if (length < 0)
        return false;
    bool kept = true;
    for (size_t at = 0; at < static_cast<size_t>(length);) {
        const std::string name(names.data() + at);
        at += name.size() + 1;
        const bool optional = name.rfind("security.", 0) == 0;
        const ssize_t size = ::getxattr(target.c_str(), name.c_str(), nullptr, 0);
        std::vector<char> value(static_cast<size_t>(std::max<ssize_t>(size, 0)));
        const bool given = size >= 0 &&
                           ::getxattr(target.c_str(), name.c_str(), value.data(), value.size()) == size &&
                           ::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) == 0;
        kept = kept && (given || optional);
    }
    return kept;
}

// Gives the temporary what the old file was, so that it may take its place: owner and group, mode and
// extended attributes. Answers false where that cannot be had (another owner's file, a group the saver
// is not in) or where a new file would part the old one's names (other hard links): the save then writes
// the old file in place.
bool TakeOverAttributes(int fd, const std::string& target, const struct stat& old) {
    if (old.st_nlink > 1)
        return false;
    struct stat mine {};
    if (::fstat(fd, &mine) != 0)
        return false;
    if (mine.st_uid != old.st_uid || mine.st_gid != old.st_gid) {
        const uid_t owner = mine.st_uid == old.st_uid ? static_cast<uid_t>(-1) : old.st_uid;
        const gid_t group = mine.st_gid == old.st_gid ? static_cast<gid_t>(-1) : old.st_gid;
        if (::fchown(fd, owner, group) != 0)
            return false;
    }
    // After the owner, whose change clears the set-id bits.
    return ::fchmod(fd, old.st_mode & 07777) == 0 && TakeOverExtendedAttributes(target, fd);
}

// Locks a file saved in place, so that two saves of this kind into one file at once write one after the
// other. A lock another program keeps on the file is waited for a few seconds at most, never without end:
// the save then fails with EAGAIN. A file system that knows no such locks saves without one.
bool LockForSaving(int fd, int* error) {
    constexpr int kTries = 300; // 10 ms apart
    for (int attempt = 0;; ++attempt) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return true;
        if (attempt == kTries)
            return FailWith(EAGAIN, error);
        const timespec pause{0, 10 * 1000 * 1000};
        ::nanosleep(&pause, nullptr);
    }
}

// Copies the temporary's contents over the target's from its start, cuts the target to their length and
// flushes it: the target keeps its inode, links, owner and mode.
bool CopyIntoTarget(const AtomicFile& file, int* error) {
    const int out = OpenFile(file.target, FileAccess::Write, FileCreation::OpenExisting, error);
    if (out < 0)
        return false;
    if (!LockForSaving(out, error)) {
        ::close(out);
        return false;
    }
    std::vector<char> buffer(size_t(1) << 20);
    std::int64_t size = 0;
    bool ok = ::lseek(file.fd, 0, SEEK_SET) == 0 || Fail(error);
    while (ok) {
        const std::int64_t n =
            ReadFile(file.fd, buffer.data(), static_cast<std::int64_t>(buffer.size()), error);
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        ok = WriteFile(out, buffer.data(), n, error) >= 0;
        size += n;
    }
    ok = ok && TruncateFile(out, size, error) && SyncFile(out, error);
    ok = (::close(out) == 0 || Fail(error)) && ok;
    return ok;
}

// Renames from over to only while no file has that name: 0, or the errno of the failure (EEXIST when a
// file has it). A file system that cannot rename so makes the new name a second link of from's.
int RenameAsNew(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    if (::link(from.c_str(), to.c_str()) != 0)
        return errno;
    ::unlink(from.c_str());
    return 0;
}

enum class Placement { Replace, AsNew };

bool Commit(AtomicFile& file, Placement placement, int* error) {
    if (file.fd < 0)
        return FailWith(EBADF, error);
    // A file made anew is only ever renamed into its place, never copied into a file found there.
    if (placement == Placement::AsNew)
        file.inPlace = false;
    bool ok = true;
    if (!file.inPlace && !file.synced)
        ok = file.synced = SyncFile(file.fd, error);
    if (ok && !file.inPlace) {
        const int refused = placement == Placement::AsNew
                                ? RenameAsNew(file.temporary, file.target)
                                : (::rename(file.temporary.c_str(), file.target.c_str()) == 0 ? 0 : errno);
        if (refused == 0) {
            // The contents are on the disk already: closing can lose nothing of them.
            ::close(file.fd);
            file.fd = -1;
            file.temporary.clear();
            return SyncDirectory(ParentOf(file.target), error);
        }
        if (placement == Placement::AsNew && refused == EEXIST)
            return FailWith(EEXIST, error); // the caller may name another file
        if (placement == Placement::AsNew || !FolderRefusesReplacing(refused))
            ok = FailWith(refused, error);
        else
            file.inPlace = true;
    }
    if (ok)
        ok = CopyIntoTarget(file, error);
    AbandonAtomicFile(file);
    return ok;
}

} // namespace

bool OpenAtomicFile(const std::string& path, AtomicFile& file, int* error) {
    file = AtomicFile();
    if (path.empty())
        return FailWith(ENOENT, error);
    if (!FollowLinks(path, file.target, error))
        return false;
    struct stat old {};
    const bool exists = ::stat(file.target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT)
        return Fail(error);
    // The rename at the end would put a file in place of a folder, FIFO or device: such a target is
    // refused as writing to it would be, and so is a file the saver may not write.
    if (exists && !S_ISREG(old.st_mode))
        return FailWith(NotRegularFileError(old.st_mode), error);
    if (exists && ::faccessat(AT_FDCWD, file.target.c_str(), W_OK, AT_EACCESS) != 0)
        return Fail(error);
    if (!exists) {
        file.fd = CreateTemporary(ParentOf(file.target), 0666, file.temporary, error);
        return file.fd >= 0;
    }
    // The temporary of a file that exists is private until it has the old file's mode; one made elsewhere
    // than beside the file can only be copied into it.
    file.fd = MakeScratchFile(file.target, file.temporary, error);
    if (file.fd < 0)
        return false;
    file.inPlace =
        ParentOf(file.temporary) != ParentOf(file.target) || !TakeOverAttributes(file.fd, file.target, old);
    return true;
}

bool CommitAtomicFile(AtomicFile& file, int* error) {
    return Commit(file, Placement::Replace, error);
}

bool CommitAtomicFileAsNew(AtomicFile& file, int* error) {
    return Commit(file, Placement::AsNew, error);
}

void AbandonAtomicFile(AtomicFile& file) {
    if (file.fd >= 0)
        ::close(file.fd);
    if (!file.temporary.empty())
        ::unlink(file.temporary.c_str());
    file.fd = -1;
    file.temporary.clear();
}

bool WriteFileAtomically(const std::string& path, const std::string& contents, int* error) {
    AtomicFile file;
    if (!OpenAtomicFile(path, file, error))
        return false;
    if (WriteFile(file.fd, contents.data(), static_cast<std::int64_t>(contents.size()), error) < 0) {
        AbandonAtomicFile(file);
        return false;
    }
    return CommitAtomicFile(file, error);
}

int MakeScratchFile(const std::string& near, std::string& name, int* error) {
    int refused = 0;
    const int fd = CreateTemporary(ParentOf(near), 0600, name, &refused);
    if (fd >= 0 || !FolderRefusesNewFiles(refused)) {
        if (fd < 0 && error)
            *error = refused;
        return fd;
    }
    return CreateTemporary(TemporaryFolder(), 0600, name, error);
}

} // namespace backend
