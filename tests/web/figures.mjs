// Measures the web build in headless Chromium on its software renderer: the download gzipped, the time
// from the page's start to the start screen, and the frames drawn a second during a run the built-in
// player plays, at a phone's sizes. Prints one line a figure. Not a test: its numbers depend on the machine.
// Run: scripts/web-figures   (CARROT_WEB_DIR and CHROMIUM as for the tests; SECONDS_EACH: length of each fps run;
// COMPARE_WITH=DIR: another build's folder, whose fps run follows this one's for each phone, so that both
// meet the same load on a shared machine; each line gives the machine's load average)
import { readFileSync } from 'node:fs';
import { loadavg } from 'node:os';
import { gzipSync } from 'node:zlib';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer, { KnownDevices } from 'puppeteer-core';
import { startServer } from '../../scripts/serve.mjs';
import { chromiumPath, chromiumArgs, kHintsSeen } from './browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const webDir = process.env.CARROT_WEB_DIR || path.join(here, '..', '..', 'build-web');
const seconds = Number(process.env.SECONDS_EACH || 10);
const kNoAds = '?sandbox-ads=' + encodeURIComponent('{"fill": 0}');

let total = 0;
for (const f of ['carrot-lane.wasm', 'carrot-lane.data', 'carrot-lane.js', 'index.html', 'page.js']) {
  const raw = readFileSync(path.join(webDir, f));
  const gz = gzipSync(raw, { level: 9 }).length;
  total += gz;
  console.log(`download ${f}: ${raw.length} B, gzipped ${gz} B`);
}
console.log(`download total gzipped: ${(total / 1e6).toFixed(2)} MB`);

const server = await startServer({ dir: webDir, port: 0, quiet: true });
const origin = `http://127.0.0.1:${server.address().port}/`;
const other = process.env.COMPARE_WITH ? await startServer({ dir: process.env.COMPARE_WITH, port: 0, quiet: true }) : null;
const builds = [['', origin]];
if (other) builds.push([' (' + process.env.COMPARE_WITH + ')', `http://127.0.0.1:${other.address().port}/`]);
const browser = await puppeteer.launch({ executablePath: chromiumPath(), headless: 'new', args: chromiumArgs() });

async function open(query, viewport) {
  const context = await browser.createBrowserContext();  // empty storage each time
  const page = await context.newPage();
  await page.setViewport({ ...viewport, hasTouch: true, isMobile: true });
  await page.evaluateOnNewDocument(`window.carrotBeforeStart = ${kHintsSeen}`);
  await page.goto(origin + query);
  // Polled at each animation frame: the time is the first frame with the start screen up.
  await page.waitForFunction(() => document.getElementById('loading').hidden && window.Module && Module.carrotDump &&
    Module.carrotDump().ready && Module.carrotDump().buttons.GameStartBtn, { polling: 'raf', timeout: 120000 });
  const ms = await page.evaluate(() => performance.now());
  return { context, page, ms };
}

const loads = [];
for (let i = 0; i < 3; i++) {
  const { context, ms } = await open(kNoAds, { width: 540, height: 960, deviceScaleFactor: 1 });
  loads.push(ms);
  await context.close();
}
loads.sort((a, b) => a - b);
console.log(`load to the start screen at 540x960: median ${(loads[1] / 1000).toFixed(2)} s (${loads.map((m) => (m / 1000).toFixed(2)).join(', ')})`);

// The browser's own frame rate here, an empty page's animation frames a second: no page gets more.
{
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 540, height: 960 });
  const rate = await page.evaluate(() => new Promise((done) => {
    let n = 0;
    const t0 = performance.now();
    const tick = () => {
      n++;
      if (performance.now() - t0 < 3000) requestAnimationFrame(tick);
      else done(n / ((performance.now() - t0) / 1000));
    };
    requestAnimationFrame(tick);
  }));
  console.log(`the browser's animation frames a second on an empty page: ${rate.toFixed(1)}`);
  await context.close();
}

const dump = (page) => page.evaluate(() => Module.carrotDump());
const running = (d) => d.run.runBunny && !d.run.gamepaused && !d.run.gamefailed;
// Phones and tablets of puppeteer's device list (the largest screens among them), each at 1x and 4x CPU
// throttling. RENDER_SCALE=S holds the 3D view at S of the canvas (1: always whole); else it adapts.
const scaleQuery = process.env.RENDER_SCALE ? '&render-scale=' + process.env.RENDER_SCALE : '';
const profiles = (process.env.PROFILES || 'Pixel 5,iPhone 15 Pro Max,Galaxy S9+,Galaxy Tab S4,iPad Pro').split(',');
for (const name of profiles) for (const throttle of [1, 4]) for (const [label, at] of builds) {
  const device = KnownDevices[name];
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.emulate(device);
  await page.evaluateOnNewDocument(`window.carrotBeforeStart = ${kHintsSeen}`);
  await page.goto(at + kNoAds + '&seed=3&autoplay' + scaleQuery);
  await page.waitForFunction(() => window.Module && Module.carrotDump && Module.carrotDump().ready, { timeout: 120000 });
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
  const end = Date.now() + 120000;
  let d = await dump(page);
  while (!running(d) && Date.now() < end) {
    await new Promise((r) => setTimeout(r, 100));
    d = await dump(page);
  }
  const canvas = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  // Over whole runs only: a game over's screens are drawn a few times a second, not each frame.
  let frames = 0, wall = 0, last = d, lastAt = performance.now(), scales = [];
  const stop = Date.now() + seconds * 1000;
  while (Date.now() < stop) {
    await new Promise((r) => setTimeout(r, 250));
    const now = await dump(page), at = performance.now();
    if (running(last) && running(now)) {
      frames += now.window.framesDrawn - last.window.framesDrawn;
      wall += at - lastAt;
      scales.push(now.window.renderScale);
    }
    last = now;
    lastAt = at;
  }
  const fps = wall > 0 ? frames / (wall / 1000) : 0;
  const mean = scales.length ? scales.reduce((a, b) => a + b, 0) / scales.length : 1;
  console.log(`fps${label} ${name} (canvas ${canvas.join('x')}) at ${throttle}x CPU: ${fps.toFixed(1)} over ${(wall / 1000).toFixed(1)} s of running; ` +
    `3D view at ${(100 * mean).toFixed(0)} % of the canvas a side on average; load ${loadavg()[0].toFixed(1)}`);
  await context.close();
}

await browser.close();
server.close();
if (other) other.close();
