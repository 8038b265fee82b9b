#!/usr/bin/env bash
# Shows the update question on a virtual display and answers it with the keyboard.
# usage: prompt_xvfb.sh PROGRAM WORKDIR
# Exit 77 (skipped) when xvfb-run or xdotool is missing.
set -euo pipefail
program=$1
work=$2
caption="Quiral Serial TCP Updater"

if [[ "${3:-}" != --inner ]]; then
    command -v xvfb-run >/dev/null && command -v xdotool >/dev/null || exit 77
    mkdir -p "$work"
    exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$program" "$work" --inner
fi

export QT_QPA_PLATFORM=xcb
# Waits for a window titled like the dialogs and sends it keys.
press() {  # KEYS SHOT
    local wid
    wid=$(timeout 30 xdotool search --sync --onlyvisible --name "^$caption\$" | head -n1)
    [[ -n "$wid" ]] || { echo "dialog not shown"; return 1; }
    if command -v import >/dev/null; then import -window root "$2" || true; fi
    xdotool windowfocus --sync "$wid"
    xdotool key $1
}

# Answers the dialog with keys; prints the program's output.
answer() {
    local keys=$1 out=$work/out-$2.txt shot=$work/dialog-$2.png
    "$program" -marker extra >"$out" 2>"$work/err-$2.txt" &
    local pid=$!
    local wid
    wid=$(timeout 30 xdotool search --sync --onlyvisible --name "^$caption\$" | head -n1)
    [[ -n "$wid" ]] || { echo "dialog not shown"; kill "$pid"; return 1; }
    if command -v import >/dev/null; then import -window root "$shot" || true; fi
    xdotool windowfocus --sync "$wid"
    xdotool key $keys
    timeout 30 tail --pid="$pid" -f /dev/null
    wait "$pid"
    cat "$out"
}

yes_out=$(answer Return yes)
echo "$yes_out"
grep -qx "answer yes" <<<"$yes_out"
grep -qx "qt ok 3" <<<"$yes_out"

no_out=$(answer alt+n no)
echo "$no_out"
grep -qx "answer no" <<<"$no_out"

# Yes, then the progress dialog of a download that never ends: Escape is its Cancel.
"$program" --progress >"$work/out-progress.txt" 2>"$work/err-progress.txt" &
pid=$!
press Return "$work/dialog-progress-question.png"
sleep 1  # the question closes and the progress dialog opens under the same caption
press Escape "$work/dialog-progress.png"
timeout 30 tail --pid="$pid" -f /dev/null
wait "$pid"
cat "$work/out-progress.txt"
grep -qx "download cancelled" "$work/out-progress.txt"
grep -qx "qt ok 2" "$work/out-progress.txt"
echo "dialog answered both ways"
