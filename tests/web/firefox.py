"""Firefox driven through WebDriver BiDi, which Firefox speaks itself over a WebSocket: Debian
packages no geckodriver. Only what the page's tests use: open a page, run script in it, press
keys, click, take a screenshot, and collect the page's uncaught errors and console errors."""

import base64
import io
import json
import os
import re
import subprocess
import tempfile
import time

import websocket
from PIL import Image

FIREFOX = "/usr/bin/firefox-esr"

# A fresh profile that stays off the network (this machine's is closed, and a test should not
# depend on it): no updates, telemetry, safe browsing lists, remote settings or captive portal
# probes.
PREFS = {
    "app.update.disabledForTesting": True,
    "browser.safebrowsing.malware.enabled": False,
    "browser.safebrowsing.phishing.enabled": False,
    "browser.safebrowsing.downloads.enabled": False,
    "browser.safebrowsing.update.enabled": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "datareporting.healthreport.uploadEnabled": False,
    "toolkit.telemetry.enabled": False,
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
    "services.settings.server": "http://127.0.0.1:9/",
    "extensions.update.enabled": False,
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "browser.aboutwelcome.enabled": False,
    "browser.newtabpage.enabled": False,
}


class Firefox:
    """One Firefox window on the X display of the environment, with a private profile."""

    def __init__(self, width=1280, height=800, timeout=60):
        self._profile = tempfile.TemporaryDirectory()
        with open(os.path.join(self._profile.name, "user.js"), "w") as prefs:
            for name, value in PREFS.items():
                prefs.write(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n")
        self._log = tempfile.TemporaryFile()
        # Port 0: Firefox takes a free port and says which on its standard error.
        self._process = subprocess.Popen(
            [FIREFOX, "-no-remote", "-profile", self._profile.name, "--remote-debugging-port=0",
             "about:blank"], stdout=self._log, stderr=subprocess.STDOUT)
        self._next_id = 0
        self.events = []
        try:
            self._socket = websocket.create_connection(
                self._address(timeout), timeout=timeout, suppress_origin=True)
            self.command("session.new", {"capabilities": {}})
            self.command("session.subscribe", {"events": ["log.entryAdded"]})
            self.context = self.command("browsingContext.getTree", {})["contexts"][0]["context"]
            self.command("browsingContext.setViewport", {
                "context": self.context, "viewport": {"width": width, "height": height}})
        except BaseException:
            self.close()
            raise

    def _address(self, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            self._log.seek(0)
            found = re.search(rb"WebDriver BiDi listening on (ws://\S+)", self._log.read())
            if found:
                return found.group(1).decode() + "/session"
            if self._process.poll() is not None:
                break
            time.sleep(0.1)
        self._log.seek(0)
        raise RuntimeError("Firefox did not start its WebDriver BiDi server:\n" +
                           self._log.read().decode(errors="replace"))

    def command(self, method, params):
        """Sends one command and returns its result; events that arrive meanwhile are kept."""
        self._next_id += 1
        self._socket.send(json.dumps({"id": self._next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self._socket.recv())
            if message.get("type") == "event":
                self.events.append(message)
            elif message.get("id") == self._next_id:
                if message.get("type") == "error":
                    raise RuntimeError(f"{method}: {message['error']}: {message.get('message')}")
                return message["result"]

    def get(self, url):
        self.command("browsingContext.navigate",
                     {"context": self.context, "url": url, "wait": "complete"})

    def script(self, expression):
        """The value of a JavaScript expression in the page (numbers, strings, booleans, arrays
        of them)."""
        result = self.command("script.evaluate", {
            "expression": expression, "target": {"context": self.context},
            "awaitPromise": False, "resultOwnership": "none"})
        if result["type"] == "exception":
            raise RuntimeError(f"{expression}: {result['exceptionDetails']['text']}")
        return _plain(result["result"])

    def press(self, keys):
        """Presses each key of `keys` in turn (a character, or WebDriver's code for a key such
        as Enter), as Selenium's send_keys does."""
        self.command("input.performActions", {"context": self.context, "actions": [{
            "type": "key", "id": "keyboard",
            "actions": [action for key in keys for action in (
                {"type": "keyDown", "value": key}, {"type": "keyUp", "value": key})]}]})

    def click(self, x, y):
        """A mouse click at (x, y) in CSS pixels of the viewport."""
        self.command("input.performActions", {"context": self.context, "actions": [{
            "type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
            "actions": [{"type": "pointerMove", "x": int(x), "y": int(y)},
                        {"type": "pointerDown", "button": 0},
                        {"type": "pointerUp", "button": 0}]}]})

    def screenshot(self):
        """The viewport as the player sees it, a PIL image in device pixels."""
        data = self.command("browsingContext.captureScreenshot", {"context": self.context})["data"]
        return Image.open(io.BytesIO(base64.b64decode(data))).convert("RGB")

    def errors(self):
        """The page's uncaught errors and console errors so far, as text."""
        self.script("0")  # lets the events sent before it arrive
        return [event["params"]["text"] for event in self.events
                if event["method"] == "log.entryAdded" and event["params"]["level"] == "error"]

    def close(self):
        if getattr(self, "_socket", None) is not None:
            try:
                self.command("browser.close", {})
            except (RuntimeError, OSError, websocket.WebSocketException):
                pass
            self._socket.close()
        try:
            self._process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self._process.kill()
            self._process.wait()
        self._log.close()
        self._profile.cleanup()


def _plain(value):
    """A BiDi remote value as Python's own."""
    if value["type"] == "array":
        return [_plain(item) for item in value["value"]]
    return value.get("value")
