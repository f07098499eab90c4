// A whole game in the browser, typed as real key events with the page's
// clock pinned: every picture the page presents is the reference game's,
// pixel for pixel in the table's colours, from the title through two lives,
// both prompts and the closing screen; then the end line, a page that threw
// nothing, and a reload that starts again at the title.
import assert from 'node:assert/strict';
import test from 'node:test';

import {assertCanvas, barLayout, keyName, launch, openPage, presentCount, reference, serve,
        waitForPresents} from './browser.mjs';

// A clock whose level ends both lives within some 130 turns.
const TIME = 1734000025;
// Title; start; at the continue prompt an ignored 'x', then space; after
// the second crash 'q'; at the game-over prompt an ignored 'Y', then 'n';
// the closing screen's key.
const KEYS = 'xsx qYnk';

test('a whole game shows the reference pictures and ends on the end line', async () => {
  const ref = await reference(TIME, KEYS);
  assert.equal(ref.end, 'ended');
  assert.equal(ref.waits.length, KEYS.length);
  ref.waits.forEach((w, i) => assert.ok(w.sure, `key ${i} would be typed before its wait`));

  const server = await serve();
  const {browser, close} = await launch();
  try {
    const {page, errors} = await openPage(browser, server.url, {time: TIME});
    assert.equal(await page.title(), 'QUORVEL');
    const icon = await page.evaluate(async () => {
      const link = document.querySelector('link[rel="icon"]');
      const response = await fetch(link.href);
      return {type: response.headers.get('content-type'), body: await response.text()};
    });
    assert.equal(icon.type, 'image/svg+xml');
    assert.match(icon.body, /<svg/);
    assert.equal(await page.evaluate(() => getComputedStyle(document.body).backgroundColor),
                 'rgb(0, 0, 0)');

    for (const [i, w] of ref.waits.entries()) {
      await waitForPresents(page, w.presents);
      assert.equal(await presentCount(page), w.presents, `presents before key ${i}`);
      await assertCanvas(page, w.picture, `wait for key ${i} (${keyName(w.code)})`);
      await page.keyboard.press(keyName(w.code));
    }

    await page.waitForFunction(() => /The game has ended/.test(document.getElementById('line').textContent),
                               {timeout: 10000});
    await assertCanvas(page, ref.endPicture, 'the last picture under the end line');
    const presents = await page.evaluate(() => window.quorvelPresents);
    const first = presents.findIndex((h, i) => h !== ref.presents[i]);
    assert.equal(first, -1, `present ${first} differs from the reference's`);
    assert.equal(presents.length, ref.presents.length);
    assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Play again');
    // The end line stays whole in the bar of the smallest window.
    await page.setViewport({width: 320, height: 240});
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    const layout = await page.evaluate(barLayout);
    assert.equal(layout.scrolls, false, `at the end the page scrolls, ${layout.scroll}`);
    assert.deepEqual(layout.out, [], `at the end, outside the bar at ${layout.bar}`);

    // Play again: a new run at the title.
    await Promise.all([page.waitForNavigation(), page.click('#line a')]);
    await waitForPresents(page, ref.waits[0].presents);
    await assertCanvas(page, ref.waits[0].picture, 'the title after the reload');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
    assert.deepEqual(errors, []);
  } finally {
    await close();
    server.close();
  }
});
