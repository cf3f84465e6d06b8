// A small file system with no room left, for tests of what a full disk does to a save: a tmpfs mounted
// on a test folder and filled. Mounting needs the superuser (and a system that lets it mount); where it
// cannot be had, Mounted() says so and the test skips.
#pragma once

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

#include "tests/support/TestSupport.h"

namespace testing_support {

class FullFileSystem {
public:
    // size: the file system's room, as mount takes it ("64k", "256k").
    explicit FullFileSystem(const std::string& name, const std::string& size = "64k")
        : FFolder(MakeTestFolder(name)) {
        const std::string options = "size=" + size;
        FMounted = ::geteuid() == 0 && ::mount("tmpfs", FFolder.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~FullFileSystem() {
        if (FMounted)
            ::umount2(FFolder.c_str(), MNT_DETACH);
    }
    FullFileSystem(const FullFileSystem&) = delete;
    FullFileSystem& operator=(const FullFileSystem&) = delete;

    bool Mounted() const { return FMounted; }
    const std::string& Folder() const { return FFolder; }

    // Takes what room is left with one file, until a write fails with ENOSPC, then gives roomLeft bytes
    // back (whole pages); answers whether the disk was filled.
    bool Fill(off_t roomLeft = 0) const {
        const int fd = ::open((FFolder + "/filler").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const std::string block(4096, 'x');
        bool full = false;
        for (int i = 0; i < 1024 && !full; ++i)
            full = ::write(fd, block.data(), block.size()) < 0 && errno == ENOSPC;
        const off_t size = ::lseek(fd, 0, SEEK_END);
        if (full && roomLeft > 0)
            full = size >= roomLeft && ::ftruncate(fd, size - roomLeft) == 0;
        ::close(fd);
        return full;
    }
    // Gives the room the filler took back.
    void Empty() const { ::unlink((FFolder + "/filler").c_str()); }
    // The names of what the folder holds, sorted: what a failed save left behind shows here.
    std::vector<std::string> Names() const { return FolderNames(FFolder); }
    // A file's bytes; empty when it cannot be read.
    static std::string Bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::string FFolder;
    bool FMounted = false;
};

} // namespace testing_support
