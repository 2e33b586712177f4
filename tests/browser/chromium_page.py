"""Loads a page in a headless Chromium driven over its DevTools pipe, and gives what a person
would see of it: the DOM after loading, every request the page made, every console error, and a
screenshot. Python's standard library only."""

import base64
import json
import os
import shutil
import subprocess
import tempfile

WIDTH, HEIGHT = 1280, 900


class Pipe:
    """The DevTools protocol over --remote-debugging-pipe: JSON messages ended by a NUL byte,
    commands on the browser's fd 3, answers and events on its fd 4."""

    def __init__(self, writer, reader):
        self.writer, self.reader = writer, reader
        self.next_id = 0
        self.pending = b""
        self.events = []

    def _message(self):
        while b"\0" not in self.pending:
            chunk = os.read(self.reader, 1 << 16)
            if not chunk:
                raise RuntimeError("chromium closed its DevTools pipe")
            self.pending += chunk
        text, self.pending = self.pending.split(b"\0", 1)
        return json.loads(text)

    def call(self, method, session=None, **params):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        os.write(self.writer, json.dumps(message).encode() + b"\0")
        while True:
            answer = self._message()
            if answer.get("id") == self.next_id:
                if "error" in answer:
                    raise RuntimeError(f"{method}: {answer['error']}")
                return answer.get("result", {})
            self.events.append(answer)

    def wait_for(self, test):
        """The first event, seen or to come, for which `test` holds."""
        for event in self.events:
            if test(event):
                return event
        while True:
            event = self._message()
            self.events.append(event)
            if test(event):
                return event


def load(path, screenshot=None, media=None):
    """Opens the file `path` at 1280x900 and waits until the network is idle. Gives a dict with
    "html" (the DOM's outer HTML), "requests" (the URLs requested besides the page itself) and
    "errors" (console errors, exceptions and log entries of level error); saves a PNG of the
    view in `screenshot` when it is given, as the CSS media `media` ("print") shows it when that
    is given."""
    url = "file://" + os.path.abspath(path)
    profile = tempfile.mkdtemp(prefix="calltab-chromium-")
    to_browser_r, to_browser_w = os.pipe()
    from_browser_r, from_browser_w = os.pipe()

    # dup2 makes inheritable descriptors: the browser keeps 3 and 4 and nothing else of ours.
    def pipes_as_3_and_4():
        os.dup2(to_browser_r, 3)
        os.dup2(from_browser_w, 4)
        # A dup2 onto the descriptor itself leaves it closed on exec.
        os.set_inheritable(3, True)
        os.set_inheritable(4, True)
        for fd in (to_browser_r, to_browser_w, from_browser_r, from_browser_w):
            if fd > 4:
                os.close(fd)

    browser = subprocess.Popen(
        [shutil.which("chromium"), "--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
         "--no-default-browser-check", "--disable-extensions", "--disable-background-networking",
         "--disable-component-update", "--disable-sync", "--hide-scrollbars", f"--window-size={WIDTH},{HEIGHT}",
         "--remote-debugging-pipe", f"--user-data-dir={profile}", "about:blank"],
        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
        preexec_fn=pipes_as_3_and_4, close_fds=False)
    os.close(to_browser_r)
    os.close(from_browser_w)
    pipe = Pipe(to_browser_w, from_browser_r)
    try:
        targets = pipe.call("Target.getTargets")["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        session = pipe.call("Target.attachToTarget", targetId=page["targetId"], flatten=True)["sessionId"]
        for domain in ("Network", "Runtime", "Log", "Page"):
            pipe.call(domain + ".enable", session)
        pipe.call("Page.setLifecycleEventsEnabled", session, enabled=True)
        pipe.call("Emulation.setDeviceMetricsOverride", session, width=WIDTH, height=HEIGHT, deviceScaleFactor=1,
                  mobile=False)
        if media:
            pipe.call("Emulation.setEmulatedMedia", session, media=media)
        frame = pipe.call("Page.navigate", session, url=url)["frameId"]
        pipe.wait_for(lambda e: e.get("method") == "Page.lifecycleEvent" and e["params"]["frameId"] == frame
                      and e["params"]["name"] == "networkIdle")
        root = pipe.call("DOM.getDocument", session, depth=-1)["root"]
        html = pipe.call("DOM.getOuterHTML", session, nodeId=root["nodeId"])["outerHTML"]
        if screenshot:
            shot = pipe.call("Page.captureScreenshot", session, format="png")["data"]
            with open(screenshot, "wb") as out:
                out.write(base64.b64decode(shot))
        requests, errors = [], []
        for event in pipe.events:
            method, params = event.get("method"), event.get("params", {})
            if method == "Network.requestWillBeSent" and params["request"]["url"] != url:
                requests.append(params["request"]["url"])
            elif method == "Runtime.exceptionThrown":
                errors.append(params["exceptionDetails"].get("text", "an exception"))
            elif method == "Runtime.consoleAPICalled" and params["type"] in ("error", "assert"):
                errors.append(" ".join(str(a.get("value", a.get("description", ""))) for a in params["args"]))
            elif method == "Log.entryAdded" and params["entry"]["level"] == "error":
                errors.append(params["entry"]["text"])
        try:
            pipe.call("Browser.close")
        except RuntimeError:
            pass
        return {"html": html, "requests": requests, "errors": errors}
    finally:
        os.close(to_browser_w)
        os.close(from_browser_r)
        try:
            browser.wait(timeout=30)
        except subprocess.TimeoutExpired:
            browser.kill()
            browser.wait()
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == "__main__":
    import sys

    if len(sys.argv) != 3:
        sys.exit("usage: chromium_page.py PAGE.html SHOT.png")
    seen = load(sys.argv[1], sys.argv[2])
    for line in seen["requests"] + seen["errors"]:
        print("chromium_page.py:", line, file=sys.stderr)
    sys.exit(1 if seen["requests"] or seen["errors"] else 0)
