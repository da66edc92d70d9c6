#!/usr/bin/python3
"""Checks the bash completion of tessaroll-cli against the --help of the built program:
    check_completion.py COMPLETION PROGRAM [ARGUMENTS...]

The completion is sourced in a bash of its own and asked as bash asks it (COMP_WORDS, COMP_CWORD):
after the program it must offer every command that `PROGRAM --help` lists, and its options;
after each command every option of `PROGRAM COMMAND --help` and none it does not have; after an
option every value the help lists for it (also as --option=); and for the inputs the pictures,
tilesets or animated tiles the command reads, with folders, and no other files. Every fault is
named; the exit status is 1 when there is any.
"""

import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from program_help import finish, program_helps  # noqa: E402

ASK = r'''
source "$1" || exit 3
shift
registered=$(complete -p tessaroll-cli) || exit 4
function=$(sed -n 's/.* -F \([^ ]*\) .*/\1/p' <<<"$registered")
COMP_WORDS=("$@")
COMP_CWORD=$(($# - 1))
COMP_LINE="$*"
COMP_POINT=${#COMP_LINE}
"$function" tessaroll-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" 2>/dev/null
printf '%s\n' "${COMPREPLY[@]}"
'''


class Completion:
    def __init__(self, script, folder):
        self.script, self.folder = script, folder

    def __call__(self, *words):
        """What the completion offers for the line `tessaroll-cli WORDS...`, the last word being the
        one under the cursor."""
        result = subprocess.run(["bash", "--norc", "--noprofile", "-c", ASK, "ask", self.script, "tessaroll-cli",
                                 *words], capture_output=True, text=True, cwd=self.folder, timeout=30)
        if result.returncode != 0:
            raise SystemExit(f"bash could not ask the completion ({result.returncode}): {result.stderr}")
        return set(filter(None, result.stdout.split("\n")))


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: check_completion.py COMPLETION PROGRAM [ARGUMENTS...]")
    script, program = os.path.abspath(sys.argv[1]), sys.argv[2:]
    top, commands = program_helps(program)
    faults = []

    def expect(words, offered, wanted, what):
        missing = sorted(set(wanted) - offered)
        if missing:
            faults.append(f"`tessaroll-cli {' '.join(words)}<TAB>` does not offer {', '.join(missing)} ({what})")

    def expect_exactly(words, offered, wanted, what):
        expect(words, offered, wanted, what)
        extra = sorted(offered - set(wanted))
        if extra:
            faults.append(f"`tessaroll-cli {' '.join(words)}<TAB>` offers {', '.join(extra)}, which {what} lacks")

    with tempfile.TemporaryDirectory() as folder:
        complete = Completion(script, folder)
        expect_exactly([""], complete(""), commands, "the commands of `tessaroll-cli --help`")
        top_names = [name for option in top.options for name in option.names]
        expect_exactly(["-"], complete("-"), top_names, "the options of `tessaroll-cli --help`")

        for command, help_ in commands.items():
            names = [name for option in help_.options for name in option.names]
            expect_exactly([command, "-"], complete(command, "-"), names, f"`tessaroll-cli {command} --help`")
            for option in help_.options:
                if not option.values:
                    continue
                for name in option.names:
                    words = [command, name, ""]
                    expect(words, complete(*words), option.values, f"the values `{command} --help` lists for {name}")
                words = [command, option.names[-1], "=", ""]
                expect(words, complete(*words), option.values, f"the values `{command} --help` lists")

        # Inputs: the files each command reads, and folders to go into; an option's file is any file.
        for name in ["grass.png", "Water.PNG", "chips.bmp", "notes.txt", "set.tst", "water-01.tan"]:
            open(os.path.join(folder, name), "wb").close()
        os.mkdir(os.path.join(folder, "Tiles"))
        reads = {"convert": ["grass.png", "Water.PNG", "chips.bmp"], "tiles": ["grass.png", "Water.PNG", "chips.bmp"],
                 "preview": ["grass.png", "Water.PNG", "chips.bmp"], "inspect": ["set.tst", "water-01.tan"],
                 "render": ["set.tst"]}
        for command, files in reads.items():
            if command in commands:
                expect_exactly([command, ""], complete(command, ""), files + ["Tiles"],
                               f"the files {command} reads, and folders")
        if "convert" in commands:
            expect_exactly(["convert", "--quiet", "g"], complete("convert", "--quiet", "g"), ["grass.png"],
                           "the pictures that start with g")
            expect_exactly(["convert", "--output-dir", ""], complete("convert", "--output-dir", ""), ["Tiles"],
                           "the folders")
        if "render" in commands:
            expect(["render", "-o", ""], complete("render", "-o", ""), ["grass.png", "notes.txt", "Tiles"],
                   "the files and folders")

    finish(faults, f"the completion offers the {len(commands)} commands of tessaroll-cli, their options and values")


if __name__ == "__main__":
    main()
