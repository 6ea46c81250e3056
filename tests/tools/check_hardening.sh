#!/bin/sh
# SPDX-FileCopyrightText: 2026 The makers of OrvApp
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: check_hardening.sh <program> <fortified: 1 or 0> <sanitized: 1 or 0> [compile_commands.json]
#
# Fails unless the program is built as distributions harden what they ship
# (it parses what boards, files and the backend send), read from the program
# itself:
# - it binds every symbol it takes from a library as it starts (-z now):
#   started against a library too old for one of them, it stops at once with
#   the loader's message naming the symbol, not half-way through a task;
# - it is position-independent (PIE), its relocations read-only once loaded
#   (RELRO), its stack not executable;
# - its functions with local arrays have a stack protector (__stack_chk_fail;
#   under the sanitizers, which guard the stack their own way, only the
#   compile options are checked);
# - when fortified (an optimised build without sanitizers), the C library's
#   calls whose buffer size is known are the checked ones (__*_chk);
# and, from the build's compile commands when given, that every source of the
# program (src/) is compiled with those options and with format strings
# checked (-Werror=format-security).
program=$1
fortified=$2
sanitized=$3
commands=${4:-}
failed=0
fail() {
  echo "$program: $1"
  failed=1
}

dynamic=$(readelf -d "$program")
segments=$(readelf -lW "$program")
symbols=$(readelf --dyn-syms -W "$program")

if ! echo "$dynamic" | grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*[[:space:]]NOW'; then
  fail "binds its symbols lazily: link it with -z now"
fi
if ! readelf -h "$program" | grep -q 'Type:[[:space:]]*DYN' || ! echo "$dynamic" | grep -Eq '\(FLAGS_1\).*PIE'; then
  fail "is not position-independent (PIE)"
fi
if ! echo "$segments" | grep -q 'GNU_RELRO'; then
  fail "has no read-only relocations: link it with -z relro"
fi
if ! echo "$segments" | grep -Eq 'GNU_STACK([[:space:]]+[^[:space:]]+){5}[[:space:]]+RW[[:space:]]'; then
  fail "has an executable stack, or none declared"
fi
if [ "$sanitized" != 1 ] && ! echo "$symbols" | grep -q ' __stack_chk_fail'; then
  fail "has no stack protector: compile it with -fstack-protector-strong"
fi
if [ "$fortified" = 1 ] && ! echo "$symbols" | grep -v '__stack_chk_fail' | grep -Eq ' __[a-z0-9_]+_chk(@|$)'; then
  fail "calls no fortified function: compile it with -D_FORTIFY_SOURCE=2 (and optimisation)"
fi

if [ -n "$commands" ]; then
  # The commands that compile the program's sources write objects under src/.
  own=$(grep '"command":' "$commands" | grep -e ' -o src/')
  if [ -z "$own" ]; then
    fail "no compile command of its sources in $commands"
  fi
  need="-fstack-protector-strong -Werror=format-security"
  if [ "$fortified" = 1 ]; then need="$need -D_FORTIFY_SOURCE="; fi
  for option in $need; do
    without=$(echo "$own" | grep -c -v -e " $option")
    if [ "$without" -gt 0 ]; then
      fail "$without of its sources are compiled without $option"
    fi
  done
fi
exit "$failed"
