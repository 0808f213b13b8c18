// The plugin's commands measured against the GL calls they bridge to.
//
// The plugin's code is linked in and its commands are obtained as a host obtains them: Kestrano_Init, the
// plugin's RegisterCommands into a registry, then every registration's handler in registration order. Each
// handler runs on a lean call context (refhost::LeanCall) whose parameters are set once; beside it, the
// same GL work is done directly through kestrano::gl. Both run over two GLs: one that returns at once (what
// is left is the plugin's and the host's work) and Mesa's llvmpipe on an EGL surfaceless context. The
// commands of a render loop also run as "host": the host's calls and GL's, with no plugin code between.
//
//   kestrano_bench [Google Benchmark options]     the benchmarks, named "<gl>/<command>/<plugin|direct|host>"
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "alloc_count.h"
#include "cases.h"
#include "host_floor.h"
#include "gl/entry_points.h"
#include "null_gl.h"
#include "platform/platform.h"
#include "refhost/lean_call.h"
#include "refhost/reference_host.h"

extern "C" int32_t KESTRANO_CALL Kestrano_Query(char* description, int32_t* first, int32_t* second);
extern "C" kestrano::Plugin* KESTRANO_CALL Kestrano_Init();

namespace bench {
namespace {

using kestrano::CommandHandler;
using kestrano::gl;
using refhost::LeanCall;

// ---------------------------------------------------------------------------------------------------------
// The commands, as the host sees them

struct Registration {
    std::string label;  // the name, and for an overloaded name which overload: "glGetUniformfv[ref]"
    CommandHandler handler = nullptr;
    const Case* measured = nullptr;
};

// Every registration in the plugin's order, each with its case (null for a registration that has none yet,
// which is measured by nothing but said so); empty (and why) when a case names no registration.
std::vector<Registration> registeredCommands(std::string* error) {
    refhost::Registry registry;
    kestrano::Plugin* plugin = Kestrano_Init();
    plugin->ops->RegisterCommands(plugin, registry.object());
    const std::vector<refhost::CommandSpec>& commands = registry.commands();
    std::vector<Registration> made;
    int measured = 0;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        Registration r{registrationLabel(commands, i), commands[i].handler, nullptr};
        r.measured = caseFor(r.label);
        if (r.measured == nullptr) std::fprintf(stderr, "kestrano_bench: no case for %s yet\n", r.label.c_str());
        measured += r.measured != nullptr ? 1 : 0;
        made.push_back(r);
    }
    if (measured != kCaseCount) {
        *error = std::to_string(kCaseCount - measured) + " cases name no registration";
        return {};
    }
    return made;
}

// The handler of the registration called `label`.
CommandHandler handlerOf(const std::vector<Registration>& commands, const std::string& label) {
    for (const Registration& r : commands)
        if (r.label == label) return r.handler;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// The two GLs

enum class Backend { Null, Mesa };

struct Gls {
    World nullWorld;  // files only: the null GL's names are made up
    World mesaWorld;
    std::unique_ptr<refhost::HeadlessGlContext> context;
    std::string mesaError;  // why there is no Mesa context, if there is none
    std::string startDirectory;
};

Gls& gls() {
    static Gls instance;
    return instance;
}

// Makes `backend` the GL the plugin calls; null when it is not available.
World* use(Backend backend) {
    Gls& g = gls();
    if (backend == Backend::Null) {
        kestrano::prepareEntryPoints(nullgl::resolve);
        return &g.nullWorld;
    }
    if (!g.context) return nullptr;
    g.context->makeCurrent();
    kestrano::prepareEntryPoints(kestrano::platform::resolveGlFunction);
    gl.glUseProgram(g.mesaWorld.program);
    return &g.mesaWorld;
}

const char* backendName(Backend backend) {
    return backend == Backend::Null ? "null" : "mesa";
}

void countAllocations(benchmark::State& state, uint64_t before) {
    const double calls = state.iterations() > 0 ? static_cast<double>(state.iterations()) : 1.0;
    state.counters["allocs_per_call"] = static_cast<double>(allocationCount() - before) / calls;
}

// ---------------------------------------------------------------------------------------------------------
// The benchmarks

void throughPlugin(benchmark::State& state, Backend backend, const Case& c, CommandHandler handler) {
    World* world = use(backend);
    if (world == nullptr) return state.SkipWithError(gls().mesaError.c_str());
    LeanCall calls[2];
    c.arguments(calls[0], *world, 0);
    c.arguments(calls[1], *world, 1);
    unsigned turn = 0;
    const uint64_t before = allocationCount();
    for (auto _ : state) {
        LeanCall& call = calls[turn];
        turn ^= 1;
        if (c.before != nullptr) call.setInt(1, c.before(*world));
        call.invoke(handler);
        if (c.after != nullptr) c.after(*world, call.intResult());
    }
    countAllocations(state, before);
    benchmark::DoNotOptimize(calls[0].intResult());
    if (chdir(gls().startDirectory.c_str()) != 0) state.SkipWithError("cannot return to the start directory");
}

void direct(benchmark::State& state, Backend backend, const Case& c) {
    World* world = use(backend);
    if (world == nullptr) return state.SkipWithError(gls().mesaError.c_str());
    unsigned turn = 0;
    const uint64_t before = allocationCount();
    for (auto _ : state) {
        const auto variant = static_cast<int>(turn);
        turn ^= 1;
        const int32_t made = c.before != nullptr ? c.before(*world) : 0;
        const int32_t result = c.direct(*world, made, variant);
        if (c.after != nullptr) c.after(*world, result);
        benchmark::DoNotOptimize(result);
    }
    countAllocations(state, before);
    if (chdir(gls().startDirectory.c_str()) != 0) state.SkipWithError("cannot return to the start directory");
}

// LoadShaderSource on a large file, against reading that file into memory and nothing more.
void loadLargeFile(benchmark::State& state, Backend backend, const std::string World::*file, CommandHandler handler) {
    World* world = use(backend);
    if (world == nullptr) return state.SkipWithError(gls().mesaError.c_str());
    LeanCall call;
    call.addInt(static_cast<int32_t>(world->sourceShader));
    call.addText((world->*file).c_str(), (world->*file).size());
    const uint64_t before = allocationCount();
    for (auto _ : state) {
        call.invoke(handler);
        benchmark::DoNotOptimize(call.intResult());
    }
    countAllocations(state, before);
    if (call.intResult() != 1 << 20) state.SkipWithError("the command did not read the whole file");
}

int64_t readWholeFile(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return -1;
    struct stat status;
    int64_t read = -1;
    if (fstat(fileno(file), &status) == 0) {
        const auto size = static_cast<std::size_t>(status.st_size);
        char* text = static_cast<char*>(std::malloc(size + 1));
        if (text != nullptr) {
            read = static_cast<int64_t>(std::fread(text, 1, size, file));
            text[read] = '\0';
            benchmark::DoNotOptimize(text[read / 2]);
            std::free(text);
        }
    }
    std::fclose(file);
    return read;
}

void plainRead(benchmark::State& state, const std::string World::*file) {
    const std::string& path = gls().nullWorld.*file;
    const uint64_t before = allocationCount();
    for (auto _ : state) benchmark::DoNotOptimize(readWholeFile(path.c_str()));
    countAllocations(state, before);
    if (readWholeFile(path.c_str()) != 1 << 20) state.SkipWithError("the file is not 1 MiB");
}

void prepare(benchmark::State& state) {
    if (use(Backend::Mesa) == nullptr) return state.SkipWithError(gls().mesaError.c_str());
    const uint64_t before = allocationCount();
    for (auto _ : state) benchmark::DoNotOptimize(kestrano::prepareEntryPoints(kestrano::platform::resolveGlFunction));
    countAllocations(state, before);
}

// The fastest repetition beside the median: on a machine shared with other work, interference only ever adds
// time, so the minimum is the steadier figure of what a call costs.
double fastest(const std::vector<double>& values) {
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

template <typename... Args>
void add(const std::string& name, Args&&... args) {
    benchmark::RegisterBenchmark(name.c_str(), std::forward<Args>(args)...)->ComputeStatistics("min", fastest);
}

void registerBenchmarks(const std::vector<Registration>& commands) {
    for (Backend backend : {Backend::Null, Backend::Mesa}) {
        for (const Registration& r : commands) {
            if (r.measured == nullptr) continue;
            const Case& c = *r.measured;
            const std::string stem = std::string(backendName(backend)) + "/" + r.label;
            add(stem + "/plugin", throughPlugin, backend, c, r.handler);
            add(stem + "/direct", direct, backend, c);
            for (int f = 0; f < kHostFloorCount; ++f)
                if (r.label == kHostFloors[f].label) add(stem + "/host", throughPlugin, backend, c, kHostFloors[f].run);
        }
    }
    const CommandHandler load = handlerOf(commands, "LoadShaderSource");
    const std::pair<const char*, std::string World::*> files[] = {{"LF", &World::largeFileLf},
                                                                  {"CRLF", &World::largeFileCrlf}};
    for (const auto& [ends, file] : files) {
        const std::string stem = std::string("LoadShaderSource_1MiB_") + ends;
        for (Backend backend : {Backend::Null, Backend::Mesa})
            add(backendName(backend) + ("/" + stem) + "/plugin", loadLargeFile, backend, file, load);
        add("file/" + stem + "/fread", plainRead, file);
    }
    add("mesa/Prepare/direct", prepare);
}

// ---------------------------------------------------------------------------------------------------------

bool openMesa() {
    Gls& g = gls();
    g.context = refhost::HeadlessGlContext::create(&g.mesaError);
    if (!g.context) return false;
    kestrano::prepareEntryPoints(kestrano::platform::resolveGlFunction);
    g.mesaWorld.directory = g.nullWorld.directory;
    g.mesaWorld.shaderFile = g.nullWorld.shaderFile;
    g.mesaWorld.shaderText = g.nullWorld.shaderText;
    g.mesaWorld.largeFileLf = g.nullWorld.largeFileLf;
    g.mesaWorld.largeFileCrlf = g.nullWorld.largeFileCrlf;
    g.mesaWorld.textBlock = g.nullWorld.textBlock;
    if (!buildObjects(g.mesaWorld, &g.mesaError)) {
        g.context.reset();
        return false;
    }
    const auto glString = reinterpret_cast<const char* (*)(unsigned)>(
        kestrano::platform::resolveGlFunction("glGetString"));
    if (glString != nullptr) {
        benchmark::AddCustomContext("gl_renderer", glString(0x1F01));
        benchmark::AddCustomContext("gl_version", glString(0x1F02));
    }
    return true;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
    using namespace bench;
    std::string error;
    const std::vector<Registration> commands = registeredCommands(&error);
    if (commands.empty()) {
        std::fprintf(stderr, "kestrano_bench: the cases do not match the registrations: %s\n", error.c_str());
        return 2;
    }
    gls().startDirectory = std::filesystem::current_path().string();
    if (!writeFiles(gls().nullWorld, &error)) {
        std::fprintf(stderr, "kestrano_bench: %s\n", error.c_str());
        return 2;
    }
    if (!openMesa()) std::fprintf(stderr, "kestrano_bench: no Mesa GL, its cases are skipped: %s\n", gls().mesaError.c_str());
    benchmark::AddCustomContext("plugin_build", KESTRANO_BENCH_BUILD);
    std::string order;
    for (const Registration& r : commands) order += (order.empty() ? "" : ",") + r.label;
    benchmark::AddCustomContext("registrations", order);
    benchmark::Initialize(&argc, argv);
    registerBenchmarks(commands);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gls().context.reset();
    removeFiles(gls().nullWorld);
    return 0;
}
