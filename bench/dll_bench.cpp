// The product itself on the hot path: the built 32-bit DLL, loaded as the host loads it, timed under Windows
// (Wine) on a real GL context for the commands of a render loop, beside the host's own calls with no plugin
// code between them and the GL call made directly; and the checked DLL on the same calls, which make no
// mistake (its cost when there is nothing to say).
//
// Google Benchmark is not packaged for this toolchain: a plain loop timer stands in, with the same rules as
// the native suite (the fastest of several interleaved repetitions: interference only ever adds time).
// The DLL's heap calls are counted by replacing its msvcrt imports in-process.
//
//   dll_bench [REPETITIONS CALLS]     prints one line per command: label, plugin ns, host ns, direct ns,
//                                     heap blocks per call, checked ns, checked heap blocks per call
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cases.h"
#include "host_floor.h"
#include "platform/platform.h"
#include "refhost/lean_call.h"
#include "refhost/reference_host.h"

namespace bench {
namespace {

using kestrano::CommandHandler;
using refhost::LeanCall;

// ---------------------------------------------------------------------------------------------------------
// The DLL's heap calls

long heapBlocks = 0;
void*(__cdecl* realMalloc)(std::size_t) = nullptr;
void*(__cdecl* realCalloc)(std::size_t, std::size_t) = nullptr;
void*(__cdecl* realRealloc)(void*, std::size_t) = nullptr;

void* __cdecl countedMalloc(std::size_t size) {
    ++heapBlocks;
    return realMalloc(size);
}
void* __cdecl countedCalloc(std::size_t count, std::size_t size) {
    ++heapBlocks;
    return realCalloc(count, size);
}
void* __cdecl countedRealloc(void* block, std::size_t size) {
    ++heapBlocks;
    return realRealloc(block, size);
}

// Points the module's imports of `name` from msvcrt at `replacement`, keeping the original in `*original`.
template <typename Function>
bool replaceImport(HMODULE module, const char* name, Function replacement, Function* original) {
    auto* base = reinterpret_cast<unsigned char*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    auto* library = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
    bool replaced = false;
    for (; imports.Size != 0 && library->Name != 0; ++library) {
        if (_stricmp(reinterpret_cast<const char*>(base + library->Name), "msvcrt.dll") != 0) continue;
        auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + library->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), name) != 0) continue;
            DWORD protection = 0;
            VirtualProtect(&slots->u1.Function, sizeof(slots->u1.Function), PAGE_READWRITE, &protection);
            *original = reinterpret_cast<Function>(slots->u1.Function);
            slots->u1.Function = reinterpret_cast<decltype(slots->u1.Function)>(replacement);
            VirtualProtect(&slots->u1.Function, sizeof(slots->u1.Function), protection, &protection);
            replaced = true;
        }
    }
    return replaced;
}

// ---------------------------------------------------------------------------------------------------------
// Timing

struct Timed {
    const char* label;  // as the native suite names it
    CommandHandler plugin = nullptr;
    CommandHandler host = nullptr;
    CommandHandler checked = nullptr;
    enum Side { kPlugin, kHost, kDirect, kChecked, kSides };
    double fastest[kSides] = {1e30, 1e30, 1e30, 1e30};  // ns per call
    double blocksPerCall = 0;
    double checkedBlocksPerCall = 0;
};

double nsPerCall(std::chrono::steady_clock::time_point start, long calls) {
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / static_cast<double>(calls);
}

// Calls alternate between the two variants of the case's arguments, as the native suite's do.
double timeHandler(CommandHandler handler, LeanCall (&calls)[2], long times) {
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < times; ++i) calls[i & 1].invoke(handler);
    return nsPerCall(start, times);
}

double timeDirect(const Case& c, World& world, long times) {
    volatile int32_t result = 0;  // kept, so that no call is optimised away
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < times; ++i) result = c.direct(world, 0, static_cast<int>(i & 1));
    (void)result;
    return nsPerCall(start, times);
}

// Warm-up, and the heap blocks per call of the handler alone.
double blocksPerCall(CommandHandler handler, LeanCall (&calls)[2], long times) {
    const long blocksBefore = heapBlocks;
    timeHandler(handler, calls, times);
    return static_cast<double>(heapBlocks - blocksBefore) / static_cast<double>(times);
}

void measure(Timed& t, World& world, int repetitions, long times) {
    const Case& c = *caseFor(t.label);
    LeanCall calls[2];
    c.arguments(calls[0], world, 0);
    c.arguments(calls[1], world, 1);
    t.blocksPerCall = blocksPerCall(t.plugin, calls, times);
    t.checkedBlocksPerCall = blocksPerCall(t.checked, calls, times);
    // The sides take turns in a different order each repetition, so that none always runs first.
    for (int r = 0; r < repetitions; ++r) {
        for (int turn = 0; turn < Timed::kSides; ++turn) {
            const int side = (turn + r) % Timed::kSides;
            const double ns = side == Timed::kPlugin   ? timeHandler(t.plugin, calls, times)
                              : side == Timed::kHost    ? timeHandler(t.host, calls, times)
                              : side == Timed::kChecked ? timeHandler(t.checked, calls, times)
                                                        : timeDirect(c, world, times);
            t.fastest[side] = std::min(t.fastest[side], ns);
        }
    }
}

// The library at `path`, loaded, registered and prepared, its heap calls counted.
std::unique_ptr<refhost::Host> loadCounted(const std::string& path) {
    std::string error;
    std::unique_ptr<refhost::Host> host = refhost::Host::load(path, &error);
    if (!host || !host->registerCommands() || !host->prepare()) {
        std::fprintf(stderr, "dll_bench: cannot use %s: %s\n", path.c_str(), error.c_str());
        return nullptr;
    }
    HMODULE module = GetModuleHandleA(path.c_str());
    if (module == nullptr || !replaceImport(module, "malloc", &countedMalloc, &realMalloc) ||
        !replaceImport(module, "calloc", &countedCalloc, &realCalloc)) {
        std::fprintf(stderr, "dll_bench: cannot count the heap calls of %s\n", path.c_str());
        return nullptr;
    }
    replaceImport(module, "realloc", &countedRealloc, &realRealloc);  // the DLL may not import it at all
    return host;
}

// The handler `host` registered for the registration the benchmarks call `label`.
CommandHandler handlerFor(const refhost::Host& host, const char* label) {
    const std::vector<refhost::CommandSpec>& commands = host.registry().commands();
    for (std::size_t i = 0; i < commands.size(); ++i)
        if (registrationLabel(commands, i) == label) return commands[i].handler;
    return nullptr;
}

int run(int repetitions, long times) {
    std::string error;
    std::unique_ptr<refhost::HeadlessGlContext> context = refhost::HeadlessGlContext::create(&error);
    if (!context) {
        std::fprintf(stderr, "dll_bench: no GL context: %s\n", error.c_str());
        return 2;
    }
    // The host floor and the direct calls go through the benchmark's own entry points; the timed handlers
    // through the DLL's.
    kestrano::prepareEntryPoints(kestrano::platform::resolveGlFunction);
    World world;
    if (!buildObjects(world, &error)) {
        std::fprintf(stderr, "dll_bench: %s\n", error.c_str());
        return 2;
    }
    // Both libraries are loaded at once: the same file name from two folders.
    const std::unique_ptr<refhost::Host> plugin = loadCounted(refhost::pluginLibraryPath());
    const std::unique_ptr<refhost::Host> checked = loadCounted(refhost::checkedPluginLibraryPath());
    if (!plugin || !checked) return 2;

    Timed timed[kHostFloorCount];
    for (int f = 0; f < kHostFloorCount; ++f) {
        timed[f].label = kHostFloors[f].label;
        timed[f].host = kHostFloors[f].run;
        timed[f].plugin = handlerFor(*plugin, timed[f].label);
        timed[f].checked = handlerFor(*checked, timed[f].label);
        if (timed[f].plugin == nullptr || timed[f].checked == nullptr || caseFor(timed[f].label) == nullptr) {
            std::fprintf(stderr, "dll_bench: a DLL registers no %s, or it has no case\n", timed[f].label);
            return 2;
        }
    }
    for (Timed& t : timed) measure(t, world, repetitions, times);
    for (const Timed& t : timed)
        std::printf("%s\t%.2f\t%.2f\t%.2f\t%.3f\t%.2f\t%.3f\n", t.label, t.fastest[Timed::kPlugin],
                    t.fastest[Timed::kHost], t.fastest[Timed::kDirect], t.blocksPerCall, t.fastest[Timed::kChecked],
                    t.checkedBlocksPerCall);
    return 0;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
    const int repetitions = argc == 3 ? std::atoi(argv[1]) : 41;
    const long calls = argc == 3 ? std::atol(argv[2]) : 100000;
    return bench::run(repetitions, calls);
}
