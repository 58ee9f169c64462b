#!/usr/bin/env bash
# Installs what is missing, builds Orvessa and starts it.
set -euo pipefail
cd "$(dirname "$0")"
ORVESSA_WITH_FUZZ=0 scripts/install-deps.sh
scripts/build.sh build -DCMAKE_BUILD_TYPE=Release -DORVESSA_TESTS=OFF
exec build/orvessa "$@"
