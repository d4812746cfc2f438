// The page's side of the game: WebGL 2 check, download with a loading bar, the data folder in the
// browser's storage (one tab writes it), the sandbox ads' settings from the page's address, and the
// hooks the game and the browser tests call.
'use strict';

(function () {
  const $ = (id) => document.getElementById(id);
  const query = new URLSearchParams(location.search);

  // What the page waits for until the game runs (the test hook's answer before then).
  let waiting = 'downloading';

  function problem(text) {
    waiting = 'stopped: ' + text;
    $('loading').hidden = true;
    $('problemText').textContent = text;
    $('problem').hidden = false;
  }

  function hasWebGl2() {
    const gl = document.createElement('canvas').getContext('webgl2');
    if (!gl) return false;
    const lose = gl.getExtension('WEBGL_lose_context');
    if (lose) lose.loseContext();
    return true;
  }

  if (!hasWebGl2()) {
    problem('Carrot Lane draws with WebGL 2, which this browser does not offer or has switched off. ' +
            'A current Chrome, Firefox, Safari or Edge has it; check that hardware acceleration is on.');
    return;
  }

  // One tab at a time writes the data folder; another plays with its values in memory, as a second copy
  // of the desktop game does. Web Locks where the page is a secure context, else a heartbeat in storage.
  const kLock = 'carrot-lane-data';
  function takeTabLock() {
    if (navigator.locks) {
      return new Promise((resolve) => {
        navigator.locks.request(kLock, { ifAvailable: true }, (lock) => {
          resolve(lock !== null);
          return lock ? new Promise(() => {}) : undefined;  // held until the tab goes
        }).catch(() => resolve(true));
      });
    }
    const me = Math.random().toString(36).slice(2);
    const now = () => Date.now();
    let other = null;
    try { other = JSON.parse(localStorage.getItem(kLock) || 'null'); } catch (e) { other = null; }
    if (other && other.id !== me && now() - other.t < 3000) return Promise.resolve(false);
    const beat = () => localStorage.setItem(kLock, JSON.stringify({ id: me, t: now() }));
    beat();
    setInterval(beat, 1000);
    addEventListener('pagehide', () => localStorage.removeItem(kLock));
    return Promise.resolve(true);
  }

  // Files in the data folder are written back to the browser's storage after each write, one sync at a
  // time; a write during a sync is carried by the next one.
  const storage = { syncing: false, again: false, stored: 0, failed: 0 };
  function persist() {
    if (Module.carrotSecondTab) return;
    if (storage.syncing) { storage.again = true; return; }
    storage.syncing = true;
    FS.syncfs(false, (err) => {
      storage.syncing = false;
      if (err) {
        storage.failed++;
        console.error('carrot-lane: the data folder could not be stored in the browser: ' + err);
      } else {
        storage.stored++;
      }
      if (storage.again) { storage.again = false; persist(); }
    });
  }

  const kSettings = '/data/sandbox-ads.json';
  function mountData() {
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    addRunDependency('carrot-data');
    takeTabLock().then((first) => {
      Module.carrotSecondTab = !first;
      if (!first) {
        const note = $('note');
        note.textContent = 'Carrot Lane is open in another tab: this one keeps its scores and settings until it closes.';
        note.hidden = false;
        setTimeout(() => { note.hidden = true; }, 6000);
      }
      FS.syncfs(true, (err) => {
        if (err) console.error('carrot-lane: the data folder could not be read from the browser: ' + err);
        // The address's settings for the sandbox ads, for this visit: ?sandbox-ads={"fill":0}
        const ads = query.get('sandbox-ads');
        if (ads !== null) FS.writeFile(kSettings, ads);
        else if (FS.analyzePath(kSettings).exists) FS.unlink(kSettings);
        // The browser tests' hook: change the unpacked content before the game reads it.
        if (typeof window.carrotBeforeStart === 'function') window.carrotBeforeStart(FS);
        removeRunDependency('carrot-data');
      });
    });
  }

  const args = ['--data-dir', '/data', '--content', '/content'];
  const seed = query.get('seed');
  if (seed !== null) {
    if (!/^[0-9]{1,19}$/.test(seed)) { problem('The address asks for seed "' + seed + '", which is no whole number.'); return; }
    args.push('--seed', seed);
  }
  // ?fps=N: every frame is 1/N s of game time, however long the browser took to draw it, as the
  // desktop's --fps N.
  const fps = query.get('fps');
  if (fps !== null) {
    if (!/^[0-9]{1,4}$/.test(fps) || +fps < 1 || +fps > 1000) {
      problem('The address asks for ' + fps + ' frames a second; that is a whole number from 1 to 1000.');
      return;
    }
    args.push('--fps', fps);
  }
  // ?autoplay: the built-in player plays, as the desktop's --autoplay (for a demo, or to measure a run).
  if (query.has('autoplay')) args.push('--autoplay');

  // Sound waits for the player's first touch, click or key (the browser holds it until then).
  function startSound() {
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume();
    if (ctx) ['pointerdown', 'touchend', 'keydown'].forEach((t) => removeEventListener(t, startSound, true));
  }
  ['pointerdown', 'touchend', 'keydown'].forEach((t) => addEventListener(t, startSound, true));

  const canvas = $('canvas');
  canvas.addEventListener('webglcontextlost', (e) => {
    e.preventDefault();
    problem('The browser took the game\'s drawing away (WebGL context lost). Reload the page to go on.');
  });

  // Download the program and its content with one bar.
  const parts = { 'carrot-lane.wasm': [0, 0], 'carrot-lane.data': [0, 0] };
  function progress() {
    let got = 0, total = 0;
    for (const [g, t] of Object.values(parts)) { got += g; total += t; }
    const pct = total ? Math.min(100, Math.floor(100 * got / total)) : 0;
    $('fill').style.width = pct + '%';
    $('loading').setAttribute('aria-valuenow', String(pct));
    $('status').textContent = 'Loading… ' + pct + ' %';
  }
  async function download(name) {
    const res = await fetch(name);
    if (!res.ok) throw new Error(name + ': ' + res.status + ' ' + res.statusText);
    const length = Number(res.headers.get('Content-Length')) || 0;
    parts[name][1] = length;
    if (!res.body || !length) return res.arrayBuffer();
    const reader = res.body.getReader();
    const buf = new Uint8Array(length);
    let at = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      if (at + value.length > buf.length) throw new Error(name + ': longer than its Content-Length');
      buf.set(value, at);
      at += value.length;
      parts[name][0] = at;
      progress();
    }
    return buf.buffer.slice(0, at);
  }

  window.Module = {
    canvas,
    arguments: args,
    preRun: [mountData],
    print: (line) => console.log(line),
    // The game's own failures ("carrot-lane: ...") are errors; the rest is its log.
    printErr: (line) => (line.startsWith('carrot-lane: ') ? console.error : console.log)(line),
    carrotSecondTab: false,
    carrotPersist: persist,
    carrotStorage: storage,
    carrotStarted() {
      Module.carrotRunning = true;
      $('loading').hidden = true;
      canvas.focus();
    },
    carrotEnded(status) {
      Module.carrotExitStatus = status;
      if (status !== 0) problem('Carrot Lane stopped (status ' + status + '). Reload the page to play again.');
    },
    // The browser tests' hook: the game's harness dump with `ready: true`; until the game runs (the
    // program downloading or starting, or stopped before it ran), `ready: false` and what it waits for.
    carrotRunning: false,
    carrotDump: () => (Module.carrotRunning
      ? Object.assign(JSON.parse(UTF8ToString(Module._carrot_dump())), { ready: true })
      : { ready: false, waiting }),
    onAbort: (what) => problem('Carrot Lane could not run: ' + what),
  };

  // A hidden page gets no more frames: the game pauses and stores its data at once.
  document.addEventListener('visibilitychange', () => {
    if (document.hidden && Module._carrot_page_hidden) Module._carrot_page_hidden();
  });

  Promise.all([download('carrot-lane.wasm'), download('carrot-lane.data')]).then(([wasm, data]) => {
    waiting = 'starting';
    $('status').textContent = 'Starting…';
    Module.wasmBinary = wasm;
    Module.getPreloadedPackage = (name) => (name.endsWith('carrot-lane.data') ? data : null);
    const script = document.createElement('script');
    script.src = 'carrot-lane.js';
    script.onerror = () => problem('The game\'s program could not be loaded. Reload the page to try again.');
    document.body.appendChild(script);
  }, (err) => problem('Carrot Lane could not be downloaded: ' + err.message + '. Reload the page to try again.'));
})();
