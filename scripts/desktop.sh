# Sourced by the scripts that drive the built program on a desktop: a temporary demo database
# and settings store in $work, and Xvfb with openbox on $display (both set by the caller, with
# bin_dir, the program's folder); the servers' ids go into the array pids.
export OCILITE_HOME=$work/ocilite XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data HOME=$work
export OCI_PATH=$(realpath "$bin_dir") QT_QPA_PLATFORM=xcb
# This bare desktop has no session bus. With no address at all the bus library starts one by
# forking the program, and a sanitizer build's child can hang for ever on a lock another thread
# held; an address that leads nowhere just fails.
export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-session-bus
"$bin_dir/ocilite-admin" create-db DEMO >/dev/null
"$bin_dir/ocilite-admin" load-demo DEMO >/dev/null

Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 & pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 & pids+=($!)
