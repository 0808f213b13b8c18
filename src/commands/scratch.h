// Blocks a handler hands to GL or fills from the host, sized by the caller's array, a count or a length.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace kestrano {

// A zero-filled block of `count` elements: on the stack up to N elements, so that the commands of a render
// loop take no heap block, from the heap beyond. data() is null when the heap cannot serve the block; the
// handler then stops: no GL call, nothing written, no result.
template <typename T, int N>
class Scratch {
public:
    explicit Scratch(int64_t count) {
        if (count <= N) {
            data_ = local_;
            std::memset(local_, 0, sizeof(local_));
        } else if (count <= kMaxBytes / static_cast<int64_t>(sizeof(T))) {
            data_ = static_cast<T*>(std::calloc(static_cast<std::size_t>(count), sizeof(T)));
        }
    }
    ~Scratch() {
        if (data_ != local_) std::free(data_);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    T* data() { return data_; }

private:
    // No block may claim more than half of a 32-bit address space.
    static constexpr int64_t kMaxBytes = INT32_MAX;
    T local_[N];
    T* data_ = nullptr;
};

}  // namespace kestrano
