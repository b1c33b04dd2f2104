#!/usr/bin/env python3
"""Serves the browser build on this machine only (127.0.0.1) and prints its address.

The page is served cross-origin isolated (COOP/COEP), which lets it run the build with
threads, and without caching, so a rebuilt game is what a reload gets. --one-thread leaves
the isolation headers out, as most hosts do, and the page then runs its one-thread build.
Usage: serve-web.py [--one-thread] FOLDER [PORT]   (PORT 0 picks a free one)
"""
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream"}

    isolated = True

    def end_headers(self):
        if self.isolated:
            self.send_header("Cross-Origin-Opener-Policy", "same-origin")
            self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, format, *args):
        pass


def main():
    args = sys.argv[1:]
    if args and args[0] == "--one-thread":
        Handler.isolated = False
        args = args[1:]
    folder = args[0]
    port = int(args[1]) if len(args) > 1 else 8080
    handler = functools.partial(Handler, directory=folder)
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        print(f"Oakstone is served at http://127.0.0.1:{server.server_address[1]}/", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
