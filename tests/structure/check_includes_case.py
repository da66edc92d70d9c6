#!/usr/bin/python3
"""Runs check_includes.py on one case folder and compares with what the case expects.

Usage: check_includes_case.py CHECK QT_HEADERS CASE_DIR

A case folder holds a tree in src/ and, in expected.txt, the exact output the check must print for
it. A case whose expected output names a violation must make the check exit 1, any other exit 0.
"""

import difflib
import re
import subprocess
import sys
from pathlib import Path

VIOLATION = re.compile(r"^src/\S+:\d+: ")


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    check, qt_headers, case = sys.argv[1], sys.argv[2], Path(sys.argv[3])
    expected = (case / "expected.txt").read_text(encoding="utf-8").splitlines()
    expected_status = 1 if any(VIOLATION.match(line) for line in expected) else 0

    run = subprocess.run([sys.executable, check, "--qt-headers", qt_headers, str(case / "src")],
                         capture_output=True, text=True)
    printed = run.stdout.splitlines()

    failed = False
    if printed != expected:
        print(f"{case.name}: the check printed other lines than expected.txt:")
        sys.stdout.writelines(difflib.unified_diff([line + "\n" for line in expected],
                                                   [line + "\n" for line in printed],
                                                   "expected.txt", "printed"))
        failed = True
    if run.returncode != expected_status:
        print(f"{case.name}: the check exited {run.returncode}, expected {expected_status}")
        failed = True
    if run.stderr:
        print(f"{case.name}: the check wrote to standard error:\n{run.stderr}")
        failed = True
    if not failed:
        print(f"{case.name}: {len(printed)} lines as expected, exit {run.returncode}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
