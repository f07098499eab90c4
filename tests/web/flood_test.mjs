// Floods of keys typed as real key events, faster than the game reads them:
// in play, where the queue keeps the newest 255 for the drain before the
// game-over prompt (counted by the drain's time against its time for a
// known number of keys), and at a prompt, which takes and ignores each one;
// the prompt then answers the next key.
import assert from 'node:assert/strict';
import test from 'node:test';

import {assertCanvas, launch, openPage, presentCount, readCanvas, reference, serve, sleep,
        toRgba, waitForPresents, WIDTH} from './browser.mjs';

const TIME = 1734000025;
// The title, the start prompt, the game-over prompt and the closing screen
// as the reference shows them (the game of play_test.mjs).
const ref = await reference(TIME, 'xsx qYnk');
const [TITLE, START] = ref.waits;
const GAME_OVER = ref.waits[5];
const CLOSING = ref.waits[7];

// Types one letter key n times without waiting for each to be handled:
// key-down and key-up pairs all sent at once through the DevTools protocol,
// each a press of its own (puppeteer's own keyboard would send the downs of
// a key it holds down already as its repeats, which type nothing).
async function flood(page, key, n) {
  const cdp = await page.createCDPSession();
  const code = `Key${key.toUpperCase()}`;
  const press = {key, code, text: key, windowsVirtualKeyCode: key.toUpperCase().charCodeAt(0)};
  await Promise.all(Array.from({length: n}, async () => {
    await cdp.send('Input.dispatchKeyEvent', {type: 'keyDown', ...press});
    await cdp.send('Input.dispatchKeyEvent', {type: 'keyUp', key, code});
  }));
  await cdp.detach();
}

// Queues n 'q's at once: key events dispatched on the game's canvas in one
// task, so that the game takes none of them before the last is queued,
// however slowly a busy machine would type them.
const queueAtOnce = (page, n) => page.evaluate((k) => {
  const canvas = document.getElementById('screen');
  for (let i = 0; i < k; ++i) {
    canvas.dispatchEvent(new KeyboardEvent('keydown', {key: 'q', bubbles: true, cancelable: true}));
  }
}, n);

// Whether the canvas shows the game-over prompt's line.
const PROMPT_LINE = toRgba(GAME_OVER.picture);
async function showsGameOver(page) {
  const got = await readCanvas(page);
  for (let y = 60; y < 80; ++y) {
    for (let i = (y * WIDTH + 200) * 4; i < (y * WIDTH + 500) * 4; ++i) {
      if (got[i] !== PROMPT_LINE[i]) return false;
    }
  }
  return true;
}

// Ends play with n 'q's, typed by `type` (the first a turn takes ends the
// game, the drain takes the rest) and waits for the game-over prompt: the
// time from the end of the typing to it, in ms.
async function drainAfter(page, type, n, timeout) {
  await type(page, n);
  const typed = Date.now();
  // The canvas is read only after a present, so that the reading does not
  // slow the drain it times.
  let seen = -1;
  for (;;) {
    const presents = await presentCount(page);
    if (presents !== seen && await showsGameOver(page)) return Date.now() - typed;
    seen = presents;
    assert.ok(Date.now() - typed < timeout, `no game-over prompt ${timeout} ms after the keys`);
    await sleep(10);
  }
}

test('floods of 3000 keys in play and at a prompt keep at most 255 and the prompt answers', async () => {
  const server = await serve();
  const {browser, close} = await launch();
  try {
    const {page, errors} = await openPage(browser, server.url, {time: TIME});
    await waitForPresents(page, TITLE.presents);
    await page.keyboard.press('x');
    await waitForPresents(page, START.presents, 10000);
    await page.keyboard.press('s');
    await waitForPresents(page, START.presents + 2, 10000);

    // In play: the first 'q' a turn takes ends the game, and the keys still
    // waiting are drained at 50 ms each before the game-over prompt. With
    // 255 kept that is some 13 s after the flood; all 3000 would take 150 s.
    const drainMs = await drainAfter(page, (p, n) => flood(p, 'q', n), 3000, 120000);
    // The drain starts with the flood's first keys and takes keys while the
    // rest are typed, so on a busy machine the queue holds fewer than 255
    // when the typing ends; a hundred or more is still a full queue drained.
    assert.ok(drainMs >= 100 * 50, `the drain took ${drainMs} ms: far fewer than 255 keys were kept`);
    // The prompt's text, drawn on its black box over whatever was there.
    await assertCanvas(page, GAME_OVER.picture, 'the game-over prompt after the drain',
                       {left: 200, top: 60, right: 500, bottom: 80});

    // At the prompt every 'Y' is taken and ignored; 'n' then answers it.
    const prompt = await presentCount(page);
    await flood(page, 'Y', 3000);
    await sleep(300);
    assert.equal(await presentCount(page), prompt);

    // What one key of the drain costs in this browser now: a second game,
    // ended by 100 'q's queued at once, fewer than the queue holds, so that
    // the drain takes the 99 behind the first. The flood's drain, counted in those keys, kept
    // at most three times 255 (for a load that changes between the two); a
    // queue that kept the flood would hold thousands.
    await page.keyboard.press('y');
    await waitForPresents(page, prompt + 1, 30000);
    const start = await presentCount(page);
    await page.keyboard.press('s');
    await waitForPresents(page, start + 2, 30000);
    const knownMs = await drainAfter(page, queueAtOnce, 100, 60000);
    const kept = drainMs / (knownMs / 99);
    console.log(`drains: ${drainMs} ms for the flood, ${knownMs} ms for 99 keys: some ${Math.round(kept)} keys kept`);
    assert.ok(kept <= 3 * 255, `some ${Math.round(kept)} keys were kept, far more than 255`);

    const again = await presentCount(page);
    await page.keyboard.press('n');
    await waitForPresents(page, again + 1, 30000);
    await assertCanvas(page, CLOSING.picture, 'the closing screen after the flood at the prompt');
    await page.keyboard.press('k');
    await page.waitForFunction(
        () => /The game has ended/.test(document.getElementById('line').textContent),
        {timeout: 10000});
    assert.deepEqual(errors, []);
  } finally {
    await close();
    server.close();
  }
});
