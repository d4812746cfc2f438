// What the browser tests and figures share: the Chromium they run (Debian's, or CHROMIUM=path),
// headless on its software renderer, and a page hook they give the game.
import { execFileSync } from 'node:child_process';

export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch { /* next */ }
  }
  throw new Error('no chromium on PATH (scripts/web installs it; CHROMIUM=path chooses one)');
}

export function chromiumArgs() {
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--autoplay-policy=user-gesture-required'];
  // Chromium's sandbox cannot start as root; anyone else keeps it.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return args;
}

// A player past the first-run hints, whose run does not stop to wait for each gesture: the stored
// preferences say the hints were shown (kept as they are on a reload).
export const kHintsSeen = `(FS) => {
  const file = '/data/prefs.json';
  let prefs = {};
  if (FS.analyzePath(file).exists) prefs = JSON.parse(FS.readFile(file, { encoding: 'utf8' }));
  if (prefs.HintsShown !== 1) {
    prefs.HintsShown = 1;
    FS.writeFile(file, JSON.stringify(prefs));
  }
}`;

