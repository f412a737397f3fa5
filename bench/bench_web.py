#!/usr/bin/env python3
"""Taps on the page's live button "Slow" during a run, timed against the port stand-in's log (both
on CLOCK_MONOTONIC); the page's own clock is tied to it by a round trip of a few milliseconds."""
import statistics
import sys
import time

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

ADDRESS, PORT_LOG, PID, PERIOD, TAPS, MEASURE, PHONES = sys.argv[1:8]
TAPS, MEASURE, PHONES = int(TAPS), int(MEASURE), int(PHONES)
ROOT = ADDRESS.split("/apparier")[0] + "/"


def writes_since(t0_ns, byte):
    """Times of the data writes of `byte` as group B (A, B, 0 in each call) after t0_ns."""
    with open(PORT_LOG) as f:
        rows = [l.split() for l in f if l.startswith("1 40017086 ")]
    out = []
    for i in range(1, len(rows) - 1):
        if int(rows[i][2]) == byte and int(rows[i + 1][2]) == 0 and int(rows[i][3]) >= t0_ns:
            out.append(int(rows[i][3]))
    return out


def cpu_ticks():
    with open("/proc/%s/stat" % PID) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def share(seconds):
    import os
    hz = os.sysconf("SC_CLK_TCK")
    a, t = cpu_ticks(), time.monotonic()
    time.sleep(seconds)  # a measuring interval, not a wait for a condition
    return 100.0 * (cpu_ticks() - a) / hz / (time.monotonic() - t)


o = Options()
for a in ("--headless=new", "--no-sandbox", "--disable-gpu", "--window-size=390,844",
          "--disable-background-timer-throttling", "--disable-renderer-backgrounding"):
    o.add_argument(a)
d = webdriver.Chrome(options=o)
wait = WebDriverWait(d, 20, poll_frequency=0.005)
try:
    d.get(ADDRESS)
    wait.until(lambda _: d.execute_script("return document.body.dataset.connecte === '1'"))
    d.find_element(By.ID, "marche").click()
    wait.until(lambda _: writes_since(0, 10))
    # The page's clock against CLOCK_MONOTONIC: the round trip that gives the smallest window.
    best = None
    for _ in range(20):
        a = time.monotonic_ns()
        p = d.execute_script("return performance.now()")
        b = time.monotonic_ns()
        if best is None or b - a < best[0]:
            best = (b - a, (a + b) // 2 - int(p * 1e6))
    offset = best[1]
    # Notes when lamp 11 (B3) goes dark on the page, in the page's clock.
    d.execute_script("""
        window.sombre = [];
        const l = document.getElementById('lampe11');
        new MutationObserver(function () {
          if (!l.classList.contains('allumee')) requestAnimationFrame(function () { window.sombre.push(performance.now()); });
        }).observe(l, {attributes: true});""")
    slow = d.find_element(By.CSS_SELECTOR, ".direct[data-i='1']")
    taps, shown, sent = [], [], []
    for i in range(TAPS):
        # Every phase against the refresh tick: a gap that is not a multiple of the period.
        # The finger over the button first (a pointer move takes 250 ms in Selenium), then down.
        ActionChains(d, duration=0).move_to_element(slow).perform()
        t0 = time.monotonic_ns()
        ActionChains(d, duration=0).click_and_hold().perform()
        sent.append((time.monotonic_ns() - t0) / 1e6)
        wait.until(lambda _: writes_since(t0, 2))
        w = writes_since(t0, 2)[0]
        taps.append((w - t0) / 1e6)
        wait.until(lambda _: d.execute_script("return window.sombre.length") > 0)
        s = d.execute_script("return window.sombre.shift()")
        shown.append((int(s * 1e6) + offset - w) / 1e6)
        t1 = time.monotonic_ns()
        ActionChains(d, duration=0).release().perform()
        wait.until(lambda _: writes_since(t1, 10))
        d.execute_script("window.sombre = []")
        time.sleep(0.013 * (i % 7))  # spreads the taps' phase
    print("refresh %s ms, %d taps of Slow (round trip to the page's clock %.1f ms):" % (PERIOD, TAPS, best[0] / 1e6))
    print("  tap -> port write: median %.1f ms, worst %.1f ms (the driver's own dispatch of the tap, within: median %.1f ms)"
          % (statistics.median(taps), max(taps), statistics.median(sent)))
    print("  port write -> lamp shown on the page: median %.1f ms, worst %.1f ms" %
          (statistics.median(shown), max(shown)))
    if PHONES > 1:
        d.get("about:blank")  # no phone
        time.sleep(2)
        alone = [share(MEASURE / 2) for _ in range(2)]
        d.get(ROOT)
        for _ in range(PHONES - 1):
            d.switch_to.new_window("tab")
            d.get(ROOT)
        for h in d.window_handles:
            d.switch_to.window(h)
            wait.until(lambda _: d.execute_script("return document.body.dataset.connecte === '1'"))
        time.sleep(2)
        ten = [share(MEASURE / 2) for _ in range(2)]
        print("  program's processor share, running at %s ms: no phone %s %%, %d phones %s %% (each half of %d s)" %
              (PERIOD, " / ".join("%.2f" % x for x in alone), PHONES, " / ".join("%.2f" % x for x in ten), MEASURE))
finally:
    d.quit()
