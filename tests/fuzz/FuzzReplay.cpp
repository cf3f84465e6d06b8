// The main of a fuzz target built without libFuzzer: it feeds every file of the folders named on the
// command line to the target's entry point once, so that the seed corpus and the kept crash inputs run
// as a regression test under the sanitizers of the ordinary build. An argument "folder/*.ext" takes
// only the folder's files with that extension; a folder that does not exist holds no files. A crash
// or a sanitizer report ends the program; a run that found no file at all fails too, since its
// folders were named wrongly.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// Defined only by the targets that prepare something once (the platform, a scratch folder).
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

// The files an argument names, sorted by path.
std::vector<std::filesystem::path> FilesOf(const std::string& argument) {
    std::filesystem::path folder = argument;
    std::string extension;
    const std::string last = folder.filename().string();
    if (!last.empty() && last[0] == '*') {
        extension = last.substr(1);
        folder = folder.parent_path();
    }
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file() && (extension.empty() || entry.path().extension() == extension))
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize != nullptr && LLVMFuzzerInitialize(&argc, &argv) != 0) {
        std::fprintf(stderr, "the target could not prepare its run\n");
        return 2;
    }
    std::size_t count = 0;
    for (int i = 1; i < argc; ++i) {
        for (const std::filesystem::path& path : FilesOf(argv[i])) {
            std::ifstream file(path, std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
            // Named before the run, so that the output of a crash says which input it was.
            std::fprintf(stderr, "%s\n", path.string().c_str());
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
            ++count;
        }
    }
    std::fprintf(stderr, "replayed %zu inputs\n", count);
    return count > 0 ? 0 : 1;
}
