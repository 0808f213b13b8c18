// The vertex-attribute commands and the swap interval through the built library on a real GL context:
// attribute locations bound before linking, active attributes, current values set with the plugin's setters
// and read back through its getters, and the arrays switched on and off.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "real/host_program.h"
#include "real/real_gl.h"

namespace {

using namespace hostprogram;

constexpr int kByRef = 1;
constexpr int kArray = 2;

// Generic attribute 0 stands for the vertex position in a compatibility context and has no current value
// of its own; the tests set and read index 1.
constexpr int32_t kAttrib = 1;
constexpr int32_t kNormalLocation = 3;

constexpr char kVertex[] = R"(#version 110
attribute vec4 position;
attribute vec3 normal;
varying vec3 shade;
void main() {
    gl_Position = position;
    shade = normal;
}
)";
constexpr char kFragment[] = "#version 110\nvarying vec3 shade;\nvoid main() { gl_FragColor = vec4(shade, 1.0); }\n";

class RealAttribs : public realgl::RealGlTest {
protected:
    void TearDown() override {
        call("glDisableVertexAttribArray", {Arg::integer(kAttrib)});
        call("glVertexAttrib4f", {Arg::integer(kAttrib), Arg::real(0), Arg::real(0), Arg::real(0), Arg::real(1)});
        realgl::clearGlErrors();
    }

    // The current value of the attribute, read into a 4-element float array.
    static std::vector<float> currentValue(int32_t index) {
        std::vector<float> values(4, kUntouchedFloat);
        call("glGetVertexAttribfv", kArray,
             {Arg::integer(index), Arg::integer(GL_CURRENT_VERTEX_ATTRIB), Arg::floatArray(values, {4})});
        return values;
    }

    static int32_t arrayEnabled(int32_t index) {
        int32_t enabled = kUntouched;
        call("glGetVertexAttribiv", kByRef,
             {Arg::integer(index), Arg::integer(GL_VERTEX_ATTRIB_ARRAY_ENABLED), Arg::intVar(enabled)});
        return enabled;
    }
};

class RealAttribProgram : public RealAttribs {
protected:
    void SetUp() override {
        RealAttribs::SetUp();
        program_ = std::make_unique<Program>(kVertex, kFragment,
                                             std::vector<std::pair<int32_t, std::string>>{{kNormalLocation, "normal"}});
        ASSERT_TRUE(program_->ok()) << program_->log();
    }

    void TearDown() override {
        program_.reset();
        RealAttribs::TearDown();
    }

    Active activeAttrib(int32_t index) { return active("glGetActiveAttrib", program_->id(), index, 64, 4); }

    int32_t attribLocation(const std::string& name) {
        return call("glGetAttribLocation", {Arg::integer(program_->id()), Arg::text(name)}).intResult.value_or(-2);
    }

    std::unique_ptr<Program> program_;
};

TEST_F(RealAttribProgram, LocationIsTheOneBoundBeforeLinkingOrMinusOne) {
    EXPECT_EQ(kNormalLocation, attribLocation("normal"));
    EXPECT_EQ(-1, attribLocation("missing"));
    EXPECT_EQ(realgl::kNoError, realgl::glError());
}

// GL lists active attributes in an order of its own: each is found by name.
TEST_F(RealAttribProgram, ActiveAttributesDescribeNameSizeAndType) {
    struct Case {
        const char* name;
        int32_t type;
    };
    const Case cases[] = {{"position", GL_FLOAT_VEC4}, {"normal", GL_FLOAT_VEC3}};
    const int32_t count = program_->programiv(GL_ACTIVE_ATTRIBUTES);
    ASSERT_EQ(2, count);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int found = 0;
        for (int32_t index = 0; index < count; ++index) {
            const Active active = activeAttrib(index);
            if (active.name != c.name) continue;
            ++found;
            EXPECT_EQ(static_cast<int32_t>(std::string(c.name).size()), active.length);
            EXPECT_EQ(1, active.size);
            EXPECT_EQ(c.type, active.type);
        }
        EXPECT_EQ(1, found);
    }
    EXPECT_EQ(realgl::kNoError, realgl::glError());
}

TEST_F(RealAttribProgram, PastTheLastIndexGivesZerosAndAnEmptyName) {
    const Active active = activeAttrib(2);
    EXPECT_EQ(0, active.length);
    EXPECT_EQ(0, active.size);
    EXPECT_EQ(0, active.type);
    EXPECT_EQ("", active.name);
    EXPECT_EQ(realgl::leftForTheHost(realgl::kInvalidValue), realgl::glError());
}

TEST_F(RealAttribs, SetAttribReadsBackThroughTheArrayGetter) {
    call("glVertexAttrib4f", {Arg::integer(kAttrib), Arg::real(1), Arg::real(2), Arg::real(3), Arg::real(4)});
    EXPECT_EQ((std::vector<float>{1, 2, 3, 4}), currentValue(kAttrib));
    EXPECT_EQ(realgl::kNoError, realgl::glError());
}

// The components a setter names arrive as the nearest single-precision values. (What the shorter setters do
// to the components they do not name is GL's own business; drivers differ there.)
TEST_F(RealAttribs, SettersNarrowToSinglePrecision) {
    struct Case {
        const char* command;
        std::vector<Arg> args;
        std::vector<float> named;
    };
    const std::vector<Case> cases = {
        {"glVertexAttrib1f", {Arg::integer(kAttrib), Arg::real(0.1)}, {0.1f}},
        {"glVertexAttrib2f", {Arg::integer(kAttrib), Arg::real(0.1), Arg::real(0.2)}, {0.1f, 0.2f}},
        {"glVertexAttrib3f", {Arg::integer(kAttrib), Arg::real(-0.5), Arg::real(0.3), Arg::real(1e-3)},
         {-0.5f, 0.3f, 1e-3f}},
        {"glVertexAttrib4f", {Arg::integer(kAttrib), Arg::real(0.7), Arg::real(16777217.0), Arg::real(-2), Arg::real(1e30)},
         {0.7f, 16777216.0f, -2, 1e30f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        call("glVertexAttrib4f", {Arg::integer(kAttrib), Arg::real(7), Arg::real(7), Arg::real(7), Arg::real(7)});
        call(c.command, c.args);
        const std::vector<float> value = currentValue(kAttrib);
        EXPECT_EQ(c.named, std::vector<float>(value.begin(), value.begin() + static_cast<long>(c.named.size())));
        EXPECT_EQ(realgl::kNoError, realgl::glError());
    }
}

// From an array: at most four elements are read, and the components it lacks take GL's defaults.
TEST_F(RealAttribs, VectorSetterTakesWhatTheArrayHolds) {
    struct Case {
        std::vector<float> elements;
        std::vector<float> readBack;
    };
    const Case cases[] = {
        {{5, 6, 7, 8}, {5, 6, 7, 8}},
        {{9, 10}, {9, 10, 0, 1}},
        {{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elements.size());
        call("glVertexAttrib4f", {Arg::integer(kAttrib), Arg::real(7), Arg::real(7), Arg::real(7), Arg::real(7)});
        std::vector<float> v = c.elements;
        call("glVertexAttrib4fv", {Arg::integer(kAttrib), Arg::floatArray(v, {static_cast<int32_t>(v.size())})});
        EXPECT_EQ(c.readBack, currentValue(kAttrib));
        EXPECT_EQ(realgl::kNoError, realgl::glError());
    }
}

TEST_F(RealAttribs, VectorSetterWithoutElementsLeavesTheValue) {
    call("glVertexAttrib4f", {Arg::integer(kAttrib), Arg::real(1), Arg::real(2), Arg::real(3), Arg::real(4)});
    std::vector<float> empty;
    call("glVertexAttrib4fv", {Arg::integer(kAttrib), Arg::floatArray(empty, {0})});
    EXPECT_EQ((std::vector<float>{1, 2, 3, 4}), currentValue(kAttrib));
}

// GL writes four values however short the caller's array is; the caller receives only what it holds.
TEST_F(RealAttribs, ArrayGetterFillsOnlyTheArraysElements) {
    call("glVertexAttrib4f", {Arg::integer(kAttrib), Arg::real(1), Arg::real(2), Arg::real(3), Arg::real(4)});
    std::vector<float> two(2, kUntouchedFloat);
    call("glGetVertexAttribfv", kArray,
         {Arg::integer(kAttrib), Arg::integer(GL_CURRENT_VERTEX_ATTRIB), Arg::floatArray(two, {2})});
    EXPECT_EQ((std::vector<float>{1, 2}), two);
    std::vector<int32_t> eight(8, kUntouched);
    call("glGetVertexAttribiv", kArray,
         {Arg::integer(kAttrib), Arg::integer(GL_CURRENT_VERTEX_ATTRIB), Arg::intArray(eight, {8})});
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 4, kUntouched, kUntouched, kUntouched, kUntouched}), eight);
    float first = kUntouchedFloat;
    call("glGetVertexAttribfv", kByRef,
         {Arg::integer(kAttrib), Arg::integer(GL_CURRENT_VERTEX_ATTRIB), Arg::floatVar(first)});
    EXPECT_EQ(1.0f, first);
    EXPECT_EQ(realgl::kNoError, realgl::glError());
}

TEST_F(RealAttribs, EnableAndDisableShowInTheArrayState) {
    call("glEnableVertexAttribArray", {Arg::integer(kAttrib)});
    EXPECT_EQ(1, arrayEnabled(kAttrib));
    call("glDisableVertexAttribArray", {Arg::integer(kAttrib)});
    EXPECT_EQ(0, arrayEnabled(kAttrib));
    EXPECT_EQ(realgl::kNoError, realgl::glError());
}

// A context without a window may refuse the interval; the call must still be safe.
TEST_F(RealAttribs, SwapIntervalRunsOnTheRealContext) {
    const CallOutcome outcome = call("wglSwapIntervalEXT", {Arg::integer(1)});
    EXPECT_FALSE(outcome.intResult.has_value());
    EXPECT_EQ(std::vector<std::string>{"GetIntParam(1)"}, outcome.trace);
    realgl::clearGlErrors();
}

}  // namespace
