#!/usr/bin/env python3
"""Serves a folder on the loopback address only, .wasm as application/wasm.

Usage: web_serve.py [--exit-at-eof] [--header 'NAME: VALUE']... FOLDER [PORT]

PORT 0 takes a free port. The first line printed is the page's address;
requests are not logged unless QUORVEL_SERVE_LOG is set. With --exit-at-eof
the server ends when its standard input ends: a program that starts it with
a pipe there ends it by ending, however it ends. Each --header is sent with
every response (a Content-Security-Policy, as a careful host sends one).
"""
import functools
import http.server
import os
import sys
import threading


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".svg": "image/svg+xml",
        ".html": "text/html",
        ".png": "image/png",
        ".webmanifest": "application/manifest+json",
    }

    headers_sent = []

    def end_headers(self):
        # A rebuilt game is taken up by the next reload.
        self.send_header("Cache-Control", "no-cache")
        for name, value in self.headers_sent:
            self.send_header(name, value)
        super().end_headers()

    def log_message(self, format, *args):
        if os.environ.get("QUORVEL_SERVE_LOG"):
            super().log_message(format, *args)


class Server(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A browser that goes while a file is on its way (a closed tab) is
        # no error of the server's.
        if isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError)):
            return
        super().handle_error(request, client_address)


def shut_down_at_eof(server):
    while sys.stdin.buffer.read(4096):
        pass
    server.shutdown()


def main():
    args = sys.argv[1:]
    exit_at_eof = args[:1] == ["--exit-at-eof"]
    if exit_at_eof:
        args = args[1:]
    headers = []
    while args[:1] == ["--header"] and len(args) >= 2 and ":" in args[1]:
        name, value = args[1].split(":", 1)
        headers.append((name.strip(), value.strip()))
        args = args[2:]
    if len(args) not in (1, 2) or args[0].startswith("--"):
        sys.exit(__doc__.strip().splitlines()[2])
    folder = args[0]
    port = int(args[1]) if len(args) == 2 else 8000
    Handler.headers_sent = headers
    handler = functools.partial(Handler, directory=folder)
    with Server(("127.0.0.1", port), handler) as server:
        print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
        if exit_at_eof:
            threading.Thread(target=shut_down_at_eof, args=(server,), daemon=True).start()
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
