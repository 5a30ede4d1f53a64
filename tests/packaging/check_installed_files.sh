#!/usr/bin/env bash
# Unpacks the package into a fresh folder (no system-wide install) and checks what desktops and
# software centres read from it, and what the package asks of the system:
#   check_installed_files.sh PACKAGE APP_ID PROGRAM_DIR LAUNCHER
set -uo pipefail
package=$1 app_id=$2 program_dir=$3 launcher=$4
root=$(mktemp -d /tmp/vorl-package-XXXXXX)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$package" "$root" || exit 1

failed=0
fail() { echo "FAIL: $*"; failed=1; }

entry=$root/usr/share/applications/$app_id.desktop
desktop-file-validate "$entry" || fail "the desktop entry is not valid"
# Software centres read the metadata as strictly as the pedantic check does.
appstreamcli validate --pedantic --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml" ||
  fail "the AppStream metadata is not clean"
grep -qx "Icon=$app_id" "$entry" || fail "the desktop entry names another icon"
# Docks tie the windows to the launcher through the class every window carries.
grep -qx "StartupWMClass=$app_id" "$entry" || fail "the desktop entry names another window class"
for key in 'Name\[zh_CN\]' 'Comment\[zh_CN\]' 'Keywords\[zh_CN\]'; do
  grep -q "^$key=." "$entry" || fail "the desktop entry has no $key"
done

for size in 16 24 32 48 64 128 256; do
  icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png
  got=$(identify -format '%wx%h' "$icon" 2>/dev/null) || got="no icon"
  [ "$got" = "${size}x${size}" ] || fail "icon $size: $got"
done

# The launcher is a link inside the package that reaches the executable wherever the tree is unpacked.
link=$(readlink "$root$launcher") || fail "the launcher is not a link"
case "$link" in /*) fail "the launcher points at the absolute $link" ;; esac
[ "$(realpath "$root$launcher")" = "$(realpath "$root$program_dir/vorl")" ] || fail "the launcher does not reach the program"
[ -f "$root$program_dir/cef/libvorlbridge.so" ] || fail "no page bridge in the engine folder"
[ -f "$root$program_dir/resources/themes/default/global.xml" ] || fail "no theme in the program folder"

# Dependencies come from what is linked: the executable (GTK, WebKit) and the bridge module, the only
# one of the two that links JavaScriptCore; and the engine's sandbox needs its two tools.
depends=$(dpkg-deb -f "$package" Depends)
for library in libgtk-3-0 libwebkit2gtk-4.1-0 libjavascriptcoregtk-4.1-0 bubblewrap xdg-dbus-proxy; do
  [[ "$depends" == *"$library"* ]] || fail "Depends lacks $library: $depends"
done
# Debian's own checks of the package; warnings are the maintainer's to weigh, errors are faults.
lintian --fail-on error --no-tag-display-limit "$package" || fail "lintian finds errors in the package"
exit $failed
