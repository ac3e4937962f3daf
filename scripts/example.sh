#!/usr/bin/env bash
# Builds the kelvane tool and bakes the example scene: a cylinder bent over 24 frames by a
# PC2 animation, with a sculpted bulge applied in surface space, and writes its preview
# page. Installs the Debian packages it needs when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
ensure_packages

cmake --preset default
cmake --build --preset default -j "$(nproc)" --target kelvane

example=examples/bent_cylinder
build/default/app/kelvane bake "$example/scene.json" --view "$example/output/preview.html"
echo
echo "Results:"
echo "  point cache: $example/output/bent_cylinder.pc2 (24 frames, read it back in any 3D package)"
echo "  OBJ frames:  $example/output/frames/cylinder_0000.obj ... cylinder_0023.obj"
echo "  preview:     $example/output/preview.html (open it in a browser; it needs no network)"
