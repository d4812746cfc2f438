// A real games server for the browser tests: carrot-board on SQLite in a folder of the test's, verifying
// browser runs with the browser's build under Node. Needs build/carrot-board (scripts/setup) and
// build-web/carrot-lane-node.js (scripts/web); CARROT_BOARD and CARROT_WEB_DIR choose others.
import { spawn } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const webDir = process.env.CARROT_WEB_DIR || path.join(here, '..', '..', 'build-web');
export const boardProgram = process.env.CARROT_BOARD || path.join(here, '..', '..', 'build', 'carrot-board');
export const nodeGame = path.join(webDir, 'carrot-lane-node.js');

// The server started on a free port with its store in `dir`: `{ base, origin, stop() }`, `base` its
// API's address (http://127.0.0.1:N/v1), `origin` the server's own.
export async function startBoard(dir) {
  const board = spawn(boardProgram, ['--db', path.join(dir, 'board.sqlite'), '--listen', '127.0.0.1:0',
    '--node-game', nodeGame, '--node', process.execPath], { stdio: ['ignore', 'pipe', 'inherit'] });
  const base = await new Promise((resolve, reject) => {
    let said = '';
    board.stdout.on('data', (b) => {
      said += b;
      const m = said.match(/listening on (http:\/\/127\.0\.0\.1:\d+\/v1)/);
      if (m) resolve(m[1]);
    });
    board.on('exit', (code) => reject(new Error(`carrot-board stopped (${code})`)));
  });
  return { base, origin: base.replace(/\/v1$/, ''), stop: () => board.kill('SIGTERM') };
}
