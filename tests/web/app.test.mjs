// The page as an installable app: its manifest and icons, the service worker's copy of the build (a
// start with the network cut, a new build taking over whole at the next start), the phone's back
// gesture as the back key, and the screen kept awake during a run.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { decodePng } from './pixels.mjs';
import { session, open, started, dump, until, tap, running, startRun, untilPage, sleep, webDir, kNoAds } from './session.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const kPage = ['index.html', 'page.js', 'sw.js', 'carrot-lane.files.json', 'carrot-lane.js', 'carrot-lane.wasm', 'carrot-lane.data',
  'carrot-lane.webmanifest', 'icon-192.png', 'icon-512.png', 'icon-maskable-512.png', 'apple-touch-icon.png'];

// The build's page files in a folder of the test's own, which it may change and stop serving.
const dir = mkdtempSync(path.join(os.tmpdir(), 'carrot-web-'));
for (const f of kPage) cpSync(path.join(webDir, f), path.join(dir, f));

let s;
before(async () => { s = await session({ dir }); });
after(async () => {
  if (s) await s.close();
  rmSync(dir, { recursive: true, force: true });
});

const activeWorker = (page) => untilPage(page, async () => {
  const reg = await navigator.serviceWorker.getRegistration();
  return reg && reg.active && reg.active.state === 'activated' && navigator.serviceWorker.controller !== null;
}, (v) => v === true, 'an active service worker in charge of the page');
const cacheNames = (page) => page.evaluate(async () => (await caches.keys()).filter((k) => k.startsWith('carrot-lane-')));
const version = () => JSON.parse(readFileSync(path.join(dir, 'carrot-lane.files.json'), 'utf8')).version;

test('the manifest parses, names the app and its icons, and each icon is a picture of its size', async () => {
  const context = await s.browser.createBrowserContext();
  const { page, errors } = await open(s.origin, kNoAds, { context });
  const cdp = await page.createCDPSession();
  const got = await cdp.send('Page.getAppManifest');
  assert.deepEqual(got.errors, [], 'the browser finds no fault in the manifest');
  const m = JSON.parse(got.data);
  assert.equal(m.name, 'Carrot Lane');
  assert.ok(m.short_name && m.short_name.length <= 12);
  assert.ok(['standalone', 'fullscreen'].includes(m.display));
  assert.equal(m.orientation, 'portrait');
  assert.match(m.theme_color, /^#[0-9a-f]{6}$/);
  assert.match(m.background_color, /^#[0-9a-f]{6}$/);
  const icons = [...m.icons, { src: await page.evaluate(() => document.querySelector('link[rel=apple-touch-icon]').getAttribute('href')), sizes: '180x180' }];
  for (const size of ['192x192', '512x512']) assert.ok(m.icons.some((i) => i.sizes === size && (i.purpose || 'any').includes('any')), `an icon of ${size}`);
  assert.ok(m.icons.some((i) => (i.purpose || '').includes('maskable')), 'a maskable icon');
  for (const icon of icons) {
    const png = decodePng(Buffer.from(await page.evaluate(async (src) => [...new Uint8Array(await (await fetch(src)).arrayBuffer())], icon.src)));
    assert.equal(`${png.width}x${png.height}`, icon.sizes, icon.src);
    // A maskable icon fills its square; the others at least their middle.
    const [r, g, b] = png.at(png.width >> 1, png.height >> 3);
    assert.ok(r + g + b > 0, `${icon.src} is drawn`);
  }
  assert.deepEqual(errors, []);
  await context.close();
});

// What the start screen's panels show after the back key comes as `press` gives it.
async function afterBack(page, press) {
  await tap(page, 'SettingBtn');
  await until(page, (d) => d.panels.SettingPanel && d.buttons.SoundBtn, 'the settings panel');
  await press();
  return until(page, (d) => d.buttons.GameStartBtn && !d.panels.SettingPanel, 'the start screen again');
}

test('the back gesture closes the settings panel as Escape does, does nothing during a run, and stays armed', async () => {
  const context = await s.browser.createBrowserContext();
  const { page, errors } = await open(s.origin, kNoAds + '&seed=11', { context });
  const entries = await page.evaluate(() => history.length);
  const byEscape = await afterBack(page, () => page.keyboard.press('Escape'));
  const back = () => page.evaluate(() => history.back());
  const byGesture = await afterBack(page, back);
  assert.deepEqual(Object.keys(byGesture.panels).filter((p) => byGesture.panels[p]).sort(),
    Object.keys(byEscape.panels).filter((p) => byEscape.panels[p]).sort(), 'the same panels up');
  // Re-armed: once more, and the history is as long as it was.
  await afterBack(page, back);
  assert.equal(await page.evaluate(() => history.length), entries);
  await startRun(page);
  const at = await dump(page);
  await back();
  await sleep(1500);
  const d = await dump(page);
  assert.ok(running(d), 'the run goes on, not paused');
  assert.ok(d.time > at.time + 1);
  assert.equal(new URL(page.url()).pathname, '/', 'the page stays');
  assert.equal(await page.evaluate(() => history.state && history.state.carrotBack), true, 'armed again');
  assert.deepEqual(errors, []);
  await context.close();
});

test('the screen is kept awake during a run and let go on pause', async () => {
  const context = await s.browser.createBrowserContext();
  const cdp = await s.browser.target().createCDPSession();
  await cdp.send('Browser.grantPermissions', { origin: s.origin.replace(/\/$/, ''), permissions: ['wakeLockScreen'], browserContextId: context.id });
  const { page, errors } = await open(s.origin, kNoAds + '&seed=11', { context });
  const held = () => page.evaluate(() => Module.carrotWakeLock.held);
  assert.equal(await held(), false, 'not on the start screen');
  await startRun(page);
  await untilPage(page, () => Module.carrotWakeLock.held, (v) => v === true, 'the wake lock taken during the run');
  await tap(page, 'PauseBtn');
  await until(page, (x) => x.run.gamepaused, 'the run paused');
  await untilPage(page, () => Module.carrotWakeLock.held, (v) => v === false, 'the wake lock let go on pause');
  await tap(page, 'ResumeBtn');
  await until(page, running, 'the run goes on');
  await untilPage(page, () => Module.carrotWakeLock.held, (v) => v === true, 'taken again');
  // Left alone the runner meets a hurdle: game over lets it go too.
  await until(page, (x) => x.run.gamefailed, 'the run ends');
  await untilPage(page, () => Module.carrotWakeLock.held, (v) => v === false, 'the wake lock let go at game over');
  assert.deepEqual(errors, []);
  await context.close();
});

test('a crash buzzes the phone, and not once the sound effects are off', async () => {
  const context = await s.browser.createBrowserContext();
  const record = '() => { window.buzzes = []; Object.defineProperty(Navigator.prototype, "vibrate", { configurable: true, value: (ms) => { window.buzzes.push(ms); return true; } }); }';
  const { page, errors } = await open(s.origin, kNoAds + '&seed=3', { context, beforeLoad: record });
  await startRun(page);
  await until(page, (d) => d.run.gamefailed, 'the run ends on a hurdle');
  const buzzes = await untilPage(page, () => window.buzzes, (b) => b.length >= 1, 'a buzz');
  assert.ok(buzzes.every((ms) => ms > 0 && ms <= 200), `short ones (${buzzes})`);
  const { toggleSoundFromGameOver } = await import('./session.mjs');
  assert.equal(await toggleSoundFromGameOver(page), 0, 'sound effects off');
  const before = (await page.evaluate(() => window.buzzes)).length;
  await startRun(page);
  await until(page, (d) => d.run.gamefailed, 'the run ends on a hurdle again');
  await sleep(500);
  assert.equal((await page.evaluate(() => window.buzzes)).length, before, 'no buzz with the effects off');
  assert.deepEqual(errors, []);
  await context.close();
});

test('the service worker keeps the game: a reload with the network cut starts it; a new build takes over whole at the next start', async () => {
  const context = await s.browser.createBrowserContext();
  const first = await open(s.origin, kNoAds, { context });
  // The first visit downloads the game itself; the worker takes the pages that come after.
  await untilPage(first.page, async () => { const r = await navigator.serviceWorker.getRegistration(); return r && r.active && r.active.state; },
    (v) => v === 'activated', 'the service worker installed');
  await first.page.reload();
  await started(first.page);
  await activeWorker(first.page);
  const v1 = version();
  assert.deepEqual(await cacheNames(first.page), ['carrot-lane-' + v1]);

  // A new build on the server: its page differs, so its list and worker have another version.
  writeFileSync(path.join(dir, 'index.html'), readFileSync(path.join(dir, 'index.html'), 'utf8').replace('<title>', '<!-- build two --><title>'));
  execFileSync('cmake', ['-DDIR=' + dir, '-DFILES=' + kPage.filter((f) => !['sw.js', 'carrot-lane.files.json'].includes(f)).join(';'),
    '-DWORKER_IN=' + path.join(here, '..', '..', 'app', 'web', 'service-worker.js.in'), '-P', path.join(here, '..', '..', 'app', 'web', 'FileList.cmake')]);
  const v2 = version();
  assert.notEqual(v2, v1);
  await first.page.reload();
  await started(first.page);
  // Downloaded and waiting: said on the page, while the old build goes on in charge.
  await untilPage(first.page, () => Module.carrotUpdateReady, (v) => v === true, 'the page says an update is ready');
  assert.match(await first.page.evaluate(() => document.getElementById('note').textContent), /update/i);
  assert.equal(await first.page.evaluate(() => document.documentElement.outerHTML.includes('build two')), false, 'the running page is the old build');
  await startRun(first.page);
  await sleep(1000);
  assert.ok(running(await dump(first.page)), 'the run goes on');
  assert.equal(await first.page.evaluate(() => document.documentElement.outerHTML.includes('build two')), false);
  await first.page.close();
  await sleep(1500);  // the waiting worker takes over once no page of the old one is left

  // The next start: the new build, whole, and only its cache.
  const second = await open(s.origin, kNoAds, { context });
  await untilPage(second.page, async () => (await caches.keys()).filter((k) => k.startsWith('carrot-lane-')),
    (names) => names.length === 1 && names[0] === 'carrot-lane-' + v2, 'only the new build\'s cache');
  assert.equal(await second.page.evaluate(() => document.documentElement.outerHTML.includes('build two')), true);
  const list = JSON.parse(readFileSync(path.join(dir, 'carrot-lane.files.json'), 'utf8'));
  const kept = await second.page.evaluate(async (name) => {
    const cache = await caches.open(name);
    const out = {};
    for (const req of await cache.keys()) {
      const body = await (await cache.match(req)).arrayBuffer();
      out[new URL(req.url).pathname] = [...new Uint8Array(await crypto.subtle.digest('SHA-256', body))].map((b) => b.toString(16).padStart(2, '0')).join('');
    }
    return out;
  }, 'carrot-lane-' + v2);
  for (const [name, { sha256 }] of Object.entries(list.files)) assert.equal(kept['/' + name], sha256, `${name} in the cache is the new build's`);

  // The network cut: the server stopped, the page reloaded.
  await activeWorker(second.page);
  s.server.closeAllConnections();
  await new Promise((r) => s.server.close(r));
  await second.page.reload();
  await started(second.page);
  assert.deepEqual([...first.errors, ...second.errors], []);
  await context.close();
});
