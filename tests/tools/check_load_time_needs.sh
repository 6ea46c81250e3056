#!/bin/sh
# SPDX-FileCopyrightText: 2026 The makers of OrvApp
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: check_load_time_needs.sh <program> <bluetooth plugin>
#
# Qt Bluetooth is loaded with the Bluetooth plugin, when the central is first
# made, not with the program: fails when the program needs it at load time,
# when the plugin does not, or when the plugin needs a symbol of the program
# that the program does not export (the plugin would then fail to load, and
# the application would have no Bluetooth).
program=$1
plugin=$2
status=0
needs() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p'; }

if needs "$program" | grep -q '^libQt6Bluetooth'; then
  echo "$program needs Qt Bluetooth at load time; only its Bluetooth plugin may"
  status=1
fi
if ! needs "$plugin" | grep -q '^libQt6Bluetooth'; then
  echo "$plugin does not need Qt Bluetooth: is the central still in it?"
  status=1
fi

# What the plugin uses of the program: what it leaves undefined that none of
# the libraries it needs defines.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
nm -D --undefined-only "$plugin" | awk '$1 == "U" { sub(/@.*/, "", $2); print $2 }' | sort -u >"$scratch/used"
for library in $(ldd "$plugin" | awk '$3 ~ /^\// { print $3 }'); do
  nm -D --defined-only "$library" | awk '{ sub(/@.*/, "", $3); print $3 }'
done | sort -u >"$scratch/libraries"
nm -D --defined-only "$program" | awk '{ print $3 }' | sort -u >"$scratch/program"
missing=$(comm -23 "$scratch/used" "$scratch/libraries" | comm -23 - "$scratch/program")
if [ -n "$missing" ]; then
  echo "$program does not export what $plugin uses of it:"
  echo "$missing" | c++filt | sed 's/^/  /'
  status=1
fi
exit $status
