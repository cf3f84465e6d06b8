// The registry store: the protocol that keeps a hive's file right while threads and processes change
// it, the identities of keys across reloads, synthesised keys and notifications. The file's format is
// in regfile.cpp.
#include "platform/win32/registry/regstore.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/rtl/Clock.h"
#include "platform/rtl/Exhaustion.h"
#include "platform/rtl/UString.h"
#include "platform/win32/registry/regfile.h"
#include "platform/win32/registry/registry.h"
#include "platform/win32/sync.h"
#include "platform/win32/winerror.h"

namespace win32 {

namespace {

// The count of 100-nanosecond intervals from the start of FILETIME's calendar to the Unix epoch;
// adding it to a Unix-based time in the same unit gives a FILETIME value.
constexpr ULONGLONG kUnixEpochAsFileTime = 116444736000000000ULL;

// Reads the system clock, truncates it to 100-nanosecond ticks and shifts it to FILETIME's epoch;
// one second after the Unix epoch gives kUnixEpochAsFileTime + 10,000,000.
ULONGLONG FileTimeNow() {
    auto since = std::chrono::system_clock::now().time_since_epoch();
    return kUnixEpochAsFileTime +
           static_cast<ULONGLONG>(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100);
}

// A file that does not exist has no modification time, so the keys read from it are dated now.
ULONGLONG FileTimeOf(const backend::FileStamp& stamp) {
    return stamp.exists ? kUnixEpochAsFileTime + static_cast<ULONGLONG>(stamp.modifiedNanoseconds / 100)
                        : FileTimeNow();
}

// Counts ancestors: the hive's root is at depth 0 and its direct subkey at 1. CreateKey adds the
// number of new names to this to check kMaxKeyDepth.
size_t Depth(const RegNode& node) {
    size_t depth = 0;
    for (const RegNode* p = node.parent; p; p = p->parent)
        ++depth;
    return depth;
}

// Splits "A\B\" into its names; a trailing backslash is allowed. False for an empty name.
bool SplitPath(StringView path, std::vector<StringView>& names) {
    // Cleared first so a caller may pass a vector it used before.
    names.clear();
    // An empty path gives no names, which Resolve takes to mean the start key itself.
    if (path.empty())
        return true;
    // Only one trailing backslash is dropped: "A\B\" gives A and B, while "A\\", "\A", "A\\B" and
    // "\" alone each leave an empty name and give false.
    if (path.back() == u'\\')
        path.remove_suffix(1);
    size_t start = 0;
    for (;;) {
        size_t end = path.find(u'\\', start);
        StringView name = path.substr(start, end == StringView::npos ? StringView::npos : end - start);
        if (name.empty())
            return false;
        names.push_back(name);
        if (end == StringView::npos)
            return true;
        start = end + 1;
    }
}

// The name of the copy of a damaged file.

std::string TwoDigits(int n) {
    // Keeps only the last two decimal digits: 7 gives "07", 123 gives "23".
    return std::string{static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
}

// "20260115-103000" for the clock's present local time.
std::string DateTimeStamp() {
    TDateTime now = Clock::Now();
    auto days = static_cast<long>(now);
    // The cast truncates toward zero, so a negative time with a fraction is moved down to its
    // floor: -0.25 truncates to 0 and becomes -1.
    if (now < 0 && static_cast<double>(days) != now)
        --days;
    // The whole day count is turned into a civil date through sys_days.
    std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{days - 25569}}};
    long seconds = std::lround((now - static_cast<double>(days)) * 86400.0);
    // lround can round a fraction just below one day up to 86400 (0.999999 of a day gives 86399.9,
    // then 86400); the clamp keeps it at 23:59:59 rather than giving hour 24.
    seconds = std::clamp(seconds, 0L, 86399L);
    return std::to_string(static_cast<int>(date.year())) +
           TwoDigits(static_cast<int>(unsigned(date.month()))) +
           TwoDigits(static_cast<int>(unsigned(date.day()))) + "-" +
           TwoDigits(static_cast<int>(seconds / 3600)) + TwoDigits(static_cast<int>(seconds / 60 % 60)) +
           TwoDigits(static_cast<int>(seconds % 60));
}

std::string ErrnoText(int error) {
    // The C library's message for the errno value, quoted in problem sentences.
    return std::strerror(error);
}

std::string FileText(const std::string& path) {
    // The opening of every problem sentence, so each names the file it is about.
    return "The settings file \"" + path + "\"";
}

} // namespace

RegistryStore::RegistryStore(std::string path, String rootName, std::int64_t maxFileSize)
    : FPath(std::move(path)), FMaxFileSize(maxFileSize), FRootName(std::move(rootName)),
      FRoot(NewRegNode(FRootName, nullptr)) {
    // The root gets the fixed id and is indexed at once, so a handle to the hive's root resolves
    // even before the file is first loaded.
    FRoot->id = kRootKey;
    FIndex[kRootKey] = FRoot.get();
}

// A store without a file: the empty path makes LoadFile return at once and Mutate refuse every
// change with ERROR_ACCESS_DENIED, so only synthesised keys hold anything. It counts as loaded
// from the start.
RegistryStore::RegistryStore(String rootName) : RegistryStore(std::string(), std::move(rootName)) {
    FLoaded = true;
}

RegistryStore::~RegistryStore() = default;

void RegistryStore::AddSynthesisedKey(StringView path, ValueSource source) {
    std::lock_guard lock(FMutex);
    std::vector<StringView> names;
    // A malformed or empty path is ignored without an error.
    if (!SplitPath(path, names) || names.empty())
        return;
    Synthesised synthesised;
    for (StringView name : names)
        synthesised.path.emplace_back(name);
    synthesised.source = std::move(source);
    FSynthesised.push_back(std::move(synthesised));
    // AddReserved may remove subtrees the file had put under the same first name, so the index is
    // rebuilt from scratch rather than updated; Index keeps the ids that nodes already have.
    AddReserved(*FRoot);
    FIndex.clear();
    Index(*FRoot);
}

// Lays the synthesised keys into a tree, replacing whatever the file had under their first names.
void RegistryStore::AddReserved(RegNode& root) {
    // Names are compared folded. SubKeyPosition gives where the folded name is or would go, so the
    // name found there must still be checked. Reserved keys are kept so that a later call does not
    // drop the keys laid by an earlier one.
    for (const Synthesised& synthesised : FSynthesised) {
        String top = FoldRegName(synthesised.path.front());
        auto it = SubKeyPosition(root, top);
        if (it != root.subKeys.end() && (*it)->folded == top && !(*it)->reserved)
            root.subKeys.erase(it);
    }
    for (const Synthesised& synthesised : FSynthesised) {
        RegNode* node = &root;
        // Walks down the path, creating each missing key as reserved. With the file's key of the
        // first name removed above, every key on the path is reserved or was just made. The last
        // key gets the source its values are built from.
        for (const String& name : synthesised.path) {
            RegNode* child = FindSubKey(*node, name);
            if (!child) {
                child = AddSubKey(*node, name);
                child->reserved = true;
                child->lastWrite = FileTimeNow();
            }
            node = child;
        }
        node->source = synthesised.source;
    }
}

void RegistryStore::Refresh(RegNode& node) {
    // Only keys with a source are rebuilt; the others keep the values read from the file. Between
    // refreshes the values stay as the latest refresh left them.
    if (!node.source)
        return;
    std::vector<RegValue> values;
    // Each pair the source gives becomes a REG_SZ value, and the whole list is replaced, so values
    // the source no longer gives disappear.
    for (const auto& [name, text] : node.source()) {
        RegValue value;
        value.name = name;
        value.type = REG_SZ;
        value.data = RegStringData(text);
        values.push_back(std::move(value));
    }
    node.values = std::move(values);
}

void RegistryStore::Index(RegNode& node) {
    // Ids already set, whether carried over from a former tree or set earlier, are kept; only new
    // keys draw a fresh id from FNextId. Handles hold these ids, never node pointers.
    if (node.id == 0)
        node.id = FNextId++;
    FIndex[node.id] = &node;
    for (auto& child : node.subKeys)
        Index(*child);
}

void RegistryStore::Unindex(RegNode& node) {
    // Removes the ids of the whole subtree, so any handle to one of these keys gets
    // ERROR_KEY_DELETED from FindLoaded.
    FIndex.erase(node.id);
    for (auto& child : node.subKeys)
        Unindex(*child);
}

RegNode* RegistryStore::Find(RegKeyId key) {
    auto it = FIndex.find(key);
    return it == FIndex.end() ? nullptr : it->second;
}

namespace {

// Gives the keys of a tree read afresh the identities they had before, matched by name.
void CarryIdentities(RegNode& fresh, RegNode& old) {
    // Matched by folded name, level by level. The root always takes the old root's id. A fresh key
    // with no old match keeps id 0, and Index gives it a new one. An old key missing from the
    // fresh tree keeps no id in the rebuilt index, so its handles see ERROR_KEY_DELETED. Matched
    // keys also take back their old last-write time.
    fresh.id = old.id;
    fresh.lastWrite = old.lastWrite;
    for (auto& child : fresh.subKeys) {
        auto it = SubKeyPosition(old, child->folded);
        if (it != old.subKeys.end() && (*it)->folded == child->folded)
            CarryIdentities(*child, **it);
    }
}

// The lock that keeps changes of the settings file one at a time between processes: a lock file beside
// it, or, in a folder that takes no new file (where the file is then saved in place), the folder itself.
// The file is not locked itself: its save in place takes a lock of its own on it.
std::unique_ptr<backend::FileLock> LockSettingsFile(const std::string& path) {
    // Locking a file beside the settings file serialises writers between processes.
    auto lock = std::make_unique<backend::FileLock>(path + ".lock");
    // The folder is locked instead only when the lock file is refused for permission or a
    // read-only file system and the settings file exists; otherwise the failed lock is returned
    // and Mutate reports the file as unwritable.
    if (!lock->Locked() && (lock->Error() == EACCES || lock->Error() == EROFS) && backend::FileExists(path))
        lock = std::make_unique<backend::FileLock>(std::filesystem::path(path).parent_path().string(),
                                                   backend::FileLock::Target::Folder);
    return lock;
}

void SetLastWrite(RegNode& node, ULONGLONG time) {
    // Dates every key of a freshly read tree with the file's time. The file keeps no per-key
    // times, so this date holds until CarryIdentities restores the times of known keys.
    node.lastWrite = time;
    for (auto& child : node.subKeys)
        SetLastWrite(*child, time);
}

} // namespace

void RegistryStore::Install(std::unique_ptr<RegNode> root, const backend::FileStamp& stamp) {
    // The order matters. The file's time is set first, then the reserved keys are laid and dated
    // now. Identities are carried after that, so reserved keys match their former selves and keep
    // their ids. The old tree is then released, which leaves every pointer into it dangling, so
    // the index must be rebuilt at once.
    SetLastWrite(*root, FileTimeOf(stamp));
    AddReserved(*root);
    CarryIdentities(*root, *FRoot);
    FRoot = std::move(root);
    FIndex.clear();
    Index(*FRoot);
}

RegFileProblem RegistryStore::Problem() {
    // Returned as a copy under the mutex, so the caller never reads it while another thread
    // updates it.
    std::lock_guard lock(FMutex);
    return FProblem;
}

void RegistryStore::Report(RegFileProblem::Kind kind, const std::string& text) {
    const String words = Utf8ToString(text);
    // The same kind and text again is not printed, and the serial does not grow, so a caller that
    // tells each serial once does not repeat itself. After ClearProblem the kind is None, so a
    // problem that comes back is printed and counted again.
    if (FProblem.kind == kind && FProblem.text == words)
        return;
    std::fprintf(stderr, "zelmor: %s\n", text.c_str());
    FProblem.kind = kind;
    FProblem.text = words;
    ++FProblem.serial;
}

void RegistryStore::ClearProblem(RegFileProblem::Kind kind) {
    // Kind::None clears whatever is recorded. Any other kind clears the problem only when it is of
    // that kind, so a successful read does not hide a SetAside or Unwritable report. The serial is
    // left as it is.
    if (kind != RegFileProblem::Kind::None && FProblem.kind != kind)
        return;
    FProblem.kind = RegFileProblem::Kind::None;
    FProblem.text.clear();
}

LONG RegistryStore::Load(bool underLock) {
    // A file that memory cannot hold is neither used nor changed, as a damaged one that cannot be kept
    // aside is not.
    LONG result = ERROR_SUCCESS;
    // The failure is recorded with the file's present stamp. LoadFile then returns
    // ERROR_NOT_ENOUGH_MEMORY without reading again until the file's stamp changes.
    if (ExhaustsMemory([&] { result = LoadFile(underLock); })) {
        Report(RegFileProblem::Kind::Unreadable,
               FileText(FPath) + " cannot be held in memory; it is neither used nor changed.");
        FFailure = ERROR_NOT_ENOUGH_MEMORY;
        FFailureStamp = backend::StatFile(FPath);
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    return result;
}

LONG RegistryStore::LoadFile(bool underLock) {
    if (FPath.empty())
        return ERROR_SUCCESS;
    backend::FileStamp stamp = backend::StatFile(FPath);
    // A remembered failure is returned without touching the file while its stamp is unchanged. A
    // changed stamp means the file was replaced, so the failure and any Unreadable report are
    // dropped and the file is read again.
    if (FFailure != ERROR_SUCCESS) {
        if (stamp == FFailureStamp)
            return FFailure;
        FFailure = ERROR_SUCCESS;
        ClearProblem(RegFileProblem::Kind::Unreadable);
    }
    // The fast path for reads: a loaded tree and an unchanged stamp skip the read. Under Mutate's
    // lock the file is always read, because another process may have replaced it with a stamp that
    // looks the same.
    if (FLoaded && !underLock && stamp == FStamp)
        return ERROR_SUCCESS;
    // Records the error together with the stamp the failure was seen on; that pairing is what the
    // check above compares against.
    auto fail = [&](DWORD error) {
        FFailure = error;
        FFailureStamp = stamp;
        return static_cast<LONG>(error);
    };

    using Kind = RegFileProblem::Kind;
    const std::string tooLarge = FileText(FPath) + " is larger than " + std::to_string(FMaxFileSize) +
                                 " bytes; it is neither read nor changed.";
    std::string bytes;
    if (stamp.exists) {
        int error = 0;
        // The size is checked before reading, so an oversized file is never pulled into memory.
        if (stamp.size > FMaxFileSize) {
            Report(Kind::Unreadable, tooLarge);
            return fail(ERROR_REGISTRY_CORRUPT);
        }
        if (!backend::ReadWholeFile(FPath, bytes, &error)) {
            // ENOENT here means the file vanished between the stat and the read. It is then
            // treated as absent: the bytes stay empty and the stamp is reset to that of no file.
            if (error != ENOENT) {
                Report(Kind::Unreadable, FileText(FPath) + " cannot be read: " + ErrnoText(error) + ".");
                return fail(ERROR_REGISTRY_IO_FAILED);
            }
            stamp = backend::FileStamp();
        }
        // It may have grown since it was looked at.
        if (static_cast<std::int64_t>(bytes.size()) > FMaxFileSize) {
            Report(Kind::Unreadable, tooLarge);
            return fail(ERROR_REGISTRY_CORRUPT);
        }
    }
    // The stamp of a replaced file can repeat (a reused inode within one tick of the file system's
    // clock), so a change counts as seen only when the bytes are the same.
    if (FLoaded && bytes == FText) {
        // With the same bytes the tree is kept as it is and only the stamp is renewed, so ids and
        // times stay and nothing is parsed.
        FStamp = stamp;
        return ERROR_SUCCESS;
    }
    int line = 0;
    std::string what;
    // A null result means damage; line and what then tell where and why.
    std::unique_ptr<RegNode> root = ParseRegistry(bytes, FRootName, line, what);
    if (!root) {
        std::string damage =
            FileText(FPath) + " is damaged (line " + std::to_string(line) + ": " + what + ")";
        std::string copy =
            FPath + ".corrupt-" + DateTimeStamp() + "-" + std::to_string(backend::CurrentProcessId());
        // When the first copy name is taken, a number is appended, trying -2 up to -999. If every
        // name is taken, the check below still finds a file and the file is not set aside.
        for (int n = 2; backend::FileExists(copy) && n < 1000; ++n)
            copy = FPath + ".corrupt-" + DateTimeStamp() + "-" + std::to_string(backend::CurrentProcessId()) +
                   "-" + std::to_string(n);
        int error = 0;
        // error stays 0 when the name was taken, so the sentence quotes EEXIST's text. The damaged
        // file is then left alone, and its failure is remembered for its stamp.
        if (backend::FileExists(copy) || !backend::WriteFileAtomically(copy, bytes, &error)) {
            Report(Kind::Unreadable, damage + ", and no copy of it could be kept (" +
                                         ErrnoText(error ? error : EEXIST) +
                                         "); it is neither read nor changed.");
            return fail(ERROR_REGISTRY_CORRUPT);
        }
        Report(Kind::SetAside, damage + ". It was set aside as \"" + copy + "\".");
        // The hive restarts empty, apart from the reserved keys Install lays. Keeping the damaged
        // bytes as FText lets later loads of the same file succeed through the same-bytes check
        // without parsing it again. The next change writes over the file. Only this load returns
        // ERROR_REGISTRY_CORRUPT.
        root = NewRegNode(FRootName, nullptr);
        Install(std::move(root), stamp);
        FStamp = stamp;
        FText = std::move(bytes);
        FLoaded = true;
        return ERROR_REGISTRY_CORRUPT;
    }
    Install(std::move(root), stamp);
    FStamp = stamp;
    FText = std::move(bytes);
    FLoaded = true;
    // A file that reads again is no longer unreadable; one set aside is told until a change replaces it,
    // and a file read again after a failed change may still refuse the next.
    ClearProblem(Kind::Unreadable);
    return ERROR_SUCCESS;
}

LONG RegistryStore::Mutate(const std::function<LONG(std::vector<Change>&)>& apply) {
    // Every change follows the same order: hold the process mutex, then take the cross-process
    // lock, then reread the file under it, then apply, serialise and write. Reading after the lock
    // is what keeps another process's change from being lost between the read and the write.
    std::lock_guard lock(FMutex);
    if (FPath.empty())
        return ERROR_ACCESS_DENIED;
    // A file that failed to load is neither loaded nor written until its stamp changes.
    if (FFailure != ERROR_SUCCESS && backend::StatFile(FPath) == FFailureStamp)
        return FFailure;
    auto unwritable = [&](int error) {
        Report(RegFileProblem::Kind::Unwritable,
               FileText(FPath) + " cannot be written: " + ErrnoText(error) + ".");
        return static_cast<LONG>(Win32ErrorFromErrno(error));
    };
    int error = 0;
    // The parent folder is created when missing, since both the lock file and the settings file go
    // there.
    if (!backend::ForceDirectories(std::filesystem::path(FPath).parent_path().string(), &error))
        return unwritable(error);
    const std::unique_ptr<backend::FileLock> fileLock = LockSettingsFile(FPath);
    if (!fileLock->Locked())
        return unwritable(fileLock->Error());
    LONG status = Load(true);
    if (status != ERROR_SUCCESS)
        return status;
    std::vector<Change> changes;
    status = apply(changes);
    // A change that fails after recording changes has altered the tree partly; for example
    // CreateKey may have added keys before a later step fails. A failure with no changes left the
    // tree untouched, so no reread is needed.
    if (status != ERROR_SUCCESS && !changes.empty())
        FLoaded = false; // a change failed halfway: forget it by reading the file again
    // Success with no changes writes nothing; for example another process may have created every
    // key of a CreateKey between its unlocked look and the lock.
    if (status != ERROR_SUCCESS || changes.empty())
        return status;
    std::string text = SerializeRegistry(*FRoot, FRootName);
    // A file larger than Load reads would lock every setting away: the change is refused instead.
    if (static_cast<std::int64_t>(text.size()) > FMaxFileSize) {
        // Marking the tree unloaded makes the next call reread the file, which drops the refused
        // change from memory.
        FLoaded = false;
        return ERROR_NOT_ENOUGH_QUOTA;
    }
    if (!backend::WriteFileAtomically(FPath, text, &error)) {
        // The tree holds a change the file does not: the next call reads the file again.
        FLoaded = false;
        return unwritable(error);
    }
    FText = std::move(text);
    // The stamp is taken after the write, so the next read outside the lock takes the fast path.
    FStamp = backend::StatFile(FPath);
    // A completed write ends every kind of problem, SetAside included.
    ClearProblem(RegFileProblem::Kind::None);
    // Notifications fire only after the write succeeds, still under the mutex; a failed change
    // signals no event.
    Fire(changes);
    return ERROR_SUCCESS;
}

LONG RegistryStore::FindLoaded(RegKeyId key, RegNode*& node) {
    // The file is reread first if it changed, so an id dropped by that reread, or a key deleted by
    // another process, reports ERROR_KEY_DELETED.
    LONG status = Load(false);
    if (status != ERROR_SUCCESS)
        return status;
    node = Find(key);
    return node ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

RegNode* RegistryStore::Resolve(RegNode& start, StringView subKey, LONG& error) {
    std::vector<StringView> names;
    // A malformed path gives ERROR_FILE_NOT_FOUND here, where CreateKey rejects the same path
    // earlier with ERROR_INVALID_PARAMETER.
    if (!SplitPath(subKey, names)) {
        error = ERROR_FILE_NOT_FOUND;
        return nullptr;
    }
    RegNode* node = &start;
    for (StringView name : names) {
        node = FindSubKey(*node, name);
        if (!node) {
            error = ERROR_FILE_NOT_FOUND;
            return nullptr;
        }
    }
    error = ERROR_SUCCESS;
    return node;
}

RegistryStore::Change RegistryStore::MakeChange(RegNode& node, DWORD filter) {
    Change change;
    change.filter = filter;
    // The chain runs from the changed key up to the root, key first: a change to C in A\B\C gives
    // the ids of C, B, A and the root. The key's last-write time is renewed as well.
    for (RegNode* p = &node; p; p = p->parent)
        change.chain.push_back(p->id);
    node.lastWrite = FileTimeNow();
    return change;
}

void RegistryStore::Fire(const std::vector<Change>& changes) {
    auto fires = [&](const Registration& registration) {
        for (const Change& change : changes) {
            // Deleting the watched key fires whatever the filter.
            if (change.deletedKey == registration.key)
                return true;
            if (!(change.filter & registration.filter))
                continue;
            // Otherwise the filter must overlap. The watched key itself fires, and with subtree
            // set so does any descendant. A subtree watch on A with REG_NOTIFY_CHANGE_LAST_SET
            // fires on a value set in A\B, but not on a key created under A\B, which carries
            // REG_NOTIFY_CHANGE_NAME.
            if (change.chain.front() == registration.key)
                return true;
            if (registration.subtree &&
                std::find(change.chain.begin(), change.chain.end(), registration.key) != change.chain.end())
                return true;
        }
        return false;
    };
    for (auto it = FRegistrations.begin(); it != FRegistrations.end();) {
        if (fires(*it)) {
            it->event->Set();
            // Each registration fires once and is removed, so a caller watching again must
            // register again.
            it = FRegistrations.erase(it);
        } else {
            ++it;
        }
    }
}

LONG RegistryStore::OpenKey(RegKeyId parent, StringView subKey, bool forWriting, RegKeyId& key) {
    std::lock_guard lock(FMutex);
    RegNode* start = nullptr;
    LONG status = FindLoaded(parent, start);
    if (status != ERROR_SUCCESS)
        return status;
    RegNode* node = Resolve(*start, subKey, status);
    if (!node)
        return status;
    // A reserved key can be opened for reading only.
    if (forWriting && node->reserved)
        return ERROR_ACCESS_DENIED;
    // Synthesised values are rebuilt at each open, so a handle starts with what the source gives
    // now.
    Refresh(*node);
    key = node->id;
    return ERROR_SUCCESS;
}

LONG RegistryStore::CreateKey(RegKeyId parent, StringView subKey, bool forWriting, bool mayCreate,
                              RegKeyId& key, bool& created) {
    created = false;
    std::vector<StringView> names;
    if (!SplitPath(subKey, names))
        return ERROR_INVALID_PARAMETER;
    // Names are checked before any lock is taken, so a bad name never touches the file.
    for (StringView name : names)
        if (name.size() > kMaxKeyNameLength)
            return ERROR_INVALID_PARAMETER;
    // Most calls open a key that exists: look first without the file lock.
    LONG status = OpenKey(parent, subKey, forWriting, key);
    // Any result but not-found is final, success and a refused write to a reserved key included.
    // Only a missing key goes on to the locked path.
    if (status != ERROR_FILE_NOT_FOUND)
        return status;
    if (!mayCreate)
        return ERROR_ACCESS_DENIED;
    return Mutate([&](std::vector<Change>& changes) -> LONG {
        // The parent is looked up again, because Mutate's reread may have replaced the tree or
        // dropped the parent since.
        RegNode* node = Find(parent);
        if (!node)
            return ERROR_KEY_DELETED;
        // The depth counts the parent's ancestors plus every name, even those that exist: a parent
        // at depth 2 with three names makes 5.
        if (Depth(*node) + names.size() > kMaxKeyDepth)
            return ERROR_INVALID_PARAMETER;
        for (StringView name : names) {
            RegNode* child = FindSubKey(*node, name);
            if (!child) {
                if (node->reserved)
                    return ERROR_ACCESS_DENIED;
                // Only the first key created records a change, on the deepest key that already
                // existed. The keys below it are new, and no one can be watching them yet.
                if (!created)
                    changes.push_back(MakeChange(*node, REG_NOTIFY_CHANGE_NAME));
                child = AddSubKey(*node, name);
                // The new key is indexed at once, so its id is valid for the handle returned.
                Index(*child);
                child->lastWrite = FileTimeNow();
                created = true;
            }
            node = child;
        }
        // The whole path may exist by now without this call creating anything, so a reserved key
        // is refused here as OpenKey would refuse it.
        if (forWriting && node->reserved)
            return ERROR_ACCESS_DENIED;
        key = node->id;
        return ERROR_SUCCESS;
    });
}

LONG RegistryStore::DeleteKey(RegKeyId parent, StringView subKey) {
    return Mutate([&](std::vector<Change>& changes) -> LONG {
        RegNode* start = Find(parent);
        if (!start)
            return ERROR_KEY_DELETED;
        LONG status;
        RegNode* node = Resolve(*start, subKey, status);
        if (!node)
            return status;
        // The root, synthesised keys and keys with subkeys cannot be deleted. Only keys without
        // subkeys are deleted, so no descendant can be watched or open.
        if (!node->parent || node->reserved || !node->subKeys.empty())
            return ERROR_ACCESS_DENIED;
        RegNode& owner = *node->parent;
        // The change is recorded on the parent, with the deleted id, while the node still exists.
        // The node is unindexed before it is erased, and erased by its own folded name, since the
        // erase releases it.
        Change change = MakeChange(owner, REG_NOTIFY_CHANGE_NAME);
        change.deletedKey = node->id;
        changes.push_back(std::move(change));
        Unindex(*node);
        owner.subKeys.erase(SubKeyPosition(owner, node->folded));
        return ERROR_SUCCESS;
    });
}

LONG RegistryStore::QueryValue(RegKeyId key, StringView name, DWORD& type, std::vector<BYTE>& data) {
    std::lock_guard lock(FMutex);
    RegNode* node = nullptr;
    LONG status = FindLoaded(key, node);
    if (status != ERROR_SUCCESS)
        return status;
    // Values are not refreshed here, so a synthesised key answers from its latest refresh.
    RegValue* value = FindRegValue(*node, name);
    if (!value)
        return ERROR_FILE_NOT_FOUND;
    type = value->type;
    data = value->data;
    return ERROR_SUCCESS;
}

LONG RegistryStore::SetValue(RegKeyId key, StringView name, DWORD type, const BYTE* data, size_t size) {
    if (name.size() > kMaxValueNameLength)
        return ERROR_INVALID_PARAMETER;
    // This check takes the mutex and releases it before Mutate takes it again. The file may change
    // in between, which is harmless because Mutate reads it again under the lock.
    if (HoldsValue(key, name, type, data, size))
        return ERROR_SUCCESS;
    return Mutate([&](std::vector<Change>& changes) -> LONG {
        RegNode* node = Find(key);
        if (!node)
            return ERROR_KEY_DELETED;
        if (node->reserved)
            return ERROR_ACCESS_DENIED;
        RegValue* value = FindRegValue(*node, name);
        if (!value) {
            // A new value goes to the end of the list, while an existing one keeps its place; both
            // its type and data are replaced.
            node->values.push_back(RegValue{String(name), type, {}});
            value = &node->values.back();
        }
        value->type = type;
        value->data.assign(data, data + size);
        changes.push_back(MakeChange(*node, REG_NOTIFY_CHANGE_LAST_SET));
        return ERROR_SUCCESS;
    });
}

// A value set to what the file already holds changes nothing: the file is not written again, so its
// time stays, and a file that cannot be written is no hindrance to it.
bool RegistryStore::HoldsValue(RegKeyId key, StringView name, DWORD type, const BYTE* data, size_t size) {
    std::lock_guard lock(FMutex);
    // A file-less hive, a failed load and reserved keys all return false, so the call goes on to
    // Mutate and gets that path's error.
    if (FPath.empty())
        return false;
    RegNode* node = nullptr;
    if (FindLoaded(key, node) != ERROR_SUCCESS || node->reserved)
        return false;
    const RegValue* value = FindRegValue(*node, name);
    // Equal only when type, size and every byte match.
    return value && value->type == type && value->data.size() == size &&
           std::equal(value->data.begin(), value->data.end(), data);
}

LONG RegistryStore::DeleteValue(RegKeyId key, StringView name) {
    return Mutate([&](std::vector<Change>& changes) -> LONG {
        RegNode* node = Find(key);
        if (!node)
            return ERROR_KEY_DELETED;
        RegValue* value = FindRegValue(*node, name);
        // Checked before the reserved flag, so a missing value on a synthesised key reports
        // ERROR_FILE_NOT_FOUND rather than ERROR_ACCESS_DENIED.
        if (!value)
            return ERROR_FILE_NOT_FOUND;
        if (node->reserved)
            return ERROR_ACCESS_DENIED;
        // The values after it move down by one place, which shifts the indexes RegEnumValue uses.
        node->values.erase(node->values.begin() + (value - node->values.data()));
        changes.push_back(MakeChange(*node, REG_NOTIFY_CHANGE_LAST_SET));
        return ERROR_SUCCESS;
    });
}

LONG RegistryStore::EnumKey(RegKeyId key, DWORD index, String& name, ULONGLONG& lastWriteTime) {
    std::lock_guard lock(FMutex);
    RegNode* node = nullptr;
    LONG status = FindLoaded(key, node);
    if (status != ERROR_SUCCESS)
        return status;
    // Each call may reread a changed file, so indexes can shift between calls of one enumeration.
    if (index >= node->subKeys.size())
        return ERROR_NO_MORE_ITEMS;
    const RegNode& child = *node->subKeys[index];
    name = child.name;
    lastWriteTime = child.lastWrite;
    return ERROR_SUCCESS;
}

LONG RegistryStore::EnumValue(RegKeyId key, DWORD index, String& name, DWORD& type, std::vector<BYTE>& data) {
    std::lock_guard lock(FMutex);
    RegNode* node = nullptr;
    LONG status = FindLoaded(key, node);
    if (status != ERROR_SUCCESS)
        return status;
    // Refreshed only at index 0, so a walk from 0 upward reads one list built from the source, not
    // a new one for each index.
    if (index == 0)
        Refresh(*node);
    if (index >= node->values.size())
        return ERROR_NO_MORE_ITEMS;
    const RegValue& value = node->values[index];
    name = value.name;
    type = value.type;
    data = value.data;
    return ERROR_SUCCESS;
}

LONG RegistryStore::QueryInfo(RegKeyId key, RegKeyInfo& info) {
    std::lock_guard lock(FMutex);
    RegNode* node = nullptr;
    LONG status = FindLoaded(key, node);
    if (status != ERROR_SUCCESS)
        return status;
    Refresh(*node);
    info = RegKeyInfo();
    info.subKeys = static_cast<DWORD>(node->subKeys.size());
    for (const auto& child : node->subKeys)
        info.maxSubKeyLength = std::max(info.maxSubKeyLength, static_cast<DWORD>(child->name.size()));
    info.values = static_cast<DWORD>(node->values.size());
    for (const RegValue& value : node->values) {
        info.maxValueNameLength = std::max(info.maxValueNameLength, static_cast<DWORD>(value.name.size()));
        info.maxValueLength = std::max(info.maxValueLength, static_cast<DWORD>(value.data.size()));
    }
    info.lastWriteTime = node->lastWrite;
    return ERROR_SUCCESS;
}

LONG RegistryStore::Notify(RegKeyId key, bool subtree, DWORD filter, std::shared_ptr<EventObject> event,
                           const void* owner) {
    std::lock_guard lock(FMutex);
    RegNode* node = nullptr;
    LONG status = FindLoaded(key, node);
    if (status != ERROR_SUCCESS)
        return status;
    // The registration keeps the key's id, not its node, so it survives rereads that carry the
    // identity. Only changes made through Mutate in this process fire it.
    FRegistrations.push_back(Registration{key, subtree, filter, std::move(event), owner});
    return ERROR_SUCCESS;
}

void RegistryStore::CancelNotifications(const void* owner) {
    std::lock_guard lock(FMutex);
    for (auto it = FRegistrations.begin(); it != FRegistrations.end();) {
        if (it->owner == owner) {
            // Each registration of the owner is signalled before it is removed, so a waiter is
            // released rather than left waiting. The owner pointer is only compared, never
            // followed.
            it->event->Set();
            it = FRegistrations.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace win32
