#!/bin/sh
# SPDX-FileCopyrightText: 2026 The makers of OrvApp
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: check_qml_byte_code.sh <program>
#
# The program's QML is compiled to byte code only: fails when the program
# holds QML functions compiled to C++, whose machine code, spread over the
# program, start-up would keep resident for the first page's few bindings.
program=$1
compiled=$(nm -C "$program" | grep -c 'aotBuiltFunctions::{lambda')
if [ "$compiled" -ne 0 ]; then
  echo "$program holds $compiled QML functions compiled to C++ (qmlcachegen without --only-bytecode)"
  exit 1
fi
if ! nm -C "$program" | grep -q 'QmlCacheGeneratedCode::.*qmlData'; then
  echo "$program holds no compiled QML at all: is the module still compiled ahead?"
  exit 1
fi
echo "QML compiled to byte code only"
