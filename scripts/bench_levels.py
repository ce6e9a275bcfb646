#!/usr/bin/env python3
"""Every benchmark of two builds side by side: the same programs built at two optimisation levels,
run in turns on this machine in one session, each benchmark's best of the rounds kept.

Our own time is what is compared: a side-by-side benchmark's "ours_" rate, else the benchmark's
processor time. The reference half of a side-by-side benchmark is listed apart: most are plain
loops of the benchmark's own, built at the same level, so they move with it too.

usage: bench_levels.py BUILD_A BUILD_B [--rounds N] [--filter REGEX] [--record FILE] [--table-only]
  prints a markdown table of B's time over A's per benchmark, their geometric mean and the worst.
  --record keeps every run's times in FILE (one JSON line each) and counts the runs already there,
  so that later sessions can add rounds to the benchmarks that need them.
"""
import argparse
import json
import math
import os
import re
import subprocess
import sys
import tempfile


def programs(build):
    folder = os.path.join(build, "bench")
    return sorted(n for n in os.listdir(folder)
                  if n.startswith("bench_") and os.access(os.path.join(folder, n), os.X_OK)
                  and os.path.isfile(os.path.join(folder, n)))


def run(build, name, min_time):
    # Some benchmarks print their own lines on standard output: the figures go to a file.
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        command = [os.path.join(build, "bench", name), f"--benchmark_out={out.name}", "--benchmark_out_format=json",
                   f"--benchmark_min_time={min_time}"]
        result = subprocess.run(command, capture_output=True, text=True, timeout=1800,
                                env=dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy"))
        if result.returncode != 0:
            raise RuntimeError(f"{name} in {build}: status {result.returncode}\n{result.stderr[-2000:]}")
        text = out.read().decode()
    times = {}
    # A counter divided by zero prints as a bare nan or inf, which is not JSON.
    text = re.sub(r'(?<=: )-?(nan|inf)\b', "null", text)
    for entry in json.loads(text)["benchmarks"]:
        if entry.get("error_occurred") or entry.get("run_type", "iteration") != "iteration":
            continue
        key = f"{name}/{entry['name']}"
        ours = [v for k, v in entry.items() if k.startswith("ours_") and isinstance(v, (int, float)) and v > 0]
        refs = [v for k, v in entry.items() if k.startswith("ref_") and isinstance(v, (int, float)) and v > 0]
        if ours:
            times[key] = ("ours", 1.0 / ours[0])
            if refs:
                times[key + " (reference)"] = ("reference", 1.0 / refs[0])
        else:
            times[key] = ("plain", entry["cpu_time"])
    return times


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("a")
    parser.add_argument("b")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--filter", default="")
    parser.add_argument("--min-time", default="0.2")
    parser.add_argument("--record")
    parser.add_argument("--table-only", action="store_true")
    args = parser.parse_args()
    names = [n for n in programs(args.a) if n in programs(args.b) and re.search(args.filter, n)]
    best = {args.a: {}, args.b: {}}
    kinds = {}

    def keep(build, key, kind, t):
        kinds[key] = kind
        best[build][key] = min(t, best[build].get(key, math.inf))

    if args.record and os.path.exists(args.record):
        with open(args.record) as f:
            for line in f:
                entry = json.loads(line)
                if entry["build"] in best and re.search(args.filter, entry["key"]):
                    keep(entry["build"], entry["key"], entry["kind"], entry["time"])
    record = open(args.record, "a") if args.record else None
    for round_ in range(0 if args.table_only else args.rounds):
        for name in names:
            # Turns alternate which build goes first, so that a drift of the machine favours neither.
            order = (args.a, args.b) if round_ % 2 == 0 else (args.b, args.a)
            for build in order:
                try:
                    for key, (kind, t) in run(build, name, args.min_time).items():
                        keep(build, key, kind, t)
                        if record:
                            record.write(json.dumps({"build": build, "key": key, "kind": kind, "time": t}) + "\n")
                            record.flush()
                except (RuntimeError, subprocess.TimeoutExpired, json.JSONDecodeError) as error:
                    print(f"bench_levels: {error}", file=sys.stderr)
        print(f"bench_levels: round {round_ + 1} of {args.rounds} done", file=sys.stderr)
    rows = []
    for key in sorted(set(best[args.a]) & set(best[args.b])):
        rows.append((key, kinds[key], best[args.a][key], best[args.b][key], best[args.b][key] / best[args.a][key]))
    ours = [r for r in rows if r[1] != "reference"]
    refs = [r for r in rows if r[1] == "reference"]

    def geomean(values):
        return math.exp(sum(math.log(v) for v in values) / len(values)) if values else float("nan")

    print(f"| benchmark | {os.path.basename(args.a)} | {os.path.basename(args.b)} | ratio |")
    print("|---|---:|---:|---:|")
    for key, kind, ta, tb, ratio in rows:
        print(f"| {key} | {ta:.4g} | {tb:.4g} | {ratio:.3f} |")
    worst = max(ours, key=lambda r: r[4]) if ours else None
    print()
    print(f"ours: {len(ours)} benchmarks, geometric mean of the ratios {geomean([r[4] for r in ours]):.3f}"
          + (f", worst {worst[4]:.3f} ({worst[0]})" if worst else ""))
    if refs:
        spread = [r[4] for r in refs]
        print(f"references (listed apart): {len(refs)}, geometric mean "
              f"{geomean(spread):.3f}, range {min(spread):.3f}-{max(spread):.3f}")


if __name__ == "__main__":
    main()
