// A small file system with no room left, for tests of what a full disk does to a save: a tmpfs mounted
// on a test folder and filled. Mounting needs the superuser (and a system that lets it mount); where it
// cannot be had, Mounted() says so and the test skips.
#pragma once

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

#include "tests/support/TestSupport.h"

namespace testing_support {

class FullFileSystem {
public:
    explicit FullFileSystem(const std::string& name) : FFolder(MakeTestFolder(name)) {
        FMounted = ::geteuid() == 0 && ::mount("tmpfs", FFolder.c_str(), "tmpfs", 0, "size=64k") == 0;
    }
    ~FullFileSystem() {
        if (FMounted)
            ::umount2(FFolder.c_str(), MNT_DETACH);
    }
    FullFileSystem(const FullFileSystem&) = delete;
    FullFileSystem& operator=(const FullFileSystem&) = delete;

    bool Mounted() const { return FMounted; }
    const std::string& Folder() const { return FFolder; }

    // Takes what room is left with one file, until a write fails with ENOSPC; answers whether it did.
    bool Fill() const {
        const int fd = ::open((FFolder + "/filler").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const std::string block(4096, 'x');
        bool full = false;
        for (int i = 0; i < 64 && !full; ++i)
            full = ::write(fd, block.data(), block.size()) < 0 && errno == ENOSPC;
        ::close(fd);
        return full;
    }

private:
    std::string FFolder;
    bool FMounted = false;
};

} // namespace testing_support
