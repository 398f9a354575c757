#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that every tracked C++ file is formatted as .clang-format says;
# prints each difference and exits non-zero when there is one. Changes
# nothing. The style file is tuned for Debian 12's clang-format (14): another
# version may place a few lines differently.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
if ! command -v clang-format >/dev/null; then
    echo "format-check: clang-format is not installed (bash scripts/deps.sh test)" >&2
    exit 77
fi
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "format-check: not a git checkout; the tracked files cannot be listed" >&2
    exit 77
fi
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${#files[@]}" -eq 0 ]; then
    echo "format-check: no C++ files tracked" >&2
    exit 1
fi
clang-format --dry-run --Werror --style=file "${files[@]}"
