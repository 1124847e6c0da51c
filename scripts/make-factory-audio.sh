#!/bin/sh
# Remakes the four factory message files carried inside the program
# (resources/audio/*.mp3) from Debian's tools: espeak-ng speaks Russian, sox
# makes the siren and chime and assembles each message, lame encodes it.
# The device plays MPEG-1 Layer III, 128 kbit/s CBR, mono, with an ID3v2.3
# tag; 48 kHz except msg.mp3, which is 44.1 kHz.
#
#   scripts/make-factory-audio.sh [output folder]
#
# Needs: espeak-ng sox lame ffprobe. The result is the same on every run.
set -eu

out=${1:-$(cd "$(dirname "$0")/.." && pwd)/resources/audio}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8

# speak TEXT RATE WAV: Russian speech in a mono WAV.
speak() {
    espeak-ng -v ru -s "$2" -w "$3" "$1"
}

# siren SECONDS RATE WAV: a wailing fire siren, 0.8 s per rise and fall.
siren() {
    sox -R -n -r "$2" -c 1 "$work/rise.wav" synth 0.4 sine 550:1250 fade 0.01 0.4 0.01
    sox -R -n -r "$2" -c 1 "$work/fall.wav" synth 0.4 sine 1250:550 fade 0.01 0.4 0.01
    sox -R "$work/rise.wav" "$work/fall.wav" "$work/wail.wav"
    sox -R "$work/wail.wav" "$3" repeat 8 trim 0 "$1" fade 0 "$1" 0.1
}

# chime RATE WAV: a two-tone attention chime.
chime() {
    sox -R -n -r "$1" -c 1 "$work/ding.wav" synth 0.35 sine 880 fade 0.01 0.35 0.25
    sox -R -n -r "$1" -c 1 "$work/dong.wav" synth 0.55 sine 660 fade 0.01 0.55 0.45
    sox -R "$work/ding.wav" "$work/dong.wav" "$2"
}

# message NAME RATE SECONDS TITLE SIGNAL SPEECH...: the signal, then the
# speech parts, resampled to RATE, normalised and padded with silence to
# exactly SECONDS, encoded as NAME.
message() {
    name=$1 rate=$2 seconds=$3 title=$4 signal=$5
    shift 5
    parts=""
    for speech in "$@"; do
        n=$(echo "$parts" | wc -w)
        sox -R "$speech" -r "$rate" -c 1 "$work/part$n.wav" rate -v
        parts="$parts $work/part$n.wav"
    done
    # shellcheck disable=SC2086
    sox -R "$signal" $parts "$work/joined.wav"
    length=$(soxi -D "$work/joined.wav")
    if awk "BEGIN { exit !($length > $seconds) }"; then
        echo "$name: the message lasts $length s, more than $seconds s" >&2
        exit 1
    fi
    sox -R "$work/joined.wav" -b 16 "$work/$name.wav" pad 0 "$seconds" gain -n -1 trim 0 "$seconds"
    lame --quiet -b 128 --cbr -m m -q 2 --id3v2-only --tt "$title" --ta "Bresk 5" \
        "$work/$name.wav" "$out/$name.mp3"
    check "$out/$name.mp3" "$rate"
}

# check FILE RATE: the file is what the device plays.
check() {
    if [ "$(head -c 4 "$1" | od -An -tx1 | tr -d ' ')" != 49443303 ]; then
        echo "$1: no ID3v2.3 tag" >&2
        exit 1
    fi
    format=$(ffprobe -v error -select_streams a:0 \
        -show_entries stream=codec_name,sample_rate,channels,bit_rate \
        -of default=noprint_wrappers=1:nokey=1 "$1" | paste -sd,)
    if [ "$format" != "mp3,$2,1,128000" ]; then
        echo "$1: wrong format $format" >&2
        exit 1
    fi
    echo "$1: $format, $(wc -c <"$1") bytes"
}

siren 1.6 48000 "$work/siren.wav"
chime 48000 "$work/chime48.wav"
chime 44100 "$work/chime44.wav"

speak "Внимание! Пожарная тревога. Всем немедленно покинуть здание." 165 "$work/alarm1.wav"
speak "Внимание! Пожарная тревога! Покиньте здание по ближайшему эвакуационному выходу." 150 "$work/alarm2.wav"
speak "Пользовательское сообщение не записано." 130 "$work/msg.wav"
speak "Проверка системы оповещения." 130 "$work/test.wav"
sox -R -n -r 22050 -c 1 "$work/gap.wav" trim 0 0.3

message alarm1 48000 6.90 "Alarm 1" "$work/siren.wav" "$work/gap.wav" "$work/alarm1.wav"
message alarm2 48000 8.66 "Alarm 2" "$work/siren.wav" "$work/gap.wav" "$work/alarm2.wav"
message msg 44100 5.10 "Message" "$work/chime44.wav" "$work/gap.wav" "$work/msg.wav"
message test 48000 4.62 "Test" "$work/chime48.wav" "$work/gap.wav" "$work/test.wav"
