#!/bin/sh
# SPDX-FileCopyrightText: 2026 The makers of OrvApp
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: check_bind_now.sh <program>
#
# Fails unless the program binds every symbol it takes from a library as it
# starts (linked with -z now): started against a library too old for one of
# them, it must stop at once with the loader's message naming the symbol,
# not run until the first call and then die half-way through a task.
program=$1
if readelf -d "$program" | grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*[[:space:]]NOW'; then
  exit 0
fi
echo "$program binds its symbols lazily: link it with -z now"
exit 1
