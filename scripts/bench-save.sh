#!/usr/bin/env bash
# Copy benchmark of the save: a realistic save (50 scheduled files of 1 MiB,
# three messages of 300 KiB, a 2 MiB firmware image) to a simulated device
# folder on the local disk, with and without reading every copy back, in
# turns with cp of the same files and cp followed by sync of the copies
# (the save flushes every file to the disk before it renames it; a save
# that leaves its copies in the cache, as cp does, measures the copying
# alone). Prints the median (and least) time and throughput of each way
# and their ratios to cp. A second save over the same files, once without a
# backup and once with it, shows what the backup of the replaced files
# adds, a third what it adds when the backup store already holds every
# content; replacing files costs more than writing new ones, so the saves
# with a backup are set against the save over the same files without one.
# Last, the audio check of the 53 MP3 files against plain reading of them,
# and what it adds to the save: the check of files not yet checked, and the
# lookup of results kept since the files were chosen. The MP3 files are
# made with sox and lame.
#
#   scripts/bench-save.sh [ROUNDS] [BUILD_DIR]   ROUNDS defaults to 7
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-7}
build=${2:-build}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"${BRESK_JOBS:-2}" --target bresk_save_copy bresk_audio_check >/dev/null

# Inside the source tree, so that the copies go to the local disk, not tmpfs.
work=$(mktemp -d "$PWD/bench-save.XXXXXX")
trap 'rm -rf "$work"' EXIT
src=$work/sources
mkdir "$src"
# Real MP3 files (128 kbit/s mono, as the factory messages), so that the
# audio check reads them as it reads chosen files: one of about 1 MiB and
# one of 300 KiB, encoded once and copied.
sox -R -n -r 44100 -c 1 -b 16 "$work/long.wav" synth 65.5 pinknoise gain -12
sox -R -n -r 44100 -c 1 -b 16 "$work/short.wav" synth 19.2 pinknoise gain -12
lame --quiet -b 128 -m m "$work/long.wav" "$work/long.mp3"
lame --quiet -b 128 -m m "$work/short.wav" "$work/short.mp3"
rm "$work"/*.wav
for i in $(seq 50); do cp "$work/long.mp3" "$src/sched$i.mp3"; done
for m in msg msg2 msg3; do cp "$work/short.mp3" "$src/$m.mp3"; done
head -c 2097152 /dev/urandom >"$src/PUO.bin"
bytes=$(cat "$src"/* | wc -c)

elapsed_ms() {  # elapsed_ms COMMAND...: runs it, prints its wall time
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null
  end=$(date +%s%N)
  echo "$(((end - start) / 1000))" | awk '{ printf "%.1f\n", $1 / 1000 }'
}
cp_only() { mkdir "$1" && cp -t "$1" "$src"/*; }
cp_sync() { cp_only "$1" && sync "$1"/*; }
save() { "$build/bench/bresk_save_copy" "$src" "$@"; }

declare -A times
ways=("cp" "cp, then sync" "save, not flushed" "save, no read-back" "save with read-back"
  "again, no backup" "save again" "save a third time")
# Each way is timed as a whole program run, and starts with nothing left to
# write from the one before.
measure() {  # measure WAY COMMAND...
  sync
  times["$1"]+=" $(elapsed_ms "${@:2}")"
}
for round in $(seq "$rounds"); do
  device=$work/device$round
  measure "cp" cp_only "$device-a"
  measure "cp, then sync" cp_sync "$device-b"
  measure "save, not flushed" save "$device-c" 0 0
  measure "save, no read-back" save "$device-d" 0 1
  measure "save with read-back" save "$device-e" 1 1
  # Every file is on the device now: the save replaces them all, first
  # without a backup, then backing them all up.
  measure "again, no backup" save "$device-e" 1 1 0
  measure "save again" save "$device-e" 1 1
  # The backup store holds every content now: the backup only sums them.
  measure "save a third time" save "$device-e" 1 1
  rm -rf "$device"-? "$work/backups" "$work/no-backups"
done

median() { tr ' ' '\n' <<<"$1" | grep . | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
least() { tr ' ' '\n' <<<"$1" | grep . | sort -g | head -n 1; }
cp_ms=$(median "${times[cp]}")
sync_ms=$(median "${times[cp, then sync]}")
copy_ms=$(median "${times[save, no read-back]}")
printf 'Save of %.1f MiB in 54 files, median of %d rounds:\n' "$(echo "$bytes" | awk '{ print $1 / 1048576 }')" "$rounds"
for way in "${ways[@]}"; do
  ms=$(median "${times[$way]}")
  awk -v way="$way" -v ms="$ms" -v least="$(least "${times[$way]}")" -v bytes="$bytes" \
      -v cp="$cp_ms" -v sync="$sync_ms" 'BEGIN {
    printf "  %-19s %7.1f ms (least %7.1f) %7.1f MiB/s   %.2f of cp, %.2f of cp with sync\n",
           way, ms, least, bytes / 1048576 / (ms / 1000), cp / ms, sync / ms }'
done
awk -v rb="$(median "${times[save with read-back]}")" -v copy="$copy_ms" 'BEGIN {
  printf "  read-back adds %.1f ms, %.2f of the copy itself\n", rb - copy, (rb - copy) / copy }'
bare_ms=$(median "${times[again, no backup]}")
awk -v bare="$bare_ms" -v rb="$(median "${times[save with read-back]}")" 'BEGIN {
  printf "  replacing every file rather than writing it new adds %.1f ms, %.2f of the save\n", bare - rb, (bare - rb) / rb }'
awk -v again="$(median "${times[save again]}")" -v bare="$bare_ms" 'BEGIN {
  printf "  the backup of a save over every file adds %.1f ms, %.2f of the save\n", again - bare, (again - bare) / bare }'
awk -v third="$(median "${times[save a third time]}")" -v bare="$bare_ms" 'BEGIN {
  printf "  the backup of a save over files the store holds adds %.1f ms, %.2f of the save\n", third - bare, (third - bare) / bare }'

# The audio check, in the same number of rounds, the files in the cache: on
# two workers as the window checks, and on one for comparison.
declare -a read_ms check_ms cpu_ms kept_ms one_ms
for round in $(seq "$rounds"); do
  read -r r c p k _ _ < <("$build/bench/bresk_audio_check" "$src" 2)
  read -r _ o _ _ _ _ < <("$build/bench/bresk_audio_check" "$src" 1)
  read_ms+=("$r") check_ms+=("$c") cpu_ms+=("$p") kept_ms+=("$k") one_ms+=("$o")
done
audio_bytes=$(cat "$src"/*.mp3 | wc -c)
read_med=$(median "${read_ms[*]}")
check_med=$(median "${check_ms[*]}")
cpu_med=$(median "${cpu_ms[*]}")
kept_med=$(median "${kept_ms[*]}")
one_med=$(median "${one_ms[*]}")
printf 'Audio check of the %d MP3 files (%.1f MiB), median of %d rounds:\n' \
  "$(ls "$src"/*.mp3 | wc -l)" "$(echo "$audio_bytes" | awk '{ print $1 / 1048576 }')" "$rounds"
awk -v r="$read_med" -v c="$check_med" -v p="$cpu_med" -v k="$kept_med" -v o="$one_med" \
    -v bytes="$audio_bytes" -v copy="$copy_ms" -v rb="$(median "${times[save with read-back]}")" 'BEGIN {
  mib = bytes / 1048576
  printf "  plain reading       %7.1f ms %7.1f MiB/s\n", r, mib / (r / 1000)
  printf "  check, 2 workers    %7.1f ms %7.1f MiB/s   %.2f of plain reading\n", c, mib / (c / 1000), c / r
  printf "  check, 1 worker     %7.1f ms %7.1f MiB/s\n", o, mib / (o / 1000)
  printf "  check, processor    %7.1f ms (both workers)\n", p
  printf "  kept results        %7.3f ms\n", k
  printf "  a save checking every file adds %.3f of its copy (%.3f with read-back; one worker %.3f; by processor time %.3f)\n", c / copy, c / rb, o / copy, p / copy
  printf "  a save finding every result kept adds %.4f of its copy\n", k / copy }'
