// Folder searches by file mask over the backend's folder listing, in the order the listing gives.
#include "platform/rtl/FindFiles.h"

#include <string>
#include <vector>

#include "platform/backend/file.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/UString.h"
#include "platform/win32/winerror.h"

// The state of one search, shared through TSearchRec::FindHandle: FindFirst reads the folder's
// whole listing once, and next indexes the entry FindMatching looks at next.
struct TSearchState {
    std::string folder; // UTF-8, as the backend takes it
    std::vector<std::string> names;
    size_t next = 0;
    String mask;
};

// Matching with backtracking to the last '*': on a mismatch the star takes one more name
// character. Example: "ab.png" against "*.png": the star first takes nothing, fails at 'a', then
// grows past "ab" until ".png" matches the rest.
bool MatchesFileMask(StringView name, StringView mask) {
    size_t n = 0, p = 0, starMask = StringView::npos, starName = 0;
    while (n < name.size()) {
        if (p < mask.size() && (mask[p] == u'?' || mask[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < mask.size() && mask[p] == u'*') {
            starMask = p++;
            starName = n;
        } else if (starMask != StringView::npos) {
            p = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty rest, so "a" matches "a*".
    while (p < mask.size() && mask[p] == u'*')
        ++p;
    return p == mask.size();
}

namespace {

// Moves F to the search's next entry that matches and is not excluded; false at the end.
bool FindMatching(TSearchRec& F) {
    TSearchState& state = *F.FindHandle;
    while (state.next < state.names.size()) {
        // next advances before any test, so a skipped entry is never looked at again.
        const std::string& raw = state.names[state.next++];
        const String name = Utf8ToString(raw);
        if (name.empty() || name == u"." || name == u".." || !MatchesFileMask(name, state.mask))
            continue;
        const std::string full = state.folder + "/" + raw;
        Integer attr = 0;
        // Only folders and names starting with '.' get attributes, so plain files have 0 and pass
        // any ExcludeAttr.
        if (backend::DirectoryExists(full))
            attr |= faDirectory;
        if (name[0] == u'.')
            attr |= faHidden;
        if ((attr & F.ExcludeAttr) != 0)
            continue;
        const backend::FileStamp stamp = backend::StatFile(full);
        F.Name = name;
        F.Attr = attr;
        F.Size = (attr & faDirectory) != 0 ? 0 : stamp.size;
        // The nanosecond stamp is cut to whole seconds.
        F.Time = static_cast<Integer>(stamp.modifiedNanoseconds / 1000000000);
        return true;
    }
    return false;
}

} // namespace

Integer FindFirst(const String& path, Integer attr, TSearchRec& F) {
    // Any earlier search held by F is dropped first.
    FindClose(F);
    const size_t slash = path.rfind(PathDelim);
    const String folder = slash == String::npos ? String(u".")
                          : slash == 0          ? String(u"/")
                                                : path.substr(0, slash);
    String mask = slash == String::npos ? path : path.substr(slash + 1);
    if (mask.empty())
        mask = u"*";
    auto state = std::make_shared<TSearchState>();
    state->folder = StringToUtf8(folder);
    state->mask = mask;
    // A folder that cannot be listed fails with F holding no search, since its handle was released
    // above.
    if (!backend::ListDirectory(state->folder, state->names, nullptr))
        return static_cast<Integer>(ERROR_PATH_NOT_FOUND);
    // ExcludeAttr holds the special attributes not asked for: with faAnyFile it is 0 and every
    // entry is found, with 0 folders and hidden entries are left out.
    F.ExcludeAttr = ~attr & (faHidden | faSysFile | faVolumeID | faDirectory);
    F.FindHandle = std::move(state);
    if (!FindMatching(F)) {
        // When nothing matches the search is ended, so a later FindNext answers
        // ERROR_NO_MORE_FILES.
        FindClose(F);
        return static_cast<Integer>(ERROR_FILE_NOT_FOUND);
    }
    return 0;
}

Integer FindNext(TSearchRec& F) {
    if (F.FindHandle == nullptr || !FindMatching(F))
        return static_cast<Integer>(ERROR_NO_MORE_FILES);
    return 0;
}

void FindClose(TSearchRec& F) {
    // Only the search is released; FindNext on F afterwards answers ERROR_NO_MORE_FILES.
    F.FindHandle.reset();
}
