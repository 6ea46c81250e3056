#!/usr/bin/env bash
# Writes src/app/app/startup_order.txt: the App library's functions that run
# before the application's first frame (signed out, offscreen), which a
# Release link places side by side (src/app/CMakeLists.txt). Run it on a
# Release build after start-up changes, then build again:
#   bench/startup/write_startup_order.sh [build-rel]
# It counts one start under valgrind's callgrind (half a minute or so), which
# stops at the first frame as the start-up benchmark does, and keeps the
# functions of the library that executed at all, in the order of their
# mangled names (the order within the group does not matter: the group is
# what keeps the pages few), then the data those functions read.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$root/build-rel}" && pwd)"
out="$root/src/app/app/startup_order.txt"
work="$(mktemp -d /tmp/orvapp-order-XXXXXX)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work"/{config,data,cache,state,runtime}
chmod 700 "$work/runtime"
env -u QT_QUICK_CONTROLS_STYLE -u QT_QUICK_CONTROLS_CONF \
  ORVAPP_FIRST_FRAME_PROBE=1 QT_QPA_PLATFORM=offscreen HOME="$work" XDG_CONFIG_HOME="$work/config" \
  XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" XDG_STATE_HOME="$work/state" \
  XDG_RUNTIME_DIR="$work/runtime" \
  valgrind --tool=callgrind --demangle=no --callgrind-out-file="$work/profile" "$build/orvapp" >/dev/null 2>"$work/log"
# The functions with cost in the library's own object. Names and objects are
# written once with their number ("fn=(12) name", also in "cfn=" and "cob="
# lines) and by number alone afterwards.
python3 - "$work/profile" "$build/libApp.so" > "$work/order" <<'PY'
import re, sys
profile, library = sys.argv[1], sys.argv[2]
names, objects, found = {}, {}, set()
current = None
entry = re.compile(r'^(c?)(ob|fn)=(?:\((\d+)\))? ?(.*)$')
for line in open(profile, errors='replace'):
    m = entry.match(line.rstrip('\n'))
    if not m:
        continue
    called, kind, number, text = m.groups()
    table = objects if kind == 'ob' else names
    if number is not None and text:
        table[number] = text
    value = text or table.get(number, '')
    if called:
        continue
    if kind == 'ob':
        current = value
    elif current == library and value and not value.startswith('0x'):
        found.add(re.sub(r"'\d+$", '', value))  # "'2": a recursion level
print('\n'.join(sorted(found)))
PY
# With them the data the start-up reads: the compiled units of the QML files
# whose code ran (every symbol of their generated namespace) and the
# metaobjects' tables, which registering the QML types reads for every type.
nm --defined-only "$build/libApp.so" | awk '{ print $NF }' | sort -u > "$work/symbols"
grep -o '_qt_qml_OrvApp_[A-Za-z0-9_]*_qml' "$work/order" | sort -u | while read -r unit; do
  grep -F "${#unit}${unit}" "$work/symbols" || true
done > "$work/read"
grep -E 'qt_meta_(stringdata|data)_' "$work/symbols" >> "$work/read" || true
sort -u "$work/read" | comm -23 - "$work/order" > "$work/extra"
cat "$work/order" "$work/extra" > "$out"
echo "$(wc -l < "$out") symbols written to $out"
