/*
 * Builds a GLX context on an unmapped 64x64 window of the default X display and makes it current,
 * stopping at the first failed step with every later handle left zero. The destructor releases and
 * frees, in reverse, whatever was made, and the two queries report whether the display opened and
 * whether the context became current.
 */
#if !defined(_WIN32)
#include "real/glx_context.h"

#include <GL/glx.h>
#include <X11/Xlib.h>

namespace realgl {

struct GlxContext::Impl {
    Display* display = nullptr;
    Colormap colormap = 0;
    Window window = 0;
    GLXContext context = nullptr;
    bool current = false;
};

GlxContext::GlxContext() : impl_(std::make_unique<Impl>()) {
    Impl& x = *impl_;
    x.display = XOpenDisplay(nullptr);
    if (x.display == nullptr) return;
    int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, None};
    XVisualInfo* visual = glXChooseVisual(x.display, DefaultScreen(x.display), attributes);
    if (visual == nullptr) return;
    const Window root = RootWindow(x.display, visual->screen);
    XSetWindowAttributes window = {};
    window.colormap = x.colormap = XCreateColormap(x.display, root, visual->visual, AllocNone);
    x.window = XCreateWindow(x.display, root, 0, 0, 64, 64, 0, visual->depth, InputOutput, visual->visual, CWColormap,
                             &window);
    x.context = glXCreateContext(x.display, visual, nullptr, True);
    XFree(visual);
    // current stays false when no context was made or glXMakeCurrent fails; the tests read it
    // through current().
    if (x.context != nullptr) x.current = glXMakeCurrent(x.display, x.window, x.context) == True;
}

GlxContext::~GlxContext() {
    Impl& x = *impl_;
    if (x.display == nullptr) return;
    // Detaches the context from this thread before it is destroyed.
    glXMakeCurrent(x.display, None, nullptr);
    if (x.context != nullptr) glXDestroyContext(x.display, x.context);
    if (x.window != 0) XDestroyWindow(x.display, x.window);
    if (x.colormap != 0) XFreeColormap(x.display, x.colormap);
    XCloseDisplay(x.display);
}

bool GlxContext::hasDisplay() const {
    return impl_->display != nullptr;
}

bool GlxContext::current() const {
    return impl_->current;
}

}  // namespace realgl
#endif
