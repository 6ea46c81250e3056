#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The makers of OrvApp
# SPDX-License-Identifier: GPL-3.0-or-later
# Validates the desktop entry and the AppStream description with the
# freedesktop tools that are installed (desktop-file-utils, appstream).
# Exits 77 (skipped) when neither tool is there.
set -u
desktop="$1"
metainfo="$2"
checked=0
failed=0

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

if [ "$checked" -eq 0 ]; then
  exit 77
fi
exit "$failed"
