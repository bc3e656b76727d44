#!/usr/bin/env bash
# validate_faults.sh KEEPER_DATA ASSETS FAULT
# Copies ASSETS to a temporary folder, makes one fault in it and checks that `keeper-data validate`
# exits 2 with a line naming the file and field. FAULT is one of
#   wrong-type, missing-ref, escaping-path: one faulty scene built from the registered game types;
#   other-levels-creature, rare-garden-fallback, first-area-locked, walled-in, mission-text-creature: one
#   edit of the shipped level 1 (a garden sign reads MANTISES; the ant has no rare variant; Area1 holds
#   bees; the wild areas' way in is fenced off; the first mission, roping an ant, reads "Rope a frog");
#   negative-price, negative-pad-price, ladder-goes-down: one edit of a range (the ant sells for -5;
#   level 3's snail garden pad costs -150; the stack's third rung holds less than its second);
#   sound-clips, sound-cue-missing: a layer of the coin's recipe has a gain of 1.5; the recipe is renamed.
# Exits 77 (skipped) when no registered type can carry the fault.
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
expect=
pattern=

# Replaces the first occurrence of the text $2 in the copy's file $1 by $3; fails when it is not there.
edit() {
  local path="$work/assets/$1" from to
  grep -qF -- "$2" "$path" || { echo "$1 no longer holds $2: update this test"; exit 1; }
  from=$(printf '%s' "$2" | sed 's/[][\\/.*^$]/\\&/g')
  to=$(printf '%s' "$3" | sed 's/[\\/&]/\\&/g')
  sed -i "0,/$from/s//$to/" "$path"
}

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
  other-levels-creature)
    edit "scenes/templates/levels/Level1.json" '"text": "LADYBUGS"' '"text": "MANTISES"'
    pattern='^scenes/templates/levels/Level1\.json:/root/children/[0-9]+/set/[0-9]+/text: "MANTISES" names mantis, a creature of levels? [0-9, ]+, not of level 1 .*\[names-this-levels-creatures\]$'
    ;;
  rare-garden-fallback)
    edit "data/Animals.json" '"TypeRare": "AntRare"' '"TypeRare": "Ant"'
    pattern='^scenes/templates/levels/Level1\.json:/root/children/[0-9]+/components/[0-9]+/_areaType: ShrinkedRareArea: ant of Area1 has no rare variant .*\[rare-garden-has-a-rare-variant\]$'
    ;;
  first-area-locked)
    edit "data/levels/Level1.json" '"AnimalType": "Ant"' '"AnimalType": "Bee"'
    pattern='^data/levels/Level1\.json:/AreasData/0/AnimalType: Area1.s bee needs player level 3 to be caught, but a player arrives in level 1 with player level 1 .*\[first-area-catchable-on-arrival\]$'
    ;;
  walled-in)
    # The fence left of a wild area's way in grows across it (a gap too narrow to walk through stays).
    edit "scenes/templates/WildArea.json" '"scale": [4.5, 1.0, 0.3]' '"scale": [14, 1.0, 0.3]'
    pattern="^scenes/templates/levels/Level1\.json:/root/children/[0-9]+: wild area Area1's spawn points .*: cannot be walked to from the keeper's start .*\[reachable-from-the-keeper\]$"
    ;;
  mission-text-creature)
    edit "data/levels/Level1Missions.json" '"MissionText": "Rope an ant"' '"MissionText": "Rope a frog"'
    pattern='^data/levels/Level1Missions\.json:/Missions/0/MissionText: "Rope a frog" names frog, but the mission counts Area1, where ant lives \[mission-texts-name-their-creatures\]$'
    ;;
  negative-price)
    edit "data/Animals.json" '"Price": 5}' '"Price": -5}'
    pattern='^data/Animals\.json:/Animals/0/AnimalData/Price: -5: a price cannot be negative \[amounts-not-negative\]$'
    ;;
  negative-pad-price)
    edit "scenes/templates/levels/Level3.json" '"_price": 150' '"_price": -150'
    pattern='^scenes/templates/levels/Level3\.json:/root/children/[0-9]+(/children/[0-9]+)*/set/[0-9]+/_price: -150: a price cannot be negative \[amounts-not-negative\]$'
    ;;
  ladder-goes-down)
    edit "data/upgrades/StackCapacity.json" '"Cost": 120, "Value": 8' '"Cost": 120, "Value": 5'
    pattern='^data/upgrades/StackCapacity\.json:/UpgradeLevels/levels/2/Value: an upgrade.s value does not go down along the list: 5 after 6 at /UpgradeLevels/levels/1 \[upgrade-ladders-rise\]$'
    ;;
  sound-clips)
    edit "data/sounds.json" '"Wave": "Sine", "Frequency": 1568, "Attack": 0.002, "Decay": 0.06, "Gain": 0.2' \
      '"Wave": "Sine", "Frequency": 1568, "Attack": 0.002, "Decay": 0.06, "Gain": 1.5'
    expect="data/sounds.json:/Cues/7/Layers/0/Gain: expected a gain from 0 to 1 [sounds-are-playable]"
    ;;
  sound-cue-missing)
    edit "data/sounds.json" '"Name": "coin"' '"Name": "coins"'
    expect="data/sounds.json:/Cues: the game plays the cue 'coin': give it a recipe [sounds-are-playable]"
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
if [ -n "$expect" ]; then
  found=$(grep -F -- "$expect" <<<"$out" | head -n 1) || true
else
  found=$(grep -E -- "$pattern" <<<"$out" | head -n 1) || true
fi
if [ -z "$found" ]; then
  echo "expected a line matching: ${expect:-$pattern}"
  echo "output:"
  echo "$out"
  exit 1
fi
echo "ok: $found"
