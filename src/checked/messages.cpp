#include "checked/messages.h"

#include <cstdint>
#include <cstdio>

#include "checked/platform.h"

namespace kestrano {
namespace checked {

namespace {

constexpr char kLogVariable[] = "KESTRANO_GLSL_LOG";

// The faults seen, by their key, with how often: open addressing over a fixed table, so that no message
// takes a heap block. A key that finds its few places taken pushes out the first of them, which only means
// that fault is written once more.
struct Seen {
    uint32_t key;
    uint32_t count;
};
constexpr int kSeenSlots = 512;
constexpr int kProbes = 8;
Seen seen[kSeenSlots];

MessageSink sink = nullptr;

// FNV-1a over the row and the fault's text; never 0, which marks a free place.
uint32_t keyOf(int row, const Text& fault) {
    uint32_t hash = 2166136261u;
    const auto mix = [&hash](unsigned char byte) { hash = (hash ^ byte) * 16777619u; };
    mix(static_cast<unsigned char>(row));
    for (std::size_t i = 0; i < fault.length(); ++i) mix(static_cast<unsigned char>(fault.c_str()[i]));
    return hash != 0 ? hash : 1;
}

uint32_t countOccurrence(uint32_t key) {
    Seen* first = &seen[key % kSeenSlots];
    for (int probe = 0; probe < kProbes; ++probe) {
        Seen& place = seen[(key + probe) % kSeenSlots];
        if (place.key == key) return ++place.count;
        if (place.key == 0) {
            place = Seen{key, 1};
            return 1;
        }
    }
    *first = Seen{key, 1};
    return 1;
}

bool isPowerOfTen(uint32_t count) {
    while (count % 10 == 0) count /= 10;
    return count == 1;
}

void appendToLog(const char* path, const char* line, std::size_t length) {
    std::FILE* file = std::fopen(path, "a");
    if (file == nullptr) return;
    std::fwrite(line, 1, length, file);
    std::fwrite("\n", 1, 1, file);
    std::fclose(file);
}

void emit(const char* line, std::size_t length) {
    if (sink != nullptr) return sink(line, length);
    platform::writeDebugOutput(line, length);
    char path[1024];
    if (platform::environmentValue(kLogVariable, path, sizeof(path))) appendToLog(path, line, length);
}

}  // namespace

void report(int row, const Text& message, const Text& fault) {
    const uint32_t count = countOccurrence(keyOf(row, fault));
    if (count == 1) return emit(message.c_str(), message.length());
    if (!isPowerOfTen(count)) return;
    Text repeated;
    repeated.add(message.c_str(), message.length()).add(" (seen ").addInt(count).add(" times)");
    emit(repeated.c_str(), repeated.length());
}

void setMessageSink(MessageSink newSink) {
    sink = newSink;
}

void forgetMessagesSeen() {
    for (Seen& place : seen) place = Seen{0, 0};
}

}  // namespace checked
}  // namespace kestrano
