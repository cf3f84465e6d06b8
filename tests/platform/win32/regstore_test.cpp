// The registry store: its file round-trips every value and name, reads the format's variants, survives
// damaged files without losing their bytes, and lets several writers share the file.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

#include "platform/backend/file.h"
#include "platform/rtl/UString.h"
#include "platform/win32/registry/registry.h"
#include "platform/win32/registry/regstore.h"
#include "platform/win32/winerror.h"
#include "tests/platform/win32/RegistryFuzzInput.h"
#include "tests/support/FuzzFixtures.h"
#include "tests/support/OtherUser.h"
#include "tests/support/TestSupport.h"

using win32::RegistryStore;
using win32::RegKeyId;

namespace {

constexpr RegKeyId kRoot = RegistryStore::kRootKey;

// Encodes each UTF-16 code unit low byte first and, unless terminated is false, adds a two-byte
// null, which is the byte layout the store expects for string data; for example u"ab" gives 61 00
// 62 00 00 00, or 61 00 62 00 without the terminator.
std::vector<BYTE> Utf16(StringView text, bool terminated = true) {
    std::vector<BYTE> bytes;
    for (Char c : text) {
        bytes.push_back(static_cast<BYTE>(c & 0xFF));
        bytes.push_back(static_cast<BYTE>(c >> 8));
    }
    if (terminated) {
        bytes.push_back(0);
        bytes.push_back(0);
    }
    return bytes;
}

// Gives two lowercase hex digits per byte with no separators, so {0x01, 0xff} becomes "01ff" and
// empty data becomes an empty string; digits holds the two digits plus the null that snprintf
// writes.
std::string Hex(const std::vector<BYTE>& data) {
    std::string out;
    char digits[3];
    for (BYTE b : data) {
        std::snprintf(digits, sizeof digits, "%02x", b);
        out += digits;
    }
    return out;
}

// Reads the whole file in binary mode, so the tests compare exact bytes with no line-ending
// translation.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Replaces the file's contents with exactly these bytes; binary mode keeps any CR or NUL as given.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Every value and key below key, one line each, in the store's enumeration order.
void Dump(RegistryStore& store, RegKeyId key, const std::string& path, std::string& out) {
    // The name, type and data buffers are reused across both loops; each Enum call overwrites
    // them.
    String name;
    DWORD type = 0;
    std::vector<BYTE> data;
    // Enumeration stops at the first index that fails, so values must be numbered densely from 0.
    // Each line is the path, the quoted name, the decimal type and the hex data; root values have
    // an empty path, so their lines start with a space, for example ` "v" 4 07000000`.
    for (DWORD i = 0; store.EnumValue(key, i, name, type, data) == ERROR_SUCCESS; ++i)
        out += path + " \"" + StringToUtf8(name) + "\" " + std::to_string(type) + " " + Hex(data) + "\n";
    ULONGLONG lastWrite = 0;
    // Subkeys come after all of the key's values. Each subkey prints its own path line and then
    // its contents recursively, so a child's values follow directly after its line.
    for (DWORD i = 0; store.EnumKey(key, i, name, lastWrite) == ERROR_SUCCESS; ++i) {
        RegKeyId child = 0;
        // Opens each subkey by the name that enumeration returned, so a name that enumerates but
        // cannot be opened makes the test fail.
        EXPECT_EQ(store.OpenKey(key, name, false, child), ERROR_SUCCESS) << StringToUtf8(name);
        // Paths are joined with a backslash, so a top-level key prints as "\Name" and its child as
        // "\Name\Child".
        std::string childPath = path + "\\" + StringToUtf8(name);
        out += childPath + "\n";
        Dump(store, child, childPath, out);
    }
}

// Dumps the whole store from the root with an empty path; tests compare this text to check the
// store's contents and their order.
std::string Dump(RegistryStore& store) {
    std::string out;
    Dump(store, kRoot, "", out);
    return out;
}

// Creates or opens the key, passing true for both flags. The created result is ignored, so the
// helper works whether or not the key existed. It returns 0 after recording a failure, and the
// path may hold several levels separated by backslashes.
RegKeyId Create(RegistryStore& store, RegKeyId parent, StringView path) {
    RegKeyId key = 0;
    bool created = false;
    EXPECT_EQ(store.CreateKey(parent, path, true, true, key, created), ERROR_SUCCESS) << StringToUtf8(path);
    return key;
}

// Passes the vector's bytes and size unchanged; an empty vector gives a size of 0.
void Set(RegistryStore& store, RegKeyId key, StringView name, DWORD type, const std::vector<BYTE>& data) {
    EXPECT_EQ(store.SetValue(key, name, type, data.data(), data.size()), ERROR_SUCCESS) << StringToUtf8(name);
}

// Each test gets its own folder, named after the test, and a settings file called user.reg inside
// it.
class RegStore : public testing::Test {
protected:
    void SetUp() override {
        FFolder =
            testing_support::MakeTestFolder(testing::UnitTest::GetInstance()->current_test_info()->name());
        FPath = FFolder + "/user.reg";
    }
    // Every call makes a new store on the same file, with HKEY_CURRENT_USER as the hive name that
    // the file's section headers must carry; tests use several of these stores to stand for
    // separate processes.
    std::unique_ptr<RegistryStore> Open() {
        return std::make_unique<RegistryStore>(FPath, u"HKEY_CURRENT_USER");
    }
    // Collects the kept-aside copies of a damaged file; rfind with position 0 is a prefix test on
    // the file name.
    std::vector<std::string> CorruptCopies() const {
        std::vector<std::string> copies;
        for (const auto& entry : std::filesystem::directory_iterator(FFolder))
            if (entry.path().filename().string().rfind("user.reg.corrupt-", 0) == 0)
                copies.push_back(entry.path().string());
        return copies;
    }

    std::string FFolder;
    std::string FPath;
};

// The expected text shows the writer's rules. The implicit parent Software gets a section of its
// own, and a blank line ends every section. The default value is written as @, and backslashes and
// quotes are escaped. A DWORD is written as eight hex digits. A newline in a value name becomes
// \x000a. Strings that hold a newline, and REG_MULTI_SZ, are written as hex(1) and hex(7) bytes.
// In key names, % becomes %0025 and CR becomes %000d.
TEST_F(RegStore, WritesTheExportFormat) {
    auto store = Open();
    RegKeyId key = Create(*store, kRoot, u"Software\\Zelmor");
    Set(*store, key, u"", REG_SZ, Utf16(u"default"));
    Set(*store, key, u"Path", REG_SZ, Utf16(u"C:\\Data \"q\""));
    Set(*store, key, u"Count", REG_DWORD, {0x2a, 0, 0, 0});
    Set(*store, key, u"Bytes", REG_BINARY, {0x01, 0xff});
    Set(*store, key, u"Multi", REG_MULTI_SZ, {'a', 0, 0, 0, 0, 0});
    Set(*store, key, u"Line\nbreak", REG_SZ, Utf16(u"a\n"));
    Create(*store, key, u"100%\r");
    EXPECT_EQ(ReadBytes(FPath), "Windows Registry Editor Version 5.00\n"
                                "\n"
                                "[HKEY_CURRENT_USER\\Software]\n"
                                "\n"
                                "[HKEY_CURRENT_USER\\Software\\Zelmor]\n"
                                "@=\"default\"\n"
                                "\"Path\"=\"C:\\\\Data \\\"q\\\"\"\n"
                                "\"Count\"=dword:0000002a\n"
                                "\"Bytes\"=hex:01,ff\n"
                                "\"Multi\"=hex(7):61,00,00,00,00,00\n"
                                "\"Line\\x000abreak\"=hex(1):61,00,0a,00,00,00\n"
                                "\n"
                                "[HKEY_CURRENT_USER\\Software\\Zelmor\\100%0025%000d]\n"
                                "\n");
}

TEST_F(RegStore, EveryTypeAndNameRoundTripsThroughTheFile) {
    auto store = Open();
    // These names hold quotes, control characters, characters outside the BMP, a lone surrogate
    // and text that looks like the writer's own escapes; each one must come back unchanged, so the
    // escape forms have to be escaped in turn.
    const String awkward[] = {u"plain",
                              u"Ünïcödé ключ 鍵 😀",
                              u"quote\"d",
                              u"new\nline",
                              u"carriage\rreturn",
                              u"tab\tand\x7f del",
                              u"100%",
                              u"%0041 looks escaped",
                              u" spaced ",
                              u"[brackets]",
                              u"]",
                              u"\\x0041 looks escaped",
                              u"lone \xD800 surrogate"};
    // Builds 300 bytes of i*7, reduced modulo 256 by the cast, as a binary value much longer than
    // the other values.
    std::vector<BYTE> large;
    for (int i = 0; i < 300; ++i)
        large.push_back(static_cast<BYTE>(i * 7));
    RegKeyId key = Create(*store, kRoot, u"Types");
    Set(*store, key, u"", REG_SZ, Utf16(u"the default"));
    Set(*store, key, u"none", REG_NONE, {});
    Set(*store, key, u"sz", REG_SZ, Utf16(u"C:\\path\\\"quoted\" ключ 😀"));
    Set(*store, key, u"sz empty", REG_SZ, Utf16(u""));
    // String values with no data, with no terminator, with an embedded null or with an odd byte
    // count must all keep their exact bytes; a plain quoted string could not carry these.
    Set(*store, key, u"sz no data", REG_SZ, {});
    Set(*store, key, u"sz lines", REG_SZ, Utf16(u"one\r\ntwo\n"));
    Set(*store, key, u"sz unterminated", REG_SZ, Utf16(u"abc", false));
    Set(*store, key, u"sz embedded null", REG_SZ, Utf16(String(u"a\0b", 3)));
    Set(*store, key, u"sz odd size", REG_SZ, {'a', 0, 0});
    Set(*store, key, u"expand", REG_EXPAND_SZ, Utf16(u"%HOME%\\x"));
    Set(*store, key, u"binary", REG_BINARY, large);
    Set(*store, key, u"dword", REG_DWORD, {0x78, 0x56, 0x34, 0x12});
    // A REG_DWORD of only two bytes, and an unknown type number, must also survive with their
    // exact sizes and types.
    Set(*store, key, u"dword short", REG_DWORD, {0x01, 0x02});
    Set(*store, key, u"big endian", REG_DWORD_BIG_ENDIAN, {0x12, 0x34, 0x56, 0x78});
    Set(*store, key, u"multi", REG_MULTI_SZ, Utf16(String(u"a\0b\0", 4)));
    Set(*store, key, u"qword", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8});
    Set(*store, key, u"odd type", 0x12345678, {9});
    RegKeyId names = Create(*store, kRoot, u"Names");
    for (const String& name : awkward) {
        Set(*store, names, name, REG_SZ, Utf16(name));
        // Backslash separates the levels of a key path, so only names without one are also created
        // as keys; in this list that skips only "\\x0041 looks escaped".
        if (name.find(u'\\') == String::npos) // key names cannot hold one
            Create(*store, names, name);
    }
    // Taken from this store's memory, before any other store has read the file.
    const std::string before = Dump(*store);

    // A new store must read back from the file exactly what the first store held.
    auto fresh = Open();
    EXPECT_EQ(Dump(*fresh), before);
    // Writing again from the fresh store gives the same file: nothing drifts on a second pass.
    const std::string file = ReadBytes(FPath);
    // Setting and then deleting a value writes the file twice; matching the earlier bytes shows
    // that writing out the parsed contents reproduces the file.
    Set(*fresh, kRoot, u"touch", REG_NONE, {});
    EXPECT_EQ(fresh->DeleteValue(kRoot, u"touch"), ERROR_SUCCESS);
    EXPECT_EQ(ReadBytes(FPath), file);
    EXPECT_EQ(Utf8ToString(file).find(u'\r'), String::npos) << "no raw control characters in the file";
    EXPECT_EQ(StringToUtf8(Utf8ToString(file)), file) << "the file is valid UTF-8";
}

TEST_F(RegStore, KeysCompareWithoutCaseAndKeepTheirCase) {
    auto store = Open();
    // The names are created out of order and in mixed case; the dump at the end expects them
    // sorted without regard to case, with ÉCOLE after the ASCII names.
    for (const Char* name : {u"beta", u"Alpha", u"gamma", u"ÉCOLE", u"Delta"})
        Create(*store, kRoot, name);
    RegKeyId key = 0;
    // Lower-case école with a trailing backslash opens ÉCOLE, so the case folding covers letters
    // beyond ASCII and a trailing separator is accepted.
    EXPECT_EQ(store->OpenKey(kRoot, u"école\\", false, key), ERROR_SUCCESS);
    bool created = true;
    // CreateKey on an existing key named in another case opens that key and reports created as
    // false.
    EXPECT_EQ(store->CreateKey(kRoot, u"ALPHA", true, true, key, created), ERROR_SUCCESS);
    EXPECT_FALSE(created);
    Set(*store, kRoot, u"Zed", REG_DWORD, {1, 0, 0, 0});
    Set(*store, kRoot, u"apple", REG_DWORD, {2, 0, 0, 0});
    Set(*store, kRoot, u"ZED", REG_DWORD, {3, 0, 0, 0}); // the same value: it keeps its name and place
    // Values are listed in the order they were first set, not sorted, while keys are listed sorted
    // and keep the case they were created with.
    EXPECT_EQ(Dump(*store), " \"Zed\" 4 03000000\n"
                            " \"apple\" 4 02000000\n"
                            "\\Alpha\n\\beta\n\\Delta\n\\gamma\n\\ÉCOLE\n");
}

// name becomes the test's suffix; file holds the raw bytes to load and dump the expected Dump
// text.
struct ReadCase {
    const char* name;
    std::string file;
    std::string dump;
};

class RegStoreReads : public RegStore, public testing::WithParamInterface<ReadCase> {};

// Builds a UTF-16 little-endian file: the FF FE byte-order mark, then each code unit low byte
// first, with no terminator.
std::string Utf16File(const std::string& utf8) {
    std::string out = "\xFF\xFE";
    for (Char c : Utf8ToString(utf8)) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8));
    }
    return out;
}

TEST_P(RegStoreReads, ReadsTheFormatsVariants) {
    // The bytes are written before the store is made, so the store reads them on its first call.
    WriteBytes(FPath, GetParam().file);
    auto store = Open();
    EXPECT_EQ(Dump(*store), GetParam().dump);
}

const char kHeader[] = "Windows Registry Editor Version 5.00\n\n";

// Empty and header-only files load as an empty store, not as damaged. The other cases show what
// the reader accepts: CRLF endings, ; comments, spaces around sections and around =, byte-order
// marks, and lines continued with a trailing backslash, whose next line loses its leading spaces
// and tabs. A backslash that forms none of the writer's escapes is kept literally. Repeated
// sections merge without regard to case, and a later value replaces an earlier one but keeps the
// first one's name. dword:1 may be short, hex(0): is an empty REG_NONE, and parent keys appear
// without sections of their own.
INSTANTIATE_TEST_SUITE_P(
    RegStore, RegStoreReads,
    testing::Values(
        ReadCase{"Empty", "", ""}, ReadCase{"OnlyHeader", kHeader, ""},
        ReadCase{"CrLfCommentsAndBlanks",
                 "Windows Registry Editor Version 5.00\r\n\r\n; a comment\r\n  [HKEY_CURRENT_USER\\A]  \r\n"
                 "\"v\" = \"x\"  \r\n",
                 "\\A\n\\A \"v\" 1 78000000\n"},
        ReadCase{"Utf8Bom", std::string("\xEF\xBB\xBF") + kHeader + "[HKEY_CURRENT_USER\\É]\n", "\\É\n"},
        ReadCase{"Utf16Bom", Utf16File(std::string(kHeader) + "[HKEY_CURRENT_USER\\ключ]\n@=\"é\"\n"),
                 "\\ключ\n\\ключ \"\" 1 e9000000\n"},
        ReadCase{"Continuation",
                 std::string(kHeader) + "[HKEY_CURRENT_USER\\A]\n\"b\"=hex:01,02,\\\n  03,\\\n\t04\n",
                 "\\A\n\\A \"b\" 3 01020304\n"},
        ReadCase{"HandWrittenBackslash",
                 std::string(kHeader) + "[HKEY_CURRENT_USER\\A]\n\"p\"=\"C:\\temp\\x41\"\n",
                 "\\A\n\\A \"p\" 1 " + Hex(Utf16(u"C:\\temp\\x41")) + "\n"},
        ReadCase{"SectionsMergeAndValuesReplace",
                 std::string(kHeader) + "[HKEY_CURRENT_USER\\A]\n\"x\"=dword:1\n\"y\"=hex(0):\n[hkey_current_"
                                        "user\\a]\n\"X\"=dword:2\n",
                 "\\A\n\\A \"x\" 4 02000000\n\\A \"y\" 0 \n"},
        ReadCase{"ParentsAppearWithoutSections", std::string(kHeader) + "[HKEY_CURRENT_USER\\A\\B\\C]\n",
                 "\\A\n\\A\\B\n\\A\\B\\C\n"}),
    [](const testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

// line is the 1-based line number that the error report must name.
struct DamagedCase {
    const char* name;
    std::string file;
    int line;
};

class RegStoreDamaged : public RegStore, public testing::WithParamInterface<DamagedCase> {};

TEST_P(RegStoreDamaged, IsReportedAndKeptAsideAndThenReplaced) {
    const DamagedCase& c = GetParam();
    WriteBytes(FPath, c.file);
    auto store = Open();

    // The report is expected inside this capture, which starts after Open, so the file is read on
    // the first call that needs it and not by the constructor.
    testing::internal::CaptureStderr();
    DWORD type = 0;
    std::vector<BYTE> data;
    EXPECT_EQ(store->QueryValue(kRoot, u"v", type, data), ERROR_REGISTRY_CORRUPT);
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find(FPath), std::string::npos) << report;
    EXPECT_NE(report.find("line " + std::to_string(c.line) + ":"), std::string::npos) << report;

    // Exactly one copy is kept aside, named with a fixed prefix followed by the current process
    // id. The copy must hold the damaged bytes unchanged, and the report must name it.
    std::vector<std::string> copies = CorruptCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(std::filesystem::path(copies[0]).filename().string(),
              "user.reg.corrupt-20260115-103000-" + std::to_string(backend::CurrentProcessId()));
    EXPECT_NE(report.find(copies[0]), std::string::npos) << report;
    EXPECT_EQ(ReadBytes(copies[0]), c.file);
    EXPECT_EQ(ReadBytes(FPath), c.file) << "reading never changes the file";

    // Later calls work on an empty store, and the first change replaces the file.
    EXPECT_EQ(store->QueryValue(kRoot, u"v", type, data), ERROR_FILE_NOT_FOUND);
    // This first change replaces the damaged file, and a new store then reads only v; the kept
    // copy is left untouched.
    Set(*store, kRoot, u"v", REG_DWORD, {7, 0, 0, 0});
    EXPECT_EQ(Dump(*Open()), " \"v\" 4 07000000\n");
    EXPECT_EQ(ReadBytes(copies[0]), c.file);
}

// Builds one section header that is depth levels deep, each level named k; for example Nested(2)
// gives "[HKEY_CURRENT_USER\k\k]" and a newline.
std::string Nested(size_t depth) {
    std::string path = "[HKEY_CURRENT_USER";
    for (size_t i = 0; i < depth; ++i)
        path += "\\k";
    return path + "]\n";
}

INSTANTIATE_TEST_SUITE_P(
    RegStore, RegStoreDamaged,
    testing::Values(
        DamagedCase{"NoHeader", "[HKEY_CURRENT_USER\\A]\n", 1},
        DamagedCase{"Binary", std::string("PK\x03\x04\x00\xff\xfe", 7), 1},
        DamagedCase{"ValueBeforeKey", std::string(kHeader) + "\"v\"=\"x\"\n", 3},
        DamagedCase{"UnclosedQuote", std::string(kHeader) + "[HKEY_CURRENT_USER\\A]\n\"v\"=\"x\n", 4},
        DamagedCase{"UnclosedKey", std::string(kHeader) + "[HKEY_CURRENT_USER\\A\n", 3},
        DamagedCase{"BadHex", std::string(kHeader) + "[HKEY_CURRENT_USER\\A]\n\"v\"=hex:0g\n", 4},
        DamagedCase{"LongDword", std::string(kHeader) + "[HKEY_CURRENT_USER\\A]\n\"v\"=dword:123456789\n", 4},
        DamagedCase{"UnknownType", std::string(kHeader) + "[HKEY_CURRENT_USER\\A]\n\"v\"=text\n", 4},
        DamagedCase{"OtherHive", std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\A]\n", 3},
        DamagedCase{"EmptyKeyName", std::string(kHeader) + "[HKEY_CURRENT_USER\\A\\\\B]\n", 3},
        DamagedCase{"EscapedBackslashInKey", std::string(kHeader) + "[HKEY_CURRENT_USER\\A%005cB]\n", 3},
        DamagedCase{"LongKeyName",
                    std::string(kHeader) + "[HKEY_CURRENT_USER\\" + std::string(256, 'k') + "]\n", 3},
        DamagedCase{"TooDeep", std::string(kHeader) + Nested(513), 3},
        DamagedCase{"DanglingContinuation",
                    std::string(kHeader) + "[HKEY_CURRENT_USER\\A]\n\"v\"=hex:01,\\\n", 4},
        DamagedCase{"DeletionEntry", std::string(kHeader) + "[-HKEY_CURRENT_USER\\A]\n", 3},
        DamagedCase{"OddUtf16", "\xFF\xFE\x41", 1},
        DamagedCase{"BigEndianUtf16", std::string("\xFE\xFF\x00\x41", 4), 1}),
    [](const testing::TestParamInfo<DamagedCase>& info) { return info.param.name; });

TEST_F(RegStore, DeepButLegalNestingLoads) {
    // 512 levels load, while the TooDeep case shows that 513 are rejected.
    WriteBytes(FPath, std::string(kHeader) + Nested(512));
    auto store = Open();
    RegKeyId key = 0;
    String path;
    for (int i = 0; i < 512; ++i)
        path += u"k\\";
    // The path ends with a backslash, which OpenKey accepts, as the case test also shows.
    EXPECT_EQ(store->OpenKey(kRoot, path, false, key), ERROR_SUCCESS);
    bool created = false;
    // One more level below the 512th, or a name of 256 characters, is refused with
    // ERROR_INVALID_PARAMETER rather than written out; key is passed as both parent and result
    // here.
    EXPECT_EQ(store->CreateKey(key, u"one more", true, true, key, created), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(store->CreateKey(kRoot, String(256, u'k'), true, true, key, created), ERROR_INVALID_PARAMETER);
}

TEST_F(RegStore, UnreadableFileFailsEveryCallAndIsNeverWritten) {
    // The folder must stay a folder, and because no contents were ever read, no corrupt copy is
    // made.
    std::filesystem::create_directory(FPath); // a folder where the file should be cannot be read as one
    auto store = Open();
    testing::internal::CaptureStderr();
    DWORD type = 0;
    std::vector<BYTE> data;
    // Each of the three calls fails, but the stderr check below expects the path to be reported
    // only once.
    EXPECT_EQ(store->QueryValue(kRoot, u"v", type, data), ERROR_REGISTRY_IO_FAILED);
    EXPECT_EQ(store->QueryValue(kRoot, u"v", type, data), ERROR_REGISTRY_IO_FAILED);
    const BYTE one[4] = {1, 0, 0, 0};
    EXPECT_EQ(store->SetValue(kRoot, u"v", REG_DWORD, one, 4), ERROR_REGISTRY_IO_FAILED);
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find(FPath), std::string::npos);
    EXPECT_EQ(report.find(FPath), report.rfind(FPath)) << "reported once: " << report;
    EXPECT_TRUE(std::filesystem::is_directory(FPath));
    EXPECT_TRUE(CorruptCopies().empty());
}

// A problem of the file is kept for the program to tell, named with the file and the reason: once while it
// lasts, anew when it comes back after the file worked.
TEST_F(RegStore, AProblemIsKeptOnceUntilTheFileWorksAgain) {
    auto store = Open();
    Set(*store, kRoot, u"v", REG_DWORD, {1, 0, 0, 0});
    EXPECT_EQ(store->Problem().kind, win32::RegFileProblem::Kind::None);
    // The earlier successful write left a .lock file beside the settings file. Replacing it with a
    // folder makes taking the lock fail, which makes every later write fail.
    std::filesystem::remove(FPath + ".lock");
    std::filesystem::create_directory(FPath + ".lock"); // no change can be written, not even by root
    testing::internal::CaptureStderr();
    const BYTE two[4] = {2, 0, 0, 0};
    EXPECT_NE(store->SetValue(kRoot, u"v", REG_DWORD, two, 4), ERROR_SUCCESS);
    const win32::RegFileProblem first = store->Problem();
    EXPECT_EQ(first.kind, win32::RegFileProblem::Kind::Unwritable);
    // The problem text names the file and gives the system's reason for the failure.
    EXPECT_EQ(StringToUtf8(first.text),
              "The settings file \"" + FPath + "\" cannot be written: Is a directory.");
    // A repeated failure keeps the same serial and is not reported again.
    EXPECT_NE(store->SetValue(kRoot, u"v", REG_DWORD, two, 4), ERROR_SUCCESS);
    EXPECT_EQ(store->Problem().serial, first.serial) << "the same problem";
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_EQ(report.find(FPath), report.rfind(FPath)) << "reported once: " << report;

    std::filesystem::remove(FPath + ".lock");
    Set(*store, kRoot, u"v", REG_DWORD, {3, 0, 0, 0});
    EXPECT_EQ(store->Problem().kind, win32::RegFileProblem::Kind::None);
    std::filesystem::remove(FPath + ".lock");
    std::filesystem::create_directory(FPath + ".lock");
    testing::internal::CaptureStderr();
    EXPECT_NE(store->SetValue(kRoot, u"v", REG_DWORD, two, 4), ERROR_SUCCESS);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(store->Problem().kind, win32::RegFileProblem::Kind::Unwritable);
    // A failure that comes back after a success gets a higher serial, so the program can tell that
    // it is a new problem.
    EXPECT_GT(store->Problem().serial, first.serial) << "back after the file worked: a new problem";
    // The lock folder is removed so the test leaves the folder as it found it.
    std::filesystem::remove(FPath + ".lock");
}

// A settings file its user may write, in a folder they made read-only (where no lock file could be made),
// takes a change in place, and keeps its inode and mode.
TEST_F(RegStore, AFileInAFolderThatTakesNoNewFileIsChangedInPlace) {
    // Changing a file's owner and running code as another user needs superuser rights, so the test
    // is skipped without them.
    if (!testing_support::CanRunAsOtherUsers())
        GTEST_SKIP() << "only the superuser may act as another user";
    testing_support::SharedFolder shared;
    ASSERT_FALSE(shared.Path().empty());
    const std::string folder = shared.Path() + "/zelmor";
    const std::string path = folder + "/user.reg";
    std::filesystem::create_directory(folder);
    {
        RegistryStore first(path, u"HKEY_CURRENT_USER");
        Set(first, kRoot, u"v", REG_DWORD, {1, 0, 0, 0});
    }
    // The lock file left by the first write is removed, so the folder holds only user.reg.
    std::filesystem::remove(path + ".lock");
    // The file and the folder are given to the other user. The file becomes 0600 and the folder
    // 0555, so that user can write the file but cannot create any file in the folder: neither a
    // lock file nor a replacement file.
    for (const std::string& made : {path, folder})
        ASSERT_EQ(::chown(made.c_str(), testing_support::kNobody, testing_support::kNoGroup), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);

    // The lambda runs as the other user, and its result comes back as a string, here the SetValue
    // error code.
    const std::string answer =
        testing_support::RunAsUser(testing_support::kNobody, testing_support::kNoGroup, [&]() -> std::string {
            RegistryStore store(path, u"HKEY_CURRENT_USER");
            const BYTE two[4] = {2, 0, 0, 0};
            return std::to_string(store.SetValue(kRoot, u"v", REG_DWORD, two, 4));
        });

    EXPECT_EQ(answer, std::to_string(ERROR_SUCCESS));
    EXPECT_NE(ReadBytes(path).find("\"v\"=dword:00000002"), std::string::npos) << ReadBytes(path);
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    // The same inode and mode show that the file was rewritten in place and not replaced by a new
    // file; the folder listing shows that nothing was left behind.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(testing_support::FolderNames(folder), std::vector<std::string>{"user.reg"});
}

// A value set to what the file holds is no change: the file keeps its bytes and its time, and one that
// cannot be written is no hindrance. Another type or other data is a change.
TEST_F(RegStore, AValueSetToWhatItHoldsWritesNothing) {
    auto store = Open();
    Set(*store, kRoot, u"v", REG_SZ, Utf16(u"COM1"));
    const std::string before = ReadBytes(FPath);
    // Moving the file's time back an hour makes any later rewrite show as a change of time.
    const auto earlier = std::filesystem::last_write_time(FPath) - std::chrono::hours(1);
    std::filesystem::last_write_time(FPath, earlier);
    std::filesystem::remove(FPath + ".lock");
    std::filesystem::create_directory(FPath + ".lock"); // no change can be written, not even by root
    const std::vector<BYTE> same = Utf16(u"COM1");
    // Setting the same type and bytes succeeds even though the lock is blocked, reports no
    // problem, and leaves the bytes and time unchanged.
    EXPECT_EQ(store->SetValue(kRoot, u"v", REG_SZ, same.data(), same.size()), ERROR_SUCCESS);
    EXPECT_EQ(store->Problem().kind, win32::RegFileProblem::Kind::None);
    EXPECT_EQ(std::filesystem::last_write_time(FPath), earlier);
    EXPECT_EQ(ReadBytes(FPath), before);

    testing::internal::CaptureStderr();
    const std::vector<BYTE> other = Utf16(u"COM2");
    // A different type, different text, or the same text without its two-byte terminator each
    // counts as a change, so each one fails while the lock is blocked.
    EXPECT_NE(store->SetValue(kRoot, u"v", REG_EXPAND_SZ, same.data(), same.size()), ERROR_SUCCESS);
    EXPECT_NE(store->SetValue(kRoot, u"v", REG_SZ, other.data(), other.size()), ERROR_SUCCESS);
    EXPECT_NE(store->SetValue(kRoot, u"v", REG_SZ, same.data(), same.size() - 2), ERROR_SUCCESS);
    testing::internal::GetCapturedStderr();
    std::filesystem::remove(FPath + ".lock");
    // With the lock free again, the change is written and the file's time moves.
    Set(*store, kRoot, u"v", REG_SZ, other);
    EXPECT_NE(std::filesystem::last_write_time(FPath), earlier);
}

TEST_F(RegStore, FileSizeLimitIsKeptOnReadingAndOnWriting) {
    // A change that would make the file larger than the store reads would lock every setting away: it
    // is refused, and the store goes on with what the file holds.
    constexpr std::int64_t kLimit = 4096;
    // The third constructor argument sets the largest file size in bytes that the store reads or
    // writes.
    auto store = std::make_unique<RegistryStore>(FPath, u"HKEY_CURRENT_USER", kLimit);
    Set(*store, kRoot, u"kept", REG_DWORD, {7, 0, 0, 0});
    // 2048 bytes written as two hex digits and a comma each come to about 6144 characters, which
    // is past the 4096-byte limit.
    const std::vector<BYTE> large(kLimit / 2, 0xAB); // its hex text alone is past the limit
    EXPECT_EQ(store->SetValue(kRoot, u"large", REG_BINARY, large.data(), large.size()),
              ERROR_NOT_ENOUGH_QUOTA);
    DWORD type = 0;
    std::vector<BYTE> data;
    // The refused value is not kept in memory either, and a new store reading the file sees only
    // kept.
    EXPECT_EQ(store->QueryValue(kRoot, u"large", type, data), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Dump(*std::make_unique<RegistryStore>(FPath, u"HKEY_CURRENT_USER", kLimit)),
              " \"kept\" 4 07000000\n");

    // A file already past the limit is reported, never read and never replaced.
    const std::string big = "Windows Registry Editor Version 5.00\n\n; " + std::string(kLimit, 'x') + "\n";
    WriteBytes(FPath, big);
    testing::internal::CaptureStderr();
    // The existing store notices that the file has changed, refuses to load it, and fails both
    // queries and changes with ERROR_REGISTRY_CORRUPT. Unlike a damaged file, this one is never
    // replaced.
    EXPECT_EQ(store->QueryValue(kRoot, u"kept", type, data), ERROR_REGISTRY_CORRUPT);
    EXPECT_EQ(store->SetValue(kRoot, u"v", REG_DWORD, data.data(), 0), ERROR_REGISTRY_CORRUPT);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("is larger than 4096 bytes"), std::string::npos);
    EXPECT_EQ(ReadBytes(FPath), big);
}

TEST_F(RegStore, ChangesAreAppliedToTheFilesLatestContents) {
    // Two stores with caches of their own stand for two processes.
    auto first = Open();
    auto second = Open();
    // second was opened before this write, yet its dump shows the write, so it reads the file's
    // current contents when it is used.
    Set(*first, Create(*first, kRoot, u"Shared"), u"a", REG_DWORD, {1, 0, 0, 0});
    EXPECT_EQ(Dump(*second), "\\Shared\n\\Shared \"a\" 4 01000000\n");
    // Both now hold the file in memory; each change must land on what the other wrote.
    RegKeyId inFirst = Create(*first, kRoot, u"Shared");
    RegKeyId inSecond = Create(*second, kRoot, u"Shared");
    Set(*first, inFirst, u"b", REG_DWORD, {2, 0, 0, 0});
    Set(*second, inSecond, u"c", REG_DWORD, {3, 0, 0, 0});
    // second deletes a value that first wrote, and the later write by first must not bring it
    // back.
    EXPECT_EQ(second->DeleteValue(inSecond, u"a"), ERROR_SUCCESS);
    Set(*first, inFirst, u"d", REG_DWORD, {4, 0, 0, 0});
    // The values are in the order first set them, with a gone, in each store and in a fresh one.
    const std::string expected = "\\Shared\n\\Shared \"b\" 4 02000000\n\\Shared \"c\" 4 03000000\n"
                                 "\\Shared \"d\" 4 04000000\n";
    EXPECT_EQ(Dump(*first), expected);
    EXPECT_EQ(Dump(*second), expected);
    EXPECT_EQ(Dump(*Open()), expected);
}

TEST_F(RegStore, TwoProcessesWritingAtOnceLoseNothing) {
    // The build supplies the path of a separate writer program. Each of the two instances gets the
    // folder, a prefix and a count, and the shell runs both at once and waits for them.
    const std::string writer = ZELMOR_REGISTRY_WRITER;
    const int count = 40;
    const std::string command = "'" + writer + "' '" + FFolder + "' a " + std::to_string(count) + " & '" +
                                writer + "' '" + FFolder + "' b " + std::to_string(count) + " & wait";
    ASSERT_EQ(std::system(command.c_str()), 0);
    auto store = Open();
    RegKeyId key = 0;
    ASSERT_EQ(store->OpenKey(kRoot, u"Software\\Race", false, key), ERROR_SUCCESS);
    // Every value from both writers must be present: the checks expect prefix0 to prefix39 under
    // Software\Race, each holding its index as a DWORD.
    for (const char* prefix : {"a", "b"}) {
        for (int i = 0; i < count; ++i) {
            String name = Utf8ToString(prefix + std::to_string(i));
            DWORD type = 0;
            std::vector<BYTE> data;
            ASSERT_EQ(store->QueryValue(key, name, type, data), ERROR_SUCCESS) << StringToUtf8(name);
            EXPECT_EQ(data, (std::vector<BYTE>{static_cast<BYTE>(i), 0, 0, 0}));
        }
    }
}

TEST_F(RegStore, DeletedKeyStaysDeletedForItsHolders) {
    auto store = Open();
    RegKeyId key = Create(*store, kRoot, u"Gone");
    Create(*store, key, u"Child");
    // A key that still has subkeys cannot be deleted, and the root cannot be deleted through an
    // empty path.
    EXPECT_EQ(store->DeleteKey(kRoot, u"Gone"), ERROR_ACCESS_DENIED) << "a key with subkeys stays";
    EXPECT_EQ(store->DeleteKey(key, u"Child"), ERROR_SUCCESS);
    // Deletion finds the key regardless of case; a second deletion then finds nothing.
    EXPECT_EQ(store->DeleteKey(kRoot, u"GONE"), ERROR_SUCCESS);
    EXPECT_EQ(store->DeleteKey(kRoot, u"Gone"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(store->DeleteKey(kRoot, u""), ERROR_ACCESS_DENIED) << "the root stays";
    RegKeyId again = Create(*store, kRoot, u"Gone");
    // A key created again gets a new id, while the old id keeps answering ERROR_KEY_DELETED
    // instead of reaching the new key.
    EXPECT_NE(again, key);
    const BYTE one[4] = {1, 0, 0, 0};
    EXPECT_EQ(store->SetValue(key, u"v", REG_DWORD, one, 4), ERROR_KEY_DELETED);
    RegKeyId child = 0;
    EXPECT_EQ(store->OpenKey(key, u"", false, child), ERROR_KEY_DELETED);

    // A key's identity survives a reload caused by another writer.
    auto other = Open();
    Set(*other, Create(*other, kRoot, u"Gone"), u"w", REG_DWORD, {2, 0, 0, 0});
    DWORD type = 0;
    std::vector<BYTE> data;
    EXPECT_EQ(store->QueryValue(again, u"w", type, data), ERROR_SUCCESS);
}

TEST_F(RegStore, SynthesisedKeyIsFreshReadOnlyAndNeverSaved) {
    const std::string path = FFolder + "/machine.reg";
    WriteBytes(path, std::string(kHeader) +
                         "[HKEY_LOCAL_MACHINE\\HARDWARE\\Junk]\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kept]\n");
    RegistryStore store(path, u"HKEY_LOCAL_MACHINE");
    std::vector<std::pair<String, String>> ports = {{u"\\Device\\ttyUSB0", u"ttyUSB0"}};
    // The callback is asked for the name and data pairs each time the key is read. It captures
    // ports by reference, so changing ports changes the next dump.
    store.AddSynthesisedKey(u"HARDWARE\\DEVICEMAP\\SERIALCOMM", [&] { return ports; });

    RegKeyId key = 0;
    ASSERT_EQ(store.OpenKey(kRoot, u"hardware\\devicemap\\serialcomm", false, key), ERROR_SUCCESS);
    // HARDWARE\Junk from the file is not listed: under HARDWARE only the synthesised path appears.
    // Each pair becomes a REG_SZ value with terminated UTF-16 data.
    EXPECT_EQ(Dump(store), "\\HARDWARE\n\\HARDWARE\\DEVICEMAP\n\\HARDWARE\\DEVICEMAP\\SERIALCOMM\n"
                           "\\HARDWARE\\DEVICEMAP\\SERIALCOMM \"\\Device\\ttyUSB0\" 1 " +
                               Hex(Utf16(u"ttyUSB0")) + "\n\\SOFTWARE\n\\SOFTWARE\\Kept\n");
    ports = {{u"\\Device\\ttyACM0", u"ttyACM0"}, {u"\\Device\\ttyS0", u"ttyS0"}};
    std::string values;
    Dump(store, key, "", values);
    EXPECT_EQ(values, " \"\\Device\\ttyACM0\" 1 " + Hex(Utf16(u"ttyACM0")) + "\n \"\\Device\\ttyS0\" 1 " +
                          Hex(Utf16(u"ttyS0")) + "\n");

    const BYTE one[4] = {1, 0, 0, 0};
    RegKeyId other = 0;
    bool created = false;
    // Every change is refused with ERROR_ACCESS_DENIED: setting or deleting a value, opening with
    // the third argument true, creating a subkey, and deleting the key.
    EXPECT_EQ(store.SetValue(key, u"x", REG_DWORD, one, 4), ERROR_ACCESS_DENIED);
    EXPECT_EQ(store.DeleteValue(key, u"\\Device\\ttyS0"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(store.OpenKey(kRoot, u"HARDWARE\\DEVICEMAP\\SERIALCOMM", true, other), ERROR_ACCESS_DENIED);
    EXPECT_EQ(store.CreateKey(key, u"Sub", true, true, other, created), ERROR_ACCESS_DENIED);
    EXPECT_EQ(store.DeleteKey(kRoot, u"HARDWARE\\DEVICEMAP\\SERIALCOMM"), ERROR_ACCESS_DENIED);

    // A change elsewhere rewrites the file without any HARDWARE section, not even the Junk key
    // that the file held.
    Set(store, Create(store, kRoot, u"SOFTWARE\\Kept"), u"v", REG_DWORD, {1, 0, 0, 0});
    EXPECT_EQ(ReadBytes(path), std::string(kHeader) +
                                   "[HKEY_LOCAL_MACHINE\\SOFTWARE]\n\n"
                                   "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kept]\n\"v\"=dword:00000001\n\n");
}

// The fuzz target's seed files and every crash input it found, read as the target reads them.
TEST(RegistryFuzzInputs, ReadAndRoundTrip) {
    // Each fixture file is read the way the fuzz target reads it, into this folder, and reading it
    // must return true; the failure message names the file.
    const std::string folder = testing_support::MakeTestFolder("RegistryFuzzInputs");
    auto files = testing_support::FuzzFixtures(
        {ZELMOR_TESTS_SOURCE "/fuzz/corpus/registry", ZELMOR_TESTS_SOURCE "/platform/win32/fuzz"});
    ASSERT_FALSE(files.empty());
    for (const auto& [name, bytes] : files)
        EXPECT_TRUE(registry_fuzz::ReadRegistryFuzzInput(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                                         bytes.size(), folder))
            << name;
}

} // namespace
