#!/usr/bin/env bash
# The Debian package that cpack makes: its files and dependencies, lintian's checks of it, the
# desktop's metadata valid, and the game installed from it (by dpkg, into a folder of the test's
# own) starting, playing a game into the top ten in a real window and naming the window as its
# desktop entry does.
#   package_test.sh BUILD_DIR E2E_TESTS
set -euo pipefail
build=$1
e2e=$2

missing=()
for program in cpack dpkg dpkg-deb dpkg-parsechangelog lintian desktop-file-validate appstreamcli; do
    command -v "$program" >/dev/null || missing+=("$program")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "missing: ${missing[*]} (scripts/setup.sh installs them)"
    [ "${CI:-}" = true ] && exit 1
    exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || {
    cat "$work/cpack.log"
    fail "cpack made no package"
}
package=$(ls "$work"/out/*.deb)
version=$(dpkg-deb -f "$package" Version)

# Every error and warning of lintian fails; its notes are shown.
lintian --fail-on error,warning --display-info "$package" || fail "lintian found errors or warnings"

depends=$(dpkg-deb -f "$package" Depends)
for library in libsdl2 libpng libavcodec; do
    [[ $depends == *"$library"* ]] || fail "Depends names no $library: $depends"
done
[ "$(dpkg-deb -f "$package" Section)" = games ] || fail "not in the games section"

files=$(dpkg-deb -c "$package" | awk '{print $6}')
id=org.quarrifex.Quarrifex
expected=(./usr/games/quarri ./usr/games/quarri-sim
          ./usr/share/man/man6/quarri.6.gz ./usr/share/man/man6/quarri-sim.6.gz
          ./usr/share/doc/quarrifex/copyright ./usr/share/doc/quarrifex/changelog.gz
          ./usr/share/applications/$id.desktop ./usr/share/metainfo/$id.metainfo.xml
          ./usr/share/icons/hicolor/scalable/apps/$id.svg)
for size in 16 32 48 64 128 256; do
    expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
done
for file in "${expected[@]}"; do
    grep -qxF "$file" <<<"$files" || fail "the package has no $file"
done

# dpkg itself installs it, into a root of the test's own with a database of its own.
root=$work/root
mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info"
touch "$root/var/lib/dpkg/status"
dpkg --root="$root" --force-not-root --force-depends --force-script-chrootless \
    --log=/dev/null -i "$package" >"$work/dpkg.log" 2>&1 || {
    cat "$work/dpkg.log"
    fail "dpkg did not install the package"
}

for size in 16 32 48 64 128 256; do
    icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png
    file "$icon" | grep -q "PNG image data, $size x $size," || fail "$icon is not $size px: $(file "$icon")"
done
desktop-file-validate "$root/usr/share/applications/$id.desktop" ||
    fail "desktop-file-validate refused the desktop entry"
# Without the network: the screenshot's address is not fetched.
appstreamcli validate --pedantic --no-net "$root/usr/share/metainfo/$id.metainfo.xml" ||
    fail "appstreamcli refused the metainfo"

# The package, its changelog, the metainfo's newest release, the manual pages and the program are
# one version.
zcat "$root/usr/share/doc/quarrifex/changelog.gz" >"$work/changelog"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$version" ] ||
    fail "the changelog's newest entry is not $version"
release=$(grep -o -m1 '<release version="[^"]*"' "$root/usr/share/metainfo/$id.metainfo.xml")
[ "$release" = "<release version=\"$version\"" ] || fail "the metainfo's newest release is not $version"
for page in quarri quarri-sim; do
    zcat "$root/usr/share/man/man6/$page.6.gz" | head -1 | grep -qF "\"Quarrifex $version\"" ||
        fail "the manual page of $page is not of $version"
done
[ "$("$root/usr/games/quarri" --version | head -n 1)" = "quarri $version" ] ||
    fail "the installed quarri gives another version"

QUARRI_UNDER_TEST=$root/usr/games/quarri "$e2e" \
    --gtest_filter='WindowTest.AGameIntoTheTopTenLooksAndEndsAsInTheSimulator:DesktopTest.*' ||
    fail "the installed game did not play as the simulator or is not its desktop entry's"
echo "the package installs, starts and plays"
