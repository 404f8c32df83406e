#!/usr/bin/env python3
"""From a code to the lesson and to the first question a student can answer,
on the wall clock, through a link with a real round-trip time.

Starts the stand-in school server on loopback and, for each RTT, the RTT
proxy in front of it. For each case (an activity, typed or scanned) and
each run, the anchor client (bench/anchor_client.py) and every Aula build given
make the same code's requests through the same proxy, one after the other,
so that they share the machine's load. Aula runs a script headless on the
wall clock (--real-time): it logs in, marks the moment the code is
submitted (the confirm button tapped, or the QR picture put before the
camera), the moment the Lesson screen is up, and the moment the first
question's answer buttons are shown; the next line then answers it, which
fails unless the input gate is open.

    bench/code_to_play.py --build DIR [--aula LABEL=PATH ...] [--rtt 50,150] [--runs 5]

--build is the folder holding aula-school and demo/media (content/render
DIR/demo). Without --aula it measures DIR/aula as "aula". Prints one line
per run and a Markdown table of medians (min-max) at the end.
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

from benchlib import HERE, LOGIN, ROOT, school_server, start, stop, summary, write_config

TYPED = """type @MenuPrincipal.CampoQRCode {code}
mark code
tap BtnConfirmarCodigo
"""

# The camera shows a picture without a code until the reader is scanning
# (it starts 1 s after its screen opens).
SCANNED = """tap BtnLeitorQR
until screen LeitorQR within 10
advance 1.3
mark code
camera {qr}
until log ~ QR Code lido within 30
mark read
"""

AFTER = """until screen Lesson within 60
mark lesson
until shown @Lesson.ListaCanvas[0] within 60
{ready}
mark ready
{answer}
"""

# Code typed and scanned, QR picture, media files, the activity's own settle
# before its first question takes input (type 19 opens the gate 0.1 s after
# laying a question out), the condition that the first question's answers
# are up (and settled), and a press that fails unless the gate is open.
CASES = {
    "type 1": dict(typed="EN12A1", scanned="12001", qr="12-EN12A1.png", media=4, settle=0,
                   ready="until shown @Game_Tipo1.CampoSelect within 60",
                   answer="tap @Game_Tipo1.CampoSelect\nexpect shown @Game_Tipo1.BoxBotoes"),
    "type 19": dict(typed="EN57A3", scanned="57003", qr="57-EN57A3.png", media=5,
                    ready="until shown @Game_Tipo19.BoxBotoes/4 within 60\nadvance 0.1", settle=100,
                    answer="tap @Game_Tipo19.BoxBotoes/0\nexpect shown @Game_Tipo19.ImgResp"),
}


def limits(rtt, media, settle):
    """The protocol's own order: a connectivity check and three commands,
    then a check and a download per media file, one after another, plus a
    TCP and a TLS 1.3 handshake (one RTT each), plus the activity's settle."""
    handshakes = 2 * rtt
    lesson = 4 * rtt + handshakes
    ready = lesson + 2 * rtt * media + settle
    # The goals of making it faster than that order: 3 and 5 round trips.
    goal_lesson = 3 * rtt + handshakes + 50
    goal_ready = 5 * rtt + handshakes + settle + 50
    return lesson, ready, goal_lesson, goal_ready


def run_aula(aula, work, config, script_text):
    data = os.path.join(work, "data")
    shutil.rmtree(data, ignore_errors=True)
    os.makedirs(data)
    script = os.path.join(work, "run.script")
    with open(script, "w") as f:
        f.write(script_text)
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    out = subprocess.run([aula, "--headless", "--real-time", "--config", config, "--data", data,
                          "--script", script], cwd=ROOT, env=env, capture_output=True, text=True,
                         timeout=300)
    marks = {m.group(1): float(m.group(2)) * 1000
             for m in re.finditer(r"^mark (\S+) ([0-9.]+)$", out.stdout, re.M)}
    if out.returncode != 0 or not {"code", "lesson", "ready"} <= marks.keys():
        sys.stderr.write(out.stdout[-2000:] + out.stderr[-2000:])
        raise SystemExit("%s: the scripted run failed" % aula)
    if "read" in marks:   # a scanned code: how long the reader took to see it
        sys.stdout.write("  (code read %.0f ms after the picture was shown)\n" % (marks["read"] - marks["code"]))
    return marks["lesson"] - marks["code"], marks["ready"] - marks["code"]


def run_anchor(base, ca, code, scanned):
    argv = [sys.executable, os.path.join(HERE, "anchor_client.py"), "--base", base, "--ca", ca,
            "--code", code]
    if scanned:
        argv.append("--scanned")
    out = subprocess.run(argv, capture_output=True, text=True, timeout=120)
    m = re.search(r"anchor lesson ([0-9.]+) ready ([0-9.]+) media (\d+)", out.stdout)
    if not m:
        raise SystemExit("anchor failed: " + out.stdout + out.stderr)
    return float(m.group(1)), float(m.group(2)), int(m.group(3))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--aula", action="append", default=[], help="LABEL=PATH of an aula binary")
    parser.add_argument("--rtt", default="50,150")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--cases", default="type 1,type 19")
    parser.add_argument("--ways", default="typed,scanned")
    args = parser.parse_args()

    build = os.path.abspath(args.build)
    aulas = [a.split("=", 1) for a in args.aula] or [["aula", os.path.join(build, "aula")]]
    media = os.path.join(build, "demo", "media")
    work = tempfile.mkdtemp(prefix="aula-bench-")
    server, address, ca = school_server(build, work)
    rows = []
    try:
        load = os.getloadavg()
        print("machine: %d cores, load average %.1f %.1f %.1f at the start"
              % (os.cpu_count(), *load), flush=True)
        for rtt in [int(r) for r in args.rtt.split(",")]:
            log = os.path.join(work, "proxy-%d.log" % rtt)
            proxy, via = start([sys.executable, os.path.join(HERE, "rtt_proxy.py"), "--rtt",
                                str(rtt), "--target", address, "--log", log], "proxy on ")
            base = "https://" + via
            config = os.path.join(work, "config-%d.json" % rtt)
            write_config(config, base, ca)
            try:
                for case in args.cases.split(","):
                    c = CASES[case]
                    for way in args.ways.split(","):
                        scanned = way == "scanned"
                        code = c["scanned"] if scanned else c["typed"]
                        first = (SCANNED.format(qr=os.path.join(build, "demo", "qr", c["qr"]))
                                 if scanned else TYPED.format(code=c["typed"]))
                        blank = os.path.join(media, "Kids Club 57", "Imagens", "57_Lesson1-1_1.png")
                        script = ("camera %s\n" % blank if scanned else "") + LOGIN + first + AFTER.format(ready=c["ready"], answer=c["answer"])
                        got = {"anchor": ([], [])}
                        for label, _ in aulas:
                            got[label] = ([], [])
                        for i in range(args.runs):
                            lesson, ready, files = run_anchor(base, ca, code, scanned)
                            if files != c["media"]:
                                raise SystemExit("anchor fetched %d files, not %d" % (files, c["media"]))
                            got["anchor"][0].append(lesson)
                            got["anchor"][1].append(ready)
                            line = "rtt %d %s %s run %d: anchor %.0f/%.0f" % (rtt, case, way, i + 1,
                                                                            lesson, ready)
                            for label, aula in aulas:
                                lesson, ready = run_aula(aula, work, config, script)
                                got[label][0].append(lesson)
                                got[label][1].append(ready)
                                line += ", %s %.0f/%.0f" % (label, lesson, ready)
                            print(line, flush=True)
                        rows.append((rtt, case, way, c, got))
            finally:
                stop(proxy)
    finally:
        stop(server)
    load = os.getloadavg()
    print("load average %.1f %.1f %.1f at the end\n" % load)

    labels = [l for l, _ in aulas]
    head = "| what | RTT | limit | goal | anchor | " + " | ".join(labels) + " | " + \
        " | ".join("%s / limit" % l for l in labels) + " |"
    print(head)
    print("|" + "---|" * (head.count("|") - 1))
    for rtt, case, way, c, got in rows:
        lim_l, lim_r, goal_l, goal_r = limits(rtt, c["media"], c["settle"])
        for k, what, lim, goal in ((0, "→ Lesson", lim_l, goal_l),
                                   (1, "→ first question answerable", lim_r, goal_r)):
            cells = [summary(got[l][k]) for l in ["anchor"] + labels]
            ratios = ["%.2f" % (statistics.median(got[l][k]) / lim) for l in labels]
            print("| %s code %s, %s | %d | %d | %d | %s | %s |"
                  % (way, what, case, rtt, lim, goal, " | ".join(cells), " | ".join(ratios)))
    shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
