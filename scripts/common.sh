# Shared by the scripts, which source it. Leaves the shell in the project's root.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

build_packages=(cmake g++ make libapr1-dev liblog4cxx-dev)

as_root() {
  if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi
}

# install_packages NAME...: installs those of the Debian packages that are missing.
install_packages() {
  local name missing=()
  if ! command -v dpkg-query >/dev/null; then
    echo "Not Debian, so going on as if these were installed: $*" >&2
    return
  fi
  for name; do
    [[ $(dpkg-query -W -f='${Status}' "$name" 2>/dev/null) == *"ok installed"* ]] || missing+=("$name")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  echo "Installing ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive \
    apt-get install -qq -y --no-install-recommends "${missing[@]}"
}

# build FOLDER TARGETS [CMAKE_OPTION...]: says nothing but warnings and errors, which in CI are one.
build() {
  local folder=$1 targets=$2
  shift 2
  echo "Building in $folder"
  cmake -S . -B "$folder" -DCMAKE_COMPILE_WARNING_AS_ERROR="${CI:-OFF}" "$@" >/dev/null
  cmake --build "$folder" --parallel "$(nproc)" --target $targets >/dev/null
}

# start_simulator [DROP_AFTER]: serves at $address, with $SORNET_PASSWORD, until the shell ends.
start_simulator() {
  SORNET_PASSWORD=$(od -An -N12 -tx1 /dev/urandom | tr -d ' ')
  export SORNET_PASSWORD
  local output
  exec {output}< <(exec build/demo/simulator/sornet_simulator "$@")
  trap "kill $!" EXIT
  read -r -t 20 -u "$output" address
}

# run_tests FOLDER [CTEST_OPTION...]: the tests mostly wait, so more run than there are cores.
run_tests() {
  ctest --test-dir "$1" --parallel $((2 * $(nproc))) --output-on-failure --no-tests=error "${@:2}"
}
