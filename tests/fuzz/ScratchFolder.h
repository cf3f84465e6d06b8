// A folder of one fuzz run for the files its inputs are written to, removed when the run ends. It lies
// in the memory file system where the machine has one: several readers flush what they write to disk,
// and a disk would hold each input up for milliseconds.
#pragma once

#include <filesystem>
#include <random>
#include <string>

namespace fuzz_support {

struct ScratchFolder {
    explicit ScratchFolder(const std::string& name) {
        std::error_code error;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        path = (base / ("zelmor-" + name + "-fuzz-" + std::to_string(std::random_device()()))).string();
        std::filesystem::create_directories(path);
    }
    ~ScratchFolder() {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    // Removes what the last input left in the folder.
    void Empty() const {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(path, error))
            std::filesystem::remove_all(entry.path(), error);
    }
    std::string path;
};

} // namespace fuzz_support
