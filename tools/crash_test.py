#!/usr/bin/python3
"""Kills keeper-sim at random moments of play and checks what the save kept.

  crash_test.py N [--seed S] [--bin build/bin/keeper-sim]

First it plays a few saves with progress (level 1 past its tutorial, then levels 2 and 3) into a temporary
folder. Each of the N cases then copies one of them, lets the simulator play on from it with a pause and
resume of the game every few (seeded random) game seconds, so the game's central save runs, watches the
save's committed contents while it plays, and kills the simulator with SIGKILL at a random wall-clock
moment. After the kill:
  - the save must open and pass SQLite's integrity check;
  - the next run must start from it without errors (exit 0, the --json summary's errors empty, on the
    saved level);
  - nothing may go backwards against the save as it was last seen before the kill, nor between any two
    committed contents seen while the game played: the level counter, the experience, the play time, and
    on the same level the mission index, the pads' states and prices, the upgrade levels and the money
    once what was spent on pads is added back. What the game gives up on purpose is not progress: the
    running mission restarts (the saved index is the one before it) and nothing is saved in a tutorial.
The seed is printed; --seed S plays the same cases again (the same saves, periods, game seeds and kill
moments; the game reached at a wall-clock moment depends on the machine).
Exit status: 0 when every case passed, 1 when one failed, 2 on a bad command line or a failed setup.
"""

import argparse
import json
import math
import os
import random
import shutil
import signal
import sqlite3
import struct
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SIDE_FILES = ("-wal", "-shm", "-journal")

# Base saves: (game minutes played on from the previous one, what it should have reached).
BASE_SAVES = ((8, "level 1 past its tutorial"), (22, "level 2"), (22, "level 3"))
# A pad's saved states, in the order a pad goes through them.
PURCHASED = 3
PURCHASABLE = 2
# Keys that count upgrades bought with money (their prices are not tracked, so the money check skips a
# step in which one of them changed).
UPGRADE_KEYS_END = "Level"
NOT_UPGRADES = {"levelIndex"}
YIELDS_KEY = "shrinkMachineYields"


def log(text):
    print(text, flush=True)


# --- reading a save -------------------------------------------------------------------------------------

def decode(tag, value):
    """A kv row's value as Python: ints, floats, text, lists of ints, dicts of int to int."""
    if tag in (5, 6) and isinstance(value, bytes):
        return [int.from_bytes(value[i:i + 4], "little", signed=True) for i in range(0, len(value) - 3, 4)]
    if tag == 7 and isinstance(value, bytes):
        ints = decode(5, value)
        return dict(zip(ints[0::2], ints[1::2]))
    return value


def read_save(path, read_only=True):
    """The committed key-value contents of the save, or None when there is no save yet. Raises
    sqlite3.Error when it cannot be read."""
    if not Path(path).exists():
        return None
    uri = f"file:{path}?mode=ro" if read_only else f"file:{path}"
    conn = sqlite3.connect(uri, uri=True, timeout=0.05)
    try:
        rows = conn.execute("SELECT key, type, value FROM kv").fetchall()
    except sqlite3.OperationalError as e:
        if "no such table" in str(e):
            return None
        raise
    finally:
        conn.close()
    return {key: decode(tag, value) for key, tag, value in rows}


def integrity(path):
    """'ok', or what SQLite's integrity check (or opening the file) says is wrong."""
    try:
        conn = sqlite3.connect(f"file:{path}", uri=True, timeout=1)
        try:
            rows = conn.execute("PRAGMA integrity_check").fetchall()
        finally:
            conn.close()
    except sqlite3.Error as e:
        return f"cannot open: {e}"
    text = "; ".join(str(r[0]) for r in rows)
    return "ok" if text == "ok" else text


def copy_save(src, dst):
    for suffix in ("",) + SIDE_FILES:
        s = Path(str(src) + suffix)
        d = Path(str(dst) + suffix)
        if d.exists():
            d.unlink()
        if s.is_file():
            shutil.copyfile(s, d)


# --- the shipped data: full prices of each level's pads -------------------------------------------------

def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def pad_prices(assets):
    """For each entry of GameSettings' Levels list: {pad save key: (full price, payment step)}. The step
    is computed as the game does (single precision): the last step of a purchase may take up to one step
    less one coin more than was owed (on purpose), so that much may vanish from the money."""
    pad_template = json.loads((assets / "scenes" / "templates" / "Pad.json").read_text())
    default_share = 0.04

    def find_share(node):
        if isinstance(node, dict):
            if node.get("$type") == "PurchasableArea" and "_paymentPrecentageOfPrice" in node:
                return float(node["_paymentPrecentageOfPrice"])
            children = list(node.values())
        elif isinstance(node, list):
            children = node
        else:
            return None
        for v in children:
            share = find_share(v)
            if share is not None:
                return share
        return None

    default_share = find_share(pad_template) or default_share
    settings = json.loads((assets / "data" / "GameSettings.json").read_text())
    prices = []
    for ref in settings.get("Levels", []):
        level = json.loads((assets / ref.lstrip("@")).read_text())
        template = json.loads((assets / level["LevelTemplate"].lstrip("@")).read_text())
        pads = {}

        def walk(node):
            if isinstance(node, dict):
                if node.get("$type") == "PurchasableArea" and "_keySavingId" in node and "_price" in node:
                    price = int(node["_price"])
                    share = float(node.get("_paymentPrecentageOfPrice", default_share))
                    step = max(1, math.ceil(f32(f32(share) * f32(price))))
                    pads[node["_keySavingId"]] = (price, step)
                for v in node.values():
                    walk(v)
            elif isinstance(node, list):
                for v in node:
                    walk(v)

        walk(template)
        prices.append(pads)
    return prices


# --- what counts as going backwards ---------------------------------------------------------------------

def num(state, key, default=0):
    value = state.get(key, default)
    return value if isinstance(value, (int, float)) and not isinstance(value, bool) else default


def remaining_price(state, pad, full):
    s = num(state, pad + "_state", 0)
    if s >= PURCHASED:
        return 0
    if s == PURCHASABLE and (pad + "_price") in state:
        return max(num(state, pad + "_price"), 0)
    return full


def regressions(a, b, prices):
    """What went backwards from save contents `a` to the later `b` (both dicts), as text lines."""
    if a is None:
        return []
    if b is None:
        return ["the save vanished"]
    found = []

    def must_not_fall(key, default=0):
        if num(b, key, default) < num(a, key, default):
            found.append(f"{key} {num(a, key, default)} -> {num(b, key, default)}")

    must_not_fall("levelIndex")
    must_not_fall("xp")
    must_not_fall("playtimeSec")
    if num(b, "levelIndex") != num(a, "levelIndex"):
        return found  # a new level starts its missions, pads and money afresh
    level = num(a, "levelIndex")
    must_not_fall("missionIndex", -1)
    upgrades = sorted(k for k in set(a) | set(b) if k.endswith(UPGRADE_KEYS_END) and k not in NOT_UPGRADES)
    for key in upgrades:
        must_not_fall(key)
    pads = prices[level % len(prices)] if prices else {}
    for pad, (full, _) in sorted(pads.items()):
        if num(b, pad + "_state") < num(a, pad + "_state"):
            found.append(f"{pad}_state {num(a, pad + '_state')} -> {num(b, pad + '_state')}")
        elif remaining_price(b, pad, full) > remaining_price(a, pad, full):
            found.append(f"{pad} price left {remaining_price(a, pad, full)} -> {remaining_price(b, pad, full)}")
    bought_upgrade = any(num(b, k) != num(a, k) for k in upgrades) or a.get(YIELDS_KEY) != b.get(YIELDS_KEY)
    if not bought_upgrade and "money" in a:
        spent = sum(remaining_price(a, p, full) - remaining_price(b, p, full) for p, (full, _) in pads.items())
        # A purchase's last step may take more than was owed.
        overpaid = sum(step - 1 for p, (full, step) in pads.items()
                       if remaining_price(a, p, full) > 0 and remaining_price(b, p, full) == 0)
        gone = num(a, "money") - num(b, "money") - spent
        if gone > overpaid:
            found.append(f"money {num(a, 'money')} -> {num(b, 'money')} with {spent} paid into pads "
                         f"({gone} coins gone)")
    return found


def changes(a, b):
    """The keys that differ between two save contents, as text."""
    a, b = a or {}, b or {}
    return ", ".join(f"{k} {a.get(k, '-')} -> {b.get(k, '-')}" for k in sorted(set(a) | set(b)) if a.get(k) != b.get(k))


def describe(state):
    if state is None:
        return "no save"
    keys = ("levelIndex", "missionIndex", "money", "xp", "playtimeSec")
    return ", ".join(f"{k} {state.get(k)}" for k in keys if k in state)


# --- running the simulator ------------------------------------------------------------------------------

def run_sim(binary, args, timeout):
    return subprocess.run([str(binary)] + args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                          timeout=timeout, check=False)


def make_base_saves(binary, folder, seed):
    saves = []
    previous = None
    total = 0
    for i, (minutes, what) in enumerate(BASE_SAVES):
        path = folder / f"base{i}.db"
        if previous:
            copy_save(previous, path)
        total += minutes
        r = run_sim(binary, ["--save", str(path), "--minutes", str(minutes), "--seed", str(seed + i),
                             "--quiet"], timeout=600)
        if r.returncode != 0:
            raise RuntimeError(f"the base save {path.name} ({total} game minutes) failed (exit {r.returncode}): "
                               f"{r.stderr.strip()[-800:]}")
        state = read_save(path, read_only=False)
        if not state or state.get("isTutorial", 0):
            raise RuntimeError(f"the base save {path.name} ({total} game minutes) holds no progress past the "
                               f"tutorial: {describe(state)}")
        log(f"  base save {i}: {total} game minutes, meant to be {what}: {describe(state)}")
        saves.append(path)
        previous = path
    return saves


class Case:
    def __init__(self, index, seed):
        rng = random.Random(f"{seed}:{index}")
        self.index = index
        self.base = rng.randrange(len(BASE_SAVES))
        self.pause_every = round(rng.uniform(5, 60) / 0.02) * 0.02
        self.sim_seed = rng.randrange(1, 2**31)
        # A third of the kills fall in the run's first half second (loading, the first purchases).
        self.kill_at = rng.uniform(0.02, 0.5) if rng.random() < 1 / 3 else rng.uniform(0.5, 3.0)

    def __str__(self):
        return (f"case {self.index}: base save {self.base}, game seed {self.sim_seed}, pause every "
                f"{self.pause_every:.2f} s, kill at {self.kill_at:.3f} s")


def play_and_kill(binary, case, save, stderr_path):
    """Plays from `save` and kills the simulator at the case's moment. Returns the distinct committed
    contents seen while it played (with the wall-clock second each was first seen) and whether the kill
    came before the simulator ended on its own."""
    seen = []
    with open(stderr_path, "w") as err:
        proc = subprocess.Popen([str(binary), "--save", str(save), "--minutes", "600", "--seed",
                                 str(case.sim_seed), "--pause-every", f"{case.pause_every:.2f}", "--quiet"],
                                stdout=subprocess.DEVNULL, stderr=err)
        start = time.monotonic()
        while True:
            now = time.monotonic() - start
            if now >= case.kill_at or proc.poll() is not None:
                break
            try:
                state = read_save(save)
            except sqlite3.Error:
                state = None  # busy or in the middle of being made: the next look sees it
            if state is not None and (not seen or seen[-1][1] != state):
                seen.append((now, state))
            time.sleep(0.005)
        try:
            last = read_save(save)
            if last is not None and (not seen or seen[-1][1] != last):
                seen.append((time.monotonic() - start, last))
        except sqlite3.Error:
            pass
        killed = proc.poll() is None
        if killed:
            os.kill(proc.pid, signal.SIGKILL)
        proc.wait()
    return seen, killed


def check_case(binary, case, base_saves, folder, prices):
    """Runs one case; returns (failure kind or None, detail lines)."""
    work = folder / f"case{case.index}"
    work.mkdir()
    save = work / "save.db"
    copy_save(base_saves[case.base], save)
    start_state = read_save(save, read_only=False)
    seen, killed = play_and_kill(binary, case, save, work / "killed-run.stderr")
    if not killed:
        return "bad run", ["the simulator ended before the kill: " + (work / "killed-run.stderr").read_text()[-600:]]

    # The killed save as it lies, examined on a copy: the next run gets the original.
    probe = work / "probe.db"
    copy_save(save, probe)
    verdict = integrity(probe)
    if verdict != "ok":
        return "unreadable", [f"integrity check: {verdict}"]
    try:
        after = read_save(probe, read_only=False)
    except sqlite3.Error as e:
        return "unreadable", [f"cannot read the save: {e}"]

    details = []
    timeline = [(0.0, start_state)] + seen
    for (t0, s0), (t1, s1) in zip(timeline, timeline[1:]):
        found = regressions(s0, s1, prices)
        for r in found:
            details.append(f"while playing, between the contents seen at {t0:.3f} s and {t1:.3f} s: {r}")
        if found:
            details.append("    changed: " + changes(s0, s1))
    last_seen = timeline[-1][1]
    for r in regressions(last_seen, after, prices):
        details.append(f"after the kill, against the save last seen at {timeline[-1][0]:.3f} s: {r}")
    if details:
        return "backwards", details + [f"last seen: {describe(last_seen)}", f"after the kill: {describe(after)}"]

    r = run_sim(binary, ["--save", str(save), "--minutes", "0.5", "--seed", str(case.sim_seed), "--json"],
                timeout=300)
    problems = []
    try:
        summary = json.loads(r.stdout)
    except ValueError:
        summary = None
        problems.append("stdout is not one JSON object: " + r.stdout[:300])
    if r.returncode != 0:
        problems.append(f"exit {r.returncode}")
    if summary is not None:
        if summary.get("errors"):
            problems.append("errors: " + "; ".join(summary["errors"])[:800])
        levels = summary.get("levels") or [{}]
        if after and levels[0].get("level_index") != num(after, "levelIndex"):
            problems.append(f"it started on level {levels[0].get('level_index')}, the save holds levelIndex "
                            f"{num(after, 'levelIndex')}")
    if problems:
        return "bad next run", problems + ["stderr: " + r.stderr.strip()[-600:]]
    try:
        next_state = read_save(save, read_only=False)
    except sqlite3.Error as e:
        return "bad next run", [f"the save cannot be read after the next run: {e}"]
    back = regressions(after, next_state, prices)
    if back:
        return "backwards", [f"the next run's save against the killed one: {r}" for r in back]
    return None, [f"{len(seen)} committed contents seen, then killed; after the kill: {describe(after)}"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                     formatter_class=argparse.RawDescriptionHelpFormatter, epilog=__doc__)
    parser.add_argument("kills", type=int, help="number of cases (one SIGKILL each)")
    parser.add_argument("--seed", type=int, help="replay these cases (default: a new seed)")
    parser.add_argument("--bin", default=str(ROOT / "build" / "bin" / "keeper-sim"), help="the simulator")
    parser.add_argument("--assets", default=str(ROOT / "assets"), help="the assets folder the simulator plays")
    parser.add_argument("--keep", action="store_true", help="keep the work folder (saves, stderr of each run)")
    parser.add_argument("--cases", type=lambda t: [int(x) for x in t.split(",")],
                        help="only these cases of the seed's N (comma-separated numbers)")
    parser.add_argument("-v", "--verbose", action="store_true", help="a line for every case, passed or not")
    args = parser.parse_args()
    if args.kills < 1:
        parser.error("N must be at least 1")
    binary = Path(args.bin)
    if not os.access(binary, os.X_OK):
        print(f"crash_test: {binary} is not an executable simulator (build it first)", file=sys.stderr)
        return 2
    seed = args.seed if args.seed is not None else random.SystemRandom().randrange(1, 2**31)
    log(f"crash_test: seed {seed} (replay: --seed {seed}), {args.kills} kills")
    folder = Path(tempfile.mkdtemp(prefix="keeper-crash-"))
    started = time.monotonic()
    counts = {"unreadable": 0, "bad next run": 0, "backwards": 0, "bad run": 0}
    try:
        try:
            prices = pad_prices(Path(args.assets))
            base_saves = make_base_saves(binary, folder, seed % 1000 + 1)
        except (RuntimeError, OSError, ValueError, KeyError, subprocess.TimeoutExpired) as e:
            print(f"crash_test: setup failed: {e}", file=sys.stderr)
            return 2
        for i in args.cases or range(args.kills):
            case = Case(i, seed)
            try:
                kind, details = check_case(binary, case, base_saves, folder, prices)
            except subprocess.TimeoutExpired as e:
                kind, details = "bad next run", [f"timed out: {e}"]
            if kind:
                counts[kind] += 1
                log(f"FAIL {kind}: {case}")
                for line in details:
                    log(f"    {line}")
            elif args.verbose:
                log(f"ok   {case}: {details[0]}")
        failed = sum(counts.values())
        log(f"crash_test: {args.kills} kills in {time.monotonic() - started:.0f} s: "
            f"{counts['unreadable']} unreadable saves, {counts['bad next run']} bad next runs, "
            f"{counts['backwards']} with progress going backwards, {counts['bad run']} runs that ended "
            f"before their kill; seed {seed}")
        return 1 if failed else 0
    finally:
        if args.keep:
            log(f"crash_test: work folder kept: {folder}")
        else:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
