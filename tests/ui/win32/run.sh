#!/bin/sh
# Builds the Win32 binding and its test program with MinGW-w64 and runs it
# under Wine on a display of its own (Xvfb): the checks of the model against
# the native windows, the screenshot read back by ImageMagick, then the
# form shown on screen and driven by real input (xdotool): a mouse click on
# a button, a grab of the screen, the Ctrl+Q shortcut of the menu closing it.
#
#   tests/ui/win32/run.sh [OUT]   OUT: build and output folder (a new temporary one by default)
#
# Exits 0 when everything passed, 77 when a tool it needs is missing
# (g++-mingw-w64-x86-64-posix, wine, xvfb, xdotool, imagemagick), else 1.
set -eu
root=$(cd "$(dirname "$0")/../../.." && pwd)
out=${1:-$(mktemp -d)}
mkdir -p "$out/shots"
out=$(cd "$out" && pwd)
for tool in x86_64-w64-mingw32-g++-posix wine Xvfb xdotool import identify convert; do
  command -v "$tool" >/dev/null || { echo "win32 binding: SKIPPED, $tool is not installed"; exit 77; }
done

echo "win32 binding: building"
x86_64-w64-mingw32-g++-posix -std=c++20 -O1 -Wall -Wextra -municode -static \
  -DUNICODE -D_UNICODE -DWIN32_LEAN_AND_MEAN -DNOMINMAX -I"$root" \
  -o "$out/Win32BindingTest.exe" "$root/tests/ui/win32/Win32BindingTest.cpp" "$root"/ui/win32/*.cpp \
  "$root/ui/Ui.cpp" "$root/common/ParseInt.cpp" -lcomctl32 -lcomdlg32 -lgdi32 -lmsimg32 -luser32

display=57
while [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=":$display" WINEDEBUG=-all WINEPREFIX="${WINEPREFIX:-$out/wine}"
shown=""
cleanup() {
  [ -n "$shown" ] && kill "$shown" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
sleep 1
status=0
winpath() { echo "Z:$1" | tr / '\\'; }

echo "win32 binding: checks under Wine"
if ! timeout 300 wine "$out/Win32BindingTest.exe" "$(winpath "$out/shots")" >"$out/checks.log" 2>&1 </dev/null; then
  cat "$out/checks.log"
  status=1
fi
tail -n 1 "$out/checks.log"
size=$(identify -format '%w %h' "$out/shots/Every.png" 2>/dev/null || echo none)
case $size in
  "420 "*) echo "win32 binding: screenshot $size decodes" ;;
  *) echo "win32 binding: FAILED, screenshot is '$size'"; status=1 ;;
esac

echo "win32 binding: real input"
log="$out/shown.log"
rm -f "$log"
timeout 120 wine "$out/Win32BindingTest.exe" --show "$(winpath "$log")" >"$out/shown.out" 2>&1 </dev/null &
shown=$!
for _ in $(seq 100); do grep -q '^shape' "$log" 2>/dev/null && break; sleep 0.2; done
if ! grep -q '^shape' "$log" 2>/dev/null; then
  echo "win32 binding: FAILED, the form did not come up"
  exit 1
fi
sleep 1
set -- $(sed -n 's/^button //p' "$log")
xdotool mousemove "$1" "$2" click 1
set -- $(sed -n 's/^shape //p' "$log")
sleep 0.5
import -window root "$out/screen.png"
red=$(convert "$out/screen.png" -format "%[pixel:p{$1,$2}]" info:)
case $red in
  *red*|*"255,0,0"*) echo "win32 binding: the grab shows the red shape" ;;
  *) echo "win32 binding: FAILED, the grab shows '$red' where the red shape is"; status=1 ;;
esac
grep -q '^click' "$log" || { echo "win32 binding: FAILED, a mouse click did not reach the button's handler"; status=1; }
xdotool key ctrl+q
for _ in $(seq 50); do kill -0 "$shown" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$shown" 2>/dev/null; then
  echo "win32 binding: FAILED, Ctrl+Q did not close the form"
  status=1
else
  shown=""
  grep -q '^closed' "$log" || { echo "win32 binding: FAILED, the form ended without closing"; status=1; }
fi
[ "$status" = 0 ] && echo "win32 binding: passed ($out)"
exit "$status"
