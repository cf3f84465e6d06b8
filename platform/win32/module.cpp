// Libraries and resources: LoadLibrary, GetModuleHandle and GetProcAddress answer with our own functions
// for the libraries we stand in for; their version resources; and the resources built into the program.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <list>
#include <map>
#include <mutex>
#include <string>

#include "platform/rtl/LogicalCompare.h"
#include "platform/rtl/UString.h"
#include "platform/win32/commctrl.h"
#include "platform/win32/ole/com.h"
#include "platform/win32/resources.h"
#include "platform/win32/shell.h"
#include "platform/win32/sysconfig.h"
#include "platform/win32/themes/uxtheme.h"
#include "platform/win32/time.h"
#include "platform/win32/win_private.h"
#include "platform/win32/winerror.h"

namespace win32 {

namespace {

// ---- Libraries ----

struct Library {
    // Keys are compared exactly, so every lookup must go through LibraryKey first; "KERNEL32.DLL"
    // and "C:\\x\\kernel32" both become "kernel32".
    std::string name; // lower case, without ".dll"
    std::map<std::string, FARPROC> entries;
    int loads = 0; // LoadLibrary minus FreeLibrary; the library stays "loaded" either way
};

struct LibraryTable {
    // Guards the library list and the builtIns flag. Being recursive, a thread that already holds
    // it may take it again.
    std::recursive_mutex lock;
    std::list<Library> libraries; // stable addresses: a module handle is the address of its entry
    // Set once RegisterBuiltIns has filled the table, so the built-in libraries are added only
    // once.
    bool builtIns = false;
};

// A function-local static, so the table exists before its first use, even from other static
// initialisers.
LibraryTable& Libraries() {
    static LibraryTable table;
    return table;
}

// The program itself.
HMODULE ProgramModule() {
    // The address of a private byte serves as a handle that cannot equal any Library entry's
    // address, so it never matches FindLibrary(HMODULE).
    static char program;
    return reinterpret_cast<HMODULE>(&program);
}

// Lower-cases the name, drops any directory part and one trailing ".dll". For example,
// "C:\\Windows\\User32.DLL" becomes "user32".
std::string LibraryKey(StringView name) {
    std::string key = StringToUtf8(LowerASCII(name));
    size_t slash = key.find_last_of("\\/");
    if (slash != std::string::npos)
        key = key.substr(slash + 1);
    // The size must be over 4, so a bare ".dll" stays as it is rather than becoming an empty key.
    if (key.size() > 4 && key.compare(key.size() - 4, 4, ".dll") == 0)
        key.resize(key.size() - 4);
    return key;
}

// A linear search; the table holds only a few libraries.
Library* FindLibrary(const std::string& key) {
    for (Library& library : Libraries().libraries)
        if (library.name == key)
            return &library;
    return nullptr;
}

// A handle is accepted only if it is the exact address of an entry, so a stale or foreign pointer
// gives nullptr instead of being dereferenced.
Library* FindLibrary(HMODULE module) {
    for (Library& library : Libraries().libraries)
        if (reinterpret_cast<HMODULE>(&library) == module)
            return &library;
    return nullptr;
}

// Returns the existing entry for a key that is already present, so adding a name twice never makes
// a duplicate. Callers must hold the table's lock.
Library& AddLibrary(const std::string& key) {
    if (Library* library = FindLibrary(key))
        return *library;
    Libraries().libraries.push_back(Library{key, {}, 0});
    return Libraries().libraries.back();
}

// ---- Entry points we answer with ----

HRESULT DllGetVersionEntry(DLLVERSIONINFO* info) {
    // Rejects a missing structure or one whose cbSize is too small, before anything is written.
    if (!info || info->cbSize < sizeof(DLLVERSIONINFO))
        return E_INVALIDARG;
    SystemSettings settings = GetSystemSettings();
    // Reports the configured common-controls version rather than the system version, so callers
    // that test the comctl32 version see that setting.
    info->dwMajorVersion = settings.comctlMajor;
    info->dwMinorVersion = settings.comctlMinor;
    info->dwBuildNumber = settings.buildNumber;
    info->dwPlatformID = 2; // DLLVER_PLATFORM_NT
    return S_OK;
}

// Only the locale's name is known here; the system's feature test looks for the entry itself.
int GetLocaleInfoExEntry(LPCWSTR, DWORD type, LPWSTR data, int size) {
    constexpr DWORD LocaleSName = 0x0000005C;
    // Only the top four bits of type are ignored. Any other request than LocaleSName fails with
    // ERROR_INVALID_PARAMETER.
    if ((type & 0x0FFFFFFF) != LocaleSName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const char16_t name[] = u"en-US";
    // Counts the terminator: std::size gives 6 for the five letters of u"en-US" plus its null, so
    // a size-0 query answers 6.
    int needed = static_cast<int>(std::size(name));
    if (size == 0)
        return needed;
    if (!data || size < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(data, name, sizeof name);
    return needed;
}

// Callers must hold the library lock, because this reads the flag and fills the list without
// taking the lock itself.
void RegisterBuiltIns() {
    LibraryTable& table = Libraries();
    if (table.builtIns)
        return;
    table.builtIns = true;
    // Names listed here are known to LoadLibrary and GetModuleHandle even when they have no
    // entries, so loading them succeeds while GetProcAddress fails.
    for (const char* name : {"kernel32", "user32", "gdi32", "comctl32", "uxtheme", "shlwapi", "gdiplus",
                             "msimg32", "ole32", "oleaut32", "shell32", "advapi32", "comdlg32", "winspool"})
        AddLibrary(name);
    // Assignment, not insertion: a later add of the same library and entry replaces the earlier
    // function.
    auto add = [](const char* library, const char* entry, FARPROC function) {
        AddLibrary(library).entries[entry] = function;
    };
    add("user32", "SetLayeredWindowAttributes", reinterpret_cast<FARPROC>(&SetLayeredWindowAttributes));
    add("user32", "GetLayeredWindowAttributes", reinterpret_cast<FARPROC>(&GetLayeredWindowAttributes));
    add("user32", "UpdateLayeredWindow", reinterpret_cast<FARPROC>(&UpdateLayeredWindow));
    for (const ThemeLibraryEntry& entry : ThemeLibraryEntries())
        add("uxtheme", entry.name, entry.function);
    add("comctl32", "DllGetVersion", reinterpret_cast<FARPROC>(&DllGetVersionEntry));
    add("comctl32", "InitializeFlatSB", reinterpret_cast<FARPROC>(&::InitializeFlatSB));
    add("comctl32", "UninitializeFlatSB", reinterpret_cast<FARPROC>(&::UninitializeFlatSB));
    add("comctl32", "FlatSB_SetScrollProp", reinterpret_cast<FARPROC>(&::FlatSB_SetScrollProp));
    add("comctl32", "FlatSB_GetScrollProp", reinterpret_cast<FARPROC>(&::FlatSB_GetScrollProp));
    add("comctl32", "FlatSB_ShowScrollBar", reinterpret_cast<FARPROC>(&::FlatSB_ShowScrollBar));
    add("comctl32", "FlatSB_EnableScrollBar", reinterpret_cast<FARPROC>(&::FlatSB_EnableScrollBar));
    add("comctl32", "FlatSB_SetScrollInfo", reinterpret_cast<FARPROC>(&::FlatSB_SetScrollInfo));
    add("comctl32", "FlatSB_GetScrollInfo", reinterpret_cast<FARPROC>(&::FlatSB_GetScrollInfo));
    add("comctl32", "FlatSB_SetScrollPos", reinterpret_cast<FARPROC>(&::FlatSB_SetScrollPos));
    add("comctl32", "FlatSB_GetScrollPos", reinterpret_cast<FARPROC>(&::FlatSB_GetScrollPos));
    add("comctl32", "FlatSB_SetScrollRange", reinterpret_cast<FARPROC>(&::FlatSB_SetScrollRange));
    add("comctl32", "FlatSB_GetScrollRange", reinterpret_cast<FARPROC>(&::FlatSB_GetScrollRange));
    add("shlwapi", "StrCmpLogicalW", reinterpret_cast<FARPROC>(&::StrCmpLogicalW));
    add("shell32", "SHGetFileInfoW", reinterpret_cast<FARPROC>(&::SHGetFileInfoW));
    add("kernel32", "GetLocaleInfoEx", reinterpret_cast<FARPROC>(&GetLocaleInfoExEntry));
    add("kernel32", "GetTickCount", reinterpret_cast<FARPROC>(&GetTickCount));
}

// ---- Version resources ----

struct VersionBlock {
    // The whole "version resource" handed to callers: GetFileVersionInfoSizeW reports its size,
    // GetFileVersionInfoW fills one, and VerQueryValueW points into it.
    DWORD size;
    VS_FIXEDFILEINFO fixed;
};

// Only names in the library table have a version. The file version uses the system version, or the
// comctl32 settings for comctl32, while the product version always uses the system version.
bool VersionOf(StringView fileName, VS_FIXEDFILEINFO& fixed) {
    std::lock_guard<std::recursive_mutex> guard(Libraries().lock);
    RegisterBuiltIns();
    std::string key = LibraryKey(fileName);
    if (!FindLibrary(key))
        return false;
    SystemSettings settings = GetSystemSettings();
    DWORD major = settings.majorVersion;
    DWORD minor = settings.minorVersion;
    if (key == "comctl32") {
        major = settings.comctlMajor;
        minor = settings.comctlMinor;
    }
    std::memset(&fixed, 0, sizeof fixed);
    fixed.dwSignature = 0xFEEF04BD;
    fixed.dwStrucVersion = 0x00010000;
    // The major version goes in the high 16 bits and the minor in the low 16; for example, 6 and
    // 10 give 0x0006000A.
    fixed.dwFileVersionMS = (major << 16) | minor;
    // The build number fills the high half of the low word and the revision stays 0.
    fixed.dwFileVersionLS = settings.buildNumber << 16;
    fixed.dwProductVersionMS = (settings.majorVersion << 16) | settings.minorVersion;
    fixed.dwProductVersionLS = settings.buildNumber << 16;
    fixed.dwFileOS = 0x00040004; // VOS_NT_WINDOWS32
    fixed.dwFileType = 2;        // VFT_DLL
    return true;
}

// ---- Resources ----

struct Resource {
    String type;
    String name;
    std::vector<BYTE> data;
};

struct ResourceTable {
    // A plain mutex is enough here: no resource function calls another while holding it.
    std::mutex lock;
    std::list<Resource> resources;
};

ResourceTable& Resources() {
    static ResourceTable table;
    return table;
}

// Normalises a type or name so that integer and string forms meet. For example, MAKEINTRESOURCE(5)
// and u"#5" both become u"#5", and u"bitmap" becomes u"BITMAP".
String ResourceKey(LPCWSTR name) {
    if (IS_INTRESOURCE(name))
        return u"#" + Utf8ToString(std::to_string(reinterpret_cast<std::uintptr_t>(name)));
    String key(name);
    // "#123" names the numbered resource 123.
    if (key.size() > 1 && key[0] == u'#')
        return key;
    // Only ASCII a–z are upper-cased; other characters are compared as they are.
    for (Char& c : key)
        if (c >= u'a' && c <= u'z')
            c = static_cast<Char>(c - 32);
    return key;
}

// A string of a string table, where it lies in the table's resource data.
struct StringResource {
    LPCWSTR text = nullptr;
    int length = 0; // 0 also for a string the table does not have
};

// String tables are kept as the resource compiler writes them: string id is in the RT_STRING resource
// numbered id / 16 + 1, sixteen strings to a block, each a count of UTF-16 units followed by that many
// units without a terminator; a number the table does not use has the count 0. A block is registered
// data, so its counts are checked against its size: a string that would run past its end is not there.
StringResource FindStringResource(HINSTANCE instance, UINT id) {
    constexpr UINT StringsPerBlock = 16;
    // Only the low 16 bits of id count. For example, id 35 lies in block 35 / 16 + 1 = 3, at index
    // 35 % 16 = 3 within it.
    WORD number = LOWORD(id);
    HRSRC resource =
        FindResourceW(instance, MAKEINTRESOURCEW(number / StringsPerBlock + 1), RT_STRING); // sets the error
    if (!resource)
        return {};
    // LoadResource and LockResource give the registered bytes directly, so the returned text
    // points into the table's own storage.
    const auto* block = static_cast<const BYTE*>(LockResource(LoadResource(instance, resource)));
    std::size_t size = SizeofResource(instance, resource);
    std::size_t offset = 0;
    for (UINT index = 0;; ++index) {
        WORD length = 0;
        // A block too short to hold the next count ends the search as "not found".
        if (offset + sizeof length > size)
            break;
        std::memcpy(&length, block + offset, sizeof length);
        offset += sizeof length;
        // Checked before the text is skipped or returned, so a count larger than the remaining
        // bytes can never lead to a read past the block.
        if (offset + length * sizeof(WCHAR) > size)
            break;
        if (index == number % StringsPerBlock) {
            // An unused slot has count 0 and is reported as missing, with
            // ERROR_RESOURCE_NAME_NOT_FOUND.
            if (length == 0)
                break;
            // Registered data starts on an allocation boundary and every count and unit is two bytes,
            // so the text is aligned for WCHAR.
            return StringResource{reinterpret_cast<LPCWSTR>(block + offset), length};
        }
        offset += length * sizeof(WCHAR);
    }
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return {};
}

} // namespace

// Registering the same type and name again replaces its bytes in place, so an existing entry (and
// its HRSRC) stays the same.
void RegisterResource(LPCWSTR type, LPCWSTR name, std::span<const BYTE> data) {
    ResourceTable& table = Resources();
    std::lock_guard<std::mutex> guard(table.lock);
    String typeKey = ResourceKey(type);
    String nameKey = ResourceKey(name);
    for (Resource& resource : table.resources)
        if (resource.type == typeKey && resource.name == nameKey) {
            resource.data.assign(data.begin(), data.end());
            return;
        }
    table.resources.push_back(Resource{typeKey, nameKey, std::vector<BYTE>(data.begin(), data.end())});
}

void RegisterLibraryEntry(LPCWSTR library, const char* entry, FARPROC function) {
    std::lock_guard<std::recursive_mutex> guard(Libraries().lock);
    // Built-ins are added first, so a later RegisterBuiltIns cannot overwrite the function
    // registered here.
    RegisterBuiltIns();
    // Creates the library if it is new, so LoadLibrary then finds it. An entry of the same name is
    // replaced.
    AddLibrary(LibraryKey(library)).entries[entry] = function;
}

} // namespace win32

using namespace win32;

HMODULE LoadLibraryW(LPCWSTR fileName) {
    if (!fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> guard(Libraries().lock);
    // Registration happens lazily on the first call of any lookup, under the lock.
    RegisterBuiltIns();
    Library* library = FindLibrary(LibraryKey(fileName));
    if (!library) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // Counts loads only; the returned handle is the same for every call.
    ++library->loads;
    return reinterpret_cast<HMODULE>(library);
}

BOOL FreeLibrary(HMODULE module) {
    std::lock_guard<std::recursive_mutex> guard(Libraries().lock);
    Library* library = FindLibrary(module);
    if (!library) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The count stops at zero and the entry stays in the table, so the handle keeps working after
    // extra frees.
    if (library->loads > 0)
        --library->loads;
    return TRUE;
}

HMODULE GetModuleHandleW(LPCWSTR moduleName) {
    // A null name means the program itself, as it does for GetModuleHandle; its handle is not in
    // the library table.
    if (!moduleName)
        return ProgramModule();
    std::lock_guard<std::recursive_mutex> guard(Libraries().lock);
    RegisterBuiltIns();
    Library* library = FindLibrary(LibraryKey(moduleName));
    if (!library) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HMODULE>(library);
}

FARPROC GetProcAddress(HMODULE module, const char* procName) {
    std::lock_guard<std::recursive_mutex> guard(Libraries().lock);
    RegisterBuiltIns();
    Library* library = FindLibrary(module);
    // A procName whose value fits in 16 bits is an ordinal, and ordinals are not supported. A null
    // or unknown module gives ERROR_INVALID_HANDLE; this includes the program's own handle.
    if (!library || !procName || (reinterpret_cast<std::uintptr_t>(procName) >> 16) == 0) {
        SetLastError(library ? ERROR_PROC_NOT_FOUND : ERROR_INVALID_HANDLE);
        return nullptr;
    }
    auto it = library->entries.find(procName);
    if (it == library->entries.end()) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return it->second;
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size) {
    if (!fileName || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    String path;
    // A null handle or the program's handle reports the running executable's path, falling back to
    // a fixed name if it cannot be read.
    if (!module || module == ProgramModule()) {
        std::error_code error;
        std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
        path = Utf8ToString(error ? std::string("zelmor") : program.string());
    } else {
        std::lock_guard<std::recursive_mutex> guard(Libraries().lock);
        Library* library = FindLibrary(module);
        if (!library) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return 0;
        }
        path = u"C:\\Windows\\system32\\" + Utf8ToString(library->name) + u".dll";
    }
    // Leaves room for the terminator. For example, with size 10 and a 30-unit path, 9 units are
    // copied, a null is written, and the call returns 10 with ERROR_INSUFFICIENT_BUFFER.
    DWORD count = std::min<DWORD>(static_cast<DWORD>(path.size()), size - 1);
    std::memcpy(fileName, path.data(), count * sizeof(WCHAR));
    fileName[count] = 0;
    if (count < path.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    return count;
}

// The size is the same for every known library, since the block holds only the fixed part.
DWORD GetFileVersionInfoSizeW(LPCWSTR fileName, LPDWORD handle) {
    if (handle)
        *handle = 0;
    VS_FIXEDFILEINFO fixed;
    if (!fileName || !VersionOf(fileName, fixed)) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return 0;
    }
    return sizeof(VersionBlock);
}

BOOL GetFileVersionInfoW(LPCWSTR fileName, DWORD, DWORD length, LPVOID data) {
    VersionBlock block{};
    if (!fileName || !data || !VersionOf(fileName, block.fixed)) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return FALSE;
    }
    // The length is checked after the name, so an unknown name reports
    // ERROR_RESOURCE_TYPE_NOT_FOUND even with a short buffer.
    if (length < sizeof block) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    block.size = sizeof block;
    std::memcpy(data, &block, sizeof block);
    return TRUE;
}

BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, UINT* length) {
    // Only the root block "\\" is answered. String-table and translation queries fail.
    if (!block || !subBlock || !buffer || String(subBlock) != u"\\") {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return FALSE;
    }
    auto* version = static_cast<const VersionBlock*>(block);
    *buffer = const_cast<VS_FIXEDFILEINFO*>(&version->fixed);
    if (length)
        *length = sizeof(VS_FIXEDFILEINFO);
    return TRUE;
}

// The module is ignored: one table serves every instance. The handle is the address of the table's
// entry.
HRSRC FindResourceW(HMODULE, LPCWSTR name, LPCWSTR type) {
    if (!name || !type) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    ResourceTable& table = Resources();
    std::lock_guard<std::mutex> guard(table.lock);
    String typeKey = ResourceKey(type);
    String nameKey = ResourceKey(name);
    bool typeFound = false;
    for (Resource& resource : table.resources) {
        if (resource.type != typeKey)
            continue;
        typeFound = true;
        if (resource.name == nameKey)
            return reinterpret_cast<HRSRC>(&resource);
    }
    // Tells the caller whether the type was unknown or just the name.
    SetLastError(typeFound ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) {
    if (!resource) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // The "global handle" is the resource's byte pointer itself, which is why LockResource simply
    // returns it.
    return reinterpret_cast<Resource*>(resource)->data.data();
}

LPVOID LockResource(HGLOBAL resource) {
    return resource;
}

DWORD SizeofResource(HMODULE, HRSRC resource) {
    if (!resource) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return static_cast<DWORD>(reinterpret_cast<Resource*>(resource)->data.size());
}

BOOL FreeResource(HGLOBAL) {
    // Registered resources are never freed here; the call reports FALSE and leaves the data in
    // place.
    return FALSE;
}

int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax) {
    // A missing buffer is rejected even when bufferMax is 0, because that mode writes a pointer
    // into it.
    if (!buffer || bufferMax < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A missing string gives text nullptr and length 0, so the copy below writes just a
    // terminator, and the last error stays as FindStringResource set it.
    StringResource found = FindStringResource(instance, id);
    if (bufferMax == 0) {
        // The caller asked for the string where it lies; it is not terminated there.
        *reinterpret_cast<LPCWSTR*>(buffer) = found.text;
        return found.length;
    }
    // Truncates to leave room for the null. For example, a 12-unit string with bufferMax 5 copies
    // 4 units and returns 4.
    int count = std::min(found.length, bufferMax - 1);
    if (count > 0)
        std::memcpy(buffer, found.text, static_cast<std::size_t>(count) * sizeof(WCHAR));
    buffer[count] = 0;
    return count;
}
