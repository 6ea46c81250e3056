#!/bin/bash
# SPDX-FileCopyrightText: 2026 The makers of OrvApp
# SPDX-License-Identifier: GPL-3.0-or-later

# What each library the program names costs at load time, before its first
# frame: the bare window of the start-up benchmark is linked again with the
# program's own list of libraries, in the program's order, then without each
# of the libraries the bare window does not name itself, and every variant's
# instructions to its first frame are counted under callgrind (one run each:
# the count is exact to about 0.05 M). A library's cost is what leaving it out
# saves. Run by hand on a Release build with the benchmarks:
#
#   bench/startup/library_cost.sh build-release
set -euo pipefail

build=$(realpath "${1:?usage: library_cost.sh <build folder>}")
program="$build/orvapp"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The bare window's link line; its own libraries are kept after ours.
link=$(ninja -C "$build" -t commands bench/startup_bare_window | tail -1 | sed 's/^: && //; s/ && :$//')
objects=$(tr ' ' '\n' <<<"$link" | grep '\.o$' | sed "s|^|$build/|" | tr '\n' ' ')
own=$(tr ' ' '\n' <<<"$link" | grep '\.so' | tr '\n' ' ')

# The program's direct needs, as the loader finds them.
needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
path_of() { ldd "$program" | awk -v n="$1" '$1 == n { print $3 }'; }
bare_needs=$(readelf -d "$build/bench/startup_bare_window" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
extra=$(grep -vxF -f <(echo "$bare_needs") <<<"$needed" | grep -v '^ld-linux\|^libm\.so' || true)

# link <name> <libraries...>: the bare window naming these libraries first.
link_variant() {
    local name=$1
    shift
    # shellcheck disable=SC2086
    c++ $objects -o "$scratch/$name" -Wl,--no-as-needed "$@" -Wl,--as-needed $own
}

count() {
    local profile="$scratch/profile"
    rm -rf "$profile" && mkdir -p "$profile"/{config,data,cache,state,runtime} && chmod 700 "$profile/runtime"
    local run=(env -u QT_QUICK_CONTROLS_STYLE -u QT_QUICK_CONTROLS_CONF ORVAPP_FIRST_FRAME_PROBE=1
        QT_QPA_PLATFORM=offscreen HOME="$profile" XDG_CONFIG_HOME="$profile/config" XDG_DATA_HOME="$profile/data"
        XDG_CACHE_HOME="$profile/cache" XDG_STATE_HOME="$profile/state" XDG_RUNTIME_DIR="$profile/runtime")
    "${run[@]}" "$1" >/dev/null 2>&1 || true
    "${run[@]}" valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" 2>&1 >/dev/null |
        sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}

all=()
for library in $needed; do
    path=$(path_of "$library")
    [[ -z $path ]] || all+=("$path")
done
link_variant all "${all[@]}"
baseline=$(count "$build/bench/startup_bare_window")
with_all=$(count "$scratch/all")
printf 'bare window %.2f M; with the program'"'"'s libraries %.2f M (+%.2f M)\n' \
    "$(bc -l <<<"$baseline / 1000000")" "$(bc -l <<<"$with_all / 1000000")" \
    "$(bc -l <<<"($with_all - $baseline) / 1000000")"
for left_out in $extra; do
    some=()
    for library in $needed; do
        path=$(path_of "$library")
        [[ $library == "$left_out" || -z $path ]] || some+=("$path")
    done
    link_variant without "${some[@]}"
    printf '  %-24s %6.2f M\n' "$left_out" "$(bc -l <<<"($with_all - $(count "$scratch/without")) / 1000000")"
done
