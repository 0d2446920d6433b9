#!/bin/sh
# Runs scripts/check-layers on a small tree made of the project's own layer
# list, README and one build file per layer folder, with one probe file at
# a time; each case gives the probe, what it includes, and the check's
# whole output.
#
#   CheckLayersTest.sh PROJECT_ROOT
set -eu
ROOT=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/cmake"
cp "$ROOT/cmake/Layers.txt" "$tree/cmake/"
cp "$ROOT/README.md" "$tree/"
while read -r folder target rest; do
  case $folder in ''|'#'*) continue ;; esac
  if [ "$folder" = program ]; then
    for file in $target $rest; do
      mkdir -p "$tree/${file%/*}"
      : >"$tree/$file"
    done
  else
    mkdir -p "$tree/$folder"
    echo "add_library($target STATIC)" >"$tree/$folder/CMakeLists.txt"
  fi
done <"$ROOT/cmake/Layers.txt"

PASSED="check-layers: every include follows the layer graph"
status=0
# check FILE HEADER EXPECTED: FILE holds one include of HEADER while the
# check runs; a program file is left empty again, a probe removed.
check() {
  [ -e "$tree/$1" ] && kept=1 || kept=0
  printf '#include <vector>\n#include "%s"\n' "$2" >"$tree/$1"
  output=$("$ROOT/scripts/check-layers" "$tree" 2>&1) && result=0 || result=$?
  if [ "$kept" = 1 ]; then : >"$tree/$1"; else rm "$tree/$1"; fi
  if [ "$3" = "$PASSED" ]; then want=0; else want=1; fi
  if [ "$output" != "$3" ] || [ "$result" != "$want" ]; then
    printf 'FAIL: %s including %s\n  expected (exit %s): %s\n  got (exit %s): %s\n' "$1" "$2" "$want" "$3" "$result" "$output"
    status=1
  fi
}

# Neither below nor beside: the updater's data is not Mirelta's, the
# press model knows no measurement files.
check updater/data/Probe.cpp calibrator/CalibratorWindow.h \
  "updater/data/Probe.cpp:2: includes calibrator/CalibratorWindow.h, but updater/data does not use calibrator"
check tools/press/Probe.h updater/data/MeasurementSet.h \
  "tools/press/Probe.h:2: includes updater/data/MeasurementSet.h, but tools/press does not use updater/data"
check calibrator/Probe.cpp updater/data/Preferences.h \
  "calibrator/Probe.cpp:2: includes updater/data/Preferences.h, but calibrator does not use updater/data"
check updater/measure/Probe.cpp updater/app/MainDialog.h \
  "updater/measure/Probe.cpp:2: includes updater/app/MainDialog.h, but updater/measure does not use updater/app"
check common/Probe.cpp ui/Ui.h "common/Probe.cpp:2: includes ui/Ui.h, but common does not use ui"
check updater/data/Probe.cpp nowhere/Thing.h "updater/data/Probe.cpp:2: includes nowhere/Thing.h, which is in no layer"
# Its own folder, a use, a use of a use, and the programs above everything.
check updater/engine/Probe.cpp updater/engine/Probe2.h "$PASSED"
check tools/sim/Probe.cpp tools/press/PressModel.h "$PASSED"
check tools/sim/Probe.cpp color/ColorConv.h "$PASSED"
check updater/app/main.cpp ui/qt/QtToolkit.h "$PASSED"

# A use that is not listed before its folder would close a cycle.
sed -i 's/^common  *tvx_common.*/& updater\/data/' "$tree/cmake/Layers.txt"
check color/Probe.cpp common/FileUtil.h \
  "check-layers: cmake/Layers.txt: common uses updater/data, which is not listed before it"
exit "$status"
