// A page out of sight stands still as a minimised window does: hidden
// behind a second tab for longer than a life lasts, the game draws at most
// the turn under way, and shown again it plays on at its pace from the
// picture it stopped at.
import assert from 'node:assert/strict';
import test from 'node:test';

import {openPage, reference, session, sleep, waitForPresents} from './browser.mjs';

const TIME = 1734000025;
const [TITLE, START] = (await reference(TIME, 'xs')).waits;
// Each life of this level ends within some 65 turns of 160 ms.
const HIDDEN_MS = 14000;

const {server, browser} = await session();

const visibility = (page) => page.evaluate(() => document.visibilityState);
const presents = (page) => page.evaluate(() => ({hashes: window.quorvelPresents.slice(),
                                                 times: window.quorvelPresentTimes.slice()}));

function medianGap(times) {
  const gaps = times.slice(1).map((t, i) => t - times[i]).sort((a, b) => a - b);
  return gaps[Math.floor(gaps.length / 2)];
}

test('a hidden page keeps its delay waiting and plays on when shown', async () => {
  const {page, errors} = await openPage(browser, server.url, {time: TIME});
  await waitForPresents(page, TITLE.presents);
  await page.keyboard.press('x');
  await waitForPresents(page, START.presents);
  await page.keyboard.press('s');
  await waitForPresents(page, START.presents + 12, 20000);
  assert.equal(await visibility(page), 'visible');

  const other = await browser.newPage();
  await other.bringToFront();
  const before = await presents(page);
  assert.equal(await visibility(page), 'hidden', 'the second tab did not hide the game');
  const playing = medianGap(before.times.slice(START.presents + 2));
  assert.ok(playing >= 100, `turns came every ${playing} ms before hiding`);

  await sleep(HIDDEN_MS);
  const hidden = await presents(page);
  assert.ok(hidden.hashes.length <= before.hashes.length + 1,
            `${hidden.hashes.length - before.hashes.length} presents while hidden`);

  await page.bringToFront();
  assert.equal(await visibility(page), 'visible');
  await other.close();
  // Right after showing, the picture is the one before hiding or the turn
  // that was under way then.
  const shown = await presents(page);
  assert.ok(shown.hashes.length <= before.hashes.length + 1);
  assert.deepEqual(shown.hashes.slice(0, before.hashes.length), before.hashes);

  // Then it plays on, turn by turn at the pace it had.
  await waitForPresents(page, shown.hashes.length + 10, 20000);
  const after = await presents(page);
  const resumed = after.times.slice(shown.hashes.length);
  assert.ok(resumed[0] - after.times[shown.hashes.length - 1] >= 0);
  const pace = medianGap(resumed);
  assert.ok(pace >= playing * 0.7 && pace <= playing * 10,
            `turns every ${pace} ms after showing, ${playing} ms before hiding`);
  assert.deepEqual(errors, []);
  await page.close();
});
