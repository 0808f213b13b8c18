/*
 * Decides, frame by frame, whether a followed file has new content. changed compares a cheap stamp
 * (the platform's last-write time and size) with the one kept. It reads the whole file only when
 * that stamp moved or kRereadInterval has passed, and the bytes alone decide. The constructor may
 * store an empty stamp and empty bytes for a file it cannot read yet, so the first readable
 * content then counts as a change.
 */
#include "file_watch.h"

#include <fstream>
#include <iterator>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace shadercheck {

FileWatch::FileWatch(std::string path, Clock::time_point now)
    : path_(std::move(path)), stamp_(stampOf(path_)), lastRead_(now), bytes_(bytesOf(path_)) {}

bool FileWatch::changed(Clock::time_point now) {
    const std::optional<Stamp> stamp = stampOf(path_);
    // A missing path or a directory gives no stamp: no change now, and the kept state waits for a
    // later frame.
    if (!stamp) return false;
    if (stamp == stamp_ && now - lastRead_ < kRereadInterval) return false;
    std::optional<std::string> bytes = bytesOf(path_);
    if (!bytes) return false;
    // Stamp and read time move even when the bytes turn out equal, so a touch with no edit costs
    // one read and is then quiet.
    stamp_ = stamp;
    lastRead_ = now;
    if (bytes == bytes_) return false;
    bytes_ = std::move(bytes);
    return true;
}

#if defined(_WIN32)
std::optional<FileWatch::Stamp> FileWatch::stampOf(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return std::nullopt;
    Stamp stamp;  // in 100 ns steps
    stamp.time = static_cast<int64_t>((uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) |
                                      data.ftLastWriteTime.dwLowDateTime);
    stamp.size = (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return stamp;
}
#else
std::optional<FileWatch::Stamp> FileWatch::stampOf(const std::string& path) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    Stamp stamp;  // in nanoseconds
    stamp.time = int64_t(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    stamp.size = static_cast<uint64_t>(status.st_size);
    return stamp;
}
#endif

std::optional<std::string> FileWatch::bytesOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Reading to the end sets eof and fail as a matter of course; only bad marks a read that broke
    // off.
    if (file.bad()) return std::nullopt;
    return bytes;
}

}  // namespace shadercheck
