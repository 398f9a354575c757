# SPDX-License-Identifier: MIT
# The help and home page items on a real X server: the help page that the
# build puts beside the program reaches a browser as a file URL at the
# window's anchor, the lineage browser on PATH with UseNN and the user's
# $BROWSER without it; a missing page without UseNN brings the message box
# and starts nothing; the home page item hands an address to xdg-open, and
# the message box appears when xdg-open cannot open it, also when it says so
# only after a while, during which the window keeps answering. A browser
# that stays holds none of the monitor's descriptors: a closed monitor can be
# started again, a killed one loses its window. A desktop entry that starts
# the browser through a wrapper (flatpak run, env) is run whole.
# Usage: test_help.sh PELORIN_BINARY
source "${PELORIN_E2E_LIB:-$(dirname "$0")/lib.sh}"
source "$(dirname "${PELORIN_E2E_LIB:-$0}")/window_helpers.sh"
source "$(dirname "${PELORIN_E2E_LIB:-$0}")/browser_helpers.sh"
BUILT=$1

e2e_start 1280x1024

check "the build puts the help page beside the program" test -s "$(dirname "$BUILT")/Pelorin.htm"
# A copy of the program and its page in a folder of their own, so that the
# page can be taken away; the program is started from another folder.
mkdir -p "$E2E_TMP/prog" "$E2E_TMP/elsewhere"
cp "$BUILT" "$(dirname "$BUILT")/Pelorin.htm" "$E2E_TMP/prog/"
PELORIN_BIN="$E2E_TMP/prog/pelorin"
PAGE_URL="file://$E2E_TMP/prog/Pelorin.htm#Gamensetsumei"
cd "$E2E_TMP/elsewhere"

fake_program firefox lineage.log
fake_program my-browser default.log
fake_program xdg-open opener.log
export PATH="$E2E_TMP/fakebin:$PATH"
export BROWSER=my-browser

# UseNN on: the lineage browser on PATH.
write_store 100 100 0 UseNN=1
launch
menu_item h
expect "UseNN: the lineage browser gets the page at the anchor" 10 log_has lineage.log "$PAGE_URL"
check "UseNN: the default browser is left alone" test "$(log_lines default.log)" -eq 0

# The home page item hands an address to the opener.
menu_item j
expect "home page: xdg-open gets an address" 10 sh -c "grep -Eq '^https?://[^ ]+\$' '$E2E_TMP/opener.log'"
check "home page: no message box" no_message_box
close_monitor

# UseNN off: $BROWSER.
write_store 100 100 0 UseNN=0
launch
menu_item h
expect "no UseNN: \$BROWSER gets the page at the anchor" 10 log_has default.log "$PAGE_URL"

# The page taken away: the message box, and no browser started.
rm "$E2E_TMP/prog/Pelorin.htm"
menu_item h
expect "missing page: the message box appears" 10 message_box
check "missing page: no browser started" test "$(log_lines default.log)" -eq 1
xdotool key Return
expect "missing page: OK closes the message box" 10 no_message_box

# An opener that cannot open the address: the message box.
fake_program xdg-open opener.log 3
menu_item j
expect "home page failure: the message box appears" 10 message_box
xdotool key Return
expect "home page failure: OK closes the message box" 10 no_message_box
close_monitor

# A browser that stays, started by the help item, holds nothing of the
# monitor's: once the monitor is closed a new start has its window, and a
# monitor that is killed takes its window with it.
cp "$(dirname "$BUILT")/Pelorin.htm" "$E2E_TMP/prog/"
staying_program my-browser staying.log
launch
menu_item h
expect "staying browser: it gets the page" 10 log_has staying.log "$PAGE_URL"
BROWSER_PID=$(cat "$E2E_TMP/my-browser.pid")
E2E_PIDS+=("$BROWSER_PID")
close_monitor
check "staying browser: it still runs after the monitor closed" kill -0 "$BROWSER_PID"
launch && check "staying browser: a new start has its window" test -n "$WID"
menu_item h
expect "staying browser: the new monitor starts one too" 10 test "$(log_lines staying.log)" -eq 2
KILLED=$PELORIN_PID
kill -KILL "$KILLED"
wait "$KILLED" 2>/dev/null
expect "staying browser: a killed monitor's window goes away" 10 no_window_of "$KILLED"
kill "$(cat "$E2E_TMP/my-browser.pid")" "$BROWSER_PID" 2>/dev/null

# An opener that takes its time: the window answers meanwhile, and the
# message comes when the opener ends refusing the address.
gated_program xdg-open gated.log 3
launch
menu_item j
expect "slow opener: it gets the address" 10 sh -c "grep -Eq '^https?://' '$E2E_TMP/gated.log'"
read -r x y _ <<<"$(client_geometry "$WID")"
pointer_to $((x + 120)) $((y + 14))
xdotool click 3
expect "slow opener: the menu opens while the opener runs" 10 menu_open
xdotool key Escape
expect "slow opener: the menu closes" 10 menu_closed
check "slow opener: no message before it ends" no_message_box
touch "$E2E_TMP/xdg-open.go"
expect "slow opener: its refusal brings the message" 10 message_box
xdotool key Return
expect "slow opener: OK closes the message box" 10 no_message_box
close_monitor

# The desktop's default browser behind a wrapper: the whole Exec line of its
# entry is run, the page in place of the field code.
unset BROWSER
mkdir -p "$XDG_DATA_HOME/applications" "$E2E_TMP/wrappers"
fake_program flatpak flatpak.log
printf '[Desktop Entry]\nType=Application\nName=Firefox\nExec=%s\n' \
    "flatpak run --branch=stable --arch=x86_64 --command=firefox --file-forwarding org.mozilla.firefox @@u %u @@" \
    > "$XDG_DATA_HOME/applications/org.mozilla.firefox.desktop"
printf '[Default Applications]\ntext/html=org.mozilla.firefox.desktop\n' > "$XDG_CONFIG_HOME/mimeapps.list"
launch
menu_item h
expect "Flatpak entry: flatpak run gets the whole line with the page" 10 log_has flatpak.log \
    "run --branch=stable --arch=x86_64 --command=firefox --file-forwarding org.mozilla.firefox @@u $PAGE_URL @@"
check "Flatpak entry: no message box" no_message_box
close_monitor

# A snap entry starts with env, which only the monitor finds as a fake.
printf '#!/bin/sh\necho "$*" >> "%s"\n' "$E2E_TMP/env.log" > "$E2E_TMP/wrappers/env"
chmod +x "$E2E_TMP/wrappers/env"
printf '[Desktop Entry]\nType=Application\nName=Firefox\nExec=%s\n' \
    "env BAMF_DESKTOP_FILE_HINT=/var/lib/snapd/desktop/applications/firefox_firefox.desktop /snap/bin/firefox %u" \
    > "$XDG_DATA_HOME/applications/firefox_firefox.desktop"
printf '[Default Applications]\ntext/html=firefox_firefox.desktop\n' > "$XDG_CONFIG_HOME/mimeapps.list"
PATH="$E2E_TMP/wrappers:$PATH" launch
menu_item h
expect "snap entry: env gets the whole line with the page" 10 log_has env.log \
    "BAMF_DESKTOP_FILE_HINT=/var/lib/snapd/desktop/applications/firefox_firefox.desktop /snap/bin/firefox $PAGE_URL"
check "snap entry: no message box" no_message_box
close_monitor

e2e_finish
