import puppeteer from 'puppeteer-core';
import { startServer } from '../../scripts/serve.mjs';
const server = await startServer({ dir: process.argv[2], port: 0, quiet: true });
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: 'new',
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking', '--no-first-run'] });
const page = await browser.newPage();
await page.setViewport({ width: 540, height: 960 });
page.on('console', m => console.log('console.' + m.type() + ': ' + m.text()));
page.on('pageerror', e => console.log('pageerror: ' + e.message));
const t0 = Date.now();
await page.goto(url + (process.argv[3] || ''));
await page.waitForFunction(() => document.getElementById('loading').hidden || !document.getElementById('problem').hidden, { timeout: 30000 });
console.log('started in', Date.now() - t0, 'ms');
await new Promise(r => setTimeout(r, 3000));
await page.screenshot({ path: '/tmp/i17/shots/start.png' });
const dump = await page.evaluate(() => Module.carrotDump());
console.log(JSON.stringify(dump.scene), JSON.stringify(dump.buttons));
await browser.close(); server.close();
