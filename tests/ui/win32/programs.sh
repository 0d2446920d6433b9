#!/bin/sh
# Both window programs of a Windows build under Wine, on a display of their
# own (Xvfb with openbox), with the simulated instrument (CM1000.DLL):
#  - Tonivex in a fresh demo working folder: the 35-colour chart measured
#    (first-run calibration, then one reading per button press), saved
#    through the Save chooser, read back by tonivex-cli verify; then an
#    update from it, its profile written and the tone-curve view shown; the
#    main window and the curve view checked painted in a screen grab;
#  - Mirelta: started, group A filled by the instrument, the second and
#    third groups chosen from the menu; the windows checked painted in
#    screen grabs.
# Input goes through the X server (xdotool), as a user's would. Builds
# nothing: give it the folder of the Windows cross-build.
#
#   tests/ui/win32/programs.sh WIN_BUILD [OUT]
#
# Exits 0 when everything passed, 77 when a tool it needs is missing (wine,
# xvfb, openbox, xdotool, imagemagick, x11-utils), else 1. The grabs stay
# in OUT (a new temporary folder by default).
set -eu
[ $# -ge 1 ] || { echo "usage: $0 WIN_BUILD [OUT]" >&2; exit 2; }
win=$(cd "$1" && pwd)
out=${2:-$(mktemp -d)}
mkdir -p "$out"
out=$(cd "$out" && pwd)
for tool in wine wineserver Xvfb openbox xdotool xwininfo import convert; do
  command -v "$tool" >/dev/null || { echo "win32 programs: SKIPPED, $tool is not installed"; exit 77; }
done
tonivex=$win/updater/app/Tonivex.exe
mirelta=$win/calibrator/Mirelta.exe
cli=$win/tools/tonivex-cli.exe
driver=$win/tools/sim/CM1000.DLL
for file in "$tonivex" "$mirelta" "$cli" "$driver"; do
  [ -f "$file" ] || { echo "win32 programs: FAILED, $file is not built"; exit 1; }
done

display=71
while [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=":$display" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
export WINEPREFIX="${WINEPREFIX:-$win/wineprefix}"
wm=""
cleanup() {
  wineserver -k 2>/dev/null || true
  if [ -n "$wm" ]; then kill "$wm" 2>/dev/null || true; fi
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
sleep 1
# Without a window manager a click that brings a window to the front after
# a dialog closed is taken for the activation alone.
openbox >/dev/null 2>&1 &
wm=$!
[ -d "$WINEPREFIX" ] || wineboot -i >/dev/null 2>&1
wineserver -p
status=0
failures=0
# A failure says what and leaves a grab of the screen as it was then.
fail() {
  failures=$((failures + 1))
  import -window root "$out/failed-$failures.png" 2>/dev/null || true
  echo "win32 programs: FAILED, $1 (screen: $out/failed-$failures.png)"
  status=1
}
winpath() { echo "Z:$1" | tr / '\\'; }

# The shown window of that name whose width is given (names repeat: the
# measuring windows and the curve view have none). Waits up to 20 s.
window() {
  for _ in $(seq 100); do
    for id in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
      case $(xwininfo -id "$id" 2>/dev/null | sed -n 's/^ *Width: //p') in "$2") echo "$id"; return 0 ;; esac
    done
    sleep 0.2
  done
  return 1
}
# other_mirelta HEIGHT ID...: the shown Mirelta window taller than HEIGHT
# that is none of the IDs (the group windows share name and width). Waits
# up to 10 s.
other_mirelta() {
  height=$1
  shift
  for _ in $(seq 50); do
    for id in $(xdotool search --onlyvisible --name '^KAVLO Mirelta$' 2>/dev/null); do
      case " $* " in *" $id "*) continue ;; esac
      [ "$(xwininfo -id "$id" 2>/dev/null | sed -n 's/^ *Height: //p')" -gt "$height" ] && { echo "$id"; return 0; }
    done
    sleep 0.2
  done
  return 1
}
# Waits up to 10 s for a window to leave the screen.
gone() {
  for _ in $(seq 50); do
    xwininfo -id "$1" 2>/dev/null | grep -q IsViewable || return 0
    sleep 0.2
  done
  return 1
}
# click WINDOW X Y: a click at a point of the window (its menu bar included).
click() {
  xdotool mousemove --window "$1" "$2" "$3" click 1 || fail "no click at $2,$3 of window $1"
  sleep 0.7
}
# Whether the patch at a point of a window is still unread: white there (the
# fill of a patch without reading), or pure black (the window not painted
# yet), or the grab failed.
unread() {
  [ "$(import -window "$1" -crop "1x1+$2+$3" +repage \
    -format '%[fx:(r>0.98&&g>0.98&&b>0.98)||(r<0.02&&g<0.02&&b<0.02)]' info: 2>/dev/null || echo 1)" != 0 ]
}
# Whether a window is painted: neither blank nor one flat colour.
painted() {
  import -window "$1" "$2"
  spread=$(convert "$2" -colorspace Gray -format '%[fx:standard_deviation]' info:)
  awk -v s="$spread" 'BEGIN { exit !(s > 0.05) }'
}
# answer CHOOSER NAME: the name typed over the chooser's proposal, then Return.
answer() {
  xdotool windowactivate --sync "$1" 2>/dev/null || true
  sleep 1
  xdotool type --delay 20 "$2"
  xdotool key Return
}
wait_file() {
  for _ in $(seq 100); do [ -s "$1" ] && return 0; sleep 0.2; done
  return 1
}

echo "win32 programs: Tonivex"
work=$out/tonivex
rm -rf "$work" && mkdir -p "$work"
(cd "$work" && wine "$cli" demo-data . >demo-data.log 2>&1) || fail "tonivex-cli demo-data"
printf 'press-chart EURO 35 drift\npress-every 0\n' >"$work/sim.conf"
CM1000_DRIVER=$(winpath "$driver")
CM1000_SIM_CONFIG=$(winpath "$work/sim.conf")
export CM1000_DRIVER CM1000_SIM_CONFIG
(cd "$work" && exec wine "$tonivex" >"$out/tonivex.log" 2>&1 </dev/null) &
tonivex_run() {
  main=$(window '^KAVLO Tonivex$' 353) || { fail "the main window did not come up"; return; }
  sleep 1
  # "Measure Chart" (the demo's chart kind is the 35-colour chart): the
  # first run asks for the black and the white calibration.
  click "$main" 93 157
  cal=$(window '^Calibrate Measurement device$' 346) || { fail "no calibration dialog"; return; }
  click "$cal" 54 102
  click "$cal" 54 102
  click "$cal" 173 102
  # Cancelled and opened again with the instrument's button pressed at
  # every poll: one patch a tick.
  measure=$(window '^ $' 340) || { fail "no measuring window"; return; }
  click "$measure" 291 324
  xdotool key Return
  gone "$measure" || { fail "the measuring window stayed after Cancel"; return; }
  printf 'press-chart EURO 35 drift\npress-every 1\n' >"$work/sim.conf"
  click "$main" 93 157
  measure=$(window '^ $' 340) || { fail "the measuring window did not open again"; return; }
  # The last patch (bottom right) leaves white once every patch is read.
  for _ in $(seq 120); do unread "$measure" 306 277 || break; sleep 1; done
  if unread "$measure" 306 277; then
    fail "the chart was not measured in two minutes"
    return
  fi
  import -window root "$out/tonivex-measured.png"
  click "$measure" 132 324
  chooser=$(window '^Save file as:$' 650) || { fail "no Save chooser"; return; }
  answer "$chooser" measured35
  wait_file "$work/measured35.txt" || { fail "measured35.txt was not saved"; return; }
  (cd "$work" && wine "$cli" verify --chart 35 --profile "Profile folder/EURO" --measurements measured35.txt \
    >"$out/verify.txt" 2>&1) || fail "tonivex-cli verify does not read measured35.txt: $(tr -d '\r' <"$out/verify.txt")"
  # "Done" takes the readings to the main window; "Update Profile" asks
  # where to write the profile, then shows the report and the curves.
  click "$measure" 212 324
  click "$main" 176 231
  chooser=$(window '^Save file as:$' 650) || { fail "no chooser for the updated profile"; return; }
  answer "$chooser" Updated35
  wait_file "$work/Updated35.icm" || { fail "the update wrote no profile"; return; }
  window '^Update report$' 340 >/dev/null || fail "no update report"
  curves=$(window '^ $' 330) || { fail "no tone-curve view"; return; }
  sleep 1
  import -window root "$out/tonivex-update.png"
  painted "$main" "$out/tonivex-main.png" || fail "the main window is not painted"
  painted "$curves" "$out/tonivex-curves.png" || fail "the tone-curve view is not painted"
}
# Run as a condition: a step that fails does not end the script, the
# checks after it say what went wrong.
tonivex_run || fail "the Tonivex workflow stopped"
wineserver -k 2>/dev/null || true
wineserver -p

echo "win32 programs: Mirelta"
work=$out/mirelta
rm -rf "$work" && mkdir -p "$work"
printf '1\r\n' >"$work/Mirelset.ini"
{
  printf 'port 1\npress-every 1\n'
  for n in 1 2 3 4 5 6 7 8 9 10; do
    awk -v n="$n" 'BEGIN { printf "xyz %.3f %.3f %.3f\n", 0.05 * n, 0.9 - 0.08 * n, 0.1 + 0.06 * (n % 4) }'
  done
} >"$work/sim.conf"
CM1000_SIM_CONFIG=$(winpath "$work/sim.conf")
(cd "$work" && exec wine "$mirelta" >"$out/mirelta.log" 2>&1 </dev/null) &
mirelta_run() {
  groupA=$(window '^KAVLO Mirelta$' 423) || { fail "Mirelta's window did not come up"; return; }
  # Group A's first patch leaves white once the instrument read it.
  for _ in $(seq 30); do unread "$groupA" 56 72 || break; sleep 0.5; done
  unread "$groupA" 56 72 && fail "group A took no reading"
  import -window root "$out/mirelta-group-a.png"
  painted "$groupA" "$out/mirelta-main.png" || fail "Mirelta's window is not painted"
  # "Printer Model" > the second model, confirmed: the taller group B.
  click "$groupA" 76 9
  click "$groupA" 77 47
  xdotool key Return
  groupB=$(other_mirelta 500 "$groupA") || { fail "the second group did not open"; return; }
  sleep 1
  import -window root "$out/mirelta-group-b.png"
  painted "$groupB" "$out/mirelta-group-b-window.png" || fail "group B is not painted"
  # The third model, from group B's own menu: group C's window replaces it.
  click "$groupB" 76 9
  click "$groupB" 77 66
  xdotool key Return
  groupC=$(other_mirelta 0 "$groupA" "$groupB") || { fail "the third group did not open"; return; }
  gone "$groupB" || fail "group B stayed on screen beside group C"
  sleep 1
  import -window root "$out/mirelta-group-c.png"
  painted "$groupC" "$out/mirelta-group-c-window.png" || fail "group C is not painted"
}
mirelta_run || fail "the Mirelta workflow stopped"
[ "$status" = 0 ] && echo "win32 programs: passed ($out)"
exit "$status"
