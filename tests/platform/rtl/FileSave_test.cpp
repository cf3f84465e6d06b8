// Tests of whole-file saves: the file saved keeps what it was (its links, mode, owner and attributes), a
// file the saver may not write is refused, and a folder that takes no new file is written in place.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/backend/file.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/UString.h"
#include "platform/win32/winerror.h"
#include "tests/support/OtherUser.h"
#include "tests/support/TestSupport.h"

namespace {

using testing_support::kDaemon;
using testing_support::kDaemonGroup;
using testing_support::kNobody;
using testing_support::kNoGroup;

// The two ways into a whole-file save: a stream written piece by piece and committed, and contents saved
// in one call. Each answers "" or the reason it failed, in the system's words.
struct Saver {
    const char* name;
    std::function<std::string(const std::string& path, const std::string& contents)> save;
};
const Saver kSavers[] = {
    {"stream",
     [](const std::string& path, const std::string& contents) -> std::string {
         try {
             TAtomicFileStream stream(Utf8ToString(path));
             stream.WriteBuffer(contents.data(), Integer(contents.size()));
             stream.Commit();
             return "";
         } catch (const Exception& e) {
             const std::string message = StringToUtf8(e.Message());
             return message.substr(message.rfind("\". ") + 3);
         }
     }},
    {"whole",
     [](const std::string& path, const std::string& contents) -> std::string {
         int error = 0;
         if (backend::WriteFileAtomically(path, contents, &error))
             return "";
         return StringToUtf8(SysErrorMessage(Win32ErrorFromErrno(error)));
     }},
};

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Makes a file of these contents and this mode (whatever the umask).
void MakeFile(const std::string& path, const std::string& contents, mode_t mode) {
    std::ofstream(path, std::ios::binary) << contents;
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

struct stat StatOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

bool IsLink(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

mode_t Umask() {
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// How the file saved is reached from the name the save is given.
enum class Reach {
    Direct,       // the name is the file
    AbsoluteLink, // a link to the file's absolute name, in another folder
    RelativeLink, // a link to "../real/<name>"
    LinkChain,    // a link to a link to the file
    DanglingLink, // a link to a file not made yet
    HardLink,     // the file has a second name
};

// A save goes to the file the name finally stands for and leaves it what it was: its mode, the links
// that lead to it, its other names, and the user's files beside it (whatever their names); nothing of the
// save is left behind, whatever the length of the file's name.
TEST(FileSave, TheFileSavedKeepsItsModeLinksAndNeighbours) {
    struct Case {
        const char* name;
        Reach reach;
        mode_t mode;
        std::string fileName = "data.log";
    };
    const Case cases[] = {
        {"mode 600", Reach::Direct, 0600},
        {"mode 640", Reach::Direct, 0640},
        {"mode 755", Reach::Direct, 0755},
        {"absolute link", Reach::AbsoluteLink, 0600},
        {"relative link", Reach::RelativeLink, 0640},
        {"link to a link", Reach::LinkChain, 0600},
        {"dangling link", Reach::DanglingLink, 0},
        {"second hard link", Reach::HardLink, 0600},
        {"name of 250 bytes", Reach::Direct, 0600, std::string(246, 'n') + ".log"},
        {"link to a name of 250 bytes", Reach::AbsoluteLink, 0640, std::string(246, 'n') + ".log"},
    };
    for (const Saver& saver : kSavers) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(saver.name) + ", " + c.name);
            const std::string folder = testing_support::MakeTestFolder("file-save-kept");
            const std::string real = folder + "/real";
            const std::string links = folder + "/links";
            std::filesystem::create_directories(real);
            std::filesystem::create_directories(links);
            const std::string file = real + "/" + c.fileName;
            if (c.reach != Reach::DanglingLink)
                MakeFile(file, "old contents, longer than the new", c.mode);
            // The user's own files whose names a save might have taken for its temporary.
            MakeFile(file + ".part", "mine", 0644);
            MakeFile(file + ".tmp", "mine", 0644);
            std::string saved = file;
            switch (c.reach) {
            case Reach::Direct:
                break;
            case Reach::AbsoluteLink:
            case Reach::DanglingLink:
                saved = links + "/data.log";
                std::filesystem::create_symlink(file, saved);
                break;
            case Reach::RelativeLink:
                saved = links + "/data.log";
                std::filesystem::create_symlink("../real/" + c.fileName, saved);
                break;
            case Reach::LinkChain:
                saved = links + "/data.log";
                std::filesystem::create_symlink("../real/" + c.fileName, links + "/middle.log");
                std::filesystem::create_symlink("middle.log", saved);
                break;
            case Reach::HardLink:
                saved = links + "/data.log";
                std::filesystem::create_hard_link(file, saved);
                break;
            }
            const std::vector<std::string> realBefore = testing_support::FolderNames(real);
            const std::vector<std::string> linksBefore = testing_support::FolderNames(links);

            EXPECT_EQ(saver.save(saved, "new"), "");

            EXPECT_EQ(Bytes(file), "new");
            EXPECT_EQ(Bytes(saved), "new");
            EXPECT_EQ(IsLink(saved), c.reach != Reach::Direct && c.reach != Reach::HardLink);
            const mode_t mode = c.reach == Reach::DanglingLink ? (0666 & ~Umask()) : c.mode;
            EXPECT_EQ(StatOf(file).st_mode & 07777, mode);
            if (c.reach == Reach::HardLink) {
                EXPECT_EQ(StatOf(file).st_ino, StatOf(saved).st_ino) << "the names stay one file";
            }
            EXPECT_EQ(Bytes(file + ".part"), "mine");
            EXPECT_EQ(Bytes(file + ".tmp"), "mine");
            std::vector<std::string> realAfter = realBefore;
            if (c.reach == Reach::DanglingLink) {
                realAfter.push_back(c.fileName);
                std::sort(realAfter.begin(), realAfter.end());
            }
            EXPECT_EQ(testing_support::FolderNames(real), realAfter);
            EXPECT_EQ(testing_support::FolderNames(links), linksBefore);
        }
    }
}

// The superuser saving another user's file leaves it theirs, with its mode (a read-only mark included,
// as writing it in place would): its owner can go on writing their own file.
TEST(FileSave, ASaveByTheSuperuserLeavesAnotherUsersFileTheirs) {
    if (!testing_support::CanRunAsOtherUsers())
        GTEST_SKIP() << "only the superuser may give a file to another user";
    for (const Saver& saver : kSavers) {
        for (const mode_t mode : {mode_t(0666), mode_t(0640), mode_t(0444)}) {
            SCOPED_TRACE(std::string(saver.name) + ", mode " + std::to_string(mode));
            const std::string folder = testing_support::MakeTestFolder("file-save-owner");
            const std::string file = folder + "/theirs.log";
            MakeFile(file, "old", mode);
            ASSERT_EQ(::chown(file.c_str(), kNobody, kNoGroup), 0);

            EXPECT_EQ(saver.save(file, "new"), "");

            const struct stat after = StatOf(file);
            EXPECT_EQ(after.st_uid, kNobody);
            EXPECT_EQ(after.st_gid, kNoGroup);
            EXPECT_EQ(after.st_mode & 07777, mode);
            EXPECT_EQ(Bytes(file), "new");
            EXPECT_EQ(testing_support::FolderNames(folder), std::vector<std::string>{"theirs.log"});
        }
    }
}

// The file's extended attributes (where an access control list is kept) go with it.
TEST(FileSave, TheFileKeepsItsExtendedAttributes) {
    const std::string folder = testing_support::MakeTestFolder("file-save-attributes");
    const std::string file = folder + "/marked.log";
    for (const Saver& saver : kSavers) {
        SCOPED_TRACE(saver.name);
        MakeFile(file, "old", 0644);
        if (::setxattr(file.c_str(), "user.zelmor.mark", "kept", 4, 0) != 0)
            GTEST_SKIP() << "this file system keeps no attributes of users";
        EXPECT_EQ(saver.save(file, "new"), "");
        char value[16] = {};
        EXPECT_EQ(::getxattr(file.c_str(), "user.zelmor.mark", value, sizeof value), 4);
        EXPECT_EQ(std::string(value), "kept");
        EXPECT_EQ(Bytes(file), "new");
    }
}

// The files a user may not write are refused with the system's reason, as writing them in place would
// be, and stay as they were, though the folder would let a new file take their place: the user's own file
// marked read-only, and another user's file.
TEST(FileSave, AFileTheSaverMayNotWriteIsRefusedAndStays) {
    if (!testing_support::CanRunAsOtherUsers())
        GTEST_SKIP() << "only the superuser may save as another user";
    for (const Saver& saver : kSavers) {
        SCOPED_TRACE(saver.name);
        testing_support::SharedFolder shared;
        ASSERT_FALSE(shared.Path().empty());
        const std::string folder = shared.Path() + "/own";
        std::filesystem::create_directory(folder);
        ASSERT_EQ(::chown(folder.c_str(), kNobody, kNoGroup), 0);
        const std::string readOnly = folder + "/read-only.log";
        const std::string others = folder + "/others.log";
        MakeFile(readOnly, "old", 0444);
        ASSERT_EQ(::chown(readOnly.c_str(), kNobody, kNoGroup), 0);
        MakeFile(others, "old", 0644);
        ASSERT_EQ(::chown(others.c_str(), kDaemon, kDaemonGroup), 0);
        const std::vector<std::string> before = testing_support::FolderNames(folder);

        for (const std::string& file : {readOnly, others}) {
            SCOPED_TRACE(file);
            const ino_t inode = StatOf(file).st_ino;
            const mode_t mode = StatOf(file).st_mode;
            EXPECT_EQ(testing_support::RunAsUser(kNobody, kNoGroup, [&] { return saver.save(file, "new"); }),
                      "Permission denied.");
            EXPECT_EQ(Bytes(file), "old");
            EXPECT_EQ(StatOf(file).st_ino, inode);
            EXPECT_EQ(StatOf(file).st_mode, mode);
        }
        EXPECT_EQ(testing_support::FolderNames(folder), before);
    }
}

// Where the folder takes no new file or rename but the file itself may be written, the file is written
// in place: the user's own file in a read-only folder, another user's file the saver may write in a
// sticky folder (as the system's temporary folder is), and a file shared through its group, whose owner a
// new file could not keep. Each keeps its inode, owner and mode; a new file in a read-only folder is
// refused; nothing is left behind.
TEST(FileSave, WhereTheFolderTakesNoNewFileTheFileIsWrittenInPlace) {
    if (!testing_support::CanRunAsOtherUsers())
        GTEST_SKIP() << "only the superuser may save as another user";
    struct Case {
        const char* name;
        mode_t folderMode;
        uid_t folderOwner;
        uid_t fileOwner;
        gid_t fileGroup;
        mode_t fileMode;
    };
    const Case cases[] = {
        {"own file in a read-only folder", 0555, kNobody, kNobody, kNoGroup, 0644},
        {"another's file in a sticky folder", 01777, 0, kDaemon, kDaemonGroup, 0666},
        {"a file shared by its group", 0755, kNobody, kDaemon, kNoGroup, 0664},
    };
    for (const Saver& saver : kSavers) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(saver.name) + ", " + c.name);
            testing_support::SharedFolder shared;
            ASSERT_FALSE(shared.Path().empty());
            const std::string folder = shared.Path() + "/folder";
            std::filesystem::create_directory(folder);
            const std::string file = folder + "/data.log";
            MakeFile(file, "old contents, longer than the new", c.fileMode);
            ASSERT_EQ(::chown(file.c_str(), c.fileOwner, c.fileGroup), 0);
            ASSERT_EQ(::chown(folder.c_str(), c.folderOwner, c.folderOwner), 0);
            ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
            const struct stat before = StatOf(file);

            EXPECT_EQ(testing_support::RunAsUser(kNobody, kNoGroup, [&] { return saver.save(file, "new"); }),
                      "");

            EXPECT_EQ(Bytes(file), "new");
            const struct stat after = StatOf(file);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_uid, c.fileOwner);
            EXPECT_EQ(after.st_gid, c.fileGroup);
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_EQ(testing_support::FolderNames(folder), std::vector<std::string>{"data.log"});
            if (c.folderMode == 0555) {
                EXPECT_EQ(testing_support::RunAsUser(kNobody, kNoGroup,
                                                     [&] { return saver.save(folder + "/new.log", "new"); }),
                          "Permission denied.");
                EXPECT_EQ(testing_support::FolderNames(folder), std::vector<std::string>{"data.log"});
            }
        }
    }
}

// Two saves of one file at the same moment both succeed, and a reader meanwhile always finds one whole
// version of the file.
TEST(FileSave, SavesOfOneFileAtOnceAllSucceedAndLeaveOneWholeVersion) {
    const std::string folder = testing_support::MakeTestFolder("file-save-race");
    const std::string file = folder + "/shared.log";
    const std::string versions[] = {std::string(3000, 'a'), std::string(1000, 'b')};
    MakeFile(file, versions[0], 0640);
    std::atomic<bool> saving{true};
    std::atomic<int> failures{0};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (saving) {
            const std::string seen = Bytes(file);
            if (seen != versions[0] && seen != versions[1])
                ++torn;
        }
    });
    std::vector<std::thread> savers;
    for (int i = 0; i < 2; ++i)
        savers.emplace_back([&, i] {
            for (int n = 0; n < 40; ++n)
                if (!kSavers[(i + n) % 2].save(file, versions[i]).empty())
                    ++failures;
        });
    for (std::thread& saver : savers)
        saver.join();
    saving = false;
    reader.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(StatOf(file).st_mode & 07777, 0640u);
    EXPECT_EQ(testing_support::FolderNames(folder), std::vector<std::string>{"shared.log"});
}

} // namespace
