#!/usr/bin/env python3
"""Serves the browser build and prints its address.

By default it listens on this machine only (127.0.0.1). --host ADDRESS listens there
instead, for a phone or another computer on the same network (--host 0.0.0.0: every
address of this machine); it then prints the addresses to open from the other device.
The page is served cross-origin isolated (COOP/COEP), which lets it run the build with
threads, and to be checked again at every load (no-cache: an unchanged file is answered
"not modified"), so a rebuilt game is what a reload gets, while an unchanged one comes from
the browser's cache with its wasm already compiled. --one-thread leaves
the isolation headers out, as most hosts do, and the page then runs its one-thread build.
Usage: serve-web.py [--one-thread] [--host ADDRESS] FOLDER [PORT]   (PORT 0 picks a free one)
"""
import functools
import http.server
import socket
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    # application/wasm lets the browser compile the wasm while it downloads.
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream"}

    isolated = True

    def end_headers(self):
        if self.isolated:
            self.send_header("Cross-Origin-Opener-Policy", "same-origin")
            self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        pass


def addresses_to_open(host, port):
    """The addresses another device may open: the one asked for, or for 0.0.0.0 this
    machine's own addresses as its name resolves them (nothing is sent anywhere)."""
    if host != "0.0.0.0":
        return [host]
    found = []
    try:
        for info in socket.getaddrinfo(socket.gethostname(), port, socket.AF_INET, socket.SOCK_STREAM):
            address = info[4][0]
            if not address.startswith("127.") and address not in found:
                found.append(address)
    except OSError:
        pass
    return found or ["127.0.0.1"]


def main():
    args = sys.argv[1:]
    host = "127.0.0.1"
    while args and args[0].startswith("--"):
        if args[0] == "--one-thread":
            Handler.isolated = False
            args = args[1:]
        elif args[0] == "--host" and len(args) > 1:
            host = args[1]
            args = args[2:]
        else:
            sys.exit(f"serve-web.py: unknown option {args[0]}\n{__doc__}")
    if not args:
        sys.exit(__doc__)
    folder = args[0]
    port = int(args[1]) if len(args) > 1 else 8080
    handler = functools.partial(Handler, directory=folder)
    with http.server.ThreadingHTTPServer((host, port), handler) as server:
        port = server.server_address[1]
        print(f"Oakstone is served at http://{addresses_to_open(host, port)[0]}:{port}/", flush=True)
        if host != "127.0.0.1":
            for address in addresses_to_open(host, port)[1:]:
                print(f"  also at http://{address}:{port}/", flush=True)
            print("  (over plain http to an address other than this machine's own the browser runs the "
                  "one-thread build)", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
