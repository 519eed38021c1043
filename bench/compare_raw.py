#!/usr/bin/env python3
"""The game's frame beside the raw floor (bench/raw/raw_frame: plain SDL, the same quads in one
SDL_RenderGeometry call, the same target and read-back), and the cold start of both.

    bench/compare_raw.py [--build build] [--reps 5] [--frames 300] [--only REGEX]

Each repetition runs the game's frame benchmarks (bench_gameplay_frame, one process) and then the
raw program on the quads those benchmarks recorded, so the two sides of a pair share the
machine's state of the moment. Ratios are game / raw per repetition; min / median / max over the
repetitions. Wall time is per frame; CPU is the main thread's (Google Benchmark's CPU time and
the raw program's CLOCK_THREAD_CPUTIME_ID). The cold start is headless, from the spawn of the
process to its "first frame drawn" line (the game's after its first frame went to GL, the raw
program's after its first frame was also read back): `vexel --headless --frames=1` (a first
launch: a fresh data directory) against `raw_frame ... 1`; CPU (all threads) and peak RSS are
the whole run's, the game's including its save at exit. Last, the number of shared libraries
each program has the loader map at start.
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import tempfile
import time

PAIRS = [
    # (game benchmark, dump, raw read-back)
    ("BM_IdleFrame", "idle", False),
    ("BM_IdleFrameReadBack", "idle", True),
    ("BM_FrameWithClearingWave", "wave", False),
    ("BM_FrameWithClearingWaveReadBack", "wave", True),
    # 300 snowflakes, a row-and-column wave and the pause popup opening
    ("BM_BusiestFrame", "busiest", False),
    ("BM_BusiestFrameReadBack", "busiest", True),
]
SIZES = [(768, 1152), (1536, 2304)]


def spread(values):
    return "%.2f / %.2f / %.2f" % (min(values), statistics.median(values), max(values))


def run_timed(command, env=None):
    """Runs a process; returns (wall s, cpu s of all its threads, peak RSS MiB, stdout)."""
    start = time.monotonic()
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
    out = process.stdout.read().decode()
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.monotonic() - start
    if os.waitstatus_to_exitcode(status) != 0:
        raise SystemExit("failed: %s" % " ".join(command))
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0, out


def time_to_first_frame(command, env=None):
    """Runs a process to its end; returns (s from the spawn to its "first frame drawn" line on
    standard error, cpu s of all its threads over the whole run, peak RSS MiB)."""
    start = time.monotonic()
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
    first = None
    for line in process.stderr:
        if first is None and b"first frame drawn" in line:
            first = time.monotonic() - start
    _, status, usage = os.wait4(process.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0 or first is None:
        raise SystemExit("failed or no first frame: %s" % " ".join(command))
    return first, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0


def linked_libraries(program):
    """The shared libraries the dynamic loader maps before main() (ldd's list): what a start pays
    for before its first line of code, whatever it opens later at run time."""
    out = subprocess.run(["ldd", program], capture_output=True, text=True, check=True).stdout
    return sum(1 for line in out.splitlines() if line.strip())


def raw_frame(build, dump, atlas, frames, read_back):
    command = [os.path.join(build, "bench", "raw_frame"), dump, atlas, str(frames)]
    if read_back:
        command.append("--read-back")
    _, _, _, out = run_timed(command)
    fields = out.split()
    values = dict(zip(fields[0::2], fields[1::2]))
    return float(values["wall_us"]), float(values["cpu_us"])


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build")
    parser.add_argument("--reps", type=int, default=5)
    parser.add_argument("--frames", type=int, default=300, help="frames per raw measurement")
    parser.add_argument("--min-time", default="0.5", help="Google Benchmark's --benchmark_min_time")
    parser.add_argument("--cold-start-only", action="store_true", help="only the cold starts")
    parser.add_argument("--only", default="", help="only the frame benchmarks whose names match (e.g. Busiest)")
    parser.add_argument("--no-cold-start", action="store_true", help="only the frames")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    atlas = os.path.join(build, "resources", "GameUI.png")
    bench = os.path.join(build, "bench", "bench_gameplay_frame")
    dumps = tempfile.mkdtemp(prefix="vexel-quads-")
    env = dict(os.environ, VEXEL_QUAD_DUMP_DIR=dumps)

    print("cores %d, load %.2f %.2f %.2f" % ((os.cpu_count() or 0,) + os.getloadavg()))
    ratios = {}
    _, _, _, out = run_timed([bench, "--benchmark_filter=BM_IdleFrame/768", "--benchmark_min_time=0.01"], env=env)
    for rep in range(0 if args.cold_start_only else args.reps):
        command = [bench, "--benchmark_format=json", "--benchmark_min_time=%s" % args.min_time]
        if args.only:
            command.append("--benchmark_filter=" + args.only)
        _, _, _, out = run_timed(command, env=env)
        game = {b["name"]: b for b in json.loads(out)["benchmarks"]}
        for name, kind, read_back in PAIRS:
            for width, height in SIZES:
                key = "%s/%d/%d" % (name, width, height)
                if key not in game:
                    continue
                dump = os.path.join(dumps, "%s_%dx%d.quads" % (kind, width, height))
                raw_wall, raw_cpu = raw_frame(build, dump, atlas, args.frames, read_back)
                entry = ratios.setdefault(key, {"wall": [], "cpu": [], "game_wall": [], "raw_wall": [],
                                                "game_cpu": [], "raw_cpu": [], "allocs": []})
                entry["wall"].append(game[key]["real_time"] / raw_wall)
                entry["cpu"].append(game[key]["cpu_time"] / raw_cpu)
                entry["game_wall"].append(game[key]["real_time"])
                entry["raw_wall"].append(raw_wall)
                entry["game_cpu"].append(game[key]["cpu_time"])
                entry["raw_cpu"].append(raw_cpu)
                entry["allocs"].append(game[key].get("allocs/frame", 0.0))

    if ratios:
        print("\nper frame, game / raw (min / median / max over %d repetitions)" % args.reps)
    for key, entry in ratios.items():
        print("%-42s wall %s  (game %s us, raw %s us)" % (key, spread(entry["wall"]), spread(entry["game_wall"]),
                                                          spread(entry["raw_wall"])))
        print("%-42s cpu  %s  (game %s us, raw %s us), allocs/frame %s" % (
            "", spread(entry["cpu"]), spread(entry["game_cpu"]), spread(entry["raw_cpu"]), spread(entry["allocs"])))

    vexel = os.path.join(build, "apps", "desktop", "vexel")
    starts = {"wall": [], "cpu": [], "rss": [], "raw_wall": [], "raw_cpu": [], "raw_rss": []}
    for rep in range(0 if args.no_cold_start else args.reps):
        data = tempfile.mkdtemp(prefix="vexel-start-")
        wall, cpu, rss = time_to_first_frame([vexel, "--headless", "--frames=1", "--seed=1", "--data-dir=" + data],
                                             env=dict(os.environ, VEXEL_LOG_LEVEL="info"))
        shutil.rmtree(data, ignore_errors=True)
        raw_wall, raw_cpu, raw_rss = time_to_first_frame(
            [os.path.join(build, "bench", "raw_frame"), os.path.join(dumps, "idle_768x1152.quads"), atlas, "1"])
        for name, value in (("wall", wall), ("cpu", cpu), ("rss", rss), ("raw_wall", raw_wall),
                            ("raw_cpu", raw_cpu), ("raw_rss", raw_rss)):
            starts[name].append(value)
    if args.no_cold_start:
        print("load at the end %.2f %.2f %.2f" % os.getloadavg())
        shutil.rmtree(dumps, ignore_errors=True)
        return
    print("\ncold start headless at 768x1152: wall to the first frame, CPU and RSS of the whole run, "
          "game / raw (min / median / max)")
    for name in ("wall", "cpu", "rss"):
        ratio = [g / r for g, r in zip(starts[name], starts["raw_" + name])]
        unit = "MiB" if name == "rss" else "s"
        print("%-5s ratio %s  (game %s %s, raw %s %s)" % (name, spread(ratio), spread(starts[name]), unit,
                                                         spread(starts["raw_" + name]), unit))
    print("shared libraries loaded at start (ldd): game %d, raw %d" % (
        linked_libraries(vexel), linked_libraries(os.path.join(build, "bench", "raw_frame"))))
    print("load at the end %.2f %.2f %.2f" % os.getloadavg())
    shutil.rmtree(dumps, ignore_errors=True)


if __name__ == "__main__":
    main()
