#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The makers of OrvApp
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: validate_desktop_files.sh <desktop entry> <metainfo> [language...]
#
# Validates the desktop entry and the AppStream description with the
# freedesktop tools that are installed (desktop-file-utils, appstream), and
# checks that both speak each language the program speaks besides English
# (the desktop's name and comment, the description's summary and text).
# Exits 77 (skipped) when neither tool is there and every language is found.
set -u
desktop="$1"
metainfo="$2"
shift 2
checked=0
failed=0

for lang in "$@"; do
  for key in Name Comment; do
    if ! grep -q "^$key\[$lang\]=." "$desktop"; then
      echo "$desktop: no $key[$lang]"
      failed=1
    fi
  done
  for element in summary p li; do
    if ! grep -q "<$element xml:lang=\"$lang\">" "$metainfo"; then
      echo "$metainfo: no <$element xml:lang=\"$lang\">"
      failed=1
    fi
  done
done

if command -v desktop-file-validate >/dev/null 2>&1; then
  checked=1
  echo "desktop-file-validate $desktop"
  desktop-file-validate "$desktop" || failed=1
else
  echo "desktop-file-validate not installed (desktop-file-utils): desktop entry not checked"
fi

if command -v appstreamcli >/dev/null 2>&1; then
  checked=1
  echo "appstreamcli validate $metainfo"
  appstreamcli validate --no-net --strict "$metainfo" || failed=1
else
  echo "appstreamcli not installed (appstream): AppStream description not checked"
fi

if [ "$checked" -eq 0 ] && [ "$failed" -eq 0 ]; then
  exit 77
fi
exit "$failed"
