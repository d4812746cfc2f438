// The page against a real games server: carrot-board (SQLite in a folder of the test's) behind the page's
// own server as scripts/serve proxies it, a run played by touch in headless Chromium on a phone until it
// ends, posted by the game as its recording and verified by the server's replay with the browser's build
// under Node to exactly the score the page had; the shared board lists it. A server that cannot be
// reached is the games service refusing.
// Needs build-web/ (scripts/web), build/carrot-board (scripts/setup) and chromium.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { request } from 'node:http';
import { createServer } from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { startBoard } from './board.mjs';
import { startServer } from '../../scripts/serve.mjs';
import { session, open as openIn, started, stored, until, tap, running, kNoAds, kWait, sleep } from './session.mjs';

let tmp, board, s;

before(async () => {
  tmp = mkdtempSync(path.join(os.tmpdir(), 'carrot-web-board-'));
  board = await startBoard(tmp);
  s = await session({ board: board.origin });
});

after(async () => {
  if (s) await s.close();
  if (board) board.stop();
  if (tmp) rmSync(tmp, { recursive: true, force: true });
});

const logHas = (d, line) => d.log.includes(line);

// A page of the game, closed when the test ends however it ends: a tab left open would hold the data folder.
async function open(t, query) {
  const opened = await openIn(s.origin, query, { context: s.browser, wait: false });
  t.after(() => opened.page.close());
  return opened;
}

test('a run played by touch is posted, verified by the server to the exact score the page had, and listed', async (t) => {
  const { page, errors } = await open(t, kNoAds + '&seed=7');
  // The server's answers to the posts, for the failure's message.
  const answers = [];
  page.on('response', (r) => { if (r.url().includes('/v1/runs')) r.text().then((body) => answers.push(`${r.status()} ${body}`), () => {}); });
  await started(page);
  // Served with /v1 beside it, the page plays against that server: signed in, the token kept.
  await until(page, (d) => d.gamesServer && d.gamesServer.signedIn, 'signed in to the games server');
  await tap(page, 'GameStartBtn');
  await until(page, running, 'the run starts');
  // A swipe to the left lane: the run's inputs are the player's, and the server's replay takes them.
  const vp = page.viewport();
  await page.touchscreen.touchStart(vp.width / 2, vp.height / 2);
  for (let i = 1; i <= 4; i++) {
    await sleep(20);
    await page.touchscreen.touchMove(vp.width / 2 - 30 * i, vp.height / 2);
  }
  await page.touchscreen.touchEnd();
  await until(page, (d) => d.runner.targetx < -0.5 || d.run.gamefailed, 'the runner heads left');
  const over = await until(page, (d) => d.run.gamefailed && d.buttons.MenuBtn, 'the run ends');
  const score = Math.max(over.games.best, Math.trunc(over.run.score));
  assert.ok(score > 0, 'a run that scored');
  const posted = await until(page, (d) => logHas(d, 'Score post Success') || logHas(d, 'Score post Failed'), 'the server answers the post');
  assert.ok(logHas(posted, 'Score post Success'), `the server accepted the run: ${answers.join('; ')}`);
  // The server's own replay scored it: the board shows the page's score, for this player.
  const res = await fetch(s.origin + 'v1/boards/all-time?top=10');
  assert.equal(res.status, 200);
  const { entries } = await res.json();
  assert.equal(entries.length, 1, JSON.stringify(entries));
  assert.equal(entries[0].rank, 1);
  assert.equal(entries[0].score, score, 'the verified score is the one the page had');
  // What the game reads back of the shared board: the same entry.
  const mine = (l) => /^1\.\s/.test(l) && l.includes(entries[0].name) && new RegExp(`\\s${score}\\b`).test(l);
  const listed = await until(page, (d) => d.gamesServer.board.some(mine), 'the game reads the board');
  assert.equal(listed.gamesServer.board.filter((l) => /^\d+\.\s/.test(l)).length, 1, JSON.stringify(listed.gamesServer.board));
  assert.equal(listed.gamesServer.undelivered, 0);
  assert.deepEqual(errors, []);
});

test('the Daily run button plays the server\'s seed of the day by touch, and the run lands on the daily board at its score', async (t) => {
  const { page, errors } = await open(t, kNoAds + '&seed=7');
  await started(page);
  await until(page, (d) => d.gamesServer && d.gamesServer.signedIn, 'signed in to the games server');
  // The button takes a press only once the day's seed has come back from the server, through fetch.
  await tap(page, 'DailyRunBtn');
  const day = await (await fetch(s.origin + 'v1/daily')).json();
  const playing = await until(page, (d) => running(d) && d.games.daily, 'the daily run starts');
  assert.deepEqual({ date: playing.games.daily.date, seed: playing.games.daily.seed }, { date: day.date, seed: day.seed });
  const over = await until(page, (d) => d.run.gamefailed && d.buttons.MenuBtn, 'the daily run ends');
  const posted = await until(page, (d) => logHas(d, 'Score post Success') || logHas(d, 'Score post Failed'), 'the server answers the post');
  assert.ok(logHas(posted, 'Score post Success'), 'the server accepted the daily run');
  const { entries } = await (await fetch(s.origin + 'v1/boards/daily?top=10')).json();
  assert.equal(entries.length, 1, JSON.stringify(entries));
  assert.equal(entries[0].score, Math.trunc(over.run.score), 'the daily board has the game\'s own score');
  assert.deepEqual(errors, []);
});

test('?server= names a server of another address, and the sign-in it gave is kept across a reload', async (t) => {
  const { page, errors } = await open(t, kNoAds + '&server=' + encodeURIComponent(board.origin));
  await started(page);
  await until(page, (d) => d.gamesServer && d.gamesServer.signedIn, 'signed in to the server of the address');
  const kept = () => page.evaluate(() => JSON.parse(Module.FS.readFile('/data/games-server.json', { encoding: 'utf8' })));
  const first = await kept();
  assert.equal(first.server, board.origin);
  assert.ok(first.player && first.token, JSON.stringify(Object.keys(first)));
  await stored(page);
  await page.reload();
  await started(page);
  await until(page, (d) => d.gamesServer && d.gamesServer.signedIn, 'signed in again');
  assert.equal((await kept()).player, first.player, 'the same player: the kept token, not a new sign-up');
  assert.deepEqual(errors, []);
});

// A port that was free a moment ago: nothing listens there.
function closedPort() {
  return new Promise((resolve) => {
    const probe = createServer().listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// The raw answer to a path sent as it is written (no client tidies "..").
function rawGet(origin, rawPath) {
  const { hostname, port } = new URL(origin);
  return new Promise((resolve, reject) => {
    request({ host: hostname, port, path: rawPath }, (res) => {
      let body = '';
      res.on('data', (c) => { body += c; });
      res.on('end', () => resolve({ status: res.statusCode, type: res.headers['content-type'], body }));
    }).on('error', reject).end();
  });
}

test('the page\'s server passes /v1/ to the games server and nothing else; a server that is down is a JSON error', async () => {
  const direct = await (await fetch(board.base + '/daily')).json();
  const proxied = await rawGet(s.origin, '/v1/daily');
  assert.equal(proxied.status, 200);
  assert.deepEqual(JSON.parse(proxied.body), direct);
  // Past /v1/ by "..": not the server's to answer.
  assert.equal((await rawGet(s.origin, '/v1/../index.html')).status, 404);
  const alone = await startServer({ dir: tmp, port: 0, quiet: true, board: `http://127.0.0.1:${await closedPort()}` });
  try {
    const down = await rawGet(`http://127.0.0.1:${alone.address().port}/`, '/v1/daily');
    assert.equal(down.status, 502);
    assert.match(down.type, /application\/json/);
    assert.match(JSON.parse(down.body).error, /does not answer/);
  } finally {
    alone.close();
  }
});

test('a games server that cannot be reached is the service refusing, and the page plays on', async (t) => {
  const closed = await closedPort();
  const { page, errors } = await open(t, kNoAds + '&server=' + encodeURIComponent(`http://127.0.0.1:${closed}`));
  await started(page);
  const d = await until(page, (x) => logHas(x, 'Login Failed'), 'the sign-in refused');
  assert.equal(d.gamesServer.signedIn, false);
  assert.ok(d.buttons.GameStartBtn, 'the start screen is there to play');
  assert.deepEqual(errors, []);
});

test('a ?server= that is no web address is said on the page, and the game does not start on it', async (t) => {
  const { page } = await open(t, kNoAds + '&server=' + encodeURIComponent('ftp://127.0.0.1/'));
  await page.waitForFunction(() => !document.getElementById('problem').hidden, { timeout: kWait });
  const said = await page.evaluate(() => document.getElementById('problemText').textContent);
  assert.match(said, /games server "ftp:\/\/127\.0\.0\.1\/", which is no http:\/\/ or https:\/\/ address/);
  assert.equal(await page.evaluate(() => typeof window.Module), 'undefined', 'no game was started');
});
