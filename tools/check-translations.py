#!/usr/bin/env python3
"""Checks that every text the user meets has its English entry in po/en.po.

The texts are the Russian string literals of the programs' sources (every .h and .cpp file of
common, time, orbit, track, passes, export, app and cli, without the tests), marked for
translation with Tr("...") or TrMark("..."). It fails, listing each fault, when

- a marked text has no entry in po/en.po, or its entry is fuzzy or empty;
- an entry's values in braces ("{file}") differ from those of its Russian text (each name as many
  times), so that FillIn would leave one unfilled or lose one;
- an entry of po/en.po is for a text that is no longer in the code;
- a string literal with a Cyrillic letter stands in the code without its mark: a text the user
  would meet in Russian whatever the language;
- msgfmt finds po/en.po faulty.

The marked texts and every string literal are found by xgettext, which reads C++ as the compiler
does (comments, escapes, literals joined across lines).
    python3 tools/check-translations.py [SOURCE_ROOT]
"""
import pathlib
import re
import subprocess
import sys

PRODUCTION_FOLDERS = ("common", "time", "orbit", "track", "passes", "export", "app", "cli")
KEYWORDS = ("Tr", "TrMark")
PLACEHOLDER = re.compile(r"\{[a-z_]+\}")
CYRILLIC = re.compile(r"[\u0400-\u04ff]")


def production_sources(root):
    for folder in PRODUCTION_FOLDERS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            if path.stem.endswith(("_test", "_test_support")):
                continue
            yield path.relative_to(root).as_posix()


def unquote(text):
    """The value of one or more C-quoted pieces of a PO file, "a\\n" "b"."""
    value = []
    for piece in re.findall(r'"((?:[^"\\]|\\.)*)"', text):
        value.append(re.sub(r'\\(.)', lambda m: {"n": "\n", "t": "\t", "r": "\r"}.get(
            m.group(1), m.group(1)), piece))
    return "".join(value)


def read_po(text):
    """The entries of a PO text: a list of (msgid, msgstr, flags, references)."""
    entries = []
    for block in re.split(r"\n\s*\n", text.strip()):
        lines = block.splitlines()
        flags, references = set(), []
        fields = {}
        current = None
        for line in lines:
            if line.startswith("#,"):
                flags.update(flag.strip() for flag in line[2:].split(","))
            elif line.startswith("#:"):
                references.extend(line[2:].split())
            elif line.startswith("#"):
                continue
            elif line.startswith(("msgid ", "msgstr ", "msgctxt ", "msgid_plural ")):
                current, rest = line.split(" ", 1)
                fields[current] = rest
            elif line.startswith('"') and current is not None:
                fields[current] += " " + line
        if "msgid" not in fields:
            continue
        entries.append((unquote(fields["msgid"]), unquote(fields.get("msgstr", '""')), flags,
                        references))
    return entries


def xgettext(root, sources, keywords):
    command = ["xgettext", "--language=C++", "--from-code=UTF-8", "--no-wrap",
               "--output=-"]
    command += ["--extract-all"] if keywords is None else ["--keyword=" + k for k in keywords]
    result = subprocess.run(command + list(sources), cwd=root, capture_output=True,
                            encoding="utf-8", check=True)
    return [entry for entry in read_po(result.stdout) if entry[0]]


def placeholders(text):
    return sorted(PLACEHOLDER.findall(text))


def problems(root):
    sources = list(production_sources(root))
    marked = xgettext(root, sources, KEYWORDS)
    catalogue = root / "po" / "en.po"
    checked = subprocess.run(["msgfmt", "--check", "--output-file=/dev/null", str(catalogue)],
                             capture_output=True, encoding="utf-8")
    if checked.returncode != 0:
        yield "po/en.po: msgfmt finds it faulty:\n" + checked.stderr
    english = {msgid: (msgstr, flags) for msgid, msgstr, flags, _ in
               read_po(catalogue.read_text(encoding="utf-8")) if msgid}

    marked_places = set()
    for msgid, _, _, references in marked:
        marked_places.update(references)
        where = references[0] if references else "?"
        if msgid not in english:
            yield f"{where}: no English entry for {msgid!r}"
            continue
        msgstr, flags = english[msgid]
        if "fuzzy" in flags:
            yield f"{where}: the English entry of {msgid!r} is fuzzy"
        elif not msgstr:
            yield f"{where}: the English entry of {msgid!r} is empty"
        elif placeholders(msgstr) != placeholders(msgid):
            yield (f"{where}: the English entry of {msgid!r} has the values "
                   f"{placeholders(msgstr)}, the Russian text {placeholders(msgid)}")
    in_code = {msgid for msgid, _, _, _ in marked}
    for msgid in sorted(set(english) - in_code):
        yield f"po/en.po: an entry for {msgid!r}, which the code no longer has"

    for msgid, _, _, references in xgettext(root, sources, None):
        if not CYRILLIC.search(msgid):
            continue
        for place in references:
            if place not in marked_places:
                yield f"{place}: a Russian text not marked for translation: {msgid!r}"


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else
                        pathlib.Path(__file__).resolve().parent.parent)
    found = list(problems(root))
    for problem in found:
        print(problem)
    if found:
        print(f"{len(found)} translation faults: mark the texts with Tr and give each its "
              "English entry in po/en.po", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
