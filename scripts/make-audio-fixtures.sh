#!/bin/sh
# Remakes the encoded fixtures of the audio check's table
# (tests/audio/fixtures/) with Debian's sox and lame: MP3 files that play
# but differ from the factory messages, and a WAV file named as an MP3.
# The files the table makes from the factory messages (cut, damaged,
# retagged) and the empty and text files are made by the tests themselves.
#
#   scripts/make-audio-fixtures.sh [output folder]
#
# Needs: sox lame. The result is the same on every run.
set -eu

out=${1:-$(cd "$(dirname "$0")/.." && pwd)/tests/audio/fixtures}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# sound RATE CHANNELS WAV: half a second of a chord over quiet noise, the
# same on every run (-R).
sound() {
    sox -R -n -r "$1" -c "$2" -b 16 "$3" synth 0.5 sine 440 sine 660 pinknoise \
        remix - gain -6 channels "$2"
}

sound 44100 2 "$work/stereo.wav"
lame --quiet -b 320 -m j --id3v2-only --tt "stereo 320" "$work/stereo.wav" "$out/stereo-320.mp3"
sound 22050 1 "$work/low.wav"
lame --quiet -b 64 -m m --id3v2-only --tt "22.05 kHz" "$work/low.wav" "$out/rate-22050.mp3"
sound 44100 1 "$work/mono.wav"
lame --quiet -V 0 -m m --id3v2-only --tt "VBR" "$work/mono.wav" "$out/vbr.mp3"
# A WAV file someone renamed: 8 kHz, so that it stays small.
sound 8000 1 "$out/wave-renamed.mp3.wav"
mv "$out/wave-renamed.mp3.wav" "$out/wave-renamed.mp3"
