"""The web page in a real headless Chromium: its pictures against the simulator's after the same
keys, its files kept over a reload and moved in and out, the replays it keeps and shows, its
messages, and what the game sleeps on at rest and in a round.

Run as: web_test.py SIM WEB_FOLDER [unittest names]. Without Chromium, its driver or emscripten
the tests are skipped (status 77), and fail where CI=true."""

import os
import signal
import struct
import subprocess
import sys
import time
import unittest
import wave
import zlib

from PIL import Image
from selenium.webdriver.common.by import By

import web_page
from web_page import PREVIEW_BOX, Fixture, Simulator, wait_for

SIM = ''
WEB = ''

# Ten I pieces stood side by side fill four rows at once (spawned upright in column 4).
DROPS = [['Left'] * (4 - column) + ['PgDn'] if column < 4 else ['Right'] * (column - 4) + ['PgDn']
         for column in range(10)]

# Ctrl+PgUp 19 times: Easy's 0.99 s a row becomes 2.51 s, so that each new piece stays in its
# first row long after the page has shown it, whatever the machine's speed.
SLOWEST = ['CtrlPgUp'] * 19


def round_into_the_top_ten(name):
    """From the title to the menu after a new entry: a key ends the title, Unlimited Time on
    Easy, a four-row clear of ten dropped I pieces, q, and the name typed. A drop lands where
    it would whenever it comes, and each picture waited for shows a new piece still in its
    first row, so nothing here depends on the page's timing."""
    steps = [('keys', ['Space'], 100), ('picture', 'menu', 100, None),
             ('keys', ['Down'], 0), ('picture', 'unlimited', 60, None),
             ('keys', ['Enter'], 0), ('picture', 'difficulty', 60, None),
             ('keys', ['Enter'], 0), ('picture', 'round', 60, PREVIEW_BOX),
             ('keys', SLOWEST, 0)]
    for number, drop in enumerate(DROPS):
        steps += [('keys', drop, 20), ('picture', 'drop%d' % number, 150, None)]
    steps += [('keys', ['q'], 0), ('picture', 'dialog', 400, None),
              ('keys', ['text:' + name, 'Enter'], 0), ('picture', 'entered', 100, None)]
    return steps


class PageTest(unittest.TestCase):
    def setUp(self):
        self.fixture = Fixture(WEB)
        self.addCleanup(self.fixture.close)
        self.browser = self.fixture.browser
        self.url = self.fixture.server.url + 'index.html'
        self.folder = self.fixture.folder

    def simulator(self, name):
        return Simulator(SIM, os.path.join(self.folder, name))

    def write(self, name, data, under=''):
        """The file in a folder of the test's own (in `under` there, for names used again)."""
        folder = os.path.join(self.folder, under)
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, name)
        with open(path, 'wb') as file:
            file.write(data)
        return path


class RoundTest(PageTest):
    def test_a_round_into_the_top_ten_is_the_simulators_and_outlasts_a_reload(self):
        sim = self.simulator('sim')
        steps = round_into_the_top_ten('Web')
        sim.run(web_page.script_of(steps), ['/only', '1'])
        self.browser.open(self.url + '?/only+1')
        name_typed = next(n for n, step in enumerate(steps) if step[1] == 'dialog') + 1
        web_page.follow(self.browser, sim, steps[:name_typed], self.folder)
        # The default table was saved as the game started; the entry is a save of its own.
        saves = self.browser.saves_done()
        web_page.follow(self.browser, sim, steps[name_typed:], self.folder)
        self.assertEqual(self.browser.messages(), '')

        # Kept as soon as the game waits in the menu, as a page may be closed at any moment.
        self.browser.wait_saved_after(saves)
        self.browser.driver.refresh()
        wait_for(lambda: self.browser.script('return !!(window.Module && Module.quarriPage &&'
                                             ' Module.quarriPage.firstPictureMs)'),
                 'the page loaded again')
        again = self.simulator('sim-again')
        with open(sim.path('TopTen.dat'), 'rb') as table:
            expected_table = table.read()
        with open(again.path('TopTen.dat'), 'wb') as table:
            table.write(expected_table)
        web_page.play(self.browser, again,
                      [('keys', ['Space'], 100), ('picture', 'menu-again', 100, None)],
                      ['/only', '1'], self.folder)
        self.assertEqual(self.browser.download('topten-download', 'TopTen.dat'), expected_table)


def tour_bytes():
    """One level: three rows of blocks at the bottom, 250 hundredths a row at every difficulty,
    5 lines to make, the last level."""
    blocks = bytearray(220)
    for column in range(10):
        for row in (19, 20, 21):
            blocks[22 * column + row] = 1 if (column + row) % 3 else 0
    return bytes(blocks) + bytes([250, 250, 250, 5, 1])


def table_bytes(names):
    """A top-ten table of the names, place 10 first, each scoring 100 points more than the one
    below it."""
    return b''.join(struct.pack('<B10sH', len(name), name.encode(), 100 * (place + 1))
                    for place, name in enumerate(names))


# The page's lines for an upload that is no tour or table.
NAME_RULE = "a tour file's name is 1 to 8 letters or digits and .qtl, as the game types it"
LEVELS_RULE = 'a tour file holds 1 to 50 levels of 225 bytes each'
TABLE_RULE = 'a top-ten table holds at least 130 bytes (and here at most 1 MiB)'


class TourFileTest(PageTest):
    def test_an_uploaded_tour_is_played_and_downloaded_unchanged(self):
        data = tour_bytes()
        self.browser.open(self.url + '?/nointro+/only+2')
        saves = self.browser.saves_done()
        self.browser.upload('tour-upload', self.write('web1.qtl', data))
        self.browser.wait_saved_after(saves)
        sim = self.simulator('sim')
        with open(sim.path('web1.qtl'), 'wb') as file:
            file.write(data)
        # Many Levels, a tour file, its name, Easy: the level's blocks under the first piece.
        steps = [('picture', 'menu', 5, None), ('keys', ['Enter'], 0),
                 ('picture', 'source', 50, None), ('keys', ['Down'], 0),
                 ('picture', 'file', 10, None), ('keys', ['Enter'], 0),
                 ('picture', 'dialog', 50, None), ('keys', ['text:web1', 'Enter'], 0),
                 ('picture', 'difficulty', 50, None), ('keys', ['Enter'], 0),
                 ('picture', 'level', 150, None), ('keys', ['q'], 0)]
        web_page.play(self.browser, sim, steps, ['/nointro', '/only', '2'], self.folder)
        self.assertEqual(self.browser.script(
            'return [...document.getElementById("tour-list").options].map(o => o.value)'),
            ['web1.qtl'])
        self.assertEqual(self.browser.download('tour-download', 'web1.qtl'), data)
        self.assertEqual(self.browser.messages(), '')

    def test_an_upload_that_is_no_tour_or_table_is_refused_with_its_line_and_nothing_written(self):
        cases = [
            ('a name the game cannot type', 'tour-upload', 'my tour.qtl', tour_bytes(), NAME_RULE),
            ('a name longer than 8', 'tour-upload', 'ninechars.qtl', tour_bytes(), NAME_RULE),
            ('a name that climbs out', 'tour-upload', '..qtl', tour_bytes(), NAME_RULE),
            ('another ending', 'tour-upload', 'web1.qtx', tour_bytes(), NAME_RULE),
            ('not a whole number of levels', 'tour-upload', 'short.qtl', tour_bytes()[:-1],
             LEVELS_RULE),
            ('an empty tour', 'tour-upload', 'empty.qtl', b'', LEVELS_RULE),
            ('more than 50 levels', 'tour-upload', 'long.qtl', tour_bytes() * 51, LEVELS_RULE),
            ('a table shorter than ten entries', 'topten-upload', 'TopTen.dat', bytes(129),
             TABLE_RULE),
            ('a table over 1 MiB', 'topten-upload', 'TopTen.dat', bytes((1 << 20) + 1),
             TABLE_RULE),
        ]
        self.browser.open(self.url + '?/nointro')
        table = self.browser.download('topten-download', 'TopTen.dat')
        os.remove(os.path.join(self.browser.downloads, 'TopTen.dat'))
        for what, button, name, data, rule in cases:
            with self.subTest(what):
                path = self.write(name, data, what.replace(' ', '-'))
                shown = len(self.browser.messages())
                self.browser.upload(button, path)
                wait_for(lambda: len(self.browser.messages()) > shown, 'a refusal in the page')
                self.assertEqual(self.browser.messages().split('\n')[-1],
                                 'Not taken: %s: %s.' % (name, rule))
                self.assertEqual(self.browser.script(
                    'return document.getElementById("tour-list").options.length'), 0)
        self.assertEqual(self.browser.download('topten-download', 'TopTen.dat'), table)

    def test_uploads_at_the_edges_of_the_rules_are_taken(self):
        """The longest tour, its name in capitals, is listed and comes back unchanged. A table of
        just its ten records, and one of the largest size, each uploaded under a name of its own,
        become the game's table: the game starts again and shows it as the simulator does, and
        the table comes back unchanged."""
        longest = tour_bytes() * 50
        self.browser.open(self.url + '?/nointro')
        self.browser.upload('tour-upload', self.write('EDGE50.QTL', longest))
        wait_for(lambda: self.browser.script(
            'return document.getElementById("tour-list").options.length') == 1, 'the tour listed')
        self.assertEqual(self.browser.download('tour-download', 'EDGE50.QTL'), longest)

        shortest = table_bytes(['Edge%d' % place for place in range(10, 0, -1)])
        cases = [('just ten records', 'ten.dat', shortest),
                 ('the largest table', 'largest.dat', shortest + bytes((1 << 20) - len(shortest)))]
        for what, name, data in cases:
            with self.subTest(what):
                self.browser.script('window.quarriBeforeUpload = true;')
                self.browser.upload('topten-upload', self.write(name, data))
                wait_for(lambda: self.browser.script(
                    'return !window.quarriBeforeUpload && !!(window.Module && Module.quarriPage'
                    ' && Module.quarriPage.firstPictureMs)'), 'the game started again')
                sim = self.simulator(what.replace(' ', '-'))
                with open(sim.path('TopTen.dat'), 'wb') as file:
                    file.write(data)
                web_page.play(self.browser, sim, [('picture', 'menu', 5, None)], ['/nointro'],
                              self.folder)
                self.assertEqual(self.browser.download('topten-download', 'TopTen.dat'), data)
                os.remove(os.path.join(self.browser.downloads, 'TopTen.dat'))
                self.assertEqual(self.browser.messages(), '')


def zero_table():
    """A top-ten table whose ten places score 0, so that a game of one piece enters it."""
    return b''.join(struct.pack('<B10sH', 4, b'Zero', 0) for _ in range(10))


class Inputs:
    """The unpacked inputs of a replay, read from the start (docs/replays.md)."""

    def __init__(self, data):
        self.data = data
        self.at = 0

    def byte(self):
        self.at += 1
        return self.data[self.at - 1]

    def varint(self):
        value, shift = 0, 0
        while True:
            byte = self.byte()
            value |= (byte & 0x7F) << shift
            shift += 7
            if byte < 0x80:
                return value

    def skip(self):
        """A count and as many bytes: a string, or key codes."""
        length = self.varint()
        self.at += length


TIME_READ, CHECK, ENDED_IN_CALL, END, CODES_FOLLOW = 1, 10, 11, 12, 0x80


def replay_entries(path):
    """The moment, in ms, of each entry of a replay's inputs, the end's last, and whether codes
    came with it."""
    with open(path, 'rb') as file:
        data = file.read()
    packed_at = 14 + struct.unpack_from('<I', data, 10)[0] + 16
    packed_length = struct.unpack_from('<I', data, packed_at - 8)[0]
    inputs = Inputs(zlib.decompress(data[packed_at:packed_at + packed_length]))
    for _ in range(inputs.varint()):
        inputs.skip()
        inputs.skip()
    moment = 0
    while True:
        first = inputs.byte()
        kind = first & ~CODES_FOLLOW
        inputs.varint()
        moment += inputs.varint()
        if kind == TIME_READ:
            inputs.varint()
        elif kind == CHECK:
            inputs.byte()
            inputs.varint()
        elif kind == ENDED_IN_CALL:
            inputs.byte()
        elif kind == END:
            yield moment, False
            return
        if first & CODES_FOLLOW:
            inputs.skip()
        yield moment, bool(first & CODES_FOLLOW)


def replay_times(path):
    """When the recorded run ended and the moments, in ms, at which its keys came, each once:
    where the viewer's jumps go."""
    entries = list(replay_entries(path))
    keys = sorted({moment for moment, codes in entries if codes})
    return entries[-1][0], keys


def landing_moment(path, target_ms):
    """Where a jump to the target lands: the first of the replay's moments after it, up to which
    the game played unseen and unheard."""
    return next(moment for moment, _ in replay_entries(path) if moment > target_ms)


def frame_at(folder, ms):
    """The simulator's picture at a moment of the run: the last of its --frames drawn by then."""
    drawn = [name for name in sorted(os.listdir(folder)) if int(name[7:14]) <= ms]
    return os.path.join(folder, drawn[-1])


def whole_seconds(ms):
    return '%d:%02d' % (ms // 60000, ms // 1000 % 60)


class ViewerTest(PageTest):
    """A replay watched in the page: its line, its end and its jumps."""

    def replay_line(self):
        return self.browser.script('const line = document.getElementById("replay-line");'
                                   'return [line.dataset.speed, line.dataset.paused];')

    def replays_listed(self, count):
        return wait_for(lambda: (lambda names: len(names) == count and names)(self.browser.script(
            'return [...document.getElementById("replay-list").options].map(o => o.value)')),
            '%d replays listed' % count)

    def wait_ended(self):
        """Waits until the page of a replay says it has ended (the game's page, left for it,
        says so too)."""
        wait_for(lambda: self.browser.script('return !!(window.Module && Module.quarriPage'
                                             ' && Module.quarriPage.watched)'
                                             ' && document.body.dataset.ended !== undefined'),
                 'the end of the replay in the page')

    def jump(self, key, ms, length, speed='1x', afresh=False):
        """Presses a jump key in the paused replay of run.qrp, and waits until the line says it
        has landed at the moment, in the page started afresh for a jump back; returns the line."""
        if afresh:
            self.browser.script('window.quarriBeforeJump = true;')
        self.browser.press([key])
        line = 'Replay of run.qrp\n%s / %s, %s, paused\n' % (whole_seconds(ms),
                                                            whole_seconds(length), speed)
        wait_for(lambda: (not afresh or self.browser.script('return !window.quarriBeforeJump'))
                 and self.browser.text('replay-line').startswith(line), '%s: "%s"' % (key, line))
        return line


class ReplayTest(ViewerTest):
    def test_a_simulators_replay_plays_in_the_page_at_the_viewers_pace_to_its_last_picture(self):
        """A game into the top ten recorded by the simulator plays in the page to the picture
        the simulator's playback ends on. Space pauses it (the page then sleeps on a key
        alone), Right doubles the speed, even while paused, to 16x at most, and Space goes on.
        The replay's run wrote its own table, which never reaches the player's."""
        sim = self.simulator('sim')
        sim.run(web_page.script_of(round_into_the_top_ten('Sim')), ['/only', '1'],
                ['--record', 'run.qrp'])
        subprocess.run([sim.program, '--play', 'run.qrp', '--screenshot', 'end.png'],
                       cwd=sim.folder, check=True, timeout=web_page.DEADLINE_S)
        self.browser.open(self.url + '?/nointro')
        table = self.browser.download('topten-download', 'TopTen.dat')
        os.remove(os.path.join(self.browser.downloads, 'TopTen.dat'))

        self.browser.upload('replay-upload', sim.path('run.qrp'))
        self.browser.wait_started(True, 'the replay in the page')
        self.assertEqual(self.replay_line(), ['1', 'false'])
        self.browser.press(['Space'])
        wait_for(lambda: self.replay_line() == ['1', 'true'] and
                 self.browser.script('return document.body.dataset.wait') == 'key',
                 'the replay paused, asleep until a key')
        self.browser.press(['Right'] * 5)
        wait_for(lambda: self.replay_line() == ['16', 'true'], 'the speed doubled to 16x')
        self.browser.press(['Space'])
        self.wait_ended()
        self.browser.expect_picture(sim.path('end.png'), 'the replay\'s last picture',
                                    keep=os.path.join(self.folder, 'end-shown.png'))
        self.assertEqual(self.browser.text('ended-text'), 'The replay has ended.')
        self.assertEqual(self.browser.messages(), '')

        self.browser.click('restart')
        self.browser.wait_started(False, 'the game again')
        self.assertEqual(self.browser.download('topten-download', 'TopTen.dat'), table)

    def test_the_pages_game_and_its_entry_are_kept_and_play_in_the_page_and_the_simulator(self):
        """A game of one piece into a table of zeros, the fall slowed as in
        round_into_the_top_ten: the last game's replay and the entry's are listed. Watching the
        entry's leaves the game as a closed window does, so both are kept whole: the page plays
        it to the game's last picture, and each, downloaded, plays on the simulator with status
        0 to the same picture."""
        self.browser.open(self.url + '?/nointro+/only+1')
        self.browser.script('window.quarriBeforeUpload = true;')
        self.browser.upload('topten-upload', self.write('TopTen.dat', zero_table()))
        wait_for(lambda: self.browser.script(
            'return !window.quarriBeforeUpload && !!(window.Module && Module.quarriPage'
            ' && Module.quarriPage.firstPictureMs)'), 'the game started again')
        sim = self.simulator('sim')
        with open(sim.path('TopTen.dat'), 'wb') as file:
            file.write(zero_table())
        steps = [('picture', 'menu', 5, None), ('keys', ['Down'], 0),
                 ('picture', 'unlimited', 60, None), ('keys', ['Enter'], 0),
                 ('picture', 'difficulty', 60, None), ('keys', ['Enter'], 0),
                 ('picture', 'round', 60, PREVIEW_BOX), ('keys', SLOWEST, 0),
                 ('keys', ['PgDn'], 20), ('picture', 'dropped', 150, None), ('keys', ['q'], 0),
                 ('picture', 'dialog', 400, None), ('keys', ['text:Web', 'Enter'], 0),
                 ('picture', 'entered', 100, None)]
        web_page.play(self.browser, sim, steps, ['/nointro', '/only', '1'], self.folder)
        last, entry = self.replays_listed(2)
        self.assertEqual(last, 'last.qrp')
        self.assertRegex(entry, r'^replays/00001-Web-\d{8}-\d{6}\.qrp$')

        self.browser.script('document.getElementById("replay-list").value = arguments[0]', entry)
        self.browser.click('replay-watch')
        self.browser.wait_started(True, 'the entry\'s replay in the page')
        self.browser.press(['Right'] * 3)
        self.wait_ended()
        self.browser.expect_picture(sim.path('entered.png'), 'the game\'s last picture',
                                    keep=os.path.join(self.folder, 'entered-shown.png'))
        self.assertEqual(self.browser.messages(), '')

        self.browser.click('restart')
        self.browser.wait_started(False, 'the game again')
        for name in self.replays_listed(2):
            with self.subTest(name):
                self.browser.script('document.getElementById("replay-list").value = arguments[0]',
                                    name)
                file = name.split('/')[-1]
                self.browser.download('replay-download', file)
                played = subprocess.run(
                    [sim.program, '--play', os.path.join(self.browser.downloads, file),
                     '--screenshot', file + '.png'], cwd=sim.folder, timeout=web_page.DEADLINE_S,
                    stderr=subprocess.PIPE)
                self.assertEqual(played.returncode, 0, played.stderr)
                with open(sim.path(file + '.png'), 'rb') as shown, \
                        open(sim.path('entered.png'), 'rb') as expected:
                    self.assertEqual(shown.read(), expected.read())

    def test_jumps_land_on_the_simulators_picture_of_their_moment_and_the_line_says_where(self):
        """A game of 20 s in the menu and 12 s of a round, into a table of zeros, recorded by the
        simulator and watched paused in the page: Home, Tab, PgDn and PgUp each land on the
        simulator's picture at the moment they jump to (the start, the next key the player
        pressed, 10 s on and back), and the line says that moment. Without sound, whose sweeps
        wait between two pictures, the game draws only as the replay gives it something, so
        the picture at a moment is the last the simulator drew by then. A jump back starts the
        page afresh, still paused at its speed; let go, the replay plays on to its own end."""
        sim = self.simulator('sim')
        with open(sim.path('TopTen.dat'), 'wb') as file:
            file.write(zero_table())
        sim.run('+500 Down +1500 Enter +60 Enter +60 PgDn +60 PgDn +1200 q +400 text:Sim Enter '
                '+300 Esc\n', ['/nointro', '/only', '1', '/nosound'], ['--record', 'run.qrp'])
        subprocess.run([sim.program, '--play', 'run.qrp', '--frames', 'frames'],
                       cwd=sim.folder, check=True, timeout=web_page.DEADLINE_S)
        length, keys = replay_times(sim.path('run.qrp'))
        self.browser.open(self.url + '?/nointro')
        self.browser.upload('replay-upload', sim.path('run.qrp'))
        self.browser.wait_started(True, 'the replay in the page')
        wait_for(lambda: '\n0:01 / ' in self.browser.text('replay-line'),
                 'a second of the replay')
        self.browser.press(['Space'])
        wait_for(lambda: self.replay_line() == ['1', 'true'], 'the replay paused')

        def jump(key, ms, speed='1x', afresh=False):
            line = self.jump(key, ms, length, speed, afresh)
            self.browser.expect_picture(frame_at(sim.path('frames'), ms), 'the picture at ' + line,
                                        keep=os.path.join(self.folder, key + '-shown.png'))
            return ms

        at = jump('Home', 0, afresh=True)
        at = jump('Tab', keys[0])
        at = jump('PgDn', at + 10000)
        at = jump('Tab', next(key for key in keys if key > at))
        at = jump('PgDn', at + 10000)
        self.browser.press(['Right'])
        wait_for(lambda: self.replay_line() == ['2', 'true'], 'the speed doubled')
        jump('PgUp', at - 10000, '2x', afresh=True)
        self.browser.press(['Right', 'Right', 'Right', 'Space'])
        self.wait_ended()
        self.assertEqual(self.browser.text('ended-text'), 'The replay has ended.')
        self.assertEqual(self.browser.messages(), '')

    def test_a_replay_that_is_foreign_cut_short_or_damaged_is_refused_and_nothing_is_lost(self):
        """What the file itself shows is refused in one line while the game plays on; damage
        to its packed inputs is found in the replay's page, in one line, and the player's table
        is as it was."""
        sim = self.simulator('sim')
        sim.run('+100 Space\n', ['/nointro'], ['--record', 'run.qrp'])
        with open(sim.path('run.qrp'), 'rb') as file:
            replay = file.read()
        packed_damaged = replay[:-3] + bytes([replay[-3] ^ 0xFF]) + replay[-2:]
        self.browser.open(self.url + '?/nointro')
        table = self.browser.download('topten-download', 'TopTen.dat')
        os.remove(os.path.join(self.browser.downloads, 'TopTen.dat'))
        self.browser.script('window.sameDocument = true;')
        cases = [('a file of another kind', 'notes.qrp', b'some notes\n',
                  'not a replay of Quarrifex'),
                 ('a replay cut short', 'short.qrp', replay[:-5], 'cut short')]
        for what, name, data, problem in cases:
            with self.subTest(what):
                shown = len(self.browser.messages())
                self.browser.upload('replay-upload', self.write(name, data))
                wait_for(lambda: len(self.browser.messages()) > shown, 'a refusal in the page')
                self.assertEqual(self.browser.messages().split('\n')[-1],
                                 'Not taken: %s: %s.' % (name, problem))
                self.assertTrue(self.browser.script('return window.sameDocument === true'))

        self.browser.upload('replay-upload', self.write('damaged.qrp', packed_damaged))
        self.wait_ended()
        self.assertEqual(self.browser.messages(),
                         'damaged.qrp: damaged (its inputs do not unpack)')
        self.assertEqual(self.browser.text('ended-text'), 'The replay has stopped.')
        self.browser.click('restart')
        self.browser.wait_started(False, 'the game again')
        self.assertEqual(self.browser.download('topten-download', 'TopTen.dat'), table)

    def test_esc_ends_a_replay_at_once(self):
        sim = self.simulator('sim')
        sim.run(web_page.script_of(round_into_the_top_ten('Sim')), ['/only', '1'],
                ['--record', 'run.qrp'])
        self.browser.open(self.url + '?/nointro')
        self.browser.upload('replay-upload', sim.path('run.qrp'))
        self.browser.wait_started(True, 'the replay in the page')
        self.browser.press(['Esc'])
        self.wait_ended()
        self.assertEqual(self.browser.text('ended-text'), 'The replay has ended.')
        self.assertEqual(self.browser.messages(), '')


class PageFolderTest(unittest.TestCase):
    def test_the_pages_folder_holds_the_page_alone(self):
        self.assertEqual(sorted(os.listdir(WEB)),
                         ['index.html', 'page.js', 'quarri.js', 'quarri.wasm'])


class UnsupportedBrowserTest(unittest.TestCase):
    def test_a_browser_without_what_the_game_needs_is_told_so_in_the_page(self):
        cases = [('WebAssembly', 'cannot run WebAssembly'), ('indexedDB', 'offers no IndexedDB'),
                 ('CompressionStream', 'has no compression streams')]
        for feature, message in cases:
            with self.subTest(feature):
                fixture = Fixture(WEB)
                try:
                    browser = fixture.browser
                    browser.driver.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument',
                                                   {'source': 'delete window.%s;' % feature})
                    browser.driver.get(fixture.server.url + 'index.html')
                    wait_for(lambda: browser.script('return document.body.dataset.ended') ==
                             'unsupported', 'the page giving up')
                    self.assertIn(message, browser.messages())
                finally:
                    fixture.close()


class UnusableStorageTest(PageTest):
    def test_storage_that_cannot_be_used_is_said_and_the_game_plays_on(self):
        self.browser.driver.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {
            'source': 'indexedDB.open = () => { throw new Error("refused for the test"); };'})
        sim = self.simulator('sim')
        self.browser.open(self.url + '?/nointro')
        web_page.play(self.browser, sim, [('picture', 'menu', 5, None), ('keys', ['Down'], 0),
                                          ('picture', 'unlimited', 60, None)],
                      ['/nointro'], self.folder)
        line = self.browser.driver.find_element(web_page.By.ID, 'storage-line')
        self.assertEqual(line.get_attribute('data-state'), 'memory')
        self.assertIn('last only until the page closes', line.text)

    def test_a_table_taken_in_memory_only_asks_before_the_page_starts_again(self):
        self.browser.driver.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {
            'source': 'indexedDB.open = () => { throw new Error("refused for the test"); };'})
        self.browser.open(self.url + '?/nointro')
        wait_for(lambda: self.browser.script(
            'return document.getElementById("storage-line").dataset.state') == 'memory',
            'the page saying that its files live in memory')
        self.browser.upload('tour-upload', self.write('web1.qtl', tour_bytes()))
        listed = 'return [...document.getElementById("tour-list").options].map(o => o.value)'
        wait_for(lambda: self.browser.script(listed) == ['web1.qtl'], 'the tour listed')
        self.browser.script('window.sameDocument = true;')
        self.browser.upload('topten-upload', self.write('TopTen.dat', table_bytes(
            ['J', 'I', 'H', 'G', 'F', 'E', 'D', 'C', 'B', 'A'])))
        wait_for(lambda: self.browser.alert_text() is not None, 'the question before starting again')
        self.assertIn('loses the top ten as it stands and the tours web1.qtl',
                      self.browser.alert_text())
        self.browser.driver.switch_to.alert.dismiss()
        self.assertTrue(self.browser.script('return window.sameDocument === true'))
        self.assertEqual(self.browser.script(listed), ['web1.qtl'])
        self.assertIn('Not taken: TopTen.dat: the game goes on as it was.', self.browser.messages())


class RunTimeErrorTest(PageTest):
    def test_a_run_time_error_is_shown_in_the_page(self):
        # A folder where the table should be, kept in IndexedDB: the next start cannot read it.
        self.browser.open(self.url + '?/nointro')
        saves = self.browser.saves_done()
        self.browser.script('Module.FS.unlink("/quarrifex/TopTen.dat");'
                            'Module.FS.mkdir("/quarrifex/TopTen.dat");')
        self.browser.wait_saved_after(saves)
        self.browser.driver.refresh()
        wait_for(lambda: self.browser.script('return document.body.dataset.ended') == '5',
                 'the game ended with status 5')
        self.assertIn('run-time error 5 (access denied)', self.browser.messages())
        self.assertIn('TopTen.dat', self.browser.messages())
        self.assertIn('status 5', self.browser.text('ended'))


class HelpTest(PageTest):
    def test_the_games_help_is_shown_whole_and_legible_over_the_picture_and_the_game_ends(self):
        """At 1366 x 768 the text is the simulator's, blank lines and the pictured pieces' blocks
        too (its PC characters read as such), in a box that is the picture's, every line whole in
        it at a size one reads."""
        cases = [('syntax', '/?'), ('new functions', '/nf')]
        self.browser.viewport(1366, 768)
        for what, option in cases:
            with self.subTest(what):
                written = self.simulator(what.replace(' ', '-')).run('', [option])
                self.browser.driver.get(self.url + '?' + option)
                wait_for(lambda: self.browser.script('return document.body.dataset.ended') == '0',
                         'the game ended with status 0')
                shown = self.browser.script(
                    'const output = document.getElementById("output");'
                    'const rect = element => {'
                    '  const box = element.getBoundingClientRect();'
                    '  return [box.left, box.top, box.width, box.height]; };'
                    'return {text: output.textContent, box: rect(output),'
                    '        picture: rect(document.getElementById("canvas")),'
                    '        overflow: [output.scrollWidth - output.clientWidth,'
                    '                   output.scrollHeight - output.clientHeight],'
                    '        fontPx: parseFloat(getComputedStyle(output).fontSize)};')
                self.assertEqual(shown['text'], written.decode('cp437'))
                self.assertEqual(shown['box'], shown['picture'])
                self.assertEqual(shown['overflow'], [0, 0], 'a line cut off or scrolled away')
                self.assertGreaterEqual(shown['fontPx'], 16)
                self.assertEqual(self.browser.messages(), '')
                self.assertIn('The game has ended.', self.browser.text('ended'))


class ScaleTest(PageTest):
    def laid_out(self, made_for, what):
        """Waits until made_for(shown) is true of the page's last layout, and returns what it
        showed: the canvas's place in CSS pixels, the display's pixels per CSS pixel, the page's
        scale, the stamp of what the layout was made for, the room of the window (the viewport
        less its scroll bar) and of the screen box, and the whole screen. All are read at one
        moment, so that a layout coming meanwhile cannot mix two."""
        def snapshot():
            shown = self.browser.script(
                'const canvas = document.getElementById("canvas");'
                'const box = canvas.getBoundingClientRect();'
                'const room = document.getElementById("screen").getBoundingClientRect();'
                'const page = document.documentElement;'
                'const ratio = window.devicePixelRatio;'
                'return {picture: [box.left, box.top, box.right, box.bottom], ratio,'
                '        scale: Number(canvas.dataset.scale), layout: canvas.dataset.layout,'
                '        window: [0, 0, page.clientWidth, page.clientHeight],'
                '        screen: [room.left, room.top, room.right, room.bottom],'
                '        wholeScreen: [0, 0, window.screen.width, window.screen.height],'
                '        room: "full screen " + room.width + "x" + room.height + " at " + ratio,'
                '        rendering: getComputedStyle(canvas).imageRendering,'
                '        full: document.fullscreenElement && document.fullscreenElement.id};')
            return shown if made_for(shown) else None
        return wait_for(snapshot, 'a layout for ' + what)

    def assert_largest_picture_in(self, shown, room):
        """The picture lies in the room, is 4n by 3n of the display's pixels (its pixels square,
        its edges whole pixels) and 4n + 4 by 3n + 3 would not fit; returns its size."""
        left, top, right, bottom = (edge * shown['ratio'] for edge in shown['picture'])
        room_left, room_top, room_right, room_bottom = (edge * shown['ratio'] for edge in room)
        # The layout keeps 1/64 of a CSS pixel, the display snaps it to its own pixels.
        width, height = round(right - left), round(bottom - top)
        self.assertAlmostEqual(right - left, width, delta=0.5)
        self.assertAlmostEqual(bottom - top, height, delta=0.5)
        self.assertEqual((width % 4, height % 3, width // 4), (0, 0, height // 3),
                         'the shape of %d x %d' % (width, height))
        for inside, outside in ((left, room_left), (top, room_top), (room_right, right),
                                (room_bottom, bottom)):
            self.assertGreaterEqual(inside + 0.5, outside, 'the picture beyond its room')
        self.assertTrue(width + 4 > room_right - room_left or height + 3 > room_bottom - room_top,
                        'a larger picture fits')
        self.assertEqual(shown['scale'], width / 640)
        self.assertEqual(shown['rendering'], 'pixelated')
        return width, height

    def window_layout(self, width, height, ratio=1):
        self.browser.viewport(width, height, ratio)
        stamp = 'window %dx%d at %g' % (width, height, ratio)
        return self.laid_out(lambda shown: shown['layout'] == stamp, stamp)

    def test_the_picture_is_the_largest_of_its_shape_that_the_window_holds(self):
        # Window size, the display's pixels per CSS pixel, and the picture's size in the
        # display's pixels where the height decides it (in the last smaller than the game's
        # screen); where the width does, the scroll bar's room is taken from it. The page lays
        # itself out again as the window's size changes, so each case's differs from the last's.
        cases = [((1366, 768), 1, (1024, 768)), ((1920, 1080), 1, (1440, 1080)),
                 ((1366, 768), 1.5, (1536, 1152)), ((800, 600), 1, None),
                 ((1400, 1000), 1.5, None), ((600, 300), 1, (400, 300))]
        self.browser.open(self.url + '?/nointro')
        for (width, height), ratio, expected in cases:
            with self.subTest(width=width, height=height, ratio=ratio):
                shown = self.window_layout(width, height, ratio)
                size = self.assert_largest_picture_in(shown, shown['window'])
                if expected:
                    self.assertEqual(size, expected)

    def test_at_1366_by_768_the_buttons_are_beside_the_picture_and_the_keys_folded_under_it(self):
        self.browser.open(self.url + '?/nointro')
        self.window_layout(1366, 768)
        placed = self.browser.script(
            'const rect = id => document.getElementById(id).getBoundingClientRect();'
            'const keys = document.getElementById("keys");'
            'return {picture: rect("canvas").toJSON(), button: rect("full-screen").toJSON(),'
            '        keys: rect("keys").toJSON(), open: keys.open,'
            '        tableShown: keys.querySelector("table").checkVisibility(),'
            '        room: document.documentElement.clientWidth};')
        picture, button, keys = placed['picture'], placed['button'], placed['keys']
        self.assertGreaterEqual(button['left'], picture['right'])
        self.assertLessEqual(button['right'], placed['room'])
        self.assertLessEqual(button['bottom'], 768)
        self.assertGreaterEqual(keys['top'], picture['bottom'])
        self.assertEqual((placed['open'], placed['tableShown']), (False, False))

    def test_f11_switches_full_screen_and_the_picture_fills_it(self):
        self.browser.open(self.url + '?/nointro')
        shown = self.window_layout(800, 600)
        in_window = self.assert_largest_picture_in(shown, shown['window'])
        self.browser.press([web_page.Keys.F11])
        shown = self.laid_out(lambda shown: shown['full'] == 'screen' and
                              shown['layout'] == shown['room'], 'the full screen as it is now')
        self.assertEqual(shown['screen'], shown['wholeScreen'])
        self.assertGreater(self.assert_largest_picture_in(shown, shown['screen']), in_window,
                           'the full screen has room for a larger picture')
        self.browser.press([web_page.Keys.F11])
        shown = self.laid_out(lambda shown: shown['full'] is None and
                              shown['layout'].startswith('window '), 'the window again')
        self.assertEqual(self.assert_largest_picture_in(shown, shown['window']), in_window)


class ControlsTest(PageTest):
    # From the menu into a round whose fall is slowed, to a piece dropped and the next one in
    # its first row; and from a round given up to Exit in the menu.
    INTO_ROUND = [('picture', 'menu', 5, None), ('keys', ['Down'], 0),
                  ('picture', 'unlimited', 60, None), ('keys', ['Enter'], 0),
                  ('picture', 'difficulty', 60, None), ('keys', ['Enter'], 0),
                  ('picture', 'round', 60, PREVIEW_BOX), ('keys', SLOWEST, 0),
                  ('keys', ['PgDn'], 20), ('picture', 'dropped', 150, None)]
    TO_EXIT = [('keys', ['q'], 0), ('picture', 'given-up', 400, None),
               ('keys', ['Down'] * 3, 0), ('picture', 'exit', 60, None)]
    # Longer than the slowed fall takes a row (2.51 s).
    OPEN_S = 5

    def toggle_panel(self):
        self.browser.driver.find_element(By.CSS_SELECTOR, '#controls summary').click()

    def end_game(self):
        """From Exit to the game's end (the credits end it at a key); its last picture."""
        exit_picture = self.browser.canvas().tobytes()
        self.browser.press(['Enter'])
        wait_for(lambda: self.browser.canvas().tobytes() != exit_picture, 'the credits')
        self.browser.press(['Space'])
        wait_for(lambda: self.browser.script('return document.body.dataset.ended') == '0',
                 'the end of the game')
        self.assertEqual(self.browser.messages(), '')
        return self.browser.canvas()

    def play_last_replay(self, sim, last_picture):
        """The page's last.qrp played on the simulator to the page's last picture; the folder of
        every picture it drew."""
        self.browser.script('document.getElementById("replay-list").value = "last.qrp"')
        self.browser.download('replay-download', 'last.qrp')
        played = subprocess.run(
            [sim.program, '--play', os.path.join(self.browser.downloads, 'last.qrp'),
             '--screenshot', 'played.png', '--frames', 'frames'], cwd=sim.folder,
            timeout=web_page.DEADLINE_S, stderr=subprocess.PIPE)
        self.assertEqual(played.returncode, 0, played.stderr)
        with Image.open(sim.path('played.png')) as shown:
            self.assertEqual(shown.convert('RGB').tobytes(), last_picture.tobytes())
        return sim.path('frames')

    def press_on(self, button, action):
        self.browser.driver.find_element(
            By.CSS_SELECTOR, '#controls tr[data-action="%s"] .%s' % (action, button)).click()

    def shown(self):
        """The panel's line, Turn's keys as listed and what the browser keeps."""
        return self.browser.script(
            'const row = document.querySelector(\'#controls tr[data-action="Turn"]\');'
            'return [document.getElementById("controls-line").textContent,'
            '        row.querySelector("td").innerText, localStorage.getItem("quarri-controls")];')

    def test_a_key_added_turns_the_piece_outlasts_a_reload_and_goes_again_in_the_replay(self):
        """P is Pause's and refused; W added to Turn turns the piece in a round as Up does on the
        simulator, and again after a reload; removed, it is the plain w it was. The run's replay
        holds what the game read, W's Up, and none of the panel: the simulator plays it to the
        page's last picture."""
        steps = self.INTO_ROUND + [
            ('keys', ['Up'], 0), ('picture', 'turned', 20, None),
            ('keys', ['PgDn'], 0), ('picture', 'dropped-again', 150, None),
            ('keys', ['w'], 0), ('picture', 'w-unbound', 20, None)] + self.TO_EXIT
        sim = self.simulator('sim')
        sim.run(web_page.script_of(steps), ['/nointro', '/only', '1'])
        turned = next(n for n, step in enumerate(steps) if step[1] == 'turned') + 1
        with_w = [('keys', ['w'], 0) if step == ('keys', ['Up'], 0) else step
                  for step in steps[:turned]]
        own_keys = 'Turn\nArrowUp'

        self.browser.open(self.url + '?/nointro+/only+1')
        self.toggle_panel()
        for key, line, listed, kept in [
                ('p', "p is Pause's own key: not added", own_keys, None),
                ('W', 'w added to Turn', own_keys + ', w', 'Turn\tw\n')]:
            with self.subTest(key=key):
                self.press_on('add', 'Turn')
                self.assertEqual(self.shown()[0], 'Press a key for Turn (Esc: none)')
                self.browser.press([key])
                self.assertEqual(self.shown(), [line, listed, kept])
        # The game stands still while the panel is open.
        self.toggle_panel()
        self.browser.click('canvas')
        web_page.follow(self.browser, sim, with_w, self.folder)

        self.browser.driver.refresh()
        wait_for(lambda: self.browser.script('return !!(window.Module && Module.quarriPage &&'
                                             ' Module.quarriPage.firstPictureMs)'),
                 'the page loaded again')
        self.toggle_panel()
        self.assertEqual(self.shown(), ['', own_keys + ', w', 'Turn\tw\n'])
        self.toggle_panel()
        self.browser.click('canvas')
        web_page.follow(self.browser, sim, with_w, self.folder)
        self.toggle_panel()
        self.press_on('remove', 'Turn')
        self.assertEqual(self.shown(), ['w removed', own_keys, ''])
        self.toggle_panel()
        self.browser.click('canvas')
        web_page.follow(self.browser, sim, steps[turned:], self.folder)
        self.play_last_replay(sim, self.end_game())

    def held_by_the_panel(self):
        """With the panel open: the page asleep on no timer and its sleeps counted from here."""
        wait_for(lambda: self.browser.script('return document.body.dataset.wait') == 'key',
                 'the game held by the panel, asleep on no timer')
        self.browser.script('Module.quarriPage.markSleeps()')

    def assert_slept_through(self):
        """No sleep of the game ended since held_by_the_panel, and it still sleeps on no timer."""
        self.assertEqual(self.browser.script(
            'return [document.body.dataset.wait, Module.quarriPage.sleeps.taken]'), ['key', 0])

    def test_the_game_stands_still_while_the_panel_is_open_and_its_replay_holds_none_of_it(self):
        """The panel is kept open in a menu's wait for a key, and in a round for longer than
        the piece takes to fall a row, with Left pressed on the picture meanwhile. The page
        sleeps on no timer all the while; the piece stays in its row, unmoved, and after the
        panel closes it is dropped where it was, as on the simulator, which never opened it.
        The page's replay plays on the simulator to the page's last picture, and shows the
        menu and the piece each for no more than the page showed them with the panel shut."""
        steps = self.INTO_ROUND + [('keys', ['PgDn'], 0),
                                   ('picture', 'dropped-again', 150, None)] + self.TO_EXIT
        sim = self.simulator('sim')
        sim.run(web_page.script_of(steps), ['/nointro', '/only', '1'])
        in_menu = next(n for n, step in enumerate(steps) if step[1] == 'unlimited') + 1
        dropped = next(n for n, step in enumerate(steps) if step[1] == 'dropped') + 1
        with Image.open(sim.path('dropped.png')) as picture:
            dropped_picture = picture.convert('RGB').tobytes()

        self.browser.open(self.url + '?/nointro+/only+1')
        # When the page's canvas took each key, and when the panel opened and closed.
        self.browser.script(
            'window.keyTimes = []; window.panelTimes = [];'
            'document.getElementById("canvas").addEventListener("keydown",'
            '    event => keyTimes.push([event.key, performance.now()]), true);'
            'document.getElementById("controls").addEventListener("toggle",'
            '    () => panelTimes.push(performance.now()));')
        web_page.follow(self.browser, sim, steps[:in_menu], self.folder)
        self.toggle_panel()
        self.held_by_the_panel()
        time.sleep(self.OPEN_S)
        self.assert_slept_through()
        self.toggle_panel()
        self.browser.click('canvas')
        web_page.follow(self.browser, sim, steps[in_menu:dropped], self.folder)

        self.toggle_panel()
        self.held_by_the_panel()
        time.sleep(self.OPEN_S)
        self.browser.click('canvas')
        self.browser.press(['Left'])
        self.assertEqual(self.browser.canvas().tobytes(), dropped_picture, 'under the panel')
        self.assert_slept_through()
        self.toggle_panel()
        # The piece has the rest of its row's 2.51 s to go.
        self.assertEqual(self.browser.canvas().tobytes(), dropped_picture, 'the panel closed')
        self.browser.click('canvas')
        web_page.follow(self.browser, sim, steps[dropped:], self.folder)
        frames = self.play_last_replay(sim, self.end_game())

        keys, panel = self.browser.script('return [keyTimes, panelTimes]')
        self.assertEqual(len(panel), 4)
        down, enter = (next(at for key, at in keys if key == name) for name in ('ArrowDown', 'Enter'))
        drops = [at for key, at in keys if key == 'PageDown']
        for picture, shown_ms, open_ms in [
                ('unlimited', enter - down, panel[1] - panel[0]),
                ('dropped', drops[1] - drops[0], panel[3] - panel[2])]:
            with self.subTest(picture):
                with Image.open(sim.path(picture + '.png')) as expected:
                    replayed_ms = shown_in_frames(frames, expected.convert('RGB').tobytes())
                self.assertLess(replayed_ms, shown_ms - open_ms / 2,
                                'shown %.0f ms in the page, the panel open %.0f ms of them'
                                % (shown_ms, open_ms))


def shown_in_frames(folder, picture):
    """How long the simulator's frames (--frames) show the picture from its first one: to the
    moment of the next frame unlike it."""
    names = sorted(os.listdir(folder))
    moments = [int(name[7:-4]) for name in names]
    shown = None
    for name, moment in zip(names, moments):
        with Image.open(os.path.join(folder, name)) as frame:
            same = frame.convert('RGB').tobytes() == picture
        if shown is None and same:
            shown = moment
        elif shown is not None and not same:
            return moment - shown
    raise AssertionError('no frame of the replay shows the picture, or it is the last')


def wave_phases(tones, samples, rate, first, phase):
    """The pitch and the phase, in 1/rate of a cycle, of each sample of (ms, hz) changes from
    sample `first` on: the phase starts there at `phase`, and afresh after silence."""
    hz, following = 0, 0
    for n in range(first, samples):
        while following < len(tones) and tones[following][0] * rate <= n * 1000:
            hz = tones[following][1]
            following += 1
            if hz == 0:
                phase = 0
        yield hz, phase
        if hz:
            phase = (phase + hz) % rate


def square_wave(tones, samples, rate=44100, loudness=8000, first=0, phase=0):
    """The simulator's WAV samples of (ms, hz) changes, from sample `first` on: a square wave
    whose phase counts in 1/rate of a cycle and starts afresh after silence. Its first tone starts
    from `phase`, as one cut out of a longer tone does."""
    return [0 if hz == 0 else loudness if at < rate // 2 else -loudness
            for hz, at in wave_phases(tones, samples, rate, first, phase)]


def cut_phase(tones, expected, first, rate=44100):
    """A phase from which the first tone of the changes, from sample `first` on, makes the
    expected samples, as it would where they were cut out of a longer tone; 0 where none does.
    Each sample leaves the phases whose half-wave has its sign (the rate is even)."""
    fits, none = bytearray(b'\x01') * rate, bytes(rate)
    half = rate // 2
    for (hz, at), value in zip(wave_phases(tones, len(expected), rate, first, 0),
                               expected[first:]):
        if hz == 0 or value == 0:
            break
        unlike = ((half if value > 0 else 0) - at) % rate
        ends = unlike + half
        fits[unlike:min(ends, rate)] = none[:min(ends, rate) - unlike]
        fits[:max(ends - rate, 0)] = none[:max(ends - rate, 0)]
    return max(fits.find(1), 0)


def wav_samples(path):
    with wave.open(path) as sound:
        return list(struct.unpack('<%dh' % sound.getnframes(),
                                  sound.readframes(sound.getnframes())))


def tone_starts(samples, first):
    """The first sample of each tone from sample `first` on (a square wave is never 0 while it
    sounds)."""
    return [n for n in range(first, len(samples))
            if samples[n] and (n == first or not samples[n - 1])]


def handed_tones(changes):
    """The (stamp, hz) changes handed to the page, a tone from each pitch after silence."""
    tones = []
    for at, hz in changes:
        if hz and (not tones or tones[-1][-1][1] == 0):
            tones.append([])
        if tones:
            tones[-1].append((at, hz))
    return tones


def on_the_replays_clock(tones, starts_ms):
    """The tones' changes at their distances from each tone's first, from its start in ms: to a
    millionth of a ms, as the page's stamps are sums of doubles."""
    return [(start + round(at - tone[0][0], 6), hz)
            for tone, start in zip(tones, starts_ms) for at, hz in tone]


# A run with its sound: menu answers at 1 and 2 s, a round whose falling piece ticks each
# second, pieces dropped at 3, 9.95, 12.5 and 13.5 s, a key pressed at 10.05 s while the second
# one's tone sounds (a moment of the replay in the middle of it), and the round given up at 15.5 s.
SOUNDED_RUN = ('+100 Down Enter +100 Enter +100 PgDn +695 PgDn +10 Left +245 PgDn +100 PgDn '
               '+200 q\n')

# What the page hands its Web Audio and its sleeps, in order, from when it is set on.
WATCH_HANDED = ('const page = Module.quarriPage, tone = page.tone, sleep = page.sleep;'
                'window.handed = [];'
                'page.tone = (hz, atMs) => { handed.push(["tone", atMs, hz]); tone(hz, atMs); };'
                'page.sleep = (sinceMs, untilMs, wakeOnKey) => {'
                '    handed.push(["sleep", isFinite(untilMs) ? untilMs : null, 0]);'
                '    return sleep(sinceMs, untilMs, wakeOnKey); };')


class SoundTest(ViewerTest):
    def test_a_menu_answers_sweep_is_the_simulators_on_the_pages_timeline(self):
        """The changes the game hands the page's Web Audio, on its timeline, make the simulator's
        square wave sample for sample: the same pitches, each step its length to the ms, however
        late the page woke between them. Sound starts with the first key (Down, which sounds
        nothing); Enter then answers the menu with a sweep."""
        sim = self.simulator('sim')
        steps = [('keys', ['Down'], 5), ('picture', 'unlimited', 60, None),
                 ('keys', ['Enter'], 0), ('picture', 'difficulty', 100, None)]
        sim.run(web_page.script_of(steps), ['/nointro', '/only', '1'], ['--wav', 'sound.wav'])
        expected = wav_samples(sim.path('sound.wav'))
        first = next(n for n, value in enumerate(expected) if value)
        self.assertEqual(first, 650 * 441 // 10, 'the sweep starts with Enter at 0.65 s')

        self.browser.open(self.url + '?/nointro+/only+1')
        self.assertEqual(self.browser.text('sound-line')[:11], 'Sound start')
        self.browser.script('const page = Module.quarriPage, tone = page.tone;'
                            'window.tones = [];'
                            'page.tone = (hz, atMs) => { tones.push([atMs, hz]); tone(hz, atMs); };')
        web_page.follow(self.browser, sim, steps, self.folder)
        self.assertEqual(self.browser.text('sound-line'), '', 'the line goes with the first key')
        tones = wait_for(lambda: self.browser.script(
            'return tones.length > 1 && tones[tones.length - 1][1] === 0 && tones'),
            'the sweep to its end')
        start = tones[0][0]
        shown = square_wave([(650 + at - start, hz) for at, hz in tones], len(expected))
        wrong = next((n for n in range(first, len(expected)) if shown[n] != expected[n]), None)
        self.assertIsNone(wrong, 'the first sample unlike the simulator\'s, of the changes %s'
                          % tones)

    def test_after_a_jump_forward_into_a_tone_the_sound_is_the_replays_from_the_landing(self):
        """PgDn lands in the middle of a dropped piece's tone: the rest of it from there."""
        self.watch_jumped([('PgDn', 10000, False)])

    def test_after_a_jump_back_the_page_afresh_sounds_the_replay_from_the_landing(self):
        """Into the round from a later tone; the page started afresh has its sound from the key
        that lets it go."""
        self.watch_jumped([('PgDn', 10000, False), ('Tab', 10050, False), ('Tab', 12500, False),
                           ('PgUp', 2500, True)])

    def watch_jumped(self, steps):
        """The sounded run watched paused from its start and jumped by the steps (key, moment,
        whether the page starts afresh): at the landing nothing of what the jumps skipped, nor
        the tone sounding there, has been handed to Web Audio. Let go, the tones handed over
        make the simulator's WAV of the replay from the landing on (assert_tones_from)."""
        sim = self.simulator('sim')
        sim.run(SOUNDED_RUN, ['/nointro', '/only', '1'], ['--record', 'run.qrp'])
        subprocess.run([sim.program, '--play', 'run.qrp', '--wav', 'sound.wav'],
                       cwd=sim.folder, check=True, timeout=web_page.DEADLINE_S)
        length, keys = replay_times(sim.path('run.qrp'))
        self.assertEqual(keys, [1000, 2000, 3000, 9950, 10050, 12500, 13500, 15500])
        self.browser.open(self.url + '?/nointro')
        self.browser.upload('replay-upload', sim.path('run.qrp'))
        self.browser.wait_started(True, 'the replay in the page')
        self.browser.press(['Space'])
        wait_for(lambda: self.replay_line() == ['1', 'true'], 'the replay paused')
        self.jump('Home', 0, length, afresh=True)
        self.browser.script(WATCH_HANDED)
        for key, ms, afresh in steps:
            self.jump(key, ms, length, afresh=afresh)
            if afresh:
                self.browser.script(WATCH_HANDED)
        self.assertEqual([entry for entry in self.browser.script('return handed')
                          if entry[0] == 'tone'], [], 'handed over at the landing')
        self.browser.press(['Space'])
        self.wait_ended()
        self.assert_tones_from(landing_moment(sim.path('run.qrp'), steps[-1][1]),
                               self.browser.script('return handed'),
                               wav_samples(sim.path('sound.wav')))

    def assert_tones_from(self, landing_ms, handed, expected):
        """The tones handed over make the expected samples from the landing on, each on its own
        timeline sample for sample from where the samples' tone starts (one landed in, from the
        landing, its wave's phase where the cut left it), and the first is stamped no sooner
        than the sleep it came from ended: the replay's next moment, for a tone landed in."""
        first = -(-landing_ms * 441 // 10)
        starts = tone_starts(expected, first)
        changes = [(at, hz) for kind, at, hz in handed if kind == 'tone']
        tones = handed_tones(changes)
        self.assertEqual(len(tones), len(starts), 'the tones handed over: %s' % tones)
        at = handed.index(['tone', *changes[0]])
        woke = handed[at - 1] if at else ['tone', None, 0]
        self.assertTrue(woke[0] == 'sleep' and woke[1] is not None and changes[0][0] >= woke[1],
                        'the first tone, at %.1f ms, not from a sleep to its moment: %s'
                        % (changes[0][0], handed[max(at - 3, 0):at + 1]))
        placed = on_the_replays_clock(tones, [landing_ms if start == first else start * 10 // 441
                                              for start in starts])
        phase = cut_phase(placed, expected, first) if starts[0] == first else 0
        shown = square_wave(placed, len(expected), first=first, phase=phase)
        wrong = next((n for n, value in enumerate(shown, first) if value != expected[n]), None)
        self.assertIsNone(wrong, 'the first sample unlike the simulator\'s, of the tones %s'
                          % tones)


class SleepTest(PageTest):
    """What the game sleeps on, as the page keeps it (Module.quarriPage.sleeps since a mark, and
    document.body.dataset.wait for the sleep it is in): values the page computed, whatever the
    machine's load. Each is a case of its own, so that neither waits for the other's page."""

    MENU = [('picture', 'menu', 5, None), ('keys', ['Down'], 0),
            ('picture', 'unlimited', 60, None)]
    ROUND = [('keys', ['Enter'], 0), ('picture', 'difficulty', 60, None),
             ('keys', ['Enter'], 0), ('picture', 'round', 60, PREVIEW_BOX)]

    def into(self, steps):
        sim = self.simulator('sim')
        sim.run(web_page.script_of(steps), ['/nointro', '/only', '1'])
        self.browser.open(self.url + '?/nointro+/only+1')
        web_page.follow(self.browser, sim, steps, self.folder)

    def sleeps(self):
        return self.browser.script('return Module.quarriPage.sleeps')


class AtRestTest(SleepTest):
    def test_at_rest_in_the_menu_nothing_is_set_to_wake_the_page(self):
        """The game asleep in its wait for a key with no timer, the sound's context suspended,
        and no timer or animation frame of the page's pending: three seconds later the same
        sleep still holds, as nothing but a key may end it."""
        self.browser.watch_timers()
        # Down starts the sound, which rests after 5 s of silence.
        self.into(self.MENU)

        # What the sleep waits on, the sound, and where each pending timer or frame was set.
        rest = ['key', 'resting', []]
        shown = []

        def at_rest():
            shown[:] = [self.browser.script(
                'return [document.body.dataset.wait, document.body.dataset.sound,'
                '        [...window.quarriPendingTimers.values()]]')]
            return shown[0] == rest
        try:
            wait_for(at_rest, 'the page at rest')
        except AssertionError as error:
            raise AssertionError('%s, as it is %s' % (error, shown[0])) from None
        self.browser.script('Module.quarriPage.markSleeps()')
        time.sleep(3)
        at_rest()
        self.assertEqual(shown[0], rest)
        self.assertEqual(self.sleeps()['taken'], 0, 'the game woke at rest')


class SleepsInARoundTest(SleepTest):
    def test_in_a_round_every_sleep_asks_a_hundredth_at_least_and_lasts_it(self):
        """Between its polls a round idles whole hundredths from the start of the one its clock
        last read, and a hundredth at least when it reads the clock again within one; the fall's
        click waits 10 ms. So no sleep asks less than a hundredth, none waits on a key alone,
        and the page ends none before its moment: the game never spins, however late the
        browser wakes it."""
        self.into(self.MENU + self.ROUND)
        self.browser.script('Module.quarriPage.markSleeps()')

        # A piece falls a row every 0.99 s at Easy: an idle and a click each.
        def four_taken():
            sleeps = self.sleeps()
            return sleeps if sleeps['taken'] >= 4 else None
        sleeps = wait_for(four_taken, 'four sleeps of the round')
        self.assertEqual(sleeps['untimed'], 0, sleeps)
        self.assertEqual(sleeps['early'], 0, sleeps)
        # To a millionth of a ms: a hundredth's start is a whole number of them less an offset,
        # in doubles.
        self.assertGreaterEqual(round(sleeps['shortestMs'], 6), 10, sleeps)


class Stopped(Exception):
    """A signal or the test's own deadline: raised in the test, so that its cleanups still end
    the browser, its driver and the server."""


def stop(signal_number, _frame):
    raise Stopped('stopped by signal %d' % signal_number)


# Under ctest's own timeout, which kills the test with no cleanup.
OWN_DEADLINE_S = 270


def main():
    global SIM, WEB
    SIM, WEB = sys.argv[1], sys.argv[2]
    missing = web_page.tools_missing()
    if missing:
        print('missing: ' + ', '.join(missing) + ' (scripts/setup.sh installs them)',
              file=sys.stderr)
        sys.exit(1 if os.environ.get('CI') == 'true' else 77)
    for signal_number in (signal.SIGTERM, signal.SIGINT, signal.SIGALRM):
        signal.signal(signal_number, stop)
    signal.alarm(OWN_DEADLINE_S)
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)


if __name__ == '__main__':
    main()
