"""Prints the cover-preview ratios from bench_preview's JSON output.

For each cover: the floor (libjpeg-turbo decoding at the same DCT scale and nothing else), the
preview path and the naive way, as medians over the repetitions; each as a ratio to the floor in
wall-clock time and in CPU time of the whole process (all threads), and the peak heap one call
needs. The goals are checked on the CPU ratio, which other load on the machine disturbs least.
"""
import json
import sys

KINDS = ("floor", "path", "naive")


def medians(results):
    runs = {}
    for b in results["benchmarks"]:
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        cover, kind = b["run_name"].split("/")[:2]
        runs.setdefault(cover, {}).setdefault(kind, []).append(b)
    table = {}
    for cover, kinds in runs.items():
        table[cover] = {}
        for kind, entries in kinds.items():
            aggregate = [e for e in entries if e.get("run_type") == "aggregate"]
            table[cover][kind] = (aggregate or entries)[0]
    return table


def megapixels(cover):
    return float(cover.split("_")[1].rstrip("MP"))


def goal(cover):
    """The allowed path/floor ratio and the memory limit in MiB (None: none set)."""
    ratio = 1.10 if megapixels(cover) >= 3 else 1.5
    memory = 4.0 if cover.startswith("baseline") else None
    return ratio, memory


def main(path):
    table = medians(json.load(open(path)))
    print()
    print("cover preview: time per call (median), ratio to the floor, peak extra heap per call")
    header = f"{'cover':18} {'file':>8} {'floor':>9} {'path':>9} {'naive':>9} " \
             f"{'path/floor':>17} {'naive/floor':>17} {'peak heap MiB':>24}  goal"
    print(header)
    print(f"{'':18} {'MB':>8} {'cpu ms':>9} {'cpu ms':>9} {'cpu ms':>9} "
          f"{'cpu':>8} {'wall':>8} {'cpu':>8} {'wall':>8} {'floor':>7} {'path':>7} {'naive':>8}")
    missed = []
    for cover, k in sorted(table.items(), key=lambda item: (not item[0].startswith("baseline"), megapixels(item[0]))):
        if not all(kind in k for kind in KINDS):
            continue
        cpu = {kind: k[kind]["cpu_time"] for kind in KINDS}
        wall = {kind: k[kind]["real_time"] for kind in KINDS}
        peak = {kind: k[kind].get("peak_MiB", float("nan")) for kind in KINDS}
        path_cpu, path_wall = cpu["path"] / cpu["floor"], wall["path"] / wall["floor"]
        naive_cpu, naive_wall = cpu["naive"] / cpu["floor"], wall["naive"] / wall["floor"]
        allowed, memory = goal(cover)
        verdict = f"<= {allowed:.2f}x"
        if memory is not None:
            verdict += f", <= {memory:.0f} MiB"
        ok = path_cpu <= allowed and (memory is None or peak["path"] <= memory)
        verdict += ": met" if ok else ": MISSED"
        if not ok:
            missed.append(cover)
        print(f"{cover:18} {k['path'].get('file_MB', 0):8.2f} {cpu['floor']:9.1f} {cpu['path']:9.1f} "
              f"{cpu['naive']:9.1f} {path_cpu:8.3f} {path_wall:8.3f} {naive_cpu:8.2f} {naive_wall:8.2f} "
              f"{peak['floor']:7.2f} {peak['path']:7.2f} {peak['naive']:8.1f}  {verdict}")
    print("goals " + ("met" if not missed else "MISSED for " + ", ".join(missed)))


if __name__ == "__main__":
    main(sys.argv[1])
