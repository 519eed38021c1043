#!/usr/bin/env python3
"""Frame times of the game playing in a window under Xvfb, beside the plain SDL program drawing the
same quads, both pinned to two cores:

    bench/frame_times.py [--build build] [--display :81] [--minutes 10] [--chunks 2]
                         [--sizes 340x470,768x1152] [--cores 0,1] [--tolerance-ms 1.0] [--keep DIR]
                         [--renderer auto|gl|software]
    bench/frame_times.py --from DIR     (the report again, from the files --keep kept)

The game (build/apps/desktop/vexel) plays with its built-in player (--autoplay: drops through real
touches, waves, the end-game popup's continue and replay) at 60 Hz with the snow on, and records
every frame itself (--frame-times: present to present, the main thread's work in the frame, its
CPU, and what happened in the frame). The plain program (bench/raw/raw_frame --window) shows the
quads of a snowing game frame of the same size (dumped by a headless run once the snow is
complete) on the renderer the game reported, with the game's pacing, and records the same figures.
Xvfb, the game and the plain program all run under `taskset -c CORES`.

They take turns rather than running side by side: on the same two cores each would disturb the
other. Each size gets --minutes of the game and --minutes of the plain program, in --chunks turns
(game, plain, at each size, then again), so a change in the machine's load falls on both. The game
keeps its data folder from one turn to the next and goes on with the saved game. The first second
of every turn (start-up: the first textured frames compile shaders) is left out of the figures and
shown apart. The snow starts anew with each turn of the game and is complete after a minute.

A frame is late when its interval is longer than 16.7 ms by more than --tolerance-ms (1 ms): where
presents do not wait for the display (Xvfb), the loop sleeps before each present until its
deadline, 1/60 s after the one before, and a frame on time lasts 16.7 ms plus the time the kernel
takes to wake the thread (a tenth of a millisecond or so; more on a busy machine). The count over
16.7 ms itself and the frames that missed a whole refresh (over 33.3 ms) are shown too. "Work" is
the part of the interval the main thread did not sleep (the update, the draw, the present, the
player's touches and what they set off, such as a drop's save); "CPU" is the main thread's own CPU
time in the interval, so work well above CPU is time spent waiting (GL, the disk, other processes).

The late frames are told apart by cause. "Its work over 16.7 ms" are the frames whose own work did
not fit the frame (late with vsync too); "work fit, over the last" those whose work fit but grew
past what was left of the frame after the one before ran long (the schedule goes on from a late
frame); "the sleep woke late" the rest (the thread woke or got a core late).
"""
import argparse
import json
import math
import os
import plistlib
import re
import shutil
import statistics
import subprocess
import tempfile
import time

BUDGET_MS = 1000.0 / 60.0
START_FRAMES = 60
SNOW_KEY = "key_Setting_Snow"  # the snow button's setting (storage/Setting)
RENDERER_LINE = re.compile(r"pixels on (\S+) \(window")


def percentile(values, fraction):
    """Nearest rank, as the game's FrameTimeRecorder::percentile."""
    if not values:
        return 0.0
    ordered = sorted(values)
    rank = math.ceil(fraction * len(ordered))
    return ordered[max(rank, 1) - 1]


def spread(values):
    return "%.2f / %.2f / %.2f" % (percentile(values, 0.5), percentile(values, 0.99), max(values or [0.0]))


def read_times(path):
    """(mark names, [(interval, work, cpu, marks)]) of a --frame-times file."""
    with open(path) as file:
        lines = file.read().splitlines()
    if not lines or lines[0] != "vexel-frame-times 1":
        raise SystemExit("not a frame-time file: %s" % path)
    names = lines[1].split()[1:]
    lost = int(lines[2].split()[3])
    if lost:
        print("warning: %s lost %d frames (buffer full)" % (path, lost))
    records = []
    for line in lines[3:]:
        interval, work, cpu, marks = line.split()
        records.append((float(interval), float(work), float(cpu), int(marks, 16)))
    return names, records


def start_xvfb(display, cores, width, height):
    # -noreset: the server otherwise resets as each run's last client leaves.
    xvfb = subprocess.Popen(["taskset", "-c", cores, "Xvfb", display, "-screen", "0",
                             "%dx%dx24" % (width, height), "-br", "-nolisten", "tcp", "-noreset"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    socket = "/tmp/.X11-unix/X" + display.lstrip(":")
    deadline = time.monotonic() + 10.0
    while not os.path.exists(socket) and time.monotonic() < deadline and xvfb.poll() is None:
        time.sleep(0.05)
    if not os.path.exists(socket):
        xvfb.terminate()
        raise SystemExit("Xvfb did not start on %s" % display)
    return xvfb


def run(command, env, timeout, what):
    result = subprocess.run(command, env=env, capture_output=True, text=True, timeout=timeout)
    if result.returncode != 0:
        raise SystemExit("%s failed (%d): %s\n%s\n%s" % (what, result.returncode, " ".join(command),
                                                         result.stdout[-2000:], result.stderr[-2000:]))
    return result


def snow_on(data):
    os.makedirs(data, exist_ok=True)
    path = os.path.join(data, "settings.plist")
    settings = {}
    if os.path.exists(path):
        with open(path, "rb") as file:
            settings = plistlib.load(file)
    settings[SNOW_KEY] = True
    with open(path, "wb") as file:
        plistlib.dump(settings, file)


class Turns:
    """The records of one program at one size, over its turns: (interval, work, cpu, marks, why late)."""

    def __init__(self):
        self.records = []
        self.start = []  # the left-out start-up frames of every turn
        self.turns = []  # per turn: the records kept
        self.names = []

    def add(self, path, late_ms):
        self.names, records = read_times(path)
        kept = []
        for index in range(START_FRAMES, len(records)):
            interval, work, cpu, marks = records[index]
            kept.append((interval, work, cpu, marks, why_late(interval, work, records[index - 1][1], late_ms)))
        self.start += records[:START_FRAMES]
        self.turns.append(kept)
        self.records += kept


def why_late(interval, work, previous_work, late_ms):
    """None for a frame on time; else why it was late: its own work overran the frame, its work fit
    but grew by more than the slack over the frame before, or the thread woke late."""
    if interval <= late_ms:
        return None
    if work > BUDGET_MS:
        return "overran"  # its own work took longer than a frame: late with vsync too
    if work - previous_work > late_ms - BUDGET_MS:
        return "grew"
    return "woke late"  # the sleep overshot, or the thread waited for a core


def count(records, what):
    return sum(1 for r in records if what(r))


def report(size, game, plain, late_ms):
    print("\n== %s ==" % size)
    late = lambda r: r[4] is not None
    rows = [("frames", lambda t: "%d" % len(t.records)),
            ("interval ms (median / p99 / max)", lambda t: spread([r[0] for r in t.records])),
            ("work ms (median / p99 / max)", lambda t: spread([r[1] for r in t.records])),
            ("CPU ms (median / p99 / max)", lambda t: spread([r[2] for r in t.records])),
            ("work p99 / max, share of 16.7 ms", lambda t: "%.2f / %.2f" % (
                percentile([r[1] for r in t.records], 0.99) / BUDGET_MS,
                max([r[1] for r in t.records] or [0.0]) / BUDGET_MS)),
            ("over 16.7 ms", lambda t: "%d" % count(t.records, lambda r: r[0] > BUDGET_MS)),
            ("late: over %.1f ms" % late_ms, lambda t: "%d" % count(t.records, late)),
            ("  per turn (min / median / max)", lambda t: "%d / %g / %d" % (
                min(count(x, late) for x in t.turns), statistics.median(count(x, late) for x in t.turns),
                max(count(x, late) for x in t.turns))),
            ("  its work over 16.7 ms", lambda t: "%d" % count(t.records, lambda r: r[4] == "overran")),
            ("  work fit, > %.1f ms over the last" % (late_ms - BUDGET_MS),
             lambda t: "%d" % count(t.records, lambda r: r[4] == "grew")),
            ("  work fit, the sleep woke late", lambda t: "%d" % count(t.records, lambda r: r[4] == "woke late")),
            ("missed a refresh: over 33.3 ms", lambda t: "%d" % count(t.records, lambda r: r[0] > 2 * BUDGET_MS)),
            ("start-up frames left out, max ms", lambda t: "%d, %.1f" % (
                len(t.start), max([r[0] for r in t.start] or [0.0])))]
    print("%-36s %-26s %s" % ("", "game", "plain"))
    for label, figure in rows:
        print("%-36s %-26s %s" % (label, figure(game), figure(plain)))
    print("late beyond the plain program's: %d (work over 16.7 ms: %d beyond)" % (
        count(game.records, late) - count(plain.records, late),
        count(game.records, lambda r: r[4] == "overran") - count(plain.records, lambda r: r[4] == "overran")))
    print("game frames by what happened in them (a frame can hold several):")
    print("  %-13s %8s %6s %9s %8s  %s" % ("", "frames", "late", "work>16.7", "max ms", "work ms (median / p99 / max)"))
    kinds = [("nothing", lambda m: m == 0)] + [
        (name, lambda m, bit=1 << index: m & bit) for index, name in enumerate(game.names)]
    for name, matches in kinds:
        chosen = [r for r in game.records if matches(r[3])]
        if not chosen:
            continue
        print("  %-13s %8d %6d %9d %8.2f  %s" % (name, len(chosen), count(chosen, late),
                                                 count(chosen, lambda r: r[4] == "overran"),
                                                 max(r[0] for r in chosen), spread([r[1] for r in chosen])))


def report_all(run_info, folder):
    late_ms = BUDGET_MS + run_info["tolerance_ms"]
    for size in run_info["sizes"]:
        game, plain = Turns(), Turns()
        for turn in range(run_info["chunks"]):
            game.add(os.path.join(folder, "game-%s-%d.txt" % (size, turn)), late_ms)
            plain.add(os.path.join(folder, "plain-%s-%d.txt" % (size, turn)), late_ms)
        print("\n(%s: renderer %s for both)" % (size, run_info["renderers"].get(size) or "unknown"), end="")
        report(size, game, plain, late_ms)
    one_minute = [load[0] for load in run_info["loads"]]
    print("\ncores %d, pinned to %s; load (1 min) at the start and after each turn: %s (min / median / max "
          "%.2f / %.2f / %.2f)" % (run_info["cores"], run_info["pinned"], " ".join("%.1f" % l for l in one_minute),
                                   min(one_minute), statistics.median(one_minute), max(one_minute)))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build")
    parser.add_argument("--display", default=":81")
    parser.add_argument("--minutes", type=float, default=10.0, help="of each program at each size")
    parser.add_argument("--chunks", type=int, default=2, help="turns each program takes at each size")
    parser.add_argument("--sizes", default="340x470,768x1152")
    parser.add_argument("--cores", default="0,1", help="for taskset -c")
    parser.add_argument("--tolerance-ms", type=float, default=1.0)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--renderer", choices=("auto", "gl", "software"), default="auto",
                        help="the game's --renderer= (the plain program follows what the game reports)")
    parser.add_argument("--keep", help="keep the frame-time files in this folder")
    parser.add_argument("--from", dest="source", help="only report again on the files a run kept here")
    args = parser.parse_args()
    if args.source:
        with open(os.path.join(args.source, "run.json")) as file:
            report_all(json.load(file), args.source)
        return
    build = os.path.abspath(args.build)
    vexel = os.path.join(build, "apps", "desktop", "vexel")
    raw = os.path.join(build, "bench", "raw_frame")
    atlas = os.path.join(build, "resources", "GameUI.png")
    sizes = args.sizes.split(",")
    dims = {size: tuple(int(v) for v in size.split("x")) for size in sizes}
    frames = max(START_FRAMES + 60, int(round(args.minutes * 60 * 60 / args.chunks)))
    late_ms = BUDGET_MS + args.tolerance_ms
    pinned = int(subprocess.run(["taskset", "-c", args.cores, "nproc"], capture_output=True, text=True,
                                check=True).stdout)

    loads = [os.getloadavg()]
    print("cores %d, pinned to %s; load at the start %.2f %.2f %.2f" % ((os.cpu_count() or 0, args.cores) +
                                                                       loads[0]))
    print("%d turns of %d frames (%.1f min) per program and size, late = interval over %.1f ms" % (
        args.chunks, frames, frames / 3600.0, late_ms))
    xvfb = start_xvfb(args.display, args.cores, max(w for w, _ in dims.values()) + 64,
                      max(h for _, h in dims.values()) + 64)
    work = tempfile.mkdtemp(prefix="vexel-frames-")
    env = dict(os.environ, DISPLAY=args.display)
    env.pop("SDL_AUDIODRIVER", None)
    env.pop("LP_NUM_THREADS", None)
    quiet = dict(env, VEXEL_LOG_LEVEL="error")
    try:
        quads, renderers = {}, {}
        for size in sizes:
            # A snowing game frame for the plain program: a game in progress, then a minute and
            # more of headless frames, so the 300 flakes are all out.
            dump = os.path.join(work, "dump-" + size)
            snow_on(dump)
            run([vexel, "--headless", "--autoplay=3", "--seed=%d" % args.seed, "--size=" + size,
                 "--data-dir=" + dump], quiet, 300, "preparing the dump")
            quads[size] = os.path.join(work, size + ".quads")
            run([vexel, "--headless", "--frames=4000", "--size=" + size, "--data-dir=" + dump,
                 "--dump-quads=" + quads[size]], quiet, 300, "dumping the quads")
            snow_on(os.path.join(work, "data-" + size))
        timeout = 3 * frames / 60.0 + 120
        for turn in range(args.chunks):
            for size in sizes:
                times = os.path.join(work, "game-%s-%d.txt" % (size, turn))
                result = run(["taskset", "-c", args.cores, vexel, "--size=" + size,
                              "--data-dir=" + os.path.join(work, "data-" + size), "--autoplay=1000000",
                              "--frames=%d" % frames, "--seed=%d" % (args.seed + turn),
                              "--frame-times=" + times, "--renderer=" + args.renderer],
                             dict(env, VEXEL_LOG_LEVEL="info"), timeout, "the game")
                match = RENDERER_LINE.search(result.stderr)
                renderers.setdefault(size, match.group(1) if match else None)
                width, height = dims[size]
                # The game's own rule for Mesa's software rasteriser: a thread per started million
                # pixels, no more than the cores it has.
                threads = min(max(1, math.ceil(width * height / 1e6)), pinned)
                times = os.path.join(work, "plain-%s-%d.txt" % (size, turn))
                command = ["taskset", "-c", args.cores, raw, quads[size], atlas, "--window",
                           "--frames=%d" % frames, "--frame-times=" + times]
                if renderers[size]:
                    command.append("--renderer=" + renderers[size])
                run(command, dict(env, LP_NUM_THREADS=str(threads)), timeout, "the plain program")
                loads.append(os.getloadavg())
                print("turn %d at %s done, load %.2f %.2f %.2f" % ((turn + 1, size) + loads[-1]), flush=True)
        run_info = {"sizes": sizes, "chunks": args.chunks, "tolerance_ms": args.tolerance_ms,
                    "renderers": renderers, "loads": loads, "cores": os.cpu_count() or 0, "pinned": args.cores,
                    "frames_per_turn": frames}
        with open(os.path.join(work, "run.json"), "w") as file:
            json.dump(run_info, file)
        report_all(run_info, work)
        if args.keep:
            os.makedirs(args.keep, exist_ok=True)
            for name in os.listdir(work):
                if name.endswith(".txt") or name.endswith(".quads") or name == "run.json":
                    shutil.copy(os.path.join(work, name), args.keep)
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
