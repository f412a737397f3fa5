#!/usr/bin/env python3
"""The phone's page in headless Chromium, driven as a thumb would: the address of the QR code, a
live button held and released, the run button, the mode list, a lost connection. What leaves the
program is checked in the port stand-in's log; every wait is for a condition."""
import os
import signal
import subprocess
import sys
import urllib.parse

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select, WebDriverWait

ADDRESS, PORT_LOG, APP_PID, START, SHOT = sys.argv[1:6]
ROOT = "{0.scheme}://{0.netloc}/".format(urllib.parse.urlsplit(ADDRESS))
DATA = "40017086"  # the port's data register: one line "1 40017086 BYTE" per byte written


def fail(why):
    print("FAIL:", why)
    sys.exit(1)


def mark():
    with open(PORT_LOG) as f:
        return sum(1 for _ in f)


def data_since(start):
    with open(PORT_LOG) as f:
        lines = f.read().splitlines()[start:]
    return [int(l.split()[2]) for l in lines if l.split()[:2] == ["1", DATA]]


def group_b(start):
    """Group B's byte of the last tick since `start`: each tick writes A, then B, then 0 to rest."""
    d = data_since(start)
    return d[-2] if len(d) >= 3 else None


def wait(condition, why, seconds=15):
    try:
        WebDriverWait(driver, seconds, poll_frequency=0.02).until(lambda d: condition())
    except Exception:
        fail("%s (port bytes lately: %s)" % (why, data_since(max(0, mark() - 40))))


def lamp_lit(i):
    return "allumee" in driver.find_element(By.ID, "lampe%d" % i).get_attribute("class")


def connected():
    return driver.execute_script("return document.body.dataset.connecte === '1'")


o = Options()
for a in ("--headless=new", "--no-sandbox", "--disable-gpu", "--window-size=390,844"):
    o.add_argument(a)
# A phone set to English: the page speaks it, from the program's own translations.
o.add_experimental_option("prefs", {"intl.accept_languages": "en-GB,en"})
driver = webdriver.Chrome(options=o)
try:
    # A phone without a token gets the pairing form and nothing else.
    driver.get(ROOT)
    if not driver.find_elements(By.ID, "code") or driver.find_elements(By.ID, "lampes"):
        fail("a phone without a token was not shown the pairing form alone")

    print("case: paired by the address of the QR code")
    driver.get(ADDRESS)
    wait(lambda: driver.find_elements(By.ID, "lampes"), "the address did not pair the phone")
    if "s=" in driver.current_url:
        fail("the secret stayed in the address bar")
    wait(connected, "the page did not connect")
    if driver.find_element(By.ID, "initialisation").text != "Reset" or driver.find_element(By.ID, "marche").text != "Start":
        fail("the page does not speak the phone's English")
    wait(lambda: driver.find_element(By.ID, "modeCourant").text == "fete", "the page does not show the current mode")

    print("case: Lancement starts the run; the lamps the port lights show on the page")
    start = mark()
    driver.find_element(By.ID, "marche").click()
    wait(lambda: 10 in data_since(start), "Lancement on the page did not reach the port")
    wait(lambda: lamp_lit(9) and lamp_lit(11), "B1 and B3, lit on the port, are not lit on the page")
    if driver.find_element(By.ID, "initialisation").is_enabled():
        fail("Initialisation is offered during the run")

    print("case: a live button held down and released")
    slow = driver.find_element(By.CSS_SELECTOR, ".direct[data-i='1']")
    start = mark()
    ActionChains(driver).click_and_hold(slow).perform()
    wait(lambda: group_b(start) == 2,
         "Slow held on the page did not mask B3 on the port: ")
    wait(lambda: not lamp_lit(11), "B3 stays lit on the page while Slow is held")
    start = mark()
    ActionChains(driver).release(slow).perform()
    wait(lambda: group_b(start) == 10, "Slow released on the page did not give B3 back")

    print("case: a mode chosen in the list")
    start = mark()
    modes = Select(driver.find_element(By.ID, "modes"))
    entry = [o for o in modes.options if o.text.lower() in ("calme", "calme.lum")]
    if not entry:
        fail("the mode list on the page lacks calme: %s" % [o.text for o in modes.options])
    modes.select_by_visible_text(entry[0].text)
    wait(lambda: group_b(start) == 2, "the mode chosen on the page did not reach the port")
    wait(lambda: driver.find_element(By.ID, "modeCourant").text == "calme", "the page does not show the mode chosen")
    wait(lambda: lamp_lit(9) and not lamp_lit(11), "B3 is still shown lit after the mode change")
    if SHOT:
        driver.get_screenshot_as_file(SHOT)

    print("case: Arret stops the run")
    driver.find_element(By.ID, "marche").click()
    wait(lambda: driver.find_element(By.ID, "initialisation").is_enabled(), "Arret on the page did not stop the run")
    wait(lambda: driver.find_element(By.ID, "marche").text == "Start", "the run button does not say Start")

    print("case: the connection lost, and regained by itself after a restart")
    with open(APP_PID) as f:
        pid = int(f.read())
    os.kill(pid, signal.SIGKILL)
    wait(lambda: driver.find_element(By.ID, "perdue").is_displayed(), "no sign that the connection is lost")
    proc = subprocess.Popen([START], start_new_session=False)
    with open(APP_PID, "w") as f:
        f.write(str(proc.pid))
    wait(lambda: connected() and not driver.find_element(By.ID, "perdue").is_displayed(),
         "the page did not reconnect after the restart", 40)
    start = mark()
    driver.find_element(By.ID, "marche").click()
    wait(lambda: 10 in data_since(start), "after the restart, Lancement on the page did not reach the port")
    driver.find_element(By.ID, "marche").click()
    wait(lambda: driver.find_element(By.ID, "initialisation").is_enabled(), "the run did not stop")
finally:
    driver.quit()
print("5 passed, 0 failed")
