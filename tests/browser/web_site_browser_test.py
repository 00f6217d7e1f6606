#!/usr/bin/env python3
"""Opens a generated web site in headless Chromium through ChromeDriver: on
the database page every link has a text to see and click, and the one to a
person without a name leads to that person's page; from the database page it
follows the link to the first event page, then checks that the event-view
picture loads and that every area of its map leads to a page that exists.
Exits 77 (skipped) when Chromium or ChromeDriver is not installed."""
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.parse
import urllib.request

SKIPPED = 77
CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
# Chromium's own connections are refused on closed networks; these keep it quiet.
CHROMIUM_ARGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                 "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync"]


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class WebDriver:
    def __init__(self, port):
        self.base = "http://127.0.0.1:%d" % port
        self.session = None

    def call(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        with urllib.request.urlopen(request, timeout=60) as response:
            return json.loads(response.read().decode())["value"]

    def wait_ready(self):
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            try:
                if self.call("GET", "/status")["ready"]:
                    return
            except OSError:
                pass
            time.sleep(0.2)
        raise RuntimeError("chromedriver did not start")

    def start(self, profile):
        options = {"binary": CHROMIUM, "args": CHROMIUM_ARGS + ["--user-data-dir=" + profile]}
        capabilities = {"capabilities": {"alwaysMatch": {"goog:chromeOptions": options}}}
        self.session = "/session/" + self.call("POST", "/session", capabilities)["sessionId"]

    def go(self, url):
        self.call("POST", self.session + "/url", {"url": url})

    def script(self, source):
        return self.call("POST", self.session + "/execute/sync", {"script": source, "args": []})

    def click_first(self, css):
        found = self.call("POST", self.session + "/element", {"using": "css selector", "value": css})
        element = next(iter(found.values()))
        self.call("POST", self.session + "/element/%s/click" % element, {})

    def quit(self):
        if self.session:
            self.call("DELETE", self.session)


def file_of(url):
    parsed = urllib.parse.urlparse(url)
    return urllib.parse.unquote(parsed.path) if parsed.scheme == "file" else None


def check(condition, message):
    if not condition:
        print("FAILED: " + message)
        sys.exit(1)


def main():
    if not (os.access(CHROMIUM, os.X_OK) and os.access(CHROMEDRIVER, os.X_OK)):
        print("SKIPPED: Chromium or ChromeDriver is not installed "
              "(Debian packages chromium and chromium-driver; tools/setup.sh installs them)")
        return SKIPPED
    work = tempfile.mkdtemp(prefix="urdal-browser-")
    driver_process = None
    driver = None
    try:
        database_page = subprocess.run([sys.argv[1], work], check=True, capture_output=True,
                                       text=True).stdout.strip()
        port = free_port()
        driver_process = subprocess.Popen([CHROMEDRIVER, "--port=%d" % port],
                                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        driver = WebDriver(port)
        driver.wait_ready()
        driver.start(os.path.join(work, "profile"))
        driver.go("file://" + urllib.parse.quote(database_page))
        check(driver.script("return document.querySelectorAll('script').length") == 0,
              "the database page runs a script from the data")
        unseen = driver.script(
            "return [...document.querySelectorAll('a')].filter(a => !a.innerText.trim()"
            " || a.getBoundingClientRect().width == 0).map(a => a.getAttribute('href'));")
        check(not unseen, "links of the database page with nothing to see or click: %r" % unseen)
        driver.click_first("a[href*='_pr_']")
        person_page = urllib.parse.unquote(driver.script("return location.pathname"))
        check("_pr_" in person_page and os.path.isfile(person_page),
              "the link to the person without a name leads nowhere: " + person_page)
        driver.go("file://" + urllib.parse.quote(database_page))
        driver.click_first("a[href*='_ev_']")
        deadline = time.monotonic() + 20
        picture = None
        while time.monotonic() < deadline:
            picture = driver.script(
                "const img = document.querySelector('img[usemap]');"
                "return img && img.complete ? [img.naturalWidth, img.naturalHeight] : null;")
            if picture:
                break
            time.sleep(0.2)
        check(picture is not None and picture[0] > 0 and picture[1] > 0,
              "the event-view picture did not load: %r" % (picture,))
        areas = driver.script("return [...document.querySelectorAll('map area')].map(a => a.href);")
        check(len(areas) == 2, "the map has %d areas, not 2" % len(areas))
        for area in areas:
            target = file_of(area)
            check(target is not None and os.path.isfile(target), "area leads nowhere: " + area)
        check(driver.script("return document.querySelectorAll('script').length") == 0,
              "the event page runs a script from the data")
        print("event page %s: picture %dx%d, %d areas leading to pages"
              % (driver.script("return location.pathname"), picture[0], picture[1], len(areas)))
        return 0
    finally:
        if driver is not None:
            try:
                driver.quit()
            except OSError:
                pass
        if driver_process is not None:
            driver_process.kill()
            driver_process.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
