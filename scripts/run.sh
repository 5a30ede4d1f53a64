#!/usr/bin/env bash
# Sets up and runs the client against the built-in demo operator site on loopback.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
echo "run: the client's windows are not built yet; the build above is all this command does for now." >&2
exit 1
