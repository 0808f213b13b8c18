// The uniform commands through the built library on a real GL context: locations and active uniforms of a
// linked program, and values set with the plugin's setters, read back through its getters.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "real/host_program.h"
#include "real/real_gl.h"

namespace {

using namespace hostprogram;

// One active uniform: a vec4 with a five-character name.
constexpr char kColorVertex[] = "#version 110\nattribute vec4 position;\nvoid main() { gl_Position = position; }\n";
constexpr char kColorFragment[] = "#version 110\nuniform vec4 color;\nvoid main() { gl_FragColor = color; }\n";

// Uniforms of several shapes, all of them used so that none is optimised away.
constexpr char kValuesVertex[] = R"(#version 120
attribute vec4 position;
uniform mat4 model;
uniform mat4 bones[2];
uniform vec3 tint;
uniform ivec3 counts;
varying vec4 shade;
void main() {
    gl_Position = bones[0] * bones[1] * model * position;
    shade = vec4(tint + vec3(counts), 1.0);
}
)";
constexpr char kValuesFragment[] = "#version 120\nvarying vec4 shade;\nvoid main() { gl_FragColor = shade; }\n";

const std::vector<float> kOneToSixteen = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
// kOneToSixteen given with transpose: GL keeps columns, so rows and columns swap places.
const std::vector<float> kOneToSixteenTransposed = {1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16};

class RealActiveUniforms : public realgl::RealGlTest {
protected:
    void SetUp() override {
        realgl::RealGlTest::SetUp();
        program_ = std::make_unique<Program>(kColorVertex, kColorFragment);
        ASSERT_TRUE(program_->ok()) << program_->log();
    }

    void TearDown() override {
        program_.reset();
        realgl::clearGlErrors();
    }

    Active activeUniform(int32_t index, int32_t bufSize, std::size_t nameCapacity) {
        return active("glGetActiveUniform", program_->id(), index, bufSize, nameCapacity);
    }

    std::unique_ptr<Program> program_;
};

TEST_F(RealActiveUniforms, LocationOfAMissingNameIsMinusOne) {
    EXPECT_EQ(-1, program_->uniformLocation("missing"));
    EXPECT_LE(0, program_->uniformLocation("color"));
    EXPECT_EQ(realgl::kNoError, realgl::glError());
}

// Whatever room the caller offers GL, and however little the caller's string holds, the caller receives the
// whole name and nothing is written past its storage.
TEST_F(RealActiveUniforms, DescribesTheVec4) {
    struct Case {
        int32_t bufSize;
        std::size_t nameCapacity;
    };
    const Case cases[] = {{64, 255}, {6, 255}, {100000, 2}, {1 << 30, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bufSize);
        const Active active = activeUniform(0, c.bufSize, c.nameCapacity);
        EXPECT_EQ(5, active.length);
        EXPECT_EQ(1, active.size);
        EXPECT_EQ(GL_FLOAT_VEC4, active.type);
        EXPECT_EQ("color", active.name);
        EXPECT_EQ(realgl::kNoError, realgl::glError());
    }
}

TEST_F(RealActiveUniforms, NameIsCutToTheRoomGiven) {
    const Active active = activeUniform(0, 4, 255);
    EXPECT_EQ(3, active.length);
    EXPECT_EQ("col", active.name);
    EXPECT_EQ(GL_FLOAT_VEC4, active.type);
}

// GL refuses an index past the last active uniform and writes nothing: the caller sees zeros and an empty
// name, and GL's own error stays for the program to read.
TEST_F(RealActiveUniforms, PastTheLastIndexGivesZerosAndAnEmptyName) {
    for (const int32_t index : {1, 1000, -1}) {
        SCOPED_TRACE(index);
        const Active active = activeUniform(index, 64, 255);
        EXPECT_EQ(0, active.length);
        EXPECT_EQ(0, active.size);
        EXPECT_EQ(0, active.type);
        EXPECT_EQ("", active.name);
        EXPECT_EQ(realgl::leftForTheHost(realgl::kInvalidValue), realgl::glError());
    }
}

class RealUniformValues : public realgl::RealGlTest {
protected:
    static constexpr int kByRef = 1;
    static constexpr int kArray = 2;
    static constexpr int kTable = 3;

    void SetUp() override {
        realgl::RealGlTest::SetUp();
        program_ = std::make_unique<Program>(kValuesVertex, kValuesFragment);
        ASSERT_TRUE(program_->ok()) << program_->log();
        program_->use();
    }

    void TearDown() override {
        program_.reset();
        realgl::clearGlErrors();
    }

    int32_t location(const std::string& name) {
        const int32_t found = program_->uniformLocation(name);
        EXPECT_LE(0, found) << name;
        return found;
    }

    // A mat4 (or one element of a mat4 array) read back into a 4x4 float array.
    std::vector<float> matrix(const std::string& name) {
        std::vector<float> values(16, kUntouchedFloat);
        call("glGetUniformfv", kTable,
             {Arg::integer(program_->id()), Arg::integer(location(name)), Arg::floatArray(values, {4, 4})});
        return values;
    }

    void setMatrices(const std::string& name, int32_t count, int32_t transpose, std::vector<float> values,
                     std::vector<int32_t> dimensions) {
        call("glUniformMatrix4fv", {Arg::integer(location(name)), Arg::integer(count), Arg::integer(transpose),
                                    Arg::floatArray(values, std::move(dimensions))});
    }

    std::unique_ptr<Program> program_;
};

// GL writes the three components; the caller's other five elements receive zeros.
TEST_F(RealUniformValues, IntVectorFillsTheStartOfALongerArray) {
    call("glUniform3i", {Arg::integer(location("counts")), Arg::integer(7), Arg::integer(-8), Arg::integer(9)});
    std::vector<int32_t> values(8, kUntouched);
    call("glGetUniformiv", kArray,
         {Arg::integer(program_->id()), Arg::integer(location("counts")), Arg::intArray(values, {8})});
    EXPECT_EQ((std::vector<int32_t>{7, -8, 9, 0, 0, 0, 0, 0}), values);
    EXPECT_EQ(realgl::kNoError, realgl::glError());
}

TEST_F(RealUniformValues, FloatsArriveAsTheNearestSinglePrecisionValues) {
    call("glUniform3f", {Arg::integer(location("tint")), Arg::real(0.1), Arg::real(0.2), Arg::real(0.3)});
    std::vector<float> values(3, kUntouchedFloat);
    call("glGetUniformfv", kArray,
         {Arg::integer(program_->id()), Arg::integer(location("tint")), Arg::floatArray(values, {3})});
    EXPECT_EQ((std::vector<float>{0.1f, 0.2f, 0.3f}), values);
    EXPECT_EQ(realgl::kNoError, realgl::glError());
}

// Rounded once from the host's 80-bit value (see the unit test of the same name): 1 + 2^-24 + 2^-60 reaches GL
// as 1 + 2^-23, where rounding through a double would give 1.
TEST_F(RealUniformValues, FloatsRoundOnceFromTheHostsWholePrecision) {
    if (!callvalues::longDoubleIsWider()) GTEST_SKIP() << "no long double wider than a double here";
    call("glUniform3f", {Arg::integer(location("tint")), Arg::real(callvalues::justAboveHalfwayPastOne()),
                         Arg::real(0.5), Arg::real(0.25)});
    std::vector<float> values(3, kUntouchedFloat);
    call("glGetUniformfv", kArray,
         {Arg::integer(program_->id()), Arg::integer(location("tint")), Arg::floatArray(values, {3})});
    EXPECT_EQ((std::vector<float>{1.0f + 0x1p-23f, 0.5f, 0.25f}), values);
}

TEST_F(RealUniformValues, MatrixReadsBackWholeOrItsFirstValue) {
    setMatrices("model", 1, 0, kOneToSixteen, {4, 4});
    EXPECT_EQ(kOneToSixteen, matrix("model"));
    // GL writes all sixteen values for a by-reference variable too; the caller receives the first.
    float first = kUntouchedFloat;
    call("glGetUniformfv", kByRef, {Arg::integer(program_->id()), Arg::integer(location("model")), Arg::floatVar(first)});
    EXPECT_EQ(1.0f, first);
    int32_t firstAsInt = kUntouched;
    call("glGetUniformiv", kByRef,
         {Arg::integer(program_->id()), Arg::integer(location("model")), Arg::intVar(firstAsInt)});
    EXPECT_EQ(1, firstAsInt);
    EXPECT_EQ(realgl::kNoError, realgl::glError());
}

// GL's transpose flag is the low 8 bits of the caller's integer.
TEST_F(RealUniformValues, TransposeIsTheLowEightBits) {
    struct Case {
        int32_t transpose;
        const std::vector<float>* readBack;
    };
    const Case cases[] = {{0, &kOneToSixteen}, {1, &kOneToSixteenTransposed}, {256, &kOneToSixteen},
                          {257, &kOneToSixteenTransposed}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transpose);
        setMatrices("model", 1, c.transpose, kOneToSixteen, {4, 4});
        EXPECT_EQ(*c.readBack, matrix("model"));
        EXPECT_EQ(realgl::kNoError, realgl::glError());
    }
}

// Both elements of `bones` start as 1..16 and 17..32; each case sets them from 101..132 with its count.
TEST_F(RealUniformValues, MatrixCountSetsOnlyWholeMatricesTheArrayHolds) {
    std::vector<float> start, replacement;
    for (int i = 0; i < 32; ++i) {
        start.push_back(static_cast<float>(1 + i));
        replacement.push_back(static_cast<float>(101 + i));
    }
    const std::vector<float> startFirst(start.begin(), start.begin() + 16), startSecond(start.begin() + 16, start.end());
    const std::vector<float> newFirst(replacement.begin(), replacement.begin() + 16),
        newSecond(replacement.begin() + 16, replacement.end());
    struct Case {
        int32_t count;
        std::vector<int32_t> dimensions;
        bool firstSet, secondSet;
    };
    const Case cases[] = {
        {0, {8, 4}, false, false}, {-1, {8, 4}, false, false}, {1, {8, 4}, true, false},
        {2, {8, 4}, true, true},   {5, {8, 4}, true, true},    {2, {4, 4}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        setMatrices("bones", 2, 0, start, {8, 4});
        std::vector<float> values = replacement;
        values.resize(static_cast<std::size_t>(c.dimensions[0] * c.dimensions[1]));
        setMatrices("bones", c.count, 0, values, c.dimensions);
        EXPECT_EQ(c.firstSet ? newFirst : startFirst, matrix("bones[0]"));
        EXPECT_EQ(c.secondSet ? newSecond : startSecond, matrix("bones[1]"));
        EXPECT_EQ(realgl::kNoError, realgl::glError());
    }
}

}  // namespace
