#!/usr/bin/python3
"""keeper-sim --seeds on the shipped game: two short batches, the shipped data and the first creature's
price doubled with --set.

    sim_batch_test.py SIM ASSETS WORK

Checks the folder a batch writes (a summary and a timeline per seed, the aggregate with the seeds' medians
and spreads, per level too), that a seed's timeline is the one a single run of it writes, that the doubled
price earns more by 10:00, and that a --set the data does not take is refused (exit 2, the argument named)
or, with a value of the wrong type, reported by the loader in every seed's summary (exit 1).
"""
import csv
import json
import os
import shutil
import statistics
import subprocess
import sys

HEADER = ("t,level_index,money,money_earned,xp,player_level,mission_index,sold,stack,pen,gardens_amount,"
          "gardens_capacity,customers,stalled,bot_task").split(",")
PRICE = "data/Animals.json:/Animals/0/AnimalData/Price=10"  # the ant's price, 5 in the shipped data
MINUTES = 12
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def batch(sim, assets, out, *more):
    args = [sim, "--seeds", "1-2", "--jobs", "2", "--minutes", str(MINUTES), "--assets", assets, "--out", out,
            *more]
    return subprocess.run(args, capture_output=True, text=True)


def read_timeline(path):
    with open(path, newline="") as f:
        rows = list(csv.reader(f))
    return rows[0], rows[1:]


def money_earned_at(folder, seed, t):
    header, rows = read_timeline(os.path.join(folder, f"seed-{seed}.timeline.csv"))
    at = header.index("money_earned")
    return max(float(r[at]) for r in rows if float(r[0]) <= t)


def check_batch(folder, overrides):
    for seed in (1, 2):
        for name in (f"seed-{seed}.json", f"seed-{seed}.timeline.csv"):
            check(os.path.isfile(os.path.join(folder, name)), f"{folder}: {name} written")
        check(not os.path.exists(os.path.join(folder, f"seed-{seed}.log")), f"{folder}: no log kept for a clean run")
    summaries = [json.load(open(os.path.join(folder, f"seed-{s}.json"))) for s in (1, 2)]
    check([s["seed"] for s in summaries] == [1, 2], f"{folder}: each summary is its seed's")
    aggregate = json.load(open(os.path.join(folder, "aggregate.json")))
    check(aggregate["seeds"] == [1, 2] and aggregate["minutes"] == MINUTES and aggregate["overrides"] == overrides,
          f"{folder}: aggregate names the seeds, minutes and overrides: {aggregate['seeds']} "
          f"{aggregate['minutes']} {aggregate['overrides']}")
    counters = aggregate["counters"]
    check("seed" not in counters and "step_ms" not in counters, f"{folder}: only numeric counters, not the seed")
    for key in ("money", "money_collected", "sold", "player_level", "longest_stall_seconds"):
        values = [s[key] for s in summaries]
        got = counters.get(key, {})
        want = {"median": statistics.median(values), "min": min(values), "max": max(values),
                "p25": min(values) + (max(values) - min(values)) * 0.25,
                "p75": min(values) + (max(values) - min(values)) * 0.75}
        check(all(abs(got.get(k, float("nan")) - v) < 1e-9 for k, v in want.items()),
              f"{folder}: counters.{key} is {got}, expected {want}")
    first = aggregate["levels"][0]
    check(first["level_index"] == 0 and first["seeds_entered"] == 2, f"{folder}: level 0 entered by both: {first}")
    sold = [s["levels"][0]["sold"] for s in summaries]
    check(first["sold"]["median"] == statistics.median(sold), f"{folder}: level 0's median sold {first['sold']}")
    for key in ("entered", "first_sold", "longest_stall_seconds", "money_collected", "missions_completed"):
        check(key in first, f"{folder}: level 0 has {key}")
    left = [s["levels"][0]["left"] for s in summaries if s["levels"][0]["left"] is not None]
    check(("left" in first) == bool(left) and ("duration" in first) == bool(left),
          f"{folder}: left and duration only from the seeds that left level 0")

    header, rows = read_timeline(os.path.join(folder, "seed-1.timeline.csv"))
    check(header == HEADER, f"{folder}: timeline header {header}")
    times = [float(r[0]) for r in rows]
    check(len(rows) == MINUTES * 12 + 1 and times[0] == 0 and abs(times[-1] - MINUTES * 60) < 1e-6 and
          all(abs(b - a - 5) < 1e-6 for a, b in zip(times, times[1:])),
          f"{folder}: a row every 5 s from 0 to the end ({len(rows)} rows, {times[:2]} .. {times[-1:]})")
    check(all(len(r) == len(HEADER) for r in rows), f"{folder}: every row has every column")
    last = dict(zip(header, rows[-1]))
    check(float(last["money_earned"]) == summaries[0]["money_collected"] and
          int(last["sold"]) == summaries[0]["sold"] and int(last["money"]) == summaries[0]["money"],
          f"{folder}: the timeline ends where the summary does: {last}")
    check(all(r[-1] for r in rows[1:]), f"{folder}: the bot's task in every row")


def main(sim, assets, work):
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    base = os.path.join(work, "base")
    price = os.path.join(work, "price")

    r = batch(sim, assets, base)
    check(r.returncode == 0, f"the batch exits 0, got {r.returncode}: {r.stderr[-2000:]}")
    if r.returncode == 0:
        check_batch(base, [])
        # A seed's run in the batch is that seed's single run.
        single = os.path.join(work, "single.csv")
        s = subprocess.run([sim, "--seed", "1", "--minutes", str(MINUTES), "--assets", assets, "--quiet",
                            "--timeline", single], capture_output=True, text=True)
        check(s.returncode == 0, f"a single run with --timeline exits 0: {s.stderr[-2000:]}")
        if s.returncode == 0:
            check(open(single).read() == open(os.path.join(base, "seed-1.timeline.csv")).read(),
                  "seed 1's timeline in the batch is its single run's")

    r = batch(sim, assets, price, "--set", PRICE)
    check(r.returncode == 0, f"the batch with --set exits 0, got {r.returncode}: {r.stderr[-2000:]}")
    if r.returncode == 0:
        check_batch(price, [PRICE])
        if not failures:
            before = statistics.median(money_earned_at(base, s, 600) for s in (1, 2))
            after = statistics.median(money_earned_at(price, s, 600) for s in (1, 2))
            check(after > before, f"the doubled price earns more by 10:00: {after} against {before}")

    bad = "data/Animals.json:/Animals/0/AnimalData/Prize=10"
    r = batch(sim, assets, os.path.join(work, "bad"), "--set", bad)
    check(r.returncode == 2 and bad in r.stderr and "has no value at" in r.stderr,
          f"a pointer to nothing is refused with the argument named: {r.returncode} {r.stderr[-500:]}")
    check(not os.path.exists(os.path.join(work, "bad", "seed-1.json")), "nothing is run for a refused --set")

    wrong = os.path.join(work, "wrong")
    r = batch(sim, assets, wrong, "--set", 'data/Animals.json:/Animals/0/AnimalData/Price="ten"')
    check(r.returncode == 1, f"a value of the wrong type fails the batch (exit 1), got {r.returncode}")
    message = "data/Animals.json:/Animals/0/AnimalData/Price: expected an integer"
    for seed in (1, 2):
        path = os.path.join(wrong, f"seed-{seed}.json")
        errors = json.load(open(path))["errors"] if os.path.isfile(path) else []
        check(any(message in e for e in errors), f"seed {seed}'s summary has the loader's error: {errors}")
    check(message in r.stderr, f"the batch names the loader's error: {r.stderr[-1000:]}")

    if failures:
        print(f"{len(failures)} failures")
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
