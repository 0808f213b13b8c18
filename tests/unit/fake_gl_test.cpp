// The fake GL the unit tests hand to the plugin: it must record exactly what GL would receive and answer
// what each test tells it to.
#include <gtest/gtest.h>

#include "checked/check_functions.h"
#include "gl/entry_points.h"
#include "refhost/fake_gl.h"

namespace {

using kestrano::GLboolean;
using kestrano::GLfloat;
using kestrano::GLint;
using kestrano::GLuint;
using refhost::FakeCall;
using refhost::FakeGl;
using refhost::FakeValue;

// Casts the untyped pointer that resolve answers to the exact function type the test calls
// through, so the parameter types and calling convention written here must match the ones the fake
// gives that name.
template <typename Function>
Function entryPoint(const char* name) {
    return reinterpret_cast<Function>(FakeGl::resolve(name));
}

class FakeGlTest : public ::testing::Test {
protected:
    // Both hooks reset the shared fake, so behaviours, removed entry points and recorded calls
    // from one test never reach the next.
    void SetUp() override { FakeGl::instance().reset(); }
    void TearDown() override { FakeGl::instance().reset(); }
};

TEST_F(FakeGlTest, EveryEntryPointResolvesAndRecordsItsName) {
    std::vector<std::string> names;
// Each entry of the list macro expands to a push of its own name as a string, so names ends up
// holding every entry point in list order.
#define FAKE_TEST_NAME(ret, name, params, args) names.push_back(#name);
    KESTRANO_GL_ENTRY_POINTS(FAKE_TEST_NAME)
    ASSERT_EQ(static_cast<std::size_t>(kestrano::kGlEntryPointCount), names.size());
    // The checked plugin's OpenGL 1.1 functions too.
    KESTRANO_CHECK_GL_FUNCTIONS(FAKE_TEST_NAME)
#undef FAKE_TEST_NAME
    for (const std::string& name : names) EXPECT_NE(nullptr, FakeGl::resolve(name.c_str())) << name;
    // glBegin is in neither list, so resolving a name the fake does not know answers null.
    EXPECT_EQ(nullptr, FakeGl::resolve("glBegin"));

    // prepareEntryPoints fills kestrano::gl from the resolver; after it, calls made through gl
    // reach the fake and are recorded in the order they were made.
    ASSERT_TRUE(kestrano::prepareEntryPoints(FakeGl::resolve));
    kestrano::gl.glCreateProgram();
    kestrano::gl.glCompileShader(3);
    ASSERT_EQ(2u, FakeGl::instance().calls().size());
    EXPECT_EQ("glCreateProgram", FakeGl::instance().calls()[0].name);
    EXPECT_EQ(0u, FakeGl::instance().calls()[0].args.size());
    EXPECT_EQ("glCompileShader", FakeGl::instance().calls()[1].name);
}

TEST_F(FakeGlTest, ArgumentsAreRecordedAsGlReceivedThem) {
    const GLfloat matrix[16] = {};
    // -3.0e38f lies near the top of the float range; the record is compared with the same float
    // widened to double, so the fake must keep the exact value.
    entryPoint<void(KESTRANO_GLAPI*)(GLint, GLfloat, GLfloat)>("glUniform2f")(-5, 0.1f, -3.0e38f);
    entryPoint<void(KESTRANO_GLAPI*)(GLint, kestrano::GLsizei, GLboolean, const GLfloat*)>("glUniformMatrix4fv")(
        9, 1, 1, matrix);
    // As GLuint this is 4294967295, and the record must hold it as that positive integer rather
    // than as -1.
    entryPoint<void(KESTRANO_GLAPI*)(GLuint)>("glDeleteShader")(0xFFFFFFFFu);

    const std::vector<FakeCall> uniform = FakeGl::instance().callsTo("glUniform2f");
    ASSERT_EQ(1u, uniform.size());
    ASSERT_EQ(3u, uniform[0].args.size());
    EXPECT_EQ(FakeValue::Kind::Int, uniform[0].args[0].kind);
    EXPECT_EQ(-5, uniform[0].args[0].i);
    EXPECT_EQ(FakeValue::Kind::Float, uniform[0].args[1].kind);
    EXPECT_EQ(static_cast<double>(0.1f), uniform[0].args[1].f);
    EXPECT_EQ(static_cast<double>(-3.0e38f), uniform[0].args[2].f);

    const std::vector<FakeCall> matrixCall = FakeGl::instance().callsTo("glUniformMatrix4fv");
    ASSERT_EQ(1u, matrixCall.size());
    // The GLboolean transpose argument is recorded as the integer 1.
    EXPECT_EQ(1, matrixCall[0].args[2].i);
    EXPECT_EQ(FakeValue::Kind::Pointer, matrixCall[0].args[3].kind);
    // Pointer arguments are recorded by address, not by what they point to.
    EXPECT_EQ(static_cast<const void*>(matrix), matrixCall[0].args[3].p);

    EXPECT_EQ(4294967295, FakeGl::instance().callsTo("glDeleteShader").at(0).args.at(0).i);
}

TEST_F(FakeGlTest, BehavioursWriteThroughPointersAndAnswerInTheReturnType) {
    // A behaviour receives the recorded call; pointer<GLint>(2) gives the third argument as a
    // typed pointer, so writing through it reaches the caller's variable.
    FakeGl::instance().on("glGetShaderiv", [](const FakeCall& call) {
        *call.pointer<GLint>(2) = 17;
        return 0;
    });
    // 0x1FF does not fit in a GLboolean, and the caller sees only its low byte, 0xFF.
    FakeGl::instance().on("glIsShader", [](const FakeCall&) { return 0x1FF; });
    FakeGl::instance().on("glCreateShader", [](const FakeCall&) { return 5; });
    // A second behaviour for the same name replaces the first: the call answers its argument plus
    // one, 0x8B31 + 1 = 0x8B32, not 5.
    FakeGl::instance().on("glCreateShader", [](const FakeCall& call) { return call.args[0].i + 1; });

    GLint value = 0;
    entryPoint<void(KESTRANO_GLAPI*)(GLuint, kestrano::GLenum, GLint*)>("glGetShaderiv")(1, 2, &value);
    EXPECT_EQ(17, value);
    // A GL boolean is 8 bits wide; only they reach the plugin.
    EXPECT_EQ(0xFF, entryPoint<GLboolean(KESTRANO_GLAPI*)(GLuint)>("glIsShader")(1));
    EXPECT_EQ(0x8B32u, entryPoint<GLuint(KESTRANO_GLAPI*)(kestrano::GLenum)>("glCreateShader")(0x8B31));
    // With no behaviour registered, the entry point answers zero.
    EXPECT_EQ(0, entryPoint<GLint(KESTRANO_GLAPI*)(GLuint, const char*)>("glGetUniformLocation")(1, "u"));
}

TEST_F(FakeGlTest, RemovedEntryPointsResolveToNullUntilReset) {
    // remove affects only the named entry point, and prepareEntryPoints still succeeds, leaving
    // that member of gl null.
    FakeGl::instance().remove("glLinkProgram");
    EXPECT_EQ(nullptr, FakeGl::resolve("glLinkProgram"));
    EXPECT_NE(nullptr, FakeGl::resolve("glUseProgram"));
    ASSERT_TRUE(kestrano::prepareEntryPoints(FakeGl::resolve));
    EXPECT_EQ(nullptr, kestrano::gl.glLinkProgram);

    // reset brings removed entry points back and empties the call record.
    FakeGl::instance().reset();
    EXPECT_NE(nullptr, FakeGl::resolve("glLinkProgram"));
    EXPECT_EQ(0u, FakeGl::instance().calls().size());
    ASSERT_TRUE(kestrano::prepareEntryPoints(FakeGl::resolve));
}

}  // namespace
