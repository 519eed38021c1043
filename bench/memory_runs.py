#!/usr/bin/env python3
"""Peak memory of headless runs: flat in the number of frames, and near the raw floor.

    bench/memory_runs.py [--build build] [--reps 3] [--short 300] [--long 30000] [--drops 10000]
                         [--drops-per-run 0] [--jobs 3] [--size 768x1152] [--sample-seconds 30]

Three measurements, each printed as min / median / max over its runs, with the peak RSS taken
from the kernel's accounting of the finished process (wait4's ru_maxrss, what /usr/bin/time -v
reports as "Maximum resident set size"):

  frames   `vexel --headless --frames=N` for the short and the long frame count (--reps runs of
           each), and the ratio long / short: flat when it stays within 1.10.
  raw      bench/raw/raw_frame replaying the quads of the game's own last frame (recorded by the
           short run with --dump-quads) for the same frame counts on the same target size, and
           the game / raw ratio at each count.
  autoplay `vexel --headless --autoplay=N` until --drops drops have been made in all, each run
           playing game after game (continue once, then replay) for up to --drops-per-run drops,
           runs side by side --jobs at a time (seeds 1, 2, ...); should a run end early, more runs
           are made. Each run's peak RSS against the raw program's at the long frame count, and
           whether it still creeps: its resident set (VmRSS from /proc) is read every
           --sample-seconds, printed per run, and its gain over the second half of the run
           summed up (flat: near 0).

Runs of one kind go --jobs at a time: a process's peak RSS does not depend on its neighbours,
and the long runs take minutes each on a loaded machine.
"""
import argparse
import concurrent.futures
import os
import re
import shutil
import statistics
import subprocess
import tempfile
import threading
import time


def spread(values, fmt="%.1f"):
    return " / ".join(fmt % v for v in (min(values), statistics.median(values), max(values)))


def resident_mib(pid):
    """The process's resident set now (VmRSS), in MiB; None once it is gone."""
    try:
        with open("/proc/%d/status" % pid) as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024.0
    except OSError:
        pass
    return None


def run(command, env=None, crashes_allowed=0, sample_seconds=0):
    """Runs a process to its end; returns (peak RSS MiB, standard error as text, samples). A run
    killed by a signal is made again up to `crashes_allowed` times, and said so. With
    `sample_seconds`, samples is the resident set every that many seconds as (seconds, MiB)."""
    while True:
        process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
        chunks = []
        reader = threading.Thread(target=lambda: chunks.append(process.stderr.read()))
        reader.start()
        samples = []
        started = time.monotonic()
        while sample_seconds > 0 and reader.is_alive():
            reader.join(sample_seconds)
            rss = resident_mib(process.pid)
            if rss is not None and reader.is_alive():
                samples.append((time.monotonic() - started, rss))
        reader.join()
        err = b"".join(chunks).decode(errors="replace")
        _, status, usage = os.wait4(process.pid, 0)
        code = os.waitstatus_to_exitcode(status)
        if code < 0 and crashes_allowed > 0:
            crashes_allowed -= 1
            print("killed by signal %d, run again: %s" % (-code, " ".join(command)), flush=True)
            continue
        if code != 0:
            raise SystemExit("failed (%d): %s\n%s" % (code, " ".join(command), err[-2000:]))
        return usage.ru_maxrss / 1024.0, err, samples


def creep(samples):
    """MiB the resident set gained over the second half of a run, and its rate in MiB a minute;
    None for a run too short to tell."""
    if len(samples) < 4:
        return None
    half = samples[len(samples) // 2:]
    (t0, r0), (t1, r1) = half[0], half[-1]
    return r1 - r0, (r1 - r0) / max(t1 - t0, 1e-9) * 60.0


def game_run(vexel, size, extra, seed, sample_seconds=0):
    data = tempfile.mkdtemp(prefix="vexel-mem-")
    try:
        return run([vexel, "--headless", "--size=" + size, "--seed=%d" % seed, "--data-dir=" + data] + extra,
                   env=dict(os.environ, VEXEL_LOG_LEVEL="info"), sample_seconds=sample_seconds)
    finally:
        shutil.rmtree(data, ignore_errors=True)


def parallel(jobs, calls):
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        return list(pool.map(lambda call: call[0](*call[1:]), calls))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build")
    parser.add_argument("--reps", type=int, default=3)
    parser.add_argument("--short", type=int, default=300, help="frames of the short run")
    parser.add_argument("--long", type=int, default=30000, help="frames of the long run")
    parser.add_argument("--drops", type=int, default=10000, help="autoplay drops in all (0: none)")
    parser.add_argument("--drops-per-run", type=int, default=0,
                        help="at most this many drops in one run (0: all in one run), so that runs go side by side")
    parser.add_argument("--jobs", type=int, default=3)
    parser.add_argument("--size", default="768x1152")
    parser.add_argument("--sample-seconds", type=float, default=30,
                        help="autoplay runs: read the resident set this often, to see whether it still creeps")
    parser.add_argument("--max-seconds", type=float, default=0, help="stop the autoplay runs after this long (0: never)")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    vexel = os.path.join(build, "apps", "desktop", "vexel")
    raw = os.path.join(build, "bench", "raw_frame")
    atlas = os.path.join(build, "resources", "GameUI.png")
    work = tempfile.mkdtemp(prefix="vexel-mem-quads-")
    quads = os.path.join(work, "frame.quads")

    print("cores %d, load %.2f %.2f %.2f" % ((os.cpu_count() or 0,) + os.getloadavg()))
    # The quads the raw program replays: the game's own last frame at this size.
    game_run(vexel, args.size, ["--frames=%d" % args.short, "--dump-quads=" + quads], 1)

    rss = {}
    for frames in (args.short, args.long):
        calls = [(game_run, vexel, args.size, ["--frames=%d" % frames], rep + 1) for rep in range(args.reps)]
        rss[("game", frames)] = [peak for peak, _, _ in parallel(args.jobs, calls)]
        # The raw program has been seen to die of a segmentation fault in Mesa now and then when
        # several run at once; such a run is made again (and reported) rather than counted.
        calls = [(run, [raw, quads, atlas, str(frames)], None, 2) for _ in range(args.reps)]
        rss[("raw", frames)] = [peak for peak, _, _ in parallel(args.jobs, calls)]

    print("\npeak RSS of headless runs at %s, MiB (min / median / max over %d runs)" % (args.size, args.reps))
    for side in ("game", "raw"):
        for frames in (args.short, args.long):
            print("%-4s %6d frames  %s" % (side, frames, spread(rss[(side, frames)])))
    for side in ("game", "raw"):
        ratio = [lng / sht for lng, sht in zip(rss[(side, args.long)], rss[(side, args.short)])]
        print("%-4s %d / %d frames  ratio %s  (flat: at most 1.10)" % (side, args.long, args.short,
                                                                     spread(ratio, "%.3f")))
    for frames in (args.short, args.long):
        ratio = [g / r for g, r in zip(rss[("game", frames)], rss[("raw", frames)])]
        print("game / raw at %6d frames  ratio %s  (at most 1.30)" % (frames, spread(ratio, "%.3f")))

    if args.drops > 0:
        made = 0
        seed = 0
        peaks, drops, frames_run, creeps, games = [], [], [], [], []
        deadline = time.monotonic() + args.max_seconds if args.max_seconds > 0 else None
        while made < args.drops and (deadline is None or time.monotonic() < deadline):
            batch = []
            for _ in range(args.jobs):
                seed += 1
                drops_wanted = args.drops - made - sum(int(call[3][0].split("=")[1]) for call in batch)
                if drops_wanted <= 0:
                    break
                if args.drops_per_run > 0:
                    drops_wanted = min(drops_wanted, args.drops_per_run)
                batch.append((game_run, vexel, args.size, ["--autoplay=%d" % drops_wanted], seed,
                              args.sample_seconds))
            for call, (peak, err, samples) in zip(batch, parallel(args.jobs, batch)):
                drop = re.search(r"(\d+) drops made", err)
                ended = re.search(r"ended after (\d+) frames", err)
                peaks.append(peak)
                drops.append(int(drop.group(1)) if drop else 0)
                frames_run.append(int(ended.group(1)) if ended else 0)
                made += drops[-1]
                games.append(err.count("game over:"))
                if creep(samples) is not None:
                    creeps.append(creep(samples))
                if samples:
                    print("seed %d: %d drops, %d games, resident MiB every %gs: %s" % (
                        call[4], drops[-1], games[-1], args.sample_seconds, " ".join("%.1f" % r for _, r in samples)),
                        flush=True)
            if sum(drops[-len(batch):]) == 0:
                raise SystemExit("autoplay runs make no drops; stopping")
        raw_long = statistics.median(rss[("raw", args.long)])
        print("\nautoplay at %s: %d drops of %d in %d runs (a run plays game after game through the end-game popup); per run:" % (
            args.size, made, args.drops, len(peaks)))
        print("drops   %s" % spread(drops, "%d"))
        print("frames  %s" % spread(frames_run, "%d"))
        print("games   %s" % spread(games, "%d"))
        print("peak RSS MiB %s; against the raw program's median at %d frames (%.1f MiB): %s  (at most 1.30)" % (
            spread(peaks), args.long, raw_long, spread([p / raw_long for p in peaks], "%.3f")))
        if creeps:
            print("resident set over the second half of each run (sampled every %gs): gained %s MiB, %s MiB a minute" % (
                args.sample_seconds, spread([c[0] for c in creeps]), spread([c[1] for c in creeps], "%.2f")))
    print("load at the end %.2f %.2f %.2f" % os.getloadavg())
    shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
