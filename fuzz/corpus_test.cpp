// The call fuzzer's corpus as a test: every input in fuzz/corpus runs through the same harness, reference
// host and worst GL as in a fuzz run, with no fuzzing engine. In the native build this checks what the
// harness checks (violations, blocks GL must not have been handed, results); in the sanitize preset it also
// catches every memory fault the inputs reach, such as a block too small for what the worst GL writes.
// A failing input aborts with the call that failed and why.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> corpusFiles() {
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(KESTRANO_FUZZ_CORPUS_DIR))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(FuzzCorpus, EveryInputRunsClean) {
    LLVMFuzzerInitialize(nullptr, nullptr);
    const std::vector<fs::path> files = corpusFiles();
    ASSERT_FALSE(files.empty()) << KESTRANO_FUZZ_CORPUS_DIR;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        std::ifstream in(file, std::ios::binary);
        const std::vector<uint8_t> input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_FALSE(input.empty());
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
}

}  // namespace
