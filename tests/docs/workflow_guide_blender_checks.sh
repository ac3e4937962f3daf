#!/usr/bin/env bash
# After the guide's commands ran (run_doc_commands.sh), checks what its Blender steps left:
# the scenes they saved show the tool's OBJ frames at every frame, and the OBJ they exported
# has the posed mesh's coordinates and faces.
#   workflow_guide_blender_checks.sh WORK_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cd "$1"

shows() {  # SCENE.blend FRAMES_PATTERN FIRST LAST
  blender -b "$1" --python-exit-code 1 --python "$here/check_blender_playback.py" -- "$2" "$3" "$4" 2>&1 |
    grep -E "frames .* as the tool baked them|Error|assert" || return 1
}
# A bake played through Mesh Cache.
shows out/bent.blend 'out/bent/cylinder_####.obj' 0 23
# The split bake's parts, joined, against the whole bake's frames.
shows out/farm.blend 'out/whole/frame_####.obj' 0 23
# A part that starts at frame 12 plays from there: Frame Start comes from the file.
blender -b --factory-startup --python examples/blender/play_pc2.py -- examples/bent_cylinder/cylinder.obj \
  out/farm/part_b.pc2 --save out/part_b.blend >/dev/null
shows out/part_b.blend 'out/whole/frame_####.obj' 12 23
# The posed mesh as imported for sculpting, and as exported again.
shows out/posed.blend 'out/posed_####.obj' 12 12
shows out/posed.blend 'out/sculpt_####.obj' 12 12
faces() { grep '^f ' "$1" | sed -E 's#/[^ ]*##g'; }
cmp <(faces out/posed_0012.obj) <(faces out/sculpt_0012.obj)
echo "the guide's Blender steps show what the tool baked"
