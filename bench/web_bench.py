"""The web page's figures for bench/run.sh, one tab-separated row each (benchmark, value, unit,
target): its size, the load to its first picture and its processor use at rest and in a round,
in a headless Chromium of Debian's on a static server of the bench's own, beside what the same
browser costs with an empty page. Chromium counts processor time in 10 ms ticks.

Run as: web_bench.py WEB_FOLDER. QUARRI_BENCH_SECONDS and QUARRI_BENCH_LAUNCHES shorten it."""

import gzip
import json
import os
import statistics
import sys
import time
import urllib.request

import websocket

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'web'))
import web_page  # noqa: E402

SECONDS = float(os.environ.get('QUARRI_BENCH_SECONDS', '20'))
LAUNCHES = int(os.environ.get('QUARRI_BENCH_LAUNCHES', '10'))


def row(name, value, unit, target=''):
    print('%s\t%s\t%s\t%s' % (name, value, unit, target))


def gzipped_kib(folder, names):
    total = 0
    for name in names:
        with open(os.path.join(folder, name), 'rb') as file:
            total += len(gzip.compress(file.read(), 9))
    return total / 1024


def page_task_seconds(browser):
    """Chromium's own account of the time the page's main thread spent in tasks."""
    browser.driver.execute_cdp_cmd('Performance.enable', {})
    metrics = browser.driver.execute_cdp_cmd('Performance.getMetrics', {})['metrics']
    return next(metric['value'] for metric in metrics if metric['name'] == 'TaskDuration')


def process_cpu_seconds(browser):
    """Chromium's own account of the processor time of each of its processes, by type."""
    with urllib.request.urlopen('http://%s/json/version' % browser.debugger) as answer:
        address = json.load(answer)['webSocketDebuggerUrl']
    connection = websocket.create_connection(address, timeout=web_page.DEADLINE_S,
                                             suppress_origin=True)
    try:
        connection.send(json.dumps({'id': 1, 'method': 'SystemInfo.getProcessInfo'}))
        while True:
            reply = json.loads(connection.recv())
            if reply.get('id') == 1:
                break
    finally:
        connection.close()
    seconds = {}
    for process in reply['result']['processInfo']:
        seconds[process['type']] = seconds.get(process['type'], 0) + process['cpuTime']
    return seconds


def cpu_shares(browser, seconds):
    """Shares of a core over the time, by Chromium's own accounts: of the page's main thread
    ('page'), and of each type of its processes (every renderer together, the spare one and
    those of other pages included)."""
    page_before = page_task_seconds(browser)
    before = process_cpu_seconds(browser)
    start = time.monotonic()
    time.sleep(seconds)
    after = process_cpu_seconds(browser)
    page_after = page_task_seconds(browser)
    elapsed = time.monotonic() - start
    shares = {kind: (after[kind] - before.get(kind, 0)) / elapsed for kind in after}
    shares['all processes'] = sum(after[kind] - before.get(kind, 0) for kind in after) / elapsed
    shares['page'] = (page_after - page_before) / elapsed
    return shares


def cpu_row(name, browser, seconds, target=''):
    shares = cpu_shares(browser, seconds)
    row(name + ': the page\'s main thread (renderers, all processes)', '%.2f (%.2f, %.2f)' % (
        shares['page'] * 100, shares['renderer'] * 100, shares['all processes'] * 100),
        '% of a core', target)


def main():
    folder = sys.argv[1]
    row('page: size, quarri.wasm + quarri.js gzipped', '%.0f' % gzipped_kib(
        folder, ['quarri.wasm', 'quarri.js']), 'KiB')
    row('page: size with index.html and page.js, gzipped', '%.0f' % gzipped_kib(
        folder, ['quarri.wasm', 'quarri.js', 'index.html', 'page.js']), 'KiB')
    fixture = web_page.Fixture(folder)
    try:
        browser = fixture.browser
        url = fixture.server.url + 'index.html?/nointro+/only+1'
        # The control: what Chromium's processes cost beside an empty page.
        browser.driver.get('data:text/html,<p>empty</p>')
        cpu_row('page: CPU of an empty page instead (control)', browser, SECONDS)

        sim = web_page.Simulator(os.environ.get('QUARRI_SIM', 'build-bench/quarri-sim'),
                                 os.path.join(fixture.folder, 'sim'))
        steps = [('keys', ['Down'], 5), ('picture', 'unlimited', 60, None),
                 ('keys', ['Enter'], 0), ('picture', 'difficulty', 60, None),
                 ('keys', ['Enter'], 0), ('picture', 'round', 60, web_page.PREVIEW_BOX)]
        sim.run(web_page.script_of(steps), ['/nointro', '/only', '1'])
        browser.open(url)
        web_page.follow(browser, sim, steps[:2], fixture.folder)
        web_page.wait_for(lambda: browser.script('return document.body.dataset.sound') ==
                          'resting', 'the sound resting')
        cpu_row('page: CPU idle in the menu', browser, SECONDS, '<= 0.1 %')
        web_page.follow(browser, sim, steps[2:], fixture.folder)
        cpu_row('page: CPU in a round with sound', browser, SECONDS)

        loads = []
        for _ in range(LAUNCHES):
            browser.open(url)
            loads.append(browser.script('return Module.quarriPage.firstPictureMs'))
        row('page: load to first picture, /nointro (median of %d, cached)' % LAUNCHES,
            '%.0f' % statistics.median(loads), 'ms')
    finally:
        fixture.close()


if __name__ == '__main__':
    main()
