#!/usr/bin/env bash
# Start-up against the yardstick: process start to the first frame on screen, then quit, for
# `latchkey --first-frame` with an empty raster cache (a player's very first start) and a warm one,
# a bare SDL window (the floor: create, clear, one rectangle, present, quit) and a minimal window of
# a common 2D framework (bench/yardstick, Debian's `love`). One run of each per round, the order
# turning each round, so all four see the same machine. Prints medians and quartiles of wall time and
# peak memory, the ratios to the yardstick, and how loaded the machine was. CPU is the process's own
# (user and system): what is left of the wall is waiting, mostly on the display server.
# Usage: bench/startup.sh [RUNS] (default 10). The measured programs run pinned to one core
# (BENCH_CPU, default the last), the X server to another (BENCH_X_CPU); starts Xvfb when there is
# no display. BEFORE=path/to/latchkey adds the cold and warm runs of another build to the same rounds,
# to compare a change with what it replaces.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10}
bin=${LATCHKEY:-build/latchkey}
bare=${BARE_WINDOW:-$(dirname "$bin")/bench/bare_window}
[ -x "$bin" ] || { echo "build first: $bin is missing" >&2; exit 1; }
[ -x "$bare" ] || { echo "build first: $bare is missing" >&2; exit 1; }
command -v love >/dev/null || { echo "the yardstick needs Debian's love package (apt-get install love)" >&2; exit 1; }
cores=$(nproc --all)
export BENCH_CPU=${BENCH_CPU:-$((cores - 1))}
export BENCH_X_CPU=${BENCH_X_CPU:-$((cores > 1 ? cores - 2 : 0))}
if [ -z "${DISPLAY:-}" ]; then
  exec taskset -c "$BENCH_X_CPU" xvfb-run -a -s "-screen 0 1920x1080x24" bash "$0" "$@"
fi
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
before=${BEFORE:-}
[ -z "$before" ] || [ -x "$before" ] || { echo "BEFORE=$before is not a program" >&2; exit 1; }
# The warm runs share a cache filled by half a second of play, as a first session fills it (a first
# frame may show a large picture from a rough raster and keep the sharp one a frame later).
XDG_CACHE_HOME="$work/cache" "$bin" --seconds 0.5 --data-dir "$work/data" >/dev/null 2>&1 || true
[ -z "$before" ] || XDG_CACHE_HOME="$work/cache-before" "$before" --seconds 0.5 --data-dir "$work/data" >/dev/null 2>&1 || true
python3 - "$runs" "$BENCH_CPU" "$work" "$bin" "$bare" "$before" <<'EOF'
import os, statistics, sys, time
runs, cpu, work, bin_, bare, before = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5], sys.argv[6]
os.sched_setaffinity(0, {cpu})
def load():
    with open("/proc/loadavg") as f:
        return f.read().split()[0]
def run(argv, env):
    full = dict(os.environ, **env)
    null = os.open(os.devnull, os.O_WRONLY)
    start = time.perf_counter()
    pid = os.posix_spawnp(argv[0], argv, full, file_actions=[(os.POSIX_SPAWN_DUP2, null, 1),
                                                           (os.POSIX_SPAWN_DUP2, null, 2)])
    _, status, usage = os.wait4(pid, 0)
    wall = time.perf_counter() - start
    os.close(null)
    return wall, usage.ru_maxrss / 1024.0, usage.ru_utime + usage.ru_stime
data = os.path.join(work, "data")
kinds = {
    "cold": lambda i: ([bin_, "--first-frame", "--data-dir", data],
                       {"XDG_CACHE_HOME": os.path.join(work, "cold%d" % i)}),
    "warm": lambda i: ([bin_, "--first-frame", "--data-dir", data], {"XDG_CACHE_HOME": os.path.join(work, "cache")}),
    "bare": lambda i: ([bare], {}),
    "yardstick": lambda i: (["love", "bench/yardstick"], {}),
}
if before:
    kinds["cold-before"] = lambda i: ([before, "--first-frame", "--data-dir", data],
                                      {"XDG_CACHE_HOME": os.path.join(work, "before%d" % i)})
    kinds["warm-before"] = lambda i: ([before, "--first-frame", "--data-dir", data],
                                      {"XDG_CACHE_HOME": os.path.join(work, "cache-before")})
order = list(kinds)
seen = {k: [] for k in kinds}
load_before = load()
for i in range(runs):
    turn = order[i % len(order):] + order[:i % len(order)]
    for k in turn:
        seen[k].append(run(*kinds[k](i)))
load_after = load()
def quartiles(xs):
    q = statistics.quantiles(xs, n=4) if len(xs) > 1 else [xs[0]] * 3
    return q[0], statistics.median(xs), q[2]
med = {}
for k in kinds:
    w = quartiles([s[0] for s in seen[k]])
    m = quartiles([s[1] for s in seen[k]])
    c = quartiles([s[2] for s in seen[k]])
    med[k] = (w[1], m[1])
    print("%-10s wall %.3f s (%.3f-%.3f)  CPU %.3f s (%.3f-%.3f)  peak %.1f MiB (%.1f-%.1f)  median and quartiles of %d"
          % (k, w[1], w[0], w[2], c[1], c[0], c[2], m[1], m[0], m[2], len(seen[k])))
y = med["yardstick"]
for k in [k for k in kinds if k != "yardstick"]:
    print("%-10s / yardstick: wall %.2f, memory %.2f" % (k, med[k][0] / y[0], med[k][1] / y[1]))
print("machine: %d cores, measured on core %d, load average %s before, %s after"
      % (os.cpu_count(), cpu, load_before, load_after))
EOF
