"""The web page in a real Chromium, served by a static server of the test's own, beside the
simulator that answers what the page should show."""

import base64
import functools
import http.server
import os
import shutil
import subprocess
import tempfile
import threading
import time

from PIL import Image
from selenium import webdriver
from selenium.common.exceptions import NoAlertPresentException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

CHROMIUM = '/usr/bin/chromium'
CHROMEDRIVER = '/usr/bin/chromedriver'
# What the page takes at most to do what a test waits for, on a busy machine.
DEADLINE_S = 60

# The simulator's key names and what selenium presses for them.
KEYS = {
    'Left': Keys.ARROW_LEFT, 'Right': Keys.ARROW_RIGHT, 'Up': Keys.ARROW_UP,
    'Down': Keys.ARROW_DOWN, 'PgDn': Keys.PAGE_DOWN, 'PgUp': Keys.PAGE_UP, 'Home': Keys.HOME,
    'Tab': Keys.TAB, 'Enter': Keys.ENTER, 'Esc': Keys.ESCAPE, 'Space': ' ',
    'Backspace': Keys.BACKSPACE,
}

# The preview box of the next piece, left of the well: it shows once a round has started.
PREVIEW_BOX = (52, 354, 162, 466)


# Run before the page's own scripts: the browser's timers and animation frames, each kept with
# the stack that set it until it has run or been cleared, so that a test can see what would
# wake a page at rest.
WATCH_TIMERS = '''(() => {
  const pending = new Map();
  window.quarriPendingTimers = pending;
  const watch = (setName, clearName, once) => {
    const set = window[setName].bind(window);
    const clear = window[clearName].bind(window);
    window[setName] = (handler, ...rest) => {
      const call = typeof handler === 'function' ? handler : new Function(handler);
      const id = set((...args) => {
        if (once) {
          pending.delete(setName + id);
        }
        call(...args);
      }, ...rest);
      pending.set(setName + id, new Error(setName).stack);
      return id;
    };
    window[clearName] = id => {
      pending.delete(setName + id);
      clear(id);
    };
  };
  watch('setTimeout', 'clearTimeout', true);
  watch('setInterval', 'clearInterval', false);
  watch('requestAnimationFrame', 'cancelAnimationFrame', true);
})();'''


def wait_for(condition, what, deadline_s=DEADLINE_S):
    end = time.monotonic() + deadline_s
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise AssertionError('not within %d s: %s' % (deadline_s, what))
        time.sleep(0.05)


class StaticServer:
    """The page's folder over HTTP on a free port of 127.0.0.1, in a thread of the test."""

    def __init__(self, folder):
        handler = functools.partial(QuietHandler, directory=folder)
        self.server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()
        self.url = 'http://127.0.0.1:%d/' % self.server.server_address[1]

    def close(self):
        self.server.shutdown()
        self.server.server_close()
        self.thread.join()


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.wasm': 'application/wasm', '.js': 'text/javascript'}

    def log_message(self, *args):
        pass


class Browser:
    """A headless Chromium with a fresh profile, and its downloads in a folder of its own."""

    def __init__(self, folder):
        self.profile = os.path.join(folder, 'profile')
        self.downloads = os.path.join(folder, 'downloads')
        os.makedirs(self.downloads)
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        # As root (CI) only without the sandbox; a container's small /dev/shm is not used.
        for argument in ['--headless=new', '--no-sandbox', '--disable-dev-shm-usage',
                         '--disable-gpu', '--window-size=1400,1000',
                         '--user-data-dir=' + self.profile, '--mute-audio']:
            options.add_argument(argument)
        options.add_experimental_option('prefs', {
            'download.default_directory': self.downloads, 'download.prompt_for_download': False})
        self.driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
        self.debugger = self.driver.capabilities['goog:chromeOptions']['debuggerAddress']

    def close(self):
        self.driver.quit()

    def open(self, url):
        self.driver.get(url)
        wait_for(lambda: self.script('return !!(window.Module && Module.quarriPage &&'
                                     ' Module.quarriPage.firstPictureMs)'),
                 'the first picture on the canvas')

    def wait_started(self, watching, what):
        """Waits until the page started afresh shows its first picture: a replay's, or the
        game's."""
        wait_for(lambda: self.script('return !!(window.Module && Module.quarriPage &&'
                                     ' !!Module.quarriPage.watched === arguments[0] &&'
                                     ' Module.quarriPage.firstPictureMs)', watching), what)

    def viewport(self, width, height, ratio=1):
        """The page's viewport in CSS pixels, and the display's pixels per CSS pixel."""
        self.driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {
            'width': width, 'height': height, 'deviceScaleFactor': ratio, 'mobile': False})

    def script(self, code, *args):
        return self.driver.execute_script(code, *args)

    def press(self, keys):
        """Keys by the simulator's names; text:WORD types WORD; CtrlPgUp is Ctrl+PgUp."""
        actions = ActionChains(self.driver)
        for key in keys:
            if key.startswith('text:'):
                actions.send_keys(key[5:])
            elif key == 'CtrlPgUp':
                actions.key_down(Keys.CONTROL).send_keys(Keys.PAGE_UP).key_up(Keys.CONTROL)
            else:
                actions.send_keys(KEYS.get(key, key))
        actions.perform()

    def canvas(self):
        """The canvas's 640 x 480 pixels as RGB bytes."""
        encoded = self.script('''
            const rgba = document.getElementById('canvas').getContext('2d')
                .getImageData(0, 0, 640, 480).data;
            let text = '';
            for (let i = 0; i < rgba.length; i += 4) {
                text += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
            }
            return btoa(text);''')
        return Image.frombytes('RGB', (640, 480), base64.b64decode(encoded))

    def expect_picture(self, expected_png, what, box=None, keep=None):
        """Waits until the canvas (or the box of it) is the simulator's picture."""
        expected = Image.open(expected_png).convert('RGB')
        if box:
            expected = expected.crop(box)
        last = {}

        def same():
            shown = self.canvas()
            last['shown'] = shown
            return (shown.crop(box) if box else shown).tobytes() == expected.tobytes()
        try:
            wait_for(same, what)
        except AssertionError:
            if keep:
                last['shown'].save(keep)
            raise

    def text(self, element_id):
        return self.driver.find_element(By.ID, element_id).text

    def messages(self):
        return self.text('messages')

    def saves_done(self):
        """The saves to IndexedDB done, once none is under way or owed: a count taken while the
        game's own first save runs would let that save pass for a later one."""
        return wait_for(lambda: self.script('const page = Module.quarriPage;'
                                            'return page.storageIdle() && [page.savesDone];'),
                        'the folder at rest')[0]

    def wait_saved_after(self, saves_before):
        wait_for(lambda: self.script('const page = Module.quarriPage;'
                                     'return page.storageIdle() && page.savesDone > arguments[0];',
                                     saves_before), 'the folder saved to IndexedDB')

    def click(self, element_id):
        self.driver.find_element(By.ID, element_id).click()

    def alert_text(self):
        """The text of the dialog the page shows, or None while it shows none."""
        try:
            return self.driver.switch_to.alert.text
        except NoAlertPresentException:
            return None

    def upload(self, input_id, path):
        self.driver.find_element(By.ID, input_id).send_keys(path)

    def download(self, button_id, name):
        self.click(button_id)
        path = os.path.join(self.downloads, name)
        wait_for(lambda: os.path.exists(path) and
                 not any(f.endswith('.crdownload') for f in os.listdir(self.downloads)),
                 'the download of ' + name)
        with open(path, 'rb') as file:
            return file.read()

    def watch_timers(self):
        """From the next page on, its timers and animation frames pending (pending_timers)."""
        self.driver.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument',
                                    {'source': WATCH_TIMERS})

    def pending_timers(self):
        """Where each timer or animation frame the page has pending was set (watch_timers)."""
        return self.script('return [...window.quarriPendingTimers.values()]')


class Simulator:
    """quarri-sim in a folder of its own, whose pictures are the page's expected ones."""

    def __init__(self, program, folder):
        self.program = os.path.abspath(program)
        self.folder = folder
        os.makedirs(folder, exist_ok=True)

    def run(self, script, arguments, options=()):
        """Runs the script, and returns what the game wrote on its standard output."""
        with open(os.path.join(self.folder, 'keys.txt'), 'w') as file:
            file.write(script)
        return subprocess.run([self.program, '--keys', 'keys.txt', *options, '--'] + arguments,
                              cwd=self.folder, check=True, timeout=DEADLINE_S,
                              stdout=subprocess.PIPE).stdout

    def path(self, name):
        return os.path.join(self.folder, name)


def script_of(steps):
    """The simulator's key script of the steps (see follow)."""
    script = []
    for step in steps:
        script.append('+%d' % step[2])
        script.append(' '.join(step[1]) if step[0] == 'keys' else 'shot:%s.png' % step[1])
    return '\n'.join(script) + '\n'


def follow(browser, simulator, steps, keep_folder):
    """The steps in the page: keys pressed, and at each picture step the canvas waited for
    until it is the simulator's picture of that moment (kept in keep_folder when it never is).

    A step is ('keys', [names], hundredths before them in the simulator) or
    ('picture', name, hundredths before it, box of the picture to compare or None)."""
    for step in steps:
        if step[0] == 'keys':
            browser.press(step[1])
        else:
            browser.expect_picture(simulator.path(step[1] + '.png'), 'the picture ' + step[1],
                                   box=step[3], keep=os.path.join(keep_folder, step[1] + '.png'))


def play(browser, simulator, steps, arguments, keep_folder):
    """The steps in the simulator, then in the page."""
    simulator.run(script_of(steps), arguments)
    follow(browser, simulator, steps, keep_folder)


def tools_missing():
    missing = [tool for tool in (CHROMIUM, CHROMEDRIVER) if not os.path.exists(tool)]
    return missing + [tool for tool in ('emcc',) if shutil.which(tool) is None]


class Fixture:
    """The served page, a browser and a temporary folder, ended in order whatever happens."""

    def __init__(self, web_folder):
        self.folder = tempfile.mkdtemp(prefix='quarri-web-')
        self.server = StaticServer(web_folder)
        try:
            self.browser = Browser(self.folder)
        except Exception:
            self.server.close()
            raise

    def close(self):
        try:
            self.browser.close()
        finally:
            self.server.close()
            if not os.environ.get('QUARRI_KEEP_TEST_FOLDERS'):
                shutil.rmtree(self.folder, ignore_errors=True)
