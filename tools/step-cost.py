#!/usr/bin/env python3
"""Instructions per step, from two callgrind runs of different length.

Run a program twice under callgrind, the second run N steps longer than the first, e.g.

    valgrind --tool=callgrind --callgrind-out-file=a.out build/bench/fighter_step/fighter_step --state_hash=100
    valgrind --tool=callgrind --callgrind-out-file=b.out build/bench/fighter_step/fighter_step --state_hash=200

then

    tools/step-cost.py a.out b.out 100              # the costliest functions per step, inclusive
    tools/step-cost.py a.out b.out 100 --callees 'RagdollController::PreStep'

Setting-up costs cancel out; what is left is the cost of the N extra steps divided by N. The
game's headless matches work the same way: sim --matches 1 --seed 1 --max-seconds 3 and 6 differ
by 150 physics steps.
"""

import argparse
import re
import subprocess
import sys

COST = re.compile(r"\s*([\d,]+)\s+\([^)]*\)\s+(.*)$")
CALLS = re.compile(r"\s*\(([\d,]+)x\)$")


def short_name(text):
    """A function's name without its file and object file."""
    text = re.sub(r"\s*\[[^\]]*\]$", "", text.strip())
    return re.sub(r"^[^:]*:", "", text) if not text.startswith("???") else text[4:]


def annotate(out_file, tree):
    args = ["callgrind_annotate", "--inclusive=yes", "--threshold=100"]
    if tree:
        args.append("--tree=calling")
    return subprocess.run(args + [out_file], check=True, capture_output=True, text=True).stdout


def totals(out_file):
    """Inclusive cost of every function (call-site lines left out)."""
    costs = {}
    for line in annotate(out_file, False).splitlines():
        m = COST.match(line)
        if not m or CALLS.search(m.group(2)):
            continue
        name = short_name(m.group(2))
        costs[name] = max(costs.get(name, 0), int(m.group(1).replace(",", "")))
    return costs


def callees(out_file, function):
    """Inclusive cost of each call a function makes, summed over its call sites."""
    lines = annotate(out_file, True).splitlines()
    costs = {}
    for i, line in enumerate(lines):
        if "*  " not in line or function not in line:
            continue
        for callee in lines[i + 1:]:
            if ">" not in callee[:40]:
                break
            m = re.match(r"\s*([\d,]+)\s+\([^)]*\)\s+>\s+(.*?)\s*\([\d,]+x\)", callee)
            if m:
                name = short_name(m.group(2))
                costs[name] = costs.get(name, 0) + int(m.group(1).replace(",", ""))
        break
    return costs


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("shorter", help="callgrind output of the shorter run")
    parser.add_argument("longer", help="callgrind output of the longer run")
    parser.add_argument("steps", type=float, help="how many more steps the longer run made")
    parser.add_argument("--callees", metavar="NAME", help="break down one function (part of its name)")
    parser.add_argument("--top", type=int, default=40, help="rows to print")
    args = parser.parse_args()

    if args.callees:
        before, after = callees(args.shorter, args.callees), callees(args.longer, args.callees)
    else:
        before, after = totals(args.shorter), totals(args.longer)
    if not after:
        sys.exit("nothing found" + (f" for '{args.callees}'" if args.callees else ""))
    rows = sorted(((after[k] - before.get(k, 0), k) for k in after), reverse=True)
    for cost, name in rows[: args.top]:
        print(f"{cost / args.steps / 1000:9.1f}k  {name[:150]}")


if __name__ == "__main__":
    main()
