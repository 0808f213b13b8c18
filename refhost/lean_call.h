// The lean call context, for benchmarks and profiles: a handler run on it costs what it costs on a real host,
// and nothing else. Tests use the checked one (Host::call, reference_host.h), which traces and checks every
// operation.
//
// The parameters are set once and stay in place call after call, and every operation of the table does only
// what a host must (read a value, copy the described bytes within the parameter's storage, keep a result).
// Nothing is traced or checked beyond the bounds of the storage, and no call allocates, so what a measurement
// sees beyond the GL call is the handler's own work.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/host_interface.h"

namespace refhost {

class LeanCall {
public:
    LeanCall();
    ~LeanCall();
    LeanCall(const LeanCall&) = delete;
    LeanCall& operator=(const LeanCall&) = delete;

    // Parameters are added left to right, as the command declares them; clear() starts a new list.
    void clear();
    void addInt(int32_t value);
    void addFloat(double value);
    // A string value or a by-reference string variable: storage of `capacity` characters and a zero byte.
    // Unlike the checked host, which gives a variable new storage for a longer text, a transfer never goes
    // beyond this storage: give a variable the capacity its longest text needs.
    void addText(const char* value, std::size_t capacity);
    void addTextVar(const char* value, std::size_t capacity);
    void addIntVar(int32_t value);
    void addFloatVar(float value);
    // d1 = 0 for a one-dimensional array; `values` (may be null) fills it from the first element on.
    void addIntArray(int32_t d0, int32_t d1 = 0, const int32_t* values = nullptr);
    void addFloatArray(int32_t d0, int32_t d1 = 0, const float* values = nullptr);

    // Replaces the value of an integer parameter between calls (index from the right, 1 = last).
    void setInt(int32_t index, int32_t value);

    // The object a handler receives.
    kestrano::CallContext* object() { return &object_.base; }

    void invoke(kestrano::CommandHandler handler) {
        hasIntResult_ = false;
        hasStringResult_ = false;
        handler(&object_.base);
    }

    // What the last call left: its results and the parameters' values (index from the right).
    bool hasIntResult() const { return hasIntResult_; }
    int32_t intResult() const { return intResult_; }
    bool hasStringResult() const { return hasStringResult_; }
    const char* stringResult() const { return stringResult_.data(); }
    int32_t intValue(int32_t index) const;
    float floatValue(int32_t index) const;
    const char* textValue(int32_t index) const;
    const uint32_t* cells(int32_t index) const;

private:
    enum class Kind : uint8_t { Int, Float, Text, IntVar, FloatVar, TextVar, IntArray, FloatArray };

    struct Param {
        Kind kind = Kind::Int;
        int32_t intValue = 0;
        float floatVar = 0;
        double floatValue = 0;
        char* text = nullptr;      // capacity characters and a zero byte
        uint32_t capacity = 0;
        uint32_t* cells = nullptr; // arrays: 4-byte elements, first dimension first
        uint32_t cellCount = 0;
        int32_t dimensionCount = 0;
        int32_t dimensions[2] = {0, 0};
    };

    // The data the next transfer moves, as the handler described it.
    struct Description {
        bool isString = false;
        int32_t stringLength = 0;
        int64_t elements = 0;  // described elements of an array; 1 for a by-reference value
    };

    struct Object {
        kestrano::CallContext base;
        LeanCall* self;
    };

    static LeanCall& of(kestrano::CallContext* call) { return *reinterpret_cast<Object*>(call)->self; }
    // Null for an index outside the parameter list.
    Param* param(int32_t index) {
        const auto count = static_cast<uint32_t>(params_.size());
        return static_cast<uint32_t>(index - 1) < count ? &params_[count - index] : nullptr;
    }
    const Param* param(int32_t index) const { return const_cast<LeanCall*>(this)->param(index); }
    Param& add(Kind kind);
    void addArray(Kind kind, int32_t d0, int32_t d1, const void* values);
    void addTextParam(Kind kind, const char* value, std::size_t capacity);
    // The part of a parameter's storage the current description covers.
    struct Span {
        Param* param = nullptr;   // null when nothing is to move (and a string is not to be terminated)
        void* storage = nullptr;
        std::size_t bytes = 0;
        bool text = false;
    };
    Span described(int32_t index, bool writing);

    static int32_t KESTRANO_CALL getIntParam(kestrano::CallContext* call, int32_t index);
    static kestrano::HostFloat KESTRANO_CALL getFloatParam(kestrano::CallContext* call, int32_t index);
    static char* KESTRANO_CALL getStringParam(kestrano::CallContext* call, int32_t index);
    static void KESTRANO_CALL setIntResult(kestrano::CallContext* call, int32_t value);
    static void KESTRANO_CALL setStringResult(kestrano::CallContext* call, const char* text);
    static int32_t KESTRANO_CALL getArrayDimension(kestrano::CallContext* call, int32_t index, int32_t dimension);
    static void KESTRANO_CALL typeElement(kestrano::CallContext* call, int32_t dataCode);
    static void KESTRANO_CALL typeString(kestrano::CallContext* call, int32_t length);
    static void KESTRANO_CALL typeArray(kestrano::CallContext* call, int32_t dimensions, ...);
    static void KESTRANO_CALL typeByRef(kestrano::CallContext* call);
    static void KESTRANO_CALL getParamData(kestrano::CallContext* call, int32_t index, void* destination);
    static void KESTRANO_CALL setParamData(kestrano::CallContext* call, int32_t index, const void* source);
    static void KESTRANO_CALL unusedSlot(kestrano::CallContext* call);
    static const kestrano::CallContextOps kTable;

    Object object_;
    std::vector<Param> params_;  // left to right
    Description description_;
    bool hasIntResult_ = false;
    int32_t intResult_ = 0;
    bool hasStringResult_ = false;
    std::vector<char> stringResult_;
    // Every block the parameters point into, kept until clear().
    std::vector<std::unique_ptr<char[]>> texts_;
    std::vector<std::unique_ptr<uint32_t[]>> arrays_;
    char noText_[1] = {0};
};

}  // namespace refhost
