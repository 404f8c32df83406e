#!/usr/bin/env python3
"""The plain client a code's wait is measured against.

Makes the requests a code makes, in the order the protocol gives them, over
one kept-alive TLS connection: the connectivity check, "pegaDadosQR",
"pegaAtvsLivro", "adm_pega_livros", then for every media file of the
activity a connectivity check and the file. It reads the replies as the app
does (the payload after the first label marker) to learn the book, the
lesson and the media names. Times are wall-clock milliseconds from before
the connection opens:

    lesson   the reply to "adm_pega_livros" has arrived (the app opens Lesson)
    ready    the last media file has arrived (the first question can be shown)

    bench/anchor_client.py --base https://HOST:PORT --ca FILE --code CODE [--scanned] [--runs N]

Prints one line per run: "anchor lesson MS ready MS media N connections 1".
"""
import argparse
import http.client
import ssl
import sys
import time
import urllib.parse

COMMANDS = "/nimbozerkonew/ws/executa.aspx?comando="
MEDIA = "/nimbozerkonew/NimboQR/NovoQR/"


def payload(page):
    pieces = page.replace('"Label1">', "^").split("^")
    if len(pieces) < 2:
        return None
    return pieces[1].split("<")[0]


def quote(value):
    return urllib.parse.quote(value, safe="-_.~")


def caption_of(book, n):
    # Lesson captions by book family, as the code's lesson is matched.
    if book in ("53", "55"):
        return {"11": "Checkpoint 1", "12": "Checkpoint 2"}.get(n, "Lesson " + n)
    if book in ("57", "58"):
        k = int(n)
        return "Lesson %d-%d" % ((k + 1) // 2, 1 if k % 2 else 2) if k > 0 else ""
    if book in ("56", "59", "68"):
        return "Lección " + n
    return "Lesson " + n


def media_of(kind, book, lesson, records):
    """The files the activity types measured here fetch, in their order."""
    base = "%s_%s_" % (book, lesson.replace(" ", ""))
    fields = [r.split("#") for r in records]
    if kind in ("1",):
        if any(len(f) > 6 and f[6] == "R" for f in fields):
            return ["Audios/%s%d.mp3" % (base, i + 1) for i in range(len(fields))]
        return []
    if kind in ("16", "19"):
        count = int(fields[0][7]) if fields and len(fields[0]) > 7 else 0
        return ["Imagens/%s%d.png" % (base, i + 1) for i in range(count)]
    if kind in ("17",):
        return []
    raise SystemExit("anchor: activity type %s is not described here" % kind)


def one_run(args, context, connectivity):
    host = urllib.parse.urlsplit(args.base)
    start = time.perf_counter()
    conn = http.client.HTTPSConnection(host.hostname, host.port, context=context)

    def get(path):
        conn.request("GET", path)
        reply = conn.getresponse()
        body = reply.read()
        return reply.status, body

    def command(text):
        status, body = get(COMMANDS + text)
        if status != 200:
            raise SystemExit("anchor: %s answered %d" % (text, status))
        return payload(body.decode("utf-8"))

    get(connectivity)
    mode = "codigo_num" if args.scanned else "codigo_str"
    data = command("pegaDadosQR&modCodQR=%s&cod=%s" % (mode, quote(args.code)))
    if not data or data == "0":
        raise SystemExit("anchor: the server knows no code %s" % args.code)
    fields = data.split("#")
    kind, book, lesson = fields[0], fields[1], fields[4]
    records = [r for r in (command("pegaAtvsLivro&idLivro=" + quote(book)) or "").split("$$")
               if len(r) >= 2]
    mine = [r for r in records if caption_of(book, r.split("#")[1]) == lesson]
    name = None
    for entry in (command("adm_pega_livros") or "").split("*"):
        parts = entry.split("|")
        if len(parts) > 1 and parts[0] == book:
            name = parts[1]
    lesson_at = time.perf_counter()
    files = media_of(kind, book, lesson, mine)
    for f in files:
        get(connectivity)
        status, _ = get(MEDIA + urllib.parse.quote(name) + "/" + f)
        if status != 200:
            raise SystemExit("anchor: %s answered %d" % (f, status))
    ready_at = time.perf_counter()
    conn.close()
    return (lesson_at - start) * 1000, (ready_at - start) * 1000, len(files)


def main():
    parser = argparse.ArgumentParser(description="plain client over one kept-alive connection")
    parser.add_argument("--base", required=True, help="https://HOST:PORT (the proxy)")
    parser.add_argument("--ca", required=True, help="CA file the server's certificate is signed by")
    parser.add_argument("--code", required=True)
    parser.add_argument("--scanned", action="store_true", help="the code of a QR picture (Codigo_num)")
    parser.add_argument("--runs", type=int, default=1)
    args = parser.parse_args()

    context = ssl.create_default_context(cafile=args.ca)
    for _ in range(args.runs):
        lesson, ready, files = one_run(args, context, "/conectividade")
        print("anchor lesson %.1f ready %.1f media %d connections 1" % (lesson, ready, files),
              flush=True)


if __name__ == "__main__":
    sys.exit(main())
