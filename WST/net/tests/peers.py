#!/usr/bin/env python3
"""Loopback peers for the WST stream tests.

usage: peers.py MODE PORTFILE [ARG]
Binds 127.0.0.1 on a free port, writes the port number to PORTFILE once it
listens, then serves until killed (the tests run it under `timeout`).
  http DIR    an HTTP server on DIR
  closer TEXT accepts one connection, sends TEXT and closes without reading
  silent      accepts connections and never sends or reads
  greeter TEXT accepts connections, sends TEXT on each and keeps them open
  reset N     accepts one connection, sends N random bytes, then resets it
  udpecho     answers each datagram with b"echo:" + the datagram
"""
import functools
import http.server
import os
import socket
import struct
import sys
import time


def announce(portfile, port):
    tmp = portfile + ".tmp"
    with open(tmp, "w") as f:
        f.write(str(port))
    os.rename(tmp, portfile)


def tcp_listener(portfile):
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    s.listen(8)
    announce(portfile, s.getsockname()[1])
    return s


def main():
    mode, portfile = sys.argv[1], sys.argv[2]
    arg = sys.argv[3] if len(sys.argv) > 3 else ""
    if mode == "http":
        handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=arg)
        handler.log_message = lambda *a: None
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        announce(portfile, server.server_address[1])
        server.serve_forever()
    elif mode == "closer":
        s = tcp_listener(portfile)
        c, _ = s.accept()
        c.sendall(arg.encode())
        c.close()
        time.sleep(30)
    elif mode == "silent":
        s = tcp_listener(portfile)
        held = []
        while True:
            held.append(s.accept()[0])
    elif mode == "greeter":
        s = tcp_listener(portfile)
        held = []
        while True:
            c, _ = s.accept()
            c.sendall(arg.encode())
            held.append(c)
    elif mode == "reset":
        s = tcp_listener(portfile)
        c, _ = s.accept()
        c.sendall(os.urandom(int(arg)))
        time.sleep(0.2)
        c.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        c.close()
        time.sleep(30)
    elif mode == "udpecho":
        u = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        u.bind(("127.0.0.1", 0))
        announce(portfile, u.getsockname()[1])
        while True:
            data, addr = u.recvfrom(4096)
            u.sendto(b"echo:" + data, addr)
    else:
        sys.exit("unknown mode " + mode)


if __name__ == "__main__":
    main()
