#!/usr/bin/env python3
"""Compares Google Benchmark JSON results with the stored baseline (see tools/ci/bench.sh).

  bench_compare.py --ratio R BASELINE RESULT.json...   fails when a benchmark's CPU time is more than R
                                                       times its stored time scaled by the machine
  bench_compare.py --renew BASELINE RESULT.json...     writes the results as the new baseline
"""
import json
import sys

CALIBRATION = "BM_Calibration"
UNIT_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def read_results(paths):
    times = {}
    for path in paths:
        with open(path) as f:
            data = json.load(f)
        for b in data.get("benchmarks", []):
            if b.get("run_type", "iteration") != "iteration" or "error_occurred" in b:
                continue
            times[b["name"]] = b["cpu_time"] * UNIT_NS[b.get("time_unit", "ns")]
    return times


def main(argv):
    renew = False
    ratio = 3.0
    args = argv[1:]
    if args and args[0] == "--renew":
        renew = True
        args = args[1:]
    elif len(args) > 1 and args[0] == "--ratio":
        ratio = float(args[1])
        args = args[2:]
    if len(args) < 2:
        print(__doc__)
        return 2
    baseline_path, results = args[0], args[1:]
    now = read_results(results)
    if CALIBRATION not in now:
        print(f"bench: no {CALIBRATION} in the results")
        return 1
    if renew:
        with open(baseline_path, "w") as f:
            json.dump({"cpu_ns": {k: round(v, 3) for k, v in sorted(now.items())}}, f, indent=1)
            f.write("\n")
        print(f"bench: {len(now)} times stored in {baseline_path}")
        return 0
    with open(baseline_path) as f:
        stored = json.load(f)["cpu_ns"]
    if CALIBRATION not in stored:
        print(f"bench: {baseline_path} has no {CALIBRATION}; renew it (tools/ci/bench.sh --renew)")
        return 1
    speed = now[CALIBRATION] / stored[CALIBRATION]
    print(f"bench: this machine takes {speed:.2f} times the stored calibration time")
    slow = []
    worst = (0.0, "")
    for name in sorted(now):
        if name == CALIBRATION:
            continue
        if name not in stored:
            print(f"bench: {name}: no stored time (renew with tools/ci/bench.sh --renew)")
            continue
        r = now[name] / (stored[name] * speed)
        worst = max(worst, (r, name))
        if r > ratio:
            slow.append(f"bench: {name}: {now[name]:.0f} ns, {r:.1f} times its stored time (limit {ratio:g})")
    for name in sorted(set(stored) - set(now)):
        print(f"bench: {name}: stored but not run")
    for line in slow:
        print(line)
    if slow:
        return 1
    print(f"bench: {len(now) - 1} benchmarks within {ratio:g} times their stored times"
          f" (the most: {worst[1]}, {worst[0]:.2f})")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
