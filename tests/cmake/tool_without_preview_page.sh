#!/usr/bin/env bash
# Builds the tool with KELVANE_PREVIEW_PAGE=OFF, as a machine without Node.js or the npm
# registry would, and checks that it bakes, that npm was never looked for, and that the
# commands that write a preview page refuse with one clear line and write nothing.
#   tool_without_preview_page.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir=$1 work=$2
rm -rf "$work" && mkdir -p "$work"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$source_dir" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELVANE_WERROR=ON \
      -DKELVANE_PREVIEW_PAGE=OFF -DKELVANE_TESTS=OFF -DKELVANE_PYTHON=OFF "${launcher[@]}" >"$work/configure.log"
if grep -q '^KELVANE_NPM\|^KELVANE_NODE' "$work/build/CMakeCache.txt"; then
  echo "the build without the preview page looked for Node.js or npm"; exit 1
fi
cmake --build "$work/build" --target kelvane -j 2 >"$work/build.log"
kelvane=$work/build/app/kelvane
cp -r "$source_dir/examples/bent_cylinder" "$work/scene"

"$kelvane" bake "$work/scene/scene.json" -q --start 0 --end 2 --pc2 "$work/out.pc2" --obj "$work/frames/"
test -s "$work/out.pc2"

expected="kelvane: the preview page is not built into this kelvane (it was configured with KELVANE_PREVIEW_PAGE=OFF)"
for command in "view $work/scene/scene.json -o $work/page.html" \
               "bake $work/scene/scene.json -q --start 0 --end 2 --pc2 $work/view.pc2 --view $work/page.html"; do
  set +e
  # shellcheck disable=SC2086
  message=$("$kelvane" $command 2>&1 >/dev/null)
  code=$?
  set -e
  if [ "$code" -ne 1 ] || [ "$message" != "$expected" ]; then
    echo "kelvane $command: exit $code, said: $message"; exit 1
  fi
done
if [ -e "$work/page.html" ] || [ -e "$work/view.pc2" ]; then
  echo "a refused command left an output behind"; exit 1
fi
echo "the tool builds, bakes and refuses the preview page without it"
