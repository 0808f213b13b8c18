#!/usr/bin/env python3
"""Writes docs/coverage.md from one run of scripts/coverage.sh.

inputs: llvm-cov report (with the branch summary) and llvm-cov show (text) of src/, the file of reasons for
lines no test reaches, the repository's root and the tracked files of src/. Every run of uncovered lines must
match a reason: its file and the code its first line starts with. The markdown goes to standard output; the
exit status is 1 when a run has no reason (they are named on standard error).
"""
import argparse
import datetime
import os
import re
import sys


def report_rows(path):
    """file (relative to src/) -> {"lines", "missed_lines", "branches", "missed_branches"}, and the total."""
    rows, total = {}, None
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.split()
            if len(fields) != 13 or not (fields[0] == "TOTAL" or "/" in fields[0] or "." in fields[0]):
                continue
            try:
                numbers = [int(fields[i]) for i in (7, 8, 10, 11)]
            except ValueError:
                continue
            row = dict(zip(("lines", "missed_lines", "branches", "missed_branches"), numbers))
            if fields[0] == "TOTAL":
                total = row
            else:
                rows[fields[0]] = row
    return rows, total


def uncovered_runs(path, root):
    """(file relative to the root, first line, last line, code of the first line) for each run of consecutive
    lines that ran 0 times. Lines of template instantiations (the views llvm-cov nests under "|") count
    through the merged line above them."""
    runs, current_file, previous = [], None, None
    header = re.compile(r"^(/.*):$")
    counted = re.compile(r"^ *(\d+)\| *([0-9.kMG]*)\|(.*)$")
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            match = header.match(line)
            if match:
                current_file = os.path.relpath(match.group(1), root)
                previous = None
                continue
            match = counted.match(line)
            if current_file is None or not match:
                continue
            number, count, code = int(match.group(1)), match.group(2), match.group(3)
            if count != "0":
                previous = None
                continue
            if previous is not None and previous[2] == number - 1:
                previous[2] = number
            else:
                previous = [current_file, number, number, code.strip()]
                runs.append(previous)
    return [tuple(run) for run in runs]


def read_reasons(path):
    """[(file, code prefix, reason)] from lines "file | code the run starts with | reason"."""
    reasons = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            if not line.strip() or line.startswith("#"):
                continue
            parts = [part.strip() for part in line.split("|", 2)]
            if len(parts) == 3:
                reasons.append(tuple(parts))
    return reasons


def percent(missed, count):
    return "—" if count == 0 else f"{100.0 * (count - missed) / count:.1f}%"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--report", required=True)
    parser.add_argument("--lines", required=True)
    parser.add_argument("--reasons", required=True)
    parser.add_argument("--root", required=True)
    parser.add_argument("sources", nargs="+", help="every tracked file of src/")
    args = parser.parse_args()

    rows, total = report_rows(args.report)
    runs = uncovered_runs(args.lines, args.root)
    reasons = read_reasons(args.reasons)

    out = []
    w = out.append
    w("# Coverage")
    w("")
    w("Which lines and branches of `src/` the tests reach: clang's source-based coverage of the native build over")
    w("the unit tests, the fuzz corpus (`corpus_tests`), the real-GL tests and the tool tests, of the plugin and of")
    w("the checked plugin (`checked_unit_tests`, `checked_corpus_tests`, `real_tests --checked`). Written by")
    w(f"`scripts/coverage.sh` ({datetime.datetime.now(datetime.timezone.utc).strftime('%Y-%m-%d')}); the report line"
      " by line, branches included, is")
    w("`build/coverage/html/index.html`. Every line no test reaches is named below with the reason, from")
    w("`tests/coverage_unreached.txt`; the script fails on any other.")
    w("")
    w("| file | lines | covered | branches | covered |")
    w("|---|--:|--:|--:|--:|")
    for name in sorted(rows):
        r = rows[name]
        w(f"| src/{name} | {r['lines']} | {percent(r['missed_lines'], r['lines'])} | {r['branches']} | "
          f"{percent(r['missed_branches'], r['branches'])} |")
    if total:
        w(f"| **all** | {total['lines']} | {percent(total['missed_lines'], total['lines'])} | {total['branches']} | "
          f"{percent(total['missed_branches'], total['branches'])} |")
    w("")

    measured = {"src/" + name for name in rows}
    elsewhere = [s for s in args.sources
                 if s.startswith("src/") and s.endswith((".cpp", ".rc")) and s not in measured]
    unexplained = []
    w("## Lines no test reaches, and why")
    w("")
    w("| where | code | why |")
    w("|---|---|---|")
    for source in elsewhere:
        reason = next((r for f, code, r in reasons if f == source and code == "*"), None)
        if reason is None:
            unexplained.append(f"{source}: not in the native build")
        w(f"| {source} | (the whole file) | {reason or '**no reason given**'} |")
    for file, first, last, code in runs:
        reason = next((r for f, prefix, r in reasons if f == file and code.startswith(prefix)), None)
        where = f"{file}:{first}" + (f"-{last}" if last != first else "")
        if reason is None:
            unexplained.append(f"{where}: {code}")
        w(f"| {where} | `{code}` | {reason or '**no reason given**'} |")
    w("")
    sys.stdout.write("\n".join(out))
    if unexplained:
        sys.stderr.write("coverage: lines no test reaches, for no reason given in " + args.reasons + ":\n")
        for line in unexplained:
            sys.stderr.write("  " + line + "\n")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
