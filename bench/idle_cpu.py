#!/usr/bin/env python3
"""CPU time of the window app while nothing changes, in the real window
loop, beside a plain SDL window waiting for events.

Under a virtual X server, each run starts the app in a window with a script
(`aula --window --script`: the same window loop as the app's own, frames are
its wake-ups on the real clock) that reaches a screen, lets it settle for 2 s
and then idles; from the moment the script says so, the app's CPU time is
read from /proc over SECONDS. The screens: the login panel (after the
intro), the home panel (logged in) and the type-1 lesson (book 12, EN12A1)
waiting for the first answer, its recordings downloaded from the stand-in
school server. The anchor, in the same run: bench_idle_window, an SDL
window that presented one frame and waits in SDL_WaitEvent.

    bench/idle_cpu.py --build DIR [--seconds 10] [--runs 5] [--aula PATH]
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time

from benchlib import LOGIN, ROOT, school_server, stop, summary, write_config

SIGNAL = "prefs idle-from-here\n"   # prints "(none)" when the screen is settled
SCREENS = {
    "login panel": "until shown PainelLogin within 30\nadvance 2\n" + SIGNAL,
    "home panel": LOGIN + "advance 2\n" + SIGNAL,
    "type-1 lesson waiting for an answer": LOGIN + "type @MenuPrincipal.CampoQRCode EN12A1\n"
    "tap BtnConfirmarCodigo\nuntil screen Lesson within 30\n"
    "until shown @Game_Tipo1.CampoSelect within 30\nadvance 2\n" + SIGNAL,
}


def ticks(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])   # utime + stime


def measure(argv, ready, seconds, env):
    """CPU seconds of the process over SECONDS from the line READY on."""
    p = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                         env=env, cwd=ROOT)
    try:
        for line in p.stdout:
            if line.strip() == ready:
                break
            if line.startswith("FAIL"):
                raise SystemExit("idle: %s: %s" % (argv[0], line.strip()))
        else:
            raise SystemExit("idle: %s ended before it was idle" % argv[0])
        hz = os.sysconf("SC_CLK_TCK")
        t0, w0 = ticks(p.pid), time.monotonic()
        time.sleep(seconds)
        t1, w1 = ticks(p.pid), time.monotonic()
        return (t1 - t0) / hz, w1 - w0
    finally:
        stop(p)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--aula", help="the aula binary (default BUILD/aula)")
    parser.add_argument("--seconds", type=float, default=10)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    aula = os.path.abspath(args.aula or os.path.join(build, "aula"))
    anchor = os.path.join(build, "bench", "bench_idle_window")

    work = tempfile.mkdtemp(prefix="aula-idle-")
    r, w = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "720x1280x24",
                             "-nolisten", "tcp"], pass_fds=(w,), stderr=subprocess.DEVNULL)
    os.close(w)
    display = ":" + os.read(r, 32).decode().strip()
    os.close(r)
    time.sleep(0.5)
    if xvfb.poll() is not None or display == ":":
        # Two servers started at once can race for one display number.
        raise SystemExit("idle: Xvfb did not stay up; run one idle_cpu.py at a time")
    server, address, ca = school_server(build, work)
    config = os.path.join(work, "config.json")
    write_config(config, "https://" + address, ca)
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
    cpu = {name: [] for name in ["anchor"] + list(SCREENS)}
    try:
        print("machine: %d cores, load average %.1f %.1f %.1f at the start"
              % (os.cpu_count(), *os.getloadavg()), flush=True)
        for i in range(args.runs):
            used, wall = measure([anchor], "ready", args.seconds, env)
            cpu["anchor"].append(100 * used / wall)
            for name, text in SCREENS.items():
                script = os.path.join(work, "idle.script")
                with open(script, "w") as f:
                    f.write(text + "advance %d\n" % (args.seconds + 30))
                data = os.path.join(work, "data-%d" % i, name.replace(" ", "-"))
                os.makedirs(data)
                used, wall = measure([aula, "--window", "--config", config, "--data", data,
                                      "--script", script], "(none)", args.seconds, env)
                cpu[name].append(100 * used / wall)
            print("run %d: " % (i + 1) + ", ".join("%s %.2f %%" % (k, v[-1]) for k, v in cpu.items()),
                  flush=True)
    finally:
        stop(server)
        stop(xvfb)
    print("load average %.1f %.1f %.1f at the end\n" % os.getloadavg())
    print("| screen | CPU, %% of one core over %.0f s: median (min–max) |" % args.seconds)
    print("|---|---|")
    for name, values in cpu.items():
        label = "plain SDL window waiting for events" if name == "anchor" else name
        print("| %s | %s |" % (label, summary(values, 2)))


if __name__ == "__main__":
    sys.exit(main())
