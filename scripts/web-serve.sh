#!/usr/bin/env bash
# Serves the page that scripts/web-build.sh made (build/web/site/) on 127.0.0.1 with the two
# headers that let it run its threads: Cross-Origin-Opener-Policy: same-origin and
# Cross-Origin-Embedder-Policy: require-corp. Stops on Ctrl+C.
# Usage: scripts/web-serve.sh [port]   (8000 by default; 0 takes any free port)
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8000}
site=build/web/site
[ -f "$site/index.html" ] || { echo "No page in $site: build it with scripts/web-build.sh" >&2; exit 1; }

exec /usr/bin/python3 -u - "$site" "$port" <<'PYTHON'
import functools
import http.server
import sys

site, port = sys.argv[1], int(sys.argv[2])

class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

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
