#!/usr/bin/env bash
# The window on a real X server with a window manager, driven as a person would drive it:
#
#   tools/desktop_session.sh BUILD_DIR OUT_DIR
#
# Starts Xvfb on a free display with openbox, then
#   1. keyboard only: `tessaroll PICTURE`, Shift+Tab to the strip, Right twice (set 3), Ctrl+S, the
#      file name typed, Enter;
#   2. by mouse: the same picture, a click on set 3, a click on "Import!", the name, Enter;
#   3. the menus: the Transparency and Reduce MV/MZ art submenus of the strip's context menu and the
#      preview's menu by mouse, then by keyboard alone the Menu key on the strip, "Cut edges at half
#      opacity" chosen with the arrows and Enter, and "Import as animated tiles…" into a folder typed
#      in the folder dialog; the Sheet submenu on an A1 sheet by mouse, and by keyboard alone "A2:
#      ground" chosen;
# and fails unless both sessions wrote the same bytes and the animated export wrote its 51 files. Into
# OUT_DIR go the tilesets, screenshots of the start state, of the strip's context menu, of each menu
# step and, when Qt's GTK platform theme is installed, of Adwaita's dark palette, and the window
# manager's view of the window and of the save dialog (xprop).
#   then Enter on the strip, which imports the selected set, a change of layout with a picture open, a
#   long export with its progress and Cancel (where it lasts long enough to show it), and a second run that starts at the layout the first one
#   left;
#   then, by keyboard alone, "Import every animated tile…" of an A1 sheet (after "From the file name"
#   undoes the A2 choice the last run left, which the status bar shows), Escape in the strip's menu and
#   in the Open dialog, which leave the program running; on a disk whose syncs take 3 s each (a shim
#   built here and preloaded), the progress within a second while the sync hangs, a Cancel before the
#   first name that writes nothing, and a late Escape at "Finishing…" that is refused while every file
#   is written; and at a scale of 2 on 1024 x 600 and 1280 x 800, the window and the Open dialog within
#   the screen, Tab bringing Cancel into view;
#   4. a dark palette, where Qt's GTK platform theme is installed;
#   5. a screen reader's view: tools/accessibility_check.py reads the accessibility tree over AT-SPI,
#      follows the selection and finds the strip's popup menu with its entries, where D-Bus,
#      at-spi2-core and python3-pyatspi are installed.
# Needs: xvfb openbox xdotool x11-utils imagemagick and a C compiler (and for 5: dbus at-spi2-core
# python3-pyatspi).
set -euo pipefail

build=$(realpath "$1")
out=$(mkdir -p "$2" && realpath "$2")
program=$build/src/app/tessaroll
[ -x "$program" ] || { echo "no $program" >&2; exit 2; }
for tool in Xvfb openbox xdotool xprop xwininfo xdpyinfo import convert cmp cc; do
    command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 2; }
done

# The window's settings live in OUT_DIR, starting from none, and carry over from one run to the next.
export XDG_CONFIG_HOME=$out/config
rm -rf "$XDG_CONFIG_HOME"

# A display nobody uses, and the processes started here, ended on the way out.
display=90
while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
export DISPLAY=:$display
started=()
cleanup() { for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap cleanup EXIT
Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
started+=($!)
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >"$out/openbox.log" 2>&1 &
started+=($!)
sleep 1

# Four RPG Maker XP sets in which no two pixels are alike.
picture=$out/plasma.png
convert -size 384x128 -seed 11 plasma:green-blue "PNG24:$picture"

find_window() { # waits for a visible window of that name; a search that meets a window being
                # destroyed fails with an X error, and is made again
    local found=""
    for _ in $(seq 100); do
        found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) || true
        [ -n "$found" ] && { echo "$found"; return 0; }
        sleep 0.1
    done
    echo "no window \"$1\" appeared; the screen then is in $out/no-window.png" >&2
    import -window root "$out/no-window.png" || true
    exit 1
}
window_of() {   # waits for the main window of the program started last
    find_window '^Import AutoTiles$'
}
save_as() {     # waits for the save dialog, types the path, confirms
    find_window '^Save As$' >/dev/null
    sleep 0.5
    xdotool key ctrl+a
    xdotool type --delay 20 "$1"
    xdotool key Return
    for _ in $(seq 100); do [ -s "$1" ] && break; sleep 0.1; done
    [ -s "$1" ] || { echo "nothing was written to $1" >&2; exit 1; }
}
start() {       # starts the window with the picture; its process id in $pid, window in $wid
    "$program" "$@" "$picture" >>"$out/tessaroll.log" 2>&1 &
    pid=$!
    started+=("$pid")
    wid=$(window_of)
    sleep 0.5
}
close() {       # Escape presses Cancel, which ends the program once its settings are written
    xdotool key Escape
    for _ in $(seq 200); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.1; done
    echo "the window did not close" >&2
    exit 1
}

rm -f "$out"/keyboard.tst "$out"/mouse.tst

# 1. The keyboard alone.
start
import -window root "$out/start.png"
{
    echo "== the window"
    xprop -id "$wid" WM_NAME _NET_WM_NAME _NET_WM_WINDOW_TYPE _NET_WM_ALLOWED_ACTIONS WM_TRANSIENT_FOR WM_CLASS
    xprop -id "$wid" -notype _NET_WM_ICON | head -c 40; echo
    xwininfo -id "$wid" | grep -E 'Absolute|Width|Height'
} >"$out/xprop.txt"
xdotool key shift+Tab Right Right ctrl+s
dialog=$(find_window '^Save As$')
{
    echo "== the save dialog"
    xprop -id "$dialog" WM_NAME _NET_WM_NAME _NET_WM_WINDOW_TYPE WM_TRANSIENT_FOR
    printf 'the main window is 0x%x\n' "$wid"
} >>"$out/xprop.txt"
save_as "$out/keyboard.tst"
close

# 2. The mouse: set 3 lies at x 192 to 287 of the strip, inside the scroll box's one-pixel frame.
start
X=$(xwininfo -id "$wid" | sed -n 's/.*Absolute upper-left X: *//p')
Y=$(xwininfo -id "$wid" | sed -n 's/.*Absolute upper-left Y: *//p')
xdotool mousemove $((X + 1 + 2 * 96 + 40)) $((Y + 1 + 60)) click 1
xdotool mousemove $((X + 474 + 49)) $((Y + 258 + 11)) click 1
save_as "$out/mouse.tst"

# The context menu of set 2, while this window is up.
xdotool mousemove $((X + 1 + 96 + 40)) $((Y + 1 + 60)) click 3
sleep 0.5
import -window root "$out/context-menu.png"
xdotool key Escape
sleep 0.3
close

cmp "$out/keyboard.tst" "$out/mouse.tst"
echo "keyboard and mouse sessions wrote the same $(stat -c %s "$out/keyboard.tst") bytes"

# 3. The menus, on frames that fade from opaque at the top to transparent at the bottom.
picture=$out/soft.png
convert -size 384x128 -seed 11 plasma:green-blue \( -size 384x128 gradient:white-black \) -alpha off \
    -compose copy_opacity -composite "PNG32:$picture"
start
X=$(xwininfo -id "$wid" | sed -n 's/.*Absolute upper-left X: *//p')
Y=$(xwininfo -id "$wid" | sed -n 's/.*Absolute upper-left Y: *//p')
dismiss() {     # a click on the empty part of the scroll box closes every menu that is open
    xdotool mousemove $((X + 150)) $((Y + 250)) click 1
    sleep 0.4
}
# The menu opens at the pointer: entry n (from 0) lies 10 + 22 n pixels below it, 2 more past the
# separator after the four imports.
mx=$((X + 1 + 96 + 40)); my=$((Y + 1 + 60))
for shot in transparency:4 reduce:5 animated:2; do
    xdotool mousemove $mx $my click 3
    sleep 0.5
    entry=${shot#*:}
    xdotool mousemove $((mx + 60)) $((my + 10 + entry * 22 + (entry > 3 ? 2 : 0)))
    sleep 0.8
    import -window root "$out/menu-${shot%:*}.png"
    dismiss
done
# The preview's menu: previewView lies at (325, 152) of the client area.
px=$((X + 325 + 48)); py=$((Y + 152 + 64))
xdotool mousemove $px $py click 3
sleep 0.5
xdotool mousemove $((px + 30)) $((py + 10))
sleep 0.8
import -window root "$out/preview-menu.png"
dismiss
close

# The keyboard alone: the strip, set 2, the Menu key, down to Transparency, into it, Cut, Enter.
start
xdotool key shift+Tab Right
sleep 0.3
xdotool key Menu
sleep 0.5
for key in Down Down Down Down Down Right Down; do xdotool key $key; sleep 0.25; done
import -window root "$out/keyboard-menu.png"
xdotool key Return
sleep 0.8
import -window root "$out/keyboard-cut.png"
# Then the animated tiles of the group, into a folder typed in the folder dialog.
rm -rf "$out/animated" && mkdir "$out/animated"
xdotool key Menu
sleep 0.5
for key in Down Down Down; do xdotool key $key; sleep 0.25; done
xdotool key Return
find_window '^Import the animated tiles into…$' >/dev/null
sleep 0.5
xdotool type --delay 20 "$out/animated"
xdotool key Return
for _ in $(seq 50); do [ "$(ls "$out/animated" | wc -l)" -ge 51 ] && break; sleep 0.1; done
sleep 0.3
import -window root "$out/keyboard-animated.png"
written=$(ls "$out/animated" | wc -l)
[ "$written" -eq 51 ] || { echo "the animated export wrote $written files, not 51" >&2; exit 1; }
echo "the animated export wrote 4 tilesets and 47 animated tiles"
close

# The Sheet submenu on a VX/Ace A1 sheet: by mouse, then by keyboard alone "A2: ground" chosen, which
# reads the sheet again as an A2 sheet of 32 sets.
picture=$out/World_A1.png
convert -size 512x384 -seed 7 plasma:blue-cyan "PNG24:$picture"
start --format vx
X=$(xwininfo -id "$wid" | sed -n 's/.*Absolute upper-left X: *//p')
Y=$(xwininfo -id "$wid" | sed -n 's/.*Absolute upper-left Y: *//p')
mx=$((X + 1 + 96 + 40)); my=$((Y + 1 + 60))
xdotool mousemove $mx $my click 3
sleep 0.5
xdotool mousemove $((mx + 60)) $((my + 10 + 6 * 22 + 2))
sleep 0.8
import -window root "$out/menu-sheet.png"
dismiss
close
start --format vx
xdotool key shift+Tab Right
sleep 0.3
xdotool key Menu
sleep 0.5
# The entries' mnemonics: S opens Sheet, 2 chooses "A2: ground".
xdotool key s
sleep 0.4
import -window root "$out/keyboard-sheet.png"
xdotool key 2
sleep 0.8
# The pointer on the first set: the status bar names it as one of 32.
xdotool mousemove $((X + 1 + 40)) $((Y + 1 + 60))
sleep 0.8
import -window root "$out/keyboard-sheet-a2.png"
close
picture=$out/plasma.png

# The whole A1 sheet at once, by keyboard alone: the Menu key on the strip, "Import every animated
# tile…" by its mnemonic, one folder typed: the 14 groups' 42 frames and 658 animated tiles.
picture=$out/World_A1.png
rm -rf "$out/every-animated" && mkdir "$out/every-animated"
start --format vx
# The last run chose "A2: ground", which the status bar says; "From the file name" reads it as A1 again.
import -window root "$out/forced-a2.png"
xdotool key shift+Tab
sleep 0.3
xdotool key Menu
sleep 0.5
xdotool key s
sleep 0.4
xdotool key n
sleep 1
xdotool key Menu
sleep 0.5
import -window root "$out/menu-every-animated.png"
xdotool key n
find_window '^Import every animated tile into…$' >/dev/null
sleep 0.5
xdotool type --delay 20 "$out/every-animated"
xdotool key Return
for _ in $(seq 100); do [ "$(ls "$out/every-animated" | wc -l)" -ge 700 ] && break; sleep 0.1; done
sleep 0.5
import -window root "$out/every-animated.png"
written=$(ls "$out/every-animated" | wc -l)
[ "$written" -eq 700 ] || { echo "the whole A1 export wrote $written files, not 700" >&2; exit 1; }
echo "Import every animated tile… wrote the A1 sheet's 14 groups: 42 tilesets and 658 animated tiles"

# Escape closes a menu, or a dialog, and leaves the window open.
xdotool key Menu
sleep 0.5
xdotool key Escape
sleep 0.5
kill -0 "$pid" 2>/dev/null || { echo "Escape in the strip's menu closed the program" >&2; exit 1; }
xdotool key ctrl+o
find_window '^Open$' >/dev/null
sleep 0.5
xdotool key Escape
sleep 0.5
kill -0 "$pid" 2>/dev/null || { echo "Escape in the Open dialog closed the program" >&2; exit 1; }
import -window root "$out/after-escapes.png"
close
echo "Escape closed the strip's menu and the Open dialog, and only them; on the window it closed the window"

# A slow disk: every sync takes 3 s (a preloaded shim of this script's own). The progress shows after
# half a second while the file system's sync hangs, and a Cancel there is honoured; once the first
# name is given the progress says "Finishing…", offers no Cancel and ignores Escape, and every file
# is written.
shim=$out/slow_sync.so
cat >"$out/slow_sync.c" <<'SHIM'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>
static void slowly(void)
{
    const char *ms = getenv("SLOW_SYNC_MS");
    if (ms)
        usleep((useconds_t)atoi(ms) * 1000);
}
#define SLOW(name) \
    int name(int fd) \
    { \
        static int (*real)(int); \
        if (!real) \
            real = (int (*)(int))dlsym(RTLD_NEXT, #name); \
        slowly(); \
        return real(fd); \
    }
SLOW(fsync)
SLOW(fdatasync)
SLOW(syncfs)
SHIM
cc -shared -fPIC -O2 -o "$shim" "$out/slow_sync.c" -ldl
picture=$out/many.png
convert -size 15360x128 -seed 5 plasma:green-blue "PNG24:$picture"
slow_export() {   # "Import every set…" of the first set into the folder $1, by its menu's mnemonic
    xdotool mousemove $((X + 40)) $((Y + 60)) click 3
    sleep 0.5
    xdotool key e
    find_window '^Import every set into…$' >/dev/null
    sleep 0.5
    xdotool type --delay 20 "$1"
    xdotool key Return
}
progress_window() { xdotool search --onlyvisible --name '^Tessaroll$' 2>/dev/null | head -n 1; }
SLOW_SYNC_MS=3000 LD_PRELOAD=$shim "$program" --format xp "$picture" >>"$out/tessaroll.log" 2>&1 &
pid=$!
started+=("$pid")
wid=$(window_of)
sleep 0.5
X=$(xwininfo -id "$wid" | sed -n 's/.*Absolute upper-left X: *//p')
Y=$(xwininfo -id "$wid" | sed -n 's/.*Absolute upper-left Y: *//p')
rm -rf "$out/slow-cancelled" "$out/slow-late" && mkdir "$out/slow-cancelled" "$out/slow-late"
# Cancelled while the sync hangs, before any name is given: nothing is written.
slow_export "$out/slow-cancelled"
began=$(date +%s%N)
for _ in $(seq 30); do [ -n "$(progress_window)" ] && break; sleep 0.1; done
[ -n "$(progress_window)" ] || { echo "no progress while the sync hung" >&2; exit 1; }
echo "the progress showed $(( ($(date +%s%N) - began) / 1000000 )) ms after the folder was chosen, the sync hanging"
import -window root "$out/slow-progress.png"
# The progress stays up, "Cancelling…", until the work has stopped.
xdotool key Escape
sleep 0.4
[ -n "$(progress_window)" ] || { echo "the progress went before the cancelled work stopped" >&2; exit 1; }
import -window root "$out/slow-cancelling.png"
for _ in $(seq 100); do [ -z "$(progress_window)" ] && break; sleep 0.1; done
sleep 0.5
import -window root "$out/slow-cancelled.png"
[ -z "$(ls -A "$out/slow-cancelled")" ] || { echo "a cancel before the first name left $(ls -A "$out/slow-cancelled" | wc -l) entries" >&2; exit 1; }
kill -0 "$pid" 2>/dev/null || { echo "Escape on the progress closed the program" >&2; exit 1; }
# Let run: once the names are given, the progress says "Finishing…"; Escape then changes nothing.
slow_export "$out/slow-late"
for _ in $(seq 150); do [ "$(ls "$out/slow-late" | wc -l)" -ge 1 ] && break; sleep 0.1; done
sleep 0.3
import -window root "$out/slow-finishing.png"
xdotool key Escape
for _ in $(seq 150); do [ -z "$(progress_window)" ] && break; sleep 0.1; done
sleep 0.5
import -window root "$out/slow-late-cancel.png"
written=$(ls "$out/slow-late" | wc -l)
[ "$written" -eq 160 ] || { echo "a late Cancel left $written of the 160 tilesets" >&2; exit 1; }
kill -0 "$pid" 2>/dev/null || { echo "Escape on the finishing progress closed the program" >&2; exit 1; }
close
echo "with every sync slowed by 3 s: a Cancel before the first name wrote nothing; a late one was refused and all 160 tilesets were written"
picture=$out/plasma.png

# A long export shows its progress, and its Cancel writes nothing: 1041 block sets.
picture=$out/tall.png
/usr/bin/python3 - "$picture" <<'PYTHON'
import struct, sys, zlib
width, height = 256, 199872
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
squeeze = zlib.compressobj(6)
rows = b"".join(squeeze.compress(b"\0" + bytes((x, y % 256, 128)[i] for x in range(width) for i in range(3)))
                for y in range(0, height))
rows += squeeze.flush()
with open(sys.argv[1], "wb") as out:
    out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
              + chunk(b"IDAT", rows) + chunk(b"IEND", b""))
PYTHON
start --format other
# The picture is read, with its own progress; then the strip takes the keys.
sleep 1
for _ in $(seq 200); do xdotool search --onlyvisible --name '^Tessaroll$' >/dev/null 2>&1 || break; sleep 0.1; done
sleep 1
rm -rf "$out/every" && mkdir "$out/every"
X=$(xwininfo -id "$wid" | sed -n 's/.*Absolute upper-left X: *//p')
Y=$(xwininfo -id "$wid" | sed -n 's/.*Absolute upper-left Y: *//p')
export_every_set() {   # the first set's menu, "Import every set…" by its mnemonic, the folder typed
    xdotool mousemove $((X + 40)) $((Y + 60)) click 3
    sleep 0.5
    xdotool key e
    find_window '^Import every set into…$' >/dev/null
    sleep 0.5
    xdotool type --delay 20 "$out/every"
    xdotool key Return
}
export_every_set
# The progress shows after half a second; on a machine that writes the 1041 files sooner, the export is
# done before it is due (the offscreen tests cancel one through the progress's seam).
progress=""
for _ in $(seq 100); do
    if xdotool search --onlyvisible --name '^Tessaroll$' >/dev/null 2>&1; then progress=yes; break; fi
    [ "$(ls "$out/every" | wc -l)" -ge 1041 ] && break
    sleep 0.1
done
if [ -n "$progress" ]; then
    import -window root "$out/export-progress.png"
    xdotool key Escape
    sleep 1
    [ -z "$(ls -A "$out/every")" ] || { echo "a cancelled export left $(ls -A "$out/every" | wc -l) files" >&2; exit 1; }
    export_every_set
fi
for _ in $(seq 100); do [ "$(ls "$out/every" | wc -l)" -ge 1041 ] && break; sleep 0.1; done
sleep 0.5
[ "$(ls -A "$out/every" | wc -l)" -eq 1041 ] || { echo "the export left $(ls -A "$out/every" | wc -l) entries, not 1041" >&2; exit 1; }
close
if [ -n "$progress" ]; then
    echo "a long export showed its progress; cancelled it wrote nothing, let run it wrote its 1041 tilesets"
else
    echo "the export of 1041 tilesets was done before its progress was due, and wrote all of them"
fi
picture=$out/plasma.png

# Small screens at a scale of 2: 1024 x 600, where the window does not fit and scrolls, and 1280 x 800,
# where it fits; on both the Open dialog lies within the screen, and Tab brings Cancel into view.
within_screen() {   # the window $1 with its title bar lies on a screen of $2 x $3
    local x y w h
    x=$(xwininfo -id "$1" | sed -n 's/.*Absolute upper-left X: *//p')
    y=$(xwininfo -id "$1" | sed -n 's/.*Absolute upper-left Y: *//p')
    w=$(xwininfo -id "$1" | sed -n 's/.*Width: *//p')
    h=$(xwininfo -id "$1" | sed -n 's/.*Height: *//p')
    [ "$x" -ge 0 ] && [ "$y" -ge 16 ] && [ $((x + w)) -le "$2" ] && [ $((y + h)) -le "$3" ] \
        || { echo "$4 at $x,$y, $w x $h, is not within the screen of $2 x $3" >&2; exit 1; }
}
for screen in 1024x600 1280x800; do
    small=$((display + 1))
    while [ -e "/tmp/.X$small-lock" ] || [ -e "/tmp/.X11-unix/X$small" ]; do small=$((small + 1)); done
    Xvfb ":$small" -screen 0 "${screen}x24" -nolisten tcp >"$out/xvfb-$screen.log" 2>&1 &
    screen_pid=$!
    started+=("$screen_pid")
    for _ in $(seq 50); do DISPLAY=:$small xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    DISPLAY=:$small openbox >"$out/openbox-$screen.log" 2>&1 &
    box_pid=$!
    started+=("$box_pid")
    sleep 1
    (
        export DISPLAY=:$small QT_SCALE_FACTOR=2 XDG_CONFIG_HOME=$out/config-$screen
        "$program" "$picture" >>"$out/tessaroll.log" 2>&1 &
        pid=$!
        wid=$(window_of)
        sleep 0.8
        import -window root "$out/scale2-$screen.png"
        within_screen "$wid" "${screen%x*}" "${screen#*x}" "the window"
        xdotool key Tab Tab Tab Tab
        sleep 0.6
        import -window root "$out/scale2-$screen-cancel.png"
        xdotool key ctrl+o
        dialog=$(find_window '^Open$')
        sleep 1
        import -window root "$out/scale2-$screen-open.png"
        within_screen "$dialog" "${screen%x*}" "${screen#*x}" "the Open dialog"
        xdotool key Escape
        sleep 0.5
        close
    )
    kill "$box_pid" "$screen_pid" 2>/dev/null || true
    echo "at a scale of 2 on $screen the window and the Open dialog lie within the screen"
done

# Enter on the strip imports the selected set; a change of layout opens the picture again in it.
start
xdotool key shift+Tab Right Return
save_as "$out/enter.tst"
sleep 0.3
kill -0 "$pid" || { echo "Enter on the strip closed the window" >&2; exit 1; }
xdotool key Tab Down
sleep 0.8
import -window root "$out/format-changed.png"
xdotool key Up
sleep 0.8
import -window root "$out/format-back.png"
xdotool key Down Down
sleep 0.5
close
echo "Enter on the strip imported set 2, and a change of layout opened the picture again"

# A second run starts where the first left off: the last run chose Sim RPG Maker.
start_without_picture() {
    "$program" >>"$out/tessaroll.log" 2>&1 &
    pid=$!
    started+=("$pid")
    wid=$(window_of)
    sleep 0.5
}
start_without_picture
import -window root "$out/second-run.png"
close
grep -qx 'format=sim' "$XDG_CONFIG_HOME/tessaroll/tessaroll.ini" \
    || { echo "the settings do not hold the layout of the last run" >&2; exit 1; }

# 4. A dark palette: Adwaita's, through Qt's GTK platform theme.
if ls /usr/lib/*/qt6/plugins/platformthemes/libqgtk3.so >/dev/null 2>&1; then
    QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark start
    import -window root "$out/dark.png"
    close
else
    echo "no Qt GTK platform theme (qt6-gtk-platformtheme): no dark screenshot"
fi

# 5. A screen reader's view.
if command -v dbus-run-session >/dev/null && [ -x /usr/libexec/at-spi-bus-launcher ] \
    && /usr/bin/python3 -c 'import pyatspi' 2>/dev/null; then
    dbus-run-session -- "$(dirname "$0")/accessibility_check.py" "$program" "$picture" "$out/accessibility.txt" \
        2> >(grep -v -e '^dbus-daemon' -e 'SpiRegistry' >&2)
    echo "a screen reader finds the named controls and the list of sets, and hears the selection move"
else
    echo "no AT-SPI (dbus, at-spi2-core, python3-pyatspi): no accessibility check"
fi
