// Tests of the streams, the encodings and the file routines under them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/backend/file.h"
#include "platform/rtl/Encoding.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/UString.h"
#include "platform/win32/winerror.h"
#include "tests/support/FullFileSystem.h"
#include "tests/support/TestSupport.h"

namespace {

std::string Contents(TCustomMemoryStream& stream) {
    return std::string(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
}

String TestFile(const std::string& folder, const char* name) {
    return Utf8ToString(folder + "/" + name);
}

template <class E> String MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const E& e) {
        return e.Message();
    }
    return u"(no exception)";
}

// Memory streams

TEST(MemoryStream, GrowsInBlocksAndFewTimesForManySmallWrites) {
    TMemoryStream stream;
    const void* memory = nullptr;
    int moves = 0;
    for (int i = 0; i < 300000; ++i) {
        const Byte b = static_cast<Byte>(i);
        stream.WriteBuffer(&b, 1);
        if (stream.Memory() != memory) {
            memory = stream.Memory();
            ++moves;
        }
    }
    EXPECT_EQ(stream.Size(), 300000);
    EXPECT_EQ(stream.Capacity() % 0x2000, 0);
    EXPECT_LT(moves, 30);
    EXPECT_EQ(static_cast<const Byte*>(stream.Memory())[299999], static_cast<Byte>(299999));
}

TEST(MemoryStream, PositionSizeAndGaps) {
    TMemoryStream stream;
    stream.WriteBuffer("abcdef", 6);
    EXPECT_EQ(stream.Position(), 6);

    // Writing past the end fills the gap with zeros.
    stream.Seek(2, soEnd);
    stream.WriteBuffer("Z", 1);
    EXPECT_EQ(Contents(stream), std::string("abcdef\0\0Z", 9));

    // Shrinking moves a position past the new end to the end; growing again shows zeros, not old bytes.
    stream.SetSize(3);
    EXPECT_EQ(stream.Position(), 3);
    stream.SetSize(5);
    EXPECT_EQ(Contents(stream), std::string("abc\0\0", 5));

    char buffer[8] = {};
    stream.Seek(-2, soFromEnd);
    EXPECT_EQ(stream.Read(buffer, 8), 2);
    EXPECT_EQ(stream.Read(buffer, 8), 0);
    stream.SetPosition(-1);
    EXPECT_EQ(stream.Read(buffer, 1), 0);
    EXPECT_EQ(stream.Write("x", 1), 0);

    stream.Clear();
    EXPECT_EQ(stream.Size(), 0);
    EXPECT_EQ(stream.Capacity(), 0);
}

TEST(Stream, ReadBufferAndCopyFromRaiseOnShortData) {
    TMemoryStream source;
    source.WriteBuffer("0123456789", 10);
    char buffer[16];
    source.SetPosition(8);
    EXPECT_EQ(MessageOf<EReadError>([&] { source.ReadBuffer(buffer, 3); }), u"Stream read error");

    // A count of 0 copies the whole source from its start, whatever its position.
    TMemoryStream target;
    EXPECT_EQ(target.CopyFrom(source, 0), 10);
    EXPECT_EQ(Contents(target), "0123456789");

    source.SetPosition(4);
    TMemoryStream part;
    EXPECT_EQ(part.CopyFrom(source, 3), 3);
    EXPECT_EQ(Contents(part), "456");
    EXPECT_THROW(part.CopyFrom(source, 10), EReadError);
}

TEST(StringStream, TextInItsEncoding) {
    TStringStream stream(u"h\u00E9", TEncoding::Unicode());
    EXPECT_EQ(stream.Size(), 4);
    EXPECT_EQ(stream.Position(), 0);
    EXPECT_EQ(stream.ReadString(2), u"h");
    stream.Seek(0, soEnd);
    stream.WriteString(u"!");
    EXPECT_EQ(stream.DataString(), u"h\u00E9!");

    TStringStream ansi(u"\u20AC");
    EXPECT_EQ(Contents(ansi), "\xE2\x82\xAC");
}

TEST(Encoding, BytesOfTheEncodings) {
    EXPECT_EQ(TEncoding::ASCII()->GetBytes(u"a\u00E9\U0001F600"), (TBytes{'a', '?', '?'}));
    EXPECT_EQ(TEncoding::ASCII()->GetString(TBytes{'a', 0xE9}), u"a?");
    EXPECT_EQ(TEncoding::BigEndianUnicode()->GetBytes(u"\u20AC"), (TBytes{0x20, 0xAC}));
    // An odd last byte of UTF-16 text is not a character.
    EXPECT_EQ(TEncoding::Unicode()->GetString(TBytes{'a', 0, 'b'}), u"a");

    TEncoding* encoding = nullptr;
    EXPECT_EQ(TEncoding::GetBufferEncoding(TBytes{0xEF, 0xBB, 0xBF, 'x'}, encoding), 3);
    EXPECT_EQ(encoding, TEncoding::UTF8());
    encoding = nullptr;
    EXPECT_EQ(TEncoding::GetBufferEncoding(TBytes{0xEF, 0xBB}, encoding), 0);
    EXPECT_EQ(encoding, TEncoding::Default());
    encoding = TEncoding::Unicode();
    EXPECT_EQ(TEncoding::GetBufferEncoding(TBytes{0xEF, 0xBB, 0xBF}, encoding), 0);
    EXPECT_EQ(encoding, TEncoding::Unicode());
}

// File streams

TEST(FileStream, WritesReadsSeeksAndResizes) {
    const std::string folder = testing_support::MakeTestFolder("file-stream");
    const String name = TestFile(folder, "data.bin");
    {
        TFileStream stream(name, fmCreate);
        stream.WriteBuffer("hello world", 11);
        EXPECT_EQ(stream.Size(), 11);
        stream.SetSize(5);
        EXPECT_EQ(stream.Size(), 5);
        EXPECT_EQ(stream.FileName(), name);
    }
    TFileStream stream(name, fmOpenRead | fmShareDenyWrite);
    char buffer[16] = {};
    EXPECT_EQ(stream.Seek(1, soBeginning), 1);
    EXPECT_EQ(stream.Read(buffer, 16), 4);
    EXPECT_STREQ(buffer, "ello");
    // The file is open for reading only.
    EXPECT_EQ(MessageOf<EWriteError>([&] { stream.WriteBuffer("x", 1); }),
              u"Cannot write to file \"" + name + u"\". The handle is invalid.");

    TMemoryStream memory;
    memory.LoadFromFile(name);
    EXPECT_EQ(Contents(memory), "hello");
    memory.SaveToFile(TestFile(folder, "copy.bin"));
    EXPECT_TRUE(FileExists(TestFile(folder, "copy.bin")));
}

TEST(FileStream, ErrorsNameTheExpandedFileAndTheSystemsReason) {
    const std::string folder = testing_support::MakeTestFolder("file-stream-errors");
    const String missing = TestFile(folder, "./missing.txt");
    EXPECT_EQ(MessageOf<EFOpenError>([&] { TFileStream stream(missing, fmOpenRead); }),
              u"Cannot open file \"" + TestFile(folder, "missing.txt") + u"\". No such file or directory.");

    const String inMissingFolder = TestFile(folder, "nowhere/new.txt");
    EXPECT_EQ(MessageOf<EFCreateError>([&] { TFileStream stream(inMissingFolder, fmCreate); }),
              u"Cannot create file \"" + inMissingFolder + u"\". The system cannot find the path specified.");

    EXPECT_EQ(MessageOf<EFCreateError>([&] { TFileStream stream(Utf8ToString(folder), fmCreate); }),
              u"Cannot create file \"" + Utf8ToString(folder) + u"\". Is a directory.");
}

// Each reason a file cannot be used has a code of its own and reads as the system words it, the words the
// settings file's messages use: a file standing where a folder should be is not told as a missing folder,
// nor a folder where the file should be as a lack of rights.
TEST(FileStream, EachReasonOfTheFileSystemHasItsOwnCodeAndWords) {
    const int reasons[] = {ENOENT, ENOTDIR, EISDIR, EACCES, EROFS, ENOSPC};
    std::vector<DWORD> codes;
    for (int reason : reasons) {
        SCOPED_TRACE(reason);
        const DWORD code = Win32ErrorFromErrno(reason);
        EXPECT_EQ(std::count(codes.begin(), codes.end(), code), 0) << "shared with another reason";
        codes.push_back(code);
        EXPECT_EQ(StringToUtf8(SysErrorMessage(code)), std::string(std::strerror(reason)) + ".");
    }
    EXPECT_NE(SysErrorMessage(ERROR_PATH_NOT_FOUND), SysErrorMessage(Win32ErrorFromErrno(ENOTDIR)));

    const std::string folder = testing_support::MakeTestFolder("file-stream-reasons");
    std::ofstream(folder + "/file.txt") << "a file";
    const String underFile = TestFile(folder, "file.txt/new.txt");
    for (const auto& create : std::vector<std::function<void()>>{
             [&] { TFileStream stream(underFile, fmCreate); }, [&] { TAtomicFileStream stream(underFile); }})
        EXPECT_EQ(MessageOf<EFCreateError>(create),
                  u"Cannot create file \"" + underFile + u"\". Not a directory.");
}

// A write the disk has no room for names the file and the reason, through a plain file stream and a
// save that replaces its file; the save leaves the old file whole and no temporary file behind.
TEST(FileStream, AWriteToAFullDiskNamesTheFileAndTheReason) {
    testing_support::FullFileSystem disk("file-stream-full");
    if (!disk.Mounted())
        GTEST_SKIP() << "no small file system can be mounted here";
    const String plain = TestFile(disk.Folder(), "plain.bin");
    const String saved = TestFile(disk.Folder(), "saved.log");
    {
        TAtomicFileStream first(saved);
        first.WriteBuffer("old", 3);
        first.Commit();
    }
    TFileStream stream(plain, fmCreate);
    ASSERT_TRUE(disk.Fill());
    const std::string block(64 * 1024, 'y');
    EXPECT_EQ(MessageOf<EWriteError>([&] { stream.WriteBuffer(block.data(), Integer(block.size())); }),
              u"Cannot write to file \"" + plain + u"\". No space left on device.");
    EXPECT_EQ(MessageOf<EWriteError>([&] {
                  TAtomicFileStream save(saved);
                  save.WriteBuffer(block.data(), Integer(block.size()));
                  save.Commit();
              }),
              u"Cannot write to file \"" + saved + u"\". No space left on device.");
    EXPECT_EQ(disk.Bytes(StringToUtf8(saved)), "old");
    EXPECT_EQ(disk.Names(), (std::vector<std::string>{"filler", "plain.bin", "saved.log"}));
}

// A whole file saved from memory or from a list of strings goes to the disk whole or not at all: on a full
// disk the save names the file and the reason, a file of that name stays as it was and no new one is made.
TEST(FileStream, SavesOfWholeFilesReplaceNothingOnAFullDisk) {
    testing_support::FullFileSystem disk("save-full");
    if (!disk.Mounted())
        GTEST_SKIP() << "no small file system can be mounted here";
    const std::string block(32 * 1024, 'z');
    struct Case {
        const char* name;
        std::function<void(const String&)> save;
    };
    const Case cases[] = {
        {"memory.bin",
         [&](const String& file) {
             TMemoryStream memory;
             memory.WriteBuffer(block.data(), Integer(block.size()));
             memory.SaveToFile(file);
         }},
        {"lines.txt",
         [&](const String& file) {
             TStringList lines;
             lines.SetText(Utf8ToString(block));
             lines.SaveToFile(file);
         }},
    };
    for (const Case& c : cases)
        std::ofstream(disk.Folder() + "/" + c.name) << "old";
    ASSERT_TRUE(disk.Fill(8192));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const String& file :
             {TestFile(disk.Folder(), c.name), Utf8ToString(disk.Folder() + "/fresh-" + c.name)})
            EXPECT_EQ(MessageOf<EWriteError>([&] { c.save(file); }),
                      u"Cannot write to file \"" + file + u"\". No space left on device.");
        EXPECT_EQ(disk.Bytes(disk.Folder() + "/" + c.name), "old");
    }
    EXPECT_EQ(disk.Names(), (std::vector<std::string>{"filler", "lines.txt", "memory.bin"}));
}

// Only regular files are read and written: a FIFO would block the open until a writer came, a device or
// socket is no file, and a folder none either. Each is refused at once, by every way a file opens, and
// is left as it was.
TEST(FileStream, PathsThatAreNoRegularFileAreRefusedWithoutWaiting) {
    const std::string folder = testing_support::MakeTestFolder("file-stream-special");
    const std::string fifo = folder + "/fifo.log";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string socketPath = folder + "/socket.log";
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

    struct Case {
        std::string path;
        const char16_t* reason;
        bool replaceTried; // a shared device is never put at risk of being replaced by a broken build
    };
    const std::vector<Case> cases = {
        {fifo, u"The request is not supported.", true},
        {socketPath, u"The request is not supported.", true},
        {"/dev/null", u"The request is not supported.", false},
        {folder, u"Is a directory.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const String name = Utf8ToString(c.path);
        struct stat before {};
        ASSERT_EQ(::stat(c.path.c_str(), &before), 0);
        for (Word mode : {Word(fmOpenRead), Word(fmOpenWrite), Word(fmOpenReadWrite)})
            EXPECT_EQ(MessageOf<EFOpenError>([&] { TFileStream stream(name, mode); }),
                      u"Cannot open file \"" + name + u"\". " + c.reason);
        EXPECT_EQ(MessageOf<EFCreateError>([&] { TFileStream stream(name, fmCreate); }),
                  u"Cannot create file \"" + name + u"\". " + c.reason);
        if (c.replaceTried) {
            EXPECT_EQ(MessageOf<EFCreateError>([&] { TAtomicFileStream stream(name); }),
                      u"Cannot create file \"" + name + u"\". " + c.reason);
        }
        std::string contents;
        EXPECT_FALSE(backend::ReadWholeFile(c.path, contents, nullptr));
        struct stat after {};
        ASSERT_EQ(::stat(c.path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "nothing took its place";
        EXPECT_EQ(after.st_mode, before.st_mode);
    }
    ::close(listener);
    std::vector<std::string> names;
    ASSERT_TRUE(backend::ListDirectory(folder, names, nullptr));
    EXPECT_EQ(names.size(), 2u) << "no temporary file is left behind";

    // A regular file opens as ever, and its descriptor blocks as a plain one does.
    const String regular = TestFile(folder, "regular.log");
    {
        TFileStream stream(regular, fmCreate);
        stream.WriteBuffer("abc", 3);
    }
    TFileStream stream(regular, fmOpenRead);
    EXPECT_EQ(::fcntl(stream.Handle(), F_GETFL) & O_NONBLOCK, 0);
}

// A save killed before its end leaves its temporary file; the next save into the same folder removes
// the temporaries whose process has ended, and keeps those of running processes (another saver may be
// writing one) and every other file, the user's files of like names among them.
TEST(FileStream, ASaveRemovesTheTemporariesKilledSavesLeft) {
    const std::string folder = testing_support::MakeTestFolder("file-stream-stale");
    const pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    if (ended == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    const std::string dead = std::to_string(ended);
    const std::string self = std::to_string(::getpid());
    const std::vector<std::string> stale = {".zelmor-save-" + dead + "-1", ".zelmor-save-" + dead + "-27"};
    const std::vector<std::string> kept = {
        ".zelmor-save-" + self + "-5000", // a save of this process, under way
        ".zelmor-save-1-3",               // a running process that is not ours to signal
        ".zelmor-save-" + dead,           // not the pattern: no count
        ".zelmor-save-" + dead + "-x",    // nor with a count that is no number
        ".zelmor-save-" + dead + "-1.bak",
        "x.zelmor-save-" + dead + "-1",
        "log.log.tmp-" + dead + "-1",
        "log.log.part",
    };
    for (const std::string& name : stale)
        std::ofstream(folder + "/" + name) << "stale";
    for (const std::string& name : kept)
        std::ofstream(folder + "/" + name) << "kept";

    {
        TAtomicFileStream stream(TestFile(folder, "log.log"));
        stream.WriteBuffer("new", 3);
        stream.Commit();
    }
    std::vector<std::string> names;
    ASSERT_TRUE(backend::ListDirectory(folder, names, nullptr));
    std::vector<std::string> expected = kept;
    expected.push_back("log.log");
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
}

// File routines

TEST(FileUtils, HandleRoutinesAnswerMinusOneAndSetTheLastError) {
    const std::string folder = testing_support::MakeTestFolder("file-handles");
    const String name = TestFile(folder, "h.txt");

    EXPECT_EQ(FileOpen(name, fmOpenRead), -1);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(FileOpen(TestFile(folder, "no/h.txt"), fmOpenRead), -1);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(FileOpen(name + String(1, u'\0') + u"x", fmOpenRead), -1);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);

    const Integer handle = FileCreate(name);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(FileWrite(handle, "abc", 3), 3);
    EXPECT_EQ(FileSeek(handle, 1, 0), 1);
    char buffer[4] = {};
    EXPECT_EQ(FileRead(handle, buffer, 4), 2);
    EXPECT_STREQ(buffer, "bc");
    EXPECT_EQ(FileSeek(handle, 0, 7), -1);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    FileClose(handle);
}

TEST(FileUtils, FilesAndFolders) {
    const std::string folder = testing_support::MakeTestFolder("file-folders");
    const String deep = TestFile(folder, "a/b/c/");
    EXPECT_TRUE(ForceDirectories(deep));
    EXPECT_TRUE(DirectoryExists(deep));
    EXPECT_FALSE(FileExists(deep));
    EXPECT_FALSE(ForceDirectories(u""));

    const String one = TestFile(folder, "one.txt");
    const String two = TestFile(folder, "two.txt");
    FileClose(FileCreate(one));
    FileClose(FileCreate(two));
    // Renaming never replaces a file.
    EXPECT_FALSE(RenameFile(one, two));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_TRUE(DeleteFile(two));
    EXPECT_TRUE(RenameFile(one, two));
    EXPECT_FALSE(FileExists(one));
    EXPECT_TRUE(FileExists(two));
    EXPECT_FALSE(DeleteFile(one));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

struct NameCase {
    const char* name;
    String fileName;
    String path, dir, file, ext;
};

class FileNameParts : public testing::TestWithParam<NameCase> {};

TEST_P(FileNameParts, Extract) {
    const NameCase& c = GetParam();
    EXPECT_EQ(ExtractFilePath(c.fileName), c.path);
    EXPECT_EQ(ExtractFileDir(c.fileName), c.dir);
    EXPECT_EQ(ExtractFileName(c.fileName), c.file);
    EXPECT_EQ(ExtractFileExt(c.fileName), c.ext);
}

INSTANTIATE_TEST_SUITE_P(Cases, FileNameParts,
                         testing::Values(NameCase{"Full", u"/home/u/log.txt", u"/home/u/", u"/home/u",
                                                  u"log.txt", u".txt"},
                                         NameCase{"Bare", u"log.tar.gz", u"", u"", u"log.tar.gz", u".gz"},
                                         NameCase{"AtRoot", u"/log", u"/", u"/", u"log", u""},
                                         NameCase{"DotInFolder", u"/a.b/c", u"/a.b/", u"/a.b", u"c", u""},
                                         NameCase{"HiddenFile", u"/a/.rc", u"/a/", u"/a", u".rc", u".rc"},
                                         NameCase{"DoubleSlash", u"a//b", u"a//", u"a//", u"b", u""},
                                         NameCase{"Folder", u"/a/b/", u"/a/b/", u"/a/b", u"", u""}),
                         [](const auto& info) { return info.param.name; });

TEST(FileUtils, ChangingAndExpandingNames) {
    EXPECT_EQ(ChangeFileExt(u"/a.b/c", u".ini"), u"/a.b/c.ini");
    EXPECT_EQ(ChangeFileExt(u"c.txt", u""), u"c");
    EXPECT_EQ(IncludeTrailingPathDelimiter(u"/a"), u"/a/");
    EXPECT_EQ(IncludeTrailingPathDelimiter(u"/a/"), u"/a/");
    EXPECT_EQ(IncludeTrailingPathDelimiter(u""), u"/");
    EXPECT_EQ(ExcludeTrailingPathDelimiter(u"/a/"), u"/a");
    EXPECT_EQ(ExcludeTrailingPathDelimiter(u"/a"), u"/a");

    EXPECT_EQ(ExpandFileName(u"/a/./b/../c"), u"/a/c");
    EXPECT_EQ(ExpandFileName(u"/a//b/"), u"/a/b/");
    EXPECT_EQ(ExpandFileName(u"/.."), u"/");
    EXPECT_EQ(ExpandFileName(u"x/../y.txt"), IncludeTrailingPathDelimiter(GetCurrentDir()) + u"y.txt");
    EXPECT_EQ(GetCurrentDir().front(), PathDelim);
}

} // namespace
