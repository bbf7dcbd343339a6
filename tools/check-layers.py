#!/usr/bin/env python3
"""Checks that includes run only downwards through the floors of the source tree.

The floors, lowest first: common, time, orbit, track, passes, export; then the programs on top (app,
cli) and the tools beside them (bench, fuzz). A file may include its own folder and any lower
floor; no folder includes another of its own floor (the two programs never include each other,
nor the benchmark and the fuzz targets), and the benchmark includes neither program; only tests,
fuzz targets and the benchmark include what tests/support holds (the test helpers and the track
generator), and nothing outside tests/ includes any other part of it. There is no exemption, so
no two folders include each other. Prints every include that breaks this and exits 1.
"""
import pathlib
import re
import sys

FLOORS = {"common": 0, "time": 1, "orbit": 2, "track": 3, "passes": 4, "export": 5,
          "app": 6, "cli": 6, "bench": 7, "fuzz": 7, "tests": 7}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def is_test_side(path: pathlib.Path) -> bool:
    return (path.stem.endswith(("_test", "_test_support"))
            or path.parts[0] in ("bench", "fuzz", "tests"))


def problems(root: pathlib.Path):
    for path in sorted(root.rglob("*")):
        if path.suffix not in (".h", ".cpp") or "build" in path.parts[0]:
            continue
        rel = path.relative_to(root)
        own = rel.parts[0]
        if own not in FLOORS or len(rel.parts) < 2:
            continue
        for target in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
            folder = target.split("/")[0]
            if folder not in FLOORS or folder == own:
                continue
            if folder == "tests":
                if not is_test_side(rel):
                    yield f"{rel}: includes test helper {target}"
                elif not target.startswith("tests/support/"):
                    yield f"{rel}: includes {target}, which is no shared test helper"
                continue
            if own == "bench" and FLOORS[folder] == FLOORS["app"]:
                yield f"{rel}: includes {target}, a program's own unit"
                continue
            if FLOORS[folder] >= FLOORS[own]:
                yield f"{rel}: includes {target}, which is on a higher floor or on its own"


def main() -> int:
    root = pathlib.Path(__file__).resolve().parent.parent
    found = list(problems(root))
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
