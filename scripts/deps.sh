# Debian packages the build, the tests and the tool need; sourced by the other scripts.
KELVANE_PACKAGES=(cmake ninja-build g++ clang libclang-rt-14-dev clang-format clang-tidy googletest libgtest-dev
                  libbenchmark-dev nlohmann-json3-dev libtinyobjloader-dev libcli11-dev
                  chromium libtbb-dev
                  python3-dev pybind11-dev python3-pybind11 python3-numpy python3-pytest
                  python3-distributed python3-dask
                  blender xvfb xauth libgl1-mesa-dri)

ensure_packages() {
  local missing=()
  # The preview page is built with Node.js and npm; a machine that has them from elsewhere
  # keeps its own.
  command -v npm >/dev/null 2>&1 || missing+=(nodejs npm)
  for p in "${KELVANE_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    # Several builds may install at once; wait for the package lock instead of failing.
    $sudo apt-get -o DPkg::Lock::Timeout=900 update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=900 install -y -qq "${missing[@]}"
  fi
}
