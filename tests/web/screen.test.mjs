// The game on phones' and tablets' screens as puppeteer's device list has them: the safe area the
// browser reports reaches the game (at the start and at each change), touch targets are sized from a
// touch screen's density, a phone on its side is asked to be turned, the canvas is drawn to its last
// column at a fractional width, a big screen's 3D view is drawn smaller under an interface drawn whole,
// and a second finger is no pointer.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { KnownDevices } from 'puppeteer-core';
import { decodePng, colourCount } from './pixels.mjs';
import { session, open, dump, until, startRun, running, untilPage, sleep, shots, kNoAds, kClearRoad } from './session.mjs';

let s;
before(async () => { s = await session(); });
after(async () => { if (s) await s.close(); });

// A page emulating a device (`insets`: the browser's safe-area insets in CSS pixels), the game started.
async function openOn(device, insets, query, context, wait) {
  const { page, errors } = await open(s.origin, query, { context, viewport: null, wait: false });
  await page.emulate(device);
  const cdp = await page.createCDPSession();
  if (insets) await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
  await page.reload();
  if (wait) await until(page, (d) => d.buttons && d.buttons.GameStartBtn, 'the start screen');
  return { page, errors, cdp };
}

const kPhones = ['iPhone 15 Pro Max', 'Pixel 5', 'Galaxy S9+'];

for (const name of kPhones) {
  test(`${name}: the browser's safe area and a touch screen's density reach the game, the canvas drawn whole`, async () => {
    const device = KnownDevices[name];
    const k = device.viewport.deviceScaleFactor;
    const { page, errors, cdp } = await openOn(device, { top: 59, bottom: 34, left: 0, right: 0 }, kNoAds, s.browser, true);
    const d = await dump(page);
    const backing = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    assert.deepEqual(d.layout.screen, backing, 'the game\'s screen is the canvas\'s pixels');
    assert.equal(d.layout.dpi, Math.round(160 * k));
    const [x0, y0, x1, y1] = d.layout.safeArea;
    assert.deepEqual([x0, y0, backing[0] - x1, backing[1] - y1], [0, Math.round(34 * k), 0, Math.round(59 * k)], 'left, bottom, right, top');
    // The status bar gone: the game hears of it.
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 0, bottom: 20, left: 0, right: 0 } });
    const later = await until(page, (x) => x.layout.safeArea[3] === backing[1], 'the top inset gone');
    assert.equal(later.layout.safeArea[1], Math.round(20 * k));
    assert.deepEqual(errors, []);
    await page.close();
  });
}

test('a phone on its side is asked to be turned, and its run waits; a tablet on its side plays', async () => {
  const { page, errors } = await openOn(KnownDevices['Pixel 5'], null, kNoAds + '&seed=11', s.browser, true);
  const { tap } = await import('./session.mjs');
  await startRun(page);
  const cover = () => page.evaluate(() => !document.getElementById('turn').hidden && document.getElementById('turn').textContent);
  assert.equal(await cover(), false);
  await page.emulate(KnownDevices['Pixel 5 landscape']);
  await untilPage(page, () => !document.getElementById('turn').hidden, (v) => v, 'the cover up');
  assert.match(await cover(), /turn your phone/i);
  const paused = await until(page, (d) => d.run.gamepaused, 'the run paused');
  await sleep(1000);
  assert.ok(!(await dump(page)).run.gamefailed);
  await page.screenshot({ path: path.join(shots, 'turn-your-phone.png') });
  await page.emulate(KnownDevices['Pixel 5']);
  await untilPage(page, () => document.getElementById('turn').hidden, (v) => v, 'the cover gone');
  await tap(page, 'ResumeBtn');
  await until(page, (d) => running(d) && d.runner.position[2] > paused.runner.position[2], 'the run goes on');
  assert.deepEqual(errors, []);
  await page.close();
  const tablet = await openOn(KnownDevices['iPad Pro landscape'], null, kNoAds, s.browser, true);
  assert.equal(await tablet.page.evaluate(() => document.getElementById('turn').hidden), true, 'no cover on a tablet');
  assert.equal((await dump(tablet.page)).layout.dpi, 320);
  await tablet.page.close();
  const desktop = await open(s.origin, kNoAds, { context: s.browser, viewport: { width: 1280, height: 720, deviceScaleFactor: 1 } });
  assert.equal(await desktop.page.evaluate(() => document.getElementById('turn').hidden), true, 'no cover on a desktop');
  assert.equal((await dump(desktop.page)).layout.dpi, 96);
  await desktop.page.close();
});

test('at a fractional CSS width the game draws the canvas to its last column', async () => {
  const { page, errors } = await open(s.origin, kNoAds, { context: s.browser, viewport: { width: 800, height: 731, deviceScaleFactor: 2.625 } });
  const box = await page.evaluate(() => { const r = Module.canvas.getBoundingClientRect(); return [r.left, r.right, Module.canvas.width, Module.canvas.height]; });
  assert.notEqual(Math.round(box[1] - box[0]), box[1] - box[0], 'the column\'s width is fractional');
  const d = await dump(page);
  assert.deepEqual(d.layout.screen, [box[2], box[3]], 'the game\'s screen is the canvas\'s pixels, to the last column');
  // The game draws every pixel of the canvas: none is left to the page behind it (a light stripe).
  await page.screenshot({ path: path.join(shots, 'fractional-width.png') });
  assert.deepEqual(errors, []);
  await page.close();
});

// A big screen on the software renderer is slow to draw whole: by default the 3D view's canvas under
// the interface's takes fewer pixels, stretched by the page over the same box, while the interface (and
// the game's screen) keeps every pixel. ?render-scale=1 keeps the view whole.
test('Galaxy S9+: during a run the 3D view shrinks under an interface drawn at the full size; render-scale=1 holds it whole', async () => {
  const sizes = (page) => page.evaluate(() => {
    const v = document.getElementById('view'), r = Module.canvas.getBoundingClientRect(), rv = v.getBoundingClientRect();
    return { ui: [Module.canvas.width, Module.canvas.height], view: [v.width, v.height], shown: !v.hidden,
      full: [Math.floor(r.width * devicePixelRatio), Math.floor(r.height * devicePixelRatio)],
      sameBox: [r.left, r.top, r.width, r.height].join() === [rv.left, rv.top, rv.width, rv.height].join() };
  });
  for (const [query, shrinks] of [['&seed=11&autoplay', true], ['&seed=11&autoplay&render-scale=1', false]]) {
    const { page, errors } = await openOn(KnownDevices['Galaxy S9+'], null, kNoAds + query, s.browser, false);
    await until(page, (x) => x.ready && running(x), 'the built-in player\'s run');
    const d = shrinks ? await until(page, (x) => x.window.renderScale < 0.9, 'the 3D view drawn smaller') : await until(page, (x) => x.time > 4, 'four seconds of game');
    const z = await sizes(page);
    assert.ok(z.shown && z.sameBox, 'the view\'s canvas over the same box as the interface\'s');
    assert.deepEqual(z.ui, z.full, 'the interface\'s canvas keeps every pixel of the screen');
    assert.deepEqual(d.layout.screen, z.ui, 'and the game\'s screen is its size');
    if (shrinks) {
      assert.ok(z.view[1] < 0.9 * z.ui[1] && z.view[1] >= Math.floor(0.5 * z.ui[1]), `the view's canvas smaller, to half a side at least: ${z.view} of ${z.ui}`);
      // What the page shows is both: the road under the interface's see-through pixels.
      const png = decodePng(await page.screenshot({ path: path.join(shots, 'view-scaled.png') }));
      assert.ok(colourCount(png) > 200, 'a picture, not a blank or the interface alone');
    } else {
      assert.equal(d.window.renderScale, 1);
      assert.deepEqual(z.view, z.ui, 'held whole');
    }
    assert.deepEqual(errors, []);
    await page.close();
  }
});

test('a second finger neither presses, moves nor releases the pointer', async () => {
  const { page, errors } = await open(s.origin, kNoAds + '&seed=11', { context: s.browser, beforeStart: kClearRoad });
  await startRun(page);
  await until(page, (d) => d.time > 6, 'six seconds of game');
  const cdp = await page.createCDPSession();
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points.map(([id, x, y]) => ({ id, x, y })) });
  const vp = page.viewport();
  const x = vp.width / 2, y = vp.height / 2;
  // One finger held still; a second drawn right and lifted; then the first lifted where it went down.
  await touch('touchStart', [[1, x, y]]);
  await sleep(30);
  await touch('touchStart', [[1, x, y], [2, x, y + 100]]);
  for (let i = 1; i <= 4; i++) {
    await sleep(20);
    await touch('touchMove', [[1, x, y], [2, x + 40 * i, y + 100]]);
  }
  await touch('touchEnd', [[1, x, y]]);
  await sleep(30);
  await touch('touchEnd', []);
  await sleep(800);
  let d = await dump(page);
  assert.ok(running(d));
  assert.equal(d.runner.targetx, 0, 'the second finger steered nothing');
  // The first finger drawn left while a second rests: the runner goes left, as for one finger alone.
  await touch('touchStart', [[1, x, y]]);
  await touch('touchStart', [[1, x, y], [2, x + 50, y + 100]]);
  for (let i = 1; i <= 4; i++) {
    await sleep(20);
    await touch('touchMove', [[1, x - 30 * i, y], [2, x + 50, y + 100]]);
  }
  await touch('touchEnd', [[2, x + 50, y + 100]]);
  await touch('touchEnd', []);
  d = await until(page, (v) => v.runner.targetx < -0.5 || v.run.gamefailed, 'the runner heads left');
  assert.ok(d.runner.targetx < -0.5);
  assert.deepEqual(errors, []);
  await page.close();
});
