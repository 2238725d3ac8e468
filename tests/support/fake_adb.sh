#!/bin/sh
# A stand-in for the Android debug bridge tool: it never starts a server or talks to a device.
# It answers exact argument lists from the folder "adb.answers" beside itself and appends the
# argument list of every run, joined by the unit separator (0x1F), as one line to "adb.log" there.
#
# adb.answers/NNNN/ holds one answer, tried in name order: "args", the argument list joined by
# the unit separator on one line; "out" and "err", printed on standard output and standard error
# byte for byte; "exit", the exit code (0 when absent); "hang", when present, makes it sleep after
# printing until it is killed. Any other argument list prints an error and exits with 1.
#
# It needs nothing from PATH: every program it starts is named by its path.
here=${0%/*}
IFS=$(printf '\037')
key="$*"
printf '%s\n' "$key" >>"$here/adb.log"
for answer in "$here"/adb.answers/*; do
  [ -f "$answer/args" ] || continue
  IFS= read -r args <"$answer/args"
  [ "$args" = "$key" ] || continue
  [ -f "$answer/out" ] && /bin/cat "$answer/out"
  [ -f "$answer/err" ] && /bin/cat "$answer/err" >&2
  [ -f "$answer/hang" ] && exec /bin/sleep 3600
  code=0
  [ -f "$answer/exit" ] && IFS= read -r code <"$answer/exit"
  exit "$code"
done
printf 'adb: unknown command\n' >&2
exit 1
