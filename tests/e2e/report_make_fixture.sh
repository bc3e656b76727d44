#!/usr/bin/env bash
# Writes report_fixture/ again from real runs: seeds 1-3, 12 game minutes, of the shipped data (base) and of
# the data with the first creature's price doubled (price). By hand, after the economy changed much:
#   tests/e2e/report_make_fixture.sh build/bin/keeper-sim
# Only the files the report reads are kept.
set -euo pipefail
sim=${1:?usage: report_make_fixture.sh KEEPER_SIM}
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
assets="$here/../../assets"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$sim" --assets "$assets" --seeds 1-3 --minutes 12 --quiet --out "$work/base"
"$sim" --assets "$assets" --seeds 1-3 --minutes 12 --quiet --out "$work/price" \
  --set data/Animals.json:/Animals/0/AnimalData/Price=10
for batch in base price; do
  rm -rf "${here:?}/report_fixture/$batch"
  mkdir -p "$here/report_fixture/$batch"
  cp "$work/$batch"/seed-[0-9]*.json "$work/$batch"/seed-[0-9]*.timeline.csv "$work/$batch/aggregate.json" \
    "$here/report_fixture/$batch/"
done
echo "report_fixture: written from $sim"
