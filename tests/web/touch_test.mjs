// A whole game by touch alone on a phone, in portrait and in landscape:
// taps answer the title, the instructions, the continue prompt and the
// closing screen; swipes on the picture and the pad steer, each checked by
// the key it queues and by the cells the serpent's head then moves through;
// Quit ends the game and N declines another; the page never scrolls, and
// the controls, at least 48 CSS pixels each and showing their press, lie
// inside the viewport and off the field.
import assert from 'node:assert/strict';
import test from 'node:test';

import {assertCanvas, COURSE, headCount, openPage, reference, screenPixels, session, sleep,
        waitForPresents, waitForSteps} from './browser.mjs';

const TIME = 1734000025;
const [TITLE, START] = (await reference(TIME, 'xs')).waits;

const {server, browser} = await session();

const PHONES = [
  {what: 'portrait', width: 390, height: 844},
  {what: 'landscape', width: 844, height: 390},
];

// What the kit queued through the page's controls since the last look.
const queued = (page) => page.evaluate(() => Module.kitKeys.splice(0).map((c) => String.fromCharCode(c)));

const box = (page, selector) => page.$eval(selector, (e) => {
  const r = e.getBoundingClientRect();
  return {left: r.left, top: r.top, right: r.right, bottom: r.bottom};
});

// The field as shown: the box of the green wall's pixels in a screenshot,
// in CSS pixels.
async function fieldBox(page, ratio) {
  const {width, height, data} = await screenPixels(page);
  let left = Infinity, top = Infinity, right = -1, bottom = -1;
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const i = (y * width + x) * 4;
      if (data[i] !== 0 || data[i + 1] !== 255 || data[i + 2] !== 0) continue;
      left = Math.min(left, x);
      right = Math.max(right, x + 1);
      top = Math.min(top, y);
      bottom = Math.max(bottom, y + 1);
    }
  }
  return {left: left / ratio, top: top / ratio, right: right / ratio, bottom: bottom / ratio};
}

const overlap = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

async function tapPicture(page) {
  const r = await box(page, '#screen');
  await page.touchscreen.tap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// A swipe from the picture's middle, 60 CSS pixels the way the key steers.
async function swipe(page, key) {
  const r = await box(page, '#screen');
  const x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
  const [dy, dx] = {'8': [-1, 0], '2': [1, 0], '4': [0, -1], '6': [0, 1]}[key];
  await page.touchscreen.touchStart(x, y);
  for (let step = 1; step <= 4; ++step) await page.touchscreen.touchMove(x + dx * 15 * step, y + dy * 15 * step);
  await page.touchscreen.touchEnd();
}

async function tapButton(page, name) {
  const r = await box(page, `button[aria-label="${name}"]`);
  await page.touchscreen.tap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// Waits until the game has presented nothing for a while: it waits for a key.
async function waitForQuiet(page, timeout = 60000) {
  await page.waitForFunction(() => {
    const t = window.quorvelPresentTimes;
    return t.length && performance.now() - t[t.length - 1] > 1500;
  }, {polling: 100, timeout});
}

const PAD = {'8': 'Up', '2': 'Down', '4': 'Left', '6': 'Right'};

for (const {what, width, height} of PHONES) {
  test(`a whole game by touch alone, ${what}`, async () => {
    const {page, errors} = await openPage(browser, server.url, {
      time: TIME, width, height,
      viewport: {isMobile: true, hasTouch: true, deviceScaleFactor: 3},
    });
    await waitForPresents(page, TITLE.presents);
    await page.evaluate(() => { Module.kitKeys = []; Module.onKeyQueued = (code) => Module.kitKeys.push(code); });
    const scrolled = () => page.evaluate(() => [scrollX, scrollY, document.scrollingElement.scrollTop]);

    // A tap at the title and one at the instructions.
    await tapPicture(page);
    await waitForPresents(page, START.presents, 10000);
    await assertCanvas(page, START.picture, `${what}: the start prompt after a tap`);
    assert.deepEqual(await queued(page), [' ']);

    // The controls: shown, big enough, inside the viewport, off the field.
    const field = await fieldBox(page, 3);
    assert.ok(field.right - field.left > 100, `${what}: no field found on the screen`);
    const names = ['Up', 'Down', 'Left', 'Right', 'Y', 'N', 'Quit'];
    for (const name of names) {
      const r = await box(page, `button[aria-label="${name}"]`);
      assert.ok(r.right - r.left >= 48 && r.bottom - r.top >= 48, `${what}: ${name} is too small`);
      assert.ok(r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height,
                `${what}: ${name} is outside the viewport`);
      assert.ok(!overlap(r, field), `${what}: ${name} lies over the field`);
    }
    const picture = await box(page, '#screen');
    if (what === 'portrait') {
      assert.ok((await box(page, '#touch-pad')).top >= field.bottom, 'the pad is not below the picture');
    } else {
      assert.ok((await box(page, '#touch-pad')).right <= field.left, 'the pad is not left of the picture');
      assert.ok((await box(page, '#touch-answers')).left >= field.right,
                'Y, N and Quit are not right of the picture');
    }
    assert.ok(picture.right <= width && picture.bottom <= height);
    // The picture and the controls take no browser gesture; the rest of
    // the page keeps the browser's own (Lighthouse holds that it zooms).
    const gestures = await page.evaluate(() => Object.fromEntries(
        ['body', '#screen', '#touch-pad', '#touch-answers', 'button[aria-label="Up"]',
         'button[aria-label="Quit"]'].map((s) => [s, getComputedStyle(document.querySelector(s)).touchAction])));
    assert.deepEqual(gestures, {'body': 'auto', '#screen': 'none', '#touch-pad': 'none',
                                '#touch-answers': 'none', 'button[aria-label="Up"]': 'none',
                                'button[aria-label="Quit"]': 'none'}, what);

    await tapPicture(page);
    await sleep(300);
    assert.deepEqual(await queued(page), [' ']);

    // The first life steered by swipes, until it crashes.
    for (const [key, turns] of COURSE) {
      const from = await headCount(page);
      await swipe(page, key);
      await waitForSteps(page, key, turns, from);
      assert.deepEqual(await queued(page), [key], `${what}: a swipe for ${key}`);
    }
    await waitForQuiet(page);
    assert.deepEqual(await scrolled(), [0, 0, 0], `${what}: the page scrolled`);

    // A tap to continue; the second life steered by the pad, with each
    // button showing its press while held.
    await tapPicture(page);
    await sleep(300);
    assert.deepEqual(await queued(page), [' ']);
    for (const [key, turns] of COURSE) {
      const from = await headCount(page);
      await tapButton(page, PAD[key]);
      await waitForSteps(page, key, turns, from);
      assert.deepEqual(await queued(page), [key], `${what}: the pad's ${PAD[key]}`);
    }
    const y = await box(page, 'button[aria-label="Y"]');
    const colour = () => page.$eval('button[aria-label="Y"]', (b) => getComputedStyle(b).backgroundColor);
    const idle = await colour();
    await page.touchscreen.touchStart((y.left + y.right) / 2, (y.top + y.bottom) / 2);
    assert.deepEqual(await queued(page), ['y'], 'Y types on touch start');
    assert.notEqual(await colour(), idle, 'Y shows no press');
    await page.touchscreen.touchEnd();
    assert.equal(await colour(), idle);

    // Quit ends the game, N at the prompt declines another, a tap closes.
    await tapButton(page, 'Quit');
    await waitForQuiet(page);
    assert.deepEqual(await queued(page), ['\x1b']);
    await tapButton(page, 'N');
    await waitForQuiet(page);
    assert.deepEqual(await queued(page), ['n']);
    // The line may tell where the game ranks; the end line comes only with the tap.
    assert.doesNotMatch(await page.$eval('#line', (l) => l.textContent), /The game has ended/);
    await tapPicture(page);
    await page.waitForFunction(() => /The game has ended/.test(document.getElementById('line').textContent),
                               {timeout: 10000});
    assert.deepEqual(await scrolled(), [0, 0, 0], `${what}: the page scrolled`);
    assert.deepEqual(errors, []);
    await page.close();
  });
}

// Fingers on the screen, told apart by `id`. DevTools takes every finger
// still down in each event and lifts one by leaving it out; touchEnd lifts
// them all, so it is sent for the last finger only.
async function fingers(page, steps) {
  const cdp = await page.createCDPSession();
  const down = new Map();
  for (const [type, id, x, y] of steps) {
    if (type === 'touchEnd') {
      down.delete(id);
    } else {
      down.set(id, {id, x: Math.round(x), y: Math.round(y)});
    }
    const last = type === 'touchEnd' && down.size === 0;
    await cdp.send('Input.dispatchTouchEvent', {
      type: last ? 'touchEnd' : type === 'touchEnd' ? 'touchMove' : type,
      touchPoints: [...down.values()]});
  }
  await cdp.detach();
}

test('a second finger neither swipes nor taps: the first finger alone counts', async () => {
  const {page, errors} = await openPage(browser, server.url, {
    time: TIME, width: 390, height: 844,
    viewport: {isMobile: true, hasTouch: true, deviceScaleFactor: 3},
  });
  await waitForPresents(page, TITLE.presents);
  const r = await box(page, '#screen');
  const x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
  const A = 1, B = 2;
  for (const {what, steps, keys} of [
           {what: 'a spread, the first finger going left',
            steps: [['touchStart', A, x, y], ['touchStart', B, x + 10, y],
                    ['touchMove', B, x + 40, y], ['touchMove', B, x + 70, y],
                    ['touchMove', A, x - 20, y], ['touchMove', A, x - 50, y],
                    ['touchEnd', B], ['touchEnd', A]],
            keys: ['4']},
           {what: 'the first finger still, the second swiping',
            steps: [['touchStart', A, x, y], ['touchStart', B, x, y + 10],
                    ['touchMove', B, x, y + 40], ['touchMove', B, x, y + 80],
                    ['touchEnd', B], ['touchEnd', A]],
            keys: [' ']},
           {what: 'the second finger tapping while the first swipes up',
            steps: [['touchStart', A, x, y], ['touchStart', B, x + 50, y],
                    ['touchEnd', B], ['touchMove', A, x, y - 20], ['touchMove', A, x, y - 50],
                    ['touchEnd', A]],
            keys: ['8']},
           {what: 'the second finger swiping on after the first has left',
            steps: [['touchStart', A, x, y], ['touchStart', B, x, y + 10], ['touchEnd', A],
                    ['touchMove', B, x + 40, y + 10], ['touchMove', B, x + 80, y + 10],
                    ['touchEnd', B]],
            keys: [' ']},
       ]) {
    await page.evaluate(() => { Module.kitKeys = []; Module.onKeyQueued = (code) => Module.kitKeys.push(code); });
    await fingers(page, steps);
    await sleep(100);
    assert.deepEqual(await queued(page), keys, what);
  }
  assert.deepEqual(errors, []);
  await page.close();
});
