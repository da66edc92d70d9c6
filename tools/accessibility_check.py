#!/usr/bin/python3
"""What a screen reader sees of the window, over AT-SPI: the named controls, the strip as a list of its
sets, the selection followed as the keys move it, and the strip's popup menu with its entries while it
is open. Run inside a D-Bus session on an X display:

    dbus-run-session -- tools/accessibility_check.py PROGRAM PICTURE REPORT

Starts the accessibility bus and the program with PICTURE, writes the tree it finds to REPORT, and
exits with 1 when something is missing. tools/desktop_session.sh runs it. Needs at-spi2-core,
python3-pyatspi and xdotool.
"""
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib


def tree(node, depth=0, lines=None):
    lines = [] if lines is None else lines
    lines.append("  " * depth + f"{node.getRoleName()} '{node.name}'")
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            tree(child, depth + 1, lines)
    return lines


def find(node, role, name=None):
    found = []
    if node.getRoleName() == role and (name is None or node.name == name):
        found.append(node)
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            found += find(child, role, name)
    return found


def application(name, seconds=10):
    deadline = time.time() + seconds
    while time.time() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == name:
                return app
        time.sleep(0.2)
    return None


def main():
    program, picture, report = sys.argv[1:4]
    base = os.path.basename(picture).split(".")[0]
    bus = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
    time.sleep(1)
    window = subprocess.Popen([program, picture], env=dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    failures = []
    menus = []
    try:
        app = application("tessaroll")
        if app is None:
            print("the program did not appear on the accessibility bus", file=sys.stderr)
            return 1
        time.sleep(1)
        lists = find(app, "list", "Sets")
        if len(lists) != 1:
            failures.append("no list named 'Sets'")
        else:
            strip = lists[0]
            names = [strip.getChildAtIndex(i).name for i in range(strip.childCount)]
            count = len(names)
            wanted = [f"Set {i + 1} of {count}: frame {i + 1} (autotiles_{base}-f{i + 1}.tst)" for i in range(count)]
            if count < 2 or names != wanted:
                failures.append(f"the list's items are {names}")
        for role, name in (("push button", "Open picture"), ("push button", "Import!"), ("filler", "Preview of set 1"),
                           ("text", "What are AutoTiles?")):
            if not find(app, role, name):
                failures.append(f"no {role} named '{name}'")

        # The strip takes the focus and Right selects set 2: a screen reader hears of it.
        heard = []

        def listen(event):
            if event.source is not None and event.source.name.startswith("Set 2 of"):
                heard.append(event.type)

        pyatspi.Registry.registerEventListener(listen, "object:state-changed:focused", "object:state-changed:selected",
                                               "focus:")

        def keys():
            subprocess.run(["xdotool", "key", "shift+Tab", "Right"], check=False)
            GLib.timeout_add(1500, lambda: pyatspi.Registry.stop())
            return False

        GLib.timeout_add(300, keys)
        pyatspi.Registry.start()
        if not heard:
            failures.append("no event told of the selection of set 2")
        elif lists and not lists[0].getChildAtIndex(1).getState().contains(pyatspi.STATE_SELECTED):
            failures.append("set 2 is not selected in the tree")
        if not find(app, "filler", "Preview of set 2"):
            failures.append("the preview is not named for set 2")
        # The strip's scroll box, which takes the focus, is a named pane, not an unnamed filler.
        if not find(app, "panel", "Strip of sets"):
            failures.append("no panel named 'Strip of sets'")

        # The Menu key on the strip: the popup menu and its entries are in the tree; Escape closes the
        # menu and only the menu.
        subprocess.run(["xdotool", "key", "Menu"], check=False)
        time.sleep(1)
        menus = find(app, "popup menu", "Set menu")
        if len(menus) != 1:
            failures.append("no popup menu named 'Set menu' while it is open")
        else:
            entries = [menus[0].getChildAtIndex(i).name for i in range(menus[0].childCount)]
            if "Import this set…" not in entries or "Import every animated tile…" not in entries:
                failures.append(f"the menu's entries are {entries}")
            if not find(menus[0], "popup menu", "Transparency"):
                failures.append("the Transparency submenu has no name")
            menu_lines = tree(menus[0])
        subprocess.run(["xdotool", "key", "Escape"], check=False)
        time.sleep(1)
        if window.poll() is not None:
            failures.append("Escape in the menu closed the program")
        elif find(app, "popup menu", "Set menu"):
            failures.append("the closed menu is still in the tree")

        with open(report, "w") as out:
            out.write("\n".join(tree(app)) + "\n")
            out.write("heard: " + ", ".join(sorted(set(heard))) + "\n")
            if menus:
                out.write("the strip's menu while open:\n" + "\n".join(menu_lines) + "\n")
    finally:
        window.terminate()
        bus.terminate()
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
