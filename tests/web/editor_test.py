"""The picture editor's page in headless Chromium, against the native tale.

Shapes are drawn by pointer actions on the page; the text pane must then hold their commands,
the bytes it saves must be `tale pic asm` of that text, and its canvas `tale pic render` of it
on every display, pixel for pixel: the same code makes both. Also undo and redo, an error typed
in the text, the time of a redraw, `tale edit` end to end on 127.0.0.1, and axe-core.

Usage: editor_test.py TALE PAGE_FOLDER  (run by Debian's /usr/bin/python3). TALE_AXE names
axe-core's axe.min.js (scripts/test.sh installs it).
"""

import base64
import http.client
import os
import select
import signal
import statistics
import subprocess
import sys
import tempfile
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
WAIT_SECONDS = 30
DISPLAYS = ["composite", "rgb", "pcjr"]

# A shell that starts these tests in the background ignores Ctrl+C for them, and what is
# ignored stays ignored in the programs they start: Ctrl+C must reach tale edit as it does
# from a terminal.
signal.signal(signal.SIGINT, signal.default_int_handler)


def run(*args, cwd=None):
    return subprocess.run([TALE, *args], cwd=cwd, capture_output=True, text=True)


def png_rgb(path):
    with Image.open(path) as image:
        return image.width, image.height, image.convert("RGB").tobytes()


def until(condition, what, seconds=WAIT_SECONDS):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.02)
    raise AssertionError("timed out waiting for " + what)


def start_browser():
    options = Options()
    arguments = ["--headless=new", "--disable-gpu", "--allow-file-access-from-files",
                 "--window-size=1400,900", "--disable-background-networking",
                 "--disable-component-update", "--no-first-run"]
    # Chromium refuses to start as root without it; a user's run keeps the sandbox.
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        arguments.append("--no-sandbox")
    for argument in arguments:
        options.add_argument(argument)
    options.binary_location = "/usr/bin/chromium"
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": 1400, "height": 900, "deviceScaleFactor": 1, "mobile": False})
    return driver


class EditorPage:
    """The page in a driver, and what the tests do on it."""

    def __init__(self, driver, address):
        self.driver = driver
        driver.get(address)
        until(lambda: driver.execute_script("return !!(window.taleEditor && taleEditor.ready)"),
              "the editor to start")
        self.overlay = driver.find_element(By.ID, "overlay")

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def text(self):
        return self.js("return taleEditor.text()")

    def set_text(self, text):
        self.js("taleEditor.setText(arguments[0])", text)

    def answer(self):
        return self.js("return taleEditor.answer()")

    def where(self, x, y):
        """The viewport point at the middle of picture pixel x, y."""
        box = self.js("const b = arguments[0].getBoundingClientRect();"
                      "return [b.left, b.top, b.width, b.height]", self.overlay)
        return (round(box[0] + (x + 0.5) * box[2] / 160),
                round(box[1] + (y + 0.5) * box[3] / 200))

    def pointer(self):
        return ActionChains(self.driver).w3c_actions

    def tool(self, name):
        self.driver.find_element(By.CSS_SELECTOR, '#tools [data-tool="%s"]' % name).click()

    def drag(self, start, end, steps=4):
        actions = self.pointer()
        actions.pointer_action.move_to_location(*self.where(*start)).pointer_down()
        for i in range(1, steps + 1):
            x = start[0] + (end[0] - start[0]) * i // steps
            y = start[1] + (end[1] - start[1]) * i // steps
            actions.pointer_action.move_to_location(*self.where(x, y))
        actions.pointer_action.pointer_up()
        actions.perform()

    def click(self, point, double=False):
        actions = self.pointer()
        actions.pointer_action.move_to_location(*self.where(*point)).click()
        if double:
            actions.pointer_action.click()
        actions.perform()

    def canvas_rgb(self):
        width, height, data = self.js("return taleEditor.canvasRgb()")
        return width, height, base64.b64decode(data)

    def display(self, index):
        Select(self.driver.find_element(By.ID, "display")).select_by_value(str(index))

    def keys(self, key, shift=False):
        """Ctrl with the key, and Shift when asked."""
        chain = ActionChains(self.driver).key_down(Keys.CONTROL)
        if shift:
            chain = chain.key_down(Keys.SHIFT)
        chain = chain.send_keys(key)
        if shift:
            chain = chain.key_up(Keys.SHIFT)
        chain.key_up(Keys.CONTROL).perform()


DRAWN = ("rects 20,20 40,30\n"
         "ellipses 100,40 20,15\n"
         "polyline 10,100 50,110 90,100\n"
         "fill 4 30,30\n"
         "end\n")


def draw_each_command(page):
    page.tool("rects")
    page.drag((20, 20), (60, 50))
    page.tool("ellipses")
    page.drag((100, 40), (120, 55))
    page.tool("polyline")
    page.click((10, 100))
    page.click((50, 110))
    page.click((90, 100), double=True)
    page.driver.find_element(By.CSS_SELECTOR, '#palette [aria-label="Colour 4"]').click()
    page.tool("fill")
    page.click((30, 30))


class BrowserCase(unittest.TestCase):
    """Tests that share one browser."""

    @classmethod
    def setUpClass(cls):
        cls.driver = start_browser()

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()


class EditorTest(BrowserCase):
    def setUp(self):
        self.page = EditorPage(self.driver, "file://" + os.path.join(PAGE, "editor.html"))
        self.work = tempfile.mkdtemp(prefix="tale-editor-test-")

    def rendered(self, text, display):
        """`tale pic render` of the text, as the page draws it: with the frame, unscaled."""
        with open(os.path.join(self.work, "PICTURE.txt"), "w") as out:
            out.write(text)
        self.assertEqual(run("pic", "asm", "PICTURE.txt", "-o", "PICTURE.PIC",
                             cwd=self.work).returncode, 0)
        png = os.path.join(self.work, display + ".png")
        result = run("pic", "render", "PICTURE.PIC", "-o", png, "--frame", "--aspect", "off",
                     "--display", display, cwd=self.work)
        self.assertEqual(result.returncode, 0, result.stderr)
        return png_rgb(png)

    def test_shapes_drawn_by_the_pointer_are_the_text_the_bytes_and_the_picture(self):
        draw_each_command(self.page)
        self.assertEqual(self.page.text(), DRAWN)
        self.driver.find_element(By.ID, "save-picture").click()
        saved = until(lambda: self.page.js("return taleEditor.saved"), "the saved picture")
        self.assertEqual(saved["name"], "PICTURE.PIC")
        with open(os.path.join(self.work, "PICTURE.txt"), "w") as out:
            out.write(DRAWN)
        self.assertEqual(run("pic", "asm", "PICTURE.txt", "-o", "asm.PIC",
                             cwd=self.work).returncode, 0)
        with open(os.path.join(self.work, "asm.PIC"), "rb") as assembled:
            self.assertEqual(bytes(saved["bytes"]), assembled.read())
        for index, display in enumerate(DISPLAYS):
            self.page.display(index)
            self.assertEqual(self.page.canvas_rgb(), self.rendered(DRAWN, display), display)

    def test_the_step_slider_shows_the_picture_after_each_command(self):
        self.page.set_text(DRAWN)
        with open(os.path.join(self.work, "PICTURE.txt"), "w") as out:
            out.write(DRAWN)
        self.assertEqual(run("pic", "asm", "PICTURE.txt", "-o", "PICTURE.PIC",
                             cwd=self.work).returncode, 0)
        steps = os.path.join(self.work, "steps")
        self.assertEqual(run("pic", "render", "PICTURE.PIC", "-o", "all.png", "--frame",
                             "--aspect", "off", "--steps", steps, cwd=self.work).returncode, 0)
        self.assertEqual(sorted(os.listdir(steps)), ["001.png", "002.png", "003.png", "004.png"])
        for k in range(1, 5):
            self.page.js("const s = document.getElementById('step'); s.value = arguments[0];"
                         "s.dispatchEvent(new Event('input'));", k)
            self.assertEqual(self.page.canvas_rgb(), png_rgb(os.path.join(steps, "%03d.png" % k)),
                             k)

    def test_undo_and_redo_every_change(self):
        draw_each_command(self.page)
        without_fill = DRAWN.replace("fill 4 30,30\n", "")
        self.page.keys("z")
        self.assertEqual(self.page.text(), without_fill)
        self.page.keys("z")
        self.assertEqual(self.page.text(), without_fill.replace("polyline 10,100 50,110 90,100\n",
                                                                ""))
        self.page.keys("y")
        self.assertEqual(self.page.text(), without_fill)
        self.page.keys("z", shift=True)
        self.assertEqual(self.page.text(), DRAWN)
        # Back to the empty picture, and no further.
        for _ in range(6):
            self.page.keys("z")
        self.assertEqual(self.page.text(), "end\n")
        # A drag by a handle is one change.
        self.page.keys("z", shift=True)
        self.page.tool("select")
        self.page.click((20, 35))
        self.assertEqual(self.page.js("return taleEditor.selected()"), 0)
        self.page.drag((60, 50), (70, 60))
        self.assertEqual(self.page.text(), "rects 20,20 50,40\nend\n")
        self.page.keys("z")
        self.assertEqual(self.page.text(), "rects 20,20 40,30\nend\n")
        # An undo in the middle of a polyline takes back that polyline only, and the next click
        # changes no other command; so does Escape.
        two = "rects 20,20 40,30\nellipses 100,40 20,15\nend\n"
        self.page.set_text(two)
        self.page.click((20, 35))
        self.page.tool("polyline")
        self.page.click((10, 100))
        self.page.keys("z")
        self.assertEqual(self.page.text(), two)
        self.assertEqual(self.page.js("return taleEditor.selected()"), 0)
        self.page.click((50, 110))
        self.assertEqual(self.page.text(),
                         two.replace("ellipses", "polyline 50,110 50,110\nellipses"))
        ActionChains(self.driver).send_keys(Keys.ESCAPE).perform()
        self.assertEqual(self.page.text(), two)
        self.page.keys("z")
        self.assertEqual(self.page.text(), "rects 20,20 40,30\nend\n")

    def test_an_error_shows_at_its_line_and_the_last_picture_stays(self):
        self.page.set_text(DRAWN)
        before = self.page.canvas_rgb()
        pane = self.driver.find_element(By.ID, "text")
        pane.click()
        pane.send_keys(Keys.CONTROL, Keys.END)
        pane.send_keys("rects 1,2")
        text = self.page.text()
        self.assertEqual(text, DRAWN + "rects 1,2")
        with open(os.path.join(self.work, "PICTURE.txt"), "w") as out:
            out.write(text)
        asm = run("pic", "asm", "PICTURE.txt", "-o", "bad.PIC", cwd=self.work)
        self.assertEqual(asm.returncode, 1)
        shown = self.driver.find_element(By.ID, "messages").text
        self.assertEqual(shown.strip(), asm.stderr.strip())
        self.assertIn("PICTURE.txt:6:1: error:", shown)
        # Its line's number is marked beside the text, and the message takes the caret there.
        marked = self.driver.find_elements(By.CSS_SELECTOR, "#gutter .error")
        self.assertEqual([number.text for number in marked], ["6"])
        self.driver.find_element(By.CSS_SELECTOR, "#messages .error button").click()
        self.assertEqual(self.page.js("return document.activeElement.id"), "text")
        self.assertEqual(self.page.js("return document.getElementById('text').selectionStart"),
                         len(DRAWN))
        self.assertEqual(self.page.canvas_rgb(), before)
        self.assertTrue(self.driver.find_element(By.ID, "save-picture").get_attribute("disabled"))

    def test_a_picture_file_keeps_its_odd_bytes(self):
        odd = bytes([0x07, 0xF5, 10, 10, 20, 20, 0xFF, 0x01, 0x02])
        path = os.path.join(self.work, "ODD.PIC")
        with open(path, "wb") as out:
            out.write(odd)
        self.driver.find_element(By.ID, "open").send_keys(path)
        until(lambda: "skip 07" in self.page.text(), "the picture's text")
        self.assertEqual(self.page.text(), run("pic", "disasm", path).stdout)
        self.driver.find_element(By.ID, "save-picture").click()
        saved = until(lambda: self.page.js("return taleEditor.saved"), "the saved picture")
        self.assertEqual(saved["name"], "ODD.PIC")
        self.assertEqual(bytes(saved["bytes"]), odd)

    def test_a_redraw_after_a_pointer_move_is_quick(self):
        # A picture of 1,024 bytes, most of them fills: 48 boxes, each filled from many seeds.
        text = "rects " + " ".join("%d,%d 19,16" % (x * 20, y * 17)
                                   for y in range(6) for x in range(8)) + "\n"
        seeds = [(x * 20 + 2 + i % 5 * 3, y * 17 + 2 + i // 5 * 3)
                 for y in range(6) for x in range(8) for i in range(10)]
        left = 1024 - (1 + 48 * 4) - 1  # the rectangles and the end
        colour = 0
        while left >= 4:
            count = min(30, (left - 2) // 2)
            chunk, seeds = seeds[:count], seeds[count:]
            text += "fill %d " % (colour % 15) + " ".join("%d,%d" % s for s in chunk) + "\n"
            left -= 2 + 2 * count
            colour += 1
        text += "end\n"
        self.page.set_text(text)
        used = self.page.answer()["budget"]["used"]
        self.assertEqual(used, 1024)
        budget = self.driver.find_element(By.ID, "budget-text")
        self.assertEqual(budget.text, "1,024 of the 1,024 bytes the reader reads: near the limit")
        self.assertEqual(budget.get_attribute("class"), "warning")
        self.page.tool("select")
        self.page.click((0, 10))
        self.assertEqual(self.page.js("return taleEditor.selected()"), 0)
        self.page.js("taleEditor.moves.length = 0")
        self.page.drag((19, 16), (40, 40), steps=30)
        moves = self.page.js("return taleEditor.moves")
        self.assertGreaterEqual(len(moves), 20)
        median = statistics.median(moves)
        print("\nredraw after a pointer move, 1,024 bytes of fills: median %.1f ms, "
              "slowest %.1f ms over %d moves" % (median, max(moves), len(moves)),
              file=sys.stderr)
        # The goal is a frame (16 ms); the bound leaves room for a loaded machine.
        self.assertLess(median, 100)

    def test_the_banner_is_drawn_on_the_title_screen_with_the_credits(self):
        source = os.path.join(self.work, "src")
        built = os.path.join(self.work, "built")
        self.assertEqual(run("new", source).returncode, 0)
        self.assertEqual(run("build", source, "-o", built).returncode, 0)
        with open(os.path.join(source, "banner.txt")) as banner:
            self.page.set_text(banner.read())
        with open(os.path.join(source, "credits.txt")) as credits:
            self.page.js("document.getElementById('credits').value = arguments[0]", credits.read())
        self.driver.find_element(By.ID, "banner").click()
        for index, (machine, keys) in enumerate([("cga", "n"), ("cga", "y"), ("pcjr", "")]):
            self.page.display(index)
            dump = tempfile.mkdtemp(prefix="tale-editor-title-", dir=self.work)
            result = run("--frontend", "headless", "--machine", machine, "--border", "off",
                         "--aspect", "off", "--keys", keys or "space", "--dump", dump, built)
            self.assertEqual(result.returncode, 0, result.stderr)
            title = "001.png" if machine == "pcjr" else "002.png"
            self.assertEqual(self.page.canvas_rgb(), png_rgb(os.path.join(dump, title)), machine)

    def test_axe_finds_nothing(self):
        self.page.set_text(DRAWN)
        self.driver.set_script_timeout(WAIT_SECONDS)
        # With the banner's credits shown too.
        for banner in [False, True]:
            if banner:
                self.driver.find_element(By.ID, "banner").click()
            findings = axe_check.axe_findings(self.driver)
            if findings is None:
                self.fail("TALE_AXE names no axe.min.js (scripts/test.sh installs axe-core)")
            self.assertEqual(findings, [], "banner" if banner else "picture")


class EditCommandTest(BrowserCase):
    """`tale edit` on a source folder, its page in the browser."""

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="tale-edit-test-")
        self.source = os.path.join(self.work, "src")
        self.assertEqual(run("new", self.source).returncode, 0)
        self.server = subprocess.Popen([TALE, "edit", self.source], stdout=subprocess.PIPE,
                                       stderr=subprocess.PIPE, text=True)
        ready = select.select([self.server.stdout], [], [], WAIT_SECONDS)[0]
        self.assertTrue(ready, "tale edit printed no address")
        self.address = self.server.stdout.readline().strip()
        self.port = int(self.address.split(":")[2].split("/")[0])
        self.token = self.address.split("/")[3]

    def tearDown(self):
        if self.server.poll() is None:
            self.server.kill()
        self.server.wait()
        self.server.stdout.close()
        self.server.stderr.close()

    def request(self, method, path, host=None, body=None):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=WAIT_SECONDS)
        headers = {"Host": host or "127.0.0.1:%d" % self.port}
        connection.request(method, path, body=body, headers=headers)
        try:
            response = connection.getresponse()
            return response.status, response.read()
        finally:
            connection.close()

    def test_the_page_loads_with_the_token_only_and_saves_into_the_folder(self):
        token = "/" + self.token
        self.assertEqual(self.request("GET", token + "/editor.html")[0], 200)
        self.assertEqual(self.request("GET", token + "/editor.html",
                                      host="localhost:%d" % self.port)[0], 200)
        self.assertEqual(self.request("GET", "/editor.html")[0], 403)
        self.assertEqual(self.request("GET", "/" + "0" * 32 + "/editor.html")[0], 403)
        self.assertEqual(self.request("GET", token + "/editor.html",
                                      host="evil.example:%d" % self.port)[0], 403)
        for name in ["story.txt", "..%2Foutside.txt", ".hidden.txt", "HILL.PIC"]:
            self.assertEqual(self.request("PUT", token + "/api/file/" + name, body=b"x")[0], 403,
                             name)
        self.assertEqual(self.request("GET", token + "/api/file/story.txt")[0], 404)
        # A link in the folder is neither offered, read nor written through.
        outside = os.path.join(self.work, "outside.txt")
        with open(outside, "w") as theirs:
            theirs.write("theirs")
        os.symlink(outside, os.path.join(self.source, "LINK.txt"))
        self.assertNotIn(b"LINK.txt", self.request("GET", token + "/api/files")[1])
        self.assertEqual(self.request("GET", token + "/api/file/LINK.txt")[0], 404)
        self.assertEqual(self.request("PUT", token + "/api/file/LINK.txt", body=b"x")[0], 500)
        with open(outside) as theirs:
            self.assertEqual(theirs.read(), "theirs")
        # tale build refuses a link that leads out of the folder.
        os.remove(os.path.join(self.source, "LINK.txt"))
        before = sorted(os.listdir(self.source))
        with open(os.path.join(self.source, "HILL.txt")) as hill:
            original = hill.read()

        page = EditorPage(self.driver, self.address)
        until(lambda: page.js("return taleEditor.folder") == "src", "the folder's pictures")
        self.assertEqual(page.text(), original)
        page.tool("rects")
        page.drag((2, 100), (30, 120))
        edited = page.text()
        self.assertIn("rects 2,100 28,20\n", edited)
        self.driver.find_element(By.ID, "save-folder").click()

        def saved():
            with open(os.path.join(self.source, "HILL.txt")) as hill:
                return hill.read() == edited
        until(saved, "HILL.txt saved")
        with open(os.path.join(self.source, "HILL.txt~")) as kept:
            self.assertEqual(kept.read(), original)
        self.assertEqual(sorted(os.listdir(self.source)), sorted(before + ["HILL.txt~"]))
        self.assertEqual(sorted(os.listdir(self.work)), ["outside.txt", "src"])

        built = os.path.join(self.work, "built")
        self.assertEqual(run("build", self.source, "-o", built).returncode, 0)
        self.assertIn("rects 2,100 28,20\n", run("pic", "disasm",
                                                  os.path.join(built, "HILL.PIC")).stdout)

        # Closing the page ends tale edit.
        self.driver.get("about:blank")
        self.assertEqual(self.server.wait(timeout=WAIT_SECONDS), 0)

    def test_a_save_keeps_the_files_bytes_and_its_line_ends(self):
        hill = os.path.join(self.source, "HILL.txt")
        with open(hill, "rb") as text:
            original = text.read().replace(b"\n", b"\r\n")
        with open(hill, "wb") as text:
            text.write(original)

        def on_disk(name):
            with open(os.path.join(self.source, name), "rb") as text:
                return text.read()

        def save(name):
            self.driver.find_element(By.ID, "save-folder").click()
            until(lambda: self.driver.find_element(By.ID, "saved").text ==
                  "Saved %s in the folder." % name, name + " saved")
            self.page.js("document.getElementById('saved').textContent = ''")

        self.page = EditorPage(self.driver, self.address)
        until(lambda: self.page.js("return taleEditor.folder") == "src", "the folder's pictures")
        self.assertEqual(self.page.text(), original.decode().replace("\r\n", "\n"))
        # Unchanged, the same bytes; changed, the file's own line ends.
        save("HILL.txt")
        self.assertEqual(on_disk("HILL.txt"), original)
        self.page.tool("rects")
        self.page.drag((2, 100), (30, 120))
        save("HILL.txt")
        self.assertEqual(on_disk("HILL.txt"), self.page.text().replace("\n", "\r\n").encode())
        self.assertEqual(on_disk("HILL.txt~"), original)
        # A save that cannot reach tale edit says so.
        self.server.kill()
        self.server.wait()
        self.driver.find_element(By.ID, "save-folder").click()
        until(lambda: "tale edit does not answer" in self.driver.find_element(By.ID, "saved").text,
              "the failed save told")

    def test_ctrl_c_ends_it(self):
        self.assertEqual(self.request("POST", "/" + self.token + "/api/alive", body=b"")[0], 200)
        self.server.send_signal(signal.SIGINT)
        self.assertEqual(self.server.wait(timeout=WAIT_SECONDS), -signal.SIGINT)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: editor_test.py TALE PAGE_FOLDER")
    TALE = os.path.abspath(sys.argv[1])
    PAGE = os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1], verbosity=2)
