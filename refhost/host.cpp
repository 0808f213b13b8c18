// The host side of the plugin's life: finding its two exports, driving the plugin object through its table
// and dispatching command calls to the registered handlers.
#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include "refhost/checked_call.h"
#if defined(_WIN32)
#include "refhost/system_error_win32.h"
#endif

namespace refhost {

namespace {

// A loaded library, released with the host that loaded it.
class Library {
public:
    // Null on failure; the reason goes into error only when error is non-null.
    static std::unique_ptr<Library> open(const std::string& path, std::string* error);
    ~Library();
    void* symbol(const char* name) const;

private:
    // Private, so every Library comes from open and holds a handle that loaded.
    explicit Library(void* handle) : handle_(handle) {}
    void* handle_;
};

#if defined(_WIN32)
std::unique_ptr<Library> Library::open(const std::string& path, std::string* error) {
    HMODULE module = LoadLibraryA(path.c_str());
    if (module == nullptr && error != nullptr)
        *error = systemErrorText(GetLastError());
    return module != nullptr ? std::unique_ptr<Library>(new Library(module)) : nullptr;
}

Library::~Library() {
    FreeLibrary(static_cast<HMODULE>(handle_));
}

void* Library::symbol(const char* name) const {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}
#else
std::unique_ptr<Library> Library::open(const std::string& path, std::string* error) {
    // RTLD_NOW binds all of the library's symbols at load, so an unresolved one fails here instead
    // of at its first call; RTLD_LOCAL keeps them from resolving symbols of libraries loaded
    // later.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr && error != nullptr) *error = dlerror();
    return handle != nullptr ? std::unique_ptr<Library>(new Library(handle)) : nullptr;
}

Library::~Library() {
    dlclose(handle_);
}

void* Library::symbol(const char* name) const {
    return dlsym(handle_, name);
}
#endif

// Registrations count from one in the message: index 0 reads as "registration 1".
CallOutcome refuse(const CommandSpec& command, std::size_t index) {
    // Storage of the wrong kind would only give the handler nonsense to read; the host refuses the call.
    CallOutcome refused;
    refused.violations.push_back(command.name + " (registration " + std::to_string(index + 1) +
                                 "): the arguments do not fit its parameters");
    return refused;
}

}  // namespace

struct Host::Impl {
    // First member, so released last: everything below may hold addresses inside the library.
    std::unique_ptr<Library> library;  // null for exports linked into the program
    QueryFunction query = nullptr;
    InitFunction init = nullptr;
    kestrano::Plugin* plugin = nullptr;
    Registry registry;
    CopyPolicy policy = CopyPolicy::Checked;
    bool tracing = true;
    // Shared by every call of this host; each CheckedCall borrows it for its trace records and
    // parameter storage.
    CallWorkspace workspace;

    // Each call gets a new CheckedCall built on the shared workspace and on the policy and tracing
    // set at this moment.
    CallOutcome run(const CommandSpec& command, std::vector<Arg>& args) {
        CheckedCall state(command, args, policy, tracing, workspace);
        return state.run();
    }
};

Host::Host(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Host::~Host() = default;

// When an export is missing, the half-built Impl is destroyed on return and unloads the library
// again.
std::unique_ptr<Host> Host::load(const std::string& libraryPath, std::string* error) {
    auto impl = std::make_unique<Impl>();
    impl->library = Library::open(libraryPath, error);
    if (!impl->library) return nullptr;
    impl->query = reinterpret_cast<QueryFunction>(impl->library->symbol("Kestrano_Query"));
    impl->init = reinterpret_cast<InitFunction>(impl->library->symbol("Kestrano_Init"));
    if (impl->query == nullptr || impl->init == nullptr) {
        if (error != nullptr) *error = libraryPath + " lacks Kestrano_Query or Kestrano_Init";
        return nullptr;
    }
    return std::unique_ptr<Host>(new Host(std::move(impl)));
}

// No library is loaded, so the functions must stay valid for the whole life of the Host.
std::unique_ptr<Host> Host::fromExports(QueryFunction query, InitFunction init) {
    auto impl = std::make_unique<Impl>();
    impl->query = query;
    impl->init = init;
    return std::unique_ptr<Host>(new Host(std::move(impl)));
}

QueryFunction Host::query() const {
    return impl_->query;
}

InitFunction Host::init() const {
    return impl_->init;
}

// The plugin object is created at the first use of any plugin operation, and only that once while
// init answers non-null.
kestrano::Plugin* Host::plugin() {
    if (impl_->plugin == nullptr) impl_->plugin = impl_->init();
    return impl_->plugin;
}

// The registry is emptied first, so registering again replaces the earlier commands instead of
// adding to them.
bool Host::registerCommands() {
    impl_->registry.clear();
    kestrano::Plugin* object = plugin();
    return object->ops->RegisterCommands(object, impl_->registry.object()) != 0;
}

bool Host::prepare() {
    kestrano::Plugin* object = plugin();
    return object->ops->Prepare(object) != 0;
}

void Host::getErrorText(char* destination) {
    kestrano::Plugin* object = plugin();
    object->ops->GetErrorText(object, destination);
}

const Registry& Host::registry() const {
    return impl_->registry;
}

void Host::setCopyPolicy(CopyPolicy policy) {
    impl_->policy = policy;
}

void Host::setTracing(bool tracing) {
    impl_->tracing = tracing;
}

// Takes the first registration with this name whose parameters fit the arguments; when none does,
// the outcome is empty and carries no violation, unlike callRegistration.
CallOutcome Host::call(const std::string& name, std::vector<Arg> args) {
    for (const CommandSpec& command : impl_->registry.commands())
        if (command.name == name && CheckedCall::fits(command, args)) return impl_->run(command, args);
    return CallOutcome{};
}

// overload counts from one among same-named registrations: 2 picks the second registration called
// name; 0 or less never matches and gives an empty outcome.
CallOutcome Host::callOverload(const std::string& name, int overload, std::vector<Arg> args) {
    const std::vector<CommandSpec>& commands = impl_->registry.commands();
    int seen = 0;
    for (std::size_t i = 0; i < commands.size(); ++i)
        if (commands[i].name == name && ++seen == overload) return callRegistration(i, args);
    return CallOutcome{};
}

// An index past the end gives an empty outcome; arguments that do not fit give the refusal with
// its violation.
CallOutcome Host::callRegistration(std::size_t index, std::vector<Arg>& args) {
    const std::vector<CommandSpec>& commands = impl_->registry.commands();
    if (index >= commands.size()) return CallOutcome{};
    const CommandSpec& command = commands[index];
    if (CheckedCall::fits(command, args)) return impl_->run(command, args);
    return refuse(command, index);
}

// The spec is copied, so the other handler runs with the registration's parameters while the
// registry's own handler stays as it was.
CallOutcome Host::callRegistrationWith(std::size_t index, kestrano::CommandHandler handler, std::vector<Arg>& args) {
    const std::vector<CommandSpec>& commands = impl_->registry.commands();
    if (index >= commands.size()) return CallOutcome{};
    CommandSpec command = commands[index];
    command.handler = handler;
    if (CheckedCall::fits(command, args)) return impl_->run(command, args);
    return refuse(command, index);
}

}  // namespace refhost
