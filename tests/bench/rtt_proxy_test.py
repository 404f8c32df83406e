#!/usr/bin/env python3
"""The benchmarks' RTT proxy relays bytes intact and in order, keeps
connections apart, and passes a closed end on (a reply read to its end
would otherwise hang the benchmark).

    rtt_proxy_test.py PATH/TO/rtt_proxy.py
"""
import os
import socket
import subprocess
import sys
import threading


def echo_server():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    s.listen()

    def serve(c):
        with c:
            while data := c.recv(65536):
                c.sendall(data)
        # recv gave b"": the client's end closed; closing ours ends the reply.

    def accept():
        while True:
            c, _ = s.accept()
            threading.Thread(target=serve, args=(c,), daemon=True).start()

    threading.Thread(target=accept, daemon=True).start()
    return s.getsockname()[1]


def main():
    port = echo_server()
    proxy = subprocess.Popen([sys.executable, sys.argv[1], "--rtt", "2", "--target",
                              "127.0.0.1:%d" % port], stdout=subprocess.PIPE, text=True)
    try:
        line = proxy.stdout.readline()
        assert line.startswith("proxy on "), line
        host, via = line.split()[-1].rsplit(":", 1)
        results = {}

        def client(n):
            payload = os.urandom(300_000) + bytes([n])
            with socket.create_connection((host, int(via))) as c:
                threading.Thread(target=lambda: (c.sendall(payload), c.shutdown(socket.SHUT_WR)),
                                 daemon=True).start()
                got = bytearray()
                c.settimeout(20)
                while data := c.recv(65536):
                    got += data
            results[n] = got == payload

        threads = [threading.Thread(target=client, args=(n,)) for n in range(3)]
        for t in threads:
            t.start()
        for t in threads:
            t.join(30)
        assert results == {0: True, 1: True, 2: True}, results
    finally:
        proxy.terminate()
        proxy.wait(10)
    print("rtt proxy: relayed 3 connections of 300 kB both ways, ends passed on")


if __name__ == "__main__":
    main()
