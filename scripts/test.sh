#!/usr/bin/env bash
# Builds Kelvane and runs the whole test suite twice: plain, and under AddressSanitizer and
# UndefinedBehaviorSanitizer; then builds the release preset. Installs the Debian packages it
# needs when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
ensure_packages

jobs=$(nproc)
echo "== clang-format: every C++ file laid out as .clang-format says"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
for preset in default debug-asan; do
  echo "== $preset: configure, build, test"
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
# The release preset (optimised, with the benchmarks) is built, not run: its optimiser sees
# warnings the other two do not, and they are errors.
echo "== release: configure, build"
cmake --preset release
cmake --build --preset release -j "$jobs"
echo "== clang-tidy: the bugprone and performance checks of .clang-tidy"
source_dirs="host|interpolation|params|model|pointcache|frames|paint|eval|display|script|plugin|app|python"
if ! run-clang-tidy -j "$jobs" -quiet -p build/default "^$(pwd)/($source_dirs)/" >build/clang-tidy.log 2>&1; then
  grep -E "(error|warning): " build/clang-tidy.log | sort -u
  echo "clang-tidy found the problems above (the whole output: build/clang-tidy.log)"
  exit 1
fi
if [ -x scripts/fuzz.sh ]; then
  echo "== fuzz: replay the corpus and fuzz briefly"
  scripts/fuzz.sh --brief
fi
echo "All tests passed."
