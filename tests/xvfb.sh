#!/usr/bin/env bash
# xvfb.sh start|stop DISPLAYNUMBER PIDFILE
# Starts (or stops) the Xvfb that the GUI tests of one build tree share:
# one 800x600x24 screen, no access control beyond the local socket.
set -u
cmd=$1; num=$2; pidfile=$3
case "$cmd" in
  start)
    if [ -f "$pidfile" ] && kill -0 "$(cat "$pidfile")" 2>/dev/null; then
      kill "$(cat "$pidfile")" 2>/dev/null; sleep 0.2
    fi
    rm -f "/tmp/.X${num}-lock" "/tmp/.X11-unix/X${num}"
    # No -noreset: the server resets when a test program leaves, so no
    # keyboard or focus state of one test reaches the next.
    Xvfb ":${num}" -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
    echo $! > "$pidfile"
    for _ in $(seq 1 100); do
      if [ -S "/tmp/.X11-unix/X${num}" ]; then exit 0; fi
      if ! kill -0 "$(cat "$pidfile")" 2>/dev/null; then
        echo "xvfb.sh: Xvfb :${num} did not start" >&2; exit 1
      fi
      sleep 0.1
    done
    echo "xvfb.sh: Xvfb :${num} did not come up" >&2; exit 1 ;;
  stop)
    if [ -f "$pidfile" ]; then kill "$(cat "$pidfile")" 2>/dev/null; rm -f "$pidfile"; fi
    exit 0 ;;
  *) echo "usage: xvfb.sh start|stop N PIDFILE" >&2; exit 2 ;;
esac
