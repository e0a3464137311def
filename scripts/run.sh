#!/usr/bin/env bash
# Builds the optimised program, creates the embedded demo database on first use, and starts
# the program logged in to it with the operating-system account (no password needed).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh release
bin=build/release/bin
demo_tns=DEMO
ocilite_home=${OCILITE_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/ocilite}
if [ ! -f "$ocilite_home/$demo_tns/catalog.db" ]; then
    echo "Creating the demo database $demo_tns in $ocilite_home"
    "$bin/ocilite-admin" create-db "$demo_tns"
    "$bin/ocilite-admin" load-demo "$demo_tns"
fi
export OCI_PATH=${OCI_PATH:-$PWD/$bin}
exec "$bin/tarnwick" "-USER=/@$demo_tns" "$@"
