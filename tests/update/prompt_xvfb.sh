#!/usr/bin/env bash
# Shows the update question on a virtual display and answers it with the keyboard or the close button;
# then the program's Qt event loop must run without a crash whatever the answer.
# usage: prompt_xvfb.sh PROGRAM CLOSER WORKDIR
# Exit 77 (skipped) when xvfb-run or xdotool is missing.
set -euo pipefail
program=$1
closer=$2
work=$3
caption="Quiral Serial TCP Updater"

if [[ "${4:-}" != --inner ]]; then
    command -v xvfb-run >/dev/null && command -v xdotool >/dev/null || exit 77
    mkdir -p "$work"
    # -noreset: Xvfb would otherwise restart when the dialogs, its last client, leave, and refuse Qt.
    exec xvfb-run -a -s "-screen 0 1024x768x24 -noreset" "$0" "$program" "$closer" "$work" --inner
fi

export QT_QPA_PLATFORM=xcb
fail() { echo "FAIL: $*"; exit 1; }

# Waits for a window titled like the dialogs, takes a picture, and answers it: keys, or "close" for the
# window's close button.
answer_dialog() {  # ANSWER SHOT
    local wid
    wid=$(timeout 30 xdotool search --sync --onlyvisible --name "^$caption\$" | head -n1)
    [[ -n "$wid" ]] || fail "dialog not shown"
    if command -v import >/dev/null; then import -window root "$2" || true; fi
    if [[ "$1" == close ]]; then
        "$closer" "$wid"
    else
        xdotool windowfocus --sync "$wid"
        xdotool key $1
    fi
}

# Runs the program, answers its dialogs in turn, and checks its exit and its lines.
run() {  # NAME PROGRAM-ARGUMENT ANSWER... -- EXPECTED-LINE...
    local name=$1 arg=$2
    shift 2
    local answers=()
    while [[ "$1" != -- ]]; do answers+=("$1"); shift; done
    shift
    local out=$work/out-$name.txt
    "$program" $arg >"$out" 2>"$work/err-$name.txt" &
    local pid=$! i=0
    for a in "${answers[@]}"; do
        answer_dialog "$a" "$work/dialog-$name-$i.png"
        i=$((i + 1))
        sleep 1  # the next dialog opens under the same caption
    done
    local rc=0
    timeout 30 tail --pid="$pid" -f /dev/null || true
    wait "$pid" || rc=$?
    sed "s/^/    $name | /" "$out"
    [[ $rc -eq 0 ]] || fail "$name: exit status $rc (139 is a crash)"
    for line in "$@"; do grep -qxF -- "$line" "$out" || fail "$name: no line '$line'"; done
}

run yes "-marker" Return -- "answer yes" "qt ok 2"
run no "-marker" alt+n -- "answer no" "qt ok 2"
# Dismissing the question installs nothing.
run escape "-marker" Escape -- "answer no" "qt ok 2"
run close "-marker" close -- "answer no" "qt ok 2"
# Yes, then the progress of a download that never ends: Escape and the close button cancel it.
run progress-escape --progress Return Escape -- "answer yes" "download cancelled" "qt ok 2"
run progress-close --progress Return close -- "answer yes" "download cancelled" "qt ok 2"
echo "dialog answered every way"
