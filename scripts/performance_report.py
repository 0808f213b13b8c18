#!/usr/bin/env python3
"""Writes docs/performance.md from one run of the performance suite (scripts/performance.sh).

inputs: the benchmark program's JSON output (median aggregates of repetitions), the per-handler instruction
counts of callgrind_own.py --json, and the preset's build directory (for the build's settings).
The markdown goes to standard output.
"""
import argparse
import datetime
import json
import os
import platform
import re
import sys

# Commands whose heap use is expected: the file's text, and the string results sized by GL.
ALLOCATING = {"LoadShaderSource", "GetShaderSource", "GetShaderInfoLog", "GetProgramInfoLog"}
# Through the plugin on llvmpipe against the direct call, at most this ratio.
RATIO_TARGETS = {"glUniform4f": 1.10, "glUniformMatrix4fv": 1.10, "glGetUniformfv[ref]": 1.10}
SCALAR_INSTRUCTIONS = 40
OTHER_INSTRUCTIONS = 120
LARGE_FILE_RATIO = 1.5


def figures(path):
    """benchmark name -> {"ns": fastest repetition's CPU time in ns, "median": the median's, "allocs": heap
    blocks per call, "error": text}. Without repetitions the one run gives every figure."""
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
        if kind == "median" or (kind == "single" and "median" not in run):
            run["median"] = cpu
            run["allocs"] = entry.get("allocs_per_call")
    return data.get("context", {}), runs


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
    if a is None or b is None or b <= 0:
        return None
    return a / b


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
    parser.add_argument("--own", required=True)
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--settings", default="", help="how the benchmarks were run, for the record")
    args = parser.parse_args()

    context, runs = figures(args.benchmarks)
    with open(args.own, encoding="utf-8") as f:
        own = {int(position): row for position, row in json.load(f).items()}

    def get(name, field="ns"):
        return runs.get(name, {}).get(field)

    out = []
    w = out.append
    build_type = cache_value(args.build_dir, "CMAKE_BUILD_TYPE")
    flags = cache_value(args.build_dir, "CMAKE_CXX_FLAGS_" + build_type.upper()) if build_type else ""
    w("# Performance")
    w("")
    w("What a command costs through the plugin, beside the same GL work done directly. Written by")
    w("`scripts/performance.sh`; every figure below comes from that one run.")
    w("")
    w(f"- date: {datetime.datetime.now(datetime.timezone.utc).strftime('%Y-%m-%d %H:%M UTC')}")
    load = context.get("load_avg")
    load_text = f", load average at the start {', '.join(f'{x:.2f}' for x in load)}" if load else ""
    w(f"- machine: {os.cpu_count()} CPUs (nproc), {cpu_model()}{load_text}")
    w(f"- build: native preset, {build_type} ({flags}), {context.get('plugin_build', '')}; the benchmark program"
      " links the plugin's code in-process (kestrano_core)")
    w(f"- GL: {context.get('gl_renderer', 'no Mesa context')}, {context.get('gl_version', '')}; "
      "null GL: every entry point returns 0 at once")
    if args.settings:
        w(f"- runs: {args.settings}")
    w("")
    w("Columns: ns per call is the CPU time of the benchmark thread per call in the fastest of the repetitions")
    w("(the machine is shared: interference only adds time; the medians are in the program's JSON output);")
    w("*plugin* calls the registration's handler on a lean call context (`refhost::FastCall`, parameters set once),")
    w("*direct* makes the same GL calls through `kestrano::gl` with the same arguments; ratio = plugin / direct.")
    w("*own instr.* is what the handler executes itself per call over the null GL (callgrind: its inclusive cost")
    w("less its calls into the host's slot functions and into GL), C library calls included.")
    w("*host instr.* is what the call context's slot functions it called executed (the host's share, not the plugin's).")
    w("*allocs* counts the heap blocks the plugin's code takes per call (null GL / Mesa).")
    w("Commands that create what they act on, or use it up, run with the matching delete, detach, create or")
    w("attach after or before each call, in both columns alike.")
    w("")
    w("| # | command | null plugin | null direct | ratio | Mesa plugin | Mesa direct | ratio | own instr. | host instr. | allocs |")
    w("|--:|---|--:|--:|--:|--:|--:|--:|--:|--:|--:|")

    commands = {}
    for position in sorted(own):
        row = own[position]
        label = row.get("command", str(position))
        commands[position] = row
        np_, nd = get(f"null/{label}/plugin"), get(f"null/{label}/direct")
        mp, md = get(f"mesa/{label}/plugin"), get(f"mesa/{label}/direct")
        allocs = f"{fmt_allocs(get(f'null/{label}/plugin', 'allocs'))} / {fmt_allocs(get(f'mesa/{label}/plugin', 'allocs'))}"
        w(f"| {position} | {label} | {ns(np_)} | {ns(nd)} | {fmt_ratio(ratio(np_, nd))} | {ns(mp)} | {ns(md)} | "
          f"{fmt_ratio(ratio(mp, md))} | {row['own']:.0f} | {row.get('host', 0):.0f} | {allocs} |")
    w("")

    w("## LoadShaderSource on a 1 MiB file, and Prepare")
    w("")
    w("The file is GLSL-like text of exactly 1 MiB, once with LF and once with CRLF line ends. *plain read*: fopen,")
    w("fstat, malloc, fread, fclose of the same file. Over the null GL the command's time is its own work (open, read,")
    w("line ends, hand-over); on Mesa it includes what Mesa does with 1 MiB of source in glShaderSource.")
    w("")
    w("| case | ns per call | × plain read | allocs |")
    w("|---|--:|--:|--:|")
    large = {}
    for ends in ("LF", "CRLF"):
        plain = get(f"file/LoadShaderSource_1MiB_{ends}/fread")
        w(f"| plain read, {ends} | {ns(plain)} | 1.00 | {fmt_allocs(get(f'file/LoadShaderSource_1MiB_{ends}/fread', 'allocs'))} |")
        for backend, title in (("null", "null GL"), ("mesa", "Mesa")):
            name = f"{backend}/LoadShaderSource_1MiB_{ends}/plugin"
            large[(backend, ends)] = ratio(get(name), plain)
            w(f"| LoadShaderSource, {ends}, {title} | {ns(get(name))} | {fmt_ratio(large[(backend, ends)])} | "
              f"{fmt_allocs(get(name, 'allocs'))} |")
    w(f"| Prepare (prepareEntryPoints with the EGL resolver, every entry point) | {ns(get('mesa/Prepare/direct'))} | | "
      f"{fmt_allocs(get('mesa/Prepare/direct', 'allocs'))} |")
    w("")

    # Targets
    w("## Targets")
    w("")
    alloc_misses, instr_misses = [], []
    for position, row in sorted(commands.items()):
        label = row.get("command", str(position))
        name = label.split("[")[0]
        worst = max((get(f"{b}/{label}/plugin", "allocs") or 0.0) for b in ("null", "mesa"))
        if name not in ALLOCATING and worst > 0:
            alloc_misses.append(f"{label} ({fmt_allocs(worst)})")
        limit = SCALAR_INSTRUCTIONS if row.get("class") == "scalar" else OTHER_INSTRUCTIONS
        if row["own"] > limit:
            library = row.get("library", 0)
            share = f", {library:.0f} of them the C library's" if library >= 1 else ""
            instr_misses.append(f"{label} ({row['own']:.0f} > {limit}{share})")

    def verdict(misses):
        return "**pass**" if not misses else "**miss**: " + ", ".join(misses)

    w(f"- No heap allocation per call (except LoadShaderSource and the string results; every array here is within"
      f" 16 elements / 4 matrices): {verdict(alloc_misses)}")
    w(f"- Own instructions at most {SCALAR_INSTRUCTIONS} for the scalar commands (integers and floats only, by value"
      f" or by reference), at most {OTHER_INSTRUCTIONS} for the rest: {verdict(instr_misses)}")
    by_label = {row.get("command"): row for row in commands.values()}
    for label, limit in RATIO_TARGETS.items():
        plugin, direct_ns = get(f"mesa/{label}/plugin"), get(f"mesa/{label}/direct")
        host = get(f"mesa/{label}/host")
        r = ratio(plugin, direct_ns)
        state = "—" if r is None else ("**pass**" if r <= limit else "**miss**")
        detail = ""
        if r is not None and label in by_label:
            row = by_label[label]
            detail = (f" (plugin {ns(plugin)} ns, direct {ns(direct_ns)} ns: {plugin - direct_ns:.1f} ns more, for"
                      f" {row['own']:.0f} own and {row.get('host', 0):.0f} host instructions)")
        w(f"- {label} on llvmpipe at most {limit:.2f} × direct: {fmt_ratio(r)} {state}{detail}")
        if r is not None and host is not None:
            w(f"  - with no plugin code at all, the host's calls of the command and the GL call alone: {ns(host)} ns,"
              f" {fmt_ratio(ratio(host, direct_ns))} × direct; the plugin adds {round(plugin - host, 1) + 0.0:.1f} ns to that")
    r = large[("null", "LF")]
    state = "—" if r is None else ("**pass**" if r <= LARGE_FILE_RATIO else "**miss**")
    w(f"- LoadShaderSource on 1 MiB at most {LARGE_FILE_RATIO} × the plain read (LF, null GL): {fmt_ratio(r)} {state}")
    crlf = large[("null", "CRLF")]
    if crlf is not None:
        w(f"  - the same file with CRLF line ends, each CR removed in place (line by line until the text has moved"
          f" by 16 bytes, then 16 bytes at a time): {fmt_ratio(crlf)} × the plain read")
    w("")
    library = [f"{row.get('command')} {row['library']:.0f}" for _, row in sorted(commands.items()) if row.get("library", 0) >= 1]
    if library:
        w("Of the own instructions, the C library's (file and directory calls, heap): " + ", ".join(library) + ".")
        w("")
    skipped = sorted(name for name, run in runs.items() if "error" in run)
    if skipped:
        w("Not measured: " + ", ".join(f"{name} ({runs[name]['error']})" for name in skipped))
        w("")
    sys.stdout.write("\n".join(out))


if __name__ == "__main__":
    main()
