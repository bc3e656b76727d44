#!/usr/bin/python3
"""Writes the balance report of a batch of keeper-sim runs: an HTML page with plots of the economy, the
pacing table against the pacing targets and the per-level tables.

    /usr/bin/python3 tools/balance_report.py DIR
    /usr/bin/python3 tools/balance_report.py DIR --compare BASE       (BASE: an earlier batch, dashed)
    /usr/bin/python3 tools/balance_report.py DIR --targets my-targets.json

DIR holds what `keeper-sim --seeds ... --out DIR` writes: seed-S.json (a run's summary), seed-S.timeline.csv
(a row every few game seconds) and aggregate.json (medians and spread over the seeds). The report goes to
DIR/index.html with its plots in DIR/plots/ (PNG, referenced relatively: the page opens in any browser
with no network) and the numbers behind the plots in DIR/plots/data.json.

Curves show the median over the seeds at each sample with the 25th-75th percentile as a band and every seed
as a faint line; --compare adds BASE's medians as dashed lines and a baseline column to the tables. A
pacing moment a seed never reached counts as later than any seed that did (its median can read "not
reached"); a target is missed when the median misses it, and the seeds that missed it are counted.

Needs matplotlib (Debian's python3-matplotlib; `./dev setup` installs it). Exit status: 0 written,
2 bad command line or input, 3 matplotlib missing.
"""
import argparse
import csv
import html
import json
import math
import os
import re
import sys

import pacing_targets

MISSING_MATPLOTLIB = 3
STALL_MARK = 60  # seconds without progress that the stall plot marks

# The plots, in page order: (file stem, title). The e2e test looks for every title in the page.
PLOTS = [
    ("money", "Money over time"),
    ("money_earned", "Money earned over time"),
    ("player_level", "Player level over time"),
    ("sales_per_minute", "Sales per minute"),
    ("fill", "Pen, stack and garden fill"),
    ("stalls", "Stalls over 60 s"),
    ("mission_index", "Mission over time"),
]

TIME_FIELDS = {"entered", "left", "first_sold", "gate_open", "first_roped", "customers_on", "first_upgrade",
               "player_level_2", "next_level", "longest_stall_seconds", "simulated_seconds"}


class InputError(Exception):
    pass


# ----------------------------------------------------------------------------------------------------------
# Reading a batch


def num(value):
    return value if isinstance(value, (int, float)) and not isinstance(value, bool) else None


def read_json(path):
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except OSError as e:
        raise InputError(f"{path}: cannot read: {e.strerror}")
    except ValueError as e:
        raise InputError(f"{path}: not JSON: {e}")


def cell_number(text, path, line, column):
    """A timeline cell as a number; a list of per-garden numbers (a;b;c) adds up."""
    parts = [p for p in re.split(r"[;| ]", text.strip()) if p]
    try:
        values = [float(p) for p in parts]
    except ValueError:
        raise InputError(f"{path}:{line}: column '{column}': '{text}' is not a number")
    return sum(values) if values else None


TEXT_COLUMNS = {"bot_task"}


def read_timeline(path):
    """{column: [values]} of a timeline CSV, rows in time order."""
    try:
        with open(path, encoding="utf-8", newline="") as f:
            reader = csv.DictReader(f)
            if not reader.fieldnames or "t" not in reader.fieldnames:
                raise InputError(f"{path}:1: expected a header starting with 't'")
            columns = {name: [] for name in reader.fieldnames}
            for line, row in enumerate(reader, 2):
                if None in row or any(v is None for v in row.values()):
                    raise InputError(f"{path}:{line}: expected {len(reader.fieldnames)} cells")
                for name, value in row.items():
                    columns[name].append(value if name in TEXT_COLUMNS else cell_number(value, path, line, name))
    except OSError as e:
        raise InputError(f"{path}: cannot read: {e.strerror}")
    times = columns["t"]
    if any(t is None for t in times) or any(b < a for a, b in zip(times, times[1:])):
        raise InputError(f"{path}: column 't' must be filled in and never go back")
    return columns


class Run:
    def __init__(self, seed, summary, timeline):
        self.seed = seed
        self.summary = summary
        self.timeline = timeline

    def series(self, column):
        """[(t, value)] of a timeline column (empty when the timeline lacks it)."""
        if column not in self.timeline:
            return []
        return [(t, v) for t, v in zip(self.timeline["t"], self.timeline[column]) if v is not None]

    def end(self):
        t = num(self.summary.get("simulated_seconds"))
        if t is None and self.timeline["t"]:
            t = self.timeline["t"][-1]
        return t or 0

    def levels(self):
        levels = self.summary.get("levels")
        return [e for e in levels if isinstance(e, dict)] if isinstance(levels, list) else []

    def pacing(self):
        """Level 1's moments (seconds from the start): from the summary's details when it has them, else
        what the levels list and the timeline tell."""
        details = self.summary.get("details")
        given = details.get("pacing") if isinstance(details, dict) else None
        given = given if isinstance(given, dict) else {}
        if isinstance(self.summary.get("pacing"), dict):
            given = {**self.summary["pacing"], **given}
        first = next((e for e in self.levels() if e.get("level_index") == 0), None)
        moments = {
            "first_roped": given.get("first_caught", given.get("first_roped")),
            "first_sold": given.get("first_sold"),
            "customers_on": given.get("customers_on"),
            "first_upgrade": given.get("first_upgrade"),
            "player_level_2": given.get("player_level_2"),
            "gate_open": given.get("gate_open"),
            "next_level": given.get("next_level"),
        }
        known = {k for k, v in moments.items() if k in given or (k == "first_roped" and "first_caught" in given)}
        if first is not None:
            for key, field in (("first_sold", "first_sold"), ("gate_open", "gate_open"), ("next_level", "left")):
                if key not in known and field in first:
                    moments[key] = first.get(field)
                    known.add(key)
        if "player_level_2" not in known and "player_level" in self.timeline:
            moments["player_level_2"] = next((t for t, v in self.series("player_level") if v >= 2), None)
            known.add("player_level_2")
        return {k: num(v) for k, v in moments.items()}, known


def read_batch(folder):
    if not os.path.isdir(folder):
        raise InputError(f"{folder}: not a folder")
    runs = []
    for name in os.listdir(folder):
        m = re.fullmatch(r"seed-(\d+)\.json", name)
        if not m:
            continue
        seed = int(m.group(1))
        summary = read_json(os.path.join(folder, name))
        if not isinstance(summary, dict):
            raise InputError(f"{os.path.join(folder, name)}: expected a JSON object")
        timeline_path = os.path.join(folder, f"seed-{seed}.timeline.csv")
        if not os.path.isfile(timeline_path):
            raise InputError(f"{timeline_path}: missing (every seed-S.json needs its timeline)")
        runs.append(Run(seed, summary, read_timeline(timeline_path)))
    if not runs:
        raise InputError(f"{folder}: no seed-S.json files")
    runs.sort(key=lambda r: r.seed)
    aggregate_path = os.path.join(folder, "aggregate.json")
    aggregate = read_json(aggregate_path) if os.path.isfile(aggregate_path) else {}
    if not isinstance(aggregate, dict):
        raise InputError(f"{aggregate_path}: expected a JSON object")
    return runs, aggregate


# ----------------------------------------------------------------------------------------------------------
# Numbers


def quantile(sorted_values, q):
    """Linear-interpolated quantile of sorted values (math.inf allowed)."""
    if not sorted_values:
        return None
    pos = (len(sorted_values) - 1) * q
    lo, hi = math.floor(pos), math.ceil(pos)
    a, b = sorted_values[lo], sorted_values[hi]
    if lo == hi or a == b:
        return a
    if math.isinf(a) or math.isinf(b):
        return math.inf
    return a + (b - a) * (pos - lo)


def band(per_seed):
    """{t: [values]} -> (times, medians, p25s, p75s) at every time any seed sampled."""
    times = sorted(per_seed)
    med, low, high = [], [], []
    for t in times:
        values = sorted(per_seed[t])
        med.append(quantile(values, 0.5))
        low.append(quantile(values, 0.25))
        high.append(quantile(values, 0.75))
    return times, med, low, high


def by_time(runs, column):
    per_t = {}
    for run in runs:
        for t, v in run.series(column):
            per_t.setdefault(t, []).append(v)
    return per_t


def fill_percent(run):
    amounts, capacities = run.series("gardens_amount"), dict(run.series("gardens_capacity"))
    return [(t, 100.0 * a / capacities[t]) for t, a in amounts if capacities.get(t)]


def sales_per_minute(run):
    """[(minute end t, sales in that minute)] from the cumulative `sold` column."""
    points = run.series("sold")
    if not points:
        return []
    out, start_t, start_v = [], points[0][0], points[0][1]
    for t, v in points[1:]:
        if t - start_t >= 60 - 1e-6:
            out.append((t, (v - start_v) * 60.0 / (t - start_t)))
            start_t, start_v = t, v
    return out


def stall_spans(run, limit=STALL_MARK):
    """[(from, to)] of the stretches without progress longer than `limit` seconds."""
    spans, current = [], None
    for t, stalled in run.series("stalled"):
        if stalled > limit:
            begin = t - stalled
            if current and begin <= current[0] + 1e-6:
                current[1] = t
            else:
                if current:
                    spans.append(tuple(current))
                current = [begin, t]
        elif current:
            spans.append(tuple(current))
            current = None
    if current:
        spans.append(tuple(current))
    return spans


def moment_stats(values):
    """Median, p25, p75 of times where None (never reached) counts as later than all."""
    ordered = sorted(math.inf if v is None else v for v in values)
    return {"median": quantile(ordered, 0.5), "p25": quantile(ordered, 0.25), "p75": quantile(ordered, 0.75)}


def verdict(value, target, reached_by_end):
    """True met, False missed, None undecided (not reached, the run too short to tell)."""
    if value is None or math.isinf(value):
        return None if reached_by_end <= target["max"] else False
    if value > target["max"]:
        return False
    if target["min"] is not None and value < target["min"]:
        return False
    return True


def pacing_rows(runs, targets):
    """The pacing table's rows: {label, target, stats, met, missed, undecided, ok} for level 1's moments,
    each later level's moments (from entering it) and the longest stall."""
    rows = []
    for target in targets["first_level"]:
        values, judged = [], []
        any_known = False
        for run in runs:
            moments, known = run.pacing()
            any_known = any_known or target["key"] in known
            values.append(moments.get(target["key"]))
            judged.append(verdict(moments.get(target["key"]), target, run.end())
                          if target["key"] in known else None)
        rows.append(pacing_row(f"Level 1: {target['moment']}", target, values, judged,
                               None if any_known else "not in the runs' data"))
    indices = sorted({e.get("level_index") for run in runs for e in run.levels()
                      if isinstance(e.get("level_index"), int) and e.get("level_index") > 0})
    field_of = {"first_sold": "first_sold", "gate_open": "gate_open", "next_level": "left"}
    for index in indices:
        for target in targets["later_levels"]:
            field = field_of.get(target["key"], target["key"])
            values, judged = [], []
            for run in runs:
                entry = next((e for e in run.levels() if e.get("level_index") == index), None)
                entered = num(entry.get("entered")) if entry else None
                if entered is None:
                    continue  # this seed never got there
                at = num(entry.get(field))
                value = None if at is None else at - entered
                values.append(value)
                judged.append(verdict(value, target, run.end() - entered))
            rows.append(pacing_row(f"Level {index + 1}: {target['moment']} (from entering)", target, values,
                                   judged, None))
    stall = {"key": "longest_stall", "moment": "longest stall", "min": None, "max": targets["stall_max"]}
    values = [num(run.summary.get("longest_stall_seconds")) for run in runs]
    judged = [None if v is None else v <= stall["max"] for v in values]
    rows.append(pacing_row("Longest stall (any level)", stall, values, judged,
                           None if any(v is not None for v in values) else "not in the runs' data"))
    return rows


def pacing_row(label, target, values, judged, absent):
    stats = moment_stats(values) if values else {"median": None, "p25": None, "p75": None}
    median = stats["median"]
    if absent or median is None:
        ok = None
    elif math.isinf(median):  # most seeds never got there: missed once a run was long enough to tell
        ok = False if any(j is False for j in judged) else None
    else:
        ok = verdict(median, target, 0)
    return {"label": label, "target": target, "stats": stats, "seeds": len(values), "absent": absent,
            "met": sum(1 for j in judged if j is True), "missed": sum(1 for j in judged if j is False),
            "undecided": sum(1 for j in judged if j is None), "ok": ok}


# ----------------------------------------------------------------------------------------------------------
# Plots


def curve_data(runs):
    """{plot stem: {name: {"t": [...], "median": [...], "p25": [...], "p75": [...], "seeds": {seed: [[t, v]]}}}}"""
    def pack(per_seed_points):
        per_t = {}
        for points in per_seed_points.values():
            for t, v in points:
                per_t.setdefault(t, []).append(v)
        times, med, low, high = band(per_t)
        return {"t": times, "median": med, "p25": low, "p75": high,
                "seeds": {str(s): [[t, v] for t, v in pts] for s, pts in per_seed_points.items()}}

    def column(name):
        return pack({r.seed: r.series(name) for r in runs})

    return {
        "money": {"money": column("money")},
        "money_earned": {"money earned": column("money_earned")},
        "player_level": {"player level": column("player_level")},
        "sales_per_minute": {"sales per minute": pack({r.seed: sales_per_minute(r) for r in runs})},
        "fill": {"pen": column("pen"), "stack": column("stack"),
                 "garden fill %": pack({r.seed: fill_percent(r) for r in runs})},
        "mission_index": {"mission": column("mission_index")},
    }


def minutes_axis(ax):
    ax.set_xlabel("game time (minutes)")
    ax.grid(True, alpha=0.3)


def draw_curves(plt, curves, base_curves, title, path, units):
    names = list(curves)
    fig, axes = plt.subplots(len(names), 1, figsize=(10, 3.2 * len(names) + 0.6), sharex=True, squeeze=False)
    for ax, name in zip(axes[:, 0], names):
        c = curves[name]
        for points in c["seeds"].values():
            if points:
                ax.plot([p[0] / 60 for p in points], [p[1] for p in points], color="tab:blue", alpha=0.15,
                        linewidth=0.8)
        if c["t"]:
            t = [x / 60 for x in c["t"]]
            ax.fill_between(t, c["p25"], c["p75"], color="tab:blue", alpha=0.25, label="p25-p75 of the seeds")
            ax.plot(t, c["median"], color="tab:blue", linewidth=2, label="median")
        if base_curves and name in base_curves and base_curves[name]["t"]:
            b = base_curves[name]
            ax.plot([x / 60 for x in b["t"]], b["median"], color="tab:orange", linestyle="--", linewidth=2,
                    label="baseline median")
        if not c["t"]:
            ax.text(0.5, 0.5, f"no {name} in the timelines", transform=ax.transAxes, ha="center", va="center",
                    color="0.4")
        ax.set_ylabel(units.get(name, name))
        ax.set_title(name if len(names) > 1 else title, fontsize=10 if len(names) > 1 else 12)
        if c["t"]:
            ax.legend(loc="upper left", fontsize=8)
        minutes_axis(ax)
    if len(names) > 1:
        fig.suptitle(title, fontsize=12)
    fig.tight_layout()
    fig.savefig(path, dpi=80)
    plt.close(fig)


def draw_stalls(plt, runs, base_runs, path):
    title = dict(PLOTS)["stalls"]
    lanes = [("", r) for r in runs] + [("baseline ", r) for r in (base_runs or [])]
    fig, ax = plt.subplots(figsize=(10, 1.0 + 0.35 * len(lanes)))
    spans_found = 0
    for lane, (prefix, run) in enumerate(lanes):
        spans = stall_spans(run)
        spans_found += len(spans)
        color = "tab:orange" if prefix else "tab:red"
        ax.broken_barh([(a / 60, (b - a) / 60) for a, b in spans], (lane - 0.4, 0.8), color=color, alpha=0.8)
        ax.plot([0, run.end() / 60], [lane, lane], color="0.8", linewidth=0.6, zorder=0)
    ax.set_yticks(range(len(lanes)))
    ax.set_yticklabels([f"{prefix}seed {run.seed}" for prefix, run in lanes], fontsize=8)
    ax.set_ylim(-0.6, len(lanes) - 0.4)
    ax.invert_yaxis()
    ax.set_title(title + ("" if spans_found else " (none)"))
    minutes_axis(ax)
    fig.tight_layout()
    fig.savefig(path, dpi=80)
    plt.close(fig)
    return spans_found


# ----------------------------------------------------------------------------------------------------------
# The page


def esc(text):
    return html.escape(str(text))


def time_text(seconds):
    if seconds is None:
        return "-"
    if math.isinf(seconds):
        return "not reached"
    return pacing_targets.clock(seconds)


def target_text(target):
    if target["key"] == "longest_stall":
        return f"&le; {target['max']:g} s"
    if target["min"] is not None:
        return f"{pacing_targets.clock(target['min'])} - {pacing_targets.clock(target['max'])}"
    return f"&lt; {pacing_targets.clock(target['max'])}"


def stat_text(field, value):
    if value is None:
        return "-"
    if isinstance(value, (int, float)) and field in TIME_FIELDS:
        return time_text(value)
    if isinstance(value, float):
        return f"{value:.1f}" if not value.is_integer() else str(int(value))
    return esc(value)


def pacing_table(rows, base_rows):
    base = {r["label"]: r for r in (base_rows or [])}
    head = "<tr><th>moment</th><th>target</th><th>median</th><th>p25 - p75</th>"
    if base_rows is not None:
        head += "<th>baseline median</th>"
    head += "<th>seeds met</th><th>seeds missed</th><th>undecided</th></tr>"
    out = ['<table class="pacing">', head]
    for r in rows:
        s = r["stats"]
        value = (lambda v: f"{v:.0f} s" if v is not None and not math.isinf(v) else time_text(v)) \
            if r["target"]["key"] == "longest_stall" else time_text
        cls = "miss" if r["ok"] is False else ("ok" if r["ok"] else "open")
        cells = [esc(r["label"]), target_text(r["target"])]
        if r["absent"]:
            cells += [f'<td colspan="2" class="open">{esc(r["absent"])}</td>']
        else:
            cells += [f'<td class="{cls}">{value(s["median"])}</td>',
                      f'<td>{value(s["p25"])} - {value(s["p75"])}</td>']
        if base_rows is not None:
            b = base.get(r["label"])
            bcls = "" if not b else ("miss" if b["ok"] is False else ("ok" if b["ok"] else "open"))
            cells.append(f'<td class="{bcls}">{value(b["stats"]["median"]) if b and not b["absent"] else "-"}</td>')
        missed_cls = ' class="some-missed"' if r["missed"] else ""
        cells += [f'<td>{r["met"]}/{r["seeds"]}</td>', f'<td{missed_cls}>{r["missed"]}</td>',
                  f'<td>{r["undecided"]}</td>']
        out.append("<tr>" + "".join(c if c.startswith("<td") else f"<td>{c}</td>" for c in cells) + "</tr>")
    out.append("</table>")
    return "\n".join(out)


STAT_KEYS = ("median", "p25", "p75", "min", "max")


def stats_table(fields, base_fields, caption_field="field"):
    """fields: {name: {median, p25, ...}}; base_fields likewise or None."""
    head = f"<tr><th>{caption_field}</th>" + "".join(f"<th>{k}</th>" for k in STAT_KEYS)
    if base_fields is not None:
        head += "<th>baseline median</th>"
    out = ["<table>", head + "</tr>"]
    for name, stats in fields.items():
        if not isinstance(stats, dict):
            cells = [f'<td colspan="{len(STAT_KEYS)}">{stat_text(name, stats)}</td>']
        else:
            cells = [f"<td>{stat_text(name, stats.get(k))}</td>" for k in STAT_KEYS]
        if base_fields is not None:
            b = base_fields.get(name)
            cells.append(f"<td>{stat_text(name, b.get('median')) if isinstance(b, dict) else '-'}</td>")
        out.append(f"<tr><td>{esc(name)}</td>" + "".join(cells) + "</tr>")
    out.append("</table>")
    return "\n".join(out)


def level_tables(aggregate, base_aggregate):
    levels = aggregate.get("levels")
    if not isinstance(levels, list) or not levels:
        return "<p>aggregate.json has no per-level figures.</p>"
    base_levels = {}
    if base_aggregate is not None and isinstance(base_aggregate.get("levels"), list):
        base_levels = {e.get("level_index"): e for e in base_aggregate["levels"] if isinstance(e, dict)}
    out = []
    for entry in levels:
        if not isinstance(entry, dict):
            continue
        index = entry.get("level_index")
        fields = {k: v for k, v in entry.items() if k not in ("level_index", "seeds_entered")}
        title = f"Level {index + 1}" if isinstance(index, int) else "Level ?"
        out.append(f"<h3>{esc(title)} (level counter {esc(index)}): entered by "
                   f"{esc(entry.get('seeds_entered', '?'))} seeds</h3>")
        base = base_levels.get(index) if base_aggregate is not None else None
        out.append(stats_table(fields, None if base_aggregate is None else {
            k: v for k, v in (base or {}).items() if isinstance(v, dict)}))
    return "\n".join(out)


CSS = """
body { font-family: sans-serif; margin: 1.5em; max-width: 1100px; color: #222; }
table { border-collapse: collapse; margin: 0.5em 0 1.5em; font-size: 0.9em; }
th, td { border: 1px solid #bbb; padding: 0.25em 0.6em; text-align: right; }
th:first-child, td:first-child { text-align: left; }
th { background: #eee; }
td.miss { background: #f6c0c0; font-weight: bold; }
td.ok { background: #cdebc6; }
td.open { color: #777; }
td.some-missed { background: #fbe3b5; }
.overrides { background: #fff6d8; border: 1px solid #e0c060; padding: 0.5em 1em; }
figure { margin: 1em 0 2em; }
figcaption { font-weight: bold; margin-bottom: 0.3em; }
img { max-width: 100%; }
"""


def overrides_html(aggregate, label):
    overrides = aggregate.get("overrides")
    if not overrides:
        return f"<p>{esc(label)}: no overrides (the shipped data).</p>"
    items = "".join(f"<li><code>{esc(o if isinstance(o, str) else json.dumps(o))}</code></li>" for o in overrides)
    return f'<div class="overrides">{esc(label)}: data overridden with --set:<ul>{items}</ul></div>'


def write_report(folder, base_folder, targets_path):
    try:
        targets = pacing_targets.load(targets_path)
    except pacing_targets.TargetsError as e:
        raise InputError(f"the pacing targets: {e}")
    runs, aggregate = read_batch(folder)
    base_runs, base_aggregate = read_batch(base_folder) if base_folder else (None, None)

    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
    except ImportError:
        return None

    plots_dir = os.path.join(folder, "plots")
    os.makedirs(plots_dir, exist_ok=True)
    curves = curve_data(runs)
    base_curves = curve_data(base_runs) if base_runs else None
    units = {"money": "coins", "money earned": "coins (cumulative)", "sales per minute": "creatures sold",
             "garden fill %": "% of the gardens' places"}
    titles = dict(PLOTS)
    for stem, curve in curves.items():
        draw_curves(plt, curve, base_curves.get(stem) if base_curves else None, titles[stem],
                    os.path.join(plots_dir, stem + ".png"), units)
    stalls_found = draw_stalls(plt, runs, base_runs, os.path.join(plots_dir, "stalls.png"))

    rows = pacing_rows(runs, targets)
    base_rows = pacing_rows(base_runs, targets) if base_runs else None

    # The numbers behind the page, for scripts and tests.
    data = {"seeds": [r.seed for r in runs], "curves": curves, "pacing": rows,
            "stall_spans": {str(r.seed): stall_spans(r) for r in runs}}
    if base_runs:
        data["baseline"] = {"folder": os.path.abspath(base_folder), "seeds": [r.seed for r in base_runs],
                            "curves": base_curves, "pacing": base_rows}
    with open(os.path.join(plots_dir, "data.json"), "w", encoding="utf-8") as f:
        json.dump(data, f, indent=1, default=lambda o: None)  # inf (never reached) is written as null

    minutes = aggregate.get("minutes")
    if minutes is None:
        minutes = max(r.end() for r in runs) / 60
    seeds_text = ", ".join(str(r.seed) for r in runs)
    page = ["<!DOCTYPE html>", '<html lang="en"><head><meta charset="utf-8">',
            "<title>Balance report</title>", f"<style>{CSS}</style></head><body>",
            "<h1>Balance report</h1>",
            f"<p>{len(runs)} seeds ({esc(seeds_text)}), {esc(f'{minutes:g}')} game minutes each, from "
            f"<code>{esc(os.path.abspath(folder))}</code>.</p>",
            overrides_html(aggregate, "This batch")]
    if base_runs:
        page.append(overrides_html(base_aggregate, "Baseline"))
        page.append(f"<p>Compared with the baseline <code>{esc(os.path.abspath(base_folder))}</code> "
                    f"({len(base_runs)} seeds): its medians are the dashed orange lines and the baseline "
                    "columns.</p>")
    page.append("<h2>Pacing</h2>")
    page.append("<p>Targets from <code>" + esc(os.path.abspath(targets_path)) + "</code>. Level 1 counts from the "
                "start of the run, later levels from entering them. A red median misses its target; an "
                "amber count means some seeds missed it. A moment a seed never reached counts as later "
                "than all that did.</p>")
    page.append(pacing_table(rows, base_rows))
    page.append("<h2>Plots</h2>")
    page.append("<p>" + " &middot; ".join(f'<a href="#{stem}">{esc(title)}</a>' for stem, title in PLOTS) + "</p>")
    for stem, title in PLOTS:
        note = ""
        if stem == "stalls":
            note = (f" Red: a stretch of more than {STALL_MARK} s without progress, from the last progress "
                    f"to the next ({stalls_found} in this batch).")
        page.append(f'<figure id="{stem}"><figcaption>{esc(title)}</figcaption>'
                    f'<img src="plots/{stem}.png" alt="{esc(title)}"><div>{esc(note.strip())}</div></figure>')
    page.append("<h2>Per level</h2>")
    page.append(level_tables(aggregate, base_aggregate))
    counters = aggregate.get("counters")
    if isinstance(counters, dict) and counters:
        page.append("<h2>Counters of the whole run</h2>")
        base_counters = base_aggregate.get("counters") if base_aggregate else None
        page.append(stats_table(counters, (base_counters if isinstance(base_counters, dict) else {})
                                if base_aggregate is not None else None, "counter"))
    page.append("</body></html>")
    index = os.path.join(folder, "index.html")
    with open(index, "w", encoding="utf-8") as f:
        f.write("\n".join(page) + "\n")
    return index


def main(argv):
    parser = argparse.ArgumentParser(prog="balance_report.py", description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("dir", metavar="DIR", help="the batch's folder (seed-S.json, seed-S.timeline.csv, "
                                                   "aggregate.json); the report is written into it")
    parser.add_argument("--compare", metavar="BASE", help="a baseline batch's folder to show beside")
    parser.add_argument("--targets", metavar="FILE", default=pacing_targets.DEFAULT_PATH,
                        help="the pacing targets (default: tools/PacingTargets.json)")
    args = parser.parse_args(argv)
    try:
        index = write_report(args.dir, args.compare, args.targets)
    except InputError as e:
        print(f"balance_report.py: {e}", file=sys.stderr)
        return 2
    if index is None:
        print("balance_report.py: matplotlib is missing: install Debian's python3-matplotlib (./dev setup, or "
              "apt-get install python3-matplotlib) and run it with /usr/bin/python3", file=sys.stderr)
        return MISSING_MATPLOTLIB
    print(index)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
