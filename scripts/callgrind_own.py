#!/usr/bin/env python3
"""Instructions each command handler executes itself, from a callgrind profile of `kestrano_bench --callgrind-loop N`.

The benchmark program calls every registration's handler N times from a function of its own,
bench::ownCostLoop<position>, with collection switched on only inside those loops. For each loop this reads
the handler it calls and counts what the handler costs per call without what it calls into the host (the
call-context slot functions, refhost::FastCall::...) and into GL (the null GL's functions, nullgl::...):

    own = (inclusive cost of the handler
           - inclusive cost of its calls into host slot functions and GL functions) / calls

Calls the handler makes into functions of its own (and into the C library) stay in: they are the plugin's work.
A slot or GL call made inside such a function is taken off in proportion to the calls that came from this
handler. The C library's share is reported apart as well.

usage: callgrind_own.py PROFILE [--positions FILE] [--json]
  PROFILE     the callgrind.out file
  --positions the program's own output in that mode: "position<TAB>command<TAB>class" lines
"""
import argparse
import json
import re
import sys
from collections import defaultdict

LOOP = re.compile(r"ownCostLoop<(\d+)>")
# The benchmark's counting wrappers around the C library's heap functions (linked with --wrap): a call of
# malloc or free by the handler is the C library's work, and the count around it the benchmark's.
HEAP_WRAPPER = re.compile(r"__wrap_(malloc|calloc|realloc|free)\b")
HOST = re.compile(r"^(?:[\w:<>]+ )?refhost::FastCall::")
GL = re.compile(r"^(?:[\w:<>]+ )?nullgl::")


class Profile:
    def __init__(self):
        self.self_cost = defaultdict(int)
        # (caller, callee) -> [calls, inclusive cost]
        self.edges = defaultdict(lambda: [0, 0])
        self.object_of = {}
        self.main_object = None


def parse(path):
    """Reads the parts of the format this needs: function names (compressed or not), self costs and calls."""
    profile = Profile()
    names = {"fn": {}, "ob": {}}
    position_columns = 1
    event_index = 0
    current_fn = None
    current_ob = None
    callee = None
    pending_calls = None  # the count of a "calls=" line, whose cost line comes next

    def resolve(kind, value):
        value = value.strip()
        match = re.match(r"^\((\d+)\)(?:\s+(.*))?$", value)
        if not match:
            return value
        table = names[kind]
        if match.group(2) is not None:
            table[match.group(1)] = match.group(2)
        return table.get(match.group(1), value)

    with open(path, encoding="utf-8", errors="replace") as profile_file:
        for raw in profile_file:
            line = raw.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            if line.startswith("positions:"):
                position_columns = len(line.split(":", 1)[1].split())
                continue
            if line.startswith("events:"):
                events = line.split(":", 1)[1].split()
                event_index = events.index("Ir") if "Ir" in events else 0
                continue
            if line.startswith("cmd:"):
                continue
            key, sep, value = line.partition("=")
            if sep and key in ("ob", "cob"):
                name = resolve("ob", value)
                if key == "ob":
                    current_ob = name
                continue
            if sep and key == "fn":
                current_fn = resolve("fn", value)
                profile.object_of.setdefault(current_fn, current_ob)
                if profile.main_object is None and LOOP.search(current_fn):
                    profile.main_object = current_ob
                continue
            if sep and key == "cfn":
                callee = resolve("fn", value)
                continue
            if sep and key == "calls":
                pending_calls = int(value.split()[0])
                continue
            if sep and key in ("fl", "fi", "fe", "cfi", "cfl", "jump", "jcnd"):
                continue
            if line[0] in "0123456789+-*":
                fields = line.split()
                costs = fields[position_columns:]
                cost = int(costs[event_index]) if len(costs) > event_index else 0
                if pending_calls is not None:
                    edge = profile.edges[(current_fn, callee)]
                    edge[0] += pending_calls
                    edge[1] += cost
                    pending_calls = None
                else:
                    profile.self_cost[current_fn] += cost
    return profile


def own_costs(profile):
    """Per loop position: the handler, its calls, and per call its own instructions, the C library's share of
    them, and the instructions of the host's slot functions it called."""
    callees = defaultdict(list)
    calls_into = defaultdict(int)
    for (caller, target), (calls, _) in profile.edges.items():
        callees[caller].append(target)
        calls_into[target] += calls

    def outside(fn):
        """Inclusive cost of fn's calls into the host, into GL, and into other objects (the C library)."""
        memo = {}

        def walk(f, seen):
            if f in memo:
                return memo[f]
            host = gl = library = 0.0
            for target in callees[f]:
                calls, inclusive = profile.edges[(f, target)]
                if HOST.search(target):
                    host += inclusive
                    continue
                if GL.search(target):
                    gl += inclusive
                    continue
                if target in seen:
                    continue
                if profile.object_of.get(target) not in (None, profile.main_object) or HEAP_WRAPPER.search(target):
                    library += inclusive
                    continue
                # Slot, GL and library calls further down, in the share of the target's calls made from here.
                share = calls / calls_into[target] if calls_into[target] else 0.0
                inner = walk(target, seen | {target})
                host += inner[0] * share
                gl += inner[1] * share
                library += inner[2] * share
            memo[f] = (host, gl, library)
            return memo[f]

        return walk(fn, {fn})

    results = {}
    for fn in list(profile.self_cost.keys()) + [caller for caller, _ in profile.edges]:
        match = LOOP.search(fn or "")
        if not match or int(match.group(1)) in results:
            continue
        handlers = [(target, profile.edges[(fn, target)]) for target in callees[fn]]
        if not handlers:
            continue
        handler, (calls, inclusive) = max(handlers, key=lambda item: item[1][0])
        host, gl, library = outside(handler)
        results[int(match.group(1))] = {
            "handler": handler,
            "calls": calls,
            "own": (inclusive - host - gl) / calls,
            "library": library / calls,
            "host": host / calls,
        }
    return results


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("profile")
    parser.add_argument("--positions")
    parser.add_argument("--json", action="store_true", help="one JSON object instead of a table")
    args = parser.parse_args()

    labels = {}
    if args.positions:
        with open(args.positions, encoding="utf-8") as positions:
            for row in positions:
                fields = row.rstrip("\n").split("\t")
                if len(fields) >= 3 and fields[0].isdigit():
                    labels[int(fields[0])] = {"command": fields[1], "class": fields[2]}

    results = own_costs(parse(args.profile))
    if not results:
        sys.exit("callgrind_own.py: no ownCostLoop<position> in " + args.profile)
    if args.json:
        out = {}
        for position, row in sorted(results.items()):
            row = dict(row)
            for key in ("own", "library", "host"):
                row[key] = round(row[key], 2)
            row.update(labels.get(position, {}))
            out[str(position)] = row
        json.dump(out, sys.stdout, indent=1)
        print()
        return
    print("  #  command                                  own  (C library)   host slots")
    for position, row in sorted(results.items()):
        command = labels.get(position, {}).get("command", row["handler"])
        print(f"{position:3d}  {command:34s} {row['own']:10.1f}  ({row['library']:8.1f}) {row['host']:10.1f}")


if __name__ == "__main__":
    main()
