#!/bin/sh
# SPDX-FileCopyrightText: 2026 The makers of OrvApp
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Fails when a program's library search path (RUNPATH or RPATH) has an entry
# that depends on the folder it is started from: an empty entry (the loader
# reads it as the current folder) or a relative one. Such a program would
# load a library planted in whatever folder the user starts it from.
status=0
for program in "$@"; do
  paths=$(readelf -d "$program" | sed -n 's/.*(R[UN]*PATH).*\[\(.*\)\]$/\1/p')
  [ -z "$paths" ] && continue
  case ":$paths:" in
    *::*) echo "$program: empty entry in its library search path [$paths]"; status=1 ;;
  esac
  for entry in $(echo "$paths" | tr ':' ' '); do
    case "$entry" in
      /*|'$ORIGIN'|'$ORIGIN/'*) ;;
      *) echo "$program: relative entry '$entry' in its library search path"; status=1 ;;
    esac
  done
done
exit $status
