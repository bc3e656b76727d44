#!/usr/bin/python3
"""The balance report from two small batches of real keeper-sim runs (report_fixture/): the shipped data
(base) and one with the first creature's price doubled (price).

    report_test.py TOOL FIXTURE WORK

Checks that the page and every plot are written and named, that the pacing and per-level tables are there,
that --compare puts the baseline beside and that the doubled price raises the median money by 10:00 (or the
last sample both batches have before it), and that bad input is refused with the place named.
Exit 77 (skipped) when matplotlib is missing.
"""
import json
import os
import shutil
import subprocess
import sys

PLOT_TITLES = ["Money over time", "Money earned over time", "Player level over time", "Sales per minute",
               "Pen, stack and garden fill", "Stalls over 60 s", "Mission over time"]
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def run(tool, *args):
    return subprocess.run([sys.executable, tool, *args], capture_output=True, text=True)


def median_curve(curves, plot, name, until):
    """[(t, median)] of a plot's curve up to `until` seconds."""
    c = curves[plot][name]
    return [(t, v) for t, v in zip(c["t"], c["median"]) if t <= until]


def main(tool, fixture, work):
    try:
        import matplotlib  # noqa: F401
    except ImportError:
        print("skipped: matplotlib is missing (Debian's python3-matplotlib; ./dev setup installs it)")
        return 77
    shutil.rmtree(work, ignore_errors=True)
    base, price = os.path.join(work, "base"), os.path.join(work, "price")
    shutil.copytree(os.path.join(fixture, "base"), base)
    shutil.copytree(os.path.join(fixture, "price"), price)

    # One batch alone.
    r = run(tool, base)
    check(r.returncode == 0, f"report of the base batch: exit {r.returncode}: {r.stderr}")
    page = open(os.path.join(base, "index.html"), encoding="utf-8").read()
    for title in PLOT_TITLES:
        check(title in page, f"the page names the plot '{title}'")
    for name in os.listdir(os.path.join(base, "plots")):
        if name.endswith(".png"):
            check(os.path.getsize(os.path.join(base, "plots", name)) > 1000, f"plots/{name} holds a picture")
    images = page.count('<img src="plots/')
    check(images == len(PLOT_TITLES), f"one image per plot ({images} for {len(PLOT_TITLES)})")
    for missing in [n for n in page.split('<img src="')[1:] if not os.path.isfile(os.path.join(base, n.split('"')[0]))]:
        check(False, f"the page's image {missing.split(chr(34))[0]} exists")
    check("http://" not in page and "https://" not in page, "the page loads nothing from the network")
    check('class="pacing"' in page and "Level 1: first creature sold" in page, "the pacing table")
    check("Level 1 (level counter 0)" in page, "the per-level table of level 1")
    check("no overrides" in page, "the base batch says it has no overrides")

    # Beside its baseline: the doubled price of the first creature is named and earns more by 10:00.
    r = run(tool, price, "--compare", base)
    check(r.returncode == 0, f"report of the price batch with --compare: exit {r.returncode}: {r.stderr}")
    page = open(os.path.join(price, "index.html"), encoding="utf-8").read()
    check("/Animals/0/AnimalData/Price=10" in page, "the override is shown at the top")
    check("baseline median" in page, "the tables have the baseline's column")
    # The bot spends what it holds, so money in hand at one moment is often 0 in both batches: the check is
    # on money earned by then and on money in hand averaged up to then.
    data = json.load(open(os.path.join(price, "plots", "data.json"), encoding="utf-8"))
    mine, theirs = data["curves"], data["baseline"]["curves"]
    until = min(600, mine["money"]["money"]["t"][-1], theirs["money"]["money"]["t"][-1])
    earned = [median_curve(c, "money_earned", "money earned", until)[-1] for c in (theirs, mine)]
    check(earned[0][0] == earned[1][0] == until and earned[1][1] > earned[0][1],
          f"the median money earned by {until:g} s goes up with the doubled price: {earned[0]} -> {earned[1]}")
    held = [median_curve(c, "money", "money", until) for c in (theirs, mine)]
    means = [sum(v for _, v in h) / len(h) for h in held]
    check(len(held[0]) == len(held[1]) and means[1] > means[0],
          f"the median money held, averaged up to {until:g} s, goes up: {means[0]:.1f} -> {means[1]:.1f}")

    # A stretch of 90 s without progress (seconds since the last progress climbing from 100 s to 190 s) is
    # one stall span, from the last progress to the next; 60 s or less is none.
    stall = os.path.join(work, "stall")
    shutil.copytree(os.path.join(fixture, "base"), stall)
    for seed, length in ((1, 90), (2, 60)):
        path = os.path.join(stall, f"seed-{seed}.timeline.csv")
        rows = [line.split(",") for line in open(path, encoding="utf-8").read().splitlines()]
        at = rows[0].index("stalled")
        for row in rows[1:]:
            t = float(row[0])
            row[at] = str(int(t - 100)) if 100 <= t <= 100 + length else "0"
        open(path, "w", encoding="utf-8").write("\n".join(",".join(r) for r in rows) + "\n")
    r = run(tool, stall)
    spans = json.load(open(os.path.join(stall, "plots", "data.json"), encoding="utf-8"))["stall_spans"]
    check(r.returncode == 0 and spans == {"1": [[100, 190]], "2": [], "3": []},
          f"the stall spans over 60 s: {spans}")

    # Bad input names the place and writes nothing.
    empty = os.path.join(work, "empty")
    os.makedirs(empty)
    r = run(tool, empty)
    check(r.returncode == 2 and "no seed-S.json" in r.stderr and not os.path.exists(os.path.join(empty, "index.html")),
          f"a folder with no runs is refused: exit {r.returncode}: {r.stderr}")
    bad = os.path.join(work, "bad")
    shutil.copytree(os.path.join(fixture, "base"), bad)
    timeline = os.path.join(bad, "seed-1.timeline.csv")
    lines = open(timeline, encoding="utf-8").read().splitlines()
    lines[3] = lines[3].replace(",", ",lots", 1)
    open(timeline, "w", encoding="utf-8").write("\n".join(lines) + "\n")
    r = run(tool, bad)
    check(r.returncode == 2 and "seed-1.timeline.csv:4" in r.stderr and "'lots" in r.stderr,
          f"a bad timeline cell is refused with its line: exit {r.returncode}: {r.stderr}")
    targets = os.path.join(work, "targets.json")
    open(targets, "w", encoding="utf-8").write('{"FirstLevel": [{"Key": "x", "Moment": "x", "Max": "soon"}], '
                                               '"LaterLevels": [], "LongestStallMax": 60}')
    r = run(tool, base, "--targets", targets)
    check(r.returncode == 2 and "/FirstLevel/0/Max" in r.stderr, f"bad targets are refused: {r.stderr}")

    print(f"{len(failures)} failures" if failures else "ok")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
