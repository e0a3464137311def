#!/usr/bin/env bash
# Builds the optimised program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh release
# The embedded demo database (TNS name DEMO), owned by this user's schema: external login.
demo_home=${OCILITE_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/ocilite}
if [ ! -f "$demo_home/DEMO/catalog.db" ]; then
    build/release/bin/ocilite-admin create-db DEMO
    build/release/bin/ocilite-admin load-demo DEMO
fi
exec build/release/bin/tarnwick "$@"
