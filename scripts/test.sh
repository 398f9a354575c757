#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Pelorin with the sanitizers, runs the fuzzers for a bounded time and
# every test through ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DPELORIN_TESTS=ON -DPELORIN_SANITIZE=ON >/dev/null
cmake --build build-test -j"$(nproc)"
status=0
# The fuzzers first, so that ctest's summary closes the output.
bash scripts/fuzz.sh || status=1
(cd build-test && ctest --output-on-failure --timeout 300 -j2) || status=1
exit "$status"
