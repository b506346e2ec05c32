#!/bin/bash
# listen.sh PORT ANSWER [,fork]: a port whose messages go to the file PORT. ANSWER is a shell line.
# Without ",fork" it ends after one connection.
ports=$XDG_RUNTIME_DIR/velquorin
mkdir -p -m 700 "$ports"
echo "head -n 1 >> $1; $2" > "$1.sh"
timeout 20 socat -d -d "UNIX-LISTEN:$ports/$1$3" "EXEC:bash $1.sh" > /dev/null 2> "$1.log" &
echo $! > "$1.pid"
until grep -qs listening "$1.log"; do sleep 0.01; done
