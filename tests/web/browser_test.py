"""The web page in headless Chromium, against the native reader.

The page is loaded from a file, keys are pressed through the driver, and the canvas at every
key wait must be the native headless reader's PNG of the same story and keys, pixel for pixel:
the same code draws both. Also the story's end, reading again, a story folder given through
the file input, a folder that is not a story, and the live region's text.

Usage: browser_test.py TALE PAGE_FOLDER  (run by Debian's /usr/bin/python3)
"""

import base64
import os
import subprocess
import sys
import tempfile
import time
import unittest

from PIL import Image
from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

TALE = ""
PAGE = ""
WAIT_SECONDS = 20

# Key names of --keys and what the driver types for them.
DRIVER_KEYS = {"space": Keys.SPACE, "esc": Keys.ESCAPE, "enter": Keys.ENTER,
               "ctrl-right": Keys.CONTROL + Keys.ARROW_RIGHT}

# Waits of the bundled story: the monitor question (CGA only), the title, the pages, "THE  END"
# and the prompt to read again.
TITLE, KITE, THE_END, AGAIN = 2, 7, 21, 22
THROUGH_THE_STORY = ["space"] * (AGAIN - TITLE)


def native_dump(folder, keys, machine="cga", border=True, options=()):
    """The native headless reader's dumps of `folder` (None: the bundled story)."""
    out = tempfile.mkdtemp(prefix="tale-web-native-")
    cwd = tempfile.mkdtemp(prefix="tale-web-cwd-")
    args = [TALE, "--frontend", "headless", "--machine", machine,
            "--border", "on" if border else "off", "--keys", ",".join(keys), "--dump", out,
            *options]
    if folder:
        args.append(folder)
    subprocess.run(args, cwd=cwd, check=True, capture_output=True)
    return out


def png_rgb(path):
    with Image.open(path) as image:
        return image.width, image.height, image.convert("RGB").tobytes(), image.text


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        options = Options()
        for argument in ["--headless=new", "--no-sandbox", "--disable-gpu",
                         "--allow-file-access-from-files", "--window-size=1280,800"]:
            options.add_argument(argument)
        options.binary_location = "/usr/bin/chromium"
        cls.driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        cls.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": 1280, "height": 800, "deviceScaleFactor": 1, "mobile": False})
        # The page keeps the canvas of every key wait when this is set before it starts.
        cls.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {
            "source": "window.taleCaptureFrames = true;"})

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()

    def open(self, query=""):
        self.driver.get("file://" + os.path.join(PAGE, "index.html") + query)
        self.canvas = self.driver.find_element(By.ID, "screen")

    def waits(self):
        return self.driver.execute_script("return window.tale.waits")

    def until(self, condition, what):
        deadline = time.monotonic() + WAIT_SECONDS
        while time.monotonic() < deadline:
            if condition():
                return
            time.sleep(0.02)
        self.fail("timed out waiting for " + what)

    def until_wait(self, count):
        self.until(lambda: self.waits() >= count, "key wait %d (at %d)" % (count, self.waits()))

    def press(self, keys, first_wait=1):
        """Presses each key at its own wait, as the native reader takes --keys."""
        for i, key in enumerate(keys):
            self.until_wait(first_wait + i)
            self.canvas.send_keys(DRIVER_KEYS.get(key, key))
        self.until_wait(first_wait + len(keys))

    def canvas_at(self, wait):
        script = """
          const image = window.tale.captures[arguments[0]];
          const rgba = image.data;
          const rgb = new Uint8Array(image.width * image.height * 3);
          for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) {
            rgb[j] = rgba[i]; rgb[j + 1] = rgba[i + 1]; rgb[j + 2] = rgba[i + 2];
          }
          let text = "";
          for (let i = 0; i < rgb.length; i += 0x8000) {
            text += String.fromCharCode.apply(null, rgb.subarray(i, i + 0x8000));
          }
          return [image.width, image.height, btoa(text)];
        """
        width, height, data = self.driver.execute_script(script, wait)
        return width, height, base64.b64decode(data)

    def assert_same_screen(self, dump, wait):
        width, height, native, _ = png_rgb(os.path.join(dump, "%03d.png" % wait))
        web_width, web_height, web = self.canvas_at(wait)
        self.assertEqual((web_width, web_height), (width, height), "size at wait %d" % wait)
        if web != native:
            differ = [i // 3 for i in range(len(native)) if web[i] != native[i]]
            first = differ[0]
            self.fail("wait %d: %d pixels differ, the first at (%d, %d)" %
                      (wait, len(set(differ)), first % width, first // width))

    def message(self):
        return self.driver.find_element(By.ID, "message").text


class Budgets(PageTest):
    def test_the_program_fits_its_budget_and_shows_its_first_screen(self):
        size = os.path.getsize(os.path.join(PAGE, "tale.js"))
        self.assertLessEqual(size, 1_000_000)
        self.open()
        self.until_wait(1)
        first = self.driver.execute_script("return window.tale.firstFrameAt")
        print("tale.js: %d bytes; first screen %.0f ms after the page's start" % (size, first),
              file=sys.stderr)


class Displays(PageTest):
    """The title screen, a picture page and "THE  END" on every display, and the prompt."""

    def test_every_display_matches_the_native_reader(self):
        cases = [("composite", "cga", ["n"], 0),
                 ("rgb", "cga", ["y"], 0),
                 ("pcjr", "pcjr", [], 1)]
        for name, machine, answer, skipped in cases:
            with self.subTest(display=name):
                keys = answer + THROUGH_THE_STORY
                dump = native_dump(None, keys, machine)
                self.open("?machine=" + machine)
                self.press(keys)
                for wait in (TITLE, KITE, THE_END, AGAIN):
                    self.assert_same_screen(dump, wait - skipped)

    def test_flat_colours_without_border(self):
        keys = ["n", "space", "space", "space", "space", "space"]
        dump = native_dump(None, keys, border=False, options=["--composite", "flat"])
        self.open("?composite=flat&border=off")
        self.press(keys)
        for wait in (TITLE, KITE):
            self.assert_same_screen(dump, wait)

    def test_picture_shift_keys(self):
        keys = ["n", "ctrl-right", "ctrl-right"]
        dump = native_dump(None, keys)
        self.open()
        self.press(keys)
        self.assert_same_screen(dump, 4)


def fit_rule(natural, area):
    """The fit rule's placement, (scale, x, y, width, height, smooth), worked out afresh."""
    (width, height), (area_width, area_height) = natural, area
    if area_width * height <= area_height * width:
        shown = (area_width, area_width * height // width)
    else:
        shown = (area_height * width // height, area_height)
    scale = max(1, min(shown[0] // width, shown[1] // height, 8))
    smooth = shown != (width * scale, height * scale)
    return (scale, (area_width - shown[0]) // 2, (area_height - shown[1]) // 2, *shown, smooth)


class Fit(PageTest):
    """The screen on the page by the window's fit rule: as large as fits below the toolbar,
    rendered at a whole scale, the rest of the way smooth."""

    def placed(self, ratio, natural):
        """The screen's placement on the stage as the page shows it, in device pixels: the
        scale of the canvas's own pixels, and the box they are shown in."""
        scale, left, top, width, height, rendering, stage = self.driver.execute_script("""
          const canvas = document.getElementById("screen");
          const stage = document.getElementById("stage");
          const c = canvas.getBoundingClientRect(), s = stage.getBoundingClientRect();
          return [canvas.width / arguments[0], c.left - s.left, c.top - s.top, c.width, c.height,
                  getComputedStyle(canvas).imageRendering,
                  [stage.clientWidth, stage.clientHeight]];
        """, natural[0])
        box = tuple(round(v * ratio) for v in (left, top, width, height))
        return (scale, *box, rendering == "auto"), tuple(int(v * ratio) for v in stage)

    def test_the_screen_is_as_large_as_fits_below_the_toolbar(self):
        # (window, device pixels a CSS pixel, border, the screen at scale 1)
        cases = [((1920, 1080), 1, True, (768, 576)),
                 ((1920, 1080), 1, False, (640, 480)),
                 ((1920, 1080), 2, True, (768, 576)),
                 ((1366, 768), 1, True, (768, 576))]
        for (width, height), ratio, border, natural in cases:
            with self.subTest(window=(width, height), ratio=ratio, border=border):
                self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                    "width": width, "height": height, "deviceScaleFactor": ratio,
                    "mobile": False})
                keys = ["n", "space"]
                self.open("" if border else "?border=off")
                self.press(keys)
                want = fit_rule(natural, self.placed(ratio, natural)[1])
                self.until(lambda: self.placed(ratio, natural)[0][0] == want[0],
                           "the canvas at the fit's scale")
                placed, _ = self.placed(ratio, natural)
                self.assertEqual(placed[0], want[0], "the whole scale")
                for got, wanted in zip(placed[1:5], want[1:5]):
                    self.assertLessEqual(abs(got - wanted), 1, (placed, want))
                self.assertEqual(placed[5], want[5], "smooth past the whole scale")
                # The whole scale is the native renderer's, pixel for pixel.
                dump = native_dump(None, keys, border=border,
                                   options=["--scale", str(want[0])])
                self.assert_same_screen(dump, TITLE)
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": 1280, "height": 800, "deviceScaleFactor": 1, "mobile": False})


class Reading(PageTest):
    def test_escape_at_the_title_ends_the_story(self):
        self.open()
        self.press(["n"])
        self.canvas.send_keys(Keys.ESCAPE)
        self.until(lambda: "has ended" in self.message(), "the story's end")
        # A key reads it again, from the monitor question.
        self.canvas.send_keys(Keys.SPACE)
        self.until_wait(3)

    def test_enter_at_the_end_reads_again(self):
        keys = ["n"] + THROUGH_THE_STORY + ["enter"]
        dump = native_dump(None, keys)
        self.open()
        self.press(keys)
        self.assert_same_screen(dump, AGAIN + 1)
        self.assertEqual(self.message(), "")

    def test_ctrl_c_copies_the_screens_text_and_is_no_key(self):
        self.open()
        self.press(["n"])
        self.canvas.send_keys(Keys.CONTROL + "c")
        copied = self.driver.execute_script("""
          const data = new DataTransfer();
          document.getElementById("screen").dispatchEvent(
              new ClipboardEvent("copy", {clipboardData: data, bubbles: true}));
          return data.getData("text/plain");
        """)
        self.assertIn("Moss and the Moon", copied)
        self.assertEqual(self.waits(), 2, "Ctrl+C reached the story")

    def test_live_region_holds_the_screens_text(self):
        dump = native_dump(None, ["n", "space"])
        self.open()
        self.press(["n", "space"])
        text = self.driver.execute_script(
            "return document.getElementById('text').textContent")
        self.assertEqual(text, png_rgb(os.path.join(dump, "003.png"))[3]["Description"])
        self.assertEqual(self.driver.find_element(By.ID, "text").get_attribute("aria-live"),
                         "polite")


def make_folder(files):
    folder = tempfile.mkdtemp(prefix="tale-web-story-")
    for name, content in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(content)
    return folder


class Folders(PageTest):
    make_folder = staticmethod(make_folder)

    def test_an_opened_folder_is_read_with_names_in_any_case(self):
        folder = self.make_folder({
            "CREDITS": b"A Dropped Story\0Someone\0For the test\0",
            "Story": b"This story came through the page's folder input.\r",
        })
        keys = ["n", "space"]
        dump = native_dump(folder, keys)
        self.open()
        self.until_wait(1)
        self.driver.find_element(By.ID, "folder").send_keys(folder)
        self.until_wait(2)  # the new story's monitor question
        self.press(keys, first_wait=2)
        # The page's second wait is the native first.
        for native_wait in (1, 2, 3):
            width, height, native, _ = png_rgb(os.path.join(dump, "%03d.png" % native_wait))
            self.assertEqual(self.canvas_at(native_wait + 1)[2], native)

    def test_dropped_files_are_read(self):
        self.open()
        self.until_wait(1)
        self.driver.execute_script("""
          const files = new DataTransfer();
          const credits = new TextEncoder().encode("Dropped Here\\0Someone\\0\\0");
          files.items.add(new File([credits], "CREDITS"));
          files.items.add(new File(["A story that was dropped.\\r"], "story"));
          document.body.dispatchEvent(new DragEvent("drop", {dataTransfer: files, bubbles: true}));
        """)
        self.until_wait(2)
        self.press(["n"], first_wait=2)
        text = self.driver.execute_script("return document.getElementById('text').textContent")
        self.assertIn("Dropped Here", text)

    def test_a_folder_that_is_not_a_story_is_refused(self):
        folder = self.make_folder({"notes.txt": b"not a story"})
        self.open()
        self.until_wait(1)
        self.driver.find_element(By.ID, "folder").send_keys(folder)
        name = os.path.basename(folder)
        self.until(lambda: "is not a story folder" in self.message(), "the refusal")
        self.assertTrue(self.message().startswith("'" + name + "' is not a story folder"))
        # The story that was there is read on.
        self.until_wait(2)


class Published(PageTest):
    def test_an_exported_page_reads_its_own_story(self):
        story = make_folder({
            "credits": b"A Published Story\0Its Author\0On the web\0",
            "story": b"Read from a page that tale export --web wrote.\r",
        })
        out = tempfile.mkdtemp(prefix="tale-web-published-")
        subprocess.run([TALE, "export", "--web", story, "-o", out], check=True)
        keys = ["n", "space", "space"]
        dump = native_dump(story, keys)
        self.driver.get("file://" + os.path.join(out, "index.html"))
        self.canvas = self.driver.find_element(By.ID, "screen")
        self.press(keys)
        for wait in range(1, len(keys) + 2):
            self.assert_same_screen(dump, wait)
        self.assertEqual(self.driver.title, "A Published Story \u2014 tale")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: browser_test.py TALE PAGE_FOLDER")
    TALE = os.path.abspath(sys.argv[1])
    PAGE = os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1], verbosity=2)
