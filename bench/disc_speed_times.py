#!/usr/bin/python3
"""Times a disc program from its start to the first paint of its window with the first cover drawn,
seen from outside on the X server in DISPLAY: the program is the shipped one, with no hook of ours.

Usage:
  disc_speed_times.py reference COVER.json DISC -- COMMAND [ARGUMENT...]
      starts the program in the disc folder, waits until its cover area has settled and keeps what
      it shows, the picture the timed runs wait for
  disc_speed_times.py time COVER.json DISC -- COMMAND [ARGUMENT...]
      starts the program in the disc folder and prints the milliseconds until its window shows
      that picture; then ends it and waits until no process has a file or its current folder on
      the disc (a mounted disc must be free to be taken away)
  disc_speed_times.py report RESULTS.tsv
      prints the figures gathered by disc_speed.sh against the goals

The cover area is read back every few milliseconds. Its picture, rather than the window alone,
marks the moment: the window's first paint may come before the cover is loaded, and the picture is
needed to tell a cover that is whole from one that is only partly on the screen, or from the black
background the cover area has on its own.
"""

import json
import os
import signal
import statistics
import subprocess
import sys
import time

from Xlib import X, display, error
from Xlib.error import ConnectionClosedError

Title = "Tamble's DVD Video Launcher"
CoverArea = (48, 60, 349, 497)  # Image1 of the main form, in the window
SampleStep = 12
Tolerance = 24  # per channel: the same picture, however it was scaled and dithered
WholeShare = 0.97  # of the samples that must show the cover
PollSeconds = 0.005  # with the read-back's own few milliseconds, a paint is seen within ~10 ms
StartTimeout = 60.0
FirstStartTimeout = 600.0  # the first run may make the Wine prefix


class Screen:
    def __init__(self):
        self.display = display.Display()
        self.root = self.display.screen().root
        self.net_wm_name = self.display.intern_atom("_NET_WM_NAME")
        self.utf8 = self.display.intern_atom("UTF8_STRING")

    def launcher_window(self):
        """The launcher's top-level window once it is on the screen (no window manager runs, so
        top-level windows are the root's children), or None."""
        for window in self.root.query_tree().children:
            try:
                if window.get_attributes().map_state != X.IsViewable:
                    continue
                name = window.get_full_text_property(self.net_wm_name, self.utf8)
                if name is None:
                    name = window.get_wm_name()
            except error.XError:
                continue  # gone meanwhile
            if name == Title:
                return window
        return None

    def cover_samples(self, window):
        """The colours of a grid of points of the cover area, or None when it cannot be read."""
        x, y, width, height = CoverArea
        try:
            image = window.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF)
        except error.XError:
            return None  # unmapped or resized meanwhile
        if len(image.data) < width * height * 4:
            sys.exit(f"the window's depth {image.depth} is not one of 32 bits per pixel")
        data = image.data
        samples = []
        for sy in range(SampleStep // 2, height, SampleStep):
            row = sy * width * 4
            for sx in range(SampleStep // 2, width, SampleStep):
                at = row + sx * 4
                samples.append((data[at + 2], data[at + 1], data[at]))
        return samples


def near(a, b):
    return all(abs(p - q) <= Tolerance for p, q in zip(a, b))


def share_matching(samples, reference):
    return sum(near(a, b) for a, b in zip(samples, reference)) / len(reference)


def start(disc, command):
    log = open(os.environ.get("DISC_SPEED_LOG", os.devnull), "ab")
    started = time.perf_counter()
    # Started as autorun starts it: in the disc's root. A session of its own: killing its group ends
    # whatever it started, and Ctrl-C in the terminal leaves it to this script's clean-up.
    process = subprocess.Popen(command, cwd=disc, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                               start_new_session=True)
    log.close()
    return process, started


def end(process):
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    process.wait()


def holders(folder):
    """The processes (not this one) with their current folder or an open file under folder."""
    folder = os.path.realpath(folder)
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        if int(pid) == os.getpid():
            continue
        try:
            links = [os.readlink(f"/proc/{pid}/cwd")]
            links += [os.readlink(f"/proc/{pid}/fd/{fd}") for fd in os.listdir(f"/proc/{pid}/fd")]
        except OSError:
            continue  # ended meanwhile
        if any(link == folder or link.startswith(folder + "/") for link in links):
            found.append(int(pid))
    return found


def wait_gone_from(folder):
    """A killed program's files may stay open for a moment (under Wine the server closes them after
    it). Whatever still has the disc's files after that was started from the disc, so is ours, and
    is killed."""
    deadline = time.monotonic() + 5
    while True:
        pids = holders(folder)
        if not pids:
            return
        if time.monotonic() > deadline:
            for pid in pids:
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
            deadline = time.monotonic() + 5
        time.sleep(0.05)


def reference(out, disc, command):
    screen = Screen()
    process, started = start(disc, command)
    try:
        window = None
        shown = None  # when the window was first seen
        last = None
        steady_since = None
        while True:
            if process.poll() is not None:
                sys.exit(f"{command[0]} ended ({process.returncode}) before its cover was drawn")
            now = time.perf_counter()
            if now - started > FirstStartTimeout or (shown and now - shown > StartTimeout):
                sys.exit(f"no cover, or none that stays, from {command[0]}")
            time.sleep(0.1)
            if window is None:
                window = screen.launcher_window()
            samples = None if window is None else screen.cover_samples(window)
            if samples is None:
                window = None
                continue
            shown = shown or time.perf_counter()
            # The cover area's background is black: a picture that is mostly black is no cover yet.
            if sum(not near(s, (0, 0, 0)) for s in samples) < len(samples) / 2:
                last = None
            elif samples != last:
                last, steady_since = samples, time.perf_counter()
            elif time.perf_counter() - steady_since >= 1.5:
                break
    finally:
        end(process)
        wait_gone_from(disc)
    with open(out, "w") as f:
        json.dump(last, f)


def timed(cover, disc, command):
    with open(cover) as f:
        wanted = [tuple(s) for s in json.load(f)]
    screen = Screen()
    process, started = start(disc, command)
    try:
        window = None
        while True:
            if window is None:
                window = screen.launcher_window()
            if window is not None:
                samples = screen.cover_samples(window)
                # Seen once this read is back: the paint came between the read before and this one.
                now = time.perf_counter()
                if samples is None:
                    window = None
                elif share_matching(samples, wanted) >= WholeShare:
                    break
            now = time.perf_counter()
            if process.poll() is not None:
                sys.exit(f"{command[0]} ended ({process.returncode}) before its cover was drawn")
            if now - started > StartTimeout:
                sys.exit(f"no cover from {command[0]} after {StartTimeout:.0f} s")
            time.sleep(PollSeconds)
        print(f"{(now - started) * 1000:.0f}")
    finally:
        end(process)
        wait_gone_from(disc)


Profiles = {"local": "local folder", "cd": "24x CD", "dvd": "16x DVD"}
SizeGoal = 8_000_000
TimeGoals = {"cd": 3.0, "dvd": 1.5}


def report(results):
    rows = {}
    sizes = {}
    with open(results) as f:
        for line in f:
            program, size, profile, ms, read, seeks = line.rstrip("\n").split("\t")
            sizes[program] = int(size)
            rows.setdefault((program, profile), []).append(
                (float(ms), None if read == "-" else int(read), None if seeks == "-" else int(seeks)))
    if not rows:
        print("no disc program was timed")
        return
    print(f"{'program':15} {'size B':>11} {'MB':>6}  {'from':12} {'runs':>4} {'read from disc B':>16}"
          f" {'seeks':>5}  {'first paint ms: median':>22} {'min':>5} {'max':>5}")
    for (program, profile), runs in rows.items():
        times = [r[0] for r in runs]
        read = "" if runs[0][1] is None else f"{statistics.median(r[1] for r in runs):,.0f}"
        seeks = "" if runs[0][2] is None else f"{statistics.median(r[2] for r in runs):.0f}"
        size = sizes[program]
        print(f"{program:15} {size:11,} {size / 1e6:6.2f}  {Profiles[profile]:12} {len(runs):4}"
              f" {read:>16} {seeks:>5}  {statistics.median(times):22.0f}"
              f" {min(times):5.0f} {max(times):5.0f}")
    print("goals (medians):")
    for program, size in sizes.items():
        verdict = "met" if size <= SizeGoal else "not met"
        print(f"  {program:15} size {size / 1e6:.2f} MB, at most {SizeGoal / 1e6:.0f} MB: {verdict}")
        for profile, goal in TimeGoals.items():
            runs = rows.get((program, profile))
            if not runs:
                continue
            median = statistics.median(r[0] for r in runs) / 1000
            verdict = "met" if median <= goal else "not met"
            print(f"  {program:15} first paint from a {Profiles[profile]} {median:.2f} s,"
                  f" at most {goal:.1f} s: {verdict}")


def main():
    args = sys.argv[1:]
    # Ctrl-C leaves quietly through the runs' own clean-up; the calling script's trap does the rest.
    signal.signal(signal.SIGINT, lambda *_: sys.exit(130))
    if args[:1] == ["report"] and len(args) == 2:
        report(args[1])
    elif args[:1] in (["reference"], ["time"]) and len(args) >= 5 and args[3] == "--":
        (reference if args[0] == "reference" else timed)(args[1], args[2], args[4:])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    try:
        main()
    except ConnectionClosedError:
        sys.exit("the X server went away")
