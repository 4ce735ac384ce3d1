#!/usr/bin/env python3
"""Fails when a shipped catalogue is not finished for today's sources.

Usage: translations_complete.py LUPDATE INCLUDE_DIR TS_FILE... -- SOURCE...

Each catalogue must translate every text of the sources (lupdate run into a temporary copy
finds nothing new and nothing gone), leave nothing unfinished, and keep every placeholder
(%1..%9, %n) of its source text.
"""
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from pathlib import Path

PLACEHOLDER = re.compile(r"%(?:[1-9]|n)")


def messages(path):
    """(context, source, comment) -> the <message> element, for every message in the file."""
    found = {}
    for context in ET.parse(path).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            key = (name, message.findtext("source"), message.findtext("comment") or "")
            found[key] = message
    return found


def problems_of(message):
    translation = message.find("translation")
    kind = translation.get("type") if translation is not None else "missing"
    if kind in ("unfinished", "vanished", "obsolete", "missing"):
        return [kind]
    source = message.findtext("source")
    forms = [f.text or "" for f in translation.iter("numerusform")]
    if message.get("numerus") != "yes":
        forms = [translation.text or ""]
    wanted = sorted(set(PLACEHOLDER.findall(source)))
    found = []
    for form in forms:
        if not form.strip():
            found.append("empty translation")
        elif sorted(set(PLACEHOLDER.findall(form))) != wanted:
            found.append("placeholders %s in %r" % (wanted, form))
    return found


def main():
    lupdate, include, rest = sys.argv[1], sys.argv[2], sys.argv[3:]
    separator = rest.index("--")
    catalogues, sources = rest[:separator], rest[separator + 1:]
    failures = []
    with tempfile.TemporaryDirectory() as temporary:
        for shipped in map(Path, catalogues):
            copy = Path(temporary) / shipped.name
            shutil.copyfile(shipped, copy)
            subprocess.run([lupdate, "-silent", "-no-obsolete", "-locations", "none", "-I", include,
                            *sources, "-ts", str(copy)], check=True, stdout=subprocess.DEVNULL)
            have, wanted = messages(shipped), messages(copy)
            for key in sorted(wanted.keys() - have.keys()):
                failures.append("%s: not in the catalogue: %s %r" % (shipped.name, key[0], key[1]))
            for key in sorted(have.keys() - wanted.keys()):
                failures.append("%s: no longer in the sources: %s %r" % (shipped.name, key[0], key[1]))
            for key, message in sorted(have.items()):
                for problem in problems_of(message):
                    failures.append("%s: %s %r: %s" % (shipped.name, key[0], key[1], problem))
    for failure in failures:
        print(failure)
    if failures:
        print("Run `cmake --build build --target update_translations`, translate what it marks "
              "unfinished, and build again.")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
