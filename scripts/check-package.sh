#!/bin/bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
#
# Checks the Linux install and the Debian package of a configured and built
# build folder (ctest -L package runs it on its own build):
#   1. a staged install (DESTDIR, prefix /usr) and, apart, the component "debian"
#      together hold exactly the files listed in scripts/package-files.txt, each
#      once (${app_id} there is the application id, a line with ${size} stands for
#      each icon size), and the icons are the sizes their folders say;
#   2. the man page renders in the C locale as ASCII alone, without a warning;
#   3. desktop-file-validate (without a warning) and appstreamcli validate
#      --no-net pass on the installed desktop entry and metainfo, and the
#      entry sets no Path=;
#   4. cpack builds the .deb, whose files are the same list, and lintian
#      reports no error on it (warnings and infos are shown);
#   5. only when CI=true: apt-get installs the .deb, /usr/bin/sudoku-board is
#      there and starts (offscreen), and the package is removed again.
#
#   SUDOKU_BOARD_APP_ID=... SUDOKU_BOARD_ICON_SIZES="16 32 ..." scripts/check-package.sh BUILD_DIR
# (the build's CMakeLists.txt holds both; its test package-install sets them)
# Needs cmake, cpack (cmake), dpkg-dev (dpkg-shlibdeps), desktop-file-utils,
# appstream, lintian, man-db, file.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: check-package.sh BUILD_DIR}" && pwd)
app_id=${SUDOKU_BOARD_APP_ID:?set SUDOKU_BOARD_APP_ID (ctest -L package does)}
sizes=${SUDOKU_BOARD_ICON_SIZES:?set SUDOKU_BOARD_ICON_SIZES (ctest -L package does)}

for tool in cmake cpack dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli lintian man file; do
    command -v "$tool" >/dev/null || { echo "check-package: $tool is missing" >&2; exit 1; }
done
[ -f "$build/CPackConfig.cmake" ] ||
    { echo "check-package: $build has no CPackConfig.cmake (configure it first)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/sudoku-board-package.XXXXXX")
installed_by_us=false
cleanup() {
    if $installed_by_us; then
        $sudo apt-get -o DPkg::Lock::Timeout=600 remove -y -q sudoku-board >/dev/null || true
    fi
    rm -rf "$work"
}
sudo=
[ "$(id -u)" -eq 0 ] || sudo=sudo
trap cleanup EXIT

fail() { echo "check-package: FAILED: $*"; exit 1; }

# The list of files, expanded for this application id and these icon sizes.
expected=$work/expected.txt
while IFS= read -r line; do
    if [[ $line == *'${size}'* ]]; then
        for size in $sizes; do echo "${line//'${size}'/$size}"; done
    else
        echo "$line"
    fi
done < "$root/scripts/package-files.txt" | sed "s/\${app_id}/$app_id/g" | LC_ALL=C sort > "$expected"

compare_lists() {   # compare_lists WHAT ACTUAL-LIST
    if ! diff -u "$expected" "$2" > "$work/diff"; then
        echo "$1 differs from scripts/package-files.txt, expanded (- expected, + found):"
        sed -n '3,$p' "$work/diff"
        fail "$1 holds other files than expected"
    fi
    echo "$1: the $(wc -l < "$2") expected files, no others"
}

echo "== staged install of $build"
stage=$work/stage
DESTDIR=$stage cmake --install "$build" --prefix /usr > "$work/install.log" ||
    { cat "$work/install.log"; fail "cmake --install"; }
# The Debian-only files, which only the .deb holds, staged apart: with a plain install they
# make the list, each once.
DESTDIR=$work/debian cmake --install "$build" --prefix /usr --component debian >> "$work/install.log" ||
    { cat "$work/install.log"; fail "cmake --install --component debian"; }
for d in "$stage" "$work/debian"; do
    (cd "$d" && find . \( -type f -o -type l \) | sed 's/^\.//')
done | LC_ALL=C sort > "$work/staged.txt"
compare_lists "staged install and the Debian-only files" "$work/staged.txt"

for d in "$stage"/usr/share/icons/hicolor/*x*/apps; do
    size=$(basename "$(dirname "$d")")
    info=$(file -b "$d/$app_id.png")
    case $info in
        "PNG image data, ${size/x/ x }, 8-bit/color RGBA"*) ;;
        *) fail "$d/$app_id.png is not a $size RGBA PNG: $info" ;;
    esac
done
echo "icons: each PNG is RGBA and as large as its folder says"

echo "== the man page in the C locale"
# Where the terminal has only ASCII, each character outside it needs a stand-in, or groff
# drops it: the button's name would read "naist".
page=$stage/usr/share/man/man6/sudoku-board.6.gz
LC_ALL=C MANWIDTH=80 man --warnings -l "$page" > "$work/man.txt" 2> "$work/man.log" ||
    { cat "$work/man.log"; fail "man -l $page"; }
if [ -s "$work/man.log" ]; then
    cat "$work/man.log"
    fail "the man page warns in the C locale"
fi
if LC_ALL=C grep -n '[^[:print:][:space:]]' "$work/man.txt"; then
    fail "the man page shows other than ASCII in the C locale"
fi
grep -q '"nacist"' "$work/man.txt" || fail "the man page does not name the button \"nacist\" in ASCII"
echo "man page: ASCII in the C locale, the button named \"nacist\""

echo "== desktop-file-validate"
entry=$stage/usr/share/applications/$app_id.desktop
validate_rc=0
desktop-file-validate "$entry" > "$work/validate.log" 2>&1 || validate_rc=$?
cat "$work/validate.log"
[ "$validate_rc" -eq 0 ] || fail "desktop-file-validate"
# It only warns about a Path= that is not absolute, such as ~, which desktop entries do not
# expand.
if grep -q ': warning:' "$work/validate.log"; then
    fail "desktop-file-validate warns about the desktop entry"
fi
# The program reads zadani.txt from its working directory, and the launcher that starts it
# decides that; Path= takes one literal folder, the same for every user, so it stays unset.
if grep -n '^Path[[:space:]]*=' "$entry"; then
    fail "the desktop entry fixes the working directory (Path=)"
fi
echo "desktop entry valid, without warnings, and it leaves the working directory to the launcher"
echo "== appstreamcli validate --no-net"
appstreamcli validate --no-net "$stage/usr/share/metainfo/$app_id.metainfo.xml" || fail "appstreamcli validate"

echo "== cpack -G DEB"
out=$build/package
rm -rf "$out"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" > "$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack"; }
debs=("$out"/sudoku-board_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    fail "cpack made no single sudoku-board_*.deb in $out"
fi
deb=${debs[0]}
echo "built $deb"
dpkg-deb --field "$deb" Package Version Section Depends Recommends
dpkg-deb --field "$deb" Depends | grep -qw fonts-liberation || fail "the package does not depend on fonts-liberation"
dpkg-deb --field "$deb" Depends | grep -q 'libc6' || fail "the package has no computed (shlibdeps) dependencies"
dpkg-deb --field "$deb" Recommends | grep -qw qt6-wayland ||
    fail "the package does not recommend qt6-wayland (a Wayland session without XWayland needs it)"
dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's/^\.//' | LC_ALL=C sort > "$work/deb.txt"
compare_lists "the .deb" "$work/deb.txt"

echo "== lintian"
# Errors fail; warnings and infos are listed for the reader. The tags that the
# package overrides, with the reasons, are in res/debian/lintian-overrides
# (--show-overrides would count an overridden error as an error again).
lintian_rc=0
lintian --fail-on error --display-info "$deb" > "$work/lintian.log" 2>&1 || lintian_rc=$?
grep -v '^running with root privileges is not recommended!$' "$work/lintian.log" || true
[ "$lintian_rc" -eq 0 ] || fail "lintian reports errors (status $lintian_rc)"
echo "lintian: no errors"

if [ "${CI:-}" = true ]; then
    echo "== apt-get install (CI=true)"
    if dpkg-query -W -f='${Status}' sudoku-board 2>/dev/null | grep -q 'ok installed'; then
        fail "sudoku-board is installed already; not touching the machine's copy"
    fi
    if ! $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -q "$deb" > "$work/apt.log" 2>&1; then
        # The package lists may be missing or old on a fresh machine.
        $sudo apt-get -o DPkg::Lock::Timeout=600 update -q >> "$work/apt.log" 2>&1 || true
        $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -q "$deb" >> "$work/apt.log" 2>&1 ||
            { cat "$work/apt.log"; fail "apt-get install $deb"; }
    fi
    installed_by_us=true
    [ -x /usr/bin/sudoku-board ] || fail "/usr/bin/sudoku-board is missing after the install"
    echo "installed: /usr/bin/sudoku-board"
    # It runs until its window is closed: still running after 5 s counts as started.
    set +e
    (cd "$work" && QT_QPA_PLATFORM=offscreen timeout 5 /usr/bin/sudoku-board > "$work/run.log" 2>&1)
    rc=$?
    set -e
    case $rc in
        0|124) echo "the installed program starts (status $rc)" ;;
        *) cat "$work/run.log"; fail "the installed program ended with status $rc" ;;
    esac
    $sudo apt-get -o DPkg::Lock::Timeout=600 remove -y -q sudoku-board > "$work/remove.log" 2>&1 ||
        { cat "$work/remove.log"; fail "apt-get remove sudoku-board"; }
    installed_by_us=false
    [ ! -e /usr/bin/sudoku-board ] || fail "/usr/bin/sudoku-board is still there after the removal"
    echo "removed again"
else
    echo "== apt-get install skipped (only with CI=true)"
fi
echo "check-package: OK"
