// One recording fake per GL entry point, generated from the same lists the plugin and the checked plugin
// resolve, so that a new entry point can never be missing from the fake.
#include "refhost/fake_gl.h"

#include <type_traits>
#include <utility>

#include "refhost/gl_functions.h"

namespace refhost {

namespace {

template <typename T>
FakeValue recorded(T value) {
    FakeValue result;
    if constexpr (std::is_pointer_v<T>) {
        result.kind = FakeValue::Kind::Pointer;
        result.p = value;
    } else if constexpr (std::is_floating_point_v<T>) {
        result.kind = FakeValue::Kind::Float;
        result.f = value;
    } else {
        result.kind = FakeValue::Kind::Int;
        result.i = static_cast<int64_t>(value);
    }
    return result;
}

// Records one call of the entry point `name` with whatever arguments it received and answers what the
// behaviour set for it answers, as the entry point's return type.
template <typename Ret>
struct Recorder {
    const char* name;

    template <typename... Args>
    Ret operator()(Args... args) const {
        const int64_t result = FakeGl::instance().dispatch(FakeCall{name, {recorded(args)...}});
        if constexpr (!std::is_void_v<Ret>) return static_cast<Ret>(result);
    }
};

template <typename Ret>
Recorder<Ret> recorder(const char* name) {
    return Recorder<Ret>{name};
}

using namespace kestrano;

struct FakeFunctions {
#define REFHOST_FAKE_ENTRY_POINT(ret, name, params, args) \
    static ret KESTRANO_GLAPI name params { return recorder<ret>(#name) args; }
    KESTRANO_GL_ENTRY_POINTS(REFHOST_FAKE_ENTRY_POINT)
    KESTRANO_CHECK_GL_FUNCTIONS(REFHOST_FAKE_ENTRY_POINT)
#undef REFHOST_FAKE_ENTRY_POINT
};

}  // namespace

FakeGl& FakeGl::instance() {
    static FakeGl fake;
    return fake;
}

void* FakeGl::resolve(const char* name) {
    if (name == nullptr || instance().removed_.count(name) != 0) return nullptr;
    void* function = GlFunctions<FakeFunctions>::find(name);
    return function != nullptr ? function : CheckGlFunctions<FakeFunctions>::find(name);
}

void FakeGl::reset() {
    calls_.clear();
    behaviours_.clear();
    removed_.clear();
}

void FakeGl::remove(const std::string& name) {
    removed_.insert(name);
}

void FakeGl::on(const std::string& name, Behaviour behaviour) {
    for (auto& entry : behaviours_) {
        if (entry.first == name) {
            entry.second = std::move(behaviour);
            return;
        }
    }
    behaviours_.emplace_back(name, std::move(behaviour));
}

std::vector<FakeCall> FakeGl::callsTo(const std::string& name) const {
    std::vector<FakeCall> matching;
    for (const FakeCall& call : calls_)
        if (call.name == name) matching.push_back(call);
    return matching;
}

int64_t FakeGl::dispatch(FakeCall call) {
    calls_.push_back(call);
    // A copy: a behaviour may set another behaviour, and the list must not move under the one running.
    Behaviour behaviour;
    for (const auto& entry : behaviours_)
        if (entry.first == call.name) behaviour = entry.second;
    return behaviour ? behaviour(call) : 0;
}

}  // namespace refhost
