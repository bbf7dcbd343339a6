#!/usr/bin/env python3
"""The Debian package of both programs: made by cpack, unpacked with dpkg-deb -x, and its
velmora-cli run from the unpacked tree.

Checks the files the package holds (the programs, the menu entry and the icons where the desktop
finds them, velmora-cli on the PATH), that its dependencies are declared, and that the unpacked
velmora-cli prints its help. Exits 0 when every check passes, 1 with the failed check otherwise.
"""

import argparse
import os
import subprocess
import sys
import tempfile

PREFIX = "opt/velmora"


class CheckFailed(Exception):
    pass


def check(condition, message):
    if not condition:
        raise CheckFailed(message)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True, help="the build folder")
    parser.add_argument("--cpack", required=True)
    parser.add_argument("--window", action="store_true", help="the window is built too")
    arguments = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="velmora-package-") as scratch:
        made = subprocess.run([arguments.cpack, "-G", "DEB", "-B", scratch, "--config",
                               os.path.join(arguments.build, "CPackConfig.cmake")],
                              capture_output=True, text=True, check=False)
        check(made.returncode == 0, f"cpack failed: {made.stdout}{made.stderr}")
        packages = [name for name in os.listdir(scratch) if name.endswith(".deb")]
        check(len(packages) == 1, f"one package expected, found {packages}")
        package = os.path.join(scratch, packages[0])

        depends = subprocess.run(["dpkg-deb", "-f", package, "Depends"], capture_output=True,
                                 text=True, check=True).stdout
        needed = ["libical3", "libstdc++6"] + (["libqt6widgets6", "fonts-dejavu-core"]
                                               if arguments.window else [])
        for name in needed:
            check(name in depends, f"the package does not depend on {name}: {depends!r}")

        tree = os.path.join(scratch, "tree")
        subprocess.run(["dpkg-deb", "-x", package, tree], check=True)
        files = [f"{PREFIX}/velmora-cli"]
        if arguments.window:
            files += [f"{PREFIX}/velmora", "usr/share/applications/velmora.desktop",
                      "usr/share/icons/hicolor/128x128/apps/velmora.png",
                      "usr/share/icons/hicolor/scalable/apps/velmora.svg"]
        for name in files:
            check(os.path.isfile(os.path.join(tree, name)), f"the package has no {name}")
        check(os.readlink(os.path.join(tree, "usr/bin/velmora-cli")) == f"/{PREFIX}/velmora-cli",
              "velmora-cli is not on the PATH")
        if arguments.window:
            with open(os.path.join(tree, "usr/share/applications/velmora.desktop"),
                      encoding="utf-8") as entry:
                text = entry.read()
            check(f'Exec="/{PREFIX}/velmora"' in text, f"menu entry: {text}")

        helped = subprocess.run([os.path.join(tree, PREFIX, "velmora-cli"), "--help"],
                                capture_output=True, cwd=scratch, check=False)
        check(helped.returncode == 0 and helped.stderr == b"",
              f"velmora-cli --help: exit {helped.returncode}, {helped.stderr!r}")
        text = helped.stdout.decode("utf-8")
        check(text.startswith("Использование: velmora-cli") and "convert" in text and
              "passes" in text and "kml" in text, f"velmora-cli --help printed {text!r}")
    print(f"package {packages[0]}: unpacked, velmora-cli --help runs")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except CheckFailed as failure:
        print(f"package: {failure}", file=sys.stderr)
        sys.exit(1)
