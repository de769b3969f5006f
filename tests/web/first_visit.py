"""Prints the figures of a first visit to the page on a mid-range phone: a processor four times
slower than this machine's (Chromium's emulation), a downlink of 1.6 Mbit/s with 150 ms of
latency, and nothing cached (a fresh browser each visit). For each visit: the seconds from the
start of the navigation until the game runs, and the bytes the host sent in the whole visit,
file by file (as sent: compressed where the host compressed them), its service worker's copy of
the site included. A proxy in front of the host is the slow link and counts the bytes: Chromium's
own network emulation slows the page's requests but not its service worker's, which would let a
page whose service worker fetches its files look faster than it is. The uplink is not slowed:
the requests are a few hundred bytes each. Any version of the page will do, so that the figures
before and after a change can be compared. With a host name (phone.test, say), the browser
opens the page by that name, mapped to 127.0.0.1: a host that is not secure, where the page is
never cross-origin isolated and has no service worker, as a phone on a local network has it.
Usage: first_visit.py URL [VISITS [HOST_NAME]]"""

import http.client
import http.server
import statistics
import sys
import threading
import time
import urllib.parse

from browser import Page

DOWN_BITS, LATENCY_MS, CPU_SLOWDOWN = 1.6e6, 150, 4
QUIET = 3  # seconds without a request after which a visit has fetched all it will
CHUNK = 4096  # bytes sent through the slow link at a time

# When the game started running, in milliseconds from the navigation's start, noted by the page
# itself at the first look after it did (every 5 ms), whatever version of the page it is.
NOTE_RUNNING = """
    const look = setInterval(() => {
      if (typeof running !== 'undefined' && running) {
        window.firstVisitRunningAt = performance.now();
        clearInterval(look);
      }
    }, 5);"""
HOP_BY_HOP = {"connection", "keep-alive", "transfer-encoding", "te", "trailer", "upgrade",
              "proxy-connection"}


class Link:
    """The phone's downlink, shared by every answer: each chunk waits its turn at the link's
    rate."""

    def __init__(self, bytes_per_second):
        self.rate = bytes_per_second
        self.free_at = 0.0
        self.lock = threading.Lock()

    def wait_to_send(self, size):
        with self.lock:
            start = max(time.monotonic(), self.free_at)
            self.free_at = start + size / self.rate
            done = self.free_at
        time.sleep(max(0.0, done - time.monotonic()))


class CountingProxy:
    """Passes GET requests on to the host at `upstream` and counts the bytes of each answer,
    status line and headers included, with the time it was sent."""

    def __init__(self, upstream):
        target = urllib.parse.urlparse(upstream)
        self.sent = []  # (the time in seconds since the epoch, path, bytes)
        self.link = Link(DOWN_BITS / 8)
        self.lock = threading.Lock()
        proxy = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def do_GET(self):
                connection = http.client.HTTPConnection(target.hostname, target.port, timeout=30)
                headers = {name: value for name, value in self.headers.items()
                           if name.lower() not in HOP_BY_HOP}
                connection.request("GET", self.path, headers=headers)
                answer = connection.getresponse()
                body = answer.read()
                connection.close()
                head = f"HTTP/1.1 {answer.status} {answer.reason}\r\n"
                self.send_response_only(answer.status, answer.reason)
                for name, value in answer.getheaders():
                    if name.lower() not in HOP_BY_HOP | {"content-length"}:
                        self.send_header(name, value)
                        head += f"{name}: {value}\r\n"
                self.send_header("Content-Length", str(len(body)))
                time.sleep(LATENCY_MS / 1000)
                self.end_headers()
                for start in range(0, len(body), CHUNK):
                    chunk = body[start:start + CHUNK]
                    proxy.link.wait_to_send(len(chunk))
                    self.wfile.write(chunk)
                with proxy.lock:
                    proxy.sent.append((time.time(), self.path.split("?")[0],
                                       len(head) + len(body)))

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/"
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()

    def by_file(self):
        with self.lock:
            sizes = {}
            for _, path, size in self.sent:
                name = path.rsplit("/", 1)[-1] or "(page)"
                sizes[name] = sizes.get(name, 0) + size
            return sizes

    def last_request(self):
        with self.lock:
            return self.sent[-1][0] if self.sent else 0


def visit(upstream, host_name=None):
    """One first visit in a fresh browser: seconds to running, and {file: bytes} sent."""
    proxy = CountingProxy(upstream)
    flags = [f"--host-resolver-rules=MAP {host_name} 127.0.0.1"] if host_name else []
    page = Page(None, phone=True, before_scripts=NOTE_RUNNING, extra_flags=flags)
    try:
        driver = page.driver
        driver.execute_cdp_cmd("Emulation.setCPUThrottlingRate", {"rate": CPU_SLOWDOWN})
        address = urllib.parse.urlsplit(proxy.url)
        if host_name:
            address = address._replace(netloc=f"{host_name}:{address.port}")
        page.open(address.geturl(), wait=False)
        page.wait_until("the game to run", lambda: driver.execute_script(
            "return window.firstVisitRunningAt !== undefined"), timeout=120)
        started, seconds = (value / 1000 for value in driver.execute_script(
            "return [performance.timeOrigin, window.firstVisitRunningAt]"))
        running = started + seconds
        # Until the service worker has made its copy of the site.
        deadline = running + 30
        while time.time() < deadline and time.time() - max(running, proxy.last_request()) < QUIET:
            time.sleep(0.2)
        return seconds, proxy.by_file()
    finally:
        page.close()
        proxy.close()


def main():
    url = sys.argv[1]
    visits = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    host_name = sys.argv[3] if len(sys.argv) > 3 else None
    print(f"First visits of {url}{f' as {host_name}' if host_name else ''} on an emulated phone: "
          f"CPU {CPU_SLOWDOWN} times slower, {DOWN_BITS / 1e6:g} Mbit/s down with {LATENCY_MS} "
          f"ms latency, nothing cached")
    times, totals = [], []
    for number in range(1, visits + 1):
        seconds, sizes = visit(url, host_name)
        times.append(seconds)
        totals.append(sum(sizes.values()))
        files = ", ".join(f"{name} {size / 1000:.1f}" for name, size in sorted(
            sizes.items(), key=lambda item: -item[1]))
        print(f"visit {number}: running after {seconds:.2f} s; {totals[-1] / 1000:.1f} kB sent in "
              f"the visit ({files})")
    print(f"median: running after {statistics.median(times):.2f} s, "
          f"{statistics.median(totals) / 1000:.1f} kB sent")


if __name__ == "__main__":
    main()
