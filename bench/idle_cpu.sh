#!/usr/bin/env bash
# CPU time the window app spends while nothing changes: starts it under a
# virtual X server, lets the intro lead to the login and settle, then reads its CPU time
# from /proc over SECONDS of idling.
#   bench/idle_cpu.sh BUILD_DIR [SECONDS]
set -euo pipefail
build="${1:?build directory}"
seconds="${2:-10}"
command -v Xvfb >/dev/null || { echo "idle: Xvfb is not installed (scripts/setup installs it)"; exit 1; }

display=":$((90 + RANDOM % 100))"
data="$(mktemp -d)"
Xvfb "$display" -screen 0 720x1280x24 -nolisten tcp >/dev/null 2>&1 &
xpid=$!
cleanup() {
  [ -n "${apid:-}" ] && kill "$apid" 2>/dev/null || true
  kill "$xpid" 2>/dev/null || true
  rm -rf "$data"
}
trap cleanup EXIT
sleep 1

DISPLAY="$display" SDL_AUDIODRIVER=dummy "$build/aula" --data "$data" >/dev/null 2>&1 &
apid=$!
sleep 7   # start-up, the intro (5 s) and the login's opening animation

ticks() { awk '{print $14 + $15}' "/proc/$apid/stat"; }
hz=$(getconf CLK_TCK)
t0=$(ticks)
start=$(date +%s.%N)
sleep "$seconds"
t1=$(ticks)
end=$(date +%s.%N)
awk -v a="$t0" -v b="$t1" -v hz="$hz" -v s="$start" -v e="$end" 'BEGIN {
  cpu = (b - a) / hz; wall = e - s;
  printf "idle: %.3f s of CPU over %.1f s of idle window (%.2f%% of one core)\n", cpu, wall, 100 * cpu / wall }'
