#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in a plain build, then once more
# under AddressSanitizer and UndefinedBehaviorSanitizer so that a memory fault fails the run.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

# ./run.sh leaves the tests switched off in the same build folder.
scripts/build.sh build -DORVESSA_TESTS=ON
(cd build && ctest --output-on-failure --no-tests=error --timeout 300 -j "$jobs")

# A few seconds of fuzzing per reader, over its seeds and what earlier passes found.
if [[ "${ORVESSA_WITH_FUZZ:-1}" == 1 ]]; then fuzz/run 5; fi

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DORVESSA_SANITIZE=ON
(cd build-asan && ctest --output-on-failure --no-tests=error --timeout 600 -j "$jobs")
