"""The audiobook that tale export --audio writes, played in headless Chromium.

The page is loaded from a file and read aloud with its button: each screen's speech must play
with its image alone shown, and the page must turn when the speech ends, to the last screen;
a key turns it early, and Escape stops. The sound is played fast (the element's playbackRate),
so that the test waits on the real ends of the real files without waiting out their length.

Usage: audiobook_test.py TALE  (run by Debian's /usr/bin/python3).
"""

import os
import subprocess
import sys
import tempfile
import time
import unittest

from browser_test import make_folder
from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

TALE = ""
WAIT_SECONDS = 30


class Audiobook(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        options = Options()
        for argument in ["--headless=new", "--no-sandbox", "--disable-gpu",
                         "--autoplay-policy=no-user-gesture-required",
                         "--window-size=1280,800"]:
            options.add_argument(argument)
        options.binary_location = "/usr/bin/chromium"
        cls.driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        # The title screen, a picture alone, a page of words with THE END, the final prompt.
        story = make_folder({
            "credits": b"Moss\0Ann\0",
            "A.PIC": b"\xF0\x00\x00\x9F\x87\xFF",
            "story": b"]A[]A[Moss sat.\rHe smiled.",
        })
        cls.out = tempfile.mkdtemp(prefix="tale-audiobook-")
        subprocess.run([TALE, "export", "--audio", story, "-o", cls.out], check=True)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()

    def until(self, condition, what):
        deadline = time.monotonic() + WAIT_SECONDS
        while not condition():
            if time.monotonic() > deadline:
                self.fail("waited %d s for %s" % (WAIT_SECONDS, what))
            time.sleep(0.02)

    def open(self):
        self.driver.get("file://" + os.path.join(self.out, "index.html"))
        # Every screen's speech at sixteen times its speed; the page plays it as it stands.
        self.driver.execute_script(
            "for (const a of document.querySelectorAll('audio')) {"
            "  a.defaultPlaybackRate = 16; a.playbackRate = 16; }")

    def shown(self):
        """The numbers of the sections shown, from 1."""
        return self.driver.execute_script(
            "return [...document.querySelectorAll('section')]"
            ".flatMap((s, i) => s.hidden ? [] : [i + 1]);")

    def playing(self):
        """The number of the section whose speech plays, or 0."""
        return self.driver.execute_script(
            "const s = [...document.querySelectorAll('section')];"
            "return s.findIndex(p => { const a = p.querySelector('audio');"
            " return a && !a.paused; }) + 1;")

    def test_every_file_the_page_names_is_beside_it(self):
        self.open()
        sources = self.driver.execute_script(
            "return [...document.querySelectorAll('audio, img')]"
            ".map(e => e.getAttribute('src'));")
        self.assertEqual(sorted(sources), sorted(
            n for n in os.listdir(self.out) if n.endswith((".png", ".wav"))))
        self.assertEqual(sorted(n for n in sources if n.endswith(".wav")),
                         ["001.wav", "003.wav", "004.wav"])

    def test_reading_aloud_turns_each_page_when_its_speech_ends(self):
        self.open()
        pages = len(self.shown())
        button = self.driver.find_element(By.ID, "play")
        self.assertEqual(button.get_attribute("aria-pressed"), "false")
        button.click()
        self.assertEqual(button.get_attribute("aria-pressed"), "true")
        self.until(lambda: self.playing() == 1, "the title screen's speech")
        self.assertEqual(self.shown(), [1])
        # The picture alone has no speech: it stays a moment, then the words are said.
        self.until(lambda: self.shown() == [2], "the picture alone")
        self.until(lambda: self.playing() == 3, "the page's speech")
        self.assertEqual(self.shown(), [3])
        self.until(lambda: self.playing() == 4, "the final prompt's speech")
        # The last screen's end ends the reading, and every screen is shown again.
        self.until(lambda: button.get_attribute("aria-pressed") == "false", "the end")
        self.assertEqual(len(self.shown()), pages)

    def test_a_picture_alone_is_held_its_time_once_it_is_ready(self):
        self.open()
        held_ms = int(self.driver.find_element(By.ID, "play").get_attribute("data-wordless-ms"))
        self.assertGreater(held_ms, 0)
        # Every picture takes a second to be ready, as one across a slow network would: the
        # picture alone is still held its whole time after that.
        slow_ms = 1000
        self.driver.execute_script(
            "const decode = HTMLImageElement.prototype.decode, slow = arguments[0];"
            "HTMLImageElement.prototype.decode = function () {"
            "  return new Promise((r) => setTimeout(r, slow))"
            "    .then(() => decode.call(this)); };", slow_ms)
        self.driver.find_element(By.ID, "play").click()
        self.until(lambda: self.shown() == [2], "the picture alone")
        shown_at = time.monotonic()
        self.until(lambda: self.shown() == [3], "the page after the picture alone")
        held = time.monotonic() - shown_at
        self.assertGreaterEqual(held, (slow_ms + held_ms) / 1000 - 0.05)
        self.driver.find_element(By.TAG_NAME, "body").send_keys(Keys.ESCAPE)

    def test_a_key_turns_the_page_early_and_escape_stops(self):
        self.open()
        # Slowed down, so that only the key turns these pages.
        self.driver.execute_script(
            "for (const a of document.querySelectorAll('audio')) {"
            "  a.defaultPlaybackRate = 0.25; a.playbackRate = 0.25; }")
        body = self.driver.find_element(By.TAG_NAME, "body")
        body.send_keys(Keys.SPACE)
        self.until(lambda: self.playing() == 1, "the reading started by a key")
        body.send_keys(Keys.ARROW_RIGHT)
        self.until(lambda: self.shown() == [2], "the next page by a key")
        self.assertEqual(self.playing(), 0)
        body.send_keys(Keys.ARROW_RIGHT)
        self.until(lambda: self.playing() == 3, "the third page by a key")
        body.send_keys(Keys.ARROW_LEFT)
        self.until(lambda: self.shown() == [2], "the page before by a key")
        # A tap on the picture turns it too.
        self.driver.find_elements(By.TAG_NAME, "img")[1].click()
        self.until(lambda: self.playing() == 3, "the next page by a tap")
        body.send_keys(Keys.ESCAPE)
        self.until(lambda: self.playing() == 0 and len(self.shown()) == 4, "the stop")
        self.assertEqual(self.driver.find_element(By.ID, "play").get_attribute("aria-pressed"),
                         "false")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: audiobook_test.py TALE")
    TALE = os.path.abspath(sys.argv[1])
    unittest.main(argv=sys.argv[:1] + sys.argv[2:], verbosity=2)
