#!/usr/bin/python3
"""The disc's web page in Debian's chromium, headless, driven by python3-selenium through
chromium-driver, as a viewer uses it: on a copy of the demo disc with a WebM movie added, on a
catalogue of hostile texts and file names, and on every hostile fixture disc with a catalogue.

    page-test.py WRITE-PAGE LAUNCHER-CHECK DEMO-DISC HOSTILE-FIXTURES [--screenshots FOLDER]

WRITE-PAGE writes a folder's page as Save does; LAUNCHER-CHECK --json tells the catalogue as the
launcher reads it, which the page must show as typed. Every request the browser makes is logged
(the DevTools network events) and must stay inside the disc. The WebM movie is recorded by the
same browser (a canvas through MediaRecorder), so no video tool is needed.
"""

import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import urllib.parse

from selenium import webdriver
from selenium.common.exceptions import NoAlertPresentException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

PAGE = "Open me in a browser.html"
FAILURES = []


def check(condition, what):
    if not condition:
        FAILURES.append(what)
        print("FAIL: " + what, flush=True)


def start_browser(profile):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for argument in ("--headless", "--no-sandbox", "--disable-gpu",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", "--no-first-run", "--hide-scrollbars",
                     "--autoplay-policy=no-user-gesture-required",
                     "--user-data-dir=" + profile):
        options.add_argument(argument)
    options.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def viewport(driver, width, height, scale=1, mobile=False):
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": width, "height": height, "deviceScaleFactor": scale,
                            "mobile": mobile})


def requests(driver):
    """The addresses the browser asked for since the last call."""
    urls = []
    for entry in driver.get_log("performance"):
        message = json.loads(entry["message"])["message"]
        if message["method"] == "Network.requestWillBeSent":
            urls.append(message["params"]["request"]["url"])
    return urls


def folder_url(folder):
    return "file://" + urllib.parse.quote(os.path.realpath(folder)) + "/"


def open_page(driver, disc):
    requests(driver)  # what came before is not this page's
    driver.get(folder_url(disc) + urllib.parse.quote(PAGE))
    WebDriverWait(driver, 20).until(
        lambda d: d.execute_script("return document.readyState") == "complete")


def no_request_outside(driver, disc, name):
    inside = folder_url(disc)
    for url in requests(driver):
        # data: addresses reach nothing outside (the browser's own video controls draw their
        # icons from them).
        check(url.startswith(inside) or url.startswith("data:"),
              f"{name}: a request outside the disc: {url[:200]}")


def no_script_ran(driver, name):
    check(driver.execute_script("return window.pwned === undefined"),
          f"{name}: a catalogue's script ran")
    try:
        alert = driver.switch_to.alert
        FAILURES.append(f"{name}: an alert: {alert.text}")
        alert.dismiss()
    except NoAlertPresentException:
        pass
    counts = driver.execute_script(
        "return [document.scripts.length, document.images.length,"
        " document.querySelectorAll('[style],iframe,object,embed,form,base,link').length]")
    check(counts == [1, 4, 1], f"{name}: elements that the page does not make: {counts}")


def as_shown(text):
    """A catalogue text as the page shows it: line breaks as line feeds, controls as U+FFFD."""
    text = text.replace("\r\n", "\n").replace("\r", "\n")
    return "".join("\ufffd" if (ord(c) < 0x20 and c not in "\n\t") or 0x7F <= ord(c) <= 0x9F
                   else c for c in text)


def catalogue_of(launcher_check, disc):
    run = subprocess.run([launcher_check, "--json", disc], capture_output=True, text=True)
    return json.loads(run.stdout)


def write_page(write_page_program, disc):
    subprocess.run([write_page_program, disc], check=True)


def point_at(driver, link):
    ActionChains(driver).move_to_element(link).perform()


def preview(driver):
    return driver.execute_script(
        "const c = document.getElementById('cover');"
        "return [c.getAttribute('src'), c.complete && c.naturalWidth > 0,"
        " document.getElementById('description').textContent,"
        " document.getElementById('status').textContent,"
        " document.getElementById('note').textContent]")


def shows_catalogue(driver, catalogue, name, disc):
    """Every title and codec name shown as typed, every movie's description on pointing at it."""
    links = driver.find_elements(By.CSS_SELECTOR, "#movies .movie")
    check(len(links) == len(catalogue["entries"]), f"{name}: {len(links)} movie links")
    for link, entry in zip(links, catalogue["entries"]):
        shown = link.get_property("textContent")
        check(shown == as_shown(entry["title"]),
              f"{name}: title {shown[:80]!r} is not {entry['title'][:80]!r}")
        point_at(driver, link)
        description = preview(driver)[2]
        check(description == as_shown(entry["description"]),
              f"{name}: description {description[:80]!r} of {entry['title'][:40]!r}")
        href = link.get_attribute("href")
        if href is not None:
            check(href.startswith(folder_url(disc)), f"{name}: a link out of the disc: {href[:100]}")
    codecs = driver.find_elements(By.CSS_SELECTOR, "#codecs .codec")
    check([c.get_property("textContent") for c in codecs] ==
          [as_shown(c["name"]) for c in catalogue["codecs"][:7]],
          f"{name}: codec captions")


def make_webm(driver, path):
    """Two seconds of a moving square, recorded by the browser itself."""
    driver.get("about:blank")
    driver.set_script_timeout(30)
    data = driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        const canvas = document.createElement('canvas');
        canvas.width = 64; canvas.height = 48;
        document.body.appendChild(canvas);
        const g = canvas.getContext('2d');
        let frame = 0;
        const timer = setInterval(() => {
            g.fillStyle = '#204080'; g.fillRect(0, 0, 64, 48);
            g.fillStyle = '#f0c040'; g.fillRect(frame % 56, 20, 8, 8);
            frame += 2;
        }, 40);
        const recorder = new MediaRecorder(canvas.captureStream(25),
                                           {mimeType: 'video/webm;codecs=vp8'});
        const parts = [];
        recorder.ondataavailable = e => parts.push(e.data);
        recorder.onstop = () => {
            clearInterval(timer);
            const reader = new FileReader();
            reader.onload = () => done(reader.result.split(',')[1]);
            reader.readAsDataURL(new Blob(parts, {type: 'video/webm'}));
        };
        recorder.start();
        setTimeout(() => recorder.stop(), 2000);
    """)
    with open(path, "wb") as file:
        file.write(base64.b64decode(data))


def add_movie(disc, title, picture, video):
    catalogue = os.path.join(disc, "pelmo.ini")
    with open(catalogue, "rb") as file:
        text = file.read()
    count = int(text.split(b"Entries=")[1].split(b"\r\n")[0].split(b"\n")[0])
    text = text.replace(b"Entries=%d" % count, b"Entries=%d" % (count + 1))
    text += (b"\r\n[Section%d]\r\nTitle=%s\r\nJPG=%s\r\nVideo=%s\r\nDescription=A clip\\nin WebM.\r\n"
             % (count + 1, title, picture, video))
    with open(catalogue, "wb") as file:
        file.write(text)


def demo_disc(driver, tools, source, work, screenshots):
    disc = os.path.join(work, "demo")
    shutil.copytree(source, disc)
    make_webm(driver, os.path.join(disc, "Movies", "clip.webm"))
    add_movie(disc, b"A Clip in WebM", b"cover2.jpg", b"clip.webm")
    write_page(tools["write-page"], disc)
    catalogue = catalogue_of(tools["launcher-check"], disc)
    viewport(driver, 627, 718)
    open_page(driver, disc)
    name = "demo disc"
    shows_catalogue(driver, catalogue, name, disc)

    # Pointing shows each cover, or says which cannot be loaded, as the window does.
    links = driver.find_elements(By.CSS_SELECTOR, "#movies .movie")
    for link, entry in zip(links, catalogue["entries"]):
        point_at(driver, link)
        WebDriverWait(driver, 10).until(
            lambda d: d.execute_script(
                "const c = document.getElementById('cover');"
                "return c.complete || document.getElementById('status').textContent !== ''"))
        src, loaded, _, status, note = preview(driver)
        if entry["picture"] == "cover5.jpg":  # the demo disc's missing cover
            WebDriverWait(driver, 10).until(lambda d: preview(d)[3] != "")
            check(preview(driver)[3] == "Can't load file -> images\\cover5.jpg",
                  f"{name}: status {preview(driver)[3]!r}")
        else:
            check(loaded and src is not None, f"{name}: cover of {entry['title']} not shown")
            check(status == "", f"{name}: status {status!r}")
        playable = entry["video"].endswith(".webm")
        check((note == "") == playable, f"{name}: note {note!r} for {entry['video']}")

    # The keyboard: Tab walks the movies, and each focused movie shows its cover and description.
    # From a fresh page with the pointer away from the movies, as a keyboard user starts.
    ActionChains(driver).move_to_element_with_offset(
        driver.find_element(By.ID, "film-left"), 0, 0).perform()
    open_page(driver, disc)
    links = driver.find_elements(By.CSS_SELECTOR, "#movies .movie")
    driver.find_element(By.TAG_NAME, "body").send_keys(Keys.TAB)
    for index, entry in enumerate(catalogue["entries"]):
        if index:
            driver.switch_to.active_element.send_keys(Keys.TAB)
        focused = driver.switch_to.active_element
        check(focused == links[index], f"{name}: Tab {index + 1} focuses another element")
        src, _, description, _, _ = preview(driver)
        check(description == as_shown(entry["description"]),
              f"{name}: focused movie {index + 1} shows {description[:40]!r}")
        check(src == links[index].get_attribute("data-cover"),
              f"{name}: focused movie {index + 1} shows cover {src}")

    if screenshots:
        point_at(driver, links[1])
        driver.save_screenshot(os.path.join(screenshots, "page.png"))
        viewport(driver, 390, 844, 2, True)
        driver.save_screenshot(os.path.join(screenshots, "page-phone.png"))
        viewport(driver, 627, 718)

    # An AVI is a link to its file: the click is left to the browser, which hands it on.
    driver.execute_script(
        "window.clicks = [];"
        "window.addEventListener('click', e => { window.clicks.push(e.defaultPrevented);"
        " e.preventDefault(); });")
    avi = links[0]
    check(avi.get_attribute("href") == folder_url(disc) + "Movies/lake.avi",
          f"{name}: the AVI's link is {avi.get_attribute('href')}")
    avi.click()
    check(driver.execute_script("return window.clicks") == [False],
          f"{name}: the AVI's click was taken by the page")
    check(driver.find_element(By.ID, "player").get_attribute("hidden") is not None,
          f"{name}: the AVI opened the page's player")

    # A WebM plays in the page, and the way back leads to the menu and the movie clicked.
    webm = links[-1]
    webm.click()
    WebDriverWait(driver, 10).until(lambda d: d.find_element(By.ID, "video").is_displayed())
    check(not driver.find_element(By.ID, "menu").is_displayed(), f"{name}: menu beside player")
    WebDriverWait(driver, 20).until(
        lambda d: d.execute_script("return document.getElementById('video').currentTime > 0.5"))
    check(driver.execute_script("return document.getElementById('video').error === null"),
          f"{name}: the WebM did not play")
    driver.find_element(By.ID, "back").click()
    check(driver.find_element(By.ID, "menu").is_displayed(), f"{name}: no way back to the menu")
    check(driver.switch_to.active_element == webm, f"{name}: focus not back on the movie")
    check(driver.execute_script("return document.getElementById('video').paused"),
          f"{name}: the movie plays on behind the menu")
    no_script_ran(driver, name)
    no_request_outside(driver, disc, name)


HOSTILE_TITLES = [
    b"</title><script>window.pwned = 1</script>",
    b"\"><img src=x onerror=\"window.pwned = 2\">",
    b"<style>body { display: none }</style>&amp; &lt;b&gt;",
    b"' onmouseover='window.pwned = 3' x='",
    b"Caf\xe9 \x80 \x01 bell\x07",
    "Ünïcödé 映画 🎬".encode("utf-8"),
    b"  spaced  ",
    b"",
]
HOSTILE_FILES = [
    (b"javascript:alert(1)", b"javascript:alert(1)"),
    (b"a b#c?d%20e.jpg", b"a b#c?d%20e.webm"),
    (b"\"><script>window.pwned=4</script>.jpg", b"'quote'.mp4"),
    (b"..\\..\\..\\etc\\passwd", b"../../outside.webm"),
    (b"//example.com/x.jpg", b"http://example.com/x.webm"),
    (b"\xe9t\xe9.jpg", b"data:text/html,<script>window.pwned=5</script>"),
    (b"sub\\..\\cover.jpg", b"C:\\film.avi"),
    (b"file:///etc/passwd", b"%2e%2e/%2e%2e/x.webm"),
]


def hostile_disc(driver, tools, work):
    disc = os.path.join(work, "hostile")
    for folder in ("Images", "Movies", "Codecs"):
        os.makedirs(os.path.join(disc, folder))
    lines = [b"[Global]", b"Entries=%d" % len(HOSTILE_TITLES), b"Command=mpv", b"Params=%s",
             b"Codecs=2", b"Codec0=<b onclick=x>codec</b>", b"CodecExe0=javascript:alert(2)",
             b"Codec1=\"'&", b"CodecExe1=..\\..\\x.exe"]
    for index, title in enumerate(HOSTILE_TITLES):
        picture, video = HOSTILE_FILES[index % len(HOSTILE_FILES)]
        lines += [b"[Section%d]" % (index + 1), b"Title=" + title, b"JPG=" + picture,
                  b"Video=" + video,
                  b"Description=" + title + b"\\n<script>window.pwned=6</script>\\n\"'&"]
    with open(os.path.join(disc, "pelmo.ini"), "wb") as file:
        file.write(b"\r\n".join(lines) + b"\r\n")
    write_page(tools["write-page"], disc)
    catalogue = catalogue_of(tools["launcher-check"], disc)
    open_page(driver, disc)
    name = "hostile catalogue"
    shows_catalogue(driver, catalogue, name, disc)
    hrefs = driver.execute_script(
        "return Array.from(document.querySelectorAll('a[href]'), a => a.href)")
    for href in hrefs:
        check(href.startswith(folder_url(disc)), f"{name}: a link out of the disc: {href}")
    check(folder_url(disc) + "Movies/javascript%3Aalert%281%29" in hrefs,
          f"{name}: the javascript: movie is not a file of the disc: {hrefs}")
    no_script_ran(driver, name)
    no_request_outside(driver, disc, name)


def fixture_discs(driver, tools, fixtures, work):
    for name in sorted(os.listdir(fixtures)):
        source = os.path.join(fixtures, name)
        if not os.path.isfile(os.path.join(source, "pelmo.ini")):
            continue  # its catalogue is made at run time, or it has none
        disc = os.path.join(work, "fixture-" + name)
        shutil.copytree(source, disc, symlinks=True)
        write_page(tools["write-page"], disc)
        open_page(driver, disc)
        shows_catalogue(driver, catalogue_of(tools["launcher-check"], disc), name, disc)
        no_script_ran(driver, name)
        no_request_outside(driver, disc, name)


def main():
    arguments = sys.argv[1:]
    screenshots = None
    if "--screenshots" in arguments:
        at = arguments.index("--screenshots")
        screenshots = os.path.abspath(arguments[at + 1])
        del arguments[at:at + 2]
    write_page_program, launcher_check, demo, fixtures = arguments
    tools = {"write-page": write_page_program, "launcher-check": launcher_check}
    with tempfile.TemporaryDirectory(prefix="page-test-") as work:
        driver = start_browser(os.path.join(work, "profile"))
        try:
            demo_disc(driver, tools, demo, work, screenshots)
            hostile_disc(driver, tools, work)
            fixture_discs(driver, tools, fixtures, work)
        finally:
            driver.quit()
    if FAILURES:
        print(f"{len(FAILURES)} failures")
        return 1
    print("page-test: all passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
