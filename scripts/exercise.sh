#!/usr/bin/env bash
# A seeded random walk through the running program on a desktop, as a careless person drives it:
# keys (typing, the program's keys and context menus, Esc), mouse clicks into the window, menu
# items chosen with the keyboard, closes while a statement runs, and keys typed into the bind
# editor's cells, for SECONDS. Runs the built program under Xvfb with openbox on a temporary
# demo database (like scripts/screens.sh). Prints its seed; the same seed replays the same walk.
# Exits non-zero when the program crashes (the sanitizer's report or the signal, with the log's
# tail), or hangs (the window thread busy or a dialog that neither Esc twice nor the window
# manager's close closes), after a backtrace of every thread. A program the walk ended through
# its own exit is started again. Some steps type bursts with no pause between keys into whatever
# has the keys; a burst that writes a query into the editor is checked through the grid the
# query fills (TARNWICK_GRID_DUMP): its text arrived in the order typed, or the walk fails.
# Usage: scripts/exercise.sh SECONDS [SEED] [program] (default program: the test build); its log,
# steps and any failure's picture and stacks go to build/exercise/SEED/.
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: scripts/exercise.sh SECONDS [SEED] [program]}
seed=${2:-$((RANDOM * 32768 + RANDOM))}
bin_dir=$(dirname "${3:-build/test/bin/tarnwick}")
program=$(realpath "${3:-build/test/bin/tarnwick}")
# A folder per seed, so that walks run side by side keep their logs apart.
out=build/exercise/$seed
mkdir -p "$out"
work=$(mktemp -d)
display=:$((50 + seed % 400))
pids=()
app=0
cleanup() {
    [ "$app" -gt 0 ] && kill "$app" 2>/dev/null
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
echo "seed $seed"

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
source scripts/desktop.sh

log=$out/program.log
dump=$work/grid.txt
starts=0
start_program() {
    starts=$((starts + 1))
    TARNWICK_GRID_DUMP=$dump "$program" "-USER=/@DEMO" >>"$log" 2>&1 &
    app=$!
    for _ in $(seq 150); do xdotool search --pid "$app" --name "@DEMO" >/dev/null 2>&1 && break; sleep 0.2; done
    sleep 1
}

# Ends the walk with the program's state: its log, a picture and every thread's stack.
fail() {
    echo "FAILED after $step steps ($1); seed $seed"
    /usr/bin/import -window root "$out/failure.png" 2>/dev/null
    if kill -0 "$app" 2>/dev/null; then
        gdb -batch -p "$app" -ex "thread apply all bt 30" >"$out/threads.txt" 2>&1
        echo "stacks of every thread: $out/threads.txt"
    fi
    echo "--- the program's log ($log), last lines:"
    tail -n 60 "$log"
    echo "picture: $out/failure.png; the walk's steps: $out/steps.txt"
    exit 1
}

# Whether the program ended and how: a normal exit starts it again, anything else is a crash.
check_alive() {
    kill -0 "$app" 2>/dev/null && return 0
    wait "$app"
    local code=$?
    if [ "$code" -eq 0 ] && ! grep -q "ERROR: AddressSanitizer\|runtime error:" "$log"; then
        echo "step $step: the program exited; started again" >>"$out/steps.txt"
        start_program
        return 0
    fi
    fail "the program ended with code $code"
}

# The window thread's processor time in ticks.
ui_ticks() { awk '{print $14 + $15}' "/proc/$app/task/$app/stat" 2>/dev/null || echo 0; }

# The program's visible windows other than its main window, one id a line.
dialog_windows() {
    local w
    for w in $(xdotool search --pid "$app" --onlyvisible --name "" 2>/dev/null); do
        case "$(xdotool getwindowname "$w" 2>/dev/null)" in *@DEMO*|""|Openbox) continue ;; esac
        echo "$w"
    done
}
# Their titles, sorted, each followed by "|".
dialog_titles() {
    dialog_windows | while read -r w; do xdotool getwindowname "$w" 2>/dev/null; done | sort |
        tr '\n' '|'
}

# Brings a window to the front and waits until the keyboard's focus is there.
to_front() {
    timeout 5 xdotool windowactivate --sync "$1" 2>/dev/null
    for _ in $(seq 20); do
        [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && break; sleep 0.1
    done
}

# Sets picked to a random member of the named list (in this shell: a subshell's RANDOM would not
# advance the walk's).
pick() { local -n list=$1; picked=${list[RANDOM % ${#list[@]}]}; }

typing=(s e l c t space a b n y 1 comma period Return BackSpace Delete Tab apostrophe asterisk
        parenleft parenright colon semicolon slash minus underscore)
moves=(Up Down Left Right Home End Page_Up Page_Down shift+Down shift+End ctrl+Home ctrl+End)
program_keys=(ctrl+r ctrl+w ctrl+f ctrl+h ctrl+g ctrl+l ctrl+z ctrl+y ctrl+a ctrl+c ctrl+v ctrl+x
              ctrl+1 ctrl+2 ctrl+3 ctrl+q ctrl+u ctrl+shift+u ctrl+s ctrl+o ctrl+n ctrl+p ctrl+b
              F2 ctrl+F2 shift+F2 F3 shift+F3 ctrl+F3 F6 shift+F6 ctrl+F6 F9 Insert ctrl+space
              ctrl+shift+space ctrl+Tab ctrl+shift+Tab ctrl+F4 shift+Insert shift+Delete Menu
              shift+F10)
menus=(alt+f alt+e alt+v alt+s alt+c alt+t alt+w alt+h)
# Alt+F4 is the window manager's close, Ctrl+F4 the program's own.
closes=(alt+F4 ctrl+F4)
statements=("select * from emp" "select :a v from dual" "update emp set sal = sal" "rollback"
            "select ename, sal from emp order by 2" "begin null; end;" "desc emp")
cell_keys=(1 x Return Escape Tab shift+Tab Down Up F2 BackSpace)
burst_words=(abcdefghij qwertyuiop zyxwvutsrq mnbvcxzlkj)

# A query typed with no pause between keys on a new line of the editor, then run: when its
# column (named after the step) reaches the grid, its value must read as typed. When the keys
# were elsewhere (a dialog, the object bar) no such column comes, and nothing is checked.
burst_query() {
    local word=$1 column=B$step
    rm -f "$dump"
    xdotool key ctrl+End Return
    xdotool type --delay 0 "select '$word' $column from dual"
    xdotool key ctrl+r
    for _ in $(seq 30); do
        [ -s "$dump" ] && head -n 1 "$dump" | grep -qx "$column" && break
        sleep 0.1
    done
    if [ -s "$dump" ] && head -n 1 "$dump" | grep -qx "$column"; then
        [ "$(sed -n 2p "$dump")" = "$word" ] ||
            fail "a burst typed '$word' into the editor; the grid read '$(sed -n 2p "$dump")'"
    fi
}

RANDOM=$seed
: >"$out/steps.txt"
: >"$log"
start_program
step=0
end=$((SECONDS + seconds))
last_ticks=$(ui_ticks)
last_probe=$SECONDS
same_dialog=""
same_since=$SECONDS
while [ "$SECONDS" -lt "$end" ]; do
    step=$((step + 1))
    keys=()
    case $((RANDOM % 22)) in
    0|1|2|3|4) for _ in 1 2 3; do pick typing; keys+=("$picked"); done
       action="type ${keys[*]}"; xdotool key --delay 30 "${keys[@]}" ;;
    5|6) for _ in 1 2; do pick moves; keys+=("$picked"); done
       action="keys ${keys[*]}"; xdotool key --delay 30 "${keys[@]}" ;;
    7|8|9|10) pick program_keys; action="key $picked"; xdotool key "$picked" ;;
    11|12) pick menus; downs=$((RANDOM % 14)); action="menu $picked, $downs down, Return"
       xdotool key "$picked"; sleep 0.2
       for _ in $(seq "$downs"); do xdotool key Down; done; xdotool key Return ;;
    13|14|15) across=$RANDOM; down=$RANDOM; button=$(( RANDOM % 6 == 0 ? 3 : 1 ))
       geometry=$(xdotool search --pid "$app" --name "@DEMO" getwindowgeometry --shell 2>/dev/null | head -5)
       X=0; Y=0; WIDTH=800; HEIGHT=600; eval "$geometry"
       x=$((X + across % WIDTH)); y=$((Y + down % HEIGHT))
       action="click $button at $x $y"; xdotool mousemove "$x" "$y" click "$button" ;;
    16) pick statements; action="statement $picked"
       xdotool key ctrl+End Return; xdotool type --delay 20 "$picked"; xdotool key ctrl+r ;;
    17) pick closes; action="close by $picked while a run of 2 s works, at once and after 1 s"
       xdotool key ctrl+End Return; xdotool type --delay 20 "select ocilite_sleep(2) from dual"
       xdotool key ctrl+r "$picked"; sleep 1; xdotool key "$picked" ;;
    18) for _ in 1 2 3 4 5 6; do pick cell_keys; keys+=("$picked"); done
       action="bind editor cells ${keys[*]}"
       xdotool key ctrl+End Return; xdotool type --delay 20 "select :a a, :b b from dual"
       xdotool key ctrl+r; sleep 0.5; xdotool key --delay 80 "${keys[@]}" ;;
    19) pick burst_words; action="burst query $picked"; burst_query "$picked" ;;
    20) pick burst_words; action="burst $picked into whatever has the keys"
       xdotool type --delay 0 "$picked" ;;
    *) action="key Escape"; xdotool key Escape ;;
    esac
    echo "$step $action" >>"$out/steps.txt"
    sleep 0.05
    check_alive
    if grep -q "ERROR: AddressSanitizer\|runtime error:" "$log"; then
        fail "the sanitizer reported an error"
    fi
    # Every few seconds: a window thread busy all the time, or a dialog that Esc cannot close.
    if [ $((SECONDS - last_probe)) -ge 10 ]; then
        ticks=$(ui_ticks)
        hertz=$(getconf CLK_TCK)
        if [ $((ticks - last_ticks)) -ge $(( (SECONDS - last_probe) * hertz * 95 / 100 )) ]; then
            fail "the window thread was busy for $((SECONDS - last_probe)) s"
        fi
        last_ticks=$ticks
        last_probe=$SECONDS
        dialogs=$(dialog_titles)
        if [ -n "$dialogs" ] && [ "$dialogs" = "$same_dialog" ]; then
            if [ $((SECONDS - same_since)) -ge 60 ]; then
                # Esc as a person gives it: into the dialog, brought to the front first.
                # The window manager names a window active (a minimised program's dialog above
                # all) before the keyboard's focus is there: a key sent at once goes to no window.
                for w in $(dialog_windows); do
                    to_front "$w"
                    # The first Esc may only end an edit inside it (a grid cell's editor).
                    sleep 0.2; xdotool key Escape; sleep 0.5; xdotool key Escape; sleep 0.5
                    # A field that takes every key, Esc too, as its dialog is made to (a
                    # key-capture box, a grid): the person closes the dialog by its title bar.
                    if dialog_windows | grep -qx "$w"; then
                        echo "step $step: \"$(xdotool getwindowname "$w" 2>/dev/null)\" kept Esc;" \
                             "closed by the window manager" >>"$out/steps.txt"
                        to_front "$w"
                        sleep 0.2; xdotool key alt+F4; sleep 1
                    fi
                done
                [ "$(dialog_titles)" = "$dialogs" ] &&
                    fail "the window \"$dialogs\" stays open under Esc and the window manager's close"
            fi
        else
            same_dialog=$dialogs
            same_since=$SECONDS
        fi
    fi
done
echo "passed: $step steps in $seconds s, the program started $starts times; seed $seed"
