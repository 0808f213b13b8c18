#!/usr/bin/env python3
"""Writes docs/performance.md from one run of the performance suite (scripts/performance.sh).

inputs: the native benchmark program's JSON output (aggregates of repetitions), the DLL benchmark's lines
(label, plugin ns, host ns, direct ns, heap blocks per call, checked ns, checked heap blocks per call) of one or
more runs, and the native preset's build directory (for the build's settings). The markdown goes to standard
output.
"""
import argparse
import datetime
import json
import os
import platform
import sys

# The commands of a render loop: through the plugin, at most this many ns over the host's own calls, and no
# heap block.
HOT = ["glUniform4f", "glUniformMatrix4fv", "glGetUniformfv[ref]"]
HOT_NS_OVER_HOST = 3.0
# The checked DLL on the same calls, with no fault present: at most this many times the plugin's time.
CHECKED_OVER_PLUGIN = 2.0
# Commands whose heap use is expected: the file's text and the path's copy, and the string results sized by GL.
ALLOCATING = {"LoadShaderSource", "GetShaderSource", "GetShaderInfoLog", "GetProgramInfoLog", "SetShaderPath"}


def figures(path):
    """benchmark name -> {"ns": the fastest repetition's CPU time in ns, "allocs": heap blocks per call,
    "error": text}. Without repetitions the one run gives every figure."""
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
    runs = {}
    for entry in data.get("benchmarks", []):
        name = entry.get("run_name", entry["name"])
        if entry.get("error_occurred"):
            runs[name] = {"error": entry.get("error_message", "error")}
            continue
        run = runs.setdefault(name, {})
        if "error" in run:
            continue
        cpu = entry["cpu_time"] * scale[entry.get("time_unit", "ns")]
        kind = entry.get("aggregate_name") if entry.get("run_type") == "aggregate" else "single"
        if kind == "min" or (kind == "single" and "ns" not in run):
            run["ns"] = cpu
        if kind == "median" or (kind == "single" and "allocs" not in run):
            run["allocs"] = entry.get("allocs_per_call")
    return data.get("context", {}), runs


def dll_figures(paths):
    """label -> {"plugin", "host", "direct", "checked": ns, "allocs", "checked_allocs": heap blocks per call},
    each label from the run whose direct calls were fastest."""
    rows = {}
    for path in paths:
        with open(path, encoding="utf-8") as f:
            for line in f:
                fields = line.strip().split("\t")
                if len(fields) != 7:
                    continue
                names = ("plugin", "host", "direct", "allocs", "checked", "checked_allocs")
                row = dict(zip(names, map(float, fields[1:])))
                if fields[0] not in rows or row["direct"] < rows[fields[0]]["direct"]:
                    rows[fields[0]] = row
    return rows


def ns(value):
    if value is None:
        return "—"
    if value >= 1e6:
        return f"{value / 1e6:.2f} ms"
    if value >= 1e4:
        return f"{value / 1e3:.1f} µs"
    if value >= 100:
        return f"{value:.0f}"
    return f"{value:.1f}"


def ratio(a, b):
    return None if a is None or b is None or b <= 0 else a / b


def fmt_ratio(value):
    return "—" if value is None else f"{value:.2f}"


def fmt_allocs(value):
    if value is None:
        return "—"
    return f"{value:.0f}" if abs(value - round(value)) < 0.005 else f"{value:.2f}"


def cpu_model():
    try:
        with open("/proc/cpuinfo", encoding="utf-8") as f:
            for line in f:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.processor() or "unknown"


def cache_value(build_dir, key):
    try:
        with open(os.path.join(build_dir, "CMakeCache.txt"), encoding="utf-8") as f:
            for line in f:
                if line.startswith(key + ":"):
                    return line.split("=", 1)[1].strip()
    except OSError:
        pass
    return ""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--benchmarks", required=True)
    parser.add_argument("--dll", required=True, nargs="+", help="the DLL benchmark's output, one file per run")
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--settings", default="", help="how the native benchmarks were run, for the record")
    parser.add_argument("--dll-settings", default="", help="how the DLL was timed, for the record")
    args = parser.parse_args()

    context, runs = figures(args.benchmarks)
    dll = dll_figures(args.dll)

    def get(name, field="ns"):
        return runs.get(name, {}).get(field)

    out = []
    w = out.append
    build_type = cache_value(args.build_dir, "CMAKE_BUILD_TYPE")
    flags = cache_value(args.build_dir, "CMAKE_CXX_FLAGS_" + build_type.upper()) if build_type else ""
    w("# Performance")
    w("")
    w("What a command costs through the plugin, beside the host's own calls and the same GL work done directly.")
    w("Written by `scripts/performance.sh`; every figure below comes from that one run.")
    w("")
    w(f"- date: {datetime.datetime.now(datetime.timezone.utc).strftime('%Y-%m-%d %H:%M UTC')}")
    load = context.get("load_avg")
    load_text = f", load average at the start {', '.join(f'{x:.2f}' for x in load)}" if load else ""
    w(f"- machine: {os.cpu_count()} CPUs (nproc), {cpu_model()}{load_text}")
    w(f"- native build: {build_type} ({flags}), {context.get('plugin_build', '')}; the benchmark program links"
      " the plugin's code in-process (kestrano_core); Google Benchmark, " + args.settings)
    w("- Windows build: the 32-bit DLL as shipped, loaded as the host loads it, under Wine on the same Mesa;"
      f" bench/dll_bench.cpp, {args.dll_settings}")
    w(f"- GL: {context.get('gl_renderer', 'no Mesa context')}, {context.get('gl_version', '')}; "
      "null GL: every entry point returns 0 at once")
    w("")

    w("## The commands of a render loop")
    w("")
    w("*plugin* calls the registration's handler on a lean call context (`refhost::LeanCall`, parameters set once);")
    w("*host* makes the same host calls the command makes, in the same order, and the GL call fed from their")
    w("answers, with no plugin code (bench/host_floor.cpp); *direct* is the GL call alone. *added* = plugin − host:")
    w(f"what the plugin adds to the host's own cost. Target: at most {HOT_NS_OVER_HOST:.0f} ns added and no heap block,")
    w("on every build.")
    w("")
    w("| command | build, GL | plugin ns | host ns | direct ns | added ns | heap blocks per call | target |")
    w("|---|---|--:|--:|--:|--:|--:|---|")
    misses = []

    def hot_row(label, where, plugin, host, direct, allocs):
        added = None if plugin is None or host is None else plugin - host
        met = added is not None and added <= HOT_NS_OVER_HOST and allocs is not None and allocs == 0
        if not met:
            misses.append(f"{label} ({where})")
        added_text = "—" if added is None else f"{added + 0.0:.1f}"
        w(f"| {label} | {where} | {ns(plugin)} | {ns(host)} | {ns(direct)} | {added_text} | {fmt_allocs(allocs)} | "
          f"{'pass' if met else '**miss**'} |")

    for label in HOT:
        for backend, where in (("null", "native, null GL"), ("mesa", "native, llvmpipe")):
            hot_row(label, where, get(f"{backend}/{label}/plugin"), get(f"{backend}/{label}/host"),
                    get(f"{backend}/{label}/direct"), get(f"{backend}/{label}/plugin", "allocs"))
        row = dll.get(label, {})
        hot_row(label, "32-bit DLL, Wine, llvmpipe", row.get("plugin"), row.get("host"), row.get("direct"),
                row.get("allocs"))
    w("")
    w("Targets: " + ("**all met**" if not misses else "**missed** by " + ", ".join(misses)))
    w("")

    w("## The checked DLL on the same calls")
    w("")
    w("`checked/kestrano_glsl.dll`, timed in the same program beside the plugin, on the same calls, which make no")
    w("mistake: what checking costs when there is nothing to say (GL's error flag read before and after each")
    w(f"command, the host's calls recorded on their way). Target: at most {CHECKED_OVER_PLUGIN:.0f}× the plugin's time")
    w("and no heap block.")
    w("")
    w("| command | plugin ns | checked ns | checked / plugin | heap blocks per call | target |")
    w("|---|--:|--:|--:|--:|---|")
    checked_misses = []
    for label in HOT:
        row = dll.get(label, {})
        times = ratio(row.get("checked"), row.get("plugin"))
        met = times is not None and times <= CHECKED_OVER_PLUGIN and row.get("checked_allocs") == 0
        if not met:
            checked_misses.append(label)
        w(f"| {label} | {ns(row.get('plugin'))} | {ns(row.get('checked'))} | {fmt_ratio(times)} | "
          f"{fmt_allocs(row.get('checked_allocs'))} | {'pass' if met else '**miss**'} |")
    w("")
    w("Targets: " + ("**all met**" if not checked_misses else "**missed** by " + ", ".join(checked_misses)))
    w("")

    w("## Every registration (native build)")
    w("")
    w("ns per call is the CPU time of the benchmark thread per call in the fastest of the repetitions (the machine")
    w("is shared: interference only adds time). ratio = plugin / direct. *allocs* counts the heap blocks the")
    w("plugin's code takes per call (null GL / Mesa). Commands that create what they act on, or use it up, run with")
    w("the matching delete, detach, create or attach after or before each call, in both columns alike.")
    w("")
    w("| # | command | null plugin | null direct | ratio | Mesa plugin | Mesa direct | ratio | allocs |")
    w("|--:|---|--:|--:|--:|--:|--:|--:|--:|")
    alloc_misses = []
    for position, label in enumerate(context.get("registrations", "").split(","), start=1):
        np_, nd = get(f"null/{label}/plugin"), get(f"null/{label}/direct")
        mp, md = get(f"mesa/{label}/plugin"), get(f"mesa/{label}/direct")
        null_allocs, mesa_allocs = get(f"null/{label}/plugin", "allocs"), get(f"mesa/{label}/plugin", "allocs")
        if label.split("[")[0] not in ALLOCATING and max(null_allocs or 0, mesa_allocs or 0) > 0:
            alloc_misses.append(label)
        w(f"| {position} | {label} | {ns(np_)} | {ns(nd)} | {fmt_ratio(ratio(np_, nd))} | {ns(mp)} | {ns(md)} | "
          f"{fmt_ratio(ratio(mp, md))} | {fmt_allocs(null_allocs)} / {fmt_allocs(mesa_allocs)} |")
    w("")
    w("No heap block per call but for the commands that read a file or a path, or hand back a text GL sizes: "
      + ("**so**" if not alloc_misses else "**not so** for " + ", ".join(alloc_misses)) + ".")
    w("")

    w("## LoadShaderSource on a 1 MiB file, and Prepare")
    w("")
    w("The file is GLSL-like text of exactly 1 MiB, once with LF and once with CRLF line ends. *plain read*: fopen,")
    w("fstat, malloc, fread, fclose of the same file. Over the null GL the command's time is its own work (open, read,")
    w("line ends, hand-over); on Mesa it includes what Mesa does with 1 MiB of source in glShaderSource. A shader is")
    w("read once, when a program loads it; real ones are a few KiB.")
    w("")
    w("| case | ns per call | × plain read | allocs |")
    w("|---|--:|--:|--:|")
    for ends in ("LF", "CRLF"):
        plain = get(f"file/LoadShaderSource_1MiB_{ends}/fread")
        w(f"| plain read, {ends} | {ns(plain)} | 1.00 | {fmt_allocs(get(f'file/LoadShaderSource_1MiB_{ends}/fread', 'allocs'))} |")
        for backend, title in (("null", "null GL"), ("mesa", "Mesa")):
            name = f"{backend}/LoadShaderSource_1MiB_{ends}/plugin"
            w(f"| LoadShaderSource, {ends}, {title} | {ns(get(name))} | {fmt_ratio(ratio(get(name), plain))} | "
              f"{fmt_allocs(get(name, 'allocs'))} |")
    w(f"| Prepare (every entry point, through EGL) | {ns(get('mesa/Prepare/direct'))} | | "
      f"{fmt_allocs(get('mesa/Prepare/direct', 'allocs'))} |")
    w("")
    skipped = sorted(name for name, run in runs.items() if "error" in run)
    if skipped:
        w("Not measured: " + ", ".join(f"{name} ({runs[name]['error']})" for name in skipped))
        w("")
    sys.stdout.write("\n".join(out))


if __name__ == "__main__":
    main()
