#!/usr/bin/env python3
"""The game in a real window under Xvfb beside the plain SDL program (bench/raw/raw_frame --window),
watched from outside by bench/raw/x11_probe:

    bench/window_start.py [--build build] [--runs 10] [--seconds 5] [--size 340x470] [--board]
                          [--renderer auto|gl|software] [--display :73] [--game-only]

For each run: time from the start of the process to the first non-black pixel on the screen
(Xvfb's root is black), the number of top-level windows mapped, time from the close request
(WM_DELETE_WINDOW, as a window manager sends it) to the end of the process, how long the window
was mapped before anything drawn showed in it, peak RSS, the shared libraries mapped once the
run is steady, and CPU per
frame (process CPU, all threads, over the frames the game logs as drawn, at 60 Hz; "steady": from a
second after the first frame to the close request, start-up and exit left out). No sound
device is assumed (the game opens audio after its first frame; without a device it logs one line).
min / median / max over the runs, and game / plain ratios of the medians.

The game draws with the renderer it chooses for the machine (its log's "render:" line, printed
below) unless --renderer names one (the launcher's --renderer=).

The game opens as on a first launch, on its still menu. With --board it opens instead on a game in
progress (saved by a short headless autoplay run) with the snow falling, every frame different; the
snow is complete after a minute, so give it --seconds 70 and the steady CPU is taken over the last
ten seconds.

With --floor each run also starts bench/raw/window_floor: what any SDL program pays on this machine's
GL to show the atlas in a window of that size (resident memory after each stage of the set-up, and
the CPU per frame of a clear alone and of a clear with the atlas over the window), with as many
software GL threads as the game picks for the size.
"""
import argparse
import math
import os
import re
import shutil
import statistics
import subprocess
import tempfile
import time

PROBE_LINE = re.compile(r"first_frame_ms (\S+) windows_mapped (\d+) close_ms (\S+) cpu_s (\S+) "
                        r"peak_rss_mib (\S+) exit (-?\d+) map_ms (\S+) steady_cpu_s (\S+) steady_s (\S+)"
                        r"(?: shared_objects (-?\d+))?")


def spread(values, unit="", digits=1):
    return "%.*f / %.*f / %.*f%s" % (digits, min(values), digits, statistics.median(values), digits, max(values),
                                     unit)


def probe(build, run_ms, steady_from_ms, command, env):
    result = subprocess.run([os.path.join(build, "bench", "x11_probe"), str(run_ms), str(steady_from_ms), "--"]
                            + command,
                            capture_output=True, text=True, env=env)
    if result.returncode != 0:
        raise SystemExit("probe failed (%d): %s\n%s\n%s" % (result.returncode, " ".join(command),
                                                           result.stdout[-2000:], result.stderr[-2000:]))
    match = PROBE_LINE.search(result.stdout)
    if not match:
        raise SystemExit("probe said: %s %s" % (result.stdout, result.stderr))
    first, maps, close, cpu, rss, code, mapped, steady_cpu, steady_s, shared = match.groups()
    frames = re.search(r"ended after (\d+) frames|frames (\d+)", result.stdout + result.stderr)
    count = int(frames.group(1) or frames.group(2)) if frames else 0
    return {"first": float(first), "maps": int(maps), "close": float(close), "cpu": float(cpu),
            "rss": float(rss), "code": int(code), "shared": int(shared) if shared else -1, "unlit": float(first) - float(mapped), "frames": count,
            "steady": 1000.0 * float(steady_cpu) / (60.0 * float(steady_s)) if float(steady_s) > 0 else 0.0,
            "stderr": result.stderr}


def floor(build, atlas, width, height, env):
    """One run of bench/raw/window_floor; its figures by name."""
    # The desktop launcher's rule: a software GL thread for each started million pixels.
    threads = max(1, math.ceil(width * height / 1e6))
    result = subprocess.run([os.path.join(build, "bench", "window_floor"), atlas, str(width), str(height), "3"],
                            capture_output=True, text=True, env=dict(env, LP_NUM_THREADS=str(threads)))
    if result.returncode != 0:
        raise SystemExit("window_floor failed (%d): %s" % (result.returncode, result.stderr[-2000:]))
    figures = {}
    for line in result.stdout.splitlines():
        fields = line.split()
        if fields[0] == "stage":
            figures["MiB after " + fields[1]] = float(fields[3])
        elif fields[0] == "frame":
            figures["CPU ms a frame, " + fields[1]] = float(fields[3])
        elif fields[0] == "peak_mib":
            figures["peak MiB"] = float(fields[1])
    return figures


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build")
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--seconds", type=float, default=5.0)
    parser.add_argument("--size", default="340x470")
    parser.add_argument("--display", default=":73")
    parser.add_argument("--board", action="store_true", help="open on a game in progress, snow falling")
    parser.add_argument("--renderer", choices=("auto", "gl", "software"), default="auto",
                        help="what draws the game's window (default: the game's own choice)")
    parser.add_argument("--floor", action="store_true", help="also measure bench/raw/window_floor")
    parser.add_argument("--game-only", action="store_true", help="leave out the plain program and the ratios")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    width, height = args.size.split("x")
    # -noreset: the server otherwise resets as each run's last client leaves, and the next run
    # can find no display while it does.
    # A screen that holds the whole window (a tablet-sized one is taller than the usual 768).
    screen = "%dx%dx24" % (max(1024, int(width)), max(768, int(height)))
    xvfb = subprocess.Popen(["Xvfb", args.display, "-screen", "0", screen, "-br", "-nolisten", "tcp",
                             "-noreset"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    socket = "/tmp/.X11-unix/X" + args.display.lstrip(":")
    deadline = time.monotonic() + 10.0
    while not os.path.exists(socket) and time.monotonic() < deadline and xvfb.poll() is None:
        time.sleep(0.05)
    if not os.path.exists(socket):
        raise SystemExit("Xvfb did not start on %s" % args.display)
    env = dict(os.environ, DISPLAY=args.display)
    env.pop("SDL_AUDIODRIVER", None)
    work = tempfile.mkdtemp(prefix="vexel-window-")
    try:
        vexel = os.path.join(build, "apps", "desktop", "vexel")
        quiet = dict(env, VEXEL_LOG_LEVEL="error")

        def prepare(data):
            """A data directory holding a game in progress, for --board."""
            if args.board:
                subprocess.run([vexel, "--headless", "--autoplay=3", "--seed=1", "--size=" + args.size,
                                "--data-dir=" + data], env=quiet, check=True)

        quads = os.path.join(work, "frame.quads")
        prepare(os.path.join(work, "dump"))
        subprocess.run([vexel, "--headless", "--frames=30", "--size=" + args.size,
                        "--data-dir=" + os.path.join(work, "dump"), "--dump-quads=" + quads], env=quiet, check=True)
        steady_from_ms = max(1000, int(args.seconds * 1000) - 10000) if args.board else 1000
        atlas = os.path.join(build, "resources", "GameUI.png")
        game, plain, floors = [], [], []
        # Nothing for auto, the game's default: a build from before the option measures too.
        renderer = [] if args.renderer == "auto" else ["--renderer=" + args.renderer]
        for run in range(args.runs):
            data = os.path.join(work, "data%d" % run)
            prepare(data)
            game.append(probe(build, int(args.seconds * 1000), steady_from_ms,
                              [os.path.join(build, "apps", "desktop", "vexel"), "--size=" + args.size,
                               "--data-dir=" + data] + renderer,
                              dict(env, VEXEL_LOG_LEVEL="info")))
            if not args.game_only:
                plain.append(probe(build, int(args.seconds * 1000), steady_from_ms,
                                   [os.path.join(build, "bench", "raw_frame"), quads, atlas, "--window"], env))
            if args.floor:
                floors.append(floor(build, atlas, int(width), int(height), env))
        print("cores %d, load %.2f %.2f %.2f; window %sx%s, %d runs of %.0f s" % (
            (os.cpu_count() or 0,) + os.getloadavg() + (width, height, args.runs, args.seconds)))
        for name, runs in (("game", game), ("plain", plain)) if plain else (("game", game),):
            cpu_per_frame = [1000.0 * r["cpu"] / r["frames"] for r in runs if r["frames"] > 0]
            print("%-5s first frame %s ms | mapped but undrawn %s ms | windows mapped %s | close %s ms | "
                  "peak RSS %s MiB | shared objects %s | CPU/frame %s ms, steady %s ms" % (
                name, spread([r["first"] for r in runs]), spread([r["unlit"] for r in runs]),
                sorted({r["maps"] for r in runs}),
                spread([r["close"] for r in runs]), spread([r["rss"] for r in runs]),
                sorted({r["shared"] for r in runs}), spread(cpu_per_frame),
                spread([r["steady"] for r in runs], "", 2)))
        for key, label in (("first", "first frame"), ("rss", "peak RSS")) if plain else ():
            ratios = [g[key] / p[key] for g, p in zip(game, plain)]
            print("game / plain %-11s %s" % (label, "%.2f / %.2f / %.2f" % (min(ratios), statistics.median(ratios),
                                                                             max(ratios))))
        cpu = [(1000.0 * g["cpu"] / g["frames"]) / (1000.0 * p["cpu"] / p["frames"]) for g, p in zip(game, plain)
               if g["frames"] and p["frames"]]
        if cpu:
            print("game / plain CPU/frame   %.2f / %.2f / %.2f" % (min(cpu), statistics.median(cpu), max(cpu)))
        steady = [g["steady"] / p["steady"] for g, p in zip(game, plain) if g["steady"] and p["steady"]]
        if steady:
            print("game / plain steady      %.2f / %.2f / %.2f" % (min(steady), statistics.median(steady),
                                                                  max(steady)))
        if floors:
            for key in floors[0]:
                print("floor %-36s %s" % (key, spread([f[key] for f in floors], "", 2 if key.startswith("CPU") else 1)))
        chosen = [line for line in game[0]["stderr"].splitlines() if " render: " in line]
        print("renderer of the first run: %s" % (chosen or "not logged"))
        audio = [line for line in game[0]["stderr"].splitlines() if "audio" in line or "ALSA" in line]
        print("audio lines of the first run: %s" % (audio or "none"))
        print("load at the end %.2f %.2f %.2f" % os.getloadavg())
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
