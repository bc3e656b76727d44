#!/usr/bin/env python3
"""Runs keeper-sim on many seeds at once and prints one row per seed, for tuning the levels.

    /usr/bin/python3 tools/sim_table.py --bin build/bin/keeper-sim --minutes 110 --seeds 1-20 --jobs 8
    /usr/bin/python3 tools/sim_table.py --bin build/bin/keeper-sim --seeds 1-20 --markdown   (for a note)
    /usr/bin/python3 tools/sim_table.py --bin build/bin/keeper-sim --seeds 3,7,10-12 --assets my-assets
    /usr/bin/python3 tools/sim_table.py --keep /tmp/runs ...   then   --from /tmp/runs --markdown

Each seed runs `keeper-sim --minutes M --seed S --json --quiet` in its own process, JOBS at a time. A row
shows the final level counter (0 is level 1), the number of errors, and for each level entered (L1, L2,
...): when it was entered and left (game time of the run), the first sale and the gate opening counted
from entering, and the longest stall in it (seconds with no money earned, no mission advanced, no
portal part brought and no creature sold, placed in a garden or shrunk). Times read m:ss; "-" is never
reached. Levels are numbered by their place in the run (a run from a save starts at the save's level);
--levels sets how many get columns.

The row ends with PASS or the targets it missed, with the levels that missed them; the table ends with
the medians and how many seeds met each target:
  level 1 left within 30:00 of the start;
  levels 2 and 3 each left 20:00-35:00 after entering;
  first sale within 1:30 of entering a level, gate open within 12:00 of entering;
  no stall over 60 s in any level;
  no errors; final level counter >= 3.
The targets' numbers come from tools/PacingTargets.json (the final level counter is this tool's own).
A target the run was too short to decide (say a level entered 5 minutes before the end, with no sale
yet after 40 s) is left undecided rather than failed.

Exit status: 0 every seed met every target, 1 some did not (or a run failed), 2 bad command line.
Only Python's standard library.
"""
import argparse
import concurrent.futures
import json
import os
import statistics
import subprocess
import sys

import pacing_targets

try:
    _TARGETS = pacing_targets.load()
    LEVEL1_LEFT_BY = pacing_targets.find(_TARGETS["first_level"], "next_level")["max"]
    _LATER = {key: pacing_targets.find(_TARGETS["later_levels"], key)
              for key in ("next_level", "first_sold", "gate_open")}
except pacing_targets.TargetsError as e:
    sys.exit(f"sim_table.py: the pacing targets: {e}")
LEVEL_LEFT_WITHIN = (_LATER["next_level"]["min"] or 0, _LATER["next_level"]["max"])  # levels 2 and 3
FIRST_SALE_WITHIN = _LATER["first_sold"]["max"]
GATE_WITHIN = _LATER["gate_open"]["max"]
STALL_LIMIT = _TARGETS["stall_max"]
FINAL_LEVEL_AT_LEAST = 3
TARGETS = [
    (f"level 1 left by {pacing_targets.clock(LEVEL1_LEFT_BY)}", "l1"),
    (f"levels 2-3 left {pacing_targets.clock(LEVEL_LEFT_WITHIN[0])}-{pacing_targets.clock(LEVEL_LEFT_WITHIN[1])}"
     " after entering", "l23"),
    (f"first sale within {pacing_targets.clock(FIRST_SALE_WITHIN)} of entering", "sale"),
    (f"gate within {pacing_targets.clock(GATE_WITHIN)} of entering", "gate"),
    (f"no stall over {STALL_LIMIT:g} s", "stall"),
    ("no errors", "errors"),
    (f"final level counter >= {FINAL_LEVEL_AT_LEAST}", "final"),
]


def parse_seeds(text):
    """'1-20', '3,7,10-12' -> a sorted list of distinct seeds."""
    seeds = set()
    for part in text.split(","):
        part = part.strip()
        if not part:
            continue
        lo, sep, hi = part.partition("-")
        try:
            first = int(lo)
            last = int(hi) if sep else first
        except ValueError:
            raise argparse.ArgumentTypeError(f"'{part}' is not a seed or a range of seeds like 1-20")
        if first < 0 or last < first:
            raise argparse.ArgumentTypeError(f"'{part}' is not a range of seeds (from <= to, both >= 0)")
        seeds.update(range(first, last + 1))
    if not seeds:
        raise argparse.ArgumentTypeError("no seeds given")
    return sorted(seeds)


def run_seed(binary, minutes, seed, extra):
    """One keeper-sim run: its summary (a dict), or a dict with only 'failure' when it gave none."""
    cmd = [binary, "--minutes", str(minutes), "--seed", str(seed), "--json", "--quiet"] + extra
    try:
        proc = subprocess.run(cmd, capture_output=True, text=True)
    except OSError as e:
        return {"failure": f"could not run {binary}: {e.strerror}"}
    try:
        summary = json.loads(proc.stdout)
    except ValueError:
        last = (proc.stderr.strip().splitlines() or ["no output"])[-1]
        return {"failure": f"exit {proc.returncode}, no JSON summary: {last}"}
    if not isinstance(summary, dict):
        return {"failure": f"exit {proc.returncode}, the summary is not a JSON object"}
    return summary


def num(value):
    return value if isinstance(value, (int, float)) and not isinstance(value, bool) else None


def since(entry, key):
    """Seconds from entering the level to the moment `key`, or None when never reached."""
    at, entered = num(entry.get(key)), num(entry.get("entered"))
    return None if at is None or entered is None else at - entered


def levels_of(summary):
    """The summary's per-level entries; a summary without them gives one entry for the whole run."""
    levels = summary.get("levels")
    if isinstance(levels, list):
        return [e for e in levels if isinstance(e, dict)]
    return [{"level_index": None, "entered": 0, "left": None,
             "longest_stall_seconds": summary.get("longest_stall_seconds")}]


def judge(summary, run_seconds):
    """({target key: True (met), False (missed) or None (undecided)}, {target key: levels that missed
    it, as L1, L2, ... by their place in the run}) for one run."""
    verdict = {key: None for _, key in TARGETS}
    where = {key: [] for key in verdict}
    if "failure" in summary:
        return {key: False for key in verdict}, where

    def merge(key, ok, level=None):
        if ok is None:
            return
        verdict[key] = ok if verdict[key] is None else (verdict[key] and ok)
        if not ok and level and level not in where[key]:
            where[key].append(level)

    def within(entry, key, limit):
        """Met, missed, or undecided when the run ended before the limit without the moment (or the
        summary does not report it)."""
        if key not in entry:
            return None
        t = since(entry, key)
        if t is not None:
            return t <= limit
        entered = num(entry.get("entered"))
        end = num(entry.get("left"))
        if end is None:
            end = run_seconds
        if entered is None:
            return None
        return False if end - entered > limit else None

    for place, entry in enumerate(levels_of(summary), 1):
        level = f"L{place}"
        index = entry.get("level_index")
        stay = since(entry, "left")
        entered = num(entry.get("entered"))
        in_level = (run_seconds - entered) if entered is not None else None
        if index == 0:
            left = num(entry.get("left"))
            if left is not None:
                merge("l1", left <= LEVEL1_LEFT_BY, level)
            elif run_seconds > LEVEL1_LEFT_BY:
                merge("l1", False, level)
        elif index in (1, 2):
            if stay is not None:
                merge("l23", LEVEL_LEFT_WITHIN[0] <= stay <= LEVEL_LEFT_WITHIN[1], level)
            elif in_level is not None and in_level > LEVEL_LEFT_WITHIN[1]:
                merge("l23", False, level)
        merge("sale", within(entry, "first_sold", FIRST_SALE_WITHIN), level)
        merge("gate", within(entry, "gate_open", GATE_WITHIN), level)
        stall = num(entry.get("longest_stall_seconds"))
        if stall is not None:
            merge("stall", stall <= STALL_LIMIT, level)
    stall = num(summary.get("longest_stall_seconds"))
    if stall is not None:
        merge("stall", stall <= STALL_LIMIT)
    errors = summary.get("errors")
    merge("errors", isinstance(errors, list) and not errors)
    final = num(summary.get("level_index"))
    merge("final", final is not None and final >= FINAL_LEVEL_AT_LEAST)
    return verdict, where


clock = pacing_targets.clock


def stall_text(seconds):
    return "-" if seconds is None else f"{seconds:.0f}s"


def level_cells(entry):
    return [clock(num(entry.get("entered"))), clock(num(entry.get("left"))),
            clock(since(entry, "first_sold")), clock(since(entry, "gate_open")),
            stall_text(num(entry.get("longest_stall_seconds")))]


LEVEL_COLUMNS = ["in", "out", "sale", "gate", "stall"]


def median_or_none(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def build_table(results, run_seconds, columns):
    """(header, rows, median row, verdicts) for the runs {seed: summary}, with the columns of the
    first `columns` levels entered (every level is judged)."""
    width = max((len(levels_of(s)) for s in results.values() if "failure" not in s), default=1)
    width = max(1, min(width, columns))
    header = ["seed", "level", "errors"]
    for i in range(width):
        header += [f"L{i + 1} {c}" for c in LEVEL_COLUMNS]
    header.append("result")

    rows, verdicts = [], {}
    for seed, summary in sorted(results.items()):
        verdict, where = judge(summary, run_seconds)
        verdicts[seed] = verdict
        if "failure" in summary:
            rows.append([str(seed), "-", "-"] + ["-"] * (width * len(LEVEL_COLUMNS)) +
                        ["FAIL: " + summary["failure"]])
            continue
        errors = summary.get("errors")
        row = [str(seed), str(summary.get("level_index", "-")),
               str(len(errors)) if isinstance(errors, list) else "?"]
        entries = levels_of(summary)
        # Entries are matched by position: a run from a save may start at a later level.
        for i in range(width):
            row += level_cells(entries[i]) if i < len(entries) else ["-"] * len(LEVEL_COLUMNS)
        missed = [name + (f" ({','.join(where[key])})" if where[key] else "")
                  for name, key in TARGETS if verdict[key] is False]
        more = f" [{len(entries) - width} more levels]" if len(entries) > width else ""
        row.append(("PASS" if not missed else "FAIL: " + "; ".join(missed)) + more)
        rows.append(row)

    # Medians over the runs that reached each cell.
    good = [s for s in results.values() if "failure" not in s]
    med = ["median", clock_free(median_or_none([num(s.get("level_index")) for s in good])),
           clock_free(median_or_none([len(s["errors"]) if isinstance(s.get("errors"), list) else None
                                      for s in good]))]
    for i in range(width):
        entries = [levels_of(s)[i] for s in good if i < len(levels_of(s))]
        med += [clock(median_or_none([num(e.get("entered")) for e in entries])),
                clock(median_or_none([num(e.get("left")) for e in entries])),
                clock(median_or_none([since(e, "first_sold") for e in entries])),
                clock(median_or_none([since(e, "gate_open") for e in entries])),
                stall_text(median_or_none([num(e.get("longest_stall_seconds")) for e in entries]))]
    passed = sum(1 for v in verdicts.values() if not any(x is False for x in v.values()))
    med.append(f"{passed}/{len(verdicts)} PASS")
    return header, rows, med, verdicts


def clock_free(value):
    if value is None:
        return "-"
    return str(int(value)) if float(value).is_integer() else f"{value:.1f}"


def target_lines(verdicts):
    lines = []
    for name, key in TARGETS:
        met = sum(1 for v in verdicts.values() if v[key] is True)
        missed = [str(seed) for seed, v in sorted(verdicts.items()) if v[key] is False]
        open_ = sum(1 for v in verdicts.values() if v[key] is None)
        text = f"{name}: {met}/{len(verdicts)} met"
        if missed:
            text += ", missed by seeds " + ",".join(missed)
        if open_:
            text += f", {open_} undecided"
        lines.append(text)
    return lines


def print_plain(header, rows, med, out):
    table = [header] + rows + [med]
    # The result column is last and free width; the others are padded to their widest cell.
    widths = [max(len(r[i]) for r in table) for i in range(len(header) - 1)]
    for r in table:
        cells = [c.rjust(w) for c, w in zip(r[:-1], widths)]
        out.write("  ".join(cells) + "  " + r[-1] + "\n")


def print_markdown(header, rows, med, out):
    def line(cells):
        return "| " + " | ".join(c.replace("|", "\\|") for c in cells) + " |\n"
    out.write(line(header))
    out.write("|" + "|".join("---:" for _ in header[:-1]) + "|---|\n")
    for r in rows:
        out.write(line(r))
    out.write(line(["**" + c + "**" if c not in ("", "-") else c for c in med]))


def run_all(args, extra):
    """{seed: summary} of a keeper-sim run per seed, args.jobs at a time."""
    results = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = {pool.submit(run_seed, args.bin, args.minutes, seed, extra): seed for seed in args.seeds}
        for done, future in enumerate(concurrent.futures.as_completed(futures), 1):
            results[futures[future]] = future.result()
            if sys.stderr.isatty():
                sys.stderr.write(f"\rsim_table: {done}/{len(futures)} seeds done")
                sys.stderr.flush()
    if sys.stderr.isatty():
        sys.stderr.write("\r\033[K")
    return results


def read_summary(path):
    """A summary a --keep run wrote, or a dict with only 'failure'."""
    try:
        with open(path, encoding="utf-8") as f:
            summary = json.load(f)
    except OSError as e:
        return {"failure": f"cannot read {path}: {e.strerror}"}
    except ValueError as e:
        return {"failure": f"{path} is not JSON: {e}"}
    return summary if isinstance(summary, dict) else {"failure": f"{path} holds no JSON object"}


def main(argv):
    parser = argparse.ArgumentParser(
        prog="sim_table.py", description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bin", default="build/bin/keeper-sim", help="the keeper-sim binary (default: %(default)s)")
    parser.add_argument("--minutes", type=float, default=110, help="game minutes per seed (default: %(default)s)")
    parser.add_argument("--seeds", type=parse_seeds, default=parse_seeds("1-20"),
                        help="seeds: 1-20, 3,7,10-12 (default: 1-20)")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2,
                        help="runs at once (default: the number of CPUs)")
    parser.add_argument("--levels", type=int, default=3, metavar="N",
                        help="columns for the first N levels entered (default: %(default)s; all are judged)")
    parser.add_argument("--markdown", action="store_true", help="print the table as Markdown")
    parser.add_argument("--assets", help="the assets folder to run on (handed to keeper-sim)")
    parser.add_argument("--keep", metavar="DIR",
                        help="also write each seed's summary to DIR/seed-S.json (DIR must exist)")
    parser.add_argument("--from", dest="source", metavar="DIR",
                        help="run nothing: tabulate the summaries a --keep run wrote to DIR (give the same "
                             "--minutes and --seeds)")
    args = parser.parse_args(argv)
    if args.jobs < 1:
        parser.error("--jobs: at least 1")
    if args.levels < 1:
        parser.error("--levels: at least 1")
    if args.minutes <= 0:
        parser.error("--minutes: more than 0")
    if args.source:
        if not os.path.isdir(args.source):
            parser.error(f"--from: the folder {args.source} does not exist")
    elif not (os.path.isfile(args.bin) and os.access(args.bin, os.X_OK)):
        parser.error(f"--bin: {args.bin} is not an executable file")
    if args.keep and not os.path.isdir(args.keep):
        parser.error(f"--keep: the folder {args.keep} does not exist")
    extra = ["--assets", args.assets] if args.assets else []

    if args.source:
        results = {seed: read_summary(os.path.join(args.source, f"seed-{seed}.json")) for seed in args.seeds}
    else:
        results = run_all(args, extra)
    if args.keep:
        for seed, summary in results.items():
            with open(os.path.join(args.keep, f"seed-{seed}.json"), "w", encoding="utf-8") as f:
                json.dump(summary, f, indent=2)
                f.write("\n")

    header, rows, med, verdicts = build_table(results, args.minutes * 60, args.levels)
    out = sys.stdout
    if args.markdown:
        print_markdown(header, rows, med, out)
        out.write("\n")
        for line in target_lines(verdicts):
            out.write(f"- {line}\n")
    else:
        print_plain(header, rows, med, out)
        for line in target_lines(verdicts):
            out.write(line + "\n")
    ok = all(not any(x is False for x in v.values()) for v in verdicts.values())
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
