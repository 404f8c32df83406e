#!/usr/bin/env python3
"""A TCP relay that gives every connection a round-trip time.

Each chunk read from one side is written to the other RTT/2 after it
arrived, in both directions, so a request and its reply cost one RTT and a
TLS handshake costs what it costs on a real link (the relay does not look
into the bytes). The relay's own accept is instant on loopback, so it
stands in for the TCP handshake: nothing the client sends leaves before one
RTT has passed since the connection opened. Bandwidth is not limited.

    bench/rtt_proxy.py --rtt MS --target HOST:PORT [--listen HOST:PORT] [--log FILE]

Prints "proxy on HOST:PORT" once it accepts connections. With --log, one
line per closed connection: "conn N up BYTES down BYTES seconds S".
SIGTERM or SIGINT stops it.
"""
import argparse
import asyncio
import signal
import socket
import sys


def split_address(text):
    host, _, port = text.rpartition(":")
    return host or "127.0.0.1", int(port)


class Relay:
    def __init__(self, rtt, target, log):
        self.half = rtt / 2.0
        self.rtt = rtt
        self.target = target
        self.log = log
        self.count = 0
        # The loop keeps tasks weakly; a connection waiting on its sockets
        # is otherwise collected mid-transfer and its client reset.
        self.live = set()

    async def pump(self, reader, writer, not_before, tally, key):
        # Reading and writing are apart, so a slow delivery never holds back
        # the next read: chunks queue with their delivery time, in order.
        loop = asyncio.get_running_loop()
        queue = asyncio.Queue()

        async def read():
            while True:
                try:
                    data = await reader.read(65536)
                except (ConnectionError, OSError):
                    data = b""
                due = max(loop.time(), not_before) + self.half
                await queue.put((due, data))
                if not data:
                    return

        async def write():
            while True:
                due, data = await queue.get()
                wait = due - loop.time()
                if wait > 0:
                    await asyncio.sleep(wait)
                if not data:
                    try:
                        if writer.can_write_eof():
                            writer.write_eof()
                    except (ConnectionError, OSError):
                        pass
                    return
                tally[key] += len(data)
                try:
                    writer.write(data)
                    await writer.drain()
                except (ConnectionError, OSError):
                    return

        await asyncio.gather(read(), write())

    async def handle(self, client_reader, client_writer):
        loop = asyncio.get_running_loop()
        opened = loop.time()
        me = asyncio.current_task()
        self.live.add(me)
        try:
            await self.relay(client_reader, client_writer, loop, opened)
        finally:
            self.live.discard(me)

    async def relay(self, client_reader, client_writer, loop, opened):
        self.count += 1
        number = self.count
        tally = {"up": 0, "down": 0}
        try:
            server_reader, server_writer = await asyncio.open_connection(*self.target)
        except OSError:
            client_writer.close()
            return
        for w in (client_writer, server_writer):
            sock = w.get_extra_info("socket")
            if sock is not None:
                sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        try:
            await asyncio.gather(
                self.pump(client_reader, server_writer, opened + self.rtt, tally, "up"),
                self.pump(server_reader, client_writer, opened, tally, "down"))
        except asyncio.CancelledError:
            pass   # the relay is stopping
        finally:
            for w in (client_writer, server_writer):
                try:
                    w.close()
                except OSError:
                    pass
            if self.log:
                with open(self.log, "a") as f:
                    f.write("conn %d up %d down %d seconds %.3f\n"
                            % (number, tally["up"], tally["down"], loop.time() - opened))


async def main():
    parser = argparse.ArgumentParser(description="TCP relay adding a round-trip time")
    parser.add_argument("--rtt", type=float, required=True, help="round-trip time in ms")
    parser.add_argument("--target", required=True, help="HOST:PORT to relay to")
    parser.add_argument("--listen", default="127.0.0.1:0")
    parser.add_argument("--log")
    args = parser.parse_args()

    relay = Relay(args.rtt / 1000.0, split_address(args.target), args.log)
    host, port = split_address(args.listen)
    server = await asyncio.start_server(relay.handle, host, port)
    address = server.sockets[0].getsockname()
    print("proxy on %s:%d" % (address[0], address[1]), flush=True)

    stop = asyncio.Event()
    loop = asyncio.get_running_loop()
    for s in (signal.SIGTERM, signal.SIGINT):
        loop.add_signal_handler(s, stop.set)
    async with server:
        await stop.wait()


if __name__ == "__main__":
    try:
        asyncio.run(main())
    except KeyboardInterrupt:
        sys.exit(0)
