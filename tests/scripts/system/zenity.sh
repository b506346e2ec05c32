#!/bin/bash
# Stands in for zenity: notes its words in "asked", and runs the first line of "answers" to answer.
words=("$@")
printf '<%s>' "$@" | LC_ALL=C sed 's/\xE2\x80\x8B/./g; s/\xEE../*/g; s|'"$PWD"'|@|g' >> asked
echo >> asked
value() { printf '%s\n' "${words[@]}" | sed -n "s/^--$1=//p" | sed -n "${2:-1}p"; }
answer=$(head -n 1 answers)
sed -i 1d answers
eval "$answer"
