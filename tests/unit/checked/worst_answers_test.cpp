// Asking GL why a command went wrong is as hardened as the commands: GL may report any length, count or name,
// and write as much as it is allowed into every block it is handed; a message stays one line within its
// room. (The sanitizer stage runs these, and the call fuzzer does the same with any answers.)
#include <cstring>
#include <string>

#include "unit/checked/checked_fixture.h"

namespace {

using namespace checkedtest;
using kestrano::GLenum;
using kestrano::GLint;
using kestrano::GLsizei;
using kestrano::GLuint;

class WorstAnswers : public CheckedTest {
protected:
    // A GL that claims the most of everything and fills every block it is given.
    static void claimTheMost(GLenum uniformType) {
        FakeGl& fake = FakeGl::instance();
        for (const char* query : {"glIsShader", "glIsProgram"}) fake.on(query, [](const FakeCall&) { return 1; });
        for (const char* query : {"glGetShaderiv", "glGetProgramiv"}) {
            fake.on(query, [](const FakeCall& call) {
                GLint* values = call.pointer<GLint>(2);
                // Statuses say "failed"; lengths and counts are as large as a GL could claim.
                const auto pname = static_cast<GLenum>(call.args.at(1).i);
                values[0] = pname == GL_COMPILE_STATUS || pname == GL_LINK_STATUS ? 0 : 1 << 30;
                values[1] = values[2] = values[3] = -1;
                return 0;
            });
        }
        for (const char* text : {"glGetShaderInfoLog", "glGetProgramInfoLog", "glGetShaderSource"}) {
            fake.on(text, [](const FakeCall& call) {
                // Numbered lines, as many as the room takes, the last one cut.
                const auto room = static_cast<std::size_t>(call.args.at(1).i);
                std::string text;
                for (int line = 1; text.size() < room; ++line) text += "line " + std::to_string(line) + "\n";
                std::memcpy(call.pointer<char>(3), text.data(), room - 1);
                call.pointer<char>(3)[room - 1] = '\0';
                return 0;
            });
        }
        fake.on("glGetActiveUniform", [uniformType](const FakeCall& call) {
            const auto room = static_cast<std::size_t>(call.args.at(2).i);
            std::memset(call.pointer<char>(6), 'n', room - 1);
            call.pointer<char>(6)[room - 1] = '\0';
            *call.pointer<GLsizei>(3) = static_cast<GLsizei>(room + 100);  // more than was written
            *call.pointer<GLint>(4) = 1 << 30;
            *call.pointer<GLenum>(5) = uniformType;
            return 0;
        });
        fake.on("glGetAttachedShaders", [](const FakeCall& call) {
            const auto room = static_cast<GLsizei>(call.args.at(1).i);
            for (GLsizei i = 0; i < room; ++i) call.pointer<GLuint>(3)[i] = 5;
            *call.pointer<GLsizei>(2) = 1 << 30;
            return 0;
        });
        fake.on("glGetIntegerv", [](const FakeCall& call) {
            for (int i = 0; i < 16; ++i) call.pointer<GLint>(1)[i] = 7;
            return 0;
        });
        fake.on("glGetUniformLocation", [](const FakeCall&) { return 2; });
    }

    static void expectOneLineEach() {
        ASSERT_FALSE(messages().empty());
        for (const std::string& line : messages()) {
            EXPECT_LE(line.size(), 1023u);
            EXPECT_EQ(std::string::npos, line.find('\n'));
            EXPECT_EQ(0u, line.find("kestrano_glsl: "));
        }
    }
};

TEST_F(WorstAnswers, ACompileThatFailsWithALogOfAnyLength) {
    claimTheMost(GL_FLOAT_VEC3);
    FakeGl::instance().on("glIsProgram", [](const FakeCall&) { return 0; });
    call("glCompileShader", {Arg::integer(3)});
    expectOneLineEach();
    EXPECT_EQ(0u, messages().front().find("kestrano_glsl: glCompileShader(shader=3): did not compile: shader 3: "
                                          "line 1 | line 2 | line 3 | ..."))
        << messages().front();
}

// A compile that failed with a source and no log at all: said as it is.
TEST_F(WorstAnswers, ACompileThatFailsWithAnEmptyLog) {
    claimTheMost(GL_FLOAT_VEC3);
    FakeGl::instance().on("glIsProgram", [](const FakeCall&) { return 0; });
    FakeGl::instance().on("glGetShaderInfoLog", [](const FakeCall&) { return 0; });
    call("glCompileShader", {Arg::integer(3)});
    EXPECT_EQ((std::vector<std::string>{"kestrano_glsl: glCompileShader(shader=3): did not compile: shader 3: its log "
                                        "is empty"}),
              messages());
}

TEST_F(WorstAnswers, ALinkThatFailsWithAnyNumberOfShaders) {
    claimTheMost(GL_FLOAT_VEC3);
    call("glLinkProgram", {Arg::integer(3)});
    expectOneLineEach();
}

// The uniform's name is cut to the room GL was given, whatever length GL reports.
TEST_F(WorstAnswers, ASetterOnAUniformOfAnyNameAndSize) {
    for (const int32_t type : {GL_FLOAT_VEC3, GL_SAMPLER_2D, GL_FLOAT_MAT2, 0x8B65, 0}) {
        SCOPED_TRACE(type);
        resetGl();
        claimTheMost(static_cast<GLenum>(type));
        errors() = {0, kInvalidOperation};
        call("glUniform4f", {Arg::integer(2), Arg::real(1), Arg::real(0), Arg::real(0), Arg::real(1)});
        expectOneLineEach();
    }
}

TEST_F(WorstAnswers, ALocationOfANameOfAnyLength) {
    claimTheMost(GL_FLOAT_VEC3);
    FakeGl::instance().on("glGetUniformLocation", [](const FakeCall&) { return -1; });
    FakeGl::instance().on("glGetShaderiv", [](const FakeCall& call) {
        *call.pointer<GLint>(2) = 1 << 30;  // a source longer than is ever searched
        return 0;
    });
    FakeGl::instance().on("glGetProgramiv", [](const FakeCall& call) {
        *call.pointer<GLint>(2) = 1 << 30;  // linked, with more active uniforms than are ever looked through
        return 0;
    });
    const std::string name(100000, 'u');
    call("glGetUniformLocation", {Arg::integer(3), Arg::text(name)});
    expectOneLineEach();
    EXPECT_GE(1024u * 2 + 10, FakeGl::instance().callsTo("glGetActiveUniform").size() +
                                  FakeGl::instance().callsTo("glGetUniformLocation").size());
}

}  // namespace
