"""The web page's first screen from a cold browser: a new Chromium with an empty profile each
run, the page opened from its file, and the time from the page's start (its navigation) to the
program's first frame on the canvas. The reference is a page of the same size that draws one
frame on a canvas with no program, in the same browser: what the browser alone costs.

Usage: web_first_screen.py PAGE_FOLDER [RUNS]  (run by Debian's /usr/bin/python3; pin it to
cores with taskset). Prints the medians and the goal: the first screen within 100 ms.
"""

import os
import statistics
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service

GOAL_MS = 100
WAIT_SECONDS = 20

REFERENCE_PAGE = """<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>reference</title></head>
<body><canvas id="screen" width="640" height="480"></canvas>
<script>
window.tale = { firstFrameAt: null };
const context = document.getElementById("screen").getContext("2d");
const image = context.createImageData(640, 480);
image.data.fill(255);
context.putImageData(image, 0, 0);
window.tale.firstFrameAt = performance.now();
</script></body></html>
"""


def first_screen(page):
    """The first frame's time in milliseconds after the navigation, in a cold browser."""
    with tempfile.TemporaryDirectory(prefix="tale-bench-profile-") as profile:
        options = Options()
        for argument in ["--headless=new", "--no-sandbox", "--disable-gpu",
                         "--allow-file-access-from-files", "--window-size=1280,800",
                         "--user-data-dir=" + profile]:
            options.add_argument(argument)
        options.binary_location = "/usr/bin/chromium"
        driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        try:
            driver.get("file://" + page)
            deadline = time.monotonic() + WAIT_SECONDS
            while time.monotonic() < deadline:
                first = driver.execute_script("return window.tale && window.tale.firstFrameAt")
                if first is not None:
                    return first
                time.sleep(0.01)
            raise SystemExit("web_first_screen: no first screen from " + page)
        finally:
            driver.quit()


def main():
    if len(sys.argv) not in (2, 3):
        raise SystemExit("usage: web_first_screen.py PAGE_FOLDER [RUNS]")
    page = os.path.join(os.path.abspath(sys.argv[1]), "index.html")
    runs = int(sys.argv[2]) if len(sys.argv) == 3 else 5
    with tempfile.TemporaryDirectory(prefix="tale-bench-reference-") as folder:
        reference = os.path.join(folder, "index.html")
        with open(reference, "w", encoding="utf-8") as f:
            f.write(REFERENCE_PAGE)
        ours, theirs = [], []
        # Interleaved, so that a slower stretch of the machine weighs on both alike.
        for _ in range(runs):
            ours.append(first_screen(page))
            theirs.append(first_screen(reference))
    median, reference_median = statistics.median(ours), statistics.median(theirs)
    size = os.path.getsize(os.path.join(os.path.dirname(page), "tale.js"))
    print("| work | tale | reference | ratio | goal |")
    print("|---|---|---|---|---|")
    print("| web page's first screen, cold browser (%d runs; tale.js %d bytes) | %.0f ms "
          "(%s) | %.0f ms (a canvas page) | %.2f | at most %d ms: %s |" % (
              runs, size, median, " ".join("%.0f" % t for t in ours), reference_median,
              median / reference_median, GOAL_MS, "met" if median <= GOAL_MS else "not met"))


if __name__ == "__main__":
    main()
