#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package as Debian's checker sees it: a release build of its own
# (the test build is sanitized, which is not what ships) is packaged with
# CPack, lintian must report no error and no warning on the .deb, and the
# AppStream record, the Desktop Entry and the manual page inside it must pass
# their own checkers.
# Usage: test_package.sh SOURCE_DIR WORK_DIR
# The release build is kept in WORK_DIR, so a second run only rebuilds what
# changed. Exit 77 (skipped) only where lintian is not installed.
set -uo pipefail
SRC=$1
WORK=$2
if ! command -v lintian >/dev/null; then
    echo "SKIP: lintian is not installed (bash scripts/deps.sh test installs it)"
    exit 77
fi
fails=0
check() {
    local name=$1; shift
    if "$@"; then echo "ok - $name"; else echo "FAIL - $name"; fails=$((fails + 1)); fi
}

launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
if ! cmake -S "$SRC" -B "$WORK" -DCMAKE_BUILD_TYPE=Release -DPELORIN_TESTS=OFF -DPELORIN_SANITIZE=OFF \
        "${launcher[@]}" >"$WORK.configure.log" 2>&1; then
    echo "FAIL - configure the release build"; cat "$WORK.configure.log"; exit 1
fi
rm -f "$WORK"/pelorin_*.deb
if ! cmake --build "$WORK" --target package -j2 >"$WORK.package.log" 2>&1; then
    echo "FAIL - build the package"; tail -n 40 "$WORK.package.log"; exit 1
fi
debs=("$WORK"/pelorin_*.deb)
[ -f "${debs[0]}" ] || { echo "FAIL - no pelorin_*.deb in $WORK"; exit 1; }
DEB=${debs[0]}
echo "package: $DEB"

# Every tag at every level is shown, so the log says what the info-level ones
# are; only errors and warnings fail.
lintian --display-info --no-tag-display-limit "$DEB" >"$WORK.lintian.log" 2>&1
cat "$WORK.lintian.log"
check "lintian reports no error and no warning" sh -c "! grep -Eq '^[EW]: ' '$WORK.lintian.log'"

TREE=$(mktemp -d /tmp/pelorin-package.XXXXXX)
trap 'rm -rf "$TREE"' EXIT
dpkg-deb -x "$DEB" "$TREE"
METAINFO=$(ls "$TREE"/usr/share/metainfo/*.metainfo.xml 2>/dev/null | head -n1)
check "the AppStream record is installed" test -n "$METAINFO"
check "appstreamcli accepts the AppStream record" appstreamcli validate --no-net "$METAINFO"
check "the record launches the installed Desktop Entry" \
    grep -q '<launchable type="desktop-id">pelorin.desktop</launchable>' "$METAINFO"
check "desktop-file-validate accepts the Desktop Entry" \
    desktop-file-validate "$TREE/usr/share/applications/pelorin.desktop"
MAN="$TREE/usr/share/man/man1/pelorin.1.gz"
check "the manual page is installed compressed" gzip -t "$MAN"
# groff prints a warning for anything it cannot set (-ww: every kind).
check "groff sets the manual page without a warning" \
    sh -c "zcat '$MAN' | LC_ALL=C.UTF-8 groff -Tutf8 -man -ww -z 2>&1 | { ! grep .; }"
for option in /M /Q /RC /SDR XDG_CONFIG_HOME XDG_RUNTIME_DIR Pelorin.reg PelorinMutex; do
    check "the manual page tells of $option" sh -c "zcat '$MAN' | grep -qF -- '$option'"
done
check "the copyright file is installed" test -s "$TREE/usr/share/doc/pelorin/copyright"
check "the change log is installed" gzip -t "$TREE/usr/share/doc/pelorin/changelog.gz"
check "the packaged program is stripped" sh -c "file -L '$TREE/usr/lib/pelorin/pelorin' | grep -q ', stripped'"

if [ "$fails" -ne 0 ]; then
    echo "$fails check(s) failed"
    exit 1
fi
