#!/usr/bin/python3
"""The board page in headless Chromium: the worker contract, a game played by
clicking, the engine's answers and their time, refusals with a reason, undo,
the analysis, the choice of search, Renju's forbidden marks, and a whole game
under each rule.
Saves a screenshot of the page in the output folder.

Usage: browser_test.py SITE_FOLDER OUTPUT_FOLDER [CONSOLE_ENGINE]
With the console engine given, the worker's lines are compared with its lines.
Needs Debian's chromium, chromium-driver and python3-selenium.
"""
import os
import re
import subprocess
import sys
import threading
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import serve  # noqa: E402

from selenium import webdriver  # noqa: E402
from selenium.webdriver.chrome.service import Service  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.support.ui import Select, WebDriverWait  # noqa: E402

SITE = OUTPUT = ENGINE = None
# Time allowed on top of the turn time: the first think of a process counts
# 200 ms more, and a shared machine can be slow to hand the move over.
MARGIN_S = 3.0


def start_browser():
    options = webdriver.ChromeOptions()
    options.binary_location = os.environ.get("SORVEX_CHROMIUM", "/usr/bin/chromium")
    for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                "--window-size=1200,900"):
        options.add_argument(arg)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    service = Service(os.environ.get("SORVEX_CHROMEDRIVER", "/usr/bin/chromedriver"))
    return webdriver.Chrome(service=service, options=options)


class BoardPage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = serve.make_server(SITE, 0)
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        cls.url = "http://127.0.0.1:%d/" % cls.server.server_address[1]
        cls.driver = start_browser()

    @classmethod
    def tearDownClass(cls):
        try:
            for entry in cls.driver.get_log("browser"):
                if entry["level"] == "SEVERE" and "favicon" not in entry["message"]:
                    print("browser:", entry["message"])
        finally:
            cls.driver.quit()
            cls.server.shutdown()

    # ------------------------------------------------------------ helpers
    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def wait(self, condition, timeout, what):
        try:
            return WebDriverWait(self.driver, timeout, poll_frequency=0.05).until(lambda d: condition())
        except Exception:
            self.fail("timed out after %.1f s waiting for %s; status: %r" % (timeout, what, self.status()))

    def open_page(self, size="15", rule="0", time_ms="1000", human="1"):
        self.driver.get(self.url)
        self.wait(lambda: self.js("return document.body.dataset.engine") == "ready", 30, "the engine to load")
        self.choose("time", time_ms)
        self.choose("human", human)
        self.choose("size", size)
        self.choose("rule", rule)
        self.click_button("new")

    def choose(self, select_id, value):
        Select(self.driver.find_element(By.ID, select_id)).select_by_value(value)

    def click_button(self, button_id):
        self.driver.find_element(By.ID, button_id).click()

    def click_point(self, x, y):
        self.driver.find_element(By.CSS_SELECTOR, 'rect.point[data-x="%d"][data-y="%d"]' % (x, y)).click()

    def moves(self):
        return [tuple(m) for m in self.js("return sorvex.game.moves.map(m => [m.x, m.y])")]

    def stones_drawn(self):
        return len(self.driver.find_elements(By.CSS_SELECTOR, "#board .stones circle"))

    def status(self):
        return self.driver.find_element(By.ID, "status").text

    def text(self, element_id):
        return self.driver.find_element(By.ID, element_id).text

    def forbid_marks(self):
        return {(int(g.get_attribute("data-x")), int(g.get_attribute("data-y")))
                for g in self.driver.find_elements(By.CSS_SELECTOR, "#board .forbid-mark")}

    def free_point(self):
        taken = set(self.moves())
        for p in ((7, 7), (8, 6), (6, 8), (9, 9), (5, 5), (9, 5), (5, 9), (10, 7), (4, 7), (7, 10)):
            if p not in taken:
                return p
        self.fail("no free point among the candidates")

    def play_and_get_answer(self, x, y, time_ms):
        before = len(self.moves())
        started = time.monotonic()
        self.click_point(x, y)
        self.wait(lambda: len(self.moves()) == before + 2 or self.js("return !!sorvex.game.over"),
                  time_ms / 1000 + MARGIN_S, "the engine's answer to %d,%d" % (x, y))
        elapsed = time.monotonic() - started
        return self.moves(), elapsed

    # ------------------------------------------------------------ tests
    def test_worker_answers_start_and_begin(self):
        self.driver.get(self.url)
        lines = self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            const w = new Worker('sorvex-worker.js');
            const lines = [];
            w.onmessage = (e) => {
              lines.push(e.data);
              if (/^-?\\d+,-?\\d+$/.test(e.data)) { w.terminate(); done(lines); }
            };
            setTimeout(() => done(lines), 20000);
            w.postMessage('START 15');
            w.postMessage('BEGIN');
        """)
        self.assertEqual(lines[:2], ["MESSAGE Sorvex 2015 Dodovu 0.4.35 :-)", "OK"])
        self.assertEqual(lines[-1], "7,7")
        self.assertTrue(self.js("return crossOriginIsolated"))

    def test_worker_lines_match_console_engine(self):
        if not ENGINE:
            self.skipTest("no console engine given")
        # (line, whether to wait for a move line before the next one). Thinks
        # are limited by nodes, so both engines search the same tree.
        session = [
            ("ABOUT", False), ("INFO max_node 64", False), ("INFO max_depth 7", False),
            ("START 15", False), ("BEGIN", True), ("TURN 7,8", True), ("PLAY 3,3", True),
            ("TAKEBACK 3,3", False), ("TAKEBACK 12,12", False), ("TURN 99,99", False),
            ("RECTSTART 10", False), ("fooline", False), ("sxblock", False), ("0,0", False),
            ("done", False), ("sxblockreset", False), ("INFO show_detail 1", False),
            ("RESTART", False), ("BOARD", False), ("7,7,1", False), ("8,7,2", False),
            ("7,8,1", False), ("6,6,2", False), ("done", True), ("INFO rule 4", False),
            ("START 15", False), ("sxboard", False), ("7,7,1", False), ("0,0,2", False),
            ("8,8,1", False), ("0,1,2", False), ("6,9,1", False), ("0,2,2", False),
            ("8,9,1", False), ("1,0,2", False), ("done", False), ("sxshowforbid", False),
            ("TURN 5,5", True), ("ABOUT", False),
        ]
        move = re.compile(r"^-?\d+,-?\d+$")

        console = subprocess.Popen([ENGINE], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
        expected = []
        for line, waits in session:
            console.stdin.write(line + "\n")
            console.stdin.flush()
            while waits:
                out = console.stdout.readline().rstrip("\n")
                expected.append(out)
                waits = not move.match(out)
        console.stdin.write("END\n")
        console.stdin.close()
        expected += [l.rstrip("\n") for l in console.stdout]
        console.stdout.close()
        console.wait(timeout=30)

        self.driver.get(self.url)
        got = self.driver.execute_async_script("""
            const [session, done] = [arguments[0], arguments[arguments.length - 1]];
            const w = new Worker('sorvex-worker.js');
            const lines = [];
            let waiting = null;
            let abouts = 0;
            const next = () => {
              while (session.length) {
                const [line, waits] = session.shift();
                w.postMessage(line);
                if (waits) { waiting = true; return; }
              }
            };
            w.onmessage = (e) => {
              lines.push(e.data);
              if (e.data.startsWith('name=') && ++abouts === 2) { w.postMessage('END'); done(lines); }
              if (waiting && /^-?\\d+,-?\\d+$/.test(e.data)) { waiting = false; next(); }
            };
            setTimeout(() => done(lines), 60000);
            next();
        """, session)
        # Analysis lines carry times and speeds: compare them with the numbers masked.
        mask = lambda lines: [re.sub(r"\d+", "#", l) if l.startswith("MESSAGE") else l for l in lines]
        self.assertEqual(mask(got), mask(expected))
        for line in ("FORBID 0909.", "UNKNOWN command", "ERROR bad coordinates", "OK"):
            self.assertIn(line, got)
        self.assertTrue(any(l.startswith("MESSAGE DETAIL DEPTH:") for l in got))
        self.assertGreater(len(got), 30)

    def test_game_by_clicks_with_analysis_undo_and_refusals(self):
        self.open_page(time_ms="1000")
        self.assertIn("Your move", self.status())
        for _ in range(3):
            x, y = self.free_point()
            before = set(self.moves())
            moves, elapsed = self.play_and_get_answer(x, y, 1000)
            answer = moves[-1]
            self.assertNotIn(answer, before | {(x, y)}, "the engine answered a taken point")
            self.assertTrue(0 <= answer[0] < 15 and 0 <= answer[1] < 15, answer)
            self.assertLess(elapsed, 1.0 + MARGIN_S)
            self.assertEqual(self.stones_drawn(), len(moves))
        # The think's lines filled the analysis.
        self.assertRegex(self.text("a-depth"), r"^\d+$")
        self.assertNotEqual(self.text("a-value"), "–")
        self.assertRegex(self.text("a-speed"), r"nodes/s$")
        self.assertNotEqual(self.text("a-line"), "–")
        # The last move is marked.
        self.assertEqual(len(self.driver.find_elements(By.CSS_SELECTOR, "#board .last")), 1)
        # A taken point is refused with a reason.
        taken = self.moves()[1]
        self.click_point(*taken)
        self.assertIn("taken", self.status())
        self.assertEqual(len(self.moves()), 6)
        # Undo takes back the engine's answer and the player's move.
        self.click_button("undo")
        self.assertEqual(len(self.moves()), 4)
        self.assertEqual(self.stones_drawn(), 4)
        self.assertIn("Your move", self.status())
        # The game goes on after the undo.
        point = self.free_point()
        moves, _ = self.play_and_get_answer(*point, 1000)
        self.assertEqual(len(moves), 6)
        self.assertEqual(moves[4], point)
        # The game goes out as a move list.
        self.click_button("copy")
        self.assertEqual(self.driver.find_element(By.ID, "moves").get_attribute("value"),
                         " ".join("%d,%d" % m for m in moves))

    def test_search_control_defaults_to_the_timed_search_and_all_answer(self):
        self.open_page(time_ms="1000")
        search = Select(self.driver.find_element(By.ID, "search"))
        self.assertEqual({o.get_attribute("value") for o in search.options}, {"0", "1", "2"})
        self.assertEqual(search.first_selected_option.get_attribute("value"), "1")
        # Record the lines the page sends, to see the search each think asks for.
        self.js("""
            const w = sorvex.engine.worker, post = w.postMessage.bind(w);
            sorvex.sent = [];
            w.postMessage = (line) => { sorvex.sent.push(String(line)); post(line); };
        """)
        for mode in ("1", "0", "2"):  # the default first, as loaded
            with self.subTest(search_mode=mode):
                if mode != "1":
                    self.choose("search", mode)
                self.js("sorvex.sent = []")
                x, y = self.free_point()
                before = set(self.moves())
                moves, _ = self.play_and_get_answer(x, y, 1000)
                self.assertNotIn(moves[-1], before | {(x, y)})
                sent = self.js("return sorvex.sent")
                self.assertIn("BOARD", sent)
                asked = [l for l in sent[:sent.index("BOARD")] if l.startswith("INFO search_mode")]
                self.assertEqual(asked, ["INFO search_mode " + mode])
                self.assertRegex(self.text("a-depth"), r"^\d+$")

    def test_renju_forbidden_marks_and_refusal(self):
        self.open_page(rule="4", human="1")
        # Black to move: 9,9 would make two open threes.
        self.driver.find_element(By.ID, "moves").clear()
        self.driver.find_element(By.ID, "moves").send_keys("7,7 0,0 8,8 0,1 6,9 0,2 8,9 1,0")
        self.click_button("load")
        self.wait(lambda: self.forbid_marks(), 10, "the forbidden marks")
        self.assertEqual(self.forbid_marks(), {(9, 9)})
        self.click_point(9, 9)
        self.assertIn("forbidden", self.status())
        self.assertEqual(len(self.moves()), 8)

    def test_analysis_mode_thinks_until_stopped(self):
        self.open_page(rule="0", human="1")
        self.driver.find_element(By.ID, "analysis-mode").click()
        for x, y in ((7, 7), (8, 8), (8, 6)):
            self.click_point(x, y)   # placed freely: the engine does not answer
        self.assertEqual(len(self.moves()), 3)
        self.wait(lambda: self.text("a-depth") not in ("–", ""), 20, "the analysis to fill in")
        time.sleep(1.5)  # longer than any turn time: an endless think still runs
        self.assertIsNotNone(self.js("return sorvex.engine.pending.find(p => p.kind === 'think') || null"))
        self.wait(lambda: self.driver.find_elements(By.CSS_SELECTOR, "#board .pv-stone"), 20,
                  "the best line on the board")
        self.click_button("stop")
        self.wait(lambda: "stopped" in self.status(), 10, "the think to stop")
        self.assertEqual(len(self.moves()), 3)
        self.assertRegex(self.text("a-speed"), r"nodes/s$")
        self.assertTrue(self.driver.find_elements(By.CSS_SELECTOR, "#board .pv-stone text"))
        self.driver.save_screenshot(os.path.join(OUTPUT, "web-board.png"))

    def test_whole_game_under_each_rule(self):
        for rule, size, name in (("0", "20", "freestyle 20x20"), ("1", "15", "standard"), ("4", "15", "renju")):
            with self.subTest(rule=name):
                self.open_page(size=size, rule=rule, time_ms="500", human="2")
                self.click_button("playon")
                # Engine against itself until a five or a full board.
                self.wait(lambda: self.js("return !!sorvex.game.over"), 240, "the end of the %s game" % name)
                moves = self.moves()
                self.assertEqual(len(set(moves)), len(moves))
                self.assertRegex(self.status(), r"wins|draw")
                if "wins" in self.status():
                    self.assertGreaterEqual(len(self.driver.find_elements(By.CSS_SELECTOR, "#board .win")), 5)
                print("%s: %d moves, %s" % (name, len(moves), self.status()))


if __name__ == "__main__":
    # Test names (BoardPage.test_...) may follow, to run only those.
    folders = [a for a in sys.argv[1:] if not a.startswith("BoardPage")]
    names = [a for a in sys.argv[1:] if a.startswith("BoardPage")]
    if len(folders) not in (2, 3):
        sys.exit(__doc__)
    SITE, OUTPUT = os.path.abspath(folders[0]), os.path.abspath(folders[1])
    ENGINE = os.path.abspath(folders[2]) if len(folders) == 3 else None
    os.makedirs(OUTPUT, exist_ok=True)
    unittest.main(argv=sys.argv[:1] + names, verbosity=2)
