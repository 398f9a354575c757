#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The low-memory warning and the history card of the real program: inside a
# 400 MiB memory-limited control group, with a session bus of its own and a
# notification service that records what it is sent, regular update off.
# Filling the group to about 95 % gives exactly one critical notification;
# freeing and taking the memory again before a minute has passed gives none,
# and a second comes only once free memory has stayed high for a minute.
# Resting the pointer on a bar opens the card, leaving closes it. Making the
# group needs root and a writable memory controller; without them the test
# is skipped.
BIN=$(readlink -f "$1")
source "${PELORIN_E2E_LIB:-$(dirname "$0")/lib.sh}"
source "$(dirname "${PELORIN_E2E_LIB:-$0}")/window_helpers.sh"
SKIP=77
LIMIT=$((400 << 20))
RECORDER=${PELORIN_NOTIFICATION_RECORDER:?path of the notification recorder}
HOG=${PELORIN_MEMORY_HOG:?path of the memory hog}

skip() { echo "SKIP: $*"; exit "$SKIP"; }

[ "$(id -u)" = 0 ] || skip "making a control group needs root"
command -v dbus-daemon >/dev/null || skip "dbus-daemon is not installed (package dbus)"
read -r KIND MOUNT < <(e2e_memory_mount)
[ -n "${KIND:-}" ] || skip "no memory controller mounted that this test can use"
GROUP="$MOUNT/pelorin-warning-$$"
mkdir "$GROUP" 2>/dev/null || skip "cannot make a group under $MOUNT"
BUS_PID=
finish_up() {
    [ -n "$BUS_PID" ] && kill "$BUS_PID" 2>/dev/null
    e2e_cleanup
    e2e_remove_group "$GROUP"
}
trap finish_up EXIT
if [ "$KIND" = legacy ]; then
    LIMIT_FILE=memory.limit_in_bytes USAGE_FILE=memory.usage_in_bytes INACTIVE=total_inactive_file
else
    LIMIT_FILE=memory.max USAGE_FILE=memory.current INACTIVE=inactive_file
fi
echo "$LIMIT" > "$GROUP/$LIMIT_FILE" 2>/dev/null || skip "cannot set $LIMIT_FILE in $GROUP"

e2e_start
# A session bus of our own, with nothing on it but the recorder.
BUS="$E2E_TMP/bus"
dbus-daemon --config-file="$(dirname "${PELORIN_E2E_LIB:-$0}")/session-bus.conf" --fork --address="unix:path=$BUS" \
    --print-pid=1 > "$E2E_TMP/bus.pid" \
    || skip "dbus-daemon does not start here"
BUS_PID=$(head -n1 "$E2E_TMP/bus.pid")
export DBUS_SESSION_BUS_ADDRESS="unix:path=$BUS"
NOTES="$E2E_TMP/notes"
: > "$NOTES"
"$RECORDER" "$NOTES" > "$E2E_TMP/recorder.out" 2>&1 &
E2E_PIDS+=($!)
wait_for 20 grep -q ready "$E2E_TMP/recorder.out" || { echo "the recorder did not start"; cat "$E2E_TMP/recorder.out"; exit 1; }

# Runs the command that follows with its first instruction already in the group.
IN_GROUP=(sh -c 'echo $$ > "$1/cgroup.procs" && shift && exec "$@"' sh "$GROUP")
notes() { wc -l < "$NOTES"; }
notes_are() { [ "$(notes)" -eq "$1" ]; }

# The full window, regular update off, warning and card as they come.
write_store 100 100 0 RegularUpdate=0
park_pointer
start_pelorin "${IN_GROUP[@]}" "$BIN"
check "the window is shown" wait_window 30
WID=$(pelorin_window)

# What the group holds now that cannot be dropped: usage less the inactive page cache.
group_used() {
    local usage inactive
    usage=$(cat "$GROUP/$USAGE_FILE")
    inactive=$(awk -v k="$INACTIVE" '$1 == k { print $2 }' "$GROUP/memory.stat")
    echo $((usage - ${inactive:-0}))
}
# The program's share once it has settled: two readings half a second apart
# within 256 KiB of each other.
used_settled() {
    local before after
    before=$(group_used); sleep 0.5; after=$(group_used)
    [ $((after - before)) -lt 262144 ] && [ $((before - after)) -lt 262144 ]
}
check "the program's memory settles" wait_for 30 used_settled
# The hog fills the group to 95 % of its limit, the program included; its
# own code and runtime take a few MiB beside what it is asked to hold.
HOG_OWN_MIB=4
HOG_MIB=$(( ((LIMIT * 95 / 100 - $(group_used)) >> 20) - HOG_OWN_MIB ))
echo "the program holds $(( $(group_used) >> 20 )) MiB; the hog takes $HOG_MIB MiB"
"${IN_GROUP[@]}" "$HOG" "$HOG_MIB" > "$E2E_TMP/hog.out" 2>&1 &
HOG_PID=$!
E2E_PIDS+=("$HOG_PID")
hog_says() { [ "$(grep -c "$1" "$E2E_TMP/hog.out")" -ge "$2" ]; }
check "the hog holds its memory" wait_for 30 hog_says held 1
FILL=$(( $(group_used) * 100 / LIMIT ))
echo "the group is ${FILL} % full"
check "the group is about 95 % full" test "$FILL" -ge 92 -a "$FILL" -le 98

check "one notification within 30 s" wait_for 30 notes_are 1
IFS=$'\t' read -r URGENCY SUMMARY BODY < "$NOTES"
echo "notification: $URGENCY | $SUMMARY | $BODY"
check "critical" test "$URGENCY" = 2
check "with a summary and the figures" test -n "$SUMMARY" -a -n "$BODY"

# Freed and taken again well within the minute: free memory did not stay
# high long enough, so no second warning. Each state is held for longer
# than two background readings (one every 10 s) so the program sees it;
# nothing outside the program tells when it has read.
kill -USR1 "$HOG_PID"
check "the hog frees" wait_for 10 hog_says freed 1
sleep 25
kill -USR2 "$HOG_PID"
check "the hog takes again" wait_for 30 hog_says held 2
sleep 25
check "no second notification before free memory held for a minute" notes_are 1

# Freed for longer than the minute, then taken again: the second warning.
kill -USR1 "$HOG_PID"
check "the hog frees again" wait_for 10 hog_says freed 2
FREED_AT=$SECONDS
# The minute runs from the first reading that sees the memory free, up to
# one interval after this, and ends at the first reading a full minute on,
# which can be another interval later: the readings' timer may run a little
# early or late, so six of its intervals may fall short of the minute.
sleep 90
check "still one notification while memory is free" notes_are 1
kill -USR2 "$HOG_PID"
check "the hog takes a third time" wait_for 30 hog_says held 3
check "a second notification after the minute" wait_for 30 notes_are 2
check "the second came more than a minute after freeing" test $((SECONDS - FREED_AT)) -gt 60
check "both critical" test "$(cut -f1 "$NOTES" | sort -u)" = 2

# The card: a window of the program's beside the monitor while the pointer
# rests on the memory bar; gone when the pointer leaves.
program_windows() { xdotool search --all --onlyvisible --pid "$PELORIN_PID" 2>/dev/null | wc -l; }
card_open() { [ "$(program_windows)" -ge 2 ]; }
card_closed() { [ "$(program_windows)" -eq 1 ]; }
check "only the monitor is shown" card_closed
read -r CX CY _ <<<"$(client_geometry "$WID")"
pointer_to $((CX + 64 + 68)) $((CY + 6 + 8))
check "the card opens on the bar" wait_for 10 card_open
CARD=$(xdotool search --all --onlyvisible --pid "$PELORIN_PID" | grep -vx "$WID" | head -n1)
check "the card is override-redirect" sh -c "xwininfo -id '$CARD' | grep -q 'Override Redirect State: yes'"
park_pointer
check "the card closes when the pointer leaves" wait_for 10 card_closed

e2e_finish
