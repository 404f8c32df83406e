#!/usr/bin/env bash
# Memory of a real picture lesson in a window, beside its anchor, a plain
# SDL window (bench_plain_window) of the same size with the same renderer,
# in the same run. The lesson is type 19 of the demo (book 57, EN57A3: five
# pictures), reached through the stand-in server as a student would, then
# left waiting on its first question for 3 s. Each figure is one process
# under a virtual X server: its peak RSS (the kernel's VmHWM) and its peak
# anonymous RSS (the memory it made itself: heap, stacks, the GL driver's
# buffers; no library code), sampled every 20 ms. Median, minimum and
# maximum of RUNS. AULA measures another build of the app (an older one:
# before and after) with this build's anchor, server and demo media. Both
# draw with the renderer the app picks on this machine (software without a
# GPU render node) unless AULA_RENDERER says software or gpu.
#   bench/memory_window.sh BUILD_DIR [RUNS] [AULA]
set -euo pipefail
build="$(realpath "${1:?build directory}")"
runs="${2:-5}"
app="$(realpath "${3:-$build/aula}")"
root="$(cd "$(dirname "$0")/.." && pwd)"
command -v xvfb-run >/dev/null || { echo "memory: xvfb-run is not installed (scripts/setup installs it)"; exit 1; }
[ -x "$build/bench/bench_plain_window" ] || { echo "memory: build $build/bench/bench_plain_window first"; exit 1; }
[ -d "$build/demo/media" ] || { echo "memory: render the demo media first: content/render $build/demo"; exit 1; }

kind="${AULA_RENDERER:-auto}"
if [ "$kind" != software ] && [ "$kind" != gpu ]; then
  kind=software
  compgen -G "/dev/dri/renderD*" >/dev/null && kind=gpu
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cat >"$work/lesson.script" <<'SCRIPT'
#! server
open MenuPrincipal
type @MenuPrincipal.CampoUsuarioSenha[0] aluno1
type @MenuPrincipal.CampoUsuarioSenha[1] aula-aluno1
tap @MenuPrincipal.BtnLogin
until shown @MenuPrincipal.ListaCanvas[2] within 10
type @MenuPrincipal.CampoQRCode EN57A3
tap BtnConfirmarCodigo
until screen Lesson within 15
until shown @Lesson.ListaCanvas[0] within 30
expect text @Game_Tipo19.CampoPergunta == Find the circle.
expect shown @Game_Tipo19.BoxBotoes/4
advance 3
SCRIPT

# measure OUT PROGRAM ARGS...: runs it, writes "PEAK_RSS PEAK_ANON" in MB.
cat >"$work/measure" <<'MEASURE'
#!/usr/bin/env bash
out="$1"
shift
"$@" &
pid=$!
anon=0 hwm=0
while [ -r "/proc/$pid/status" ]; do
  read -r a h < <(awk '/^RssAnon:/ { a = $2 } /^VmHWM:/ { h = $2 } END { print a + 0, h + 0 }' "/proc/$pid/status" 2>/dev/null || echo "0 0")
  [ "$a" -gt "$anon" ] && anon=$a
  [ "$h" -gt "$hwm" ] && hwm=$h
  sleep 0.02
done
status=0
wait "$pid" || status=$?
awk -v h="$hwm" -v a="$anon" 'BEGIN { printf "%.1f %.1f\n", h / 1024, a / 1024 }' >"$out"
exit $status
MEASURE
chmod +x "$work/measure"

# tests/e2e/run-script starts the stand-in server and runs the app
# headless; this stand-in for the app runs it in a window instead.
cat >"$work/aula" <<APP
#!/usr/bin/env bash
args=()
for a in "\$@"; do [ "\$a" = --headless ] && a=--window; args+=("\$a"); done
exec "$work/measure" "$work/peak" "$app" "\${args[@]}"
APP
chmod +x "$work/aula"

median() { sort -n | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.1f %.1f %.1f\n", m, v[1], v[NR] }'; }
xvfb() { xvfb-run -a -s "-screen 0 720x1280x24" env SDL_AUDIODRIVER=dummy AULA_RENDERER="$kind" "$@"; }

plain=() plain_anon=() lesson=() lesson_anon=()
for i in $(seq "$runs"); do
  rm -f "$work/peak"
  xvfb "$work/measure" "$work/peak" "$build/bench/bench_plain_window" 3 405x720 "$kind"
  read -r h a <"$work/peak"
  plain+=("$h") plain_anon+=("$a")
  rm -f "$work/peak"
  if ! AULA_BUILD_DIR="$build" AULA_SOURCE_DIR="$root" xvfb "$root/tests/e2e/run-script" "$work/aula" "$build/aula-school" "$work/lesson.script" >"$work/out" 2>&1; then
    echo "memory: run $i did not reach the lesson's question:" >&2
    cat "$work/out" >&2
    exit 1
  fi
  read -r h a <"$work/peak"
  lesson+=("$h") lesson_anon+=("$a")
  echo "memory: run $i: peak RSS / anonymous: plain SDL window ${plain[-1]} / ${plain_anon[-1]} MB, lesson $h / $a MB"
done
read -r pm pmin pmax < <(printf '%s\n' "${plain[@]}" | median)
read -r lm lmin lmax < <(printf '%s\n' "${lesson[@]}" | median)
read -r pa _ _ < <(printf '%s\n' "${plain_anon[@]}" | median)
read -r la _ _ < <(printf '%s\n' "${lesson_anon[@]}" | median)
echo "memory: renderer: $kind"
echo "memory: plain SDL window 405x720: peak RSS median $pm MB (min $pmin, max $pmax), anonymous $pa MB, over $runs runs"
echo "memory: type-19 lesson in the window: peak RSS median $lm MB (min $lmin, max $lmax), anonymous $la MB, over $runs runs"
awk -v l="$lm" -v p="$pm" -v la="$la" -v pa="$pa" 'BEGIN {
  printf "memory: the lesson above the plain window: %.1f MB of peak RSS, %.1f MB of anonymous memory (goal: within 10 MB)\n", l - p, la - pa }'
