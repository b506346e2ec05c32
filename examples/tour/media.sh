#!/bin/sh
# Draws the tour's pictures and plays its music into the folder $1.
set -e
cd "$1"

# A backdrop of soft clouds; the seed keeps it the same from build to build.
convert -size 640x480 -seed 7 plasma:'#14285a'-'#4a1a5e' -blur 0x12 -modulate 100,130 \
    PNG24:backdrop.png

# A ball with a highlight, in eight frames that spin its stripe round.
for frame in 0 1 2 3 4 5 6 7; do
    convert -size 64x64 xc:'#E8473B' \
        -fill '#FFD34D' -draw "translate 32,32 rotate $((frame * 45)) rectangle -32,-6 32,6" \
        \( -size 64x64 xc:black -fill white -draw 'circle 32,32 32,3' \) \
        -alpha off -compose CopyOpacity -composite -compose Over \
        -fill '#FFFFFF80' -draw 'circle 22,20 22,14' PNG32:ball-$frame.png
done
convert ball-[0-7].png +append +repage PNG32:ball.png
rm ball-[0-7].png

# A star that turns, as a GIF.
for frame in $(seq 0 11); do
    convert -size 120x120 xc:'#0A0F1E' -fill '#FFC83D' -stroke '#FFF2B0' -strokewidth 2 \
        -draw "translate 60,60 rotate $((frame * 6)) polygon 0,-54 13,-18 51,-17 21,6 32,44 0,22 -32,44 -21,6 -51,-17 -13,-18" \
        GIF:star-$(printf %02d "$frame").gif
done
convert -delay 4 -loop 0 star-*.gif star.gif
rm star-[0-9]*.gif

# Glowing discs for the layers.
orb() {
    convert -size 160x160 radial-gradient:"$2"-none PNG32:"$1"
}
orb orb-blue.png '#5AB4FF'
orb orb-pink.png '#FF5AC8'
orb orb-green.png '#7CFF8A'

# The music: an arpeggio over soft chords, four bars of two seconds each, three times, and a last
# chord. Pitches are semitones from A4.
tone() { sox -n -r 22050 -c 1 -b 16 "$1" synth "$2" "$3" %"$4" fade 0.01 "$2" "$5"; }
bar=0
for chord in "-9 -5 -2 3" "-12 -9 -5 0" "-16 -12 -9 -4" "-14 -10 -7 -2"; do
    set -- $chord
    step=0
    for pitch in $1 $2 $3 $4 $3 $2 $3 $4; do
        tone step-$step.wav 0.25 pluck "$pitch" 0.2
        step=$((step + 1))
    done
    sox step-[0-7].wav arpeggio.wav
    tone low.wav 2 sine $(($1 - 12)) 0.5
    tone middle.wav 2 sine "$2" 0.5
    tone high.wav 2 sine "$3" 0.5
    sox -m -v 0.6 arpeggio.wav -v 0.15 low.wav -v 0.12 middle.wav -v 0.12 high.wav bar-$bar.wav
    bar=$((bar + 1))
done
tone end-low.wav 3 sine -21 2.5
tone end-high.wav 3 pluck 3 2.5
sox -m -v 0.3 end-low.wav -v 0.6 end-high.wav end.wav
sox bar-0.wav bar-1.wav bar-2.wav bar-3.wav bar-0.wav bar-1.wav bar-2.wav bar-3.wav \
    bar-0.wav bar-1.wav bar-2.wav bar-3.wav end.wav -b 16 music.wav
rm step-*.wav arpeggio.wav low.wav middle.wav high.wav bar-*.wav end*.wav
