// The preview's file watch: every save is seen, whatever the file system's clock and however the editor
// writes, and nothing else counts as one.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "file_watch.h"

namespace shadercheck {
namespace {

namespace fs = std::filesystem;
using Clock = FileWatch::Clock;

class FileWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = fs::temp_directory_path() / ("kestrano_file_watch_" + std::string(
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name()));
        save("#version 110\nvoid main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }\n");
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove(path_, ignored);
        fs::remove(path_.string() + ".new", ignored);
    }

    // Truncates the file and writes it anew, as most editors save. The write time is set to the same whole
    // second every time, as a file system that keeps it to the second would leave two quick saves.
    void save(const std::string& text, const fs::path& where = {}) {
        const fs::path target = where.empty() ? path_ : where;
        FILE* file = std::fopen(target.string().c_str(), "wb");
        ASSERT_NE(nullptr, file);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        fs::last_write_time(target, kSameSecond);
    }

    const fs::file_time_type kSameSecond = fs::file_time_type(std::chrono::seconds(1700000000));
    fs::path path_;
    Clock::time_point now_ = Clock::now();
};

TEST_F(FileWatchTest, ASaveOfTheSameSizeAndStampIsSeenAtTheNextReread) {
    FileWatch watch(path_.string(), now_);
    save("#version 110\nvoid main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }\n");
    EXPECT_FALSE(watch.changed(now_ + FileWatch::kRereadInterval / 2));
    EXPECT_TRUE(watch.changed(now_ + FileWatch::kRereadInterval));
    EXPECT_FALSE(watch.changed(now_ + FileWatch::kRereadInterval * 3));
}

TEST_F(FileWatchTest, TwoQuickSavesAreBothSeen) {
    FileWatch watch(path_.string(), now_);
    save("broken;\n");  // another size: seen at once
    EXPECT_TRUE(watch.changed(now_));
    save("fixed!!\n");  // the same size and stamp, a few milliseconds later
    EXPECT_FALSE(watch.changed(now_ + std::chrono::milliseconds(5)));
    EXPECT_TRUE(watch.changed(now_ + FileWatch::kRereadInterval + std::chrono::milliseconds(5)));
}

TEST_F(FileWatchTest, AStampThatMovesWithoutNewBytesIsNoChange) {
    FileWatch watch(path_.string(), now_);
    fs::last_write_time(path_, kSameSecond + std::chrono::hours(1));
    EXPECT_FALSE(watch.changed(now_));
    EXPECT_FALSE(watch.changed(now_ + FileWatch::kRereadInterval * 2));
}

TEST_F(FileWatchTest, TruncatedThenWrittenIsSeenEachTime) {
    FileWatch watch(path_.string(), now_);
    save("");
    EXPECT_TRUE(watch.changed(now_));  // the empty file: the preview waits for the next save
    save("#version 110\nvoid main() {}\n");
    EXPECT_TRUE(watch.changed(now_));
}

TEST_F(FileWatchTest, AMissingFileIsNoChangeUntilItComesBackWithNewBytes) {
    FileWatch watch(path_.string(), now_);
    const std::string original = "#version 110\nvoid main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }\n";
    fs::remove(path_);
    EXPECT_FALSE(watch.changed(now_ + FileWatch::kRereadInterval));
    // An editor that writes another file and renames it over the first, with the same bytes: no change.
    save(original, path_.string() + ".new");
    fs::rename(path_.string() + ".new", path_);
    EXPECT_FALSE(watch.changed(now_ + FileWatch::kRereadInterval * 2));
    save("#version 110\nvoid main() { gl_FragColor = vec4(0.0, 0.0, 1.0, 1.0); }\n", path_.string() + ".new");
    fs::rename(path_.string() + ".new", path_);
    EXPECT_TRUE(watch.changed(now_ + FileWatch::kRereadInterval * 3));
}

}  // namespace
}  // namespace shadercheck
