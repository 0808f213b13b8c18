// The native build in a Linux program that draws through X: with no EGL context current, the plugin finds
// its entry points through GLX, and the swap interval through GLX_MESA_swap_control. (The Windows build
// has WGL only; this file is for the native one.)
#if !defined(_WIN32)
#include "real/glx_context.h"
#include "real/host_program.h"
#include "real/real_gl.h"

namespace {

using hostprogram::call;
using refhost::Arg;

TEST(GlxContext, PreparesAndRunsCommandsThroughGlx) {
    {
        realgl::ContextReleased noEgl;
        realgl::GlxContext glx;
        if (!glx.hasDisplay()) GTEST_SKIP() << "no X display";
        ASSERT_TRUE(glx.current());
        ASSERT_TRUE(realgl::host().prepare());

        const int32_t shader = call("CreateFragmentShader", {}).intResult.value_or(0);
        EXPECT_NE(0, shader);
        EXPECT_EQ(1, hostprogram::isShader(shader));
        EXPECT_TRUE(call("wglSwapIntervalEXT", {Arg::integer(1)}).violations.empty());
        call("glDeleteShader", {Arg::integer(shader)});
    }
    // The shared EGL context is current again; the other tests find the plugin prepared on it.
    EXPECT_TRUE(realgl::host().prepare());
}

}  // namespace
#endif
