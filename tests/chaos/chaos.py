#!/usr/bin/env python3
"""Chaos runs: the app against a faulty stand-in server, and kill -9 during
lessons.

  tests/chaos/chaos.py BUILD lessons [--quick]   every lesson script under upload/media faults
  tests/chaos/chaos.py BUILD codes [--quick]     every demo code under command faults
  tests/chaos/chaos.py BUILD kills [N]           N kills (default 100) at random moments of lessons

lessons: each scripted lesson of tests/e2e plays against aula-school
--faults with a rule set of its own (uploads answering 500, dropped, garbage,
truncated or slow; media slow; the connectivity check dropping); the script
must pass as it does without faults (no crash, the flow unchanged). Then the
server comes back without faults, the app starts again on the same data and
opens its home panel: the outbox must empty, and every answer and report the
app queued must be in the server's state.

codes: a professor types every code of every demo book while the commands
of a code (pegaDadosQR, pegaAtvsLivro, adm_pega_livros) answer 500, garbage,
truncated pages or nothing; each must end in the error popup with the loading
overlay gone. Then, faults stopped, every code opens its lesson.

kills: a lesson runs with its uploads failing, and the app is killed with
SIGKILL at a random moment, again and again on the same data folder. After
every kill: PRAGMA integrity_check on the store, the app starts and reads it,
no right answer recorded before is lost, and no queued upload vanished. At the
end the server comes back and the queue is delivered.

Prints one line per run and a summary; exits 1 on the first broken property.
"""
import json
import os
import random
import re
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
E2E = ROOT / "tests" / "e2e"

# Fault rule sets for the uploads, the media and the connectivity check.
UPLOAD = ["registraAtvQR", "trabalho_aluno"]
MEDIA = "/nimbozerkonew/NimboQR/"
TRUNCATED = '<!DOCTYPE html>\n<html><body><form><span id="Label'
GARBAGE = "\x00\xff garbage \x1b[31m%s%n <<<>>> ^^^ $$ ###"


def upload_rules(effect):
    return [dict(command=c, **effect) for c in UPLOAD]


LESSON_PROFILES = {
    "uploads-500": upload_rules({"status": 500}),
    "uploads-dropped": upload_rules({"close": True}),
    "uploads-garbage": upload_rules({"body": GARBAGE}),
    "uploads-truncated": upload_rules({"body": TRUNCATED}),
    "uploads-slow": upload_rules({"delay_ms": 3000, "status": 503}),
    "uploads-media-500": upload_rules({"status": 500}) + [{"path_prefix": MEDIA, "delay_ms": 200}],
    "media-and-check-slow": [{"path_prefix": MEDIA, "delay_ms": 400}, {"path": "/conectividade", "delay_ms": 1500}]
                            + upload_rules({"status": 502}),
}

CODE_COMMANDS = ["pegaDadosQR", "pegaAtvsLivro", "adm_pega_livros"]
CODE_PROFILES = {
    "500": {"status": 500},
    "garbage": {"body": GARBAGE},
    "truncated": {"body": TRUNCATED},
    "dropped": {"close": True},
    "slow-503": {"delay_ms": 1500, "status": 503},
    "net-dropped": None,   # the connectivity check dropped: offline
}


class Failure(Exception):
    pass


def keep(build, work, name):
    """The folder of a failed run, for a look: BUILD/chaos-failed/NAME."""
    dest = build / "chaos-failed" / name
    shutil.rmtree(dest, ignore_errors=True)
    shutil.copytree(work, dest, ignore=shutil.ignore_patterns("*.pipe"))
    print("chaos: kept %s" % dest, file=sys.stderr)


def check(cond, msg):
    if not cond:
        raise Failure(msg)


class Server:
    """aula-school on a free port with the demo content."""

    def __init__(self, build, work, faults=None):
        self.build, self.work = build, work
        certs = build / "e2e" / "certs"
        subprocess.run([str(ROOT / "scripts" / "make-certs"), str(certs)], check=True, stdout=subprocess.DEVNULL)
        self.certs = certs
        args = [str(build / "aula-school"), "--content", str(ROOT / "content"), "--media", str(build / "demo" / "media"),
                "--listen", "127.0.0.1:0", "--cert", str(certs / "server.crt"), "--key", str(certs / "server.key"),
                "--state", str(work / "school.db"), "--requests-log", str(work / "requests.log")]
        if faults is not None:
            (work / "faults.json").write_text(json.dumps(faults))
            args += ["--faults", str(work / "faults.json")]
        self.proc = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=open(work / "school.err", "a"), text=True)
        line = self.proc.stdout.readline()
        m = re.match(r"listening on (\S+)", line)
        check(m, "the school server did not start: " + (work / "school.err").read_text()[-2000:])
        self.base = "https://" + m.group(1)

    def config(self):
        f = self.work / "config.json"
        f.write_text(json.dumps({"production": self.base, "staging": self.base,
                                 "portal": self.base + "/plx/infrastructure/aluno_index.html",
                                 "connectivity": self.base + "/conectividade",
                                 "ca_file": str(self.certs / "ca.crt")}))
        return f

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=30)


def run_app(build, work, script_text, config, timeout=600):
    """One headless run of the app on work/data; (exit status, output)."""
    script = work / "run.script"
    script.write_text(script_text.replace("@BUILD@", str(build)))
    p = subprocess.run([str(build / "aula"), "--headless", "--data", str(work / "data"), "--config", str(config),
                        "--script", str(script)], cwd=ROOT, capture_output=True, text=True, timeout=timeout)
    return p.returncode, p.stdout + p.stderr


def app_log(work):
    f = work / "data" / "aula.log"
    return f.read_text(errors="replace") if f.exists() else ""


def queued(log):
    """The uploads the app put in its outbox: (command, {key: value})."""
    out = []
    for m in re.finditer(r"FILA ENVIO guardado: #\d+ (\S+) (.*?) \(\d+ na fila\)", log):
        params = dict(re.findall(r"(\w+)=(.*?)(?= \w+=|$)", m.group(2)))
        out.append((m.group(1), params))
    return out


def delivered(work):
    db = sqlite3.connect(work / "school.db")
    q = db.execute("SELECT id_aluno, id_dados_jogos, acerto FROM questao").fetchall()
    r = db.execute("SELECT id_aluno, score, nivel FROM relatorio").fetchall()
    db.close()
    return q, r


def check_delivered(work, entries):
    q, r = delivered(work)
    questoes = [(str(a), str(d), str(s)) for a, d, s in q]
    relatorios = [(str(a), str(s), str(n)) for a, s, n in r]
    for cmd, p in entries:
        if cmd == "registraAtvQR":
            key = (p.get("idAluno"), p.get("idDadosJogos"), p.get("acerto"))
            check(key in questoes, "answer %s never reached the server" % (key,))
        elif cmd == "trabalho_aluno":
            key = (p.get("id_aluno"), p.get("score"), p.get("nivel"))
            check(key in relatorios, "report %s never reached the server" % (key,))
    return len(questoes), len(relatorios)


DELIVER = """open MenuPrincipal
until shown @MenuPrincipal.ListaCanvas[2] within 10
until hidden @MenuPrincipal.CampoFilaEnvio within 300
expect hidden CanvasLoading
prefs FilaEnvio
"""


def fila_vazia(out):
    """Whether `prefs FilaEnvio` printed an empty queue."""
    for line in out.splitlines():
        if line == "(none)":
            return True
        if line.startswith('{"Proximo"'):
            return json.loads(line).get("Envios") == []
    return False


# The bounded run of scripts/test: three families, three upload faults.
QUICK_LESSONS = ["lesson_tipo1_review", "tipo17_tocando", "tipo5_cores"]


def lesson_scripts(quick):
    out = []
    for f in sorted(E2E.glob("*.script")):
        text = f.read_text()
        # The scripts that play an activity against the server.
        if "#! server\n" not in text or "until screen Lesson" not in text:
            continue
        # It switches the network itself, a check of its own on the outbox.
        if "network off" in text:
            continue
        out.append(f)
    if quick:
        out = [f for f in out if f.stem in QUICK_LESSONS]
    return out


# Lines that wait for an upload's reply: under upload faults it comes only
# once the faults stop, which the delivery phase checks.
UPLOAD_CHECKS = re.compile(r"log ~ (RESP GRAVACAO|FILA ENVIO enviado)")


def body(text):
    return "\n".join(l for l in text.splitlines()
                     if not l.startswith("#!") and not UPLOAD_CHECKS.search(l)) + "\n"


def run_lessons(build, quick):
    profiles = list(LESSON_PROFILES.items())
    runs = 0
    for i, script in enumerate(lesson_scripts(quick)):
        name, rules = profiles[i % len(profiles)]
        with tempfile.TemporaryDirectory(prefix="aula-chaos-") as w:
            work = Path(w)
            t0 = time.time()
            srv = Server(build, work, rules)
            try:
                status, out = run_app(build, work, body(script.read_text()), srv.config())
            finally:
                srv.stop()
            check(status == 0, "%s under %s: the script failed:\n%s" % (script.name, name, out[-3000:]))
            entries = queued(app_log(work))
            srv = Server(build, work)
            try:
                status, out = run_app(build, work, DELIVER, srv.config())
            finally:
                srv.stop()
            check(status == 0, "%s under %s: the outbox did not empty once the faults stopped:\n%s"
                  % (script.name, name, out[-3000:]))
            check(fila_vazia(out), "%s: the outbox still holds entries" % script.name)
            try:
                nq, nr = check_delivered(work, entries)
            except Failure:
                keep(build, work, script.stem)
                raise
            runs += 1
            print("lessons: %-28s %-22s ok: %d uploads queued, server holds %d answers and %d reports (%.0f s)"
                  % (script.stem, name, len(entries), nq, nr, time.time() - t0), flush=True)
    return runs


def demo_codes(quick):
    codes = []
    for f in sorted((ROOT / "content" / "books").glob("*.json")):
        info = json.loads(f.read_text())
        for l in info["Lessons"]:
            codes.append(l["Codigo_str"])
    return codes[:4] if quick else codes


LOGIN_PROFESSOR = """open MenuPrincipal
type @MenuPrincipal.CampoUsuarioSenha[0] professor
type @MenuPrincipal.CampoUsuarioSenha[1] aula-professor
tap @MenuPrincipal.BtnLogin
until shown @MenuPrincipal.ListaCanvas[2] within 10
"""


HOME = "open MenuPrincipal\nuntil shown @MenuPrincipal.ListaCanvas[2] within 10\n"


def run_codes(build, quick):
    codes = demo_codes(quick)
    profiles = list(CODE_PROFILES.items())
    runs = 0
    for pi, (name, effect) in enumerate(profiles):
        if quick and pi % 2:
            continue
        with tempfile.TemporaryDirectory(prefix="aula-chaos-") as w:
            work = Path(w)
            t0 = time.time()
            # Logged in while the server is fine; the faults start after.
            srv = Server(build, work)
            try:
                status, out = run_app(build, work, LOGIN_PROFESSOR, srv.config())
            finally:
                srv.stop()
            check(status == 0, "codes: the login failed: %s" % out[-3000:])
            s = HOME
            for code in codes:
                s += ("type @MenuPrincipal.CampoQRCode %s\ntap BtnConfirmarCodigo\n"
                      "until shown CanvasMsgErro within 30\nexpect hidden CanvasLoading\n"
                      "tap CanvasMsgErro/BtnOk\nuntil hidden CanvasMsgErro within 5\n"
                      "until shown @MenuPrincipal.ListaCanvas[2] within 10\n") % code
            # The fault on each of the three commands of a code in turn.
            if name == "net-dropped":
                rule_sets = [[{"path": "/conectividade", "close": True}]]
            else:
                rule_sets = [[dict(command=c, **effect)] for c in CODE_COMMANDS]
            for rules in rule_sets:
                srv = Server(build, work, rules)
                try:
                    status, out = run_app(build, work, s, srv.config())
                finally:
                    srv.stop()
                check(status == 0, "codes under %s %s: %s" % (name, rules, out[-3000:]))
            # Faults stopped: every code opens its lesson.
            s = HOME
            for code in codes:
                s += ("type @MenuPrincipal.CampoQRCode %s\ntap BtnConfirmarCodigo\nuntil screen Lesson within 30\n"
                      "expect hidden CanvasMsgErro\nopen MenuPrincipal\n"
                      "until shown @MenuPrincipal.ListaCanvas[2] within 10\n") % code
            srv = Server(build, work)
            try:
                status, out = run_app(build, work, s, srv.config())
            finally:
                srv.stop()
            check(status == 0, "codes after %s stopped: %s" % (name, out[-3000:]))
            runs += 1
            print("codes: %-11s ok: %d codes failed cleanly on each of %d commands, then opened (%.0f s)"
                  % (name, len(codes), len(rule_sets), time.time() - t0),
                  flush=True)
    return runs


# ---------------------------------------------------------------- kills
def store(data):
    # An ordinary connection, as the app opens it: a write-ahead log left by
    # the kill is recovered first.
    return sqlite3.connect(str(data / "prefs.sqlite"), timeout=30)


def store_values(data):
    db = store(data)
    try:
        return dict(db.execute("SELECT key, value FROM prefs"))
    finally:
        db.close()


def integrity(data):
    db = store(data)
    try:
        return db.execute("PRAGMA integrity_check").fetchone()[0]
    finally:
        db.close()


def right_answers(values):
    """(book, lesson, question id) of every right answer in the score stores."""
    out = set()
    for k, v in values.items():
        if not str(k).startswith("SaveScore_"):
            continue
        try:
            s = json.loads(v)
        except ValueError:
            continue
        for livro in s.get("ListaLivros", []):
            for r in livro.get("ListaRodada", []):
                for q in r.get("ListaQuestion", []):
                    if q.get("StatusRodada") == 2:
                        out.add((livro.get("Livro"), r.get("StrLesson"), q.get("IdRodada")))
    return out


def outbox(values):
    try:
        return [json.dumps(e, sort_keys=True) for e in json.loads(values.get("FilaEnvio", '{"Envios":[]}'))["Envios"]]
    except (ValueError, KeyError, TypeError):
        return None


# A lesson answered all right: a right answer recorded once stays right.
KILL_SCRIPTS = ["lesson_tipo1_vitoria"]


def logged_in(data):
    if not (data / "prefs.sqlite").exists():
        return False
    try:
        return json.loads(store_values(data).get("Save", "{}")).get("IDUser", "0") != "0"
    except ValueError:
        return False


def kill_script(name, logged):
    """The lesson script, from the home panel when a login is stored."""
    lines = body((E2E / (name + ".script")).read_text()).splitlines(keepends=True)
    if not logged:
        return "".join(lines)
    home = next(i for i, l in enumerate(lines) if l.startswith("until shown @MenuPrincipal.ListaCanvas[2]"))
    return HOME + "".join(lines[home + 1:])


def run_kills(build, n, seed=1):
    rnd = random.Random(seed)
    with tempfile.TemporaryDirectory(prefix="aula-kills-") as w:
        work = Path(w)
        srv = Server(build, work, upload_rules({"status": 503}))
        cfg = srv.config()
        data = work / "data"
        seen_right, seen_queue = set(), set()
        kills = mid_write = 0
        t0 = time.time()
        try:
            runs = 0
            # A kill lands inside a run: the window shrinks to what the runs
            # on this machine really take, so a faster app is still killed.
            longest = 2.5
            while kills < n and runs < 5 * n:
                i = runs
                runs += 1
                name = KILL_SCRIPTS[i % len(KILL_SCRIPTS)]
                script = work / "kill.script"
                script.write_text(kill_script(name, logged_in(data)).replace("@BUILD@", str(build)))
                p = subprocess.Popen([str(build / "aula"), "--headless", "--data", str(data), "--config", str(cfg),
                                      "--script", str(script)], cwd=ROOT, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
                pause = rnd.uniform(0.05, longest)
                time.sleep(pause)
                if p.poll() is None:
                    p.send_signal(signal.SIGKILL)
                    kills += 1
                else:
                    longest = max(0.2, pause * 0.8)
                p.wait()
                if (data / "prefs.sqlite-wal").exists() and (data / "prefs.sqlite-wal").stat().st_size > 0:
                    mid_write += 1
                if not (data / "prefs.sqlite").exists():
                    continue
                check(integrity(data) == "ok", "kill %d: integrity_check: %s" % (i, integrity(data)))
                # The app itself opens and reads the store after the kill.
                status, out = run_app(build, work, "open MenuPrincipal\nprefs Save\n", cfg, timeout=120)
                check(status == 0, "kill %d: the app cannot start on the store:\n%s" % (i, out[-2000:]))
                values = store_values(data)
                right = right_answers(values)
                lost = seen_right - right
                check(not lost, "kill %d: right answers lost: %s" % (i, sorted(lost)[:5]))
                seen_right |= right
                q = outbox(values)
                check(q is not None, "kill %d: the outbox cannot be read" % i)
                vanished = seen_queue - set(q)
                check(not vanished, "kill %d: %d queued uploads vanished" % (i, len(vanished)))
                seen_queue |= set(q)
        finally:
            srv.stop()
        # The server comes back: the queue is delivered.
        srv = Server(build, work)
        try:
            status, out = run_app(build, work, DELIVER, srv.config())
        finally:
            srv.stop()
        check(status == 0 and fila_vazia(out), "after the kills the outbox did not empty:\n%s" % out[-3000:])
        entries = [(json.loads(e).get("Comando"), dict(json.loads(e).get("Parametros", []))) for e in seen_queue]
        nq, nr = check_delivered(work, entries)
        check(kills == n, "only %d of %d runs were killed before they ended" % (kills, n))
        print("kills: %d runs, %d killed (%d left a write-ahead log to recover), store ok after each; "
              "%d right answers kept, %d uploads queued and all delivered (server: %d answers, %d reports) (%.0f s)"
              % (runs, kills, mid_write, len(seen_right), len(seen_queue), nq, nr, time.time() - t0), flush=True)
        return kills


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    build = Path(sys.argv[1]).resolve()
    what = sys.argv[2]
    quick = "--quick" in sys.argv[3:]
    try:
        if what == "lessons":
            run_lessons(build, quick)
        elif what == "codes":
            run_codes(build, quick)
        elif what == "kills":
            n = int(sys.argv[3]) if len(sys.argv) > 3 else 100
            run_kills(build, n)
        else:
            print(__doc__, file=sys.stderr)
            return 2
    except Failure as f:
        print("chaos: FAILED: %s" % f, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
