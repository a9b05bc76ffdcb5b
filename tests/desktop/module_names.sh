#!/usr/bin/env bash
# The web-page module takes the engine's functions from the program that opens it: every engine
# name it needs must be in the program's exported names, or dlopen refuses it and the window shows
# panels instead of pages.
#   module_names.sh PROGRAM MODULE
set -euo pipefail
needed=$(nm -D --undefined-only "$2" | awk '{print $2}' | grep -E '^_Z(N|NK|TI|TS|TV)N?2vl' | sort -u)
given=$(nm -D --defined-only "$1" | awk '{print $3}' | sort -u)
missing=$(comm -23 <(echo "$needed") <(echo "$given"))
if [ -n "$missing" ]; then
  echo "$(basename "$1") does not give the module:"
  echo "$missing" | c++filt
  exit 1
fi
echo "$(basename "$1") gives the module all $(echo "$needed" | wc -l) engine names it needs"
