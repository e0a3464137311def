#!/usr/bin/env bash
# Screen check: starts the built program under Xvfb with openbox on a temporary demo database,
# opens each dialog and bar listed in scripts/screens.list in turn and writes numbered
# screenshots to build/screens/. Usage: scripts/screens.sh [program] (default: the test build).
set -euo pipefail
cd "$(dirname "$0")/.."
bin_dir=$(dirname "${1:-build/test/bin/tarnwick}")
program=$(realpath "${1:-build/test/bin/tarnwick}")
out=build/screens
mkdir -p "$out"
rm -f "$out"/*.png
work=$(mktemp -d)
display=:$((50 + RANDOM % 400))
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

export ASAN_OPTIONS=detect_leaks=0
source scripts/desktop.sh
"$program" "-USER=/@DEMO" >"$work/program.log" 2>&1 & pids+=($!)
for _ in $(seq 100); do xdotool search --name "@DEMO" >/dev/null 2>&1 && break; sleep 0.2; done
sleep 2

shoot() { /usr/bin/import -window root "$out/$1.png"; }
n=0
while read -r name keys; do
    [[ -z "$name" || "$name" == \#* ]] && continue
    n=$((n + 1))
    # A "pause" among the keys waits for what the keys before it opened; "click X Y" clicks there;
    # "type WORDS" types the words as text.
    IFS='|' read -ra groups <<<"${keys//pause/|}"
    for group in "${groups[@]}"; do
        read -ra words <<<"$group"
        if [ "${words[0]:-}" = click ]; then
            xdotool mousemove "${words[1]}" "${words[2]}" click 1
        elif [ "${words[0]:-}" = type ]; then
            xdotool type --delay 20 "${words[*]:1}"
        elif [ "${#words[@]}" -gt 0 ]; then
            xdotool key --delay 150 "${words[@]}"
        fi
        sleep 1.5
    done
    [ "${#groups[@]}" -gt 0 ] || sleep 1.5
    shoot "$(printf '%02d' "$n")_$name"
    # Close what opened; a bar stays for the screens after it.
    case "$name" in main_window|object_bar|detail_bar_tabs|result_text_after_ctrl_w|word_wrap) ;;
        *) xdotool key Escape; sleep 0.5 ;; esac
done < scripts/screens.list
echo "screenshots in $out"
