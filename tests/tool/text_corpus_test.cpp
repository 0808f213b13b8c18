// The text fuzzer's corpus as a test: every input in fuzz/text_corpus runs through the fuzzer's own reading
// of a shader text and a log, with no fuzzing engine; in the sanitize preset, under the sanitizers. An input
// that fails aborts with what went wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

TEST(TextCorpus, EveryInputRunsClean) {
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(KESTRANO_TEXT_CORPUS_DIR))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty()) << KESTRANO_TEXT_CORPUS_DIR;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        std::ifstream in(file, std::ios::binary);
        const std::vector<uint8_t> input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_FALSE(input.empty());
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
}

}  // namespace
