#!/usr/bin/env bash
# Wall-clock time from the intro to the login in a real window with no
# input: each run starts the app under a virtual X server with a scripted
# run in the window (--window), stamps the script's first line (the intro
# is shown) and the line printed once the login panel is shown, and prints
# the median, minimum and maximum over RUNS runs. The intro is designed to
# take 5 s.
#   bench/intro_window.sh BUILD_DIR [RUNS]
set -euo pipefail
build="${1:?build directory}"
runs="${2:-7}"
command -v xvfb-run >/dev/null || { echo "intro: xvfb-run is not installed (scripts/setup installs it)"; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cat >"$work/intro.script" <<'SCRIPT'
until screen Inicio within 5
dump Inicio/Fundo
until shown PainelLogin within 30
dump PainelLogin/Logo
SCRIPT

times=()
for i in $(seq "$runs"); do
  rm -rf "$work/data"
  # Each line of the run, stamped as it arrives (the runner flushes after
  # every command).
  xvfb-run -a -s "-screen 0 720x1280x24" env SDL_AUDIODRIVER=dummy \
    "$build/aula" --window --data "$work/data" --script "$work/intro.script" 2>/dev/null |
    while IFS= read -r line; do printf '%s %s\n' "$(date +%s.%N)" "${line:0:40}"; done >"$work/stamps"
  if [ "$(wc -l <"$work/stamps")" -ne 2 ] || grep -q FAIL "$work/stamps"; then
    echo "intro: run $i did not reach the login:" >&2
    cat "$work/stamps" >&2
    exit 1
  fi
  t=$(awk 'NR == 1 { a = $1 } NR == 2 { printf "%.3f", $1 - a }' "$work/stamps")
  echo "intro: run $i: $t s"
  times+=("$t")
done
printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END {
  m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
  printf "intro: to the login in median %.3f s, min %.3f s, max %.3f s over %d runs (designed: 5 s)\n", m, v[1], v[NR], NR }'
