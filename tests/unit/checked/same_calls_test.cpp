// The checked plugin hands back exactly what the plugin hands back: for every registration, the same host
// calls in the same order, the same results and caller's data, and the same GL calls between its two readings
// of GL's error flag, over a fake GL that answers and writes something for every query.
#include <cstring>
#include <algorithm>

#include "plugin/vocabulary.h"
#include "shared/scratch_directory.h"
#include "unit/checked/checked_fixture.h"

namespace {

using namespace checkedtest;
using kestrano::GLint;
using kestrano::GLsizei;

// A GL that has something to say to every query: objects exist, parameters and locations are answered,
// texts and names are written within the room given.
void answerEverything() {
    FakeGl& fake = FakeGl::instance();
    for (const char* query : {"glIsShader", "glIsProgram"}) fake.on(query, [](const FakeCall&) { return 1; });
    for (const char* query : {"glCreateShader", "glCreateProgram"}) fake.on(query, [](const FakeCall&) { return 9; });
    for (const char* query : {"glGetUniformLocation", "glGetAttribLocation"})
        fake.on(query, [](const FakeCall&) { return 4; });
    for (const char* query : {"glGetShaderiv", "glGetProgramiv"}) {
        fake.on(query, [](const FakeCall& call) {
            *call.pointer<GLint>(2) = 5;
            return 0;
        });
    }
    for (const char* text : {"glGetShaderInfoLog", "glGetProgramInfoLog", "glGetShaderSource"}) {
        fake.on(text, [](const FakeCall& call) {
            const auto room = static_cast<std::size_t>(call.args.at(1).i);
            std::strncpy(call.pointer<char>(3), "text", room);
            return 0;
        });
    }
    for (const char* active : {"glGetActiveUniform", "glGetActiveAttrib"}) {
        fake.on(active, [](const FakeCall& call) {
            *call.pointer<GLsizei>(3) = 4;
            *call.pointer<GLint>(4) = 1;
            *call.pointer<GLint>(5) = 0x8B52;
            std::memcpy(call.pointer<char>(6), "tint", 5);
            return 0;
        });
    }
    fake.on("glGetAttachedShaders", [](const FakeCall& call) {
        const auto room = static_cast<GLsizei>(call.args.at(1).i);
        const GLsizei count = room < 2 ? room : 2;
        for (GLsizei i = 0; i < count; ++i) call.pointer<kestrano::GLuint>(3)[i] = 7 + static_cast<kestrano::GLuint>(i);
        *call.pointer<GLsizei>(2) = count;
        return 0;
    });
    for (const char* values : {"glGetUniformfv", "glGetUniformiv", "glGetVertexAttribfv", "glGetVertexAttribiv"}) {
        fake.on(values, [](const FakeCall& call) {
            // Both flavours write 32-bit values: integers and floats alike take their bit patterns.
            for (int i = 0; i < 4; ++i) call.pointer<int32_t>(2)[i] = 0x3F800000 + i;
            return 0;
        });
    }
}

// What a host program passes to one registration: every parameter filled, variables and arrays its own.
struct Caller {
    std::vector<int32_t> ints = std::vector<int32_t>(8, kUntouched);
    std::vector<float> floats = std::vector<float>(8, kUntouchedFloat);
    std::vector<std::string> texts = std::vector<std::string>(8, "stale");
    std::vector<std::vector<int32_t>> intArrays = std::vector<std::vector<int32_t>>(8);
    std::vector<std::vector<float>> floatArrays = std::vector<std::vector<float>>(8);
    std::vector<Arg> args;

    // `file` and `folder` go to the file commands, LoadShaderSource and SetShaderPath.
    Caller(const refhost::CommandSpec& command, const std::string& file, const std::string& folder) {
        for (std::size_t i = 0; i < command.params.size(); ++i) {
            const refhost::ParamSpec& param = command.params[i];
            if (param.dimensions > 0) {
                const std::vector<int32_t> dimensions = param.dimensions == 1 ? std::vector<int32_t>{4}
                                                                              : std::vector<int32_t>{4, 4};
                const std::size_t cells = param.dimensions == 1 ? 4 : 16;
                if (param.type == kestrano::RegInt) {
                    intArrays[i].assign(cells, 2);
                    args.push_back(Arg::intArray(intArrays[i], dimensions));
                } else {
                    floatArrays[i].assign(cells, 0.5f);
                    args.push_back(Arg::floatArray(floatArrays[i], dimensions));
                }
            } else if (param.type == kestrano::RegInt) {
                args.push_back(param.byRef ? Arg::intVar(ints[i]) : Arg::integer(3));
            } else if (param.type == kestrano::RegFloat) {
                args.push_back(param.byRef ? Arg::floatVar(floats[i]) : Arg::real(0.25L));
            } else {
                const std::string text = command.name == "LoadShaderSource" ? file
                                         : command.name == "SetShaderPath"  ? folder
                                                                            : "tint";
                args.push_back(param.byRef ? Arg::textVar(texts[i], 64) : Arg::text(text));
            }
        }
    }

    bool operator==(const Caller& other) const {
        return ints == other.ints && floats == other.floats && texts == other.texts && intArrays == other.intArrays &&
               floatArrays == other.floatArrays;
    }
};

// The GL calls as text, names and numbers (the fake keeps pointers, which differ from run to run).
std::vector<std::string> glCalls(std::vector<FakeCall>::const_iterator from, std::vector<FakeCall>::const_iterator to) {
    std::vector<std::string> calls;
    for (; from != to; ++from) {
        std::string text = from->name;
        for (const refhost::FakeValue& value : from->args) {
            if (value.kind == refhost::FakeValue::Kind::Int) text += " " + std::to_string(value.i);
            if (value.kind == refhost::FakeValue::Kind::Float) text += " " + std::to_string(value.f);
        }
        calls.push_back(text);
    }
    return calls;
}

// The calls the checked plugin's handler made: those between its two readings of the error flag.
std::vector<std::string> handlerCalls() {
    const std::vector<FakeCall>& calls = FakeGl::instance().calls();
    auto first = std::find_if(calls.begin(), calls.end(), [](const FakeCall& c) { return c.name == "glGetError"; });
    EXPECT_NE(calls.end(), first);
    if (first == calls.end()) return {};
    auto second = std::find_if(first + 1, calls.end(), [](const FakeCall& c) { return c.name == "glGetError"; });
    EXPECT_NE(calls.end(), second);
    return glCalls(first + 1, second);
}

class SameCalls : public CheckedTest {};

TEST_F(SameCalls, EveryRegistrationHandsBackWhatThePluginHandsBack) {
    scratch::ScratchDirectory files;
    const std::string file = files.write("tint.frag", "void main() {}\r\n").string();
    const std::string folder = files.path().string();
    const scratch::CurrentDirectoryGuard startingFolder;
    const std::vector<refhost::CommandSpec>& commands = host_->registry().commands();
    ASSERT_EQ(static_cast<std::size_t>(kestrano::kCommandCount), commands.size());
    for (std::size_t i = 0; i < commands.size(); ++i) {
        SCOPED_TRACE(commands[i].name + " (registration " + std::to_string(i + 1) + ")");
        Caller plugin(commands[i], file, folder);
        resetGl();
        answerEverything();
        const CallOutcome expected = host_->callRegistrationWith(i, kestrano::kCommands[i].handler, plugin.args);
        const std::vector<std::string> expectedGl =
            glCalls(FakeGl::instance().calls().begin(), FakeGl::instance().calls().end());
        startingFolder.restore();

        Caller checked(commands[i], file, folder);
        resetGl();
        answerEverything();
        const CallOutcome actual = host_->callRegistration(i, checked.args);
        startingFolder.restore();

        EXPECT_EQ(expected.trace, actual.trace);
        EXPECT_EQ(expected.intResult, actual.intResult);
        EXPECT_EQ(expected.stringResult, actual.stringResult);
        EXPECT_EQ(expected.writes, actual.writes);
        EXPECT_EQ(expected.violations, actual.violations);
        EXPECT_TRUE(plugin == checked);
        EXPECT_EQ(expectedGl, handlerCalls());
        EXPECT_EQ(std::vector<std::string>{}, messages());
    }
}

}  // namespace
