#!/usr/bin/env bash
# Checks of the installed tree and the Debian package, one check per call:
#   package_checks.sh build-package BUILD_DIR SCRATCH    build the .deb with CPack and unpack it
#   package_checks.sh install BUILD_DIR SCRATCH          cmake --install into a scratch prefix
#   package_checks.sh control SCRATCH VERSION            control fields of the .deb
#   package_checks.sh contents SCRATCH                   file list of the .deb
#   package_checks.sh tree PREFIX VERSION                desktop entry, metainfo and icons under PREFIX
#   package_checks.sh cli-version PREFIX VERSION         the converter runs from PREFIX/bin
#   package_checks.sh window-starts PREFIX               the desktop entry's command starts the window
#   package_checks.sh default-viewer PREFIX              an image viewer stays PNG's and BMP's default
#   package_checks.sh lintian SCRATCH                    lintian finds no error or warning in the .deb
#   package_checks.sh programs PREFIX HARDENING          the programs are stripped and hardened as Debian's
#                                                        (HARDENING: full, no-fortify or none, as built)
#   package_checks.sh changelog PREFIX VERSION METAINFO  the changelog's newest entry is this version's
set -uo pipefail

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
finish() { [ "$failures" -eq 0 ] && echo "ok" || { echo "$failures failure(s)" >&2; exit 1; }; }

the_deb() {
    local debs=("$1"/deb/*.deb)
    [ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || { echo "expected one .deb in $1/deb" >&2; exit 1; }
    echo "${debs[0]}"
}

# The one file matching a pattern, or nothing.
only_file() {
    local found=("$@")
    [ "${#found[@]}" -eq 1 ] && [ -f "${found[0]}" ] && echo "${found[0]}"
}

desktop_key() { sed -n "s/^$2=//p" "$1" | head -n 1; }

check=$1; shift
case "$check" in
build-package)
    build=$1 scratch=$2
    rm -rf "$scratch/deb" && mkdir -p "$scratch/deb" || exit 1
    (cd "$build" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/deb") || exit 1
    deb=$(the_deb "$scratch")
    dpkg-deb -x "$deb" "$scratch/deb/root" || exit 1
    echo "built and unpacked $deb"
    ;;
install)
    build=$1 scratch=$2
    rm -rf "$scratch/prefix" || exit 1
    # As `make install` installs.
    cmake --install "$build" --prefix "$scratch/prefix" --strip || exit 1
    ;;
control)
    scratch=$1 version=$2
    deb=$(the_deb "$scratch")
    field() { dpkg-deb -f "$deb" "$1"; }
    [ "$(field Package)" = tessaroll ] || fail "Package is '$(field Package)'"
    [ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
    [ "$(field Section)" = graphics ] || fail "Section is '$(field Section)'"
    [[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer is '$(field Maintainer)'"
    [ -n "$(field Description)" ] || fail "no Description"
    depends=$(field Depends)
    echo "Depends: $depends"
    # Every Qt module the programs link and the PNG library must be named, the platform plugins, and
    # the fonts the window is laid out in.
    for package in 'libqt6core6[a-z0-9]*' 'libqt6gui6[a-z0-9]*' 'libqt6widgets6[a-z0-9]*' 'libpng16-16[a-z0-9]*' \
                   'qt6-qpa-plugins' 'fonts-wine' 'fonts-liberation2'; do
        grep -Eq "(^|, )${package}( \(|,|$)" <<<"$depends" || fail "Depends names no ${package%%\[*}"
    done
    ;;
contents)
    scratch=$1
    deb=$(the_deb "$scratch")
    listing=$(dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's#^\./#/#')
    for path in /usr/bin/tessaroll /usr/bin/tessaroll-cli \
                '/usr/share/applications/[^/]+\.desktop' '/usr/share/metainfo/[^/]+\.metainfo\.xml' \
                /usr/share/icons/hicolor/{16x16,24x24,32x32,48x48,64x64,128x128,256x256}/apps/tessaroll.png \
                /usr/share/icons/hicolor/scalable/apps/tessaroll.svg \
                /usr/share/doc/tessaroll/copyright /usr/share/doc/tessaroll/changelog.gz \
                /usr/share/man/man1/tessaroll.1.gz /usr/share/man/man1/tessaroll-cli.1.gz \
                /usr/share/bash-completion/completions/tessaroll-cli; do
        grep -Eqx "$path" <<<"$listing" || fail "the package holds no $path"
    done
    # Nothing beyond the programs, their desktop files, pages and completion: no libraries, headers or
    # build leftovers.
    stray=$(grep -Ev '^/(usr/?)?$|^/usr/bin(/[^/]+)?/?$|^/usr/share/?$|^/usr/share/(applications|metainfo|icons|doc|man|bash-completion)(/|$)' \
            <<<"$listing")
    [ -z "$stray" ] || fail "unexpected paths in the package: $stray"
    ;;
tree)
    prefix=$1 version=$2
    [ -x "$prefix/bin/tessaroll" ] || fail "no $prefix/bin/tessaroll"
    [ -x "$prefix/bin/tessaroll-cli" ] || fail "no $prefix/bin/tessaroll-cli"
    # Installed programs find their libraries in the system's folders, not relative to themselves.
    for program in "$prefix"/bin/*; do
        readelf -d "$program" | grep -Eq '\((RPATH|RUNPATH)\)' && fail "$program carries a run path"
    done

    desktop=$(only_file "$prefix"/share/applications/*.desktop)
    metainfo=$(only_file "$prefix"/share/metainfo/*.metainfo.xml)
    [ -n "$desktop" ] || fail "expected one desktop entry in $prefix/share/applications"
    [ -n "$metainfo" ] || fail "expected one metainfo file in $prefix/share/metainfo"
    [ -n "$desktop" ] && [ -n "$metainfo" ] || finish

    # The validators' hints pass.
    report=$(desktop-file-validate "$desktop" 2>&1); status=$?
    echo "$report"
    [ "$status" -eq 0 ] || fail "desktop-file-validate failed"
    grep -Eq ': (error|warning):' <<<"$report" && fail "desktop-file-validate reports errors or warnings"
    appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate failed"
    # The tree check also finds the desktop entry that the metainfo names.
    appstreamcli validate-tree --no-net "$prefix" >/dev/null || fail "appstreamcli validate-tree failed"

    # The metainfo is named after its component id and launches the desktop entry, which is named
    # after the program (cmake/Packaging.cmake says why).
    id=$(basename "$metainfo" .metainfo.xml)
    grep -Eq "<id>$id</id>" "$metainfo" || fail "metainfo id is not $id"
    launchable=$(sed -n 's#.*<launchable type="desktop-id">\(.*\)</launchable>.*#\1#p' "$metainfo")
    [ "$launchable" = "$(basename "$desktop")" ] || fail "metainfo launches '$launchable', not $(basename "$desktop")"
    newest=$(sed -n 's#.*<release version="\([^"]*\)".*#\1#p' "$metainfo" | head -n 1)
    [ "$newest" = "$version" ] || fail "newest metainfo release is '$newest', the project is $version"

    [ "$(desktop_key "$desktop" Name)" = Tessaroll ] || fail "desktop Name is not Tessaroll"
    mimetypes=$(desktop_key "$desktop" MimeType)
    for type in image/png image/bmp; do
        [[ ";$mimetypes" == *";$type;"* ]] || fail "desktop entry does not offer $type"
    done
    command=$(desktop_key "$desktop" Exec | awk '{print $1}')
    [ -x "$prefix/bin/$command" ] || fail "Exec runs '$command', which is not in $prefix/bin"
    # "Open with" passes the one chosen file.
    [ "$(desktop_key "$desktop" Exec)" = "$command %f" ] || fail "Exec is '$(desktop_key "$desktop" Exec)', not '$command %f'"
    # One main category; the window's class (Qt's application name), for docks to match the window.
    main=0
    for category in $(desktop_key "$desktop" Categories | tr ';' ' '); do
        case $category in AudioVideo|Audio|Video|Development|Education|Game|Graphics|Network|Office|Science|Settings|System|Utility)
            main=$((main + 1));; esac
    done
    [ "$main" -eq 1 ] || fail "the desktop entry names $main main categories: $(desktop_key "$desktop" Categories)"
    [ "$(desktop_key "$desktop" StartupWMClass)" = "$command" ] || fail "StartupWMClass is not $command"
    [ "$(desktop_key "$desktop" InitialPreference)" = 0 ] || fail "InitialPreference is not 0: KDE would rank it over a viewer"

    # The icon is found in the hicolor theme at every size, each PNG really of its folder's size, and
    # as SVG.
    icon=$(desktop_key "$desktop" Icon)
    for size in 16 24 32 48 64 128 256; do
        png="$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png"
        if [ -f "$png" ]; then
            file "$png" | grep -q "PNG image data, $size x $size," || fail "$png is not a ${size}x${size} PNG: $(file -b "$png")"
        else
            fail "icon '$icon' has no ${size}x${size} PNG"
        fi
    done
    svg="$prefix/share/icons/hicolor/scalable/apps/$icon.svg"
    python3 -c 'import sys, xml.etree.ElementTree as t; r = t.parse(sys.argv[1]).getroot()
assert r.tag == "{http://www.w3.org/2000/svg}svg" and r.get("viewBox") == "0 0 256 256"' "$svg" \
        || fail "$svg is not the scalable icon"
    ;;
cli-version)
    prefix=$1 version=$2
    out=$("$prefix/bin/tessaroll-cli" --version 2>&1); status=$?
    echo "$out"
    [ "$status" -eq 0 ] || fail "tessaroll-cli --version exited with $status"
    [ "$out" = "Tessaroll v$version" ] || fail "tessaroll-cli --version printed '$out'"
    ;;
default-viewer)
    prefix=$1
    desktop=$(only_file "$prefix"/share/applications/*.desktop)
    [ -n "$desktop" ] || { fail "no desktop entry"; finish; }
    # Beside image viewers named as Debian's are, the programs that claim PNG and BMP in the order
    # that GLib and xdg-mime take the first of when no default is chosen: mimeinfo.cache's. A viewer
    # must come first, and the window must be among them, for "Open with".
    applications=$(mktemp -d)
    cp "$desktop" "$applications/"
    for viewer in org.gnome.eog org.kde.gwenview org.xfce.ristretto eog eom feh gimp gpicview geeqie \
                  display-im6.q16 org.nomacs.ImageLounge shotwell-viewer ristretto sxiv qimgv lximage-qt; do
        printf '[Desktop Entry]\nType=Application\nName=%s\nExec=%s %%f\nMimeType=image/png;image/bmp;\n' \
            "$viewer" "$viewer" >"$applications/$viewer.desktop"
        update-desktop-database "$applications" || fail "update-desktop-database failed"
        for type in image/png image/bmp; do
            line=$(sed -n "s#^$type=##p" "$applications/mimeinfo.cache")
            [ "${line%%;*}" = "$viewer.desktop" ] || fail "$type goes first to ${line%%;*}, not the viewer $viewer"
            [[ ";$line" == *";$(basename "$desktop");"* ]] || fail "$type is not offered to $(basename "$desktop")"
        done
        rm "$applications/$viewer.desktop"
    done
    rm -rf "$applications"
    ;;
window-starts)
    prefix=$1
    desktop=$(only_file "$prefix"/share/applications/*.desktop)
    [ -n "$desktop" ] || { fail "no desktop entry"; finish; }
    # The command as a menu starts it: without a file, so without its field codes (%f and the like).
    read -ra words <<<"$(desktop_key "$desktop" Exec)"
    command=()
    for word in "${words[@]}"; do
        [[ "$word" =~ ^%[a-zA-Z]$ ]] || command+=("$word")
    done
    [ "$(PATH="$prefix/bin:$PATH" command -v "${command[0]}")" = "$prefix/bin/${command[0]}" ] \
        || fail "Exec does not run the packaged program"
    # A window that starts keeps running until it is closed; the timeout ends it.
    # Its settings go to a folder of the check's own.
    config=$(mktemp -d)
    PATH="$prefix/bin:$PATH" XDG_CONFIG_HOME="$config" QT_QPA_PLATFORM=offscreen timeout 4 "${command[@]}"; status=$?
    rm -rf "$config"
    [ "$status" -eq 124 ] || fail "the window exited with $status instead of staying open"
    ;;
lintian)
    scratch=$1
    deb=$(the_deb "$scratch")
    command -v lintian >/dev/null || { fail "lintian is not installed (Debian package lintian; make test installs it)"; finish; }
    # Every tag lintian knows, the pedantic and informational ones shown too; errors and warnings fail.
    report=$(lintian --display-info --pedantic --no-tag-display-limit "$deb" 2>&1); status=$?
    echo "$report"
    [ "$status" -eq 0 ] || fail "lintian exited with $status"
    grep -Eq '^[EW]: ' <<<"$report" && fail "lintian reports errors or warnings"
    ;;
programs)
    prefix=$1 hardening=$2
    # What dpkg-buildflags gives Debian's builds (hardening=+all), read from the programs as
    # hardening-check reads it: position-independent, read-only relocations bound at start, the stack
    # protector and the fortified functions (not in a debug or sanitizer build, which has no
    # _FORTIFY_SOURCE), and no symbol table or debugging sections left.
    for program in "$prefix"/bin/tessaroll "$prefix"/bin/tessaroll-cli; do
        [ -f "$program" ] || { fail "no $program"; continue; }
        header=$(readelf -W -h -l -d "$program")
        grep -Eq 'Type: +DYN' <<<"$header" || fail "$program is not position-independent"
        if [ "$hardening" != none ]; then
            grep -q 'GNU_RELRO' <<<"$header" || fail "$program has no read-only relocations (relro)"
            grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' <<<"$header" || fail "$program is not bound at start (now)"
            symbols=$(readelf -W --dyn-syms "$program")
            grep -q '__stack_chk_fail' <<<"$symbols" || fail "$program has no stack protector"
            if [ "$hardening" = full ]; then
                grep -Eq '__[a-z_]+_chk(@| )' <<<"$symbols" || fail "$program calls no fortified function"
            fi
        fi
        sections=$(readelf -W -S "$program")
        grep -Eq '\.symtab|\.debug_' <<<"$sections" && fail "$program is not stripped"
        file "$program" | grep -q ', stripped' || fail "file does not call $program stripped: $(file -b "$program")"
    done
    ;;
changelog)
    prefix=$1 version=$2 metainfo=$3
    changelog="$prefix/share/doc/tessaroll/changelog.gz"
    [ -f "$changelog" ] || { fail "no $changelog"; finish; }
    # Compressed as Debian wants it: at the most, with no name or time in the header.
    gzip -lv "$changelog" >/dev/null 2>&1 || fail "$changelog is not gzip"
    [ "$(od -An -tx1 -j4 -N4 "$changelog" | tr -d ' ')" = 00000000 ] || fail "$changelog carries a time"
    [ "$(od -An -tx1 -j3 -N1 "$changelog" | tr -d ' ')" = 00 ] || fail "$changelog carries a name"
    entries=$(mktemp)
    gzip -dc "$changelog" >"$entries"
    newest=$(dpkg-parsechangelog -l "$entries" -S Version)
    day=$(date -u -d "$(dpkg-parsechangelog -l "$entries" -S Date)" +%F)
    rm -f "$entries"
    [ "$newest" = "$version" ] || fail "the changelog's newest entry is $newest, the project is $version"
    released=$(sed -n 's#.*<release version="'"$version"'" date="\([^"]*\)".*#\1#p' "$metainfo")
    [ "$day" = "$released" ] || fail "the changelog gives $version the day $day, the metainfo '$released'"
    ;;
*)
    echo "unknown check $check" >&2; exit 2
    ;;
esac
finish
