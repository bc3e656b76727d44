#!/usr/bin/env python3
"""The include rules of the code's layers, checked on every #include line.

    check_includes.py [ROOT]      checks the tree at ROOT (default: this repository); prints every
                                  broken rule as "file:line: message [rule]", exits 1 when there is one
    check_includes.py --self-test checks the fixture tree next to this script's test and expects
                                  exactly the faults its files mark with "// expect: <rule>"

The rules:
  [layer]   A file includes only headers of its own layer and the layers below it:
              engine      src/engine                        nothing above it
              framework   src/framework                     engine
              game        src/core progression character    engine, framework, each other
                          catching shop presentation services
              checks      src/checks (the data validator)   engine, framework, game
              bot         src/bot (the autoplayer)          engine, framework, game
              render      src/render (window and HUD)       engine, framework, game
              sim         src/sim (the headless run)        engine, framework, game, bot
              top         apps tests bench fuzz             anything
            checks, bot and render sit side by side and do not include each other; the game never
            includes any of them. A folder under src/ that is in no layer is itself a fault: add it to
            LAYERS below.
  [detail]  A header in a detail/ folder belongs to the module folder that holds that detail/ folder:
            src/engine/physics/detail/X.h is included only from src/engine/physics/ (detail/ too) and
            from that module's own tests, tests/engine/physics/ (tests of the game folders mirror them
            under tests/game/). Nothing else includes it, benchmarks and apps neither: they see the
            module's public headers.
  [library] Libraries behind the engine's API are included only where they are wrapped: Bullet in
            src/engine/physics, Recast/Detour in src/engine/nav, SQLite in src/engine/services, SDL,
            OpenGL, ImGui and stb in src/render. The top layer (apps, tests, bench, fuzz) may include them.

An include is looked up as the compiler does: a quoted one next to the including file first, then any
in src/ and (for tests) in tests/. [layer] and [detail] judge what resolves under src/; [library] what
resolves to nothing in the tree.
"""

import fnmatch
import os
import re
import sys

# (layer, folders relative to the root, layers it may include besides its own)
LAYERS = [
    ("engine", ["src/engine"], []),
    ("framework", ["src/framework"], ["engine"]),
    ("game", ["src/" + d for d in ("core", "progression", "character", "catching", "shop", "presentation",
                                   "services")], ["engine", "framework"]),
    ("checks", ["src/checks"], ["engine", "framework", "game"]),
    ("bot", ["src/bot"], ["engine", "framework", "game"]),
    ("render", ["src/render"], ["engine", "framework", "game"]),
    ("sim", ["src/sim"], ["engine", "framework", "game", "bot"]),
    ("top", ["apps", "tests", "bench", "fuzz"], None),  # None: anything
]
TOP_FOLDERS = ["src", "apps", "tests", "bench", "fuzz"]
GAME_FOLDERS = LAYERS[2][1]
SOURCE_EXTENSIONS = (".h", ".hpp", ".cpp", ".cc", ".inl")
# The fixture tree of the self-test holds faults on purpose; the real check leaves it out.
FIXTURE = "tests/include_rules"

# (library, header patterns, folders that may include it besides the top layer)
LIBRARIES = [
    ("Bullet", ["bt*.h", "BulletCollision/*", "BulletDynamics/*", "BulletSoftBody/*", "LinearMath/*"],
     ["src/engine/physics"]),
    ("Recast/Detour", ["Recast*.h", "Detour*.h", "DetourCrowd/*", "DetourTileCache/*", "recastnavigation/*"],
     ["src/engine/nav"]),
    ("SQLite", ["sqlite3.h", "sqlite3ext.h"], ["src/engine/services"]),
    ("SDL", ["SDL.h", "SDL_*.h", "SDL2/*"], ["src/render"]),
    ("OpenGL", ["epoxy/*", "GL/*", "EGL/*"], ["src/render"]),
    ("ImGui", ["imgui.h", "imgui_*.h", "backends/imgui_impl_*"], ["src/render"]),
    ("stb", ["stb_*.h"], ["src/render"]),
]

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')


def under(path, folder):
    return path == folder or path.startswith(folder + "/")


def layer_of(path):
    """The layer of a file or folder relative to the root; None for a src/ folder in no layer."""
    for name, folders, _ in LAYERS:
        if any(under(path, f) for f in folders):
            return name
    return None


def may_include(layer, other):
    for name, _, allowed in LAYERS:
        if name == layer:
            return allowed is None or other == layer or other in allowed
    return False


def module_tests(module):
    """The test folder that mirrors a module folder under src/."""
    if any(under(module, g) for g in GAME_FOLDERS):
        return "tests/game/" + module[len("src/"):]
    return "tests/" + module[len("src/"):]


def resolve(root, path, header, quoted):
    """The file (relative to root) an include names, or None when it is not in the tree."""
    bases = ([os.path.dirname(path)] if quoted else []) + ["src"]
    if under(path, "tests"):
        bases.append("tests")
    for base in bases:
        candidate = os.path.normpath(os.path.join(base, header))
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate.replace(os.sep, "/")
    return None


def check_line(root, path, header, quoted):
    """The faults of one include: (message, rule) pairs."""
    layer = layer_of(path)
    written = f'"{header}"' if quoted else f"<{header}>"
    faults = []
    target = resolve(root, path, header, quoted)
    if target is not None and under(target, "src"):
        target_layer = layer_of(target)
        if target_layer and not may_include(layer, target_layer):
            allowed = next(a for n, _, a in LAYERS if n == layer)
            own = ", ".join([layer] + allowed)
            faults.append((f"includes {written} of layer {target_layer}: {layer} includes only {own}", "layer"))
        parts = target.split("/")
        if "detail" in parts[:-1]:
            module = "/".join(parts[:parts.index("detail")])
            tests = module_tests(module)
            if not (under(path, module) or under(path, tests)):
                faults.append((f"includes {written}, an internal header of {module}: only {module}/ and "
                               f"{tests}/ include its detail/ headers", "detail"))
    elif target is None and layer != "top":
        for library, patterns, folders in LIBRARIES:
            if any(fnmatch.fnmatchcase(header, p) for p in patterns) and not any(under(path, f) for f in folders):
                faults.append((f"includes {written}: {library} is included only in {', '.join(folders)} "
                               f"(and by apps, tests, bench, fuzz)", "library"))
    return faults


def source_files(root, skip):
    for top in TOP_FOLDERS:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            rel_folder = os.path.relpath(folder, root).replace(os.sep, "/")
            dirs[:] = sorted(d for d in dirs if not any(under(f"{rel_folder}/{d}", s) for s in skip))
            for name in sorted(files):
                if name.endswith(SOURCE_EXTENSIONS):
                    yield f"{rel_folder}/{name}"


def check_tree(root, skip=()):
    """Every fault under root: (file, line, message, rule), in file and line order."""
    faults = []
    unplaced = set()
    for path in source_files(root, skip):
        if layer_of(path) is None:
            folder = "/".join(path.split("/")[:2])
            if folder not in unplaced:
                unplaced.add(folder)
                faults.append((path, 1, f"{folder} is in no layer: add it to LAYERS in tools/check_includes.py",
                               "layer"))
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for number, text in enumerate(f, 1):
                m = INCLUDE.match(text)
                if m:
                    for message, rule in check_line(root, path, m.group(2), m.group(1) == '"'):
                        faults.append((path, number, message, rule))
    return faults


def expected_faults(root):
    """The faults the fixture's files mark: (file, line, rule) for each "// expect: <rule>" comment."""
    marks = set()
    for path in source_files(root, ()):
        with open(os.path.join(root, path), encoding="utf-8") as f:
            for number, text in enumerate(f, 1):
                for rule in re.findall(r"//\s*expect:\s*([a-z]+)", text):
                    marks.add((path, number, rule))
    return marks


def print_faults(faults):
    for path, line, message, rule in faults:
        print(f"{path}:{line}: {message} [{rule}]")


def self_test(repo):
    """Checks the fixture tree: every marked line faults with its rule, and nothing else does."""
    root = os.path.join(repo, FIXTURE)
    found = check_tree(root)
    print_faults(found)
    got = {(p, n, r) for p, n, _, r in found}
    want = expected_faults(root)
    ok = True
    for p, n, r in sorted(want - got):
        print(f"MISSED {p}:{n}: expected a [{r}] fault", file=sys.stderr)
        ok = False
    for p, n, r in sorted(got - want):
        print(f"UNEXPECTED {p}:{n}: [{r}] fault on a line not marked", file=sys.stderr)
        ok = False
    kinds = {r for _, _, r in want}
    if kinds != {"layer", "detail", "library"}:
        print(f"the fixture should exercise every rule, it marks {sorted(kinds)}", file=sys.stderr)
        ok = False
    print(f"self-test: {len(want)} marked faults, {len(got)} found: {'ok' if ok else 'FAILED'}")
    return 0 if ok else 1


def main(argv):
    repo = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    if argv[1:2] == ["--self-test"]:
        return self_test(argv[2] if len(argv) > 2 else repo)
    root = argv[1] if len(argv) > 1 else repo
    faults = check_tree(root, skip=(FIXTURE,))
    print_faults(faults)
    if faults:
        print(f"{len(faults)} include(s) break the layer rules (see tools/check_includes.py for the rules)",
              file=sys.stderr)
        return 1
    print("include rules: clean")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
