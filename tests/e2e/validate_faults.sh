#!/usr/bin/env bash
# validate_faults.sh KEEPER_DATA ASSETS FAULT
# Copies ASSETS to a temporary folder, adds one faulty scene (FAULT: wrong-type, missing-ref or
# escaping-path) built from the registered game types, and checks that `keeper-data validate` exits 2
# with a line naming that file and field. Exits 77 (skipped) when no registered type can carry the fault.
set -euo pipefail

bin=$1
assets=$2
fault=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/assets"
cp -R "$assets/." "$work/assets/"
mkdir -p "$work/assets/scenes/e2e"

types=$("$bin" types)

# First type of kind $1 (component or asset) with a field of one of the codec kinds in $2 and
# requirement $3 ("any" for either): prints "Type field".
pick() {
  awk -v of="$1" -v kinds=" $2 " -v req="$3" '
    $1 == of && NF == 5 && index(kinds, " " $4 " ") && (req == "any" || $5 == req) { print $2, $3; exit }
  ' <<<"$types"
}

case "$fault" in
  wrong-type)
    read -r type field <<<"$(pick component "float int uint double" any)" || true
    [ -n "${type:-}" ] || { echo "no component type has a number field"; exit 77; }
    file=scenes/e2e/WrongType.json
    printf '{"$scene": "E2eWrongType", "objects": [{"id": "a", "components": [{"$type": "%s", "%s": "not a number"}]}]}\n' \
      "$type" "$field" >"$work/assets/$file"
    expect="$file:/objects/0/components/0/$field: expected"
    ;;
  missing-ref)
    # A component with a required reference, else a data asset with one.
    read -r type field <<<"$(pick component "ref object-ref asset template" required)" || true
    if [ -n "${type:-}" ]; then
      file=scenes/e2e/MissingRef.json
      printf '{"$scene": "E2eMissingRef", "objects": [{"id": "a", "components": [{"$type": "%s"}]}]}\n' \
        "$type" >"$work/assets/$file"
      expect="$file:/objects/0/components/0/$field: missing required reference"
    else
      read -r type field <<<"$(pick asset "asset template" required)" || true
      [ -n "${type:-}" ] || { echo "no registered type has a required reference"; exit 77; }
      mkdir -p "$work/assets/data/e2e"
      file=data/e2e/MissingRef.json
      printf '{"$type": "%s"}\n' "$type" >"$work/assets/$file"
      expect="$file:/$field: missing required reference"
    fi
    ;;
  escaping-path)
    # The file outside exists and is a valid template: the path alone must be refused.
    printf '{"$template": "Outside", "root": {"name": "Outside"}}\n' >"$work/outside.json"
    file=scenes/e2e/Escape.json
    printf '{"$scene": "E2eEscape", "objects": [{"id": "a", "template": "@../outside.json"}]}\n' \
      >"$work/assets/$file"
    expect="$file:/objects/0/template: path '../outside.json' leaves assets/"
    ;;
  *)
    echo "unknown fault: $fault" >&2
    exit 1
    ;;
esac

set +e
out=$("$bin" validate "$work/assets" 2>&1)
rc=$?
set -e
if [ "$rc" -ne 2 ]; then
  echo "expected exit code 2, got $rc; output:"
  echo "$out"
  exit 1
fi
if ! grep -qF -- "$expect" <<<"$out"; then
  echo "expected a line containing: $expect"
  echo "output:"
  echo "$out"
  exit 1
fi
echo "ok: $(grep -F -- "$expect" <<<"$out" | head -n 1)"
