#!/bin/bash
# The converter as it would be with one more command, "bundle", of two options of its own and a new
# exit status: its --help lists the command, and `bundle --help` explains it. The checks of the
# manual page and of the completion must fail on it, naming what is missing.
#   with_new_command.sh PROGRAM ARGUMENTS...
program=$1; shift
if [ "$*" = "--help" ]; then
    "$program" --help | sed 's/^Subcommands:$/&\n  bundle                      Packs a game into one file/'
elif [ "$*" = "bundle --help" ]; then
    cat <<'HELP'
Packs a game into one file
Usage: tessaroll-cli bundle [OPTIONS] DIR

Positionals:
  DIR TEXT REQUIRED           The game

Options:
  -h,--help                   Print this help message and exit
  --layout NAME:{flat,nested}=flat
                              How the files are laid out
  --dry-run                   Writes nothing

Exit status: 0 when the game was packed; 5 when it has no Tiles folder.
HELP
else
    exec "$program" "$@"
fi
