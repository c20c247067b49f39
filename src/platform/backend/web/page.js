// The page around the game: its scale, full screen, sound, the folder kept in IndexedDB, the
// file buttons, the replays watched, the controls panel, the game's help and the messages. The
// game itself (quarri.js) calls in through Module.quarriPage.
'use strict';

(function () {
  const canvas = document.getElementById('canvas');
  const screenBox = document.getElementById('screen');
  const messages = document.getElementById('messages');
  const soundLine = document.getElementById('sound-line');
  const storageLine = document.getElementById('storage-line');
  const tourList = document.getElementById('tour-list');
  const replayList = document.getElementById('replay-list');
  const replayLine = document.getElementById('replay-line');
  const output = document.getElementById('output');

  // Calls the game's function by its name, strings in and out by way of the game's stack. Not
  // through Module.ccall, which hands back a promise while the game sleeps, as it does whenever
  // the page runs.
  function askGame(name, ...args) {
    const stack = Module.stackSave();
    try {
      const inGame = args.map(arg => typeof arg === 'string' ? Module.allocateUTF8OnStack(arg)
                                                              : arg);
      return Module.UTF8ToString(Module['_' + name](...inGame));
    } finally {
      Module.stackRestore(stack);
    }
  }

  // The game's own word on its files (src/app/web_formats.cpp): the names it gives them, and the
  // line that says why an upload could not be one of them, or '' when it could.
  const gameFiles = {
    topTen: () => askGame('QuarriTopTenFile'),
    tourEnding: () => askGame('QuarriTourFileEnding'),
    tourProblem: file => askGame('QuarriTourProblem', file.name, file.size),
    topTenProblem: file => askGame('QuarriTopTenProblem', file.size),
    lastReplay: () => askGame('QuarriLastReplayFile'),
    entryReplays: () => askGame('QuarriEntryReplayFolder'),
    replaySizeProblem: size => askGame('QuarriReplaySizeProblem', size),
    // The bytes in the game's memory for as long as it looks at them.
    replayProblem: bytes => {
      const at = Module._malloc(Math.max(bytes.length, 1));
      try {
        Module.HEAPU8.set(bytes, at);
        return askGame('QuarriReplayProblem', at, bytes.length);
      } finally {
        Module._free(at);
      }
    },
  };

  function say(text, kind) {
    const line = document.createElement('p');
    line.className = kind;
    line.textContent = text;
    messages.appendChild(line);
  }

  // The largest picture of the screen's 4:3 shape that the room holds, 4n by 3n of the display's
  // own pixels, so that a game pixel is as tall as it is wide and the picture's edges fall on
  // whole pixels. The browser takes each of the picture's pixels from its nearest game pixel.
  function fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    const full = document.fullscreenElement === screenBox;
    const room = full ? screenBox.getBoundingClientRect()
                      : {width: document.documentElement.clientWidth,
                         height: document.documentElement.clientHeight};
    const n = Math.max(1, Math.floor(Math.min(room.width * ratio / 4, room.height * ratio / 3)));
    for (const shown of [canvas, output]) {
      shown.style.width = (4 * n / ratio) + 'px';
      shown.style.height = (3 * n / ratio) + 'px';
    }
    // The help's 80 columns across the picture, as on the game's text screen, and a margin.
    output.style.fontSize = (4 * n / ratio / 52) + 'px';
    canvas.dataset.scale = 4 * n / 640;
    // What this layout was made for, so that one watching the page (its tests) can tell a new
    // layout from the last one when both come to the same scale.
    canvas.dataset.layout = (full ? 'full screen ' + room.width + 'x' + room.height
                                  : 'window ' + window.innerWidth + 'x' + window.innerHeight) +
                            ' at ' + ratio;
  }

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else {
      screenBox.requestFullscreen().catch(error => say('No full screen: ' + error.message, 'note'));
    }
    canvas.focus();
  }

  // The speaker: one square wave whose frequency and loudness follow the game's stamped
  // changes, a fixed latency after their moments. The context may only start with a key, and it
  // is suspended after 5 s of silence, so that a page at rest has no audio thread running.
  const Latency = 0.03;
  const Loudness = 0.12;
  const RestAfterMs = 5000;
  const sound = {context: null, oscillator: null, gain: null, offset: 0, sounding: false,
                 resting: false, waiting: [], restTimer: 0};

  function startSound() {
    if (sound.context) {
      return;
    }
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) {
      soundLine.textContent = 'This browser has no Web Audio: the game plays silent.';
      return;
    }
    sound.context = new Context();
    sound.oscillator = sound.context.createOscillator();
    sound.oscillator.type = 'square';
    sound.gain = sound.context.createGain();
    sound.gain.gain.value = 0;
    sound.oscillator.connect(sound.gain).connect(sound.context.destination);
    sound.oscillator.start();
    soundLine.hidden = true;
    rest();
  }

  function rest() {
    clearTimeout(sound.restTimer);
    sound.restTimer = setTimeout(() => {
      if (!sound.sounding && sound.waiting.length === 0) {
        sound.resting = true;
        // Said once the context has stopped, unless a tone woke it meanwhile.
        sound.context.suspend().then(() => {
          if (sound.resting) {
            document.body.dataset.sound = 'resting';
          }
        });
      }
    }, RestAfterMs);
  }

  // The changes that came while the context was resting play from the moment it runs again, at
  // their distances from the first of them.
  function wakeSound() {
    sound.resting = false;
    sound.context.resume().then(() => {
      document.body.dataset.sound = 'playing';
      sound.offset = sound.context.currentTime + Latency - sound.waiting[0][1] / 1000;
      sound.waiting.splice(0).forEach(([hz, atMs]) => place(hz, atMs));
    });
  }

  function place(hz, atMs) {
    const at = Math.max(sound.context.currentTime, atMs / 1000 + sound.offset);
    if (hz > 0) {
      sound.oscillator.frequency.setValueAtTime(hz, at);
      sound.gain.gain.setValueAtTime(Loudness, at);
    } else {
      sound.gain.gain.setValueAtTime(0, at);
    }
  }

  // A tone after silence takes up the latency afresh; the later changes of a sweep keep their
  // distances from its first.
  function tone(hz, atMs) {
    if (!sound.context) {
      return;
    }
    const startsAfresh = hz > 0 && !sound.sounding;
    sound.sounding = hz > 0;
    clearTimeout(sound.restTimer);
    if (sound.resting || sound.waiting.length > 0) {
      sound.waiting.push([hz, atMs]);
      if (sound.resting) {
        wakeSound();
      }
    } else {
      if (startsAfresh) {
        sound.offset = sound.context.currentTime + Latency - performance.now() / 1000;
      }
      place(hz, atMs);
    }
    if (hz === 0) {
      rest();
    }
  }

  // The folder lives in memory while the page runs; after every write, rename or removal in it
  // the whole folder is saved to IndexedDB, one save at a time.
  const storage = {FS: null, folder: '', saving: false, again: false, usable: true};

  function setStorageState(state, text) {
    storageLine.dataset.state = state;
    storageLine.textContent = text;
  }

  function saveFolder() {
    if (!storage.usable) {
      return;
    }
    if (storage.saving) {
      storage.again = true;
      return;
    }
    storage.saving = true;
    setStorageState('saving', 'Saving your files in the browser…');
    setTimeout(() => storage.FS.syncfs(false, error => {
      storage.saving = false;
      if (error) {
        setStorageState('failed', 'Your files could not be saved in the browser (' + error +
                        '): what the game wrote since the last save is lost when the page closes.');
      } else {
        setStorageState('saved', 'Your files are saved in this browser.');
        page.savesDone += 1;
      }
      listFiles();
      if (storage.again) {
        storage.again = false;
        saveFolder();
      }
    }), 0);
  }

  function inFolder(path) {
    return path.startsWith(storage.folder + '/');
  }

  // The game writes every file whole under a hidden name and renames it over the old one, so a
  // rename into the folder is a file written; a removal is followed too.
  function watchFolder(FS) {
    for (const operation of ['rename', 'unlink']) {
      const original = FS[operation];
      FS[operation] = function (...paths) {
        const result = original.apply(FS, paths);
        const absolute = path => path.startsWith('/') ? path : FS.cwd() + '/' + path;
        if (paths.some(path => inFolder(absolute(path)))) {
          saveFolder();
        }
        return result;
      };
    }
  }

  async function mountFolder(FS, IDBFS, folder) {
    storage.FS = FS;
    storage.folder = folder;
    FS.mkdir(folder);
    FS.mount(IDBFS, {}, folder);
    const error = await new Promise(done => FS.syncfs(true, done));
    if (error) {
      storage.usable = false;
      setStorageState('memory', 'The browser\'s storage (IndexedDB) cannot be used (' + error +
                      '): the top ten and your tours last only until the page closes.');
    } else {
      setStorageState('saved', 'Your files are saved in this browser.');
    }
    watchFolder(FS);
    listFiles();
  }

  function folderNames() {
    return storage.FS.readdir(storage.folder).filter(name => !name.startsWith('.'));
  }

  function tourNames() {
    const ending = gameFiles.tourEnding().toLowerCase();
    return folderNames().filter(name => name.toLowerCase().endsWith(ending)).sort();
  }

  // The last game's replay, then each entry's, the best first (their names begin with the score).
  function replayNames() {
    const last = gameFiles.lastReplay();
    const entries = gameFiles.entryReplays();
    let entryNames = [];
    try {
      entryNames = storage.FS.readdir(storage.folder + '/' + entries)
          .filter(name => !name.startsWith('.')).sort().reverse();
    } catch (error) {
      // No entry has been kept yet.
    }
    return (folderNames().includes(last) ? [last] : [])
        .concat(entryNames.map(name => entries + '/' + name));
  }

  function list(select, names, buttons) {
    const chosen = select.value;
    select.replaceChildren();
    for (const name of names) {
      select.add(new Option(name.split('/').pop(), name, false, name === chosen));
    }
    for (const button of buttons) {
      document.getElementById(button).disabled = select.options.length === 0;
    }
  }

  function listFiles() {
    list(tourList, tourNames(), ['tour-download']);
    list(replayList, replayNames(), ['replay-download', 'replay-watch']);
  }

  function download(name) {
    const bytes = storage.FS.readFile(storage.folder + '/' + name);
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    link.download = name.split('/').pop();
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    canvas.focus();
  }

  // A file of the folder whose name differs only in letter case is the one replaced: the game
  // finds its files in any case, and two of them would be one file to it.
  function nameInFolder(name) {
    return folderNames().find(kept => kept.toLowerCase() === name.toLowerCase()) || name;
  }

  // Written beside and renamed over the old file, as the game writes its own, so that a file the
  // game has open keeps its old contents.
  function store(name, bytes) {
    const path = storage.folder + '/' + nameInFolder(name);
    const hidden = storage.folder + '/.upload';
    storage.FS.writeFile(hidden, bytes);
    storage.FS.rename(hidden, path);
  }

  async function upload(input, problemOf, storedName, after, mayTake = () => true) {
    const file = input.files[0];
    input.value = '';
    canvas.focus();
    if (!file) {
      return;
    }
    const problem = problemOf(file);
    if (problem) {
      say('Not taken: ' + file.name + ': ' + problem + '.', 'error');
      return;
    }
    if (!mayTake()) {
      say('Not taken: ' + file.name + ': the game goes on as it was.', 'error');
      return;
    }
    store(storedName(file), new Uint8Array(await file.arrayBuffer()));
    after();
  }

  // Where the browser's storage cannot be used the files live only in the page, and a start
  // again takes them along: the player is told what goes, and decides.
  function mayStartAgain() {
    if (storage.usable) {
      return true;
    }
    const tours = tourNames();
    return window.confirm('This browser keeps none of the game\'s files, so starting again loses ' +
                          'the top ten as it stands' +
                          (tours.length > 0 ? ' and the tours ' + tours.join(', ') : '') +
                          '. Start again?');
  }

  // The game read its table as it started, so a new one is taken in by starting again, once it
  // is saved.
  function restartWhenSaved() {
    const check = () => storage.saving || storage.again ? setTimeout(check, 50)
                                                        : location.reload();
    check();
  }

  // A replay is watched in the page started afresh, so that the game it runs starts as a new run
  // does; the replay's bytes wait meanwhile in the tab's session storage. The game is left
  // first, as a closed window leaves it, so that its table and its own replay are kept whole.
  const WatchedKey = 'quarri-watched';
  const game = {ended: false};

  function asText(bytes) {
    let text = '';
    for (let at = 0; at < bytes.length; at += 0x8000) {
      text += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
    }
    return btoa(text);
  }

  function asBytes(text) {
    const raw = atob(text);
    return Uint8Array.from(raw, character => character.charCodeAt(0));
  }

  function handOver(name, bytes) {
    try {
      sessionStorage.setItem(WatchedKey, JSON.stringify({name, bytes: asText(bytes)}));
      return true;
    } catch (error) {
      say('Not taken: ' + name + ': the page cannot hold it to watch (' + error.message + ').',
          'error');
      return false;
    }
  }

  // A game not yet started has nothing to keep.
  function leaveGame(then) {
    const running = () => !game.ended && Module.calledRun;
    if (running()) {
      Module._QuarriEndRun();
    }
    const check = () => running() ? setTimeout(check, 50) : then();
    check();
  }

  function startWatching() {
    history.replaceState(null, '', '#watch');
    restartWhenSaved();
  }

  function mayLeave(name) {
    if (mayStartAgain()) {
      return true;
    }
    say('Not taken: ' + name + ': the game goes on as it was.', 'error');
    return false;
  }

  // An upload is looked at before the game is left for it, so that one that is no replay costs
  // nothing; what its packed inputs hold is found in the replay's page.
  async function watchUpload(input) {
    const file = input.files[0];
    input.value = '';
    canvas.focus();
    if (!file) {
      return;
    }
    let problem = gameFiles.replaySizeProblem(file.size);
    const bytes = problem ? null : new Uint8Array(await file.arrayBuffer());
    problem = problem || gameFiles.replayProblem(bytes);
    if (problem) {
      say('Not taken: ' + file.name + ': ' + problem + '.', 'error');
    } else if (mayLeave(file.name) && handOver(file.name, bytes)) {
      leaveGame(startWatching);
    }
  }

  // The game's own replay is read once the game has been left, as it is then kept whole.
  function watchKept(path) {
    const name = path.split('/').pop();
    canvas.focus();
    if (mayLeave(name)) {
      leaveGame(() => handOver(name, storage.FS.readFile(storage.folder + '/' + path)) &&
                      startWatching());
    }
  }

  // The replay handed over to be watched, or null where the page plays the game.
  function watched() {
    const kept = location.hash === '#watch' && sessionStorage.getItem(WatchedKey);
    return kept ? JSON.parse(kept) : null;
  }

  function backToTheGame() {
    sessionStorage.removeItem(WatchedKey);
    history.replaceState(null, '', location.pathname + location.search);
    location.reload();
  }

  // A jump back: the page starts afresh on the same replay, to show it from the moment the game
  // hands over.
  function watchAgain(start) {
    const kept = JSON.parse(sessionStorage.getItem(WatchedKey));
    try {
      sessionStorage.setItem(WatchedKey, JSON.stringify({...kept, start}));
    } catch (error) {
      say('The replay cannot be shown again from ' + start + ' (' + error.message + ').', 'error');
      return;
    }
    location.reload();
  }

  // Where the replay is, its length and speed, as the window's title says them, on a line of its
  // own: "0:42 / 3:10, 2x".
  function replayPace(speed, paused, position) {
    replayLine.dataset.speed = speed;
    replayLine.dataset.paused = paused;
    replayLine.textContent = 'Replay of ' + page.watchedName + '\n' + position + '\nSpace ' +
                             'pauses, Right doubles the speed, Left halves it, PgDn and PgUp ' +
                             'jump 10 s, Home to the start, Tab to the next key, Esc ends it.';
  }

  function replayEnded(status, problem) {
    if (problem) {
      say(page.watchedName + ': ' + problem, 'error');
    }
    document.getElementById('ended-text').textContent =
        problem ? 'The replay has stopped.'
                : status === 0 ? 'The replay has ended.'
                               : 'The replay has ended (status ' + status + ').';
    document.getElementById('ended').hidden = false;
    document.body.dataset.ended = status;
  }

  // The bytes through the browser's zlib stream ('deflate' is zlib's format), packing or
  // unpacking: the count that came out, the stream cancelled once it passes `most`, or -1 where
  // the stream failed (bytes that are no whole zlib stream, or that go on past its end). What
  // came waits for takePassed.
  let passed = [];

  async function passThrough(unpack, bytes, most) {
    passed = [];
    const stream = unpack ? new DecompressionStream('deflate') : new CompressionStream('deflate');
    const writer = stream.writable.getWriter();
    const written = writer.write(bytes).then(() => writer.close());
    written.catch(() => {});
    const reader = stream.readable.getReader();
    let count = 0;
    try {
      for (;;) {
        const {value, done} = await reader.read();
        if (done) {
          break;
        }
        count += value.length;
        if (count > most) {
          passed = [];
          await reader.cancel();
          return count;
        }
        passed.push(value);
      }
      await written;
    } catch (error) {
      passed = [];
      return -1;
    }
    return count;
  }

  function takePassed(heap, at) {
    for (const chunk of passed) {
      heap.set(chunk, at);
      at += chunk.length;
    }
    passed = [];
  }

  // What the game sleeps on, for one watching the page (its tests): document.body.dataset.wait
  // says what would end the sleep it is in, and the counts since the last mark are of its sleeps,
  // of those with no timer, and of those that ended before their moment with no key, beside the
  // shortest span a sleep asked for.
  const sleeps = {};

  function markSleeps() {
    Object.assign(sleeps, {taken: 0, untimed: 0, early: 0, shortestMs: Infinity});
  }
  markSleeps();

  // The game's sleep: until the moment on performance.now()'s clock (never, for infinity) or,
  // when a key may end it, until the key's handler wakes it; the span it asked for began at
  // sinceMs. The wake runs in the handler, while the game sleeps; the game goes on once the
  // handler is done. A timer counts whole ms and the page's clock is rounded, so a timer that
  // rang before the moment is set again for the rest: the game woken early would only sleep
  // again within the same hundredth, at once and with no time asked.
  let wakeSleeper = null;

  function sleep(sinceMs, untilMs, wakeOnKey) {
    const timed = isFinite(untilMs);
    sleeps.taken += 1;
    if (timed) {
      sleeps.shortestMs = Math.min(sleeps.shortestMs, untilMs - sinceMs);
    } else {
      sleeps.untimed += 1;
    }
    document.body.dataset.wait = !timed ? (wakeOnKey ? 'key' : 'never')
                                        : 'timer until ' + untilMs.toFixed(1) +
                                          (wakeOnKey ? ' or key' : '');
    return new Promise(resolve => {
      let timer = 0;
      const done = byKey => {
        clearTimeout(timer);
        wakeSleeper = null;
        if (!byKey && performance.now() < untilMs) {
          sleeps.early += 1;
        }
        document.body.dataset.wait = 'awake';
        resolve();
      };
      const ring = () => {
        const leftMs = untilMs - performance.now();
        if (leftMs > 0) {
          timer = setTimeout(ring, Math.ceil(leftMs));
        } else {
          done(false);
        }
      };
      if (timed) {
        // A moment already past still gives the browser its turn before the game goes on.
        timer = setTimeout(ring, Math.max(0, Math.ceil(untilMs - performance.now())));
      }
      wakeSleeper = wakeOnKey ? () => done(true) : null;
    });
  }

  function wake() {
    if (wakeSleeper) {
      wakeSleeper();
    }
  }

  function ended(status) {
    game.ended = true;
    const line = status === 0 ? 'The game has ended.' : 'The game has stopped (status ' + status + ').';
    document.getElementById('ended-text').textContent = line;
    document.getElementById('ended').hidden = false;
    document.body.dataset.ended = status;
  }

  // What the game writes (its help for /? and /nf) is shown over the picture, blank lines too.
  function print(text) {
    output.textContent += text + '\n';
    output.hidden = false;
  }

  function showFailure(lines) {
    for (const line of lines.split('\n')) {
      say(line, 'error');
    }
  }

  function putPixels(image, left, top, width, height) {
    canvas.getContext('2d').putImageData(image, 0, 0, left, top, width, height);
    if (!page.firstPictureMs) {
      page.firstPictureMs = performance.now();
    }
  }

  const page = {sleep, wake, markSleeps, sleeps, putPixels, tone, mountFolder, showFailure, ended,
                passThrough, takePassed, replayPace, replayEnded, watchAgain, watched: null,
                watchedName: '', watchedStart: '',
                firstPictureMs: 0, savesDone: 0,
                storageIdle: () => !storage.saving && !storage.again};

  // The controls panel: each of the game's actions with its keys, and keys of the player's own
  // added and removed there. The game holds the rules and the keys (web_controls_page.cpp); the
  // panel shows its rows and lines and keeps its keys in localStorage, which is read before the
  // game starts, so that they act from its first key on, and holds no file of the game's.
  const ControlsKey = 'quarri-controls';
  const controlsPanel = document.getElementById('controls');
  const controlRows = document.getElementById('control-rows');
  const controlsLine = document.getElementById('controls-line');
  // The row whose action takes the next key pressed, or -1, the text last kept, and whether the
  // game can be told of the panel yet.
  const controls = {listening: -1, kept: '', told: false};
  // Pressed alone these only change the key to come.
  const Modifiers = ['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'CapsLock', 'NumLock'];

  function controlButton(text, kind, row, onClick) {
    const button = document.createElement('button');
    button.type = 'button';
    button.className = kind;
    button.textContent = text;
    button.addEventListener('click', () => onClick(row));
    return button;
  }

  function showControls() {
    const rows = askGame('QuarriControlRows').split('\n').filter(row => row.length > 0);
    controlRows.replaceChildren(...rows.map((row, number) => {
      const [action, own, players] = row.split('\t');
      const line = document.createElement('tr');
      line.dataset.action = action;
      const keys = document.createElement('td');
      const added = document.createElement('span');
      added.className = 'players';
      added.textContent = players;
      keys.append(action, document.createElement('br'), own + (players ? ', ' : ''), added);
      const add = document.createElement('td');
      add.appendChild(controlButton('Add key', 'add', number, listenFor));
      const remove = document.createElement('td');
      remove.appendChild(controlButton('Remove', 'remove', number, removeKey));
      line.append(keys, add, remove);
      return line;
    }));
  }

  // Written only when it changed: a key refused keeps nothing.
  function keepControls() {
    const kept = askGame('QuarriKeptControls');
    if (kept === controls.kept) {
      return;
    }
    try {
      localStorage.setItem(ControlsKey, kept);
      controls.kept = kept;
    } catch (error) {
      say('Your keys could not be kept in this browser (' + error.message + '): they last ' +
          'until the page closes.', 'error');
    }
  }

  function listenFor(row) {
    controls.listening = row;
    controlsLine.textContent = 'Press a key for ' + controlRows.rows[row].dataset.action +
                               ' (Esc: none)';
  }

  function removeKey(row) {
    controls.listening = -1;
    controlsLine.textContent = askGame('QuarriRemoveControlKey', row);
    keepControls();
    showControls();
    canvas.focus();
  }

  // The key waited for goes to the panel alone: before the game's handler and the page's own.
  function takeListenedKey(event) {
    if (controls.listening < 0) {
      return;
    }
    event.preventDefault();
    event.stopImmediatePropagation();
    if (Modifiers.includes(event.key)) {
      return;
    }
    const row = controls.listening;
    controls.listening = -1;
    if (event.key === 'Escape') {
      controlsLine.textContent = '';
    } else {
      controlsLine.textContent = askGame('QuarriAddControlKey', row, event.key);
      keepControls();
      showControls();
    }
    canvas.focus();
  }

  // What the browser kept and the game cannot take is dropped, so that it is said only once.
  function takeKeptControls() {
    let kept = null;
    try {
      kept = localStorage.getItem(ControlsKey);
    } catch (error) {
      say('This browser keeps no keys of your own (' + error.message + '): those you add last ' +
          'until the page closes.', 'note');
    }
    const problem = kept ? askGame('QuarriTakeKeptControls', kept) : '';
    controls.kept = kept || '';
    if (problem) {
      say(problem, 'error');
      keepControls();
    }
    showControls();
    controls.told = true;
    holdGame();
  }

  // The game stands still while the panel is open, as the window's does under its controls
  // screen; a panel opened before the game was there holds it from its start.
  function holdGame() {
    if (controls.told) {
      Module._QuarriControlsShown(controlsPanel.open ? 1 : 0);
    }
  }

  // A click on the picture gives the game its keys back, and the panel waits no longer.
  function stopListening() {
    if (controls.listening >= 0) {
      controls.listening = -1;
      controlsLine.textContent = '';
    }
  }

  window.addEventListener('keydown', takeListenedKey, true);
  controlsPanel.addEventListener('toggle', holdGame);
  screenBox.addEventListener('pointerdown', stopListening);

  // The game's arguments from the query string: index.html?/nosound+/only+3
  function gameArguments() {
    const query = location.search.slice(1).replace(/\+/g, ' ');
    return decodeURIComponent(query).split(/\s+/).filter(word => word.length > 0);
  }

  function missing() {
    if (typeof WebAssembly !== 'object') {
      return 'This browser cannot run WebAssembly, which the game is made of. Any browser of ' +
             'the last few years can: Firefox, Chromium, Chrome, Edge or Safari.';
    }
    if (!window.indexedDB) {
      return 'This browser offers no IndexedDB, where the game keeps its top ten and tours ' +
             '(in some browsers it is off in private windows).';
    }
    if (typeof CompressionStream !== 'function' || typeof DecompressionStream !== 'function') {
      return 'This browser has no compression streams, which the game packs its replays with. ' +
             'Any browser of the last few years has: Firefox, Chromium, Chrome, Edge or Safari.';
    }
    return '';
  }

  function start() {
    const problem = missing();
    if (problem) {
      say(problem, 'error');
      document.body.dataset.ended = 'unsupported';
      return;
    }
    const replay = watched();
    if (replay) {
      page.watched = asBytes(replay.bytes);
      page.watchedName = replay.name;
      page.watchedStart = replay.start || '';
      document.getElementById('files').hidden = true;
      replayLine.hidden = false;
      document.getElementById('restart').textContent = 'Back to the game';
    } else if (location.hash === '#watch') {
      history.replaceState(null, '', location.pathname + location.search);
    }
    window.Module = {
      canvas,
      arguments: gameArguments(),
      quarriPage: page,
      onRuntimeInitialized: takeKeptControls,
      print,
      printErr: text => console.error(text),
      onAbort: what => say('The game stopped unexpectedly: ' + what, 'error'),
    };
    window.addEventListener('error', event => say('Error: ' + event.message, 'error'));
    const script = document.createElement('script');
    script.src = 'quarri.js';
    script.onerror = () => say('The game (quarri.js) could not be loaded.', 'error');
    document.body.appendChild(script);
  }

  window.addEventListener('resize', fitCanvas);
  document.addEventListener('fullscreenchange', fitCanvas);
  window.addEventListener('keydown', event => {
    if (event.key === 'F11') {
      event.preventDefault();
      toggleFullScreen();
    }
  });
  canvas.addEventListener('keydown', startSound, true);
  screenBox.addEventListener('click', () => canvas.focus());
  document.getElementById('full-screen').addEventListener('click', toggleFullScreen);
  document.getElementById('tour-download').addEventListener('click', () => download(tourList.value));
  document.getElementById('topten-download').addEventListener(
      'click', () => download(nameInFolder(gameFiles.topTen())));
  const tourInput = document.getElementById('tour-upload');
  tourInput.addEventListener(
      'change', () => upload(tourInput, gameFiles.tourProblem, file => file.name, listFiles));
  const topTenInput = document.getElementById('topten-upload');
  topTenInput.addEventListener('change',
                               () => upload(topTenInput, gameFiles.topTenProblem, gameFiles.topTen,
                                            restartWhenSaved, mayStartAgain));
  document.getElementById('replay-download').addEventListener('click',
                                                              () => download(replayList.value));
  document.getElementById('replay-watch').addEventListener('click',
                                                           () => watchKept(replayList.value));
  const replayInput = document.getElementById('replay-upload');
  replayInput.addEventListener('change', () => watchUpload(replayInput));
  document.getElementById('restart').addEventListener('click', () => {
    if (page.watched) {
      backToTheGame();
    } else if (mayStartAgain()) {
      location.reload();
    }
  });
  fitCanvas();
  canvas.focus();
  start();
})();
