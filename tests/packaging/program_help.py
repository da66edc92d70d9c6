"""What a program's --help lists, read from the text the built program prints: its commands (the
"Subcommands:" of CLI11) and, for the program and for each command, its options with the values
they take, and the numbers of its exit statuses. The checks of the manual pages and of the shell
completion read the programs through it, so that a new command, option or value reaches them
without a list of its own here.

Both help layouts are read: CLI11's ("  -o,--output FILE ...", "  --format NAME:{xp,2k}=auto")
and QCommandLineParser's ("  -h, --help", "  --format <xp|2k>").
"""

import os
import re
import subprocess
import sys
from dataclasses import dataclass, field

# An option line: two spaces, then the names (-o,--output or -h, --help), then what follows.
OPTION_LINE = re.compile(r"^ {2}(-[\w-]+(?:, ?-[\w-]+)*)(.*)$")
# A heading of CLI11 or QCommandLineParser: "Options:", "Subcommands:", "Arguments:".
HEADING = re.compile(r"^(\w[\w ]*):\s*$")


@dataclass
class Option:
    names: list            # ["-o", "--output"]
    values: list = field(default_factory=list)   # the words it takes, where the help lists them
    takes_value: bool = False


@dataclass
class Help:
    text: str
    options: list
    commands: list         # the commands' names, in the order the help lists them
    exit_statuses: list    # the numbers of the "Exit status:" paragraph


def listed_values(placeholder):
    """The words a value placeholder lists: NAME:{a,b}=a, <a|b>, or a|b[:N]=a."""
    placeholder = placeholder.split()[0] if placeholder.split() else ""
    braces = re.search(r"\{([^}]*)\}", placeholder)
    if braces:
        return [v for v in braces.group(1).split(",") if v]
    angles = re.fullmatch(r"<([^>]*)>", placeholder)
    if angles:
        placeholder = angles.group(1)
    placeholder = placeholder.split("=")[0]
    if "|" in placeholder:
        return [re.sub(r"\[.*?\]", "", v) for v in placeholder.split("|") if re.sub(r"\[.*?\]", "", v)]
    return []


def read_help(text):
    options, commands, statuses = [], [], []
    heading = None
    for line in text.splitlines():
        match = HEADING.match(line)
        if match:
            heading = match.group(1)
            continue
        if heading == "Subcommands":
            word = re.match(r"^ {2}(\w[\w-]*)(\s|$)", line)
            if word:
                commands.append(word.group(1))
            continue
        match = OPTION_LINE.match(line)
        if match and heading == "Options":
            names = [n.strip() for n in match.group(1).split(",")]
            rest = match.group(2)
            # An option that takes a value has its placeholder one space after its names; the
            # description of one that does not is padded to its column.
            takes_value = bool(re.match(r"^ [^\s]", rest)) and not re.match(r"^ (Excludes|Needs):", rest)
            options.append(Option(names=names, values=listed_values(rest) if takes_value else [],
                                  takes_value=takes_value))
    paragraph = re.search(r"^Exit status:(.*?)(?:\n\s*\n|\Z)", text, re.S | re.M)
    if paragraph:
        for number in re.findall(r"(?<![\w.-])(\d+)(?![\w.-])", paragraph.group(1)):
            if number not in statuses:
                statuses.append(number)
    return Help(text=text, options=options, commands=commands, exit_statuses=statuses)


def run_help(program, *words):
    """The help of `PROGRAM WORDS... --help`; PROGRAM is the command line that starts the program,
    a list of words."""
    # The sanitizers' settings (a sanitizer build's suppressions) pass; nothing else of the caller's.
    environment = {name: value for name, value in os.environ.items() if name.endswith("SAN_OPTIONS")}
    environment.update({"QT_QPA_PLATFORM": "offscreen", "LC_ALL": "C.UTF-8", "PATH": os.defpath})
    result = subprocess.run([*program, *words, "--help"], capture_output=True, text=True, timeout=60, env=environment)
    if result.returncode != 0:
        raise SystemExit(f"{' '.join(program)} {' '.join(words)} --help exited with {result.returncode}: "
                         f"{result.stderr}")
    return read_help(result.stdout)


def program_helps(program):
    """The program's own help, and each command's, by command name; PROGRAM as for run_help."""
    top = run_help(program)
    return top, {command: run_help(program, command) for command in top.commands}


def finish(faults, passed):
    """Prints each fault (once) and exits with status 1 when there is any; otherwise prints `passed`."""
    for fault in dict.fromkeys(faults):
        print(f"FAIL: {fault}")
    if faults:
        sys.exit(1)
    print(passed)
