#!/bin/bash
# Every benchmark script of bench/ runs on a tiny case and prints its figures, so a change of
# the tool or the module that breaks a script shows here rather than on the day someone
# measures. The figures themselves are not checked: they are timings.
# Usage: bench_scripts_run.sh SOURCE_DIR KELVANE PYTHON_DIR
set -euo pipefail
src=$1 kelvane=$2 module=$3
py=/usr/bin/python3
failed=0

# Runs a script's command and checks that its output has the given line.
expect() {
  local name=$1 pattern=$2
  shift 2
  local out status=0
  out=$("$@" 2>&1) || status=$?
  if [ "$status" -ne 0 ]; then
    echo "FAIL $name: exit status $status"; echo "$out" | tail -20; failed=1; return
  fi
  if ! grep -Eq "$pattern" <<<"$out"; then
    echo "FAIL $name: no line matching '$pattern'"; echo "$out" | tail -20; failed=1; return
  fi
  echo "ok   $name"
}

expect compare_with_blender '^Blender 1 shape key \+ Corrective Smooth, 1 thread: [0-9.]+ ms' \
  $py "$src/bench/compare_with_blender.py" --kelvane "$kelvane" --side 12 --frames 2 --rounds 1
expect bake_peak_memory 'surface-space channels, +4 frames: peak +[0-9.]+ MB' \
  $py "$src/bench/bake_peak_memory.py" --kelvane "$kelvane" --side 12 --channels 2 --frames 2,4 --threads 2
expect archive_peak_memory '^saved modifier .* peak [0-9.]+ MB' \
  $py "$src/bench/archive_peak_memory.py" --kelvane "$kelvane" --records 50
expect vertex_limit_twist '^rigid motion +largest difference' \
  env PYTHONPATH="$module" $py "$src/bench/vertex_limit_twist.py"
expect farm_bench 'same bytes: True' \
  env PYTHONPATH="$module" $py "$src/bench/farm_bench.py" --kelvane "$kelvane" --side 12 --chunk 2 --workers 2
expect blender_live_bench "Blender's evaluation +[0-9.]+ ms" \
  blender -b --factory-startup -t 2 --python "$src/bench/blender_live_bench.py" -- "$module" --vertices 300 --updates 3
exit $failed
