// Blocks a handler hands to GL or fills from the host, sized by the caller's array, a count or a length.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace kestrano {

// What a block holds when the handler gets it: zeros for a block GL writes into, so that a GL call that
// writes nothing hands zeros back; nothing yet for a block the host fills whole before GL reads it.
enum class Contents { Zeros, FilledByHost };

// A block of `count` elements: on the stack up to N elements, so that the commands of a render loop take no
// heap block, from the heap beyond. data() is null when the heap cannot serve the block; the handler then
// stops: no GL call, nothing written, no result.
template <typename T, int N>
class Scratch {
public:
    Scratch(int32_t count, Contents contents) {
        const bool zeros = contents == Contents::Zeros;
        if (count <= N) {
            data_ = local_;
            if (zeros) std::memset(local_, 0, sizeof(local_));
        } else if (count <= kMaxElements) {
            const auto elements = static_cast<std::size_t>(count);
            data_ = static_cast<T*>(zeros ? std::calloc(elements, sizeof(T)) : std::malloc(elements * sizeof(T)));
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
    static constexpr int32_t kMaxElements = static_cast<int32_t>(INT32_MAX / sizeof(T));
    // On whole cache lines: the host's copy of one matrix into a block that straddles them took a third longer.
    alignas(64) T local_[N];
    T* data_ = nullptr;
};

}  // namespace kestrano
