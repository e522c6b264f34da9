#!/usr/bin/env bash
# Brings a Debian machine to a working cross build: apt packages, the
# dependencies cross-built from Debian's source packages, and a private Wine
# prefix. Idempotent; a second run only checks. Run as root.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
DEPS="$ROOT/build/deps"
PREFIX="$DEPS/prefix"
TRIPLE=x86_64-w64-mingw32
CC="$TRIPLE-gcc-posix"
JOBS="$(nproc)"

log() { echo "setup: $*"; }

PACKAGES=(
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
    binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev libz-mingw-w64-dev
    cmake ninja-build make dpkg-dev wine wine64 xvfb googletest imagemagick
)

install_packages() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if ((${#missing[@]})); then
        log "installing ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -q
        apt-get install -y -q --no-install-recommends "${missing[@]}"
    fi
}

# A private apt configuration whose sources are the machine's own, as deb-src.
write_source_config() {
    local apt="$DEPS/apt"
    mkdir -p "$apt/lists/partial" "$apt/sources.list.d"
    : >"$apt/sources.list"
    if [[ -f /etc/apt/sources.list ]]; then
        sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >>"$apt/sources.list"
    fi
    for f in /etc/apt/sources.list.d/*.sources; do
        [[ -f "$f" ]] || continue
        sed 's/^Types:.*/Types: deb-src/' "$f" >"$apt/sources.list.d/$(basename "$f")"
    done
    for f in /etc/apt/sources.list.d/*.list; do
        [[ -f "$f" ]] || continue
        sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >"$apt/sources.list.d/$(basename "$f")"
    done
    APT_OPTS=(-o "Dir::Etc::SourceList=$apt/sources.list"
              -o "Dir::Etc::SourceParts=$apt/sources.list.d"
              -o "Dir::State::Lists=$apt/lists")
}

fetch_source() { # package -> prints the unpacked folder
    local pkg="$1" dir
    dir="$(find "$DEPS/src" -maxdepth 1 -type d -name "$pkg-*" 2>/dev/null | head -n1)"
    if [[ -z "$dir" ]]; then
        if [[ -z "${APT_UPDATED:-}" ]]; then
            write_source_config
            apt-get "${APT_OPTS[@]}" update -q >&2
            APT_UPDATED=1
        fi
        # The newest version may be listed without its files; older ones are
        # tried in turn. apt's own lines are kept and shown only when every
        # way fails.
        local versions version newest taken="" attempts="$DEPS/obj/$pkg-fetch.log"
        versions="$(apt-cache "${APT_OPTS[@]}" showsrc "$pkg" | sed -n 's/^Version: //p' | sort -urV)"
        newest="${versions%%$'\n'*}"
        : >"$attempts"
        local candidates=($versions)
        ((${#candidates[@]})) || candidates=("")
        for version in "${candidates[@]}"; do
            if (cd "$DEPS/src" && apt-get "${APT_OPTS[@]}" source -q "$pkg${version:+=$version}") >>"$attempts" 2>&1; then
                taken="$version"
                break
            fi
            rm -rf "$DEPS/src/$pkg"[-_]*
        done
        if [[ -n "$taken" && "$taken" != "$newest" ]]; then
            log "$pkg $newest is listed, but its files are gone from the mirror; taking $taken" >&2
        fi
        dir="$(find "$DEPS/src" -maxdepth 1 -type d -name "$pkg-*" | head -n1)"
        # A mirror may lack the Debian changes of a package: its checked
        # upstream archive alone is then unpacked.
        if [[ -z "$dir" ]]; then
            (cd "$DEPS/src" && apt-get "${APT_OPTS[@]}" source --download-only -q "$pkg") >>"$attempts" 2>&1 || true
            local orig
            orig="$(find "$DEPS/src" -maxdepth 1 -name "${pkg}_*.orig.tar.*" | head -n1)"
            if [[ -n "$orig" ]]; then
                log "$pkg: the mirror lacks its Debian changes; taking its upstream archive $(basename "$orig")" >&2
                tar -xf "$orig" -C "$DEPS/src"
            fi
            dir="$(find "$DEPS/src" -maxdepth 1 -type d -name "$pkg-*" | head -n1)"
        fi
        [[ -n "$dir" ]] || cat "$attempts" >&2
    fi
    [[ -n "$dir" ]] || { log "cannot fetch the source package $pkg" >&2; exit 1; }
    echo "$dir"
}

build_lua() {
    [[ -f "$PREFIX/lib/liblua5.2.a" ]] && return
    local src
    src="$(fetch_source lua5.2)/src"
    log "building lua 5.2"
    local obj="$DEPS/obj/lua"
    rm -rf "$obj" && mkdir -p "$obj" "$PREFIX/lib" "$PREFIX/include/lua5.2"
    local files=()
    for c in "$src"/*.c; do
        case "$(basename "$c")" in lua.c | luac.c) continue ;; esac
        files+=("$c")
    done
    printf '%s\n' "${files[@]}" | xargs -P "$JOBS" -I{} sh -c \
        '"$0" -O2 -DLUA_COMPAT_ALL -c "$1" -o "$2/$(basename "$1" .c).o"' "$CC" {} "$obj"
    "$TRIPLE-ar" rcs "$PREFIX/lib/liblua5.2.a" "$obj"/*.o
    cp "$src"/lua.h "$src"/luaconf.h "$src"/lualib.h "$src"/lauxlib.h "$src"/lua.hpp "$PREFIX/include/lua5.2/"
}

cmake_dep() { # name source-dir cmake-args...
    local name="$1" src="$2"; shift 2
    log "building $name"
    cmake -S "$src" -B "$DEPS/obj/$name" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" "$@" >"$DEPS/obj/$name.log"
    cmake --build "$DEPS/obj/$name" --target install >>"$DEPS/obj/$name.log"
}

build_libpng() {
    [[ -f "$PREFIX/lib/libpng16.a" ]] && return
    cmake_dep libpng "$(fetch_source libpng1.6)" \
        -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
        -DPNG_HARDWARE_OPTIMIZATIONS=ON -DSKIP_INSTALL_PROGRAMS=ON
}

build_benchmark() {
    [[ -f "$PREFIX/lib/libbenchmark.a" ]] && return
    cmake_dep benchmark "$(fetch_source benchmark)" \
        -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF \
        -DBENCHMARK_ENABLE_WERROR=OFF -DBENCHMARK_ENABLE_INSTALL=ON -DBUILD_SHARED_LIBS=OFF \
        -DGIT_VERSION=0.0.0
}

build_libogg() {
    [[ -f "$PREFIX/lib/libogg.a" ]] && return
    cmake_dep libogg "$(fetch_source libogg)" -DBUILD_SHARED_LIBS=OFF -DINSTALL_DOCS=OFF \
        -DBUILD_TESTING=OFF
}

build_libvorbis() {
    [[ -f "$PREFIX/lib/libvorbisfile.a" && -f "$PREFIX/lib/libvorbisenc.a" ]] && return
    cmake_dep libvorbis "$(fetch_source libvorbis)" -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF \
        -DOGG_INCLUDE_DIR="$PREFIX/include" -DOGG_LIBRARY="$PREFIX/lib/libogg.a"
}

# Peers for the benchmarks only: nothing of the engine links them.
build_pugixml() {
    [[ -f "$PREFIX/lib/libpugixml.a" ]] && return
    cmake_dep pugixml "$(fetch_source pugixml)" -DBUILD_SHARED_LIBS=OFF -DPUGIXML_BUILD_TESTS=OFF
}

# Static, SSE2 and SSSE3 paths, no tests or demos.
build_pixman() {
    [[ -f "$PREFIX/lib/libpixman-1.a" ]] && return
    local src
    src="$(fetch_source pixman)/pixman"
    log "building pixman"
    local obj="$DEPS/obj/pixman"
    rm -rf "$obj" && mkdir -p "$obj" "$PREFIX/lib" "$PREFIX/include/pixman-1"
    printf '%s\n' '#define PACKAGE "pixman"' '#define USE_SSE2 1' '#define USE_SSSE3 1' \
        '#define SIZEOF_LONG 4' '#define HAVE_BUILTIN_CLZ 1' '#define HAVE_GCC_VECTOR_EXTENSIONS 1' \
        >"$obj/config.h"
    local version major minor micro
    version="$(sed -n "s/^ *version *: *'\([0-9.]*\)'.*/\1/p" "$src/../meson.build" | head -n1)"
    IFS=. read -r major minor micro <<<"$version"
    sed -e "s/@PIXMAN_VERSION_MAJOR@/$major/g" -e "s/@PIXMAN_VERSION_MINOR@/$minor/g" \
        -e "s/@PIXMAN_VERSION_MICRO@/$micro/g" "$src/pixman-version.h.in" >"$obj/pixman-version.h"
    local files=()
    for c in $(sed -n "/^pixman_files = files(/,/)/s/^ *'\(pixman[a-z0-9-]*\.c\)',*/\1/p" "$src/meson.build"); do
        files+=("$src/$c:")
    done
    files+=("$src/pixman-sse2.c:-msse2" "$src/pixman-ssse3.c:-mssse3")
    printf '%s\n' "${files[@]}" | xargs -P "$JOBS" -I{} sh -c \
        'f="${1%%:*}"; "$0" -O2 -DHAVE_CONFIG_H -I"$2" -I"$(dirname "$f")" ${1#*:} -c "$f" -o "$2/$(basename "$f" .c).o"' \
        "$CC" {} "$obj"
    "$TRIPLE-ar" rcs "$PREFIX/lib/libpixman-1.a" "$obj"/*.o
    cp "$src/pixman.h" "$obj/pixman-version.h" "$PREFIX/include/pixman-1/"
}

init_wine() {
    "$ROOT/scripts/wine-prefix.sh"
}

install_packages
mkdir -p "$DEPS/src" "$DEPS/obj" "$PREFIX"
build_lua
build_libpng
build_benchmark
build_libogg
build_libvorbis
build_pugixml
build_pixman
init_wine
log "ready"
