// Serves a folder (build-web/ by default) over HTTP with the types a browser wants for the game's page,
// the wasm as application/wasm among them, gzipped for a browser that takes it, with validators (ETag,
// Last-Modified) so that a browser asking again for an unchanged file is answered "not modified".
// Bound to 127.0.0.1 unless told another address. Everything under /v1/ goes to the games server
// (carrot-board) at --board (default http://127.0.0.1:8090, where scripts/board listens), so that the
// page finds a server where it was served from; with none there, the page plays with the sandbox's.
// Usage: node scripts/serve.mjs [--dir DIR] [--host ADDRESS] [--port N] [--board http://HOST:PORT | --no-board]
//   (port 0: any free one)
// As a module: startServer({dir, host, port, board}) resolves to the running server once it listens.
import { createServer, request as httpRequest } from 'node:http';
import { createReadStream, promises as fs } from 'node:fs';
import { gzip } from 'node:zlib';
import { promisify } from 'node:util';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
  '.webmanifest': 'application/manifest+json',
};

// Worth compressing: everything but the pictures, which are compressed already.
const kCompressed = new Set(['.html', '.js', '.mjs', '.css', '.json', '.wasm', '.data', '.webmanifest']);
const gzipped = new Map();  // file -> { key, body }: the last compressed form of each file

// A file's answer: its validators (the gzipped form has an ETag of its own), "not modified" when the
// browser's copy is current, else the file, gzipped where the browser takes that.
async function sendFile(req, res, file, stat) {
  const ext = path.extname(file);
  const squeeze = kCompressed.has(ext) && /\bgzip\b/.test(req.headers['accept-encoding'] || '');
  const tag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}${squeeze ? '-gz' : ''}"`;
  const headers = {
    'Content-Type': kTypes[ext] || 'application/octet-stream',
    'Cache-Control': 'no-cache',  // asked again each time: the validators make that cheap
    'ETag': tag,
    'Last-Modified': stat.mtime.toUTCString(),
  };
  if (kCompressed.has(ext)) headers['Vary'] = 'Accept-Encoding';
  const match = req.headers['if-none-match'];
  const since = Date.parse(req.headers['if-modified-since'] || '');
  if (match ? match.split(',').map((t) => t.trim()).includes(tag) : since >= Math.floor(stat.mtimeMs / 1000) * 1000) {
    res.writeHead(304, headers).end();
    return;
  }
  if (squeeze) {
    const key = `${stat.size}-${stat.mtimeMs}`;
    let kept = gzipped.get(file);
    if (!kept || kept.key !== key) {
      kept = { key, body: await promisify(gzip)(await fs.readFile(file)) };
      gzipped.set(file, kept);
    }
    res.writeHead(200, { ...headers, 'Content-Encoding': 'gzip', 'Content-Length': kept.body.length });
    res.end(req.method === 'HEAD' ? undefined : kept.body);
    return;
  }
  res.writeHead(200, { ...headers, 'Content-Length': stat.size });
  if (req.method === 'HEAD') {
    res.end();
    return;
  }
  createReadStream(file).pipe(res);
}

// The request passed to the games server as it came, its answer passed back as it comes. The server
// sees this proxy's address: X-Real-IP says whose request it is (taken by carrot-board --behind-proxy).
const kHopHeaders = new Set(['connection', 'keep-alive', 'proxy-connection', 'transfer-encoding', 'upgrade', 'te', 'trailer',
  'host', 'x-real-ip']);
function proxy(req, res, board) {
  const headers = {};
  for (const [k, v] of Object.entries(req.headers)) if (!kHopHeaders.has(k)) headers[k] = v;
  headers['x-real-ip'] = req.socket.remoteAddress;
  const to = new URL(req.url, board);
  if (!/^\/v1(\/|$)/.test(to.pathname)) {  // "/v1/../x" is not the server's
    res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
    return;
  }
  const up = httpRequest(to, { method: req.method, headers }, (answer) => {
    const back = {};
    for (const [k, v] of Object.entries(answer.headers)) if (!kHopHeaders.has(k)) back[k] = v;
    res.writeHead(answer.statusCode, back);
    answer.pipe(res);
  });
  up.on('error', (e) => {
    if (res.headersSent) res.destroy();
    else res.writeHead(502, { 'Content-Type': 'application/json' }).end(JSON.stringify({ error: 'the games server does not answer (' + e.code + ')' }));
  });
  req.pipe(up);
}

export function startServer({ dir, host = '127.0.0.1', port = 8080, quiet = false, board = null }) {
  const root = path.resolve(dir);
  const server = createServer(async (req, res) => {
    if (board && /^\/v1(\/|\?|$)/.test(req.url)) {
      proxy(req, res, board);
      return;
    }
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (name.endsWith('/')) name += 'index.html';
    // Only files inside the folder: the path is resolved, then checked to lie under it.
    const file = path.resolve(root, '.' + name);
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    let stat;
    try {
      stat = await fs.stat(file);
    } catch {
      stat = null;
    }
    if (!stat || !stat.isFile() || (req.method !== 'GET' && req.method !== 'HEAD')) {
      res.writeHead(stat ? 405 : 404, { 'Content-Type': 'text/plain' }).end(stat ? 'method not allowed' : 'not found');
      return;
    }
    try {
      await sendFile(req, res, file, stat);
    } catch (e) {
      if (!res.headersSent) res.writeHead(500, { 'Content-Type': 'text/plain' }).end('cannot read the file');
    }
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      if (!quiet) {
        const a = server.address();
        console.log(`serving ${root} at http://${a.family === 'IPv6' ? `[${a.address}]` : a.address}:${a.port}/` +
          (board ? `, /v1/ from ${board}` : ''));
      }
      resolve(server);
    });
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const opts = { dir: path.join(path.dirname(fileURLToPath(import.meta.url)), '..', 'build-web'), board: 'http://127.0.0.1:8090' };
  const argv = process.argv.slice(2);
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i], v = argv[i + 1];
    if (a === '--dir' && v) opts.dir = argv[++i];
    else if (a === '--host' && v) opts.host = argv[++i];
    else if (a === '--port' && /^[0-9]+$/.test(v || '')) opts.port = Number(argv[++i]);
    else if (a === '--board' && /^http:\/\/[^/]+\/?$/.test(v || '')) opts.board = argv[++i];
    else if (a === '--no-board') opts.board = null;
    else {
      console.error('usage: scripts/serve [--dir DIR] [--host ADDRESS] [--port N] [--board http://HOST:PORT | --no-board]');
      process.exit(2);
    }
  }
  startServer(opts).catch((e) => {
    console.error('scripts/serve: ' + e.message);
    process.exit(1);
  });
}
