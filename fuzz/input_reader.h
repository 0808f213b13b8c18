// How the call fuzzer reads its input: a plain sequence of little-endian fields, read front to back. Once
// the input runs out every further field reads as zero, so any byte string is a valid input.
//
//   input   := call*                                     (at most kMaxCalls calls are made)
//   call    := op:u8 [entry:u8 if op & 0x40] [knobs if op & 0x80] arg*
//              the command is the registration at index (op & 0x3F) % kCommandCount of the registration
//              table (plugin/vocabulary.h); its parameters, left to right, decide which args follow
//   entry   := e < kGlEntryPointCount: the entry point e (in the order of the GL list, gl/entry_points.h)
//              goes missing, or comes back if it was; any larger e: every entry point comes back
//   knobs   := isAnswer:u8 objectParam:int nameLength:int listed:int answer:int   (the worst GL's answers;
//              an objectParam above kMaxReported is taken modulo kFoldedReported)
//   int     := tag:u8, then by tag % 4: 0: i8   1: i16   2: i32   3: u8 index into kSpecialInts
//   float   := tag:u8, then by tag % 4: 0: i8   1: f32 bits   2: f64 bits   3: u8 index into kSpecialFloats
//   string  := n:u8 bytes[n] pad:u8     n literal bytes, then kPads[pad % count] copies of the last literal
//                                       byte ('x' when there is none); zero bytes are kept
//   arg for an integer: int; a float: float; a string: string; for SetShaderPath and LoadShaderSource the
//              string is a u8 index into the prepared paths instead; by-reference integer or float: its
//              initial value; by-reference string: string capacity:int (capacity taken modulo 8193: past
//              the plugin's 4096-byte name block, every capacity is alike)
//   array   := one int per dimension, then n:u8 and n raw 4-byte elements; the others follow a pattern.
//              Dimensions multiplying to more than kMaxElements are cut down to fit (the host allocates the
//              product of its positive dimensions); a dimension of zero or below keeps any other one.
//
// fuzz/make_corpus.py writes inputs in this format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "gl/constants.h"

namespace callfuzz {

constexpr int kMaxCalls = 64;
constexpr int64_t kMaxElements = 4096;
constexpr uint32_t kMaxCapacity = 8192;
constexpr int32_t kMaxReported = 1 << 16;
constexpr int32_t kFoldedReported = 4099;

constexpr int32_t kSpecialInts[] = {
    0, 1, -1, 2, 3, 4, 15, 16, 17, 63, 64, 255, 256, 4095, 4096, 4097, 65535, 65536, 1 << 20, (1 << 20) + 1,
    std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max() - 1,
    std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min() + 1, -5, -16,
    // sizes whose products with 4 and 16 leave 32 bits
    0x08000000, 0x07FFFFFF, 0x10000000, 0x20000000, 0x40000000,
    // the enumerants host programs pass and are answered
#define KESTRANO_SPECIAL_ENUMERANT(name, value) value,
    KESTRANO_GL_CONSTANTS(KESTRANO_SPECIAL_ENUMERANT)
#undef KESTRANO_SPECIAL_ENUMERANT
};

constexpr double kSpecialFloats[] = {
    0.0, -0.0, 1.0, -1.0, 0.5, 16777217.0,
    std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
    std::numeric_limits<double>::signaling_NaN(),
    std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
    std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
    std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
    std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(),
    std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(),
    3.4028235677973366e38,  // just past the largest float: narrows to infinity
    1e300, -1e-300,
};

constexpr uint32_t kPads[] = {0, 1, 15, 16, 255, 256, 4095, 4096, 4097, 10000, 65536};

template <typename T, std::size_t N>
constexpr std::size_t countOf(const T (&)[N]) {
    return N;
}

class Reader {
public:
    Reader(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return at_ >= size_; }

    uint8_t u8() { return at_ < size_ ? data_[at_++] : 0; }

    template <typename T>
    T raw() {
        unsigned char bytes[sizeof(T)] = {};
        for (unsigned char& byte : bytes) byte = u8();
        T value;
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }

    int32_t integer() {
        const uint8_t tag = u8();
        switch (tag % 4) {
            case 0: return raw<int8_t>();
            case 1: return raw<int16_t>();
            case 2: return raw<int32_t>();
            default: return kSpecialInts[u8() % countOf(kSpecialInts)];
        }
    }

    double real() {
        const uint8_t tag = u8();
        switch (tag % 4) {
            case 0: return raw<int8_t>();
            case 1: return raw<float>();
            case 2: return raw<double>();
            default: return kSpecialFloats[u8() % countOf(kSpecialFloats)];
        }
    }

    // Into `value`, whose memory is reused.
    void text(std::string& value) {
        const uint8_t literal = u8();
        value.clear();
        for (int i = 0; i < literal; ++i) value += static_cast<char>(u8());
        const uint32_t pad = kPads[u8() % countOf(kPads)];
        value.append(pad, value.empty() ? 'x' : value.back());
    }

private:
    const uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

}  // namespace callfuzz
