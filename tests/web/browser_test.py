"""The web page in headless Chromium, against the native reader.

The page is loaded from a file, keys are pressed through the driver, and the canvas at every
key wait must be the native headless reader's PNG of the same story and keys, pixel for pixel:
the same code draws both. Also the screen's size at desktop and phone sizes, the keyboard
alone, the story's end, reading again, story folders given through the file input and dropped,
the choices kept over a reload, the blinking prompt's CPU, the live region's text, and
axe-core's checks.

Usage: browser_test.py TALE PAGE_FOLDER  (run by Debian's /usr/bin/python3). TALE_AXE names
axe-core's axe.min.js (scripts/test.sh installs it).
"""

import base64
import functools
import http.server
import os
import zipfile
import subprocess
import sys
import tempfile
import threading
import time
import unittest

import axe_check
from PIL import Image
from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select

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


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def png_rgb(path):
    with Image.open(path) as image:
        return image.width, image.height, image.convert("RGB").tobytes(), image.text


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    """A local web server's handler that keeps its requests out of the test's output."""

    def log_message(self, *args):
        pass


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        options = Options()
        for argument in ["--headless=new", "--no-sandbox", "--disable-gpu",
                         "--allow-file-access-from-files", "--window-size=1280,800"]:
            options.add_argument(argument)
        options.binary_location = "/usr/bin/chromium"
        cls.driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        cls.viewport(1280, 800)
        # The page keeps the canvas of every key wait when this is set before it starts.
        cls.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {
            "source": "window.taleCaptureFrames = true;"})

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()

    @classmethod
    def viewport(cls, width, height, ratio=1, touch=False):
        """A desktop's window, or a phone's screen (touch) with a coarse pointer."""
        cls.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": ratio, "mobile": touch})
        cls.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {
            "enabled": touch, "maxTouchPoints": 1})

    def tearDown(self):
        # The page keeps the reader's choices; every test begins without them.
        if self.driver.current_url.startswith("file:"):
            self.driver.execute_script("localStorage.clear()")
        self.viewport(1280, 800)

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

    def give(self, how, input_id, path, drop):
        """Opens the page and gives it `path`, by the file input `input_id` or by `drop`."""
        self.open()
        self.until_wait(1)
        if how == "input":
            self.driver.find_element(By.ID, input_id).send_keys(path)
        else:
            drop()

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

    def live_text(self):
        return self.driver.execute_script("return document.getElementById('text').textContent")

    def until_idle(self):
        """Until the program sleeps with every event taken."""
        self.until(lambda: self.driver.execute_script("return window.tale.idle()"),
                   "the program to take every key")

    def focused(self):
        return self.driver.execute_script("return document.activeElement.id")

    def press_on_focus(self, *keys):
        ActionChains(self.driver).send_keys(*keys).perform()

    def axe_findings(self):
        self.driver.set_script_timeout(WAIT_SECONDS)
        findings = axe_check.axe_findings(self.driver)
        if findings is None:
            self.fail("TALE_AXE names no axe.min.js (scripts/test.sh installs axe-core)")
        return findings


class Budgets(PageTest):
    def test_the_program_fits_its_budget_and_shows_its_first_screen(self):
        size = os.path.getsize(os.path.join(PAGE, "tale.js"))
        # One program for a whole published site, with its wasm inside.
        self.assertLessEqual(size, 300_000)
        # The picture editor has a program of its own: the reader's carries none of its code.
        with open(os.path.join(PAGE, "tale.js"), encoding="utf-8") as program:
            self.assertNotIn("_tale_editor_", program.read())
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
    """The screen on the page by the window's fit rule: as large as fits below the toolbar (on
    a short screen and in full screen, the whole height), rendered at a whole scale, the rest
    of the way smooth; and visible at any size."""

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

    def rect(self, element_id):
        return self.driver.execute_script("""
          const r = document.getElementById(arguments[0]).getBoundingClientRect();
          return [r.left, r.top, r.right, r.bottom];
        """, element_id)

    def assert_fits(self, ratio, border, natural):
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
        dump = native_dump(None, keys, border=border, options=["--scale", str(want[0])])
        self.assert_same_screen(dump, TITLE)
        return placed

    def test_the_screen_is_as_large_as_fits_below_the_toolbar(self):
        # (window, device pixels a CSS pixel, border, the screen at scale 1); 1536 x 864 at
        # 1.25 is a 1080p desktop at 125% zoom.
        cases = [((1920, 1080), 1, True, (768, 576)),
                 ((1920, 1080), 1, False, (640, 480)),
                 ((1920, 1080), 2, True, (768, 576)),
                 ((1536, 864), 1.25, True, (768, 576)),
                 ((1366, 768), 1, True, (768, 576))]
        for (width, height), ratio, border, natural in cases:
            with self.subTest(window=(width, height), ratio=ratio, border=border):
                self.viewport(width, height, ratio)
                placed = self.assert_fits(ratio, border, natural)
                print("%dx%d at %g: the screen %dx%d" % (width, height, ratio, *placed[3:5]),
                      file=sys.stderr)
                # Below the toolbar, nothing under the stage takes the screen's room.
                self.assertLessEqual(self.rect("stage")[3], height)

    def test_on_a_phone_the_screen_takes_the_width_or_the_height(self):
        for (width, height), side in [((390, 844), "width"), ((844, 390), "height")]:
            with self.subTest(phone=(width, height)):
                self.viewport(width, height, touch=True)
                placed = self.assert_fits(1, True, (768, 576))
                print("%dx%d: the screen %dx%d" % (width, height, *placed[3:5]), file=sys.stderr)
                if side == "width":
                    self.assertEqual(placed[3], width)
                    return_above = self.rect("touch-keys")[1] >= self.rect("screen")[3]
                    self.assertTrue(return_above, "the keys below the screen")
                else:
                    # Held sideways the controls fold away: the screen gets the whole height,
                    # the menu and the keys stand beside it.
                    self.assertEqual(placed[4], height)
                    screen = self.rect("screen")
                    self.assertLessEqual(self.rect("menu")[2], screen[0])
                    self.assertGreaterEqual(self.rect("touch-keys")[0], screen[2])
                for button in self.driver.find_elements(By.CSS_SELECTOR, "#touch-keys button"):
                    self.assertGreaterEqual(button.size["height"], 44)

    def test_the_screen_stays_visible_at_any_size(self):
        self.viewport(200, 200)
        self.open()
        self.until_wait(1)
        left, top, right, bottom = self.rect("screen")
        self.assertGreaterEqual(right - left, 150)
        self.assertGreaterEqual(left, 0)
        self.assertGreaterEqual(top, 0)
        self.assertLessEqual(bottom, 200)

    def test_full_screen_is_all_screen(self):
        self.viewport(1920, 1080)
        self.open()
        self.until_wait(1)
        self.driver.find_element(By.ID, "fullscreen").click()
        self.until(lambda: self.driver.execute_script("return !!document.fullscreenElement"),
                   "full screen")
        self.until(lambda: self.placed(1, (768, 576))[0][3:5] == (1440, 1080),
                   "the screen at 1440 x 1080 (%s)" % (self.placed(1, (768, 576)),))
        self.assertEqual(self.driver.find_element(By.ID, "fullscreen").get_attribute(
            "aria-pressed"), "true")
        self.assertEqual(self.focused(), "screen")
        self.driver.execute_script("document.exitFullscreen()")
        self.until(lambda: self.driver.execute_script("return !document.fullscreenElement"),
                   "the window again")


def contrast(a, b):
    """WCAG's contrast ratio of two CSS rgb() colours."""
    def luminance(colour):
        channels = [int(v) / 255 for v in colour[colour.index("(") + 1:-1].split(",")[:3]]
        linear = [c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4 for c in channels]
        return 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2]
    light, dark = sorted([luminance(a), luminance(b)], reverse=True)
    return (light + 0.05) / (dark + 0.05)


class Keyboard(PageTest):
    """The keyboard alone from the page's load: Tab reaches every control, and keys reach the
    story only while its screen has the focus."""

    CONTROLS = {"machine", "composite", "border", "fullscreen", "screenshot", "open-folder",
                "screen"}

    def test_tab_reaches_every_control_and_only_the_screen_takes_keys(self):
        self.open()
        self.until_wait(1)
        self.assertEqual(self.focused(), "screen")
        reached = []
        for _ in range(2 * len(self.CONTROLS)):
            self.press_on_focus(Keys.TAB)
            reached.append(self.focused())
        self.assertTrue(self.CONTROLS <= set(reached), reached)
        self.until_idle()
        self.assertEqual(self.waits(), 1, "Tab reached the story")
        # A toggle works by the keyboard and keeps the focus; keys on it are not the story's.
        while self.focused() != "composite":
            self.press_on_focus(Keys.TAB)
        self.press_on_focus(Keys.SPACE)
        self.until(lambda: self.driver.find_element(By.ID, "composite").get_attribute(
            "aria-pressed") == "true", "the toggle pressed")
        self.assertEqual(self.focused(), "composite")
        self.press_on_focus("n")
        self.until_idle()
        self.assertEqual(self.waits(), 1, "a key on a button reached the story")
        # Shift+Tab goes back to the screen, which takes keys again.
        while self.focused() != "screen":
            self.press_on_focus(Keys.SHIFT + Keys.TAB)
        self.press_on_focus("n")
        self.until_wait(2)
        frame = lambda: self.driver.execute_script("""
          return getComputedStyle(document.getElementById("stage"), "::after").borderTopStyle;
        """)
        self.assertEqual(frame(), "solid", "the screen shows its focus")
        self.press_on_focus(Keys.TAB)
        self.assertNotEqual(frame(), "solid", "the screen shows a focus it has not")

    def test_the_machine_menu_gives_the_focus_back_to_the_screen(self):
        self.open()
        self.until_wait(1)
        Select(self.driver.find_element(By.ID, "machine")).select_by_value("pcjr")
        self.until(lambda: self.focused() == "screen", "the focus on the screen")
        # The PCjr asks no question: its first wait is the title; a key then turns the page.
        self.until(lambda: "Moss and the Moon" in self.live_text(), "the PCjr's title")
        waits = self.waits()
        self.press_on_focus(Keys.SPACE)
        self.until_wait(waits + 1)

    def test_toggles_say_and_show_their_state(self):
        self.open()
        self.until_wait(1)
        composite = self.driver.find_element(By.ID, "composite")
        border = self.driver.find_element(By.ID, "border")
        self.assertEqual(composite.get_attribute("aria-pressed"), "false")
        self.assertEqual(border.get_attribute("aria-pressed"), "true")
        off, on = (self.driver.execute_script(
            "return getComputedStyle(arguments[0]).backgroundColor", b) for b in (composite, border))
        self.assertGreaterEqual(contrast(off, on), 3, (off, on))

    def test_a_click_on_the_screen_is_a_key(self):
        self.open()
        self.until_wait(1)
        ActionChains(self.driver).click(self.canvas).perform()
        self.until_wait(2)

    def test_keys_typed_ahead_are_held_as_the_pc_holds_them(self):
        self.open()
        self.press(["n"])
        # Forty keys at once at the title: the PC's buffer holds fifteen of them.
        self.driver.execute_script("""
          const canvas = document.getElementById("screen");
          for (let i = 0; i < 40; i++) {
            canvas.dispatchEvent(new KeyboardEvent("keydown",
                {code: "Space", key: " ", bubbles: true, cancelable: true}));
          }
        """)
        self.until_idle()
        self.assertEqual(self.waits(), TITLE + 15)


class Remembered(PageTest):
    def test_a_reload_keeps_the_readers_choices(self):
        self.open()
        self.until_wait(1)
        Select(self.driver.find_element(By.ID, "machine")).select_by_value("pcjr")
        self.driver.find_element(By.ID, "composite").click()
        self.driver.find_element(By.ID, "border").click()
        self.driver.refresh()
        self.until(lambda: self.driver.execute_script("return window.tale.waits") >= 1,
                   "the page again")
        choices = self.driver.execute_script("""
          const pressed = (id) => document.getElementById(id).getAttribute("aria-pressed");
          return [document.getElementById("machine").value, pressed("composite"),
                  pressed("border")];
        """)
        self.assertEqual(choices, ["pcjr", "true", "false"])

    def test_without_javascript_the_page_says_what_it_needs(self):
        self.driver.execute_cdp_cmd("Emulation.setScriptExecutionDisabled", {"value": True})
        try:
            self.open()
            notice = self.driver.find_element(By.TAG_NAME, "noscript")
            self.assertIn("JavaScript", self.driver.find_element(By.TAG_NAME, "body").text)
            self.assertFalse(self.driver.find_element(By.ID, "reader").is_displayed())
            del notice
        finally:
            self.driver.execute_cdp_cmd("Emulation.setScriptExecutionDisabled", {"value": False})


class Resting(PageTest):
    def test_a_blinking_prompt_costs_little_of_a_core(self):
        self.open()
        self.until_wait(1)  # the monitor question, its cursor blinking
        self.driver.execute_cdp_cmd("Performance.enable", {"timeDomain": "threadTicks"})

        def metrics():
            reply = self.driver.execute_cdp_cmd("Performance.getMetrics", {})
            return {m["name"]: m["value"] for m in reply["metrics"]}

        frames = lambda: self.driver.execute_script("return window.tale.frames")
        # The measure begins once the page has settled into blinking, its start-up done.
        settled = frames() + 8
        self.until(lambda: frames() >= settled, "the cursor blinking")
        first, start = frames(), metrics()
        # The measure is twenty seconds long; the page is not looked at meanwhile, since every
        # look costs the renderer time too.
        time.sleep(20)
        end = metrics()
        blinks = frames() - first
        # Four changes a second, a few lost to a loaded machine.
        self.assertGreaterEqual(blinks, 60, "the cursor stopped blinking")
        seconds = end["Timestamp"] - start["Timestamp"]
        cpu = end["ProcessTime"] - start["ProcessTime"]
        print("blinking prompt: %.2f s of the renderer's CPU in %.1f s, %d frames (%.2f%%)" %
              (cpu, seconds, blinks, 100 * cpu / seconds), file=sys.stderr)
        # The goal is half a percent; Chrome's own presenting of any change four times a second
        # costs about that much in a headless Chromium, so the test allows twice it. A screen
        # drawn whole at every blink costs five times more.
        self.assertLessEqual(cpu / seconds, 0.01)


class Accessible(PageTest):
    def test_axe_finds_nothing(self):
        self.driver.set_script_timeout(WAIT_SECONDS)
        for (width, height), touch in [((1280, 800), False), ((390, 844), True),
                                       ((844, 390), True)]:
            with self.subTest(size=(width, height)):
                self.viewport(width, height, touch=touch)
                self.open()
                self.press(["n", "space"])
                if self.driver.find_element(By.ID, "menu").is_displayed():
                    self.driver.find_element(By.ID, "menu").click()
                self.assertEqual(self.axe_findings(), [])


class Reading(PageTest):
    def test_escape_at_the_title_ends_the_story(self):
        self.open()
        self.press(["n"])
        self.canvas.send_keys(Keys.ESCAPE)
        self.until(lambda: "has ended" in self.message(), "the story's end")
        self.assertEqual(self.live_text(), "The reading has ended.")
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
        # The page shows the picture HOUSE above its text, and says so first.
        self.assertEqual(text, "A picture: HOUSE.\n" +
                         png_rgb(os.path.join(dump, "003.png"))[3]["Description"])
        self.assertEqual(self.driver.find_element(By.ID, "text").get_attribute("aria-live"),
                         "polite")


def make_folder(files):
    folder = tempfile.mkdtemp(prefix="tale-web-story-")
    for name, content in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(content)
    return folder


def make_zip(files, top="Zipped/"):
    """A zip archive of a story, its files deflated in one folder."""
    folder = tempfile.mkdtemp(prefix="tale-web-zip-")
    path = os.path.join(folder, "zipped.zip")
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, content in files.items():
            archive.writestr(top + name, content)
    return path


ZIPPED_STORY = {
    "CREDITS": b"A Zipped Story\0Someone\0From an archive\0",
    "story": b"This story came out of a zip archive, inflated by the browser.\r",
}


class Folders(PageTest):
    make_folder = staticmethod(make_folder)

    def drop(self, name, data):
        """Drops a file of `data` named `name` on the page."""
        self.driver.execute_script("""
          const bytes = Uint8Array.from(atob(arguments[1]), (c) => c.charCodeAt(0));
          const files = new DataTransfer();
          files.items.add(new File([bytes], arguments[0]));
          document.body.dispatchEvent(new DragEvent("drop", {dataTransfer: files, bubbles: true}));
        """, name, base64.b64encode(data).decode())

    def test_a_zip_is_read_from_the_file_input_and_from_a_drop(self):
        archive = make_zip(ZIPPED_STORY)
        keys = ["n", "space"]
        dump = native_dump(archive, keys)
        for how in ("input", "drop"):
            with self.subTest(how=how):
                self.give(how, "zip", archive, lambda: self.drop("zipped.zip", read_bytes(archive)))
                self.until_wait(2)  # the archive's story asks its monitor question
                self.press(keys, first_wait=2)
                for native_wait in (1, 2, 3):
                    width, height, native, _ = png_rgb(os.path.join(dump, "%03d.png" % native_wait))
                    self.assertEqual(self.canvas_at(native_wait + 1)[2], native)
                self.assertEqual(self.message(), "")

    def test_a_damaged_zip_is_one_line_and_the_reading_goes_on(self):
        self.open()
        self.until_wait(1)
        self.drop("broken.zip", b"PK\x03\x04 not really an archive")
        self.until(lambda: self.message().startswith("cannot read 'broken.zip' as a zip archive"),
                   "the refusal (%r)" % self.message())
        self.until_idle()
        self.assertEqual(self.waits(), 1)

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
        # The story that was there is read on from where it was: the question still waits.
        self.until_idle()
        self.assertEqual(self.waits(), 1)
        self.canvas.send_keys("n")
        self.until(lambda: "Moss and the Moon" in self.live_text(), "the title")

    def test_an_empty_folder_says_so(self):
        folder = self.make_folder({})
        self.open()
        self.until_wait(1)
        self.driver.find_element(By.ID, "folder").send_keys(folder)
        self.until(lambda: "is empty" in self.message(), "the message (%r)" % self.message())


def make_shelf():
    """A shelf: two story folders, a zip archive of a third, and a folder of no story."""
    shelf = tempfile.mkdtemp(prefix="tale-web-shelf-")
    stories = {"b": b"Banana Story\0B\0Here\0", "a": b"Apple Story\0A\0Here\0"}
    for folder, credits in stories.items():
        os.makedirs(os.path.join(shelf, folder))
        for name, content in {"credits": credits, "story": b"A page.\r"}.items():
            with open(os.path.join(shelf, folder, name), "wb") as f:
                f.write(content)
    os.makedirs(os.path.join(shelf, "notes"))
    with open(os.path.join(shelf, "notes", "readme"), "wb") as f:
        f.write(b"no story")
    os.rename(make_zip({"credits": b"Cherry Story\0C\0Here\0", "story": b"Zipped.\r"}),
              os.path.join(shelf, "c.zip"))
    return shelf


class Shelves(PageTest):
    TITLES = ["Apple Story", "Banana Story", "Cherry Story"]

    def tiles(self):
        return self.driver.execute_script("""
          return Array.from(document.querySelectorAll("#shelf-list .title"),
                            (t) => t.textContent);
        """)

    def shelf_shown(self):
        return self.driver.find_element(By.ID, "shelf").is_displayed()

    def drop_folder(self, folder):
        """Drops `folder` on the page as the browser would: its entries, one folder deep."""
        tree = {}
        for top, _, files in os.walk(folder):
            for name in files:
                path = os.path.relpath(os.path.join(top, name), folder)
                with open(os.path.join(top, name), "rb") as f:
                    tree[path] = base64.b64encode(f.read()).decode()
        self.driver.execute_script("""
          const [name, tree] = arguments;
          const fileEntry = (path) => ({isFile: true, isDirectory: false,
            name: path.split("/").pop(),
            file: (ok) => ok(new File([Uint8Array.from(atob(tree[path]), (c) => c.charCodeAt(0))],
                                      path.split("/").pop()))});
          const folderEntry = (prefix, name) => ({isFile: false, isDirectory: true, name,
            createReader() {
              let given = false;
              return {readEntries(ok) {
                if (given) return ok([]);
                given = true;
                const names = new Set(Object.keys(tree).filter((p) => p.startsWith(prefix))
                  .map((p) => p.slice(prefix.length).split("/")[0]));
                ok(Array.from(names, (n) => Object.keys(tree).includes(prefix + n)
                  ? fileEntry(prefix + n) : folderEntry(prefix + n + "/", n)));
              }};
            }});
          const files = new DataTransfer();
          files.items.add(new File([""], name));
          DataTransferItem.prototype.webkitGetAsEntry = () => folderEntry("", name);
          document.body.dispatchEvent(new DragEvent("drop", {dataTransfer: files, bubbles: true}));
        """, os.path.basename(folder), tree)

    def test_a_shelf_is_read_from_the_file_input_and_from_a_drop(self):
        shelf = make_shelf()
        for how in ("input", "drop"):
            with self.subTest(how=how):
                self.give(how, "folder", shelf, lambda: self.drop_folder(shelf))
                self.until(self.shelf_shown, "the shelf")
                self.assertEqual(self.tiles(), self.TITLES)
                self.assertIn("left off 'notes'", self.message())
                self.assertEqual(self.focused(), "shelf-list")
                # The second story by the keyboard: its question, its title, ESC at the title
                # and ESC at its end go back to the shelf.
                waits = self.waits()
                self.press_on_focus(Keys.ARROW_RIGHT, Keys.ENTER)
                self.until_wait(waits + 1)
                self.assertEqual(self.focused(), "screen")
                self.press_on_focus("n")
                self.until(lambda: "Banana Story" in self.live_text(), "the second story")
                self.press_on_focus(Keys.ESCAPE)
                self.until(lambda: "ESC for the shelf" in self.message(), "the story's end")
                self.press_on_focus(Keys.ESCAPE)
                self.until(self.shelf_shown, "the shelf again")
                # The third, from its archive, by a click.
                self.driver.find_elements(By.CSS_SELECTOR, "#shelf-list .tile")[2].click()
                self.until(lambda: not self.shelf_shown(), "the story instead of the shelf")
                self.press_on_focus("n")
                self.until(lambda: "Cherry Story" in self.live_text(), "the zipped story")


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

    def export_site(self):
        site = tempfile.mkdtemp(prefix="tale-web-site-")
        subprocess.run([TALE, "export", "--web", make_shelf(), "-o", site], check=True,
                       capture_output=True)
        return site

    def link_titles(self):
        return self.driver.execute_script("""
          return Array.from(document.querySelectorAll("#site-list .title"), (t) => t.textContent);
        """)

    def focused_title(self):
        return self.driver.execute_script(
            "return document.activeElement.querySelector('.title').textContent")

    def test_a_published_shelf_is_read_from_its_index(self):
        site = self.export_site()
        self.driver.get("file://" + os.path.join(site, "index.html"))
        self.assertEqual(self.link_titles(), Shelves.TITLES)
        self.assertEqual(self.axe_findings(), [])
        # The keys of the shelf: the first story has the focus, the arrows move, a letter jumps.
        self.assertEqual(self.focused_title(), "Apple Story")
        self.press_on_focus(Keys.ARROW_RIGHT)
        self.assertEqual(self.focused_title(), "Banana Story")
        self.press_on_focus("c")
        self.assertEqual(self.focused_title(), "Cherry Story")
        # Its download, by keyboard: the story's zip archive under the shelf's name for it, made
        # in the page from the story's script, of the size the link gives.
        downloads = tempfile.mkdtemp(prefix="tale-web-downloads-")
        self.driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                    {"behavior": "allow", "downloadPath": downloads})
        try:
            self.press_on_focus(Keys.TAB)
            link = self.driver.switch_to.active_element
            self.assertEqual(link.text, "Download Cherry Story (zip, 1 KB)")
            self.press_on_focus(Keys.ENTER)
            archive = os.path.join(downloads, "c.zip")
            self.until(lambda: os.path.exists(archive), "the download")
        finally:
            self.driver.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "default"})
        with zipfile.ZipFile(archive) as zipped:
            self.assertEqual({n: zipped.read(n) for n in zipped.namelist()},
                             {"c/credits": b"Cherry Story\0C\0Here\0", "c/story": b"Zipped.\r"})
        self.assertLessEqual(os.path.getsize(archive), 1024)
        ActionChains(self.driver).key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(
            Keys.SHIFT).perform()
        self.assertEqual(self.focused_title(), "Cherry Story")
        self.press_on_focus(Keys.ENTER)
        self.until(lambda: self.driver.title == "Cherry Story \u2014 tale", "the story's page")
        # The story, read from its script, as the native reader reads the archive downloaded.
        self.canvas = self.driver.find_element(By.ID, "screen")
        keys = ["n", "space"]
        dump = native_dump(archive, keys)
        self.press(keys)
        for wait in range(1, len(keys) + 2):
            self.assert_same_screen(dump, wait)
        # The story page's own download is the same archive.
        offered = self.driver.execute_async_script("""
          const done = arguments[arguments.length - 1];
          const link = document.querySelector("#site-links .site-download");
          fetch(link.href).then((r) => r.arrayBuffer()).then((buffer) => done([link.download,
            link.textContent, btoa(String.fromCharCode(...new Uint8Array(buffer)))]));
        """)
        self.assertEqual(offered[:2], ["c.zip", "Download (zip, 1 KB)"])
        self.assertEqual(base64.b64decode(offered[2]), read_bytes(archive))
        self.assertEqual(self.axe_findings(), [])
        self.driver.find_element(By.LINK_TEXT, "All stories").click()
        self.until(lambda: self.link_titles() == Shelves.TITLES, "the index again")

    def test_a_published_shelf_reads_offline(self):
        site = self.export_site()
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                                 functools.partial(QuietHandler, directory=site))
        threading.Thread(target=server.serve_forever, daemon=True).start()
        address = "http://127.0.0.1:%d/" % server.server_port
        try:
            self.driver.get(address + "index.html")
            # The worker keeps the index, its script and its stories once it runs: each of them,
            # for the worker keeps them side by side and in no order.
            self.until(lambda: self.driver.execute_async_script("""
              const done = arguments[arguments.length - 1];
              const names = ["site.js", ...document.body.dataset.keep.split(" ").filter(Boolean)];
              caches.open("tale-page").then((c) => Promise.all(names.map((n) => c.match(n))))
                .then((found) => done(found.every(Boolean)));
            """), "the stories kept")
            self.assertTrue(self.driver.execute_script(
                "return !!document.querySelector('link[rel=manifest]')"))
        finally:
            server.shutdown()
            server.server_close()
        # The server gone, a story never opened before is read all the same.
        self.driver.get(address + "story-b.html")
        self.canvas = self.driver.find_element(By.ID, "screen")
        self.press(["n"])
        self.until(lambda: "Banana Story" in self.live_text(), "the story offline")
        # Back on the index, its download is made from the story's kept script.
        self.driver.get(address + "index.html")
        # The site's script shows the link once it can make the download.
        self.until(lambda: self.driver.execute_script("""
          const link = document.querySelector(".site-download[data-story='story-b.js']");
          return !!link && !link.hidden;
        """), "the index's download offline")
        self.driver.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "deny"})
        try:
            offered = self.driver.execute_async_script("""
              const done = arguments[arguments.length - 1];
              const link = document.querySelector(".site-download[data-story='story-b.js']");
              link.click();
              const made = () => (link.download ? fetch(link.href).then((r) => r.arrayBuffer())
                .then((b) => done([link.download, new TextDecoder().decode(b.slice(0, 4))]))
                : setTimeout(made, 20));
              made();
            """)
        finally:
            self.driver.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "default"})
        self.assertEqual(offered, ["b.zip", "PK\x03\x04"])
        self.driver.execute_async_script("""
          const done = arguments[arguments.length - 1];
          navigator.serviceWorker.getRegistrations()
            .then((all) => Promise.all(all.map((r) => r.unregister())))
            .then(() => caches.delete("tale-page")).then(() => done());
        """)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit("usage: browser_test.py TALE PAGE_FOLDER")
    TALE = os.path.abspath(sys.argv[1])
    PAGE = os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
