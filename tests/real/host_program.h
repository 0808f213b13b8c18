// Shaders and programs made the way a host program makes them: through the plugin's own commands on the
// shared real context. The calls every real-GL test of the commands makes, the objects a test makes and has
// deleted when it ends, and a whole linked program for the tests that need one to work on.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "real/real_gl.h"
#include "shared/call_values.h"

namespace hostprogram {

using namespace callvalues;
using refhost::Arg;
using refhost::CallOutcome;

// Calls the `overload`th registration of `name` on the shared host; any transfer past the caller's storage
// fails the test.
inline CallOutcome call(const std::string& name, int overload, std::vector<Arg> args) {
    CallOutcome outcome = realgl::host().callOverload(name, overload, std::move(args));
    EXPECT_TRUE(outcome.found) << name << " #" << overload;
    EXPECT_TRUE(outcome.violations.empty()) << name << " #" << overload << ": " << joined(outcome.violations);
    return outcome;
}

inline CallOutcome call(const std::string& name, std::vector<Arg> args) {
    return call(name, 1, std::move(args));
}

// One integer of an object (glGetShaderiv, glGetProgramiv) as the caller's variable receives it; such a
// query sets no result.
inline int32_t objectiv(const char* command, int32_t object, int32_t pname) {
    int32_t value = kUntouched;
    const CallOutcome outcome = call(command, {Arg::integer(object), Arg::integer(pname), Arg::intVar(value)});
    EXPECT_FALSE(outcome.intResult.has_value()) << command;
    return value;
}

inline int32_t shaderiv(int32_t shader, int32_t pname) { return objectiv("glGetShaderiv", shader, pname); }
inline int32_t programiv(int32_t program, int32_t pname) { return objectiv("glGetProgramiv", program, pname); }

// glIsShader's or glIsProgram's result; -1 when it set none.
inline int32_t isObject(const char* command, int32_t name) {
    const CallOutcome outcome = call(command, {Arg::integer(name)});
    EXPECT_TRUE(outcome.intResult.has_value()) << command;
    return outcome.intResult.value_or(-1);
}

inline int32_t isShader(int32_t name) { return isObject("glIsShader", name); }
inline int32_t isProgram(int32_t name) { return isObject("glIsProgram", name); }

// Gives the shader `source` and compiles it.
inline void compile(int32_t shader, const std::string& source) {
    call("ShaderSource", {Arg::integer(shader), Arg::text(source)});
    call("glCompileShader", {Arg::integer(shader)});
}

// What glGetActiveUniform or glGetActiveAttrib hands back; every field starts as a value no handler writes.
struct Active {
    int32_t length = kUntouched;
    int32_t size = kUntouched;
    int32_t type = kUntouched;
    std::string name = "stale";
};

// `command` (glGetActiveUniform or glGetActiveAttrib) for the `index`th active variable of `program`, with
// `bufSize` as GL's room and a string variable holding `nameCapacity` characters.
inline Active active(const char* command, int32_t program, int32_t index, int32_t bufSize,
                     std::size_t nameCapacity) {
    Active out;
    call(command, {Arg::integer(program), Arg::integer(index), Arg::integer(bufSize), Arg::intVar(out.length),
                   Arg::intVar(out.size), Arg::intVar(out.type), Arg::textVar(out.name, nameCapacity)});
    return out;
}

// A test on the shared context whose shaders and programs are deleted when it ends, with no program left in
// use and no GL error left pending.
class ObjectTest : public realgl::RealGlTest {
protected:
    void TearDown() override {
        realgl::host().call("glUseProgram", {Arg::integer(0)});
        for (const int32_t program : programs_) realgl::host().call("glDeleteProgram", {Arg::integer(program)});
        for (const int32_t shader : shaders_) realgl::host().call("glDeleteShader", {Arg::integer(shader)});
        realgl::clearGlErrors();
    }

    // A new shader of the kind `command` makes (given `args`).
    int32_t make(const std::string& command, std::vector<Arg> args = {}) {
        const CallOutcome made = call(command, std::move(args));
        EXPECT_TRUE(made.intResult.has_value()) << command;
        const int32_t name = made.intResult.value_or(0);
        EXPECT_NE(0, name) << command;
        if (name != 0) shaders_.push_back(name);
        return name;
    }

    // A new shader of the kind `command` makes, given `source` and compiled.
    int32_t compiled(const std::string& command, const std::string& source) {
        const int32_t name = make(command);
        compile(name, source);
        EXPECT_EQ(1, shaderiv(name, GL_COMPILE_STATUS)) << source;
        return name;
    }

    // A new program.
    int32_t program() {
        const CallOutcome made = call("glCreateProgram", {});
        EXPECT_TRUE(made.intResult.has_value());
        const int32_t name = made.intResult.value_or(0);
        EXPECT_NE(0, name);
        if (name != 0) programs_.push_back(name);
        return name;
    }

    std::vector<int32_t> shaders_;
    std::vector<int32_t> programs_;
};

class Program {
public:
    // Compiles both sources, binds the attribute locations given, links. ok() tells whether all worked;
    // log() has the compiler's and linker's messages when not.
    Program(const std::string& vertexSource, const std::string& fragmentSource,
            const std::vector<std::pair<int32_t, std::string>>& attribLocations = {}) {
        vertex_ = compiled("CreateVertexShader", vertexSource);
        fragment_ = compiled("CreateFragmentShader", fragmentSource);
        id_ = call("glCreateProgram", {}).intResult.value_or(0);
        call("glAttachShader", {Arg::integer(id_), Arg::integer(vertex_)});
        call("glAttachShader", {Arg::integer(id_), Arg::integer(fragment_)});
        for (const auto& binding : attribLocations)
            call("glBindAttribLocation", {Arg::integer(id_), Arg::integer(binding.first), Arg::text(binding.second)});
        call("glLinkProgram", {Arg::integer(id_)});
        if (hostprogram::programiv(id_, GL_LINK_STATUS) != 1) {
            ok_ = false;
            log_ += "link: " + call("GetProgramInfoLog", {Arg::integer(id_)}).stringResult.value_or("") + "\n";
        }
    }

    ~Program() {
        call("glUseProgram", {Arg::integer(0)});
        call("glDeleteProgram", {Arg::integer(id_)});
        call("glDeleteShader", {Arg::integer(vertex_)});
        call("glDeleteShader", {Arg::integer(fragment_)});
    }

    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    int32_t id() const { return id_; }
    bool ok() const { return ok_ && id_ != 0; }
    const std::string& log() const { return log_; }

    void use() const { call("glUseProgram", {Arg::integer(id_)}); }

    int32_t uniformLocation(const std::string& name) const {
        return call("glGetUniformLocation", {Arg::integer(id_), Arg::text(name)}).intResult.value_or(-2);
    }

    int32_t programiv(int32_t pname) const { return hostprogram::programiv(id_, pname); }

private:
    int32_t compiled(const char* create, const std::string& source) {
        const int32_t shader = call(create, {}).intResult.value_or(0);
        compile(shader, source);
        if (shaderiv(shader, GL_COMPILE_STATUS) != 1) {
            ok_ = false;
            log_ += std::string(create) + ": " +
                    call("GetShaderInfoLog", {Arg::integer(shader)}).stringResult.value_or("") + "\n";
        }
        return shader;
    }

    int32_t vertex_ = 0;
    int32_t fragment_ = 0;
    int32_t id_ = 0;
    bool ok_ = true;
    std::string log_;
};

}  // namespace hostprogram
