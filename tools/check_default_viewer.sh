#!/usr/bin/env bash
# Installs the Debian package into a fresh minimal Debian 12 root beside an image viewer, and checks
# that the viewer stays the default program for PNG and BMP pictures (as xdg-mime and GLib's gio
# find it on a desktop that has chosen no default of its own), and that Tessaroll is offered for
# them ("Open with"). Needs root, debootstrap and the network to Debian's mirror; takes a few
# minutes. The viewers are small desktop entries named as Debian's viewers name theirs.
#   usage: sudo tools/check_default_viewer.sh build/tessaroll_<version>_<arch>.deb
# The pristine root is kept in $TESSAROLL_ROOT_CACHE (default /tmp/tessaroll-bookworm-root.tar) for
# the next run.
set -uo pipefail

deb=${1:?usage: check_default_viewer.sh PACKAGE.deb}
[ -f "$deb" ] || { echo "no package $deb" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "needs root (debootstrap, chroot)" >&2; exit 2; }
command -v debootstrap >/dev/null || { echo "needs debootstrap (apt install debootstrap)" >&2; exit 2; }
cache=${TESSAROLL_ROOT_CACHE:-/tmp/tessaroll-bookworm-root.tar}
mirror=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n 1)
[ -n "$mirror" ] || mirror=$(awk '/^deb /{print $2; exit}' /etc/apt/sources.list 2>/dev/null)
[ -n "$mirror" ] || mirror=http://deb.debian.org/debian

root=$(mktemp -d /tmp/tessaroll-viewer.XXXXXX)
mounted=()
cleanup() {
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}"; done
    rm -rf "$root"
}
trap cleanup EXIT

if [ -f "$cache" ]; then
    tar -C "$root" -xf "$cache" || exit 3
else
    echo "Making a minimal Debian 12 root (once; kept in $cache)"
    debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.log" 2>&1 || { echo "debootstrap failed: $root.log" >&2; exit 3; }
    rm -f "$root.log"
    tar -C "$root" -cf "$cache" . || exit 3
fi
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null
for m in proc dev; do mount --bind "/$m" "$root/$m" && mounted+=("$root/$m"); done
cp "$deb" "$root/tmp/" || exit 3

in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 bash -c "$1"; }

viewers="org.gnome.eog org.kde.gwenview org.xfce.ristretto eog feh gimp gpicview shotwell-viewer ristretto"
in_root "apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
           xdg-utils desktop-file-utils shared-mime-info libglib2.0-bin >/dev/null" || { echo "apt-get failed" >&2; exit 3; }

failures=0
for viewer in $viewers; do
    in_root "\
             printf '[Desktop Entry]\nType=Application\nName=$viewer\nExec=true %%f\nMimeType=image/png;image/bmp;\n' \
               > /usr/share/applications/$viewer.desktop && update-desktop-database /usr/share/applications"
    # Installed once, beside the first viewer; each viewer after is checked with it already there.
    if ! in_root "dpkg-query -W tessaroll >/dev/null 2>&1"; then
        before=$(in_root "xdg-mime query default image/png")
        echo "before the package: image/png opens with $before"
        in_root "DEBIAN_FRONTEND=noninteractive apt-get install -y -qq /tmp/$(basename "$deb") >/dev/null" \
            || { echo "the package does not install" >&2; exit 1; }
    fi
    for type in image/png image/bmp; do
        default=$(in_root "xdg-mime query default $type")
        gio=$(in_root "gio mime $type" 2>&1)
        gio_default=$(sed -n 's/^Default application for .*: //p' <<<"$gio")
        offered=$(in_root "sed -n 's#^$type=##p' /usr/share/applications/mimeinfo.cache")
        result="$type beside $viewer.desktop: xdg-mime $default, gio ${gio_default:-none}"
        if [ "$default" = "$viewer.desktop" ] && [ "$gio_default" = "$viewer.desktop" ] \
           && [[ ";$offered" == *";tessaroll.desktop;"* ]] && grep -q 'tessaroll.desktop' <<<"$gio"; then
            echo "ok: $result, Tessaroll offered"
        else
            echo "FAIL: $result, offered to: $offered"
            failures=$((failures + 1))
        fi
    done
    in_root "rm -f /usr/share/applications/$viewer.desktop && update-desktop-database /usr/share/applications"
done
[ "$failures" -eq 0 ] && echo "every viewer stayed the default" || { echo "$failures failure(s)"; exit 1; }
