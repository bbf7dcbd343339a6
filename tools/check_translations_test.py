#!/usr/bin/env python3
"""Tests of tools/check-translations.py on small source trees: a tree whose texts all have their
English entries passes, and each kind of fault fails with a line that names it."""
import importlib.util
import pathlib
import sys
import tempfile
import unittest

HERE = pathlib.Path(__file__).resolve().parent
CHECKER_SOURCE = importlib.util.spec_from_file_location(
    "check_translations", HERE / "check-translations.py")
check = importlib.util.module_from_spec(CHECKER_SOURCE)
CHECKER_SOURCE.loader.exec_module(check)

HEADER = ('msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n'
          '"Language: en\\n"\n\n')
SOURCE = '''// Комментарий по-русски не в счёт.
#include "common/translation.h"
const char* kField = TrMark("поле");
std::string Message(const std::string& file) {
  return FillIn(Tr("Файл {file} записан"), {{"file", file}}) + Tr(kField) + "conv.dat";
}
'''
ENTRIES = ('msgid "поле"\nmsgstr "field"\n\n'
           'msgid "Файл {file} записан"\nmsgstr "File {file} written"\n')


class CheckTranslationsTest(unittest.TestCase):
    def faults(self, source, entries, test_source=None):
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder)
            (root / "po").mkdir()
            (root / "cli").mkdir()
            (root / "cli" / "messages.cpp").write_text(source, encoding="utf-8")
            if test_source is not None:
                (root / "cli" / "messages_test.cpp").write_text(test_source, encoding="utf-8")
            (root / "po" / "en.po").write_text(HEADER + entries, encoding="utf-8")
            return list(check.problems(root))

    def test_every_text_with_its_entry_passes(self):
        self.assertEqual([], self.faults(SOURCE, ENTRIES, test_source='auto t = "Файл";\n'))

    def test_each_fault_is_found(self):
        cases = [
            ("a text without an entry", SOURCE, ENTRIES.replace('msgid "поле"\nmsgstr "field"\n', ''),
             "no English entry for 'поле'"),
            ("an empty entry", SOURCE, ENTRIES.replace('"field"', '""'), "is empty"),
            ("a fuzzy entry", SOURCE, "#, fuzzy\n" + ENTRIES, "is fuzzy"),
            ("a value renamed", SOURCE, ENTRIES.replace("File {file}", "File {name}"),
             "has the values ['{name}'], the Russian text ['{file}']"),
            ("a value lost", SOURCE, ENTRIES.replace("File {file} written", "File written"),
             "has the values [], the Russian text ['{file}']"),
            ("an entry the code no longer has", SOURCE, ENTRIES + '\nmsgid "старый"\nmsgstr "old"\n',
             "an entry for 'старый', which the code no longer has"),
            ("an unmarked Russian text", SOURCE + 'const char* kLeft = "не помечено";\n', ENTRIES,
             "cli/messages.cpp:7: a Russian text not marked for translation: 'не помечено'"),
            ("a faulty catalogue", SOURCE, ENTRIES + 'msgid "поле"\nmsgstr "twice"\n',
             "msgfmt finds it faulty"),
        ]
        for what, source, entries, expected in cases:
            with self.subTest(what):
                found = self.faults(source, entries)
                self.assertTrue(any(expected in fault for fault in found), found)


if __name__ == "__main__":
    unittest.main()
