#!/usr/bin/python3
"""Times whole processes to their first paint, side by side.

Usage: startup_times.py RUNS NAME=PROGRAM [NAME=PROGRAM ...]

Every round runs each program once, in a new random order, so that a change in the machine's
load spreads evenly over them. For each run it takes the wall time from start to exit and the CPU
time (user + system, from wait4) of the process. Prints the medians, and each program's ratios to
the last two programs named (the floors).
"""

import os
import random
import statistics
import sys
import time


def run_once(program):
    start = time.perf_counter()
    pid = os.fork()
    if pid == 0:
        try:
            devnull = os.open(os.devnull, os.O_WRONLY)
            os.dup2(devnull, 1)
            os.dup2(devnull, 2)
            os.execv(program, [program])
        finally:
            os._exit(127)
    _, status, usage = os.wait4(pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{program} failed with {os.waitstatus_to_exitcode(status)}")
    return wall, usage.ru_utime + usage.ru_stime


def main():
    runs = int(sys.argv[1])
    programs = [argument.split("=", 1) for argument in sys.argv[2:]]
    walls = {name: [] for name, _ in programs}
    cpus = {name: [] for name, _ in programs}
    for _ in range(3):  # warm the file cache and the font cache
        for _, program in programs:
            run_once(program)
    for _ in range(runs):
        order = programs[:]
        random.shuffle(order)
        for name, program in order:
            wall, cpu = run_once(program)
            walls[name].append(wall)
            cpus[name].append(cpu)
    median_wall = {name: statistics.median(v) for name, v in walls.items()}
    median_cpu = {name: statistics.median(v) for name, v in cpus.items()}
    floors = [name for name, _ in programs[-2:]]
    header = f"{'':10} {'CPU ms':>8} {'wall ms':>8}" + "".join(
        f" {'CPU/' + f:>12} {'wall/' + f:>12}" for f in floors)
    print(header)
    for name, _ in programs:
        row = f"{name:10} {median_cpu[name] * 1000:8.1f} {median_wall[name] * 1000:8.1f}"
        for f in floors:
            row += f" {median_cpu[name] / median_cpu[f]:12.3f} {median_wall[name] / median_wall[f]:12.3f}"
        print(row)


main()
