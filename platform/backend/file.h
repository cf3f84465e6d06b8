// Files and folders of the operating system, for the platform layer. Paths are UTF-8. Every call that
// can fail returns false (or -1) and stores the errno value of the failure in *error when it is given;
// the win32 layer turns that into the Win32 error its caller reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace backend {

enum class FileAccess { Read, Write, ReadWrite };
enum class FileCreation {
    OpenExisting,     // fails when the file is missing
    OpenAlways,       // opens, creating an empty file when missing
    CreateAlways,     // creates, truncating an existing file
    CreateNew,        // fails when the file exists
    TruncateExisting, // opens and truncates; fails when missing
};
enum class SeekOrigin { Begin, Current, End };

// Low-level descriptors, as used by file streams. Only regular files open, and the open never waits: a
// folder fails with EISDIR, a FIFO, device or socket with ENOTSUP, whatever the access and creation.
int OpenFile(const std::string& path, FileAccess access, FileCreation creation, int* error);
bool CloseFile(int fd, int* error);
// Number of bytes read (0 at the end of the file) or -1.
std::int64_t ReadFile(int fd, void* buffer, std::int64_t count, int* error);
// Writes all count bytes unless an error occurs; returns the number written or -1.
std::int64_t WriteFile(int fd, const void* buffer, std::int64_t count, int* error);
// New position or -1.
std::int64_t SeekFile(int fd, std::int64_t offset, SeekOrigin origin, int* error);
std::int64_t FileSize(int fd, int* error);
bool TruncateFile(int fd, std::int64_t size, int* error);
bool SyncFile(int fd, int* error);
// Starts writing the file's changed pages to disk and returns without waiting for them, so that a later
// SyncFile has less left to wait for. A hint: nothing is reported.
void StartWriteback(int fd);

// Identity of a file's present contents: changes whenever the file is replaced or written.
struct FileStamp {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNanoseconds = 0;
    bool operator==(const FileStamp&) const = default;
};
FileStamp StatFile(const std::string& path);

// Whole-file helpers.
bool ReadWholeFile(const std::string& path, std::string& contents, int* error);

// A save that replaces a file whole, so that readers see either the old or the new contents, never a part.
// The save goes to the file path finally names: a symbolic link (or a chain of them) is followed and stays
// a link. The new file takes the old file's mode, owner, group and extended attributes (its access control
// list among them) before it takes the old one's place; a new file gets the mode the umask gives. A file
// the saver may not write (its mode, a read-only file system) is refused with the system's reason, as
// writing it in place would be. Where the new contents cannot take the old file's place with all of that
// kept (a folder that takes no new file or rename, a file of another owner that the saver may only write,
// a file with other hard links), they are written into the old file itself at the commit, and flushed:
// only a failure that is reported can then cost the old contents.
struct AtomicFile {
    int fd = -1;           // where the new contents are written, from its start
    std::string target;    // the file the save replaces: path with its links followed
    std::string temporary; // the new file that fd writes, until the commit
    bool inPlace = false;  // the commit copies the temporary into target rather than renaming it
    bool synced = false;   // the temporary is on the disk
};
// Makes the temporary file, beside the target where the folder takes one (else in the system's temporary
// folder, for a save in place), under a name of its own: ".zelmor-save-PID-N". Temporaries of that name
// that a save killed before its end left in that folder (those whose process no longer runs) are removed
// first. A path that stands for a folder, FIFO, device or socket is refused as OpenFile refuses it.
bool OpenAtomicFile(const std::string& path, AtomicFile& file, int* error);
// Flushes the temporary and puts it in the target's place (or copies it into the target), then flushes
// the folder. The temporary is gone and fd closed afterwards, whatever it answers.
bool CommitAtomicFile(AtomicFile& file, int* error);
// The same for a file that must be new: fails with EEXIST when a file took the target's name meanwhile,
// and then keeps the temporary, so that the caller may name another target and commit again (or abandon).
bool CommitAtomicFileAsNew(AtomicFile& file, int* error);
// Closes and deletes the temporary, leaving the target as it was.
void AbandonAtomicFile(AtomicFile& file);
// A whole save in one call, through the steps above.
bool WriteFileAtomically(const std::string& path, const std::string& contents, int* error);
// A scratch file of the save's own name for a writer that fills a file by name before it is saved through
// the steps above: made beside near where its folder takes one, else in the system's temporary folder.
// Answers its descriptor (open for reading and writing) and its name, or -1.
int MakeScratchFile(const std::string& near, std::string& name, int* error);

bool CopyFile(const std::string& from, const std::string& to, int* error);
bool RenameFile(const std::string& from, const std::string& to, int* error);
bool DeleteFile(const std::string& path, int* error);

bool FileExists(const std::string& path); // a file, not a folder
bool DirectoryExists(const std::string& path);
// Creates the folder and every missing parent.
bool ForceDirectories(const std::string& path, int* error);
bool RemoveDirectory(const std::string& path, int* error);
// Entries of a folder (names only), unsorted; false when the folder cannot be read.
bool ListDirectory(const std::string& path, std::vector<std::string>& names, int* error);

// An exclusive advisory lock between processes, held while the object lives. The lock file is created
// when missing and left in place; a folder that exists may be locked instead, where none can be made.
class FileLock {
public:
    enum class Target { LockFile, Folder };
    explicit FileLock(const std::string& lockPath, Target target = Target::LockFile);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool Locked() const { return FFd >= 0; }
    int Error() const { return FError; }

private:
    int FFd = -1;
    int FError = 0;
};

// A new private folder under the system's temporary folder; empty text on failure.
std::string MakeTemporaryDirectory(const std::string& prefix);
// The value of an environment variable, or empty text.
std::string GetEnvironment(const std::string& name);
bool SetEnvironment(const std::string& name, const std::string& value);
std::string HomeDirectory();
int CurrentProcessId();

} // namespace backend
