"""WebKitGTK, the engine of GNOME Web and the nearest to Safari on Linux: its MiniBrowser driven by
WebKitWebDriver through Selenium, and run alone to read its console. SharedArrayBuffer, which
Debian's build leaves off, is switched on as Safari has it for cross-origin isolated pages when
`shared_array_buffer` is set."""

import os
import re
import subprocess
import threading
import time

from selenium import webdriver
from selenium.webdriver.webkitgtk.options import Options
from selenium.webdriver.webkitgtk.service import Service

from driven import Driven

MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"
DRIVER = "/usr/bin/WebKitWebDriver"


def environment(shared_array_buffer):
    env = dict(os.environ)
    env.pop("JSC_useSharedArrayBuffer", None)
    if shared_array_buffer:
        env["JSC_useSharedArrayBuffer"] = "1"
    return env


class WebKit(Driven):
    """One MiniBrowser window on the X display of the environment."""

    def __init__(self, shared_array_buffer, width=1280, height=800):
        options = Options()
        options.binary_location = MINIBROWSER
        options.add_argument("--automation")
        self._shared_array_buffer = shared_array_buffer
        # The driver passes its environment on to the browser and its web processes.
        self._service = Service(DRIVER, env=environment(shared_array_buffer))
        self._service.start()
        try:
            self.driver = webdriver.Remote(command_executor=self._service.service_url,
                                           options=options)
        except BaseException:
            self._service.stop()
            raise
        self.driver.set_window_size(width, height)

    def errors(self):
        """WebKitWebDriver keeps no console log: see console_errors."""
        return None

    def console_errors(self, url, until):
        """The errors the page at `url` logs in a MiniBrowser of this one's kind."""
        return console_errors(url, self._shared_array_buffer, until)

    def close(self):
        try:
            self.driver.quit()
        finally:
            self._service.stop()


def console_errors(url, shared_array_buffer, until, timeout=60):
    """The uncaught errors and console errors of the page at `url` in a MiniBrowser of its own
    (one under WebKitWebDriver writes no console), read until a console line matches `until`
    (a regular expression)."""
    process = subprocess.Popen(
        [MINIBROWSER, "--enable-write-console-messages-to-stdout=true", url],
        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
        env=environment(shared_array_buffer))
    lines = []

    def read():
        for line in process.stdout:
            lines.append(line.rstrip("\n"))

    reader = threading.Thread(target=read, daemon=True)
    reader.start()
    deadline = time.monotonic() + timeout
    try:
        while not any(re.search(until, line) for line in list(lines)):
            if time.monotonic() > deadline or process.poll() is not None:
                raise AssertionError(f"MiniBrowser never logged {until!r}:\n" + "\n".join(lines))
            time.sleep(0.1)
    finally:
        process.terminate()
        process.wait(timeout=30)
        reader.join(timeout=10)
    return [line for line in lines if re.search(r"CONSOLE \S+ ERROR", line)]
