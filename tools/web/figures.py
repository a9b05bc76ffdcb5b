#!/usr/bin/python3
"""Figures of the browser build, measured in headless Chromium on a loopback server:

- load: bytes fetched before the first frame that shows the splash's pictures, and the time from
  navigation to that frame (every load a first visit, the browser's cache off);
- the main screen's frame while tapping (six taps a second, as the SDL benchmark taps), over 600
  frames: the game's work per frame on the page's thread and the time between frames;
- the page's memory after 60 s on the main screen (JavaScript heap, the module's memory, and the
  resident size of the page's renderer process).

Medians of RUNS page loads. With --sdl-bench, the SDL off-screen frame of the same scene runs in the
same call for the ratio.

    figures.py --web-dir build-web/web [--sdl-bench build/bench/velinora_bench] [--runs 3]
"""
import argparse
import json
import os
import re
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "web"))
import web_suite  # noqa: E402  (the suite's server, browser and game helpers)

TAPPING = """
var c = document.getElementById('canvas'), r = c.getBoundingClientRect();
var tap = JSON.parse(Module.ccall('velinora_test_node', 'string', ['string'], ['@tap']));
var s = r.width / c.width, x = r.left + (tap.x + tap.w / 2) * s, y = r.top + (tap.y + tap.h / 2) * s;
var frames = 0, done = arguments[arguments.length - 1];
VL.frameWork.length = 0; VL.frameGaps.length = 0;
function step() {
  if (frames % 10 == 0) {
    var o = {clientX: x, clientY: y, pointerId: 1, isPrimary: true, bubbles: true, button: 0};
    c.dispatchEvent(new PointerEvent('pointerdown', o));
    c.dispatchEvent(new PointerEvent('pointerup', o));
  }
  if (++frames < 610) requestAnimationFrame(step); else done([VL.frameWork.slice(-600), VL.frameGaps.slice(-600)]);
}
requestAnimationFrame(step);
"""

LOAD = """
var mark = performance.getEntriesByName('velinora-first-picture')[0];
if (!mark) return null;
var nav = performance.getEntriesByType('navigation')[0];
var size = function (e) { return e.transferSize || e.encodedBodySize; };
var bytes = size(nav), files = [];
performance.getEntriesByType('resource').forEach(function (e) {
  if (e.responseEnd <= mark.startTime) { bytes += size(e); files.push(e.name.split('/').pop()); }
});
return {firstFrameMs: mark.startTime, bytes: bytes, files: files};
"""


def renderer_rss_kb(driver_pid):
    """Resident size of the Chromium renderer processes under this driver (the game's page)."""
    total = 0
    pending = web_suite.children_of(driver_pid)
    while pending:
        pid = pending.pop()
        pending.extend(web_suite.children_of(pid))
        try:
            with open("/proc/%d/cmdline" % pid, "rb") as f:
                if b"--type=renderer" not in f.read():
                    continue
            with open("/proc/%d/status" % pid) as f:
                total += int(re.search(r"VmRSS:\s+(\d+)", f.read()).group(1))
        except OSError:
            pass
    return total


class Figures(web_suite.GameInBrowser):
    runs = 3

    def setUp(self):
        pass  # each figure opens its own page

    def test_figures(self):
        loads, works, gaps, memory = [], [], [], []
        # Every load as a first visit: nothing from the browser's cache.
        self.d.execute_cdp_cmd("Network.enable", {})
        self.d.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
        for _ in range(self.runs):
            self.open_fresh()
            loads.append(self.wait_for("the first frame", lambda: self.d.execute_script(LOAD)))
            self.reach_main_screen()
            work, gap = self.d.execute_async_script(TAPPING)
            works.append(statistics.median(work))
            gaps.append(statistics.median(gap))
        self.open_fresh()
        self.reach_main_screen()
        if OPTIONS.shots:
            self.wait_for("the pictures and the font", lambda: self.d.execute_script(
                "return VL.fontReady && VL.images.every(function (e) { return !e || e.ready || e.failed; });"))
            self.wait_frames(60)
            self.d.save_screenshot(os.path.join(OPTIONS.shots, "browser_main_screen.png"))
        time.sleep(60)  # the figure is the memory after a minute on the screen
        heap = self.d.execute_script(
            "return [performance.memory ? performance.memory.usedJSHeapSize : 0, Module.HEAP8.length];")
        memory = {"js_heap_mb": heap[0] / 2 ** 20, "module_memory_mb": heap[1] / 2 ** 20,
                  "renderer_rss_mb": renderer_rss_kb(self.browser.service.process.pid) / 1024}
        figures = {
            "bytes_before_first_frame": statistics.median(l["bytes"] for l in loads),
            "files_before_first_frame": loads[0]["files"],
            "navigation_to_first_frame_ms": statistics.median(l["firstFrameMs"] for l in loads),
            "main_screen_tapping_frame_work_ms": statistics.median(works),
            "main_screen_tapping_frame_interval_ms": statistics.median(gaps),
            "memory_after_60s": memory,
        }
        if OPTIONS.sdl_bench:
            out = subprocess.run([OPTIONS.sdl_bench, "--benchmark_filter=BM_SdlMainScreenFrame/1",
                                  "--benchmark_format=json", "--benchmark_repetitions=3"],
                                 capture_output=True, text=True, check=True).stdout
            runs = [b for b in json.loads(out)["benchmarks"] if b.get("run_type") == "iteration"]
            sdl = statistics.median(b["real_time"] for b in runs)
            figures["sdl_offscreen_tapping_frame_ms"] = sdl
            figures["web_work_over_sdl_frame"] = figures["main_screen_tapping_frame_work_ms"] / sdl
        print(json.dumps(figures, indent=2, ensure_ascii=False))


OPTIONS = None

if __name__ == "__main__":
    import unittest
    parser = argparse.ArgumentParser()
    parser.add_argument("--web-dir", required=True)
    parser.add_argument("--sdl-bench")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--shots", help="a folder for the page's picture on the main screen")
    OPTIONS = parser.parse_args()
    web_suite.OPTIONS.web_dir = OPTIONS.web_dir
    Figures.runs = OPTIONS.runs
    unittest.main(argv=[sys.argv[0]], verbosity=1)
