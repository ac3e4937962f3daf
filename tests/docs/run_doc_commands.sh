#!/usr/bin/env bash
# Runs every command of a guide's ```sh blocks, in order, the way a reader would: from a
# folder that holds a fresh copy of the examples, with the built tool on PATH. Fails when a
# command fails or when the guide holds no commands at all.
#   run_doc_commands.sh GUIDE.md TOOL_DIR EXAMPLES_DIR WORK_DIR
set -euo pipefail
guide=$1 tool_dir=$2 examples=$3 work=$4

rm -rf "$work"
mkdir -p "$work"
cp -r "$examples" "$work/examples"
rm -rf "$work/examples"/*/output

script="$work/commands.sh"
awk '/^```sh$/ {inside = 1; next} /^```/ {inside = 0; next} inside {print}' "$guide" >"$script"
count=$(grep -c '[^[:space:]]' "$script" || true)
if [ "$count" -eq 0 ]; then
  echo "no commands found in $guide" >&2
  exit 1
fi
echo "running $count commands of $guide"
cd "$work"
PATH="$tool_dir:$PATH" bash -euo pipefail -x "$script"
