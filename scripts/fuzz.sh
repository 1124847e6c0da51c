#!/usr/bin/env bash
# Builds the fuzz targets (clang's libFuzzer, with address and
# undefined-behaviour checks) and runs them one after another, each for
# SECONDS, from its seeds and with its dictionary. A finding fails the run:
# the input is kept under BUILD_DIR/findings/<target>/ and the end of the
# target's log is shown.
#
#   scripts/fuzz.sh TARGET|all [SECONDS]
#
# TARGET is a folder of fuzz/corpus (text_fields, settings_file, ...).
# SECONDS defaults to 20, as CI runs them. Inputs a run finds are kept in
# BUILD_DIR/corpus/<target>, where the next run starts; the seeds in
# fuzz/corpus stay as they are. BRESK_FUZZ_BUILD sets BUILD_DIR
# (build-fuzz), BRESK_JOBS the build jobs (2).
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?usage: scripts/fuzz.sh TARGET|all [SECONDS]}
seconds=${2:-20}
build_dir=${BRESK_FUZZ_BUILD:-build-fuzz}

if [ "$target" = all ]; then
  mapfile -t targets < <(ls fuzz/corpus)
elif [ -d "fuzz/corpus/$target" ]; then
  targets=("$target")
else
  echo "No fuzz target $target; the targets are: $(ls fuzz/corpus | tr '\n' ' ')" >&2
  exit 2
fi

CC=clang CXX=clang++ cmake -S . -B "$build_dir" -DBRESK_FUZZ=ON -DBRESK_BUILD_UI=OFF \
  -DBRESK_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" -j"${BRESK_JOBS:-2}" --target "${targets[@]/#/fuzz_}"

for t in "${targets[@]}"; do
  work=$build_dir/corpus/$t
  findings=$build_dir/findings/$t
  log=$build_dir/logs/$t.log
  mkdir -p "$work" "$findings" "$(dirname "$log")"
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
           -artifact_prefix="$findings/")
  [ -f "fuzz/dict/$t.dict" ] && options+=(-dict="fuzz/dict/$t.dict")
  if ! "$build_dir/fuzz/fuzz_$t" "${options[@]}" "$work" "fuzz/corpus/$t" >"$log" 2>&1; then
    tail -n 60 "$log" >&2
    echo "Fuzz: fuzz_$t found a failing input, kept in $findings/ (log: $log)" >&2
    exit 1
  fi
  # The last status line: executions, coverage (cov: edges, ft: features), corpus.
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  status=$(grep -E '^#[0-9]+.*(cov|DONE)' "$log" | tail -n 1 | grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+' || true)
  echo "Fuzz: fuzz_$t ${seconds}s, $runs runs, $status"
done
