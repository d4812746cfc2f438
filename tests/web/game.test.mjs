// The web build played in headless Chromium on its software renderer: the page loads and draws, a
// tap on PLAY starts the run, swipes move the runner, a reload keeps the data, a hidden page pauses.
// Needs build-web/ (scripts/web) and chromium; CARROT_WEB_DIR and CHROMIUM choose others.
// Run: cd tests/web && npm ci && npm test
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { decodePng, runnerColumn, colourCount, sameShare } from './pixels.mjs';
import { session, open as openIn, started, dump, until, tap, running, startRun, stored, toggleSound, shots, kNoAds, kClearRoad, sleep, untilPage } from './session.mjs';

let s, browser;

before(async () => {
  s = await session();
  browser = s.browser;
});

after(async () => {
  if (s) await s.close();
});

const open = (query = kNoAds, options = {}) => openIn(s.origin, query, { context: browser, ...options });

// A finger drawn across the middle of the screen, a frame's worth of time a step.
async function swipe(page, dx, dy = 0) {
  const vp = page.viewport();
  const x = vp.width / 2, y = vp.height / 2;
  await page.touchscreen.touchStart(x, y);
  for (let i = 1; i <= 4; i++) {
    await sleep(20);
    await page.touchscreen.touchMove(x + (dx * i) / 4, y + (dy * i) / 4);
  }
  await page.touchscreen.touchEnd();
}

test('the page loads with no console error and draws the start screen', async () => {
  const { page, errors } = await open();
  const d = await dump(page);
  assert.ok(d.buttons.GameStartBtn, 'PLAY is on the screen');
  const png = decodePng(await page.screenshot({ path: path.join(shots, 'start.png') }));
  assert.equal(png.width, 540);
  assert.ok(colourCount(png) > 200, 'the canvas shows a picture, not a blank');
  assert.deepEqual(errors, []);
  await page.close();
});

test('a tap on PLAY starts the run and swipes move the runner to either side', async () => {
  // The runner painted magenta, a colour nothing else has, so its pixels can be found.
  const paint = `(FS) => {
    const file = '/content/templates/runner/bunny_model.json';
    const bunny = JSON.parse(FS.readFile(file, { encoding: 'utf8' }));
    const paint = (o) => {
      for (const c of o.components || []) if (c.color) c.color = [1, 0, 1, 1];
      for (const k of o.children || []) paint(k);
    };
    paint(bunny);
    FS.writeFile(file, JSON.stringify(bunny));
  }`;
  const { page, errors } = await open(kNoAds + '&seed=11', { beforeStart: `(FS) => { (${paint})(FS); (${kClearRoad})(FS); }` });
  // In a lane once it stands where it heads (or the run is over, which fails the test below).
  const inLane = (d) => Math.abs(d.runner.position[0] - d.runner.targetx) < 0.05;
  const inLaneOrOver = (side) => (d) => d.run.gamefailed || (Math.sign(d.runner.targetx) === side && Math.abs(d.runner.targetx) > 0.5 && inLane(d));
  await startRun(page);
  // Past the opening camera move, so that the runner is in the follow camera's view.
  await until(page, (d) => d.time > 6, 'six seconds of game');
  await swipe(page, -120);
  const left = await until(page, inLaneOrOver(-1), 'the runner in the left lane');
  assert.ok(running(left), 'running in the left lane');
  const leftPng = decodePng(await page.screenshot({ path: path.join(shots, 'swiped-left.png') }));
  await swipe(page, 120);
  await swipe(page, 120);
  const right = await until(page, inLaneOrOver(1), 'the runner in the right lane');
  const rightPng = decodePng(await page.screenshot({ path: path.join(shots, 'swiped-right.png') }));
  assert.ok(running(right), 'still running');
  assert.deepEqual(Object.keys(right.objects).filter((name) => name.includes('Hurdle')), [], 'a road with nothing to run into');
  assert.ok(left.runner.targetx < right.runner.targetx);
  const l = runnerColumn(leftPng), r = runnerColumn(rightPng);
  assert.ok(l.count > 300 && r.count > 300, `the runner is in both pictures (${l.count}, ${r.count} pixels)`);
  assert.ok(r.x > l.x + 30, `further right after the right swipes (${r.x} against ${l.x})`);
  assert.ok(r.x > rightPng.width / 2 && l.x < leftPng.width / 2, 'on either side of the middle');
  assert.deepEqual(errors, []);
  await page.close();
});

test('the test hook says the game is not ready until it runs', async () => {
  const context = await browser.createBrowserContext();  // a first visit: no copy kept by a service worker
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  // The program's download held back, then its start: the hook is asked at each.
  await page.setRequestInterception(true);
  const held = {};
  const arrived = (name) => new Promise((resolve) => { held[name] = resolve; });
  const wasm = arrived('carrot-lane.wasm'), js = arrived('carrot-lane.js');
  page.on('request', (r) => {
    const name = new URL(r.url()).pathname.slice(1);
    if (held[name]) held[name](r);
    else r.continue();
  });
  await page.goto(s.origin + kNoAds, { waitUntil: 'domcontentloaded' });
  const downloading = await wasm;
  assert.deepEqual(await page.evaluate(() => Module.carrotDump()), { ready: false, waiting: 'downloading' });
  await downloading.continue();
  const starting = await js;
  assert.deepEqual(await page.evaluate(() => Module.carrotDump()), { ready: false, waiting: 'starting' });
  await starting.continue();
  await started(page);
  const d = await dump(page);
  assert.equal(d.ready, true);
  assert.equal(d.scene.name, 'Game');
  assert.deepEqual(errors, []);
  await context.close();
});

test('the address\'s fps makes every frame that much game time', async () => {
  const { page, errors } = await open(kNoAds + '&fps=20');
  const d = await until(page, (x) => x.time > 2, 'two seconds of game');
  assert.ok(Math.abs(d.time - d.frames / 20) < 1e-3, `${d.frames} frames make ${d.time} s`);
  assert.deepEqual(errors, []);
  await page.close();
});

test('a reload keeps the best score and the settings', async () => {
  const context = await browser.createBrowserContext();  // storage of its own
  const { page, errors } = await open(kNoAds + '&seed=3', { context });
  const sound = await toggleSound(page);
  await startRun(page);
  // Left alone the runner soon meets a hurdle: the run ends with a best score.
  const ended = await until(page, (d) => d.run.gamefailed && (d.prefs.highscore ?? 0) > 0, 'the run ends with a best score');
  await stored(page);
  await page.reload();
  await started(page);
  const again = await dump(page);
  assert.equal(again.prefs.highscore, ended.prefs.highscore);
  assert.equal(again.prefs.SoundManager, sound);
  assert.ok(again.layout.texts.some((t) => t.text === String(ended.prefs.highscore)), 'the start screen shows the best score');
  assert.deepEqual(errors, []);
  await context.close();
});

test('a hidden page pauses the run', async () => {
  const { page, errors } = await open(kNoAds + '&seed=3');
  await startRun(page);
  await until(page, (d) => d.time > 5, 'five seconds of game');
  // Another tab brought to the front hides this one.
  const other = await browser.newPage();
  await other.bringToFront();
  assert.equal(await page.evaluate(() => document.visibilityState), 'hidden');
  await page.bringToFront();
  const d = await until(page, (x) => x.run.gamepaused && x.panels.PausePanel, 'the run pauses with its pause screen up');
  assert.ok(!d.run.gamefailed);
  await page.screenshot({ path: path.join(shots, 'paused.png') });
  assert.deepEqual(errors, []);
  await other.close();
  await page.close();
});

test('a second tab says it keeps its values in memory', async () => {
  const context = await browser.createBrowserContext();
  const first = await open(kNoAds, { context });
  const second = await open(kNoAds, { context });
  assert.equal(await first.page.evaluate(() => Module.carrotSecondTab), false);
  assert.equal(await second.page.evaluate(() => Module.carrotSecondTab), true);
  const log = (await dump(second.page)).log.join('\n');
  assert.match(log, /in use by another copy of the game: this copy keeps its preferences and games data in memory only/);
  assert.equal(await second.page.evaluate(() => document.getElementById('note').hidden), false, 'and the page says so');
  assert.deepEqual([...first.errors, ...second.errors], []);
  await context.close();
});

test('a lost drawing context pauses the run, and the game draws again when the browser gives it back', async () => {
  const { page, errors } = await open(kNoAds + '&seed=11');
  await startRun(page);
  await until(page, (d) => d.time > 3, 'three seconds of game');
  await page.evaluate(() => { window.lose = Module.canvas.getContext('webgl2').getExtension('WEBGL_lose_context'); window.lose.loseContext(); });
  const paused = await until(page, (d) => d.run.gamepaused, 'the run pauses');
  assert.ok(!paused.run.gamefailed);
  await sleep(3000);  // the road would have ended a run left to go on unseen
  const later = await dump(page);
  assert.ok(later.run.gamepaused && !later.run.gamefailed, 'still paused, not over');
  assert.equal(later.runner.position[2], paused.runner.position[2], 'the runner has not moved on');
  await page.evaluate(() => window.lose.restoreContext());
  const drawn = (await dump(page)).window.framesDrawn;
  const back = await until(page, (d) => d.window.framesDrawn > drawn + 5 && d.panels.PausePanel, 'frames drawn again, the pause screen up');
  const png = decodePng(await page.screenshot({ path: path.join(shots, 'context-restored.png') }));
  assert.ok(colourCount(png) > 200, 'a picture, not a blank');
  // The 3D view's own canvas may lose its context alone: the run stays paused, and the view comes back
  // as it was (the paused world does not move).
  await page.evaluate(() => { window.loseView = document.getElementById('view').getContext('webgl2').getExtension('WEBGL_lose_context'); window.loseView.loseContext(); });
  await untilPage(page, () => Module.carrotContextLost, (v) => v, 'the view\'s loss heard');
  await page.evaluate(() => window.loseView.restoreContext());
  const again = (await dump(page)).window.framesDrawn;
  await until(page, (d) => d.window.framesDrawn > again + 5 && d.run.gamepaused, 'frames drawn again, still paused');
  const view = decodePng(await page.screenshot({ path: path.join(shots, 'view-context-restored.png') }));
  assert.ok(sameShare(png, view) > 0.95, `the view drawn again as it was (${sameShare(png, view).toFixed(3)} the same)`);
  await tap(page, 'ResumeBtn');
  await until(page, (d) => running(d) && d.runner.position[2] > back.runner.position[2], 'the run goes on');
  assert.deepEqual(errors, []);
  await page.close();
});

test('the music track decodes and plays once the first tap has started the sound', async () => {
  const { page, errors } = await open();
  await startRun(page);
  const d = await until(page, (x) => x.time > 4, 'four seconds of game');
  const log = d.log.join('\n');
  assert.doesNotMatch(log, /no sound device/, 'the page has sound');
  assert.doesNotMatch(log, /cannot play/, 'every clip decodes, the Ogg Vorbis music too');
  assert.ok(d.audio.plays.some((p) => p.clip === 'Sound/music' && p.loop), 'the music plays in a loop');
  assert.deepEqual(errors, []);
  await page.close();
});
