// scripts/serve: each file gzipped for a browser that takes it (Content-Length the compressed size),
// with validators, so that asking again for an unchanged file downloads nothing; a changed file comes anew.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { request } from 'node:http';
import { gunzipSync } from 'node:zlib';
import { mkdtempSync, readFileSync, rmSync, utimesSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { startServer } from '../../scripts/serve.mjs';

const dir = mkdtempSync(path.join(os.tmpdir(), 'carrot-serve-'));
const files = {
  'page.js': Buffer.from('// the page\n'.repeat(400)),
  'carrot-lane.wasm': Buffer.from(Array.from({ length: 50000 }, (_, i) => (i * 7) % 13)),
  'icon-192.png': Buffer.from([0x89, 0x50, 0x4e, 0x47, 1, 2, 3, 4]),
};
for (const [name, body] of Object.entries(files)) writeFileSync(path.join(dir, name), body);

let server, port;
before(async () => {
  server = await startServer({ dir, port: 0, quiet: true });
  port = server.address().port;
});
after(() => {
  server.close();
  rmSync(dir, { recursive: true, force: true });
});

// The raw answer: status, headers and the bytes as sent.
function get(name, headers = {}) {
  return new Promise((resolve, reject) => {
    request({ host: '127.0.0.1', port, path: '/' + name, headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject).end();
  });
}

test('files are gzipped where they gain by it, each answer\'s length the bytes sent', async () => {
  for (const [name, body] of Object.entries(files)) {
    const r = await get(name, { 'Accept-Encoding': 'gzip, deflate, br' });
    assert.equal(r.status, 200);
    assert.equal(Number(r.headers['content-length']), r.body.length, name);
    if (name.endsWith('.png')) {
      assert.equal(r.headers['content-encoding'], undefined);
      assert.deepEqual(r.body, body);
    } else {
      assert.equal(r.headers['content-encoding'], 'gzip', name);
      assert.ok(r.body.length < body.length);
      assert.deepEqual(gunzipSync(r.body), body);
    }
    const plain = await get(name);
    assert.equal(plain.headers['content-encoding'], undefined, 'not gzipped for a client that does not take it');
    assert.deepEqual(plain.body, body);
  }
});

test('asked again with its validators an unchanged file is not sent; a changed one is', async () => {
  for (const enc of ['gzip', undefined]) {
    const headers = enc ? { 'Accept-Encoding': enc } : {};
    const first = await get('carrot-lane.wasm', headers);
    assert.ok(first.headers.etag && first.headers['last-modified']);
    const byTag = await get('carrot-lane.wasm', { ...headers, 'If-None-Match': first.headers.etag });
    assert.equal(byTag.status, 304);
    assert.equal(byTag.body.length, 0);
    const byDate = await get('carrot-lane.wasm', { ...headers, 'If-Modified-Since': first.headers['last-modified'] });
    assert.equal(byDate.status, 304);
    // The other form's tag is not this one's.
    const other = await get('carrot-lane.wasm', { ...(enc ? {} : { 'Accept-Encoding': 'gzip' }), 'If-None-Match': first.headers.etag });
    assert.equal(other.status, 200);
  }
  const first = await get('page.js', { 'Accept-Encoding': 'gzip' });
  const changed = Buffer.from('// another page\n'.repeat(300));
  writeFileSync(path.join(dir, 'page.js'), changed);
  const later = new Date(Date.now() + 5000);
  utimesSync(path.join(dir, 'page.js'), later, later);
  const again = await get('page.js', { 'Accept-Encoding': 'gzip', 'If-None-Match': first.headers.etag, 'If-Modified-Since': first.headers['last-modified'] });
  assert.equal(again.status, 200);
  assert.deepEqual(gunzipSync(again.body), changed);
  assert.equal(readFileSync(path.join(dir, 'page.js')).length, changed.length);
});
