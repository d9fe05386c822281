#!/usr/bin/env bash
# Installs the Debian packages the build, the tests, the benchmarks and the fuzz targets need.
# As root it installs what is missing; otherwise it names what is missing and fails. Then it puts
# the flex test's oracle, the npm package yoga-layout at a pinned version, into build-node/.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libpng-dev zlib1g-dev libfreetype-dev libcairo2-dev
  python3 fonts-dejavu-core fonts-dejavu-extra nodejs
)
yoga_version=3.2.1

install_yoga() {
  local pkg=build-node/node_modules/yoga-layout/package.json
  grep -qs "\"version\": \"$yoga_version\"" "$pkg" && return 0
  if ! command -v npm >/dev/null; then
    # Debian ships npm apart from nodejs; some nodejs builds carry their own.
    if [ "$(id -u)" -ne 0 ]; then
      echo "npm is missing (install it as root): the flex oracle test will skip" >&2
      return 0
    fi
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends npm
  fi
  mkdir -p build-node
  npm install --prefix build-node --no-save --no-audit --no-fund --loglevel=error "yoga-layout@$yoga_version"
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  install_yoga
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "missing Debian packages (install them as root): ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
install_yoga
