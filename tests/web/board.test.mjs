// The games server verifies a run of the browser's build with that build: the wasm game under Node
// replays the recording bit for bit, and the score on the board is the one the run itself made.
// Needs build-web/carrot-lane-node.js (scripts/web) and build/carrot-board (scripts/setup);
// CARROT_WEB_DIR and CARROT_BOARD choose others.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { startBoard, nodeGame } from './board.mjs';

let tmp, board, base;

before(async () => {
  tmp = mkdtempSync(path.join(os.tmpdir(), 'carrot-board-web-'));
  board = await startBoard(tmp);
  base = board.base;
});

after(() => {
  if (board) board.stop();
  if (tmp) rmSync(tmp, { recursive: true, force: true });
});

// A run the built-in player plays on the given build; its recording and the score the run made.
function play(program, seed, seconds) {
  const dir = mkdtempSync(path.join(tmp, 'run-'));
  const args = ['--headless', '--autoplay', '--ads', 'fill=0', '--seed', String(seed), '--seconds', String(seconds),
    '--record', path.join(dir, 'r.jsonl'), '--data-dir', path.join(dir, 'data'), '--dump', path.join(dir, 'd.json')];
  const r = program.endsWith('.js') ? spawnSync(process.execPath, [program, ...args]) : spawnSync(program, args);
  assert.equal(r.status, 0, String(r.stderr));
  const d = JSON.parse(readFileSync(path.join(dir, 'd.json'), 'utf8'));
  return { recording: readFileSync(path.join(dir, 'r.jsonl'), 'utf8'), score: Math.max(d.games.best, Math.trunc(d.run.score)) };
}

async function call(method, route, body, token) {
  const headers = token ? { Authorization: `Bearer ${token}` } : {};
  const r = await fetch(base + route, { method, body, headers });
  return { status: r.status, body: await r.json() };
}

test('a run of the browser\'s build is verified by that build under Node to its exact score', async () => {
  const run = play(nodeGame, 12, 40);
  assert.equal(JSON.parse(run.recording.split('\n')[0]).build.platform, 'wasm');
  assert.ok(run.score > 0);
  const player = (await call('POST', '/players', '{}')).body;
  const a = await call('POST', '/runs?claimed=' + run.score, run.recording, player.token);
  assert.equal(a.status, 200, JSON.stringify(a.body));
  assert.equal(a.body.accepted, true, JSON.stringify(a.body));
  assert.equal(a.body.score, run.score);
  assert.equal(a.body.reason, null);
  const top = (await call('GET', '/boards/all-time?top=1')).body.entries;
  assert.deepEqual(top, [{ rank: 1, name: player.name, score: run.score }]);
});

test('a browser run forged after the fact is re-scored by its own build\'s replay', async () => {
  const run = play(nodeGame, 13, 20);
  // The start tap a second later: a shorter run, whatever the claim.
  const lines = run.recording.trim().split('\n').map((l) => JSON.parse(l));
  for (const l of lines) if (l.frame !== undefined && l.frame < 300) l.frame += 60;
  const forged = lines.map((l) => JSON.stringify(l)).join('\n') + '\n';
  const file = path.join(tmp, 'forged.jsonl');
  writeFileSync(file, forged);
  const replay = spawnSync(process.execPath, [nodeGame, '--headless', '--replay', file, '--data-dir', path.join(tmp, 'forged-data'),
    '--dump', path.join(tmp, 'forged.json')]);
  assert.equal(replay.status, 0, String(replay.stderr));
  const d = JSON.parse(readFileSync(path.join(tmp, 'forged.json'), 'utf8'));
  const expected = Math.max(d.games.best, Math.trunc(d.run.score));
  assert.notEqual(expected, run.score);
  const player = (await call('POST', '/players', '{}')).body;
  const a = await call('POST', '/runs?claimed=' + run.score, forged, player.token);
  assert.equal(a.body.accepted, true, JSON.stringify(a.body));
  assert.equal(a.body.score, expected);
  assert.match(a.body.reason, /re-scored/);
});
