#!/usr/bin/python3
"""Checks the #include lines of a source tree against the direction of its rooms.

Usage: check_includes.py --qt-headers DIR SRC_DIR

Every top-level folder of SRC_DIR is a room, and so is a subfolder that ROOMS names (any other
subfolder belongs to the room that holds it). A file
may include its own room and the rooms below it, never one above or beside it; the library rooms
include no Qt Widgets header; no header includes a uic-generated form; a header that INTERNAL names
is included only by its own room. Prints every violation as
`path:line: rule: message` (paths from SRC_DIR's parent) and exits 1 when there is one, 2 when it
cannot check.
"""

import argparse
import os
import re
import sys
from pathlib import Path

# Each room and the rooms right below it, from the bottom up.
ROOMS = {
    "platform": [],
    "platform/files": ["platform"],
    "platform/raster": ["platform"],
    "platform/pictures": ["platform/files", "platform/raster"],
    "convert": ["platform/pictures"],
    "tileset": ["convert"],
    "project": ["tileset"],
    "texts": ["convert"],
    "view": ["tileset"],
    "app": ["view", "texts"],
    "cli": ["project", "texts"],
}

# The library, which the command-line converter uses without Qt Widgets.
LIBRARY = {"platform", "platform/files", "platform/raster", "platform/pictures", "convert", "tileset", "project"}

# Headers that are no part of their room's interface: only their own room includes them.
INTERNAL = {
    "platform/files/system_calls.h",
    "platform/pictures/picture_readers.h",
}

SOURCE_SUFFIXES = {".h", ".hh", ".hpp", ".c", ".cc", ".cpp", ".cxx"}
HEADER_SUFFIXES = {".h", ".hh", ".hpp"}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
FORM = re.compile(r"^ui_[^/]+\.h$")


def fail(message):
    """Ends the run when the tree or the Qt headers cannot be checked."""
    print(f"check_includes: {message}", file=sys.stderr)
    sys.exit(2)


def rooms_below(room):
    """The rooms a file of `room` may include: its own and all below it."""
    allowed = {room}
    pending = list(ROOMS[room])
    while pending:
        below = pending.pop()
        if below not in allowed:
            allowed.add(below)
            pending.extend(ROOMS[below])
    return allowed


def room_order(rooms):
    """Rooms in the order of ROOMS, bottom first, for messages."""
    return ", ".join(name for name in ROOMS if name in rooms)


def widgets_headers(qt_headers):
    """The header names only Qt Widgets provides: QtWidgets/ less what QtCore and QtGui also hold
    (QtWidgets keeps forwarding headers such as qaction.h that resolve to QtGui's)."""
    def names(module):
        folder = qt_headers / module
        return {entry.name for entry in folder.iterdir() if entry.is_file()} if folder.is_dir() else set()

    widgets = names("QtWidgets")
    if not widgets:
        fail(f"no Qt Widgets headers in {qt_headers / 'QtWidgets'}")
    return widgets - names("QtCore") - names("QtGui")


def resolve(name, including_dir, src):
    """The path under src of the file a quoted include names, or None when it names none there.
    Found as the compiler finds it: in the including file's folder first, then in src. A name that
    is not there is a file the build generates: a path whose first folder is a room or a folder of
    src is taken as lying there; a bare name (uic's ui_*.h) lies beside the including file, in its
    own room, and gives None."""
    for base in (including_dir, src):
        candidate = Path(os.path.normpath(base / name))
        if candidate.is_file():
            return candidate.relative_to(src) if candidate.is_relative_to(src) else None
    first = name.split("/")[0]
    if first in ROOMS or (src / first).is_dir():
        return Path(name)
    return None


def room_of(relative):
    """The room of a path under src: the deepest folder of ROOMS that holds it, else its top-level
    folder; None for a file in src itself."""
    folders = relative.parts[:-1]
    for depth in range(len(folders), 1, -1):
        nested = "/".join(folders[:depth])
        if nested in ROOMS:
            return nested
    return folders[0] if folders else None


def check_file(path, src, widgets):
    """Violations of one source file, as (line, rule, message)."""
    relative = path.relative_to(src)
    room = room_of(relative)
    found = []
    if room is None:
        found.append((1, "unknown-room", "a file in src itself is in no room; move it into one"))
    elif room not in ROOMS:
        found.append((1, "unknown-room", f"folder {room} is in no room; add it to ROOMS in {Path(__file__).name}"))
    text = path.read_text(encoding="utf-8", errors="replace")
    for number, line in enumerate(text.splitlines(), start=1):
        match = INCLUDE.match(line)
        if not match:
            continue
        quoted = match.group(1) == '"'
        name = match.group(2).strip()
        shown = f'"{name}"' if quoted else f"<{name}>"
        target = resolve(name, path.parent, src) if quoted else None

        if path.suffix in HEADER_SUFFIXES and FORM.match(Path(name).name):
            found.append((number, "form-in-header",
                          f"{shown} is a uic-generated form; a header holds its class through a forward "
                          "declaration and only the .cpp includes the form"))

        if target is not None and room in ROOMS:
            target_room = room_of(target)
            if target_room not in ROOMS:
                where = f"folder {target_room}" if target_room else "src itself"
                found.append((number, "unknown-room", f"{shown} is in {where}, which is in no room"))
            elif target_room not in rooms_below(room):
                found.append((number, "room-order",
                              f"{shown} is in {target_room}, which {room} may not include "
                              f"({room} may include {room_order(rooms_below(room))})"))
            elif target.as_posix() in INTERNAL and target_room != room:
                found.append((number, "internal-header",
                              f"{shown} is internal to {target_room}, which alone includes it"))

        if room in LIBRARY and (name.startswith("QtWidgets/") or name in widgets):
            found.append((number, "library-widgets",
                          f"{shown} is a Qt Widgets header, and {room} is part of the library "
                          f"({room_order(LIBRARY)}), which builds without Qt Widgets"))
    return found


def main():
    parser = argparse.ArgumentParser(description="Checks the include direction of a source tree.")
    parser.add_argument("--qt-headers", type=Path, required=True,
                        help="the folder that holds QtCore/, QtGui/ and QtWidgets/")
    parser.add_argument("src", type=Path, help="the source tree, whose top-level folders are the rooms")
    args = parser.parse_args()

    src = args.src.resolve()
    if not src.is_dir():
        fail(f"{args.src} is not a folder")
    widgets = widgets_headers(args.qt_headers)
    files = sorted(path for path in src.rglob("*") if path.is_file() and path.suffix in SOURCE_SUFFIXES)
    if not files:
        fail(f"no source files under {args.src}")

    count = 0
    for path in files:
        shown = path.relative_to(src.parent).as_posix()
        for line, rule, message in check_file(path, src, widgets):
            print(f"{shown}:{line}: {rule}: {message}")
            count += 1
    if count:
        print(f"{count} include violation{'s' if count != 1 else ''} in {len(files)} files")
        return 1
    print(f"{len(files)} files, no include violations")
    return 0


if __name__ == "__main__":
    sys.exit(main())
