"""The pacing targets (tools/PacingTargets.json) for the tools that judge keeper-sim runs.

    targets = pacing_targets.load()            # or load(path)
    targets["first_level"]   -> [{"key", "moment", "min", "max"}, ...]  seconds from the start of the run
    targets["later_levels"]  -> [{"key", "moment", "min", "max"}, ...]  seconds from entering the level
    targets["stall_max"]     -> seconds
"min" is None when a moment has only an upper bound. A bad file raises TargetsError naming the file and
the place in it. Only Python's standard library.
"""
import json
import os

DEFAULT_PATH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "PacingTargets.json")


class TargetsError(Exception):
    pass


def _seconds(value, where):
    if isinstance(value, bool) or not isinstance(value, (int, float)) or value < 0:
        raise TargetsError(f"{where}: expected a number of seconds >= 0, got {json.dumps(value)}")
    return value


def _moments(data, name, path):
    entries = data.get(name)
    if not isinstance(entries, list):
        raise TargetsError(f"{path}: /{name}: expected a list of moments")
    moments, keys = [], set()
    for i, entry in enumerate(entries):
        where = f"{path}: /{name}/{i}"
        if not isinstance(entry, dict):
            raise TargetsError(f"{where}: expected an object with Key, Moment and Max")
        for field in ("Key", "Moment"):
            if not isinstance(entry.get(field), str) or not entry[field]:
                raise TargetsError(f"{where}/{field}: expected a non-empty string")
        if entry["Key"] in keys:
            raise TargetsError(f"{where}/Key: '{entry['Key']}' is given twice")
        keys.add(entry["Key"])
        if "Max" not in entry:
            raise TargetsError(f"{where}/Max: missing")
        high = _seconds(entry["Max"], f"{where}/Max")
        low = _seconds(entry["Min"], f"{where}/Min") if "Min" in entry else None
        if low is not None and low > high:
            raise TargetsError(f"{where}: Min ({low}) is above Max ({high})")
        moments.append({"key": entry["Key"], "moment": entry["Moment"], "min": low, "max": high})
    return moments


def load(path=DEFAULT_PATH):
    try:
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
    except OSError as e:
        raise TargetsError(f"{path}: cannot read: {e.strerror}")
    except ValueError as e:
        raise TargetsError(f"{path}: not JSON: {e}")
    if not isinstance(data, dict):
        raise TargetsError(f"{path}: expected a JSON object")
    if "LongestStallMax" not in data:
        raise TargetsError(f"{path}: /LongestStallMax: missing")
    return {"first_level": _moments(data, "FirstLevel", path),
            "later_levels": _moments(data, "LaterLevels", path),
            "stall_max": _seconds(data["LongestStallMax"], f"{path}: /LongestStallMax")}


def find(moments, key, path=DEFAULT_PATH):
    """The moment with `key` in a list from load()."""
    for m in moments:
        if m["key"] == key:
            return m
    raise TargetsError(f"{path}: no moment with Key '{key}'")


def clock(seconds):
    """m:ss ('-' for None)."""
    if seconds is None:
        return "-"
    sign = "-" if seconds < 0 else ""
    s = int(round(abs(seconds)))
    return f"{sign}{s // 60}:{s % 60:02d}"
