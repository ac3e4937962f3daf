#!/usr/bin/env bash
# Builds every libFuzzer harness (fuzz/<name>_fuzz.cpp) with clang in build/fuzz, then for
# each one replays its seed corpus (fuzz/corpus/<name>/) and fuzzes it.
#
#   scripts/fuzz.sh --brief                 replay, then fuzz each harness for 20 seconds
#   scripts/fuzz.sh [-max_total_time=N]     replay, then fuzz each harness for N seconds
#                   [harness ...]           (default 300); only the named harnesses
#
# A harness names its dictionary in a line "// fuzz-dictionary: <file in fuzz/>"; without
# one, fuzz/<name>.dict is used when it exists. New inputs found while fuzzing go to
# build/fuzz/work/<name>/, crashes to build/fuzz/artifacts/<name>/; any crash fails the run.
# Warnings are not errors here: the gcc build is the one that checks them.
# The scene-stream seeds are written by build/fuzz/fuzz/kelvane_fuzz_seeds fuzz/corpus.
set -euo pipefail
cd "$(dirname "$0")/.."

total_time=300
harnesses=()
for arg in "$@"; do
  case "$arg" in
    --brief) total_time=20 ;;
    -max_total_time=*) total_time="${arg#-max_total_time=}" ;;
    -*) echo "unknown option: $arg" >&2; exit 2 ;;
    *) harnesses+=("$arg") ;;
  esac
done
if ! [[ "$total_time" =~ ^[0-9]+$ ]]; then
  echo "-max_total_time needs a whole number of seconds" >&2
  exit 2
fi

build=build/fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
  -DKELVANE_FUZZ=ON -DKELVANE_TESTS=OFF -DKELVANE_SANITIZE=OFF -DKELVANE_WERROR=OFF >/dev/null
cmake --build "$build" --target kelvane_fuzzers -j "$(nproc)"

if [ ${#harnesses[@]} -eq 0 ]; then
  for source in fuzz/*_fuzz.cpp; do
    name=$(basename "$source" .cpp)
    harnesses+=("${name%_fuzz}")
  done
fi

options=(-rss_limit_mb=2560 -timeout=25 -malloc_limit_mb=512 -max_len=1048576)
for name in "${harnesses[@]}"; do
  binary="$build/fuzz/${name}_fuzz"
  source="fuzz/${name}_fuzz.cpp"
  if [ ! -x "$binary" ]; then
    echo "no harness $name" >&2
    exit 2
  fi
  seeds="fuzz/corpus/$name"
  work="$build/work/$name"
  artifacts="$build/artifacts/$name/"
  mkdir -p "$seeds" "$work" "$artifacts"

  dict_options=()
  dict_name=$(sed -n 's|^// fuzz-dictionary: *\([^ ]*\).*|\1|p' "$source" | head -n 1)
  dict="fuzz/${dict_name:-$name.dict}"
  if [ -f "$dict" ]; then dict_options=(-dict="$dict"); fi

  echo "== $name: replay $(find "$seeds" -type f | wc -l) seed inputs"
  "$binary" "${options[@]}" -artifact_prefix="$artifacts" -runs=0 "$seeds"
  echo "== $name: fuzz for ${total_time}s"
  "$binary" "${options[@]}" "${dict_options[@]}" -artifact_prefix="$artifacts" -max_total_time="$total_time" \
    -print_final_stats=1 "$work" "$seeds"
done
echo "Fuzzing found no crash."
