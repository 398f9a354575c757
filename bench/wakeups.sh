#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Idle wake-ups of the monitor per second, with the low-memory warning off
# (goal: 0/s) and on (goal: at most 0.1/s, one background reading every
# 10 s), regular update off in both and the pointer away from the window.
# Counted from the context switches of all the program's threads
# (/proc/PID/task/*/status, voluntary and involuntary) over WAKE_SECONDS.
#
#   WAKE_SECONDS=60  how long each case is counted
#   SETTLE_SECONDS=45 how long the program is left to finish starting first:
#                    start-up leaves one timed wake-up some 30 s in (strace
#                    shows one poll time out, then polls without a timeout)
#   JOBS=2           build jobs
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
WAKE_SECONDS=${WAKE_SECONDS:-60}
SETTLE_SECONDS=${SETTLE_SECONDS:-45}
JOBS=${JOBS:-2}

bash scripts/deps.sh test
cmake -S . -B build-bench -DPELORIN_BENCH=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench --target pelorin -j"$JOBS" >/dev/null
MONITOR="$ROOT/build-bench/pelorin"

source tests/e2e/lib.sh
source tests/e2e/window_helpers.sh
trap 'set +e; e2e_cleanup' EXIT
e2e_start 1280x1024

switches() {
    cat /proc/"$1"/task/*/status 2>/dev/null \
        | awk '$1 == "voluntary_ctxt_switches:" || $1 == "nonvoluntary_ctxt_switches:" { sum += $2 } END { print sum + 0 }'
}

# measure NAME WARNING: one run with the warning's setting WARNING (0 or 1).
measure() {
    local name=$1 warning=$2 w0 w1
    write_store 100 100 0 RegularUpdate=0
    printf '\r\n[HKEY_CURRENT_USER\\Software\\KORVAL\\Pelorin\\Warning]\r\n"Warning"=dword:%08x\r\n"Card"=dword:00000001\r\n' \
        "$warning" >> "$(STORE_FILE)"
    park_pointer
    start_pelorin "$MONITOR"
    wait_window 30 || { echo "the monitor did not show its window"; exit 1; }
    # What starting leaves to do (fonts, the window manager's replies) is
    # not idling; no outside sign tells when it is done.
    sleep "$SETTLE_SECONDS"
    w0=$(switches "$PELORIN_PID")
    sleep "$WAKE_SECONDS"
    w1=$(switches "$PELORIN_PID")
    kill "$PELORIN_PID"
    wait_exit "$PELORIN_PID" 10
    awk -v n="$name" -v d=$((w1 - w0)) -v s="$WAKE_SECONDS" \
        'BEGIN { printf "%-32s %6d wake-ups in %d s = %.3f /s\n", n, d, s, d / s }'
}

measure "warning off, regular update off" 0
measure "warning on, regular update off" 1
