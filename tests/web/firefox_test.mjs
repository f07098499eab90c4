// The page in Debian's Firefox ESR, Gecko being the second of the engines
// behind nearly every browser: the title pixel for pixel the reference's,
// keys as in the window (a typed key answers, arrows do not), play goes on,
// a game kept in the browser's storage across reloads, and the picture
// fitted into a laptop's and a phone's window.
import assert from 'node:assert/strict';
import test from 'node:test';

import {assertCanvas, barLayout, fitDifferences, launch, openPage, presentCount, reference,
        screenPixels, session, sleep, SMALL_WINDOWS, toRgba, waitForPresents} from './browser.mjs';

const TIME = 1734000025;
const [TITLE, START] = (await reference(TIME, 'xs')).waits;

const {server, browser} = await session(() => launch('firefox'));

test('the title, keys and play in Firefox as in the window', async () => {
  const {page, errors} = await openPage(browser, server.url, {time: TIME});
  await waitForPresents(page, TITLE.presents, 20000);
  await assertCanvas(page, TITLE.picture, 'the title in Firefox');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');

  // Arrows type nothing: the title stays.
  for (const key of ['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight']) await page.keyboard.press(key);
  await sleep(500);
  assert.equal(await presentCount(page), TITLE.presents, 'an arrow answered the title');

  // A typed key answers it, and 's' at the start prompt starts the play,
  // which presents turn after turn by itself.
  await page.keyboard.press('x');
  await waitForPresents(page, START.presents, 10000);
  await assertCanvas(page, START.picture, 'the start prompt in Firefox');
  await page.keyboard.press('s');
  await waitForPresents(page, START.presents + 20, 20000);
  assert.deepEqual(errors, []);
  await page.close();
});

test('a game is kept in the browser and there after a reload', async () => {
  const {page, errors} = await openPage(browser, server.url, {time: TIME});
  await waitForPresents(page, TITLE.presents, 20000);
  await page.evaluate(() => localStorage.removeItem('quorvel-games'));
  await page.keyboard.press('x');
  await waitForPresents(page, START.presents, 10000);
  await page.keyboard.press('s');
  await sleep(100);
  await page.keyboard.press('q');
  const kept = () => page.evaluate(() => localStorage.getItem('quorvel-games'));
  const until = Date.now() + 20000;
  while (!/\nlast /.test((await kept()) || '') && Date.now() < until) await sleep(50);
  assert.match((await kept()) || '',
               /\nbest 0 30 2024-12-12T10:40:25Z web (\S+)\nlast 0 30 2024-12-12T10:40:25Z web \1\n$/);
  await page.reload();
  await waitForPresents(page, TITLE.presents, 20000);
  await page.waitForFunction(() => document.getElementById('best').textContent === 'Best 0',
                             {timeout: 10000});
  assert.deepEqual(errors, []);
  await page.close();
});

test('the picture fills a laptop and a phone window in device pixels', async () => {
  for (const {what, viewport, fit} of [
           {what: 'a laptop, 1366 x 768', viewport: {width: 1366, height: 768},
            fit: {left: 198, top: 0, width: 970, height: 728}},
           {what: 'a phone-sized window at ratio 3',
            viewport: {width: 390, height: 844, deviceScaleFactor: 3},
            fit: {left: 0, top: 767, width: 1170, height: 877}},
       ]) {
    const {page, errors} = await openPage(browser, server.url, {
      time: TIME, hashes: false, prepare: (p) => p.setViewport(viewport)});
    await waitForPresents(page, TITLE.presents, 20000);
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    const ratio = viewport.deviceScaleFactor ?? 1;
    const shown = await page.evaluate(() => {
      const canvas = document.getElementById('screen');
      const root = document.documentElement;
      return {width: canvas.width, height: canvas.height, ratio: devicePixelRatio,
              scrollWidth: root.scrollWidth, scrollHeight: root.scrollHeight, innerWidth,
              innerHeight};
    });
    assert.equal(shown.ratio, ratio, what);
    assert.deepEqual([shown.width, shown.height],
                     [viewport.width * ratio, (viewport.height - 40) * ratio], what);
    assert.ok(shown.scrollWidth <= shown.innerWidth && shown.scrollHeight <= shown.innerHeight,
              `${what}: the page scrolls`);
    const {wrong, first} = fitDifferences(await screenPixels(page), toRgba(TITLE.picture), fit);
    assert.equal(wrong, 0, `${what}: ${wrong} screen pixels differ; first ${first}`);
    assert.deepEqual(errors, [], what);
    await page.close();
  }
});

test('no window of 320 x 240 or more scrolls, and the bar keeps its controls', async () => {
  for (const [width, height] of SMALL_WINDOWS) {
    const what = `${width} x ${height}`;
    const {page, errors} = await openPage(browser, server.url, {hashes: false, width, height});
    await waitForPresents(page, 1, 20000);
    await page.waitForFunction(() => !document.getElementById('bar').hidden, {timeout: 10000});
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    const layout = await page.evaluate(barLayout);
    assert.equal(layout.scrolls, false, `${what}: the page scrolls, ${layout.scroll}`);
    assert.deepEqual(layout.out, [], `${what}: outside the bar at ${layout.bar}`);
    assert.deepEqual(errors, [], what);
    await page.close();
  }
});
