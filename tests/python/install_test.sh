#!/usr/bin/env bash
# cmake --install puts the Python module where the prefix's python3 finds it: for a plain
# prefix, the platlib sysconfig names for it; for ~/.local (here a scratch HOME's), the user
# site, which python3 searches with nothing set. Imports it from there, away from the build.
#   install_test.sh CMAKE BUILD_DIR PYTHON WORK_DIR VERSION
set -euo pipefail
cmake=$1 build=$2 python=$3 work=$4 version=$5
rm -rf "$work"
mkdir -p "$work/elsewhere"
cd "$work/elsewhere"

# Prints the imported package's version and the folder it was found in, with no path from
# the caller's setting.
imported() { env -u PYTHONPATH -u PYTHONUSERBASE -u PYTHONNOUSERSITE "$@" "$python" -c \
  'import os, kelvane; print(kelvane.__version__, os.path.dirname(os.path.dirname(os.path.realpath(kelvane.__file__))))'; }
expect() {  # WHAT GOT WANTED
  if [ "$2" != "$3" ]; then echo "$1: got '$2', wanted '$3'" >&2; exit 1; fi
  echo "$1: $2"
}

prefix="$work/prefix"
"$cmake" --install "$build" --prefix "$prefix" >/dev/null
platlib=$("$python" -c 'import sys, sysconfig; print(sysconfig.get_path("platlib", "posix_prefix",
  vars={"base": sys.argv[1], "platbase": sys.argv[1]}))' "$prefix")
expect "scratch prefix" "$(imported PYTHONPATH="$platlib")" "$version $(realpath "$platlib")"

home="$work/home"
mkdir -p "$home"
HOME="$home" "$cmake" --install "$build" --prefix "$home/.local" >/dev/null
usersite=$(HOME="$home" "$python" -c 'import site; print(site.getusersitepackages())')
expect "user site" "$(imported HOME="$home")" "$version $(realpath "$usersite")"
