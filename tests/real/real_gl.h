// What every test of the real library shares: the library loaded once as the host loads it, its commands
// registered, and one GL context, current on the test thread, that the plugin has been prepared on.
//
// Tests that take the context away (HeadlessGlContext::releaseCurrent) must make it current again before
// they end; derive from realgl::RealGlTest to have that done before each test anyway.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gl/entry_points.h"
#include "refhost/reference_host.h"

namespace realgl {

using kestrano::GLenum;
using kestrano::GLint;

refhost::Host& host();
refhost::HeadlessGlContext& context();

// Whether the program runs the checked plugin (real_tests --checked) rather than the plugin, and the library
// it loaded.
bool checkedPlugin();
const std::string& libraryPath();

// What GetErrorText wrote into a buffer of kProbeBytes 0xFF bytes when the program started, before any
// Prepare, and again right after the first (successful) Prepare.
constexpr std::size_t kProbeBytes = 96;
const std::vector<unsigned char>& errorTextBeforePrepare();
const std::vector<unsigned char>& errorTextAfterFirstPrepare();

// GetErrorText into a fresh buffer of kProbeBytes 0xFF bytes.
std::vector<unsigned char> probeErrorText();

// GL's error flags and the program in use, which the plugin has no command for.
constexpr GLenum kNoError = 0;
constexpr GLenum kInvalidEnum = 0x0500;
constexpr GLenum kInvalidValue = 0x0501;
constexpr GLenum kInvalidOperation = 0x0502;
constexpr GLenum kCurrentProgram = 0x8B8D;

// What a command whose GL call GL refused leaves in GL's error flag for the host to read: the error itself
// with the plugin; nothing with the checked plugin, which reads the flag after every command and writes the
// error, with its cause, as a message instead.
GLenum leftForTheHost(GLenum error);

// GL state the plugin has no command for, read from the current context.
GLenum glError();                 // glGetError: the oldest error flag, cleared
void clearGlErrors();             // every pending error flag, cleared
GLint glInteger(GLenum name);     // glGetIntegerv, first value
std::string glString(GLenum name);  // glGetString, empty when GL answers null

// Gives the context back to the thread for as long as it lives, whatever the test did with it.
class ContextReleased {
public:
    ContextReleased() { refhost::HeadlessGlContext::releaseCurrent(); }
    ~ContextReleased() { context().makeCurrent(); }
    ContextReleased(const ContextReleased&) = delete;
    ContextReleased& operator=(const ContextReleased&) = delete;
};

// A test that starts with the shared context current and no GL error pending.
class RealGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        context().makeCurrent();
        clearGlErrors();
    }
};

}  // namespace realgl
