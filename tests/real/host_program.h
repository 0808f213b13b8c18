// A linked GLSL program built the way a host program builds one: through the plugin's own commands on the
// shared real context. Used by the uniform and vertex-attribute tests, which need programs to work on.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "real/real_gl.h"

namespace hostprogram {

using refhost::Arg;
using refhost::CallOutcome;

constexpr int32_t kCompileStatus = 0x8B81;
constexpr int32_t kLinkStatus = 0x8B82;

inline std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "; ";
    return text;
}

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
        int32_t linked = 0;
        call("glGetProgramiv", {Arg::integer(id_), Arg::integer(kLinkStatus), Arg::intVar(linked)});
        if (linked != 1) {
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

    int32_t programiv(int32_t pname) const {
        int32_t value = 0;
        call("glGetProgramiv", {Arg::integer(id_), Arg::integer(pname), Arg::intVar(value)});
        return value;
    }

private:
    int32_t compiled(const char* create, const std::string& source) {
        const int32_t shader = call(create, {}).intResult.value_or(0);
        call("ShaderSource", {Arg::integer(shader), Arg::text(source)});
        call("glCompileShader", {Arg::integer(shader)});
        int32_t status = 0;
        call("glGetShaderiv", {Arg::integer(shader), Arg::integer(kCompileStatus), Arg::intVar(status)});
        if (status != 1) {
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
