"""What the benchmark drivers share: the stand-in school server, the app's
settings file pointing at an address, the demo login, and figures."""
import os
import statistics
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

LOGIN = """open MenuPrincipal
type @MenuPrincipal.CampoUsuarioSenha[0] aluno1
type @MenuPrincipal.CampoUsuarioSenha[1] aula-aluno1
tap @MenuPrincipal.BtnLogin
until shown @MenuPrincipal.ListaCanvas[2] within 30
"""


def start(argv, first, **kw):
    """Starts a process and waits for its first line to start with FIRST;
    returns the process and the rest of that line."""
    p = subprocess.Popen(argv, stdout=subprocess.PIPE, text=True, **kw)
    line = p.stdout.readline()
    if not line.startswith(first):
        p.kill()
        raise SystemExit("%s did not start: %r" % (argv[0], line))
    return p, line[len(first):].strip()


def stop(p):
    p.terminate()
    try:
        p.wait(10)
    except subprocess.TimeoutExpired:
        p.kill()


def school_server(build, work):
    """aula-school of BUILD with the demo books and media, on a free
    loopback port: (process, HOST:PORT, CA file)."""
    certs = os.path.join(work, "certs")
    subprocess.run([os.path.join(ROOT, "scripts", "make-certs"), certs], check=True)
    p, address = start([os.path.join(build, "aula-school"), "--content",
                        os.path.join(ROOT, "content"), "--media",
                        os.path.join(build, "demo", "media"), "--listen", "127.0.0.1:0",
                        "--cert", os.path.join(certs, "server.crt"),
                        "--key", os.path.join(certs, "server.key"),
                        "--requests-log", os.path.join(work, "requests.log")],
                       "listening on ", stderr=subprocess.DEVNULL)
    return p, address, os.path.join(certs, "ca.crt")


def write_config(path, base, ca):
    """The app's settings: every address at BASE (https://HOST:PORT)."""
    with open(path, "w") as f:
        f.write('{"production": "%s", "staging": "%s", "portal": "%s/plx/infrastructure/'
                'aluno_index.html", "connectivity": "%s/conectividade", "ca_file": "%s"}'
                % (base, base, base, base, ca))


def summary(values, digits=0):
    """median (min–max)"""
    f = "%%.%df" % digits
    return (f + " (" + f + "–" + f + ")") % (statistics.median(values), min(values), max(values))
