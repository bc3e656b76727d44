#!/usr/bin/env bash
# bad_command_lines.sh KEEPER_SIM KEEPER_DATA
# Each bad command line exits 2 with a message on stderr that names the option (or what is wrong), and
# nothing is run: no summary on stdout.
set -uo pipefail

sim=$1
data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# expect MESSAGE PROGRAM ARGS...: exit 2, MESSAGE (a fixed string) on stderr, nothing on stdout.
expect() {
  local message=$1 rc
  shift
  "$@" >"$work/out" 2>"$work/err"
  rc=$?
  if [ "$rc" -ne 2 ] || ! grep -qF -- "$message" "$work/err" || [ -s "$work/out" ]; then
    echo "FAIL: $(printf '%q ' "${@:2}")-> exit $rc, expected 2 with '$message' on stderr and nothing on stdout"
    sed 's/^/  stderr: /' "$work/err" | head -n 3
    sed 's/^/  stdout: /' "$work/out" | head -n 3
    failed=1
  fi
}

expect "--minutes: expected minutes from 0 to 1440, got '-1'" "$sim" --minutes -1 --json
expect "--minutes: expected minutes from 0 to 1440, got 'nan'" "$sim" --minutes nan --json
expect "--minutes: expected minutes from 0 to 1440, got 'inf'" "$sim" --minutes inf --json
expect "--minutes: expected minutes from 0 to 1440, got '1e9'" "$sim" --minutes 1e9 --json
expect "--minutes: expected minutes from 0 to 1440, got 'lots'" "$sim" --minutes lots --json
expect "--minutes: expected minutes from 0 to 1440, got ''" "$sim" --minutes "" --json
expect "--seed: expected a whole number from 0 to 18446744073709551615, got 'abc'" "$sim" --seed abc --json
expect "--seed: expected a whole number from 0 to 18446744073709551615, got '-1'" "$sim" --seed -1 --json
expect "--seed: expected a whole number from 0 to 18446744073709551615, got '18446744073709551616'" \
  "$sim" --seed 18446744073709551616 --json
expect "--seed: expected a whole number" "$sim" --seed 1.5 --json
expect "--save: expected a file name, got an empty one" "$sim" --save "" --json
expect "--save: $work is a folder, not a file" "$sim" --save "$work" --json
expect "--save: the folder $work/none does not exist" "$sim" --save "$work/none/save.db" --json
expect "--report: expected a file name, got an empty one" "$sim" --report "" --json
expect "--audio-out: expected a file name, got an empty one" "$sim" --audio-out "" --json
expect "--audio-out: the folder $work/none does not exist" "$sim" --audio-out "$work/none/run.wav" --json
expect "--audio-out: not with --seeds" "$sim" --seeds 1-2 --out "$work/batch" --audio-out "$work/run.wav"
expect "--scene: expected a scene name, got an empty one" "$sim" --scene "" --json
expect "--scene: there is no scene Nowhere" "$sim" --scene Nowhere --json
expect "--pause-every" "$sim" --pause-every -5 --json
expect "--start: needs --debug" "$sim" --save "$work/s.db" --start level=1,mission=3 --json
expect "--start: needs --save PATH" "$sim" --debug --start level=1,mission=3 --json
expect "--start: unknown field 'gold'" "$sim" --debug --save "$work/s.db" --start level=1,mission=3,gold=5 --json
expect "--start: money: expected a whole number from 0 to 2147483647, got '-5'" \
  "$sim" --debug --save "$work/s.db" --start level=1,mission=3,money=-5 --json
expect "--start: level is given twice" "$sim" --debug --save "$work/s.db" --start level=1,level=2,mission=3 --json
expect "--start: mission=500: level 1 has" "$sim" --debug --save "$work/s.db" --start level=1,mission=500 --json
expect "keeper-data: not a folder: $work/none" "$data" validate "$work/none"
expect "keeper-data: validate: expected the assets folder, got an empty path" "$data" validate ""
expect "A subcommand is required" "$data"
expect "not expected: extra" "$data" validate "$work" extra

exit $failed
