#!/usr/bin/env python3
"""The Debian package of both programs, as a station gets it: made by cpack, checked by lintian,
unpacked with dpkg-deb -x, and both programs run from the unpacked tree.

Checks that lintian finds no error; that the package holds the programs in /usr/bin, the menu
entry and the icons where the desktop finds them, the manual pages in English and Russian where
man finds them (compressed with gzip -9n), the copyright file, the changelog of this version and
the English message catalogue; and that its dependencies are declared. Then the unpacked
velmora-cli prints its help, in Russian and under an English locale in English, each command that
its help lists in a language has its entry in the COMMANDS section of that language's manual
page, and the unpacked window, started on the offscreen platform in a fresh home folder from a
folder it may not write (as /usr/bin is), makes ~/Velmora for the user alone, works there, and
closes on SIGTERM as by its close button, saving its settings there. As root the window runs as
the user nobody, since root may write every folder. Exits 0 when every check passes, 1 with the
failed check otherwise.
"""

import argparse
import ctypes
import gzip
import os
import pwd
import re
import signal
import stat
import subprocess
import sys
import tempfile
import time

BIN = "usr/bin"
MAN = "usr/share/man"
STARTUP_TIMEOUT_SECONDS = 60


class CheckFailed(Exception):
    pass


def check(condition, message):
    if not condition:
        raise CheckFailed(message)


def run(command, **options):
    return subprocess.run(command, capture_output=True, text=True, check=False, **options)


def make_package(cpack, build, scratch):
    made = run([cpack, "-G", "DEB", "-B", scratch, "--config",
                os.path.join(build, "CPackConfig.cmake")])
    check(made.returncode == 0, f"cpack failed: {made.stdout}{made.stderr}")
    packages = [name for name in os.listdir(scratch) if name.endswith(".deb")]
    check(len(packages) == 1, f"one package expected, found {packages}")
    return os.path.join(scratch, packages[0])


def check_lintian(package):
    try:
        checked = run(["lintian", package])
    except FileNotFoundError:
        raise CheckFailed("lintian is missing (bash tools/setup-debian.sh installs it)") from None
    errors = [line for line in checked.stdout.splitlines() if line.startswith("E:")]
    check(not errors and checked.returncode == 0,
          f"lintian (exit {checked.returncode}):\n{checked.stdout}{checked.stderr}")


def check_control(package, window):
    def field(name):
        return run(["dpkg-deb", "-f", package, name]).stdout.strip()

    depends = field("Depends")
    needed = ["libical3", "liberfa1", "libstdc++6"]
    if window:
        needed += ["libqt6widgets6", "libqt6svg6", "qt6-qpa-plugins", "fonts-dejavu-core",
                   "fonts-dejavu-extra"]
    for name in needed:
        check(name in depends, f"the package does not depend on {name}: {depends!r}")
    return field("Version")


def check_compressed(path):
    """Compressed as gzip -9n does it: no file name, no time stamp."""
    with open(path, "rb") as data:
        header = data.read(10)
    check(header[:2] == b"\x1f\x8b" and not header[3] & 0x08 and header[4:8] == b"\0\0\0\0",
          f"{path} is not compressed with gzip -n")


def check_files(tree, version, window):
    programs = ["velmora-cli"] + (["velmora"] if window else [])
    files = [f"{BIN}/{name}" for name in programs]
    files += ["usr/share/doc/velmora/copyright", "usr/share/doc/velmora/changelog.gz",
              "usr/share/locale/en/LC_MESSAGES/velmora.mo"]
    if window:
        files += ["usr/share/applications/velmora.desktop",
                  "usr/share/icons/hicolor/128x128/apps/velmora.png",
                  "usr/share/icons/hicolor/scalable/apps/velmora.svg"]
    for name in files:
        check(os.path.isfile(os.path.join(tree, name)), f"the package has no {name}")
    for name in programs:
        check(os.stat(os.path.join(tree, BIN, name)).st_mode & 0o777 == 0o755,
              f"{BIN}/{name} is not an executable for everyone")

    changelog = os.path.join(tree, "usr/share/doc/velmora/changelog.gz")
    check_compressed(changelog)
    with gzip.open(changelog, "rt", encoding="utf-8") as text:
        latest = text.readline()
    check(latest.startswith(f"velmora ({version}) "),
          f"the changelog's latest entry is {latest!r}, the package's version {version}")

    if window:
        with open(os.path.join(tree, "usr/share/applications/velmora.desktop"),
                  encoding="utf-8") as entry:
            keys = dict(line.split("=", 1) for line in entry.read().splitlines() if "=" in line)
        # The program on the PATH and the icon of the theme, as the package puts them.
        check(keys.get("Exec") == "velmora" and keys.get("Icon") == "velmora" and
              "Path" not in keys, f"menu entry: {keys}")
    return programs


def check_manual_pages(tree, programs):
    """Every program has its page in English and in Russian, found by man as `man velmora-cli`
    finds it, and rendered without a warning."""
    for language, folder in [("en", "man1"), ("ru", "ru/man1")]:
        for name in programs:
            path = os.path.join(tree, MAN, folder, f"{name}.1.gz")
            check_compressed(path)
            found = run(["man", "-L", language, "-w", name],
                        env={**os.environ, "MANPATH": os.path.join(tree, MAN)})
            check(found.stdout.strip() == path,
                  f"man -L {language} {name} finds {found.stdout.strip()!r}, not {path}")
            shown = run(["man", "--warnings", "-E", "UTF-8", "-l", path],
                        env={**os.environ, "MANWIDTH": "80", "LC_ALL": "C.UTF-8"})
            check(shown.returncode == 0 and not shown.stderr and name.upper() in shown.stdout,
                  f"{path} renders with: {shown.stderr}")


# The heading of the command list in velmora-cli's help, and of the COMMANDS section of its
# manual page, in each language.
HELP_COMMANDS = {"en": "Commands:", "ru": "Команды:"}
MANUAL_COMMANDS = {"en": ("man1", "COMMANDS"), "ru": ("ru/man1", "КОМАНДЫ")}


def help_commands(text, heading):
    """The commands the help lists: the first word of each entry of the block under its heading
    (an entry is indented by two blanks, a continuation line by more)."""
    lines = text.splitlines()
    check(heading in lines, f"the help has no line {heading!r}: {text!r}")
    commands = []
    for line in lines[lines.index(heading) + 1:]:
        if not line.strip():
            break
        entry = re.match(r"  ([a-z][a-z-]*)", line)
        if entry:
            commands.append(entry.group(1))
    check(commands, f"no command under {heading!r} in the help: {text!r}")
    return commands


def manual_commands(source, heading):
    """The first word of the tag of each entry (.TP) of the manual page's section `heading`."""
    lines = source.splitlines()
    start = next((number for number, line in enumerate(lines)
                  if line.startswith(".SH") and line[3:].strip().strip('"') == heading), None)
    check(start is not None, f"the manual page has no section {heading}")
    end = next((number for number in range(start + 1, len(lines))
                if lines[number].startswith(".SH")), len(lines))
    section = lines[start + 1:end]
    commands = set()
    for macro, tag in zip(section, section[1:]):
        if macro.strip() == ".TP":
            words = re.sub(r"\\f[BIRP]|\"", " ", tag).split()
            if words[:1] and words[0].startswith("."):
                words = words[1:]  # the font macro of the tag
            if words:
                commands.add(words[0].replace("\\-", "-"))
    return commands


def check_manual_lists_commands(tree, scratch):
    """Each command that velmora-cli --help lists in a language has its entry in the COMMANDS
    section of that language's manual page."""
    for language, heading in HELP_COMMANDS.items():
        helped = run([os.path.join(tree, BIN, "velmora-cli"), "--lang", language, "--help"],
                     cwd=scratch, env={**os.environ, "LC_ALL": "C.UTF-8", "LANGUAGE": ""})
        check(helped.returncode == 0, f"velmora-cli --lang {language} --help: {helped.stderr}")
        folder, section = MANUAL_COMMANDS[language]
        with gzip.open(os.path.join(tree, MAN, folder, "velmora-cli.1.gz"), "rt",
                       encoding="utf-8") as page:
            documented = manual_commands(page.read(), section)
        missing = [name for name in help_commands(helped.stdout, heading)
                   if name not in documented]
        check(not missing, f"the {language} manual page of velmora-cli has no entry in {section} "
                           f"for {', '.join(missing)}, which velmora-cli --help lists")


def check_cli_help(tree, scratch):
    helped = subprocess.run([os.path.join(tree, BIN, "velmora-cli"), "--help"],
                            capture_output=True, cwd=scratch, check=False,
                            env={**os.environ, "LC_ALL": "C.UTF-8", "LANGUAGE": ""})
    check(helped.returncode == 0 and helped.stderr == b"",
          f"velmora-cli --help: exit {helped.returncode}, {helped.stderr!r}")
    text = helped.stdout.decode("utf-8")
    check(text.startswith("Использование: velmora-cli") and "convert" in text and
          "passes" in text and "kml" in text, f"velmora-cli --help printed {text!r}")
    # Under an English locale the program finds the package's catalogue in share/locale beside
    # its bin folder (/usr/share/locale once installed).
    english = subprocess.run([os.path.join(tree, BIN, "velmora-cli"), "--help"],
                             capture_output=True, cwd=scratch, check=False,
                             env={**os.environ, "LC_ALL": "en_US.UTF-8", "LANGUAGE": ""})
    check(english.returncode == 0 and english.stdout.startswith(b"Usage: velmora-cli"),
          f"velmora-cli --help under en_US.UTF-8 printed {english.stdout[:80]!r}")


def end_with_this_process():
    """Run in the child before it starts: the child is killed when this process ends, even when
    this process is killed itself (a ctest timeout) and its cleanup never runs."""
    set_parent_death_signal = 1  # PR_SET_PDEATHSIG
    ctypes.CDLL(None, use_errno=True).prctl(set_parent_death_signal, signal.SIGKILL)


def wait_for(condition, what, program):
    deadline = time.monotonic() + STARTUP_TIMEOUT_SECONDS
    while not condition():
        if program.poll() is not None:
            raise CheckFailed(f"the window ended (exit {program.returncode}) before {what}: "
                              f"{program.stderr.read()}")
        check(time.monotonic() < deadline, f"timed out waiting for {what}")
        time.sleep(0.05)


def check_window(tree, scratch):
    """The installed window in a fresh home: its folder is ~/Velmora, never its own."""
    bin_folder = os.path.join(tree, BIN)
    os.chmod(bin_folder, 0o555)  # as /usr/bin is to a station's user
    user = {}
    if os.geteuid() == 0:
        nobody = pwd.getpwnam("nobody")
        user = {"user": nobody.pw_uid, "group": nobody.pw_gid, "extra_groups": []}
        os.chmod(scratch, 0o755)
    home = os.path.join(scratch, "home")
    os.mkdir(home, 0o755)
    if user:
        os.chown(home, user["user"], user["group"])
    folder = os.path.join(home, "Velmora")
    environment = {"HOME": home, "PATH": "/usr/bin:/bin", "QT_QPA_PLATFORM": "offscreen",
                   "LANG": "C.UTF-8"}
    window = subprocess.Popen([os.path.join(bin_folder, "velmora")], env=environment,
                              cwd="/", stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                              text=True, preexec_fn=end_with_this_process, **user)
    try:
        wait_for(lambda: all(os.path.exists(os.path.join(folder, name))
                             for name in ["log.dat", "velmora.lock"]),
                 "its log and lock in ~/Velmora", window)
        check(stat.S_IMODE(os.stat(folder).st_mode) == 0o700,
              f"~/Velmora has the permissions {oct(os.stat(folder).st_mode)}, not 0700")
        check(not os.path.exists(os.path.join(folder, "tervane.ini")),
              "the settings were saved before the window closed")
        window.send_signal(signal.SIGTERM)
        try:
            window.wait(timeout=STARTUP_TIMEOUT_SECONDS)
        except subprocess.TimeoutExpired:
            raise CheckFailed("the window did not close on SIGTERM") from None
        check(window.returncode == 0,
              f"the window ended with {window.returncode}: {window.stderr.read()}")
    finally:
        if window.poll() is None:
            window.kill()
            window.wait()
        window.stderr.close()
    with open(os.path.join(folder, "tervane.ini"), encoding="utf-8") as settings:
        text = settings.read()
    check(text.startswith("[Par]") and "MaxDist=" in text and "Latitude=" in text,
          f"tervane.ini in ~/Velmora: {text!r}")
    check(sorted(os.listdir(bin_folder)) == ["velmora", "velmora-cli"],
          f"the window wrote into its own folder: {sorted(os.listdir(bin_folder))}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True, help="the build folder")
    parser.add_argument("--cpack", required=True)
    parser.add_argument("--window", action="store_true", help="the window is built too")
    arguments = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="velmora-package-") as scratch:
        package = make_package(arguments.cpack, arguments.build, scratch)
        check_lintian(package)
        version = check_control(package, arguments.window)
        tree = os.path.join(scratch, "tree")
        subprocess.run(["dpkg-deb", "-x", package, tree], check=True)
        programs = check_files(tree, version, arguments.window)
        check_manual_pages(tree, programs)
        check_cli_help(tree, scratch)
        check_manual_lists_commands(tree, scratch)
        if arguments.window:
            check_window(tree, scratch)
    print(f"package {os.path.basename(package)}: lintian finds no error, unpacked, "
          f"{' and '.join(programs)} run from it")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except CheckFailed as failure:
        print(f"package: {failure}", file=sys.stderr)
        sys.exit(1)
