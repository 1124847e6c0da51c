#!/usr/bin/env bash
# Conversion benchmark: two-minute recordings (a voice-like sound made with
# sox: a stereo WAV at 48 kHz and a mono WAV at 44.1 kHz) converted for the
# device as the window converts them, in turns with Debian's lame encoding
# the same audio to the same format (128 kbit/s, mono, 44.1 kHz). Prints
# the median time of each, its speed as a multiple of real time, and the
# conversion's speed as a share of lame's (the goal: at least 0.8).
#
#   scripts/bench-convert.sh [ROUNDS] [BUILD_DIR]   ROUNDS defaults to 5
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-5}
build=${2:-build}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"${BRESK_JOBS:-2}" --target bresk_convert >/dev/null
convert=$(find "$build" -name bresk_convert -type f -perm -u+x | head -n 1)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Harmonics swelling four times a second over a little noise, as a voice.
voice=(synth 120 sine 180 sine 720 sine 1800 pinknoise remix - tremolo 4 90 gain -6)
sox -R -n -r 48000 -c 2 -b 16 "$work/stereo48k.wav" "${voice[@]}" channels 2
sox -R -n -r 44100 -c 1 -b 16 "$work/mono44k.wav" "${voice[@]}"

now_ms() { echo $(($(date +%s%N) / 1000000)); }
median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

printf '%-14s %12s %10s %12s %10s %8s\n' recording "convert ms" "x real" "lame ms" "x real" share
for name in stereo48k mono44k; do
    source=$work/$name.wav
    ours=() theirs=() seconds=0
    for _ in $(seq "$rounds"); do
        rm -f "$work/ours.mp3"
        read -r ms seconds < <("$convert" "$source" "$work/ours.mp3")
        ours+=("$ms")
        start=$(now_ms)
        lame --quiet -b 128 -m m --resample 44.1 "$source" "$work/lame.mp3"
        theirs+=($(($(now_ms) - start)))
    done
    our=$(printf '%s\n' "${ours[@]}" | median)
    their=$(printf '%s\n' "${theirs[@]}" | median)
    awk -v n="$name" -v o="$our" -v t="$their" -v s="$seconds" 'BEGIN {
        printf "%-14s %12.0f %10.0f %12.0f %10.0f %8.2f\n", n, o, s * 1000 / o, t, s * 1000 / t, t / o }'
done
