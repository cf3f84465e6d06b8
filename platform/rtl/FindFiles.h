// Searching a folder for the entries whose names match a file mask, one entry at a time, and the mask
// matcher that the list box's folder listing shares.
#pragma once

#include <memory>

#include "platform/rtl/Types.h"

// Entry attributes. This file system has no read-only, system, volume or archive attributes: a folder
// is faDirectory and a name starting with '.' is faHidden.
inline constexpr Integer faReadOnly = 0x01;
inline constexpr Integer faHidden = 0x02;
inline constexpr Integer faSysFile = 0x04;
inline constexpr Integer faVolumeID = 0x08;
inline constexpr Integer faDirectory = 0x10;
inline constexpr Integer faArchive = 0x20;
inline constexpr Integer faAnyFile = 0x3F;

struct TSearchState;

// The entry found last, and the search it belongs to.
struct TSearchRec {
    Integer Time = 0; // the modification time, seconds since 1970
    Int64 Size = 0;
    Integer Attr = 0;
    String Name;
    Integer ExcludeAttr = 0; // the special attributes the search leaves out
    std::shared_ptr<TSearchState> FindHandle;
};

// '*' stands for any run of characters and '?' for one; names compare exactly, as the file system does.
bool MatchesFileMask(StringView name, StringView mask);

// path is a folder and a mask ("/data/*.png"; a path without a folder searches the current one). Plain
// files are found always; folders and hidden entries only when attr includes faDirectory or faHidden.
// "." and ".." are never found. The answers are 0 with the entry in F, or a Win32 error:
// ERROR_PATH_NOT_FOUND for a folder that cannot be read, ERROR_FILE_NOT_FOUND when nothing matches,
// ERROR_NO_MORE_FILES from FindNext after the last entry.
Integer FindFirst(const String& path, Integer attr, TSearchRec& F);
Integer FindNext(TSearchRec& F);
// Ends the search; F keeps its last entry.
void FindClose(TSearchRec& F);
