// The real-GL test program: one loaded library and one GL context for all of its tests.
#if defined(_WIN32)
#include <windows.h>
#endif
#include <GL/gl.h>

#include <memory>

#include "real/real_gl.h"

namespace realgl {

namespace {

struct Shared {
    bool checked = false;
    std::string libraryPath;
    std::unique_ptr<refhost::Host> host;
    std::unique_ptr<refhost::HeadlessGlContext> context;
    std::vector<unsigned char> errorTextBeforePrepare;
    std::vector<unsigned char> errorTextAfterFirstPrepare;
};

Shared& shared() {
    static Shared state;
    return state;
}

// Loads and registers before any context exists, as the host does at start, then prepares on the context.
// The error text is sampled on the way, while no Prepare can have failed yet.
class RealGlEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        Shared& s = shared();
        std::string error;
        s.libraryPath = s.checked ? refhost::checkedPluginLibraryPath() : refhost::pluginLibraryPath();
        s.host = refhost::Host::load(s.libraryPath, &error);
        ASSERT_NE(nullptr, s.host) << s.libraryPath << ": " << error;
        s.errorTextBeforePrepare = probeErrorText();
        ASSERT_TRUE(s.host->registerCommands());
        s.context = refhost::HeadlessGlContext::create(&error);
        ASSERT_NE(nullptr, s.context) << error;
        ASSERT_TRUE(s.host->prepare()) << "GL " << glString(GL_VERSION);
        s.errorTextAfterFirstPrepare = probeErrorText();
    }

    // The library goes before the context: nothing the plugin holds may outlive the library.
    void TearDown() override {
        shared().host.reset();
        shared().context.reset();
    }
};

}  // namespace

refhost::Host& host() {
    return *shared().host;
}

refhost::HeadlessGlContext& context() {
    return *shared().context;
}

bool checkedPlugin() {
    return shared().checked;
}

const std::string& libraryPath() {
    return shared().libraryPath;
}

GLenum leftForTheHost(GLenum error) {
    return checkedPlugin() ? kNoError : error;
}

const std::vector<unsigned char>& errorTextBeforePrepare() {
    return shared().errorTextBeforePrepare;
}

const std::vector<unsigned char>& errorTextAfterFirstPrepare() {
    return shared().errorTextAfterFirstPrepare;
}

std::vector<unsigned char> probeErrorText() {
    std::vector<unsigned char> buffer(kProbeBytes, 0xFF);
    host().getErrorText(reinterpret_cast<char*>(buffer.data()));
    return buffer;
}

GLenum glError() {
    return ::glGetError();
}

void clearGlErrors() {
    // Each call clears one flag; a context has only a handful of them.
    for (int i = 0; i < 16 && ::glGetError() != GL_NO_ERROR; ++i) {
    }
}

GLint glInteger(GLenum name) {
    GLint values[16] = {};
    ::glGetIntegerv(name, values);
    return values[0];
}

std::string glString(GLenum name) {
    const GLubyte* text = ::glGetString(name);
    return text != nullptr ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

}  // namespace realgl

// real_tests [--checked] [GoogleTest's options]: --checked runs every test on the checked plugin.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) realgl::shared().checked |= std::string(argv[i]) == "--checked";
    ::testing::AddGlobalTestEnvironment(new realgl::RealGlEnvironment);
    return RUN_ALL_TESTS();
}
