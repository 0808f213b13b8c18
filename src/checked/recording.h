// The call context the checked plugin hands a handler in place of the host's: every operation goes straight
// on to the host's, in the order the handler makes it, and what the handler read and set is kept, so that a
// message can give the arguments as the host passed them without one more host call.
#pragma once

#include <cstdint>

#include "host/host_interface.h"
#include "plugin/vocabulary.h"

namespace kestrano {
namespace checked {

class Recording {
public:
    explicit Recording(CallContext* host) : proxy_{{&kTable}, this}, host_(host) {}
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

    // What the handler receives.
    CallContext* context() { return &proxy_.base; }

    // What the handler read, by parameter index (1 = the last parameter); nothing for a parameter it did not.
    bool readInt(int32_t index, int32_t* value) const {
        if (!inRange(index) || (intsRead_ & bit(index)) == 0) return false;
        *value = ints_[index];
        return true;
    }
    bool readFloat(int32_t index, float* value) const;
    bool readString(int32_t index, const char** value) const;
    // The dimensions of an array parameter the handler asked for: how many of them (0 to 2) and their sizes.
    int dimensionsRead(int32_t index, int32_t sizes[2]) const;

    bool hasIntResult() const { return hasIntResult_; }
    int32_t intResult() const { return intResult_; }

private:
    static constexpr int kSlots = kMaxParams + 1;  // indexes 1 to kMaxParams

    struct Proxy {
        CallContext base;  // first: the handler's pointer is the proxy's
        Recording* self;
    };

    static Recording& of(CallContext* call) { return *reinterpret_cast<Proxy*>(call)->self; }
    static bool inRange(int32_t index) { return index >= 1 && index < kSlots; }
    static uint32_t bit(int32_t index) { return 1u << index; }

    static int32_t KESTRANO_CALL getIntParam(CallContext* call, int32_t index);
    static HostFloat KESTRANO_CALL getFloatParam(CallContext* call, int32_t index);
    static char* KESTRANO_CALL getStringParam(CallContext* call, int32_t index);
    static void KESTRANO_CALL setIntResult(CallContext* call, int32_t value);
    static void KESTRANO_CALL setStringResult(CallContext* call, const char* text);
    static int32_t KESTRANO_CALL getArrayDimension(CallContext* call, int32_t index, int32_t dimension);
    static void KESTRANO_CALL typeElement(CallContext* call, int32_t dataCode);
    static void KESTRANO_CALL typeString(CallContext* call, int32_t length);
    static void KESTRANO_CALL typeArray(CallContext* call, int32_t dimensions, ...);
    static void KESTRANO_CALL typeByRef(CallContext* call);
    static void KESTRANO_CALL getParamData(CallContext* call, int32_t index, void* destination);
    static void KESTRANO_CALL setParamData(CallContext* call, int32_t index, const void* source);
    static const CallContextOps kTable;

    Proxy proxy_;
    CallContext* host_;
    // Bit i set: parameter i was read (dimensions: the first, the second).
    uint32_t intsRead_ = 0, floatsRead_ = 0, stringsRead_ = 0, firstDimensionsRead_ = 0, secondDimensionsRead_ = 0;
    bool hasIntResult_ = false;
    int32_t intResult_ = 0;
    // Only the slots whose bit is set hold anything: nothing is cleared on the way in.
    int32_t ints_[kSlots];
    float floats_[kSlots];
    const char* strings_[kSlots];
    int32_t dimensions_[kSlots][2];
};

}  // namespace checked
}  // namespace kestrano
