#!/usr/bin/python3
"""Checks a manual page against the --help of the built program it documents:
    check_manual_page.py PAGE PROGRAM [ARGUMENTS...]
PROGRAM and its ARGUMENTS start the program; the page's name (tessaroll-cli.1.gz) names it.

The page must have a section for each command that `PROGRAM --help` lists (".SH CONVERT" for
convert), naming in it every option and every listed value that `PROGRAM COMMAND --help` gives;
an OPTIONS section naming the program's own options and values; an EXIT STATUS section naming
every status the help texts give; and no option in its lists that the help does not have.
man --warnings must find nothing to say of it. Every fault is named; the exit status is 1 when
there is any.
"""

import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from program_help import finish, program_helps  # noqa: E402

REQUIRED_SECTIONS = ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "EXAMPLES", "SEE ALSO"]


def rendered(page_path):
    """The page as plain text, one line a line, unhyphenated and wide enough for no line to wrap."""
    result = subprocess.run(["groff", "-man", "-Tascii", "-rLL=1000n", "-rHY=0", "-P-c", "-P-b", "-P-o", "-P-u",
                             page_path], capture_output=True, text=True, check=True)
    return result.stdout


def sections(text):
    """Section heading -> its text. Headings are the unindented lines between the page's header and
    footer lines."""
    lines = text.splitlines()[1:-1]
    found, name = {}, None
    for line in lines:
        if line and not line[0].isspace():
            name = line.strip()
            found[name] = []
        elif name is not None:
            found[name].append(line)
    return {name: "\n".join(body) for name, body in found.items()}


def names_word(text, word):
    return re.search(r"(?<![\w-])" + re.escape(word) + r"(?![\w-])", text) is not None


def listed_options(body):
    """The options an entry of the section's lists (a .TP tag, indented once) names."""
    names = set()
    for line in body.splitlines():
        if re.match(r"^ {7}-", line):
            names.update(re.findall(r"(?<![\w-])(--?[A-Za-z][\w-]*)", line))
    return names


def check_options(faults, where, body, help_, what):
    for option in help_.options:
        for name in option.names:
            if not names_word(body, name):
                faults.append(f"{where} does not name {name}, which {what} lists")
        for value in option.values:
            if not names_word(body, value):
                faults.append(f"{where} does not name {option.names[-1]}'s value '{value}', which {what} lists")
    known = {name for option in help_.options for name in option.names}
    for name in sorted(listed_options(body) - known):
        faults.append(f"{where} lists {name}, which {what} does not have")


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: check_manual_page.py PAGE PROGRAM [ARGUMENTS...]")
    page, program = sys.argv[1], sys.argv[2:]
    for tool in ("man", "groff"):
        if shutil.which(tool) is None:
            sys.exit(f"FAIL: {tool} is not installed (Debian package man-db; `make test` installs it)")
    name = re.sub(r"\.\d\w*(\.gz)?$", "", os.path.basename(page))
    faults = []

    with tempfile.TemporaryDirectory() as scratch:
        source = page
        if page.endswith(".gz"):
            source = os.path.join(scratch, os.path.basename(page)[:-3])
            with gzip.open(page, "rb") as packed, open(source, "wb") as unpacked:
                unpacked.write(packed.read())
        warnings = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", source], capture_output=True, text=True,
                                  env={**os.environ, "MANWIDTH": "80", "MANPAGER": "cat", "PAGER": "cat",
                                       # man-db's sandbox fails in some containers; the page is our own.
                                       "MAN_DISABLE_SECCOMP": "1"})
        if warnings.returncode != 0 or warnings.stderr.strip():
            faults.append(f"man --warnings on {page}: {warnings.stderr.strip() or 'exit ' + str(warnings.returncode)}")
        text = rendered(source)
    found = sections(text)

    for section in REQUIRED_SECTIONS:
        if section not in found:
            faults.append(f"{page} has no {section} section")
    top, commands = program_helps(program)
    check_options(faults, f"{page}'s OPTIONS section", found.get("OPTIONS", ""), top, f"`{name} --help`")

    exit_text = found.get("EXIT STATUS", "")
    statuses = [(status, f"`{name} --help`") for status in top.exit_statuses]
    for command, help_ in commands.items():
        heading = command.upper()
        if heading not in found:
            faults.append(f"{page} has no section for the command '{command}' (.SH {heading}), "
                          f"which `{name} --help` lists")
            continue
        if not names_word(found.get("SYNOPSIS", ""), command):
            faults.append(f"{page}'s SYNOPSIS does not show the command '{command}'")
        check_options(faults, f"{page}'s {heading} section", found[heading], help_, f"`{name} {command} --help`")
        statuses += [(status, f"`{name} {command} --help`") for status in help_.exit_statuses]
    for status, what in statuses:
        if not names_word(exit_text, status):
            faults.append(f"{page}'s EXIT STATUS section does not name {status}, which {what} gives")

    finish(faults, f"{page} documents {len(commands)} commands and every option of {name}")


if __name__ == "__main__":
    main()
