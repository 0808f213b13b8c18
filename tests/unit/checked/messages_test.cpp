// The checked plugin's messages: one fixed form, the arguments as the host passed them, repeats counted
// rather than written again, and the log file KESTRANO_GLSL_LOG names.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#if defined(_WIN32)
#include <windows.h>
#endif

#include "checked/text.h"
#include "shared/scratch_directory.h"
#include "unit/checked/checked_fixture.h"

namespace {

using namespace checkedtest;
using kestrano::checked::Text;

class Messages : public CheckedTest {
protected:
    // The call part of the one message a call made GL refuse: everything before ": GL_".
    static std::string callOfTheMessage() {
        EXPECT_EQ(1u, messages().size());
        if (messages().empty()) return "";
        const std::string& line = messages().front();
        return line.substr(0, line.find(": GL_"));
    }
};

TEST_F(Messages, GiveTheArgumentsAsTheHostPassedThem) {
    int32_t variable = 0;
    std::vector<float> four(4, 0.0f);
    std::vector<int32_t> ints(4, 0);
    std::vector<float> sixteen(16, 0.0f);
    std::vector<float> matrices(32, 0.0f);
    std::string name;
    const std::string longText(10000, 'x');
    struct Case {
        const char* expected;
        const char* command;
        int overload;
        std::vector<Arg> args;
    };
    const Case cases[] = {
        {"kestrano_glsl: glUniform4f(location=2, 1, 0, 0.5, -0.25)", "glUniform4f", 1,
         {Arg::integer(2), Arg::real(1), Arg::real(0), Arg::real(0.5), Arg::real(-0.25)}},
        {"kestrano_glsl: glUniform3i(location=7, -1, 2147483647, -2147483648)", "glUniform3i", 1,
         {Arg::integer(7), Arg::integer(-1), Arg::integer(INT32_MAX), Arg::integer(INT32_MIN)}},
        {"kestrano_glsl: glGetShaderiv(shader=3, pname=GL_COMPILE_STATUS, &params)", "glGetShaderiv", 1,
         {Arg::integer(3), Arg::integer(GL_COMPILE_STATUS), Arg::intVar(variable)}},
        {"kestrano_glsl: glGetShaderiv(shader=3, pname=4660, &params)", "glGetShaderiv", 1,
         {Arg::integer(3), Arg::integer(0x1234), Arg::intVar(variable)}},
        {"kestrano_glsl: glCreateShader(type=GL_FLOAT)", "glCreateShader", 1, {Arg::integer(GL_FLOAT)}},
        {"kestrano_glsl: ShaderSource(shader=4, source=\"line one\\nline \\\"two\\\"\\tend\\\\\")", "ShaderSource", 1,
         {Arg::integer(4), Arg::text("line one\nline \"two\"\tend\\")}},
        {"kestrano_glsl: ShaderSource(shader=4, source=\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\")",
         "ShaderSource", 1, {Arg::integer(4), Arg::text(longText)}},
        {"kestrano_glsl: ShaderSource(shader=4, source=\"\\x01\\x7F\\r\\n\")", "ShaderSource", 1,
         {Arg::integer(4), Arg::text("\x01\x7F\r\n")}},
        {"kestrano_glsl: glGetUniformiv#2(program=3, location=1, params[4])", "glGetUniformiv", 2,
         {Arg::integer(3), Arg::integer(1), Arg::intArray(ints, {4})}},
        {"kestrano_glsl: glGetUniformfv#2(program=3, location=1, params[4])", "glGetUniformfv", 2,
         {Arg::integer(3), Arg::integer(1), Arg::floatArray(four, {4})}},
        {"kestrano_glsl: glGetUniformfv#3(program=3, location=1, params[4][4])", "glGetUniformfv", 3,
         {Arg::integer(3), Arg::integer(1), Arg::floatArray(sixteen, {4, 4})}},
        {"kestrano_glsl: glUniformMatrix4fv(location=5, count=2, transpose=0, value[8][4])", "glUniformMatrix4fv",
         1, {Arg::integer(5), Arg::integer(2), Arg::integer(0), Arg::floatArray(matrices, {8, 4})}},
        // What the command did not read, it names.
        {"kestrano_glsl: glUniformMatrix4fv(location, count=0, transpose, value)", "glUniformMatrix4fv", 1,
         {Arg::integer(5), Arg::integer(0), Arg::integer(0), Arg::floatArray(matrices, {8, 4})}},
        {"kestrano_glsl: glGetActiveUniform(program=3, index=0, bufSize=64, &length, &size, &type, &name)",
         "glGetActiveUniform", 1,
         {Arg::integer(3), Arg::integer(0), Arg::integer(64), Arg::intVar(variable), Arg::intVar(variable),
          Arg::intVar(variable), Arg::textVar(name)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        resetGl();
        errors() = {0, kInvalidOperation};
        call(c.command, c.overload, c.args);
        EXPECT_EQ(c.expected, callOfTheMessage());
    }
}

// GL's error values by their names, and a value that is none of them as it is.
TEST_F(Messages, NameGlsErrors) {
    struct Case {
        GLenum error;
        const char* name;
    };
    const Case cases[] = {{0x0500, "GL_INVALID_ENUM"},  {0x0501, "GL_INVALID_VALUE"},
                          {0x0502, "GL_INVALID_OPERATION"}, {0x0503, "GL_STACK_OVERFLOW"},
                          {0x0504, "GL_STACK_UNDERFLOW"}, {0x0505, "GL_OUT_OF_MEMORY"},
                          {0x0506, "GL_INVALID_FRAMEBUFFER_OPERATION"}, {0x0507, "GL_CONTEXT_LOST"},
                          {0x1234, "GL error 0x1234"}};
    for (const Case& c : cases) {
        resetGl();
        errors() = {0, c.error};
        call("glCreateProgram", {});
        EXPECT_EQ((std::vector<std::string>{"kestrano_glsl: glCreateProgram(): " + std::string(c.name)}), messages());
    }
}

// The values a render loop changes do not make a fault new; any other argument does.
TEST_F(Messages, TellFaultsApartByAllButTheSettersValues) {
    for (const char* file : {"a.frag", "b.frag", "a.frag"})
        call("LoadShaderSource", {Arg::integer(3), Arg::text(file)});
    call("glUniform1f", {Arg::integer(-1), Arg::real(1)});
    call("glUniform1f", {Arg::integer(-1), Arg::real(2)});
    ASSERT_EQ(3u, messages().size());
    EXPECT_EQ(0u, messages()[0].find("kestrano_glsl: LoadShaderSource(shader, filename=\"a.frag\"): answered 0"));
    EXPECT_EQ(0u, messages()[1].find("kestrano_glsl: LoadShaderSource(shader, filename=\"b.frag\"): answered 0"));
    EXPECT_EQ(0u, messages()[2].find("kestrano_glsl: glUniform1f(location=-1, 1): ignored"));
}

// The faults seen are kept in a table of fixed size: one pushed out by many others since is written again as
// if new.
TEST_F(Messages, ForgetTheOldestFaultsWhenTheirTableIsFull) {
    call("LoadShaderSource", {Arg::integer(3), Arg::text("first.frag")});
    for (int i = 0; i < 4096; ++i) call("LoadShaderSource", {Arg::integer(3), Arg::text(std::to_string(i) + ".frag")});
    messages().clear();
    call("LoadShaderSource", {Arg::integer(3), Arg::text("first.frag")});
    ASSERT_EQ(1u, messages().size());
    EXPECT_EQ(0u, messages()[0].find("kestrano_glsl: LoadShaderSource(shader, filename=\"first.frag\"): answered 0"));
}

#if !defined(_WIN32)
// A name that is neither a file nor a folder (a device).
TEST_F(Messages, SayWhatANameThatIsNoFileIs) {
    call("LoadShaderSource", {Arg::integer(3), Arg::text("/dev/null")});
    EXPECT_EQ((std::vector<std::string>{"kestrano_glsl: LoadShaderSource(shader, filename=\"/dev/null\"): answered 0: "
                                        "that is not a file that can be read"}),
              messages());
}
#endif

// A file's name is cut in its middle: its end names the file.
TEST_F(Messages, GiveALongFileNameByItsStartAndItsEnd) {
    const std::string path = "/" + std::string(100, 'd') + "/shaders/colour.frag";
    call("LoadShaderSource", {Arg::integer(3), Arg::text(path)});
    ASSERT_EQ(1u, messages().size());
    EXPECT_EQ(0u, messages().front().find("kestrano_glsl: LoadShaderSource(shader, filename=\"/ddddddddddddddd..."
                                          "dddddddddddd/shaders/colour.frag\"): answered 0: no such file"))
        << messages().front();
}

// Floats as C's %g gives them, whatever the host's locale, so that a message reads the same everywhere.
TEST_F(Messages, GiveFloatsWithSixSignificantDigits) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"},         {-0.0, "-0"},           {1, "1"},           {0.1, "0.1"},
        {0.016, "0.016"}, {-2.5, "-2.5"},         {123456, "123456"}, {1234567, "1.23457e+06"},
        {1e-5, "1e-05"},  {3.4028234663852886e38, "3.40282e+38"}, {1e20, "1e+20"},
        {0.000123, "0.000123"}, {999999.6, "1e+06"}, {1.5e-45, "1.5e-45"},
        {std::numeric_limits<double>::infinity(), "inf"}, {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
    };
    for (const Case& c : cases) {
        Text text;
        text.addFloat(c.value);
        EXPECT_EQ(c.text, std::string(text.c_str())) << c.value;
    }
}

TEST_F(Messages, GiveIntegersAndEnumerantsWhole) {
    Text text;
    text.addInt(INT64_MIN).add(' ').addInt(0).add(' ').addInt(-7).add(' ').addInt(UINT32_MAX).add(' ');
    text.addHex(0x8B30).add(' ').addHex(0x500).add(' ').addHex(0x12345678);
    EXPECT_EQ("-9223372036854775808 0 -7 4294967295 0x8B30 0x0500 0x12345678", std::string(text.c_str()));
}

// However much goes in, a message is one line of at most 1023 bytes, and says where it was cut.
TEST_F(Messages, AreCutToTheirRoom) {
    Text text;
    const std::string log(5000, 'L');
    text.add("start: ").addForeign(log.c_str(), 4000).add(" and the end");
    EXPECT_EQ(Text::kRoom - 1, text.length());
    EXPECT_EQ(Text::kRoom - 1, std::string(text.c_str()).size());
    EXPECT_EQ("LLL...", std::string(text.c_str()).substr(Text::kRoom - 7));
}

// A render loop that repeats a fault writes its message once, then again with the count at its 10th, 100th
// and 1000th time; another fault is written at once.
TEST_F(Messages, RepeatsAreCountedAtGrowingIntervals) {
    for (int frame = 0; frame < 1000; ++frame)
        call("glUniform1f", {Arg::integer(-1), Arg::real(frame * 0.25L)});
    call("glUniform2f", {Arg::integer(-1), Arg::real(1), Arg::real(2)});
    const std::string why = ": ignored: GL ignores location -1, which glGetUniformLocation answers for a name that is "
                            "no active uniform";
    EXPECT_EQ((std::vector<std::string>{
                  "kestrano_glsl: glUniform1f(location=-1, 0)" + why,
                  "kestrano_glsl: glUniform1f(location=-1, 2.25)" + why + " (seen 10 times)",
                  "kestrano_glsl: glUniform1f(location=-1, 24.75)" + why + " (seen 100 times)",
                  "kestrano_glsl: glUniform1f(location=-1, 249.75)" + why + " (seen 1000 times)",
                  "kestrano_glsl: glUniform2f(location=-1, 1, 2)" + why,
              }),
              messages());
}

// SetShaderPath is judged from the folder it was given in: a relative folder it entered is no failure, though
// the name means nothing from the folder it leads to.
TEST_F(Messages, SaySetShaderPathFailedOnlyWhenItDid) {
    scratch::ScratchDirectory folder;
    folder.write("shaders/a.frag", "void main() {}");
    const scratch::CurrentDirectoryGuard keep;
    std::filesystem::current_path(folder.path());
    call("SetShaderPath", {Arg::text("shaders")});
    EXPECT_EQ(std::vector<std::string>{}, messages());
    call("SetShaderPath", {Arg::text(".")});
    EXPECT_EQ(std::vector<std::string>{}, messages());
    call("SetShaderPath", {Arg::text("shaders")});
    ASSERT_EQ(1u, messages().size());
    EXPECT_EQ("kestrano_glsl: SetShaderPath(path=\"shaders\"): did not change the folder: no such folder; the current "
              "directory stays " + std::filesystem::current_path().string(),
              messages().front());
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

void setEnvironment(const char* name, const std::string& value) {
#if defined(_WIN32)
    _putenv_s(name, value.c_str());
    SetEnvironmentVariableA(name, value.empty() ? nullptr : value.c_str());
#else
    if (value.empty())
        unsetenv(name);
    else
        setenv(name, value.c_str(), 1);
#endif
}

std::string contentsOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// KESTRANO_GLSL_LOG names a file each message is appended to, as it is written.
TEST_F(Messages, GoToTheFileKestranoGlslLogNames) {
    scratch::ScratchDirectory folder;
    const std::filesystem::path log = folder.path() / "messages.log";
    const std::string saved = environment("KESTRANO_GLSL_LOG");
    kestrano::checked::setMessageSink(nullptr);

    setEnvironment("KESTRANO_GLSL_LOG", log.string());
    call("glUniform1f", {Arg::integer(-1), Arg::real(0.5)});
    const std::string first = contentsOf(log);
    call("glUniform2i", {Arg::integer(-1), Arg::integer(1), Arg::integer(2)});
    const std::string both = contentsOf(log);
    setEnvironment("KESTRANO_GLSL_LOG", "");
    call("glUniform3i", {Arg::integer(-1), Arg::integer(1), Arg::integer(2), Arg::integer(3)});
    const std::string after = contentsOf(log);
    setEnvironment("KESTRANO_GLSL_LOG", saved);

    const std::string why = ": ignored: GL ignores location -1, which glGetUniformLocation answers for a name that is "
                            "no active uniform";
#if defined(_WIN32)
    const std::string lineEnd = "\r\n";
#else
    const std::string lineEnd = "\n";
#endif
    EXPECT_EQ("kestrano_glsl: glUniform1f(location=-1, 0.5)" + why + lineEnd, first);
    EXPECT_EQ(first + "kestrano_glsl: glUniform2i(location=-1, 1, 2)" + why + lineEnd, both);
    EXPECT_EQ(both, after);
}

}  // namespace
