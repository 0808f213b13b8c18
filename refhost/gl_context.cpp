// What every platform's headless context shares: building it through the platform's Impl::open.
#include "refhost/gl_context_impl.h"

namespace refhost {

std::unique_ptr<HeadlessGlContext> HeadlessGlContext::create(std::string* error) {
    auto impl = std::make_unique<Impl>();
    const std::string failed = impl->open();
    if (!failed.empty()) {
        if (error != nullptr) *error = failed;
        return nullptr;
    }
    return std::unique_ptr<HeadlessGlContext>(new HeadlessGlContext(std::move(impl)));
}

HeadlessGlContext::HeadlessGlContext(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

HeadlessGlContext::~HeadlessGlContext() = default;

}  // namespace refhost
