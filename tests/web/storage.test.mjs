// The data folder in the browser's storage at its corners: a full quota, a second tab beside a frozen
// one on a page with no Web Locks, site data cleared under an open tab, a browser with no IndexedDB.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { session, open, started, dump, until, startRun, stored, toggleSound, toggleSoundFromGameOver, untilPage, sleep, kNoAds } from './session.mjs';

let s;
before(async () => { s = await session(); });
after(async () => { if (s) await s.close(); });

// Every text the page's note line shows, in order, from the page's start.
const kWatchNotes = `() => {
  window.carrotNotes = [];
  new MutationObserver(() => {
    const note = document.getElementById('note');
    if (note && !note.hidden && note.textContent !== window.carrotNotes[window.carrotNotes.length - 1]) window.carrotNotes.push(note.textContent);
  }).observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
}`;
const notes = (page) => page.evaluate(() => window.carrotNotes);
const kNotKept = /Scores can't be saved on this device/;

// Left alone the runner soon meets a hurdle: a run that ends with a best score.
async function playToBestScore(page) {
  await startRun(page);
  return until(page, (d) => d.run.gamefailed && (d.prefs.highscore ?? 0) > 0, 'the run ends with a best score');
}

test('a full storage quota is said once and the store is written once there is room again', async () => {
  const context = await s.browser.createBrowserContext();
  const blank = await context.newPage();
  const cdp = await blank.createCDPSession();
  const origin = s.origin.replace(/\/$/, '');
  await cdp.send('Storage.overrideQuotaForOrigin', { origin, quotaSize: 2000 });
  const { page: game, errors } = await open(s.origin, kNoAds + '&seed=3', { context, beforeLoad: kWatchNotes });
  const ended = await playToBestScore(game);
  // The failed write ends (no sync waits for ever) and is said.
  await untilPage(game, () => Module.carrotStorage, (st) => st.failed >= 1 && !st.syncing, 'a failed write, over');
  await toggleSoundFromGameOver(game);  // a second write that fails too
  await untilPage(game, () => Module.carrotStorage, (st) => st.failed >= 2 && !st.syncing, 'a second failed write, over');
  const said = (await notes(game)).filter((n) => kNotKept.test(n));
  assert.equal(said.length, 1, `said once: ${JSON.stringify(await notes(game))}`);
  // Room again: the next write stores everything.
  await cdp.send('Storage.overrideQuotaForOrigin', { origin });
  const sound = await toggleSound(game);
  await stored(game);
  await game.reload();
  await started(game);
  const again = await dump(game);
  assert.equal(again.prefs.highscore, ended.prefs.highscore);
  assert.equal(again.prefs.SoundManager, sound);
  assert.deepEqual(errors, []);
  await context.close();
});

test('a second tab beside a frozen one on a page without Web Locks keeps its values in memory', async () => {
  const context = await s.browser.createBrowserContext();
  const noLocks = `() => Object.defineProperty(Navigator.prototype, 'locks', { get: () => undefined, configurable: true })`;
  const first = await open(s.origin, kNoAds, { context, beforeLoad: noLocks });
  assert.equal(await first.page.evaluate(() => navigator.locks), undefined);
  const cdp = await first.page.createCDPSession();
  await cdp.send('Page.setWebLifecycleState', { state: 'frozen' });
  await sleep(4000);  // longer than any heartbeat the frozen tab could not beat
  const second = await open(s.origin, kNoAds, { context, beforeLoad: noLocks });
  assert.equal(await second.page.evaluate(() => Module.carrotSecondTab), true, 'the second tab does not write');
  await cdp.send('Page.setWebLifecycleState', { state: 'active' });
  assert.equal(await first.page.evaluate(() => Module.carrotSecondTab), false, 'the first tab still writes');
  await first.page.bringToFront();
  const sound = await toggleSound(first.page);
  await stored(first.page);
  // A third tab, both others still open: in memory too; the stored settings are the first tab's.
  const third = await open(s.origin, kNoAds, { context, beforeLoad: noLocks });
  assert.equal(await third.page.evaluate(() => Module.carrotSecondTab), true);
  assert.equal((await dump(third.page)).prefs.SoundManager, sound);
  // Once the others are closed, a tab writes again.
  await first.page.close();
  await second.page.close();
  await third.page.close();
  const fourth = await open(s.origin, kNoAds, { context, beforeLoad: noLocks });
  assert.equal(await fourth.page.evaluate(() => Module.carrotSecondTab), false);
  assert.deepEqual([...first.errors, ...second.errors, ...third.errors, ...fourth.errors], []);
  await context.close();
});

test('site data cleared under an open tab: the next write stores the whole data folder again', async () => {
  const context = await s.browser.createBrowserContext();
  const { page, errors } = await open(s.origin, kNoAds + '&seed=3', { context });
  const ended = await playToBestScore(page);
  await stored(page);
  const cdp = await page.createCDPSession();
  await cdp.send('Storage.clearDataForOrigin', { origin: s.origin.replace(/\/$/, ''), storageTypes: 'indexeddb' });
  const before = await page.evaluate(() => Module.carrotStorage.stored);
  const sound = await toggleSoundFromGameOver(page);
  await stored(page, before + 1);
  await page.reload();
  await started(page);
  const again = await dump(page);
  assert.equal(again.prefs.highscore, ended.prefs.highscore, 'the best score, written before the clearing, is stored again');
  assert.equal(again.prefs.SoundManager, sound);
  assert.deepEqual(errors, []);
  await context.close();
});

for (const [label, what] of [
  ['has no IndexedDB', `() => Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true })`],
  ['throws on opening IndexedDB', `() => Object.defineProperty(window, 'indexedDB', { configurable: true,
    value: { open() { throw new DOMException('refused in this window', 'InvalidStateError'); } } })`],
]) {
  test(`a browser that ${label} plays in memory and says once that scores are not kept`, async () => {
    const context = await s.browser.createBrowserContext();
    const { page, errors } = await open(s.origin, kNoAds + '&seed=3', { context, beforeLoad: `() => { (${what})(); (${kWatchNotes})(); }` });
    assert.equal(await page.evaluate(() => Module.carrotStorage.mode), 'none');
    await playToBestScore(page);
    await toggleSoundFromGameOver(page);
    const said = (await notes(page)).filter((n) => kNotKept.test(n));
    assert.equal(said.length, 1, `said once: ${JSON.stringify(await notes(page))}`);
    assert.deepEqual(errors, []);
    await context.close();
  });
}
