// A fixture whose tests write their files to a folder of their own, removed after each test, with the
// helpers that read and write such a file whole.
#pragma once

#include <filesystem>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "platform/backend/file.h"
#include "platform/rtl/UString.h"

namespace grid_files_testing {

class ScratchFilesTest : public ::testing::Test {
protected:
    // The prefix names the folder, so that a folder left behind by a crashed run says whose it is.
    explicit ScratchFilesTest(std::string prefix) : FPrefix(std::move(prefix)) {}

    void SetUp() override {
        folder = backend::MakeTemporaryDirectory(FPrefix);
        ASSERT_FALSE(folder.empty());
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    String PathOf(const std::string& name) const { return Utf8ToString((folder / name).string()); }
    static std::string Bytes(const String& path) {
        std::string contents;
        EXPECT_TRUE(backend::ReadWholeFile(StringToUtf8(path), contents, nullptr));
        return contents;
    }
    static void Write(const String& path, const std::string& bytes) {
        ASSERT_TRUE(backend::WriteFileAtomically(StringToUtf8(path), bytes, nullptr));
    }

    std::filesystem::path folder;

private:
    std::string FPrefix;
};

} // namespace grid_files_testing
