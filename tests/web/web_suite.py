#!/usr/bin/python3
"""The game in a real browser: Debian's headless Chromium on the built web folder, served on a
loopback port. Each test class starts its own server and browser and stops both by their PIDs.

The game is driven by real clicks and keys at the pixels where its nodes are drawn; what the game
holds (the screen, exp, HP) is read through the module's small test hooks, never from pixels.

    web_suite.py --web-dir build-web/web [--sdl-game build/app/velinora/velinora] [unittest args]
"""
import argparse
import base64
import io
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

OPTIONS = argparse.Namespace(web_dir=None, sdl_game=None, shots=None)
# Long enough for a busy machine; every wait ends as soon as what it waits for is there.
PATIENCE = 90


def children_of(pid):
    """PIDs whose parent is `pid`, from /proc."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            if int(fields[1]) == pid:
                found.append(int(entry))
        except (OSError, IndexError, ValueError):
            pass
    return found


def stop(pid):
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        pass


class Server:
    """Python's static server on the web folder, on a free loopback port."""

    def __init__(self, folder):
        self.process = subprocess.Popen(
            [sys.executable, "-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", folder],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        line = self.process.stdout.readline()  # "Serving HTTP on 127.0.0.1 port N (http://...)"
        self.port = int(line.split(" port ")[1].split()[0])
        self.base = "http://127.0.0.1:%d" % self.port

    def stop(self):
        stop(self.process.pid)
        self.process.wait(timeout=30)


class Browser:
    """Headless Chromium through chromedriver, in a fresh profile."""

    def __init__(self, width=540, height=960):
        self.profile = tempfile.mkdtemp(prefix="velinora-chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        flags = ["--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--user-data-dir=" + self.profile, "--window-size=%d,%d" % (width, height),
                 "--autoplay-policy=no-user-gesture-required"]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")  # Chromium's sandbox refuses to run as root
        for flag in flags:
            options.add_argument(flag)
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        self.service = Service("/usr/bin/chromedriver")
        self.driver = webdriver.Chrome(service=self.service, options=options)
        self.driver.set_script_timeout(PATIENCE)

    def stop(self):
        driver_pid = self.service.process.pid
        browsers = children_of(driver_pid)
        try:
            self.driver.quit()
        finally:
            for pid in browsers + [driver_pid]:
                stop(pid)
            shutil.rmtree(self.profile, ignore_errors=True)


class GameInBrowser(unittest.TestCase):
    """One server and one browser for the tests of a class; each test starts from an empty store."""

    @classmethod
    def setUpClass(cls):
        cls.server = Server(OPTIONS.web_dir)
        try:
            cls.browser = Browser()
        except Exception:
            cls.server.stop()
            raise
        cls.d = cls.browser.driver

    @classmethod
    def tearDownClass(cls):
        try:
            cls.browser.stop()
        finally:
            cls.server.stop()

    def setUp(self):
        self.open_fresh()

    def tearDown(self):
        result = self._outcome.result
        if any(test is self for test, _ in result.errors + result.failures):
            for entry in self.d.get_log("browser")[-30:]:
                print(entry["level"], entry["message"][:400], file=sys.stderr)

    # --- the page and the game's hooks -------------------------------------------------------

    def open_fresh(self):
        # The store is emptied from a page of the same origin without the game, which would write
        # its values again as it leaves.
        self.d.get(self.server.base + "/velinora/and/appinfo.json")
        self.d.execute_script("localStorage.clear();")
        self.d.get(self.server.base + "/index.html")

    def hook(self, name, *args):
        types = ",".join("'%s'" % ("number" if isinstance(a, (int, float)) else "string") for a in args)
        script = ("if (!window.Module || !Module.calledRun) return null;"
                  "return Module.ccall('%s', 'string', [%s], arguments);" % (name, types))
        return self.d.execute_script(script, *args)

    def state(self):
        text = self.hook("velinora_test_state")
        return json.loads(text) if text else None

    def wait_for(self, what, check):
        deadline = time.monotonic() + PATIENCE
        while time.monotonic() < deadline:
            value = check()
            if value:
                return value
            time.sleep(0.05)
        self.fail("waited %d s for %s; the game: %s\n%s" % (PATIENCE, what, self.state(), self.tree()))

    def wait_for_screen(self, name):
        return self.wait_for("the %s" % name, lambda: (self.state() or {}).get("screen") == name)

    def wait_frames(self, count):
        start = self.state()["frames"]
        self.wait_for("%d frames" % count, lambda: self.state()["frames"] >= start + count)

    def tree(self):
        try:
            return self.hook("velinora_test_tree") or ""
        except Exception as e:  # the page may be gone
            return "(no tree: %s)" % e

    def node(self, name):
        text = self.hook("velinora_test_node", name)
        return json.loads(text) if text and text != "null" else None

    # --- input as a player gives it ---------------------------------------------------------

    def click_canvas(self, x, y, hold=0.0):
        """A click at canvas pixel (x, y), through the browser's own pointer input."""
        canvas = self.d.find_element(By.ID, "canvas")
        rect = self.d.execute_script(
            "var r = arguments[0].getBoundingClientRect(); return [r.width, r.height, arguments[0].width];", canvas)
        scale = rect[0] / rect[2]
        dx, dy = x * scale - rect[0] / 2, y * scale - rect[1] / 2
        chain = ActionChains(self.d).move_to_element_with_offset(canvas, int(dx), int(dy)).click_and_hold()
        if hold:
            chain = chain.pause(hold)
        chain.release().perform()

    def click_node(self, name):
        rect = self.wait_for("a node %s on screen" % name, lambda: self.node(name))
        self.click_canvas(rect["x"] + rect["w"] / 2, rect["y"] + rect["h"] / 2)

    def back_key(self):
        ActionChains(self.d).send_keys(Keys.ESCAPE).perform()

    # --- the way to the main screen ---------------------------------------------------------

    def reach_main_screen(self):
        """Splash, then the prologue over the main screen: its page, its next button, the back key."""
        self.wait_for_screen("StoryScene")
        self.click_canvas(360, 790)  # shows the page after the opening picture at once
        self.wait_for("the prologue's next button", lambda: (self.node("button_next") or {}).get("visible"))
        self.click_node("button_next")
        self.wait_frames(20)
        self.back_key()
        self.wait_for_screen("MainScene")
        self.close_tutorial()

    def close_tutorial(self):
        """A tutorial over the main screen closes on a touch after its first second."""
        if not self.wait_for_optional(lambda: self.node("tag_tutorial_layer"), 3):
            return
        tap = self.node("@tap")
        while self.node("tag_tutorial_layer"):
            self.click_canvas(tap["x"] + tap["w"] / 2, tap["y"] + tap["h"] / 2)
            self.wait_frames(10)

    def wait_for_optional(self, check, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if check():
                return True
            time.sleep(0.05)
        return False

    def tap_heart(self, times):
        for _ in range(times):
            before = self.state()["taps"]
            tap = self.node("@tap")
            self.click_canvas(tap["x"] + tap["w"] / 2, tap["y"] + tap["h"] / 2)
            self.wait_for("the tap counted", lambda: self.state()["taps"] > before or self.node("tag_tutorial_layer"))
            self.close_tutorial()


class PlayTest(GameInBrowser):
    def test_splash_and_prologue_lead_to_the_main_screen_where_taps_earn_exp_and_spend_hearts(self):
        self.reach_main_screen()
        start = self.state()
        self.tap_heart(5)
        after = self.state()
        self.assertGreater(after["exp"], start["exp"], after)
        self.assertLess(after["hp"], start["hp"], after)
        self.assertGreaterEqual(after["taps"], 5)

    def test_a_reload_keeps_the_progress(self):
        self.reach_main_screen()
        self.tap_heart(3)
        before = self.state()
        self.d.refresh()
        # The prologue was read: the run goes straight to the main screen.
        self.wait_for_screen("MainScene")
        after = self.state()
        self.assertEqual(after["exp"], before["exp"])
        self.assertLessEqual(after["hp"], before["hp"] + 1)  # a heart may come back on its own meanwhile

    def test_time_away_while_hidden_refills_the_hearts(self):
        self.reach_main_screen()
        full = self.state()["hp"]
        self.tap_heart(8)
        spent = self.state()
        refilled = min(spent["hp"] + 8, full)
        game_tab = self.d.current_window_handle
        # Another tab in front: the game's page is hidden, which the game takes as leaving.
        target = self.d.execute_cdp_cmd("Target.createTarget", {"url": "about:blank"})["targetId"]
        self.wait_for("the page hidden", lambda: self.state()["background"])
        frames = self.state()["frames"]
        self.hook("velinora_test_shift_clock", 600)
        self.assertEqual(self.state()["frames"], frames, "frames drawn while the page was hidden")
        self.d.execute_cdp_cmd("Target.closeTarget", {"targetId": target})
        self.d.switch_to.window(game_tab)
        self.wait_for("the page shown again", lambda: not self.state()["background"])
        # Ten minutes away refill fifty hearts; the few seconds of the test, one at most.
        back = self.wait_for("the refill", lambda: self.state()["hp"] >= refilled and self.state())
        self.assertLessEqual(frames, back["frames"])


    def test_a_damaged_store_is_kept_aside_and_the_game_starts_fresh(self):
        self.d.get(self.server.base + "/velinora/and/appinfo.json")
        self.d.execute_script("localStorage.clear(); localStorage.setItem('velinora:/data/velinora.db', '{broken');")
        self.d.get(self.server.base + "/index.html")
        self.wait_for_screen("StoryScene")  # a first run: the prologue
        kept = self.d.execute_script(
            "return Object.keys(localStorage).filter(function (k) { return k.indexOf('.damaged-') > 0; })"
            ".map(function (k) { return localStorage.getItem(k); });")
        self.assertEqual(kept, ["{broken"])


class NativeViewsTest(GameInBrowser):
    def frames_showing(self, fragment):
        return [f for f in self.d.find_elements(By.TAG_NAME, "iframe")
                if fragment in (f.get_attribute("src") or "") and f.is_displayed()]

    def test_the_banner_is_a_page_over_the_canvas_at_its_node(self):
        self.reach_main_screen()
        node = self.wait_for("the banner's node", lambda: self.node("banner_ad_main"))
        # The ad configuration picks the page (hike or banner_top); either is served beside the game.
        page = self.wait_for("the banner's page", lambda: self.frames_showing("/velinora/and/hike.html") or
                             self.frames_showing("/gr_ads/ads/and_brisomel/banner_top.html"))[0]
        placed = self.d.execute_script(
            "var f = arguments[0], c = document.getElementById('canvas');"
            "var r = f.getBoundingClientRect(), k = c.getBoundingClientRect(), s = k.width / c.width;"
            "return [(r.left - k.left) / s, (r.top - k.top) / s, r.width / s, r.height / s];", page)
        for got, want in zip(placed, (node["x"], node["y"], node["w"], node["h"])):
            self.assertAlmostEqual(got, want, delta=2)
        self.d.switch_to.frame(page)
        self.wait_for("the banner's text", lambda: self.d.find_element(By.TAG_NAME, "body").text.strip())
        self.d.switch_to.default_content()

    def test_the_wall_opens_in_a_page_that_its_own_button_closes(self):
        self.reach_main_screen()
        self.click_node("fotter_btn_3")
        wall = self.wait_for("the wall's page", lambda: self.frames_showing("adcrops"))[0]
        self.d.switch_to.frame(wall)
        button = self.wait_for("the close button shown by the game's script",
                               lambda: [b for b in self.d.find_elements(By.ID, "window_close_button") if b.is_displayed()])
        inside = self.d.execute_script(
            "var r = arguments[0].getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2];",
            button[0])
        self.d.switch_to.default_content()
        # A real click at the button's place; the frame is scaled with the canvas.
        box = self.d.execute_script(
            "var r = arguments[0].getBoundingClientRect(); return [r.width, r.height, arguments[0].offsetWidth];", wall)
        scale = box[0] / box[2]
        ActionChains(self.d).move_to_element_with_offset(
            wall, int(inside[0] * scale - box[0] / 2), int(inside[1] * scale - box[1] / 2)).click().perform()
        self.wait_for("the wall gone", lambda: not self.frames_showing("adcrops"))
        self.assertEqual(self.state()["screen"], "MainScene")


class MemoriesTest(GameInBrowser):
    def test_the_memories_screen_opens_a_story(self):
        self.reach_main_screen()
        self.click_node("fotter_btn_1")
        self.wait_for_screen("ChapterScene")
        self.click_node("tag_chapter_iamge_0")
        self.wait_for_screen("StoryScene")
        self.back_key()
        self.wait_for_screen("ChapterScene")


def sdl_main_screen(game, folder):
    """The SDL window's off-screen picture of the main screen in the state the web test reaches: the
    prologue read, the first tutorial seen, nothing tapped (the README's three runs)."""
    data = os.path.join(folder, "data")
    shot = os.path.join(folder, "sdl.png")
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    for seconds in ("3", "4", "4"):
        subprocess.run([game, "--data-dir", data, "--screenshot", shot, "--after", seconds], env=env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
    return shot


# A pixel differs when a channel is off by more than this; the glyphs' edges (FreeType against the
# browser's rasteriser) and the scaled pictures' filtering stay under it or make up the share below.
CHANNEL_TOLERANCE = 48
DIFFERING_SHARE = 0.03


def differing_share(a, b, ignored):
    """The share of pixels outside `ignored` (x, y, w, h) that differ beyond the tolerance."""
    from PIL import ImageChops
    diff = ImageChops.difference(a.convert("RGB"), b.convert("RGB"))
    width, height = diff.size
    x0, y0, w, h = ignored
    counted = differing = 0
    pixels = diff.load()
    for y in range(height):
        for x in range(width):
            if x0 <= x < x0 + w and y0 <= y < y0 + h:
                continue
            counted += 1
            if max(pixels[x, y]) > CHANNEL_TOLERANCE:
                differing += 1
    return differing / counted


class ScreenshotTest(GameInBrowser):
    def assets_settled(self):
        return self.d.execute_script(
            "return VL.fontReady && VL.pendingTexts.length == 0 &&"
            " VL.images.every(function (e) { return !e || e.ready || e.failed; });")

    def test_the_main_screen_looks_as_the_sdl_window_draws_it(self):
        if not OPTIONS.sdl_game:
            self.skipTest("no SDL game to compare with (--sdl-game)")
        from PIL import Image
        folder = tempfile.mkdtemp(prefix="velinora-shots-")
        try:
            sdl = Image.open(sdl_main_screen(OPTIONS.sdl_game, folder))
            self.wait_for_screen("StoryScene")  # the prologue opened: read
            self.d.refresh()
            self.wait_for("the first tutorial", lambda: self.node("tag_tutorial_layer"))  # seen
            self.d.refresh()
            self.wait_for_screen("MainScene")
            # The off-screen run's picture is its 240th frame.
            self.wait_for("240 frames with every picture and the font in", lambda: self.state()["frames"] >= 240 and self.assets_settled())
            banner = self.node("banner_ad_main")  # a page over the canvas here, a panel in the SDL frame
            data = self.d.execute_script("return document.getElementById('canvas').toDataURL('image/png');")
            web = Image.open(io.BytesIO(base64.b64decode(data.split(",", 1)[1])))
            if OPTIONS.shots:
                web.save(os.path.join(OPTIONS.shots, "web_main.png"))
                sdl.save(os.path.join(OPTIONS.shots, "sdl_main.png"))
            self.assertEqual(web.size, sdl.size)
            ignored = (int(banner["x"]), int(banner["y"]), int(banner["w"]) + 1, int(banner["h"]) + 1)
            share = differing_share(web, sdl, ignored)
            print("main screen: %.2f %% of the pixels differ by more than %d" % (100 * share, CHANNEL_TOLERANCE),
                  file=sys.stderr)
            self.assertLess(share, DIFFERING_SHARE)
        finally:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--web-dir", required=True)
    parser.add_argument("--sdl-game")
    parser.add_argument("--shots")
    OPTIONS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
