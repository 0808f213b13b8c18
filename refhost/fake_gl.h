// A recording fake of the GL entry points, handed to the plugin through its resolver seam
// (kestrano::prepareEntryPoints(refhost::FakeGl::resolve)). Every call is recorded with its arguments;
// a test may give any entry point a behaviour (write into the pointers it was given, return a value)
// and may take entry points away, so that the resolver answers null for them.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "gl/entry_points.h"

namespace refhost {

struct FakeValue {
    enum class Kind { Int, Float, Pointer } kind = Kind::Int;
    int64_t i = 0;            // integers, enumerants, booleans, names (as GL received them)
    double f = 0;             // floats, exactly as GL received them
    const void* p = nullptr;  // pointers
};

struct FakeCall {
    std::string name;
    std::vector<FakeValue> args;
    // The pointer argument at `index`, typed for a behaviour that writes through it.
    template <typename T>
    T* pointer(std::size_t index) const {
        return static_cast<T*>(const_cast<void*>(args.at(index).p));
    }
};

class FakeGl {
public:
    // The behaviour of one entry point: it may write through the call's pointers; its result is returned
    // to the plugin (converted to the entry point's return type; ignored for void ones).
    using Behaviour = std::function<int64_t(const FakeCall&)>;

    static FakeGl& instance();
    // The resolver to pass to kestrano::prepareEntryPoints.
    static void* resolve(const char* name);

    // Forgets calls, behaviours and removed entry points.
    void reset();
    void remove(const std::string& name);
    void on(const std::string& name, Behaviour behaviour);

    const std::vector<FakeCall>& calls() const { return calls_; }
    std::vector<FakeCall> callsTo(const std::string& name) const;

    // Used by the generated entry points.
    int64_t dispatch(FakeCall call);

private:
    std::vector<FakeCall> calls_;
    std::vector<std::pair<std::string, Behaviour>> behaviours_;
    std::set<std::string> removed_;
};

}  // namespace refhost
