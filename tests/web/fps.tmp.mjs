import puppeteer from 'puppeteer-core';
import { startServer } from '../../scripts/serve.mjs';
const server = await startServer({ dir: '/work/i17-web/build-web', port: 0, quiet: true });
const url = `http://127.0.0.1:${server.address().port}/?sandbox-ads=%7B%22fill%22%3A0%7D&seed=3`;
const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: 'new',
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking', '--no-first-run'] });
for (const [w, h] of [[540, 960], [1080, 2400]]) {
  const page = await browser.newPage();
  await page.setViewport({ width: w, height: h });
  const t0 = Date.now();
  await page.goto(url);
  await page.waitForFunction(() => document.getElementById('loading').hidden, { timeout: 60000 });
  const load = Date.now() - t0;
  await page.mouse.click(w / 2, h * 0.557);
  await new Promise(r => setTimeout(r, 3000));
  const f0 = (await page.evaluate(() => Module.carrotDump())).frames, s0 = Date.now();
  await new Promise(r => setTimeout(r, 5000));
  const f1 = (await page.evaluate(() => Module.carrotDump())).frames, s1 = Date.now();
  console.log(`${w}x${h}: load ${load} ms, ${((f1 - f0) * 1000 / (s1 - s0)).toFixed(1)} fps`);
  await page.close();
}
await browser.close(); server.close();
