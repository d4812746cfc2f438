// The page downloads the game with its loading bar from any kind of host: answers compressed on the way
// (Content-Length then being the compressed size, as static hosts and CDNs send pre-compressed files)
// or not, with a length or chunked.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { gzipSync } from 'node:zlib';
import { session, open, kNoAds } from './session.mjs';

let s;
before(async () => { s = await session(); });
after(async () => { if (s) await s.close(); });

// A host in front of the build that sends each file as the case says.
async function host({ gzip, chunked }) {
  const server = createServer(async (req, res) => {
    const up = await fetch(new URL(req.url, s.origin));
    let body = Buffer.from(await up.arrayBuffer());
    const headers = { 'Content-Type': up.headers.get('Content-Type') || 'application/octet-stream', 'Cache-Control': 'no-store' };
    if (gzip && /gzip/.test(req.headers['accept-encoding'] || '')) {
      body = gzipSync(body);
      headers['Content-Encoding'] = 'gzip';
    }
    if (!chunked) headers['Content-Length'] = body.length;
    res.writeHead(up.status, headers);
    // In pieces, so that the bar has steps to show.
    for (let at = 0; at < body.length; at += 256 * 1024) res.write(body.subarray(at, at + 256 * 1024));
    res.end();
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  return server;
}

// The bar's values as the page shows them, from the first.
const kWatchBar = () => {
  window.carrotBar = [];
  new MutationObserver(() => {
    const bar = document.getElementById('loading');
    const v = bar && Number(bar.getAttribute('aria-valuenow'));
    if (bar && v !== window.carrotBar[window.carrotBar.length - 1]) window.carrotBar.push(v);
  }).observe(document, { subtree: true, childList: true, attributes: true });
};

for (const c of [{ gzip: false, chunked: false }, { gzip: true, chunked: false }, { gzip: true, chunked: true }, { gzip: false, chunked: true }]) {
  test(`the game loads with its bar from a host that sends ${c.gzip ? 'gzip' : 'plain'} ${c.chunked ? 'chunked' : 'with a length'}`, async () => {
    const server = await host(c);
    const context = await s.browser.createBrowserContext();
    try {
      const { page, errors } = await open(`http://127.0.0.1:${server.address().port}/`, kNoAds, { context, beforeLoad: kWatchBar });
      const bar = await page.evaluate(() => window.carrotBar);
      assert.ok(bar.length >= 3, `the bar moves in steps (${bar})`);
      assert.deepEqual([...bar].sort((a, b) => a - b), bar, `the bar never goes back (${bar})`);
      assert.equal(bar[bar.length - 1], 100, `the bar is full before the game starts (${bar})`);
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
      server.closeAllConnections();
      server.close();
    }
  });
}
