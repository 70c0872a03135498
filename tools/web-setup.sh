#!/usr/bin/env bash
# Gets what the browser build needs, from Debian's archive only: the compiler and the source packages
# of the libraries the game links (emscripten's own ports would download from elsewhere).
# Safe to run again: it fetches only what is missing. Sources land in build-web-deps/src.
set -euo pipefail
cd "$(dirname "$0")/.."
SRC=build-web-deps/src
SOURCES=(libsdl2 bullet freetype sqlite3 libpng1.6 zlib)

need_root() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "web-setup: $1 needs root; run this script as root (or with sudo)" >&2
    exit 1
  fi
}

missing=()
for p in emscripten node-acorn; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  need_root "installing ${missing[*]}"
  echo "web-setup: installing ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

have_all=1
for s in "${SOURCES[@]}"; do ls "$SRC"/"${s}"_*.dsc >/dev/null 2>&1 || have_all=0; done
if [ $have_all -eq 0 ]; then
  list=/etc/apt/sources.list.d/ridgeline-src.sources
  if ! grep -rqs "^Types:.*deb-src" /etc/apt/sources.list.d/ && ! grep -qs "^deb-src" /etc/apt/sources.list; then
    need_root "adding the deb-src list"
    . /etc/os-release
    cat >"$list" <<LIST
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: ${VERSION_CODENAME} ${VERSION_CODENAME}-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
LIST
    apt-get update -qq
  fi
  mkdir -p "$SRC"
  echo "web-setup: fetching the sources of ${SOURCES[*]}"
  (cd "$SRC" && apt-get source --download-only -qq "${SOURCES[@]}") || {
    # The index may predate the list: refresh once and try again.
    need_root "refreshing the package index"
    apt-get update -qq
    (cd "$SRC" && apt-get source --download-only -qq "${SOURCES[@]}")
  }
fi
