// A file the preview follows, looked at every frame. Whether it has changed is decided by its bytes: a
// last-write time or size that moved, or the time for a re-read, is only a reason to read them. So a save
// is seen however the editor writes it (truncating and writing, writing another file and renaming it) and
// however soon after the one before, on file systems whose clock ticks in seconds as well.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace shadercheck {

class FileWatch {
public:
    using Clock = std::chrono::steady_clock;
    // How often the bytes are read when neither the write time nor the size has moved.
    static constexpr Clock::duration kRereadInterval = std::chrono::milliseconds(100);

    // Takes the file's bytes now as the ones loaded.
    explicit FileWatch(std::string path, Clock::time_point now = Clock::now());

    // True once for each new content: the caller loads the file again. A file that cannot be read for the
    // moment (missing between an editor's write and rename) is no change.
    bool changed(Clock::time_point now = Clock::now());

    const std::string& path() const { return path_; }

private:
    // The finest last-write time the system gives, and the size.
    struct Stamp {
        int64_t time = 0;
        uint64_t size = 0;
        bool operator==(const Stamp& other) const { return time == other.time && size == other.size; }
    };

    static std::optional<Stamp> stampOf(const std::string& path);
    static std::optional<std::string> bytesOf(const std::string& path);

    std::string path_;
    std::optional<Stamp> stamp_;
    Clock::time_point lastRead_;
    std::optional<std::string> bytes_;
};

}  // namespace shadercheck
