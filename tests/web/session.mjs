// What the browser tests share: the build served, one Chromium, a page of the game opened with the
// first-run hints seen, and the ways the tests read and touch the running game.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { startServer } from '../../scripts/serve.mjs';
import { chromiumPath, chromiumArgs, kHintsSeen } from './browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const webDir = process.env.CARROT_WEB_DIR || path.join(here, '..', '..', 'build-web');
export const shots = path.join(webDir, 'test-shots');
export const kNoAds = '?sandbox-ads=' + encodeURIComponent('{"fill": 0}');
export const kWait = 60000;  // the software renderer on a busy machine

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The build served on a port of its own and a browser; `close()` ends both.
export async function session(serverOptions = {}) {
  mkdirSync(shots, { recursive: true });
  const server = await startServer({ dir: webDir, port: 0, quiet: true, ...serverOptions });
  const origin = `http://127.0.0.1:${server.address().port}/`;
  const browser = await puppeteer.launch({ executablePath: chromiumPath(), headless: 'new', args: chromiumArgs() });
  return {
    server, origin, browser,
    async close() {
      await browser.close();
      server.closeAllConnections();
      server.close();
    },
  };
}

export const phone = { width: 540, height: 960, hasTouch: true, isMobile: true, deviceScaleFactor: 1 };

// A page of the game, its console's errors and the page's own faults collected. `beforeStart(FS)` runs
// in the page once its files are there, before the game reads them; `beforeLoad` (a function's text) in
// the page before any of its scripts. Waits for the start screen unless `wait` is false.
export async function open(origin, query = kNoAds, { viewport = phone, context, beforeStart, beforeLoad, wait = true } = {}) {
  const page = await context.newPage();
  const errors = [];
  // Chromium's note that a touch could not be cancelled while the page went full screen (at the first
  // tap) is the browser's, not a fault of the page: touch-action keeps the browser's gestures off anyway.
  const kIntervention = /^Ignored attempt to cancel a touch\w+ event with cancelable=false/;
  // Nor are the browser's notes of a games server's refusals (a 404 where the page looks for one beside it,
  // a 409 for an unlock with no run to prove it, no answer at all): the games service's to answer.
  const fromServer = (m) => /^Failed to load resource/.test(m.text()) && /\/v1\//.test((m.location() || {}).url || '');
  page.on('console', (m) => {
    if (m.type() === 'error' && !kIntervention.test(m.text()) && !fromServer(m)) errors.push(m.text());
  });
  page.on('pageerror', (e) => errors.push(String(e)));
  if (viewport) await page.setViewport(viewport);
  if (beforeLoad) await page.evaluateOnNewDocument(`(${beforeLoad})()`);
  await page.evaluateOnNewDocument(`window.carrotBeforeStart = (FS) => {
    (${kHintsSeen})(FS);
    ${beforeStart ? `(${beforeStart})(FS);` : ''}
  }`);
  await page.goto(origin + query);
  if (wait) await started(page);
  return { page, errors };
}

export async function started(page) {
  await page.waitForFunction(() => document.getElementById('loading').hidden &&
    window.Module && Module.carrotDump && Module.carrotDump().ready && Module.carrotDump().scene.name === 'Game', { timeout: kWait });
}

export const dump = (page) => page.evaluate(() => Module.carrotDump());

// Polls the dump until `pred` holds; the last dump.
export async function until(page, pred, what) {
  const end = Date.now() + kWait;
  let d;
  while (Date.now() < end) {
    d = await dump(page);
    if (pred(d)) return d;
    await sleep(100);
  }
  assert.fail(`never: ${what}; last dump's run: ${JSON.stringify(d && d.run)}, runner: ${JSON.stringify(d && d.runner)}`);
}

// Polls a value of the page until `pred` holds; the last value.
export async function untilPage(page, fn, pred, what, ms = kWait) {
  const end = Date.now() + ms;
  let v;
  while (Date.now() < end) {
    v = await page.evaluate(fn);
    if (pred(v)) return v;
    await sleep(100);
  }
  assert.fail(`never: ${what}; last: ${JSON.stringify(v)}`);
}

// An operation's button in page pixels (the dump's rectangles are in pixels with y up).
export async function buttonCentre(page, operation) {
  const d = await until(page, (x) => x.buttons && x.buttons[operation], `a button for ${operation}`);
  const [x0, y0, x1, y1] = d.buttons[operation];
  const h = d.layout ? d.layout.screen[1] : await page.evaluate(() => Module.canvas.height);
  const box = await page.evaluate(() => { const r = Module.canvas.getBoundingClientRect(); return [r.left, r.top, r.height]; });
  const scale = (await page.evaluate(() => Module.canvas.height)) / box[2];
  return { x: box[0] + (x0 + x1) / 2 / scale, y: box[1] + (h - (y0 + y1) / 2) / scale };
}

export async function tap(page, operation) {
  const c = await buttonCentre(page, operation);
  await page.touchscreen.tap(c.x, c.y);
}

export const running = (d) => d.run.runBunny && !d.run.gamepaused && !d.run.gamefailed;

export async function startRun(page) {
  await tap(page, 'GameStartBtn');
  return until(page, running, 'the run starts');
}

// Waits until every write so far is in the browser's storage.
export async function stored(page, atLeast = 1) {
  await page.waitForFunction((n) => !Module.carrotStorage.syncing && !Module.carrotStorage.again && Module.carrotStorage.stored >= n,
    { timeout: kWait }, atLeast);
}

// Toggles the sound setting from the start screen and comes back to it; the new value.
export async function toggleSound(page) {
  await tap(page, 'SettingBtn');
  const before = (await dump(page)).prefs.SoundManager ?? 0;
  await tap(page, 'SoundBtn');
  const d = await until(page, (x) => (x.prefs.SoundManager ?? 0) !== before, 'the sound setting changes');
  await page.keyboard.press('Escape');
  await until(page, (x) => x.buttons.GameStartBtn, 'the start screen again');
  return d.prefs.SoundManager;
}

// From the game-over screen, through the menu, to the settings and back: the new sound setting.
export async function toggleSoundFromGameOver(page) {
  await until(page, (d) => d.buttons.MenuBtn, 'the game-over screen');
  await tap(page, 'MenuBtn');
  await until(page, (d) => d.buttons.GameStartBtn, 'the start screen');
  return toggleSound(page);
}

// The swipes come at the test's pace, the road at the game's: on a road whose rows lay only carrots and
// with no traffic nothing can end the run, however the two meet on a slow or a fast machine.
export const kClearRoad = `(FS) => {
  const edit = (file, change) => FS.writeFile(file, JSON.stringify(change(JSON.parse(FS.readFile(file, { encoding: 'utf8' })))));
  edit('/content/templates/road/hurdle_row.json', (row) => {
    for (const c of row.components) if (c.type === 'HurdleGenerator') c.hurdles = ['templates/hurdles/carrot_group'];
    return row;
  });
  edit('/content/scenes/game.json', (scene) => {
    for (const o of scene.objects) {
      if (o.components) o.components = o.components.filter((c) => c.type !== 'SingleLineTraffic');
      // The first floor piece's opening hurdle too: the road has only carrots.
      if (o.children) o.children = o.children.filter((k) => !(k.template || '').startsWith('templates/hurdles/'));
    }
    return scene;
  });
}`;
