// The page's side of the game: WebGL 2 check, download with a loading bar, the data folder in the
// browser's storage (one tab writes it), the sandbox ads' settings and the games server from the page's
// address, and the hooks the game and the browser tests call.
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

  // A line at the foot of the page for a few seconds; each kind of news is said once a visit.
  const said = new Set();
  function tell(kind, text, seconds = 8) {
    if (said.has(kind)) return;
    said.add(kind);
    const note = $('note');
    note.textContent = text;
    note.hidden = false;
    clearTimeout(tell.timer);
    tell.timer = setTimeout(() => { note.hidden = true; }, seconds * 1000);
  }
  const kNotKept = 'Scores can\'t be saved on this device';

  // An answer within `ms`, or `fallback` (a browser may leave a storage request unanswered for ever).
  function within(ms, fallback, start) {
    return new Promise((resolve) => {
      let done = false;
      const settle = (v) => { if (!done) { done = true; resolve(v); } };
      setTimeout(() => settle(fallback), ms);
      try { start(settle); } catch (e) { settle(fallback); }
    });
  }

  // Whether this browser keeps IndexedDB for the page (absent, refused in a private window, throwing).
  function storageWorks() {
    return within(3000, false, (settle) => {
      if (typeof indexedDB === 'undefined' || !indexedDB) return settle(false);
      const req = indexedDB.open('carrot-lane-probe');
      req.onsuccess = () => { req.result.close(); settle(true); };
      req.onerror = (e) => { e.preventDefault(); settle(false); };
    });
  }

  // One tab at a time writes the data folder; another plays with its values in memory, as a second copy
  // of the desktop game does. Web Locks where the page is a secure context; elsewhere a database of its
  // own that the writing tab keeps open: a newer version of it cannot open while any other tab holds it,
  // and a frozen background tab holds it as surely as a live one (a closed or discarded tab lets go).
  const kLock = 'carrot-lane-data';
  let lockDb = null;
  function takeTabLock() {
    if (navigator.locks) {
      return new Promise((resolve) => {
        navigator.locks.request(kLock, { ifAvailable: true }, (lock) => {
          resolve(lock !== null);
          return lock ? new Promise(() => {}) : undefined;  // held until the tab goes
        }).catch(() => resolve(true));
      });
    }
    return within(3000, false, (settle) => {
      const probe = indexedDB.open(kLock);
      probe.onerror = (e) => { e.preventDefault(); settle(false); };
      probe.onsuccess = () => {
        const version = probe.result.version;
        probe.result.close();
        const req = indexedDB.open(kLock, version + 1);
        req.onblocked = () => settle(false);  // another tab has it open
        req.onerror = (e) => { e.preventDefault(); settle(false); };
        req.onsuccess = () => {
          const db = req.result;
          db.onversionchange = () => {};  // kept open: another tab asking is told no
          lockDb = db;
          settle(true);
        };
      };
    }).then((first) => {
      // Too late (it waited behind a tab that has gone): let go, this tab plays in memory.
      if (!first && lockDb) { lockDb.close(); lockDb = null; }
      return first;
    });
  }

  // Files in the data folder are written back to the browser's storage after each write, one sync at a
  // time; a write during a sync is carried by the next one. A sync that fails, or gets no answer in
  // kSyncLimit (a full quota only aborts the transaction, which IndexedDB's file system never hears of),
  // is said once on the page and tried again a while later, from a fresh connection to the database:
  // one whose data was cleared under it is closed for good, and the next sync writes the whole store.
  const kDataDir = '/data', kSyncLimit = 10000, kRetryAfter = 15000;
  const storage = { mode: 'starting', syncing: false, again: false, stored: 0, failed: 0, error: '' };
  let syncDone = null;  // the running sync's end
  let retry = 0;
  function dropConnection() {
    const db = IDBFS.dbs[kDataDir];
    delete IDBFS.dbs[kDataDir];
    if (db) try { db.close(); } catch (e) { /* already closed */ }
  }
  function watchConnections() {
    const getDB = IDBFS.getDB;
    IDBFS.getDB = (name, callback) => getDB(name, (err, db) => {
      if (db && !db.carrotWatched) {
        db.carrotWatched = true;
        db.addEventListener('close', () => { if (IDBFS.dbs[name] === db) delete IDBFS.dbs[name]; });
        const transaction = db.transaction.bind(db);
        db.transaction = (...a) => {
          let t;
          try {
            t = transaction(...a);
          } catch (e) {
            if (syncDone) syncDone(e);
            throw e;
          }
          t.addEventListener('abort', () => { if (syncDone) syncDone(t.error || new Error('the write was aborted')); });
          return t;
        };
      }
      callback(err, db);
    });
  }
  function persist() {
    if (storage.mode !== 'stored') return;
    if (storage.syncing) { storage.again = true; return; }
    clearTimeout(retry);  // a new write tries again at once
    retry = 0;
    storage.syncing = true;
    let finished = false;
    const end = (err) => {
      if (finished) return;
      finished = true;
      clearTimeout(timer);
      syncDone = null;
      storage.syncing = false;
      if (err) {
        storage.failed++;
        storage.error = String(err && err.message || err);
        console.warn('carrot-lane: the data folder could not be stored in the browser (tried again later): ' + storage.error);
        tell('not-kept', kNotKept + ' (the browser\'s storage refuses them). The game tries again later.');
        dropConnection();
        storage.again = false;
        retry = setTimeout(() => { retry = 0; persist(); }, kRetryAfter);
        return;
      }
      storage.stored++;
      storage.error = '';
      if (storage.again) { storage.again = false; persist(); }
    };
    syncDone = end;
    const timer = setTimeout(() => end(new Error('no answer in ' + kSyncLimit / 1000 + ' s')), kSyncLimit);
    try {
      FS.syncfs(false, end);
    } catch (e) {
      end(e);
    }
  }

  const kSettings = kDataDir + '/sandbox-ads.json';
  function mountData() {
    FS.mkdir(kDataDir);
    addRunDependency('carrot-data');
    const ready = () => {
      // The address's settings for the sandbox ads, for this visit: ?sandbox-ads={"fill":0}
      const ads = query.get('sandbox-ads');
      if (ads !== null) FS.writeFile(kSettings, ads);
      else if (FS.analyzePath(kSettings).exists) FS.unlink(kSettings);
      // The browser tests' hook: change the unpacked content before the game reads it.
      if (typeof window.carrotBeforeStart === 'function') window.carrotBeforeStart(FS);
      removeRunDependency('carrot-data');
    };
    storageWorks().then((works) => {
      if (!works) {
        // The game plays on with its data folder in memory.
        storage.mode = 'none';
        tell('not-kept', kNotKept + ': this browser keeps no data for the page.');
        ready();
        return;
      }
      FS.mount(IDBFS, {}, kDataDir);
      watchConnections();
      takeTabLock().then((first) => {
        storage.mode = first ? 'stored' : 'other-tab';
        Module.carrotSecondTab = !first;
        if (!first) tell('other-tab', 'Carrot Lane is open in another tab: this one keeps its scores and settings until it closes.', 6);
        within(kSyncLimit, new Error('no answer in ' + kSyncLimit / 1000 + ' s'), (settle) => FS.syncfs(true, settle)).then((err) => {
          if (err) {
            // Written back, the folder as the game would make it afresh would overwrite what is stored.
            storage.mode = 'unread';
            console.warn('carrot-lane: the data folder could not be read from the browser: ' + (err.message || err));
            tell('not-kept', kNotKept + ': the browser\'s storage does not answer.');
          }
          ready();
        });
      });
    });
  }

  // The screen as a phone has it. A touch screen's CSS pixels are about 160 an inch (a desktop's 96):
  // touch targets are sized from that. A phone (not a tablet, whose column is wide enough) held on its
  // side is asked to be turned: the portrait column would be a strip with unreadable text.
  const canvas = $('canvas');
  const touchScreen = matchMedia('(pointer: coarse)').matches;
  const phone = touchScreen && Math.min(screen.width, screen.height) < 600;
  const dpi = Math.round((touchScreen ? 160 : 96) * (devicePixelRatio || 1));

  // The parts of the canvas a notch, rounded corner or system bar covers, from the browser's
  // env(safe-area-inset-*) of the window, in the canvas's pixels.
  const inset = document.createElement('div');
  inset.style.cssText = 'position: fixed; visibility: hidden; pointer-events: none; ' +
    'padding: env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) env(safe-area-inset-left)';
  document.body.appendChild(inset);
  function safeArea() {
    const cs = getComputedStyle(inset), r = canvas.getBoundingClientRect();
    const k = devicePixelRatio || 1;
    const px = (v) => Math.max(0, Math.round(v * k));
    return [px(parseFloat(cs.paddingLeft) - r.left), px(parseFloat(cs.paddingTop) - r.top),
      px(parseFloat(cs.paddingRight) - (innerWidth - r.right)), px(parseFloat(cs.paddingBottom) - (innerHeight - r.bottom))];
  }
  let insets = safeArea();
  let turned = false;
  function screenChanged() {
    const now = safeArea();
    if (now.join() !== insets.join()) {
      insets = now;
      if (Module._carrot_set_safe_area) Module._carrot_set_safe_area(...now);
    }
    const sideways = phone && innerWidth > innerHeight;
    if (sideways !== turned) {
      turned = sideways;
      $('turn').hidden = !sideways;
      // Out of sight behind the cover the run must not go on.
      if (sideways && Module._carrot_page_hidden) Module._carrot_page_hidden();
      if (!sideways && Module._carrot_page_shown) Module._carrot_page_shown();
    }
  }
  addEventListener('resize', screenChanged);
  addEventListener('orientationchange', screenChanged);
  if (window.visualViewport) visualViewport.addEventListener('resize', screenChanged);
  // The insets may change with no resize (a status bar shown or hidden): the probe's size says so.
  if (window.ResizeObserver) new ResizeObserver(screenChanged).observe(inset, { box: 'border-box' });

  const args = ['--data-dir', '/data', '--content', '/content', '--dpi', String(Math.min(2000, Math.max(50, dpi))),
    '--safe-area', insets.join(',')];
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
  // ?render-scale=S: the 3D view at S (0.5 to 1) of the canvas a side; by default (or `auto`) smaller
  // while frames come slower than the display's rate, as the desktop's --render-scale auto.
  const renderScale = query.get('render-scale') || 'auto';
  if (!/^(auto|0\.[5-9][0-9]*|1(\.0*)?)$/.test(renderScale)) {
    problem('The address asks for a render scale of ' + renderScale + '; that is auto or a share from 0.5 to 1.');
    return;
  }
  args.push('--render-scale', renderScale);
  // ?autoplay: the built-in player plays, as the desktop's --autoplay (for a demo, or to measure a run).
  if (query.has('autoplay')) args.push('--autoplay');
  // ?server=URL: the games server (carrot-board) to sign in to and post runs to, as the desktop's
  // --games-server; without it, the one served together with the page (its /v1 beside the page, as
  // scripts/serve --board gives), if any; else the sandbox's games service on this device.
  let server = query.get('server');
  if (server !== null) {
    let url = null;
    try { url = new URL(server); } catch (e) { /* said below */ }
    if (!url || (url.protocol !== 'http:' && url.protocol !== 'https:')) {
      problem('The address asks for the games server "' + server + '", which is no http:// or https:// address.');
      return;
    }
    server = url.href;
  }
  function gamesServer() {
    if (server !== null) return Promise.resolve(server);
    const here = new URL('.', location.href);
    if (here.protocol !== 'http:' && here.protocol !== 'https:') return Promise.resolve(null);
    // The server's day answers as only a games server does; a page served alone gets a 404 at once.
    return within(3000, null, (settle) => {
      fetch(new URL('v1/daily', here), { cache: 'no-store', credentials: 'omit' })
        .then((res) => (res.ok ? res.json() : null))
        .then((day) => settle(day && typeof day === 'object' && 'seed' in day ? here.href : null), () => settle(null));
    });
  }

  // Sound waits for the player's first touch, click or key (the browser holds it until then).
  function startSound() {
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume();
    if (ctx) ['pointerdown', 'touchend', 'keydown'].forEach((t) => removeEventListener(t, startSound, true));
  }
  ['pointerdown', 'touchend', 'keydown'].forEach((t) => addEventListener(t, startSound, true));

  // The browser may take the drawing away (a lost WebGL context, of the interface's canvas or the 3D
  // view's under it): the run pauses as for a hidden page, and the game draws again once it is given back.
  for (const c of [canvas, $('view')]) {
    c.addEventListener('webglcontextlost', (e) => {
      e.preventDefault();  // asks for the context back
      Module.carrotContextLost = true;
      if (Module._carrot_page_hidden) Module._carrot_page_hidden();
      tell('context', 'The browser took the game\'s drawing away: the game is paused until it gives it back.', 30);
    });
    c.addEventListener('webglcontextrestored', () => {
      Module.carrotContextLost = false;
      if (Module._carrot_drawing_restored) Module._carrot_drawing_restored();
      $('note').hidden = true;
      said.delete('context');
    });
  }

  // Download the program and its content with one bar. The build's file list gives each file's size as
  // the game reads it; an answer's Content-Length is that size only when it is not compressed on the way.
  const parts = { 'carrot-lane.wasm': [0, 0], 'carrot-lane.data': [0, 0] };
  let shown = 0;
  function progress() {
    let got = 0, total = 0;
    for (const [g, t] of Object.values(parts)) { got += g; total += t; }
    // A size learnt only as its answer comes would take the bar back: it stays where it was.
    const pct = (shown = Math.max(shown, total ? Math.min(100, Math.floor(100 * got / total)) : 0));
    $('fill').style.width = pct + '%';
    $('loading').setAttribute('aria-valuenow', String(pct));
    $('status').textContent = 'Loading… ' + pct + ' %';
  }
  async function fileList() {
    try {
      const res = await fetch('carrot-lane.files.json', { cache: 'no-cache' });
      return res.ok ? await res.json() : null;
    } catch (e) {
      return null;
    }
  }
  async function download(name, listed) {
    const res = await fetch(name);
    if (!res.ok) throw new Error(name + ': ' + res.status + ' ' + res.statusText);
    const coding = (res.headers.get('Content-Encoding') || 'identity').toLowerCase();
    const length = coding === 'identity' ? Number(res.headers.get('Content-Length')) || 0 : 0;
    const total = listed || length;
    parts[name][1] = total;
    if (!res.body) return res.arrayBuffer();
    const reader = res.body.getReader();
    let buf = new Uint8Array(total || 1 << 20);
    let at = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      if (at + value.length > buf.length) {  // no size known, or not the one said
        const bigger = new Uint8Array(Math.max(2 * buf.length, at + value.length));
        bigger.set(buf.subarray(0, at));
        buf = bigger;
      }
      buf.set(value, at);
      at += value.length;
      parts[name][0] = total ? Math.min(at, total) : 0;
      progress();
    }
    return at === buf.length ? buf.buffer : buf.buffer.slice(0, at);
  }

  // A copy of the build kept by the browser (sw.js): the next visit starts with no network, and a new
  // build, downloaded in the background whole, waits until the game next starts.
  function keepOffline() {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register('sw.js').then((reg) => {
      const installed = () => {
        if (!navigator.serviceWorker.controller) return;  // the first copy: nothing is replaced
        Module.carrotUpdateReady = true;
        tell('update', 'An update of Carrot Lane is ready: it takes effect the next time the game starts.');
      };
      if (reg.waiting) installed();
      reg.addEventListener('updatefound', () => {
        const w = reg.installing;
        if (w) w.addEventListener('statechange', () => { if (w.state === 'installed') installed(); });
      });
    }, (e) => console.warn('carrot-lane: the game is not kept for playing offline: ' + e.message));
  }

  // The screen stays on while a run goes (the game says when), where the browser has Screen Wake Lock.
  // The browser lets go of it when the page is hidden; shown again during a run, it is taken again.
  const wake = { wanted: false, held: false, asking: false, sentinel: null };
  function keepAwake(on) {
    wake.wanted = on;
    if (!on) {
      if (wake.sentinel) wake.sentinel.release().catch(() => {});
      wake.sentinel = null;
      wake.held = false;
      return;
    }
    if (wake.sentinel || wake.asking || !navigator.wakeLock || document.hidden) return;
    wake.asking = true;
    navigator.wakeLock.request('screen').then((sentinel) => {
      wake.asking = false;
      if (!wake.wanted) { sentinel.release().catch(() => {}); return; }  // no longer wanted
      wake.sentinel = sentinel;
      wake.held = true;
      sentinel.addEventListener('release', () => {
        if (wake.sentinel === sentinel) { wake.sentinel = null; wake.held = false; }
      });
    }, () => { wake.asking = false; });
  }
  document.addEventListener('visibilitychange', () => { if (!document.hidden && wake.wanted) keepAwake(true); });

  // The phone's back gesture (and the browser's back button) is the game's back key: one history entry
  // of the page's own takes it, and is put back after each use. Where the key does nothing, nothing
  // happens; the player leaves through the browser's own controls.
  function armBack() {
    history.pushState({ carrotBack: true }, '');
  }
  addEventListener('popstate', () => {
    if (!Module._carrot_back_key) return;
    Module._carrot_back_key();
    armBack();
  });

  // Full screen at the first tap where the browser allows it (a phone's browser; an installed app is
  // full screen already).
  function fullScreenOnce() {
    removeEventListener('pointerup', fullScreenOnce, true);
    const el = document.documentElement;
    if (document.fullscreenElement || !el.requestFullscreen || !matchMedia('(pointer: coarse)').matches) return;
    if (matchMedia('(display-mode: fullscreen), (display-mode: standalone)').matches) return;
    el.requestFullscreen({ navigationUI: 'hide' }).catch(() => {});
  }
  addEventListener('pointerup', fullScreenOnce, true);

  window.Module = {
    canvas,
    arguments: args,
    preRun: [mountData],
    print: (line) => console.log(line),
    // The game's own failures ("carrot-lane: ...") are errors; the rest is its log.
    printErr: (line) => (line.startsWith('carrot-lane: ') ? console.error : console.log)(line),
    carrotSecondTab: false,
    carrotUpdateReady: false,
    carrotKeepAwake: keepAwake,
    carrotWakeLock: wake,
    carrotPersist: persist,
    carrotStorage: storage,
    carrotStarted() {
      Module.carrotRunning = true;
      $('loading').hidden = true;
      canvas.focus();
      armBack();
      keepOffline();
      screenChanged();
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

  fileList().then((list) => {
    const size = (name) => (list && list.files && list.files[name] && list.files[name].size) || 0;
    for (const name of Object.keys(parts)) parts[name][1] = size(name);
    return Promise.all([download('carrot-lane.wasm', size('carrot-lane.wasm')), download('carrot-lane.data', size('carrot-lane.data')),
      gamesServer()]);
  }).then(([wasm, data, games]) => {
    if (games) args.push('--games-server', games.replace(/\/+$/, ''));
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
