#!/usr/bin/env bash
# Serves the page that scripts/web-build.sh made (build/web/site/) on 127.0.0.1 with the two
# headers that let it run its threads: Cross-Origin-Opener-Policy: same-origin and
# Cross-Origin-Embedder-Policy: require-corp; each file as its Brotli or gzip copy (FILE.br,
# FILE.gz) where the browser accepts it, with Content-Encoding and Vary: Accept-Encoding; and 304
# Not Modified for a file the browser has as it is. Stops on Ctrl+C.
# Usage: scripts/web-serve.sh [port [site]]   (port 8000 by default, 0 takes any free port; the
# site build/web/site by default)
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8000}
site=${2:-build/web/site}
[ -f "$site/index.html" ] || { echo "No page in $site: build it with scripts/web-build.sh" >&2; exit 1; }

exec /usr/bin/python3 -u - "$site" "$port" <<'PYTHON'
import email.utils
import functools
import http.server
import os
import sys

site, port = sys.argv[1], int(sys.argv[2])
# The compressed files beside each file, best first, by the name of their encoding.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".webmanifest": "application/manifest+json"}

    def send_head(self):
        """A file of the site, sent as its compressed copy where the browser accepts that
        encoding; 304 where the browser's copy is as new."""
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            self.send_error(404, "File not found")
            return None
        accepted = {part.split(";")[0].strip()
                    for part in self.headers.get("Accept-Encoding", "").split(",")}
        encoding, sent = None, path
        for name, suffix in ENCODINGS:
            if name in accepted and os.path.isfile(path + suffix):
                encoding, sent = name, path + suffix
                break
        stat = os.stat(sent)
        modified = email.utils.formatdate(int(stat.st_mtime), usegmt=True)
        compressible = any(os.path.isfile(path + suffix) for _, suffix in ENCODINGS)
        since = self.headers.get("If-Modified-Since")
        if since and since == modified:
            self.send_response(304)
            self.send_header("Last-Modified", modified)
            if compressible:
                self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            return None
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        if compressible:
            self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(stat.st_size))
        self.send_header("Last-Modified", modified)
        self.end_headers()
        return open(sent, "rb")

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()


server = http.server.ThreadingHTTPServer(("127.0.0.1", port),
                                         functools.partial(Handler, directory=site))
print(f"Serving {site} at http://127.0.0.1:{server.server_address[1]}/ (Ctrl+C stops)")
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
PYTHON
