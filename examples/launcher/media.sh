#!/bin/sh
# Draws the launcher's pictures into the folder $1.
set -e
cd "$1"
font=DejaVu-Sans-Bold

# A rounded button of width $2 in the colours $3 to $4, with the text $5.
button() {
    convert -size "$2"x34 gradient:"$3"-"$4" \
        \( -size "$2"x34 xc:black -fill white -draw "roundrectangle 0,0 $(($2 - 1)),33 9,9" \) \
        -alpha off -compose CopyOpacity -composite \
        -font $font -pointsize 14 -fill white -gravity center -annotate 0 "$5" PNG32:"$1"
}
button connect.png 120 '#4FA35A' '#2D6B36' Connect
button add.png 120 '#4B7FCC' '#2A4F8F' Add
button edit.png 120 '#4B7FCC' '#2A4F8F' Edit
button remove.png 120 '#4B7FCC' '#2A4F8F' Remove
button preferences.png 120 '#5A6A85' '#343F55' Preferences
button about.png 120 '#5A6A85' '#343F55' About
button quit.png 120 '#B2524B' '#74302B' Quit

# The arrows that scroll the list.
arrow() {
    convert -size 34x34 gradient:'#5A6A85'-'#343F55' \
        \( -size 34x34 xc:black -fill white -draw "roundrectangle 0,0 33,33 9,9" \) \
        -alpha off -compose CopyOpacity -composite \
        -fill white -draw "polygon $2" PNG32:"$1"
}
arrow up.png '9,22 25,22 17,11'
arrow down.png '9,12 25,12 17,23'

# The mark: a disc with a triangle that points ahead.
convert -size 40x40 xc:none -fill '#2F6FD0' -draw 'circle 20,20 20,1' \
    -fill '#FFD34D' -draw 'polygon 15,11 15,29 30,20' PNG32:logo.png
