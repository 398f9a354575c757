#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Pelorin (release, in build/) and runs it. On a machine without a
# display it runs the monitor for a few seconds on a private X server, saves
# a screenshot in build/ and prints its path.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target pelorin -j"$(nproc)"
if [ -n "${DISPLAY:-}" ]; then
    exec build/pelorin "$@"
fi
# Everything the private session below calls; a missing one is named here
# instead of showing up as a window that never appeared.
for tool in Xvfb openbox xdpyinfo xprop xdotool import; do
    command -v "$tool" >/dev/null || { echo "run.sh: $tool is not installed (scripts/deps.sh installs it)" >&2; exit 1; }
done
source tests/e2e/lib.sh
e2e_start 1024x768
start_pelorin "$PWD/build/pelorin" "$@"
wait_window 30 || { echo "the monitor window did not appear" >&2; cat "$E2E_TMP/pelorin.log" >&2; exit 1; }
# Two readings, so the bars show a change.
sleep 3
shot="$PWD/build/pelorin-screenshot.png"
import -window root "$shot"
echo "screenshot: $shot"
