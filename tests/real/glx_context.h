// A GLX context on a window that is never shown, current on this thread while it lives: what a Linux program
// that draws through X has. (Kept apart from the tests: X's headers define names GoogleTest uses.)
#pragma once

#include <memory>

namespace realgl {

class GlxContext {
public:
    GlxContext();
    ~GlxContext();
    GlxContext(const GlxContext&) = delete;
    GlxContext& operator=(const GlxContext&) = delete;

    bool hasDisplay() const;
    bool current() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace realgl
