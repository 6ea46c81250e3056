#!/bin/sh
# SPDX-FileCopyrightText: 2026 The makers of OrvApp
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: check_install.sh <cmake> <build folder> <source folder>
#
# Installs the build into a staging folder, as a distribution's package does
# (DESTDIR, prefix /usr), and fails unless the staged tree holds the program
# with every licence text of LICENSES/ in share/licenses/orvapp, unchanged:
# the program's, the embedded fonts' and the AppStream description's among them.
cmake=$1
build=$2
source=$3
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

if ! DESTDIR="$stage" "$cmake" --install "$build" --prefix /usr >"$stage.log" 2>&1; then
  cat "$stage.log"
  rm -f "$stage.log"
  echo "the install into a staging folder failed"
  exit 1
fi
rm -f "$stage.log"

failed=0
licences="$stage/usr/share/licenses/orvapp"
for file in bin/orvapp share/applications/app.orvapp.OrvApp.desktop share/metainfo/app.orvapp.OrvApp.metainfo.xml; do
  if [ ! -f "$stage/usr/$file" ]; then
    echo "not installed: $file"
    failed=1
  fi
done
for licence in GPL-3.0-or-later OFL-1.1 CC0-1.0; do
  if [ ! -f "$source/LICENSES/$licence.txt" ]; then
    echo "LICENSES/$licence.txt is missing"
    failed=1
  fi
done
for text in "$source"/LICENSES/*.txt; do
  name=$(basename "$text")
  if [ ! -f "$licences/$name" ]; then
    echo "not installed: share/licenses/orvapp/$name"
    failed=1
  elif ! cmp -s "$text" "$licences/$name"; then
    echo "share/licenses/orvapp/$name differs from LICENSES/$name"
    failed=1
  fi
done
exit "$failed"
