#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What a reading every second costs, set against the floor program: the
# smallest Qt Widgets window that shows Japanese text and sets it every
# second. Both run at once on one private X server under openbox, each
# refreshing every second (the monitor from its store), the cursor away from
# both; counted is the on-CPU time of all their threads over SECS seconds,
# from the scheduler's own nanosecond count, which the load of the machine
# changes far less than wall time.
#
# Each round is measured twice, the machine in two states:
#   in use  bench/churn/memory_churn.cpp moves free memory every quarter
#           second, as a desktop's programs do, so both windows have a new
#           figure to draw at nearly every reading;
#   idle    nothing else runs. The floor shows MemFree, which an idle machine
#           can hold to the kilobyte for minutes (freed pages wait in per-CPU
#           lists it does not count), so it reads but seldom draws; the
#           monitor shows what may still be taken, which moves with the page
#           cache, and its difference rows go back to zero a second after
#           each change, so it draws far more often than the floor.
# "writes" counts each program's write calls (its X requests go out in
# them), to show how often each one drew.
#
#   bench/refresh_cost.sh [MONITOR]
#   MONITOR     the program to measure (default: build-rel/pelorin, built
#               here as Release if missing)
#   FLOOR_SRC   the floor program's source (default: ../shared/bench/floor.cpp
#               beside the checkout); built with g++ -O2
#   SECS=120    counted seconds        ROUNDS=1  runs, each printed
#   STATES="in-use idle"  the states measured in each round
#   CALLGRIND=1 also count instructions per second of refreshing under
#               callgrind (needs valgrind): steady state, after start-up
#
# Prints each program's milliseconds and the ratio monitor / floor, with the
# load average before and after (other builds on the machine make the
# figures drift; prefer a quiet machine and several rounds).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
SECS=${SECS:-120}
ROUNDS=${ROUNDS:-1}
FLOOR_SRC=${FLOOR_SRC:-$ROOT/../shared/bench/floor.cpp}
MONITOR=${1:-$ROOT/build-rel/pelorin}

[ -f "$FLOOR_SRC" ] || { echo "floor program not found: $FLOOR_SRC (set FLOOR_SRC)" >&2; exit 2; }
if [ ! -x "$MONITOR" ]; then
    cmake -S . -B build-rel -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build-rel --target pelorin -j"${JOBS:-2}" >/dev/null
fi

source tests/e2e/lib.sh
source tests/e2e/window_helpers.sh
trap 'set +e; e2e_cleanup' EXIT
e2e_start 1280x1024

FLOOR="$E2E_TMP/floor"
g++ -O2 -fPIC -std=c++17 "$FLOOR_SRC" -o "$FLOOR" $(pkg-config --cflags --libs Qt6Widgets)
CHURN="$E2E_TMP/memory_churn"
g++ -O2 -std=c++17 bench/churn/memory_churn.cpp -o "$CHURN"
LOG="$E2E_TMP/run.log"

cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ sum += $1 } END { printf "%d", sum }'; }
writes() { awk '$1 == "syscw:" { print $2 }' /proc/"$1"/io; }
window_of() { wait_for 30 sh -c "xdotool search --onlyvisible --pid $1 >/dev/null"; }
stop() { kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; }

# cpu_round STATE: both programs started together, a settling span of 3 s
# after both windows show, then SECS counted seconds.
cpu_round() {
    local state=$1 churn=
    if [ "$state" = in-use ]; then
        "$CHURN" &
        churn=$!
        E2E_PIDS+=("$churn")
    fi
    write_store 100 100 0 RegularUpdate=1 UpdateInterval=1
    xdotool mousemove 1279 1023
    "$MONITOR" >>"$LOG" 2>&1 &
    local mon=$!
    E2E_PIDS+=("$mon")
    "$FLOOR" >>"$LOG" 2>&1 &
    local flo=$!
    E2E_PIDS+=("$flo")
    window_of "$mon" || { echo "monitor: no window" >&2; cat "$LOG" >&2; exit 1; }
    window_of "$flo" || { echo "floor: no window" >&2; exit 1; }
    sleep 3
    local load m0 f0 m1 f1 mw0 fw0 mw1 fw1
    load=$(cut -d' ' -f1-3 /proc/loadavg)
    m0=$(cpu_ns "$mon"); f0=$(cpu_ns "$flo"); mw0=$(writes "$mon"); fw0=$(writes "$flo")
    sleep "$SECS"
    m1=$(cpu_ns "$mon"); f1=$(cpu_ns "$flo"); mw1=$(writes "$mon"); fw1=$(writes "$flo")
    stop "$mon"; stop "$flo"
    [ -z "$churn" ] || stop "$churn"
    awk -v m=$((m1 - m0)) -v f=$((f1 - f0)) -v s="$SECS" -v st="$state" -v mw=$((mw1 - mw0)) -v fw=$((fw1 - fw0)) \
        -v l0="$load" -v l1="$(cut -d' ' -f1-3 /proc/loadavg)" 'BEGIN {
        printf "%-6s CPU over %d s, refreshing every second: monitor %.1f ms, floor %.1f ms, ratio %.2fx (goal <= 1.0x: %s)  [writes %d / %d; load %s -> %s]\n",
               st, s, m / 1e6, f / 1e6, m / f, m <= f ? "met" : "missed", mw, fw, l0, l1 }'
}

# callgrind_rate NAME PROGRAM: instructions of all threads over 30 s of
# refreshing on the machine in use, counted from 60 s after start (start-up
# under valgrind is slow).
callgrind_rate() {
    local out="$E2E_TMP/cg.$1" pid
    write_store 100 100 0 RegularUpdate=1 UpdateInterval=1
    valgrind --tool=callgrind --callgrind-out-file="$out.%p" "$2" >>"$LOG" 2>&1 &
    pid=$!
    E2E_PIDS+=("$pid")
    sleep 60
    callgrind_control -z "$pid" >/dev/null 2>&1
    sleep 30
    callgrind_control -d "$pid" >/dev/null 2>&1
    sleep 1
    stop "$pid"
    callgrind_annotate "$out".*.1 | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }'
}

echo "installed faces: $(fc-list | wc -l); monitor: $MONITOR; floor: $FLOOR_SRC"
for ((round = 1; round <= ROUNDS; round++)); do
    for state in ${STATES:-in-use idle}; do
        cpu_round "$state"
    done
done
if [ "${CALLGRIND:-0}" = 1 ]; then
    xdotool mousemove 1279 1023
    "$CHURN" &
    E2E_PIDS+=("$!")
    m=$(callgrind_rate monitor "$MONITOR")
    f=$(callgrind_rate floor "$FLOOR")
    awk -v m="$m" -v f="$f" 'BEGIN {
        printf "instructions per refresh (callgrind, 30 s, in use): monitor %.0f, floor %.0f, ratio %.2fx\n", m / 30, f / 30, m / f }'
fi
