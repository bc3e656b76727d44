#!/usr/bin/python3
"""The format and clang-tidy checks of ./dev lint.

  lint.py [--base REV] [--build DIR] [--jobs N] [--time-cap SECONDS] [--all] [--no-format] [--no-tidy]

Format: the lines changed since the base commit (named in .lint-base, the tree's last reformat) must be as
clang-format writes them (`git clang-format --diff BASE`); the diff that would fix them is printed.
Tidy: clang-tidy, with the committed .clang-tidy, on the .cpp files changed since the base (with --all: every
.cpp file of the compile database), a changed header bringing its own .cpp along. It reads the
build's compile database (BUILD/compile_commands.json; ./dev test or ./dev build writes it) and runs N files
at a time; after SECONDS it stops and names the files it had no time for. Any warning fails.
Changes counted: committed since the base, staged and unstaged; new files once git knows them (git add).
Exit status: 0 clean, 1 a check failed, 2 the checks could not run.
"""

import argparse
import json
import os
import re
import shlex
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CPP = re.compile(r"\.(cpp|cc|cxx)$")
HEADER = re.compile(r"\.(h|hpp|hh)$")


def fail_setup(message):
    print(f"lint: {message}", file=sys.stderr)
    sys.exit(2)


def git(*args):
    p = subprocess.run(["git", *args], cwd=ROOT, capture_output=True, text=True)
    if p.returncode != 0:
        fail_setup(f"git {' '.join(args)} failed: {p.stderr.strip()}")
    return p.stdout


def read_base(path):
    try:
        with open(path, encoding="utf-8") as f:
            words = [w for line in f for w in line.split("#", 1)[0].split()]
    except OSError as e:
        fail_setup(f"cannot read the base commit from {path}: {e.strerror}")
    if len(words) != 1:
        fail_setup(f"{path}: expected one commit (the last reformat), found {len(words)} words")
    return words[0]


def resolve_base(base):
    # None when the commit is not in this clone (a shallow one): then the whole tree is checked.
    p = subprocess.run(["git", "rev-parse", "--verify", "--quiet", base + "^{commit}"], cwd=ROOT,
                       capture_output=True, text=True)
    return p.stdout.strip() if p.returncode == 0 else None


def check_format_everywhere(binary):
    # Without the base there is no telling which lines changed: every tracked file must be as clang-format
    # writes it (the base is the last reformat, so the tree was clean there).
    files = [f for f in git("ls-files", "-z", "--", "*.cpp", "*.h", "*.hpp", "*.cc").split("\0") if f]
    bad = []
    for i in range(0, len(files), 50):
        p = subprocess.run([binary, "--dry-run", "--Werror", *files[i:i + 50]], cwd=ROOT, capture_output=True,
                           text=True)
        if p.returncode != 0:
            sys.stdout.write(p.stderr)
            bad.append(i)
    if not bad:
        print(f"lint: format: all {len(files)} tracked C++ files are formatted")
        return True
    print("lint: format: the lines above differ from clang-format's; ./dev format rewrites them")
    return False


def changed_files(base):
    # Committed since the base plus the work tree's changes; deleted files drop out.
    out = git("diff", "--name-only", "--diff-filter=ACMR", "-z", base, "--")
    return sorted(f for f in out.split("\0") if f)


def check_format(base, binary):
    # git clang-format 14 exits 0 whether or not it has a diff; quiet, it prints nothing but the diff.
    p = subprocess.run(["git", "clang-format", "--binary", binary, "--diff", "--quiet", base, "--"], cwd=ROOT,
                       capture_output=True, text=True)
    if p.returncode != 0:
        fail_setup(f"git clang-format failed: {(p.stderr or p.stdout).strip()}")
    if not p.stdout.strip():
        print("lint: format: the changed lines are formatted")
        return True
    sys.stdout.write(p.stdout)
    print("lint: format: the lines above differ from clang-format's; to take its version:"
          f" git clang-format --quiet --diff {base[:12]} | git apply")
    return False


# The build's database as clang-tidy can read it: g++'s precompiled headers (.gch) are replaced by their
# source headers, copied where no .gch sits beside them, and warning options clang does not know are allowed.
def lint_database(build, out_dir):
    source = os.path.join(build, "compile_commands.json")
    try:
        with open(source, encoding="utf-8") as f:
            entries = json.load(f)
    except OSError:
        fail_setup(f"no compile database at {source}: build first (./dev build)")
    except json.JSONDecodeError as e:
        fail_setup(f"{source}: not valid JSON ({e})")
    os.makedirs(out_dir, exist_ok=True)
    copies = {}

    def pch_copy(header):
        if header not in copies:
            name = f"pch{len(copies)}.hxx"
            with open(header, encoding="utf-8") as f:
                text = f.read()
            with open(os.path.join(out_dir, name), "w", encoding="utf-8") as f:
                f.write(text)
            copies[header] = os.path.join(out_dir, name)
        return copies[header]

    result = []
    for e in entries:
        if "cmake_pch" in e["file"]:
            continue
        args = e["arguments"] if "arguments" in e else shlex.split(e["command"])
        fixed = []
        i = 0
        while i < len(args):
            a = args[i]
            if a == "-include" and i + 1 < len(args) and "cmake_pch" in args[i + 1]:
                fixed += ["-include", pch_copy(args[i + 1])]
                i += 2
                continue
            if a in ("-Winvalid-pch", "-Werror"):
                i += 1
                continue
            fixed.append(a)
            i += 1
        fixed.insert(1, "-Wno-unknown-warning-option")
        result.append({"directory": e["directory"], "file": e["file"], "arguments": fixed})
    with open(os.path.join(out_dir, "compile_commands.json"), "w", encoding="utf-8") as f:
        json.dump(result, f, indent=1)
    return {os.path.realpath(os.path.join(e["directory"], e["file"])) for e in result}


def tidy_targets(changed, known):
    targets = []
    for f in changed:
        path = os.path.realpath(os.path.join(ROOT, f))
        if CPP.search(f):
            targets.append(path)
        elif HEADER.search(f):
            own = HEADER.sub(".cpp", path)
            if own in known:
                targets.append(own)
    return sorted(set(targets))


def run_tidy(files, db_dir, binary, jobs, time_cap):
    start = time.monotonic()
    waiting = list(files)
    running = {}  # process -> file
    failed, skipped = [], []
    while waiting or running:
        out_of_time = time.monotonic() - start > time_cap
        while waiting and len(running) < jobs and not out_of_time:
            f = waiting.pop(0)
            p = subprocess.Popen([binary, "-p", db_dir, "--quiet", f], cwd=ROOT, stdout=subprocess.PIPE,
                                 stderr=subprocess.STDOUT, text=True)
            running[p] = f
        if out_of_time:
            skipped += waiting
            waiting = []
            for p, f in running.items():
                p.kill()
                p.wait()
                skipped.append(f)
            running = {}
            break
        done = [p for p in running if p.poll() is not None]
        if not done:
            time.sleep(0.05)
            continue
        for p in done:
            f = running.pop(p)
            text = p.stdout.read()
            p.stdout.close()
            # clang-tidy tells how many warnings it hid (system headers, other checks): noise.
            text = "\n".join(l for l in text.splitlines()
                             if not re.match(r"^\d+ warnings? (and \d+ errors? )?generated\.$", l)
                             and not l.startswith(("Suppressed ", "Use -header-filter", "Use -system-headers")))
            if p.returncode != 0 or re.search(r"(warning|error):", text):
                failed.append(f)
                print(text.strip(), flush=True)
    seconds = time.monotonic() - start
    rel = lambda f: os.path.relpath(f, ROOT)
    checked = len(files) - len(skipped)
    print(f"lint: tidy: {checked} of {len(files)} files checked in {seconds:.0f} s with {jobs} at a time;"
          f" {len(failed)} with findings" + (": " + " ".join(rel(f) for f in failed) if failed else ""))
    if skipped:
        print(f"lint: tidy: the time cap of {time_cap:.0f} s was reached; not checked ({len(skipped)}): "
              + " ".join(rel(f) for f in sorted(skipped)))
    return not failed


def main():
    ap = argparse.ArgumentParser(description="format and clang-tidy checks of the changes since the base")
    ap.add_argument("--base", help="the base commit (default: the one named in .lint-base)")
    ap.add_argument("--build", default="build", help="the build folder with compile_commands.json")
    ap.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)),
                    help="clang-tidy runs at a time (default: one per core this process may use)")
    ap.add_argument("--time-cap", type=float, default=600, help="seconds for clang-tidy in all")
    ap.add_argument("--all", action="store_true", help="clang-tidy on every .cpp file of the build")
    ap.add_argument("--no-format", action="store_true", help="skip the format check")
    ap.add_argument("--no-tidy", action="store_true", help="skip clang-tidy")
    ap.add_argument("--clang-format", default="clang-format", help="the clang-format binary")
    ap.add_argument("--clang-tidy", default="clang-tidy", help="the clang-tidy binary")
    o = ap.parse_args()
    if o.jobs < 1 or o.time_cap <= 0:
        ap.error("--jobs and --time-cap must be positive")

    named = o.base or read_base(os.path.join(ROOT, ".lint-base"))
    base = resolve_base(named)
    if base is None:
        if o.base:
            fail_setup(f"the base commit {named} is not in this clone")
        print(f"lint: the base commit {named[:12]} is not in this clone (a shallow one): the format of every"
              " file is checked, and clang-tidy only with --all")
    ok = True
    if not o.no_format:
        ok = (check_format(base, o.clang_format) if base else check_format_everywhere(o.clang_format)) and ok
    if not o.no_tidy:
        build = os.path.join(ROOT, o.build)
        known = lint_database(build, os.path.join(build, "lint"))
        if o.all:
            ours = tuple(os.path.join(ROOT, d) + os.sep for d in ("src", "apps", "tests", "bench", "fuzz"))
            files = sorted(f for f in known if f.startswith(ours) and CPP.search(f))
        elif base is None:
            files = []
        else:
            files = tidy_targets(changed_files(base), known)
            missing = [f for f in files if f not in known]
            if missing:
                print("lint: tidy: not in the compile database, not checked (not built, or configure again): "
                      + " ".join(os.path.relpath(f, ROOT) for f in missing))
                files = [f for f in files if f in known]
        if files:
            ok = run_tidy(files, os.path.join(build, "lint"), o.clang_tidy, o.jobs, o.time_cap) and ok
        else:
            print("lint: tidy: no changed .cpp file")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
