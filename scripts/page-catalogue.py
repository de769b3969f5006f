#!/usr/bin/env python3
"""The page's catalogues (po/page/): its messages taken from packaging/web/index.html, the
catalogues checked, and each made into the data the page reads.

  page-catalogue.py extract HTML POT        writes the template: the title, every element
                                            marked data-i18n (its own texts, aria-label, title
                                            and alt), and every translate('...') and
                                            translateCount('...', '...', n) of the script
  page-catalogue.py check HTML POT PO...    the template is HTML's, and each catalogue complete:
                                            msgfmt --check passes, every message translated,
                                            none fuzzy, each {name} of a message in its
                                            translations
  page-catalogue.py json PO OUT             the catalogue (checked by msgfmt) as the page's JSON:
                                            {"plural": Plural-Forms, "messages": {id: text or
                                            [forms]}}
  page-catalogue.py pseudo POT OUT          the test language qps: every message bracketed
"""

import html.parser
import json
import os
import re
import struct
import subprocess
import sys
import tempfile

VOID = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "source",
        "track", "wbr"}
LABELS = ("aria-label", "title", "alt")
# A literal of the script in single quotes, possibly joined by + to more.
LITERAL = r"'(?:[^'\\\n]|\\.)*'"
JOINED = rf"{LITERAL}(?:\s*\+\s*{LITERAL})*"
CALL_T = re.compile(rf"\btranslate\(\s*({JOINED})")
CALL_TN = re.compile(rf"\btranslateCount\(\s*({JOINED})\s*,\s*({JOINED})")
PLACEHOLDER = re.compile(r"\{(\w+)\}")


def normalized(text):
    return " ".join(text.split())


class MarkedTexts(html.parser.HTMLParser):
    """The texts of the page's marked elements, in the order they come."""

    def __init__(self):
        super().__init__()
        self.stack = []
        self.messages = []

    def flush(self, entry):
        text = normalized(entry["text"])
        entry["text"] = ""
        if entry["marked"] and text:
            self.messages.append((text, None))

    def handle_starttag(self, tag, attrs):
        if self.stack:
            self.flush(self.stack[-1])
        attributes = dict(attrs)
        marked = "data-i18n" in attributes or tag == "title"
        if marked:
            for name in LABELS:
                if attributes.get(name):
                    self.messages.append((normalized(attributes[name]), None))
        if tag not in VOID:
            self.stack.append({"tag": tag, "marked": marked, "text": ""})

    def handle_endtag(self, tag):
        if tag in VOID:
            return
        while self.stack:
            entry = self.stack.pop()
            self.flush(entry)
            if entry["tag"] == tag:
                break

    def handle_data(self, data):
        if self.stack and self.stack[-1]["tag"] not in ("script", "style"):
            self.stack[-1]["text"] += data


def unquoted(joined):
    """The text of literals joined by +, with the script's escapes undone."""
    parts = re.findall(LITERAL, joined)
    return "".join(re.sub(r"\\(.)", r"\1", part[1:-1]) for part in parts)


def script_messages(source):
    found = []
    for match in CALL_T.finditer(source):
        found.append((match.start(), unquoted(match.group(1)), None))
    for match in CALL_TN.finditer(source):
        found.append((match.start(), unquoted(match.group(1)), unquoted(match.group(2))))
    return [(one, many) for _, one, many in sorted(found)]


def messages_of(html_path):
    """The page's messages, each once, in their first order: (msgid, msgid_plural or None)."""
    with open(html_path, encoding="utf-8") as file:
        source = file.read()
    parser = MarkedTexts()
    parser.feed(source)
    parser.close()
    unique = {}
    for one, many in parser.messages + script_messages(source):
        if one in unique and unique[one] != many:
            sys.exit(f"{html_path}: '{one}' is a message both with and without a plural")
        unique.setdefault(one, many)
    return list(unique.items())


def quoted(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n") + '"'


def template(messages):
    lines = ["# The page's own texts (packaging/web/index.html).",
             "# This file is made by scripts/page-catalogue.py extract; do not edit it.",
             'msgid ""', 'msgstr ""',
             '"Project-Id-Version: ninemen-page\\n"',
             '"MIME-Version: 1.0\\n"',
             '"Content-Type: text/plain; charset=UTF-8\\n"',
             '"Content-Transfer-Encoding: 8bit\\n"',
             '"Plural-Forms: nplurals=INTEGER; plural=EXPRESSION;\\n"', ""]
    for one, many in messages:
        lines.append("msgid " + quoted(one))
        if many is None:
            lines.append('msgstr ""')
        else:
            lines += ["msgid_plural " + quoted(many), 'msgstr[0] ""', 'msgstr[1] ""']
        lines.append("")
    return "\n".join(lines)


def read_mo(path):
    """A compiled catalogue's messages: {msgid: msgstr}, the header under ""."""
    with open(path, "rb") as file:
        data = file.read()
    magic = struct.unpack("<I", data[:4])[0]
    order = "<" if magic == 0x950412DE else ">"
    count, originals, translations = struct.unpack(order + "3I", data[8:20])
    table = {}
    for i in range(count):
        length, offset = struct.unpack(order + "2I", data[originals + 8 * i:originals + 8 * i + 8])
        key = data[offset:offset + length].decode("utf-8")
        length, offset = struct.unpack(order + "2I",
                                       data[translations + 8 * i:translations + 8 * i + 8])
        table[key] = data[offset:offset + length].decode("utf-8")
    return table


def compiled(po_path, directory):
    """The catalogue compiled by msgfmt --check (which stops on any fault) into `directory`."""
    mo = os.path.join(directory, "catalogue.mo")
    result = subprocess.run(["msgfmt", "--check", "--statistics", "-o", mo, po_path],
                            capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"{po_path}: msgfmt --check failed:\n{result.stderr}")
    return mo, result.stderr.strip()


def page_data(po_path):
    with tempfile.TemporaryDirectory() as directory:
        mo, _ = compiled(po_path, directory)
        table = read_mo(mo)
    header = table.pop("")
    plural = re.search(r"^Plural-Forms:\s*(.*)$", header, re.MULTILINE)
    if not plural:
        sys.exit(f"{po_path}: no Plural-Forms in its header")
    messages = {}
    for key, text in table.items():
        one, _, _ = key.partition("\0")
        messages[one] = text.split("\0") if "\0" in key else text
    return {"plural": plural.group(1).strip(), "messages": messages}


def write(path, text):
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "w", encoding="utf-8") as file:
        file.write(text)


def check(html_path, pot_path, po_paths):
    faults = []
    messages = messages_of(html_path)
    with open(pot_path, encoding="utf-8") as file:
        if file.read() != template(messages):
            faults.append(f"{pot_path} is not the page's: run scripts/page-catalogue.py extract "
                          f"{html_path} {pot_path}")
    for po_path in po_paths:
        with tempfile.TemporaryDirectory() as directory:
            mo, statistics = compiled(po_path, directory)
            table = read_mo(mo)
        # msgfmt leaves out of the .mo a message untranslated or fuzzy, and says so.
        if re.search(r"fuzzy|untranslated", statistics):
            faults.append(f"{po_path}: {statistics}")
        for one, many in messages:
            key = one if many is None else one + "\0" + many
            if key not in table:
                faults.append(f"{po_path}: no translation of '{one}'")
                continue
            wanted = set(PLACEHOLDER.findall(one + (many or "")))
            for form in table[key].split("\0"):
                if set(PLACEHOLDER.findall(form)) != wanted:
                    faults.append(f"{po_path}: '{form}' does not have the names {sorted(wanted)} "
                                  f"of '{one}'")
        extra = set(table) - {""} - {one if many is None else one + "\0" + many
                                     for one, many in messages}
        for key in sorted(extra):
            faults.append(f"{po_path}: '{key.split(chr(0))[0]}' is no message of the page")
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


def pseudo(pot_path):
    """The test language: msgen's English, every message and form wrapped in ⟦ ⟧."""
    result = subprocess.run(["msgen", "--no-wrap", pot_path], capture_output=True, text=True,
                            check=True)
    text = result.stdout.replace(
        '"Plural-Forms: nplurals=INTEGER; plural=EXPRESSION;\\n"',
        '"Language: qps\\n"\n"Plural-Forms: nplurals=2; plural=(n != 1);\\n"')
    # Each msgstr is one line, unwrapped.
    return re.sub(r'^(msgstr(?:\[\d+\])?) "(.+)"$', r'\1 "⟦\2⟧"', text, flags=re.MULTILINE)


def main(argv):
    if len(argv) == 3 and argv[0] == "extract":
        write(argv[2], template(messages_of(argv[1])))
        return 0
    if len(argv) >= 3 and argv[0] == "check":
        return check(argv[1], argv[2], argv[3:])
    if len(argv) == 3 and argv[0] == "json":
        write(argv[2], json.dumps(page_data(argv[1]), ensure_ascii=False, separators=(",", ":")))
        return 0
    if len(argv) == 3 and argv[0] == "pseudo":
        write(argv[2], pseudo(argv[1]))
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
