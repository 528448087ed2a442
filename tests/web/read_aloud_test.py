"""The web page's Read aloud toggle in headless Chromium.

Headless Chromium may have no voices, so the page's speechSynthesis is replaced before the page
starts by a recorder of what it is asked to say and to cancel. The toggle must be off at first,
say the screen shown when it is turned on, say each screen the program shows (its rows joined
into sentences), cut speech on a key, be kept over a reload, and say nothing once turned off.

Usage: read_aloud_test.py PAGE_FOLDER  (run by Debian's /usr/bin/python3).
"""

import os
import shutil
import sys
import tempfile
import unittest

import browser_test
from selenium.webdriver.common.by import By

QUESTION = "Are you using an RGB monitor? (Y/N)"

# The page's speech script started only once the program waits at its first screen, as when the
# program is ready while the page still loads its later scripts.
LATE_SPEECH = """<script>
(function late() {
  if (!(window.tale && window.tale.waits >= 1)) return setTimeout(late, 10);
  const script = document.createElement("script");
  script.src = "speech.js";
  document.body.append(script);
})();
</script>"""

RECORDER = """
window.taleHeard = { said: [], cancels: 0 };
Object.defineProperty(window, "speechSynthesis", { configurable: true, value: {
  speak(utterance) { window.taleHeard.said.push(utterance.text); },
  cancel() { window.taleHeard.cancels += 1; },
  getVoices() { return []; },
}});
"""


class ReadAloud(browser_test.PageTest):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": RECORDER})

    def open(self, query=""):
        super().open(query)
        self.button = self.driver.find_element(By.ID, "read-aloud")
        self.until_wait(1)

    def heard(self):
        return self.driver.execute_script("return window.taleHeard")

    def pressed(self):
        return self.button.get_attribute("aria-pressed")

    def test_the_toggle_says_each_screen_cuts_on_a_key_and_is_kept(self):
        self.driver.get("file://" + os.path.join(browser_test.PAGE, "index.html"))
        self.driver.execute_script("localStorage.clear()")
        self.open()
        self.assertEqual(self.pressed(), "false")
        self.assertEqual(self.heard()["said"], [])

        # Turned on, it says the screen shown; a key cuts it and the next screen is said.
        self.button.click()
        self.assertEqual(self.pressed(), "true")
        self.until(lambda: self.heard()["said"] == [QUESTION], "the question said")
        cancels = self.heard()["cancels"]
        self.canvas.send_keys("n")
        self.until(lambda: len(self.heard()["said"]) == 2, "the title screen said")
        title = self.heard()["said"][1]
        self.assertTrue(title.startswith("Moss and the Moon"), title)
        self.assertNotIn("\n", title)
        self.assertGreater(self.heard()["cancels"], cancels)
        # A key that turns no page still cuts the speech short.
        cancels = self.heard()["cancels"]
        self.driver.execute_script(
            "document.dispatchEvent(new KeyboardEvent('keydown', {key: 'Shift'}))")
        self.assertGreater(self.heard()["cancels"], cancels)

        # Kept over a reload, with the page's other choices.
        self.open()
        self.assertEqual(self.pressed(), "true")
        self.until(lambda: self.heard()["said"] == [QUESTION], "the question said after a reload")

        # Turned off, it cuts what it says and says nothing more.
        self.button.click()
        self.assertEqual(self.pressed(), "false")
        self.canvas.send_keys("n")
        self.until_wait(2)
        self.assertEqual(self.heard()["said"], [QUESTION])
        self.open()
        self.assertEqual(self.pressed(), "false")

    def test_a_speech_script_that_starts_late_says_the_screen_shown(self):
        with tempfile.TemporaryDirectory(prefix="tale-late-speech-") as folder:
            page = os.path.join(folder, "page")
            shutil.copytree(browser_test.PAGE, page)
            index = os.path.join(page, "index.html")
            with open(index, encoding="utf-8") as f:
                html = f.read()
            self.assertIn('<script src="speech.js"></script>', html)
            with open(index, "w", encoding="utf-8") as f:
                f.write(html.replace('<script src="speech.js"></script>', LATE_SPEECH))
            self.driver.get("file://" + index)
            self.driver.execute_script("localStorage.setItem('tale.readAloud', 'on')")
            self.driver.get("file://" + index)
            self.until(lambda: self.heard()["said"] == [QUESTION], "the kept choice said")
            button = self.driver.find_element(By.ID, "read-aloud")
            button.click()
            button.click()
            self.until(lambda: self.heard()["said"] == [QUESTION, QUESTION], "the toggle said")
            self.driver.execute_script("localStorage.clear()")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: read_aloud_test.py PAGE_FOLDER")
    browser_test.PAGE = os.path.abspath(sys.argv[1])
    unittest.main(argv=sys.argv[:1] + sys.argv[2:], verbosity=2)
