#!/usr/bin/env python3
"""Runs the shell blocks of README.md (```sh) as written, in order, in one shell, in a temporary copy
of the project's files with `build` standing for a build folder that holds the programs, and stops
at the first command that fails. Blocks that install packages, need sudo or start the window (a
display) are skipped, and listed:

    tools/run_readme.py --build build [--source .] [--keep]

--keep leaves the temporary folder for a look at what the commands wrote. HOME and TMPDIR are in the
temporary folder too, and PATH is the system's alone: the README's own commands say where the
programs are.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

BLOCK = re.compile(r"^```sh\n(.*?)^```", re.S | re.M)
# Why a block is not run: the first rule that one of its commands (its lines less comments) meets.
SKIP_RULES = [
    (re.compile(r"(^|[;&|(]\s*)sudo\b"), "needs sudo"),
    (re.compile(r"(^|[;&|(]\s*)(apt|apt-get|dpkg)\b"), "installs packages"),
    (re.compile(r"(^|[;&|(]\s*)make\b"), "runs make, which installs the packages it is missing"),
    (re.compile(r"(^|[;&|(]\s*)(\S*/)?tessaroll(\s|$)"), "starts the window, which needs a display"),
]


def commands_of(block):
    return [line.split("#", 1)[0].strip() for line in block.splitlines() if line.split("#", 1)[0].strip()]


def copy_project(source, target):
    """The project's files as a fresh clone has them (the tracked ones, and new ones not ignored)."""
    listed = subprocess.run(["git", "-C", source, "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                            capture_output=True)
    if listed.returncode == 0:
        for name in filter(None, listed.stdout.decode().split("\0")):
            path = os.path.join(source, name)
            if os.path.isfile(path):
                os.makedirs(os.path.join(target, os.path.dirname(name)), exist_ok=True)
                shutil.copy2(path, os.path.join(target, name))
    else:
        shutil.copytree(source, target, dirs_exist_ok=True, symlinks=True,
                        ignore=shutil.ignore_patterns(".git", "build*", "fuzz-corpus"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", required=True, help="a build folder with the programs")
    parser.add_argument("--source", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument("--keep", action="store_true")
    options = parser.parse_args()
    source, build = os.path.abspath(options.source), os.path.abspath(options.build)
    readme_path = os.path.join(source, "README.md")
    readme = open(readme_path, encoding="utf-8").read()

    script = ["set -e -o pipefail", "trap '{ set +x; } 2>/dev/null; echo \"FAIL: the block at README.md line $block "
              "stopped at: $BASH_COMMAND\" >&2' ERR", "PS4='+ '"]
    skipped, ran = [], 0
    for match in BLOCK.finditer(readme):
        line = readme.count("\n", 0, match.start()) + 2
        block = match.group(1)
        reason = next((why for rule, why in SKIP_RULES for command in commands_of(block) if rule.search(command)), None)
        if reason:
            skipped.append((line, reason, commands_of(block)[0] if commands_of(block) else ""))
            continue
        ran += 1
        script += ["{ set +x; } 2>/dev/null", f"block={line}", f"echo '== README.md line {line}'", "set -x", block]
    script.append("{ set +x; } 2>/dev/null")

    print("Skipped blocks:")
    for line, reason, first in skipped:
        print(f"  README.md line {line}: {reason} ({first})")
    folder = tempfile.mkdtemp(prefix="tessaroll-readme.")
    try:
        work = os.path.join(folder, "tessaroll")
        copy_project(source, work)
        os.symlink(build, os.path.join(work, "build"))
        for name in ("home", "tmp"):
            os.mkdir(os.path.join(folder, name))
        # The sanitizers' settings (a sanitizer build's suppressions) pass; nothing else of the caller's.
        environment = {name: value for name, value in os.environ.items() if name.endswith("SAN_OPTIONS")}
        environment.update({"PATH": os.defpath, "HOME": os.path.join(folder, "home"),
                            "TMPDIR": os.path.join(folder, "tmp"), "LANG": "C.UTF-8", "QT_QPA_PLATFORM": "offscreen"})
        print(f"Running {ran} blocks in {work}", flush=True)
        result = subprocess.run(["bash", "--norc", "--noprofile", "-c", "\n".join(script)], cwd=work, env=environment)
        if result.returncode != 0:
            print(f"FAIL: a README command failed (status {result.returncode})", file=sys.stderr)
            sys.exit(1)
        print(f"every command of the {ran} blocks ran")
    finally:
        if options.keep:
            print(f"kept {folder}")
        else:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
