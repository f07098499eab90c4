// Keys in the browser, typed as real key events: keys that type nothing the
// game reads answer nothing and keep their meaning for the browser; the
// keys the game takes, a Latin-1 letter among them, do nothing else on the
// page, a held key's repeats too; a Russian letter types the US layout's
// character of its key; the arrows steer once the page's setting is on,
// which it remembers.
import assert from 'node:assert/strict';
import test from 'node:test';

import {assertCanvas, COURSE, headCount, openPage, presentCount, reference, session, sleep,
        waitForPresents, waitForSteps} from './browser.mjs';

const TIME = 1734000025;
// The title and the start prompt as the reference shows them.
const [TITLE, START] = (await reference(TIME, 'xs')).waits;

const {server, browser} = await session();

// Every keydown that reaches the window, and whether the page kept the
// browser from acting on it.
const recordKeys = (page) => page.evaluate(() => {
  window.quorvelKeys = [];
  window.addEventListener('keydown', (e) => window.quorvelKeys.push([e.key, e.defaultPrevented]));
});
const recordedKeys = (page) => page.evaluate(() => window.quorvelKeys.splice(0));

async function chord(page, modifier, key) {
  await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  await page.keyboard.up(modifier);
}

// A key of a keyboard layout that types ch (puppeteer's own layout is US
// English), as a real key event through the DevTools protocol.
async function typeCharacter(page, ch) {
  const cdp = await page.createCDPSession();
  await cdp.send('Input.dispatchKeyEvent', {type: 'keyDown', key: ch, text: ch, unmodifiedText: ch});
  await cdp.send('Input.dispatchKeyEvent', {type: 'keyUp', key: ch});
  await cdp.detach();
}

test('keys that type nothing answer nothing; the keys the game takes stay in the game', async () => {
  // Too small for the canvas: the page could scroll.
  const {page, errors} = await openPage(browser, server.url, {time: TIME, width: 500, height: 300});
  await waitForPresents(page, TITLE.presents);
  await recordKeys(page);

  const named = ['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'Home', 'End', 'PageUp',
                 'Insert', 'Delete', 'Clear', 'F1', 'F2', 'F3', 'F4', 'F6', 'F7', 'F8', 'F9', 'F10',
                 'Shift', 'Control', 'Alt', 'Meta', 'CapsLock', 'NumLock'];
  for (const key of named) await page.keyboard.press(key);
  for (const [modifier, key] of [['Alt', 'x'], ['Control', 'x'], ['Meta', 'x'], ['Control', 'r'],
                                 ['Control', 'w'], ['Alt', 'ArrowLeft']]) {
    await chord(page, modifier, key);
  }
  // A character beyond Latin-1 is nothing the game can read either.
  await typeCharacter(page, '€');
  await sleep(500);
  assert.equal(await presentCount(page), TITLE.presents, 'something answered "Press any key..."');
  await assertCanvas(page, TITLE.picture, 'the title after keys that type nothing');
  const passed = await recordedKeys(page);
  assert.ok(passed.length >= named.length + 7, `only ${passed.length} key events reached the page`);
  assert.deepEqual(passed.filter(([, prevented]) => prevented), [],
                   'the page kept the browser from acting on keys the game does not take');

  // Tab answers the title and leaves the focus on the game.
  await page.keyboard.press('Tab');
  await waitForPresents(page, START.presents, 10000);
  await assertCanvas(page, START.picture, 'the start prompt after Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');

  // A Latin-1 letter of another layout answers the start prompt; in play
  // the space bar does not scroll the page.
  await typeCharacter(page, 'é');
  await waitForPresents(page, START.presents + 2, 10000);
  // The picture always fits the window, so the page is made taller than
  // the window here, for the space bar to have something to scroll.
  await page.evaluate(() => { document.body.style.height = `${3 * innerHeight}px`; });
  assert.equal(await page.evaluate(() => document.scrollingElement.scrollHeight > innerHeight), true);
  await page.keyboard.press('Space');
  await sleep(300);
  assert.equal(await page.evaluate(() => scrollY), 0, 'the space bar scrolled the page');
  assert.deepEqual(await recordedKeys(page), [['Tab', true], ['é', true], [' ', true]]);
  assert.deepEqual(errors, []);
  await page.close();
});

// Key events through the DevTools protocol, as a keyboard sends them.
async function sendKeys(page, events) {
  const cdp = await page.createCDPSession();
  for (const e of events) await cdp.send('Input.dispatchKeyEvent', e);
  await cdp.detach();
}

test('a held key\'s repeats stay in the game; a letter beyond Latin-1 types its US key', async () => {
  const {page, errors} = await openPage(browser, server.url, {time: TIME});
  await waitForPresents(page, TITLE.presents);
  await recordKeys(page);

  // 'x' held down: its key-down, then ten of the keyboard's repeats. The
  // first answers the title; the repeats type nothing (the conformance
  // table's held_key row), but they are the game's key all the same: kept
  // from the browser.
  const x = {key: 'x', code: 'KeyX', text: 'x', windowsVirtualKeyCode: 88};
  await sendKeys(page, [{type: 'keyDown', ...x},
                        ...Array(10).fill({type: 'keyDown', ...x, autoRepeat: true}),
                        {type: 'keyUp', key: 'x', code: 'KeyX'}]);
  await waitForPresents(page, START.presents, 10000);
  assert.deepEqual(await recordedKeys(page), Array(11).fill(['x', true]));

  // A Russian letter on the key marked S, which the game could not read,
  // is an 's' and starts play.
  await sendKeys(page, [{type: 'keyDown', key: 'ы', code: 'KeyS', text: 'ы'},
                        {type: 'keyUp', key: 'ы', code: 'KeyS'}]);
  await waitForPresents(page, START.presents + 2, 10000);
  assert.deepEqual(await recordedKeys(page), [['ы', true]]);
  assert.deepEqual(errors, []);
  await page.close();
});

test('with "Arrow keys steer" on, remembered, each arrow steers', async () => {
  const {page, errors} = await openPage(browser, server.url, {time: TIME});
  await waitForPresents(page, TITLE.presents);
  // The page keeps the setting in its settings (docs/player-data.md).
  const setting = () => page.evaluate(() => {
    const kept = /\narrow-keys (yes|no)\n/.exec(localStorage.getItem('quorvel-settings') || '');
    return {checked: document.getElementById('arrows').checked, stored: kept ? kept[1] : null};
  });
  assert.deepEqual(await setting(), {checked: false, stored: null}, 'on by default');
  await page.click('#arrows');
  assert.deepEqual(await setting(), {checked: true, stored: 'yes'});
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');

  // Remembered over a reload; an arrow answers the title and the start prompt.
  await page.reload();
  await waitForPresents(page, TITLE.presents);
  assert.deepEqual(await setting(), {checked: true, stored: 'yes'});
  await page.evaluate(() => { Module.kitKeys = []; Module.onKeyQueued = (code) => Module.kitKeys.push(code); });
  await page.keyboard.press('ArrowLeft');
  await waitForPresents(page, START.presents, 10000);
  await assertCanvas(page, START.picture, 'the start prompt after an arrow');
  await page.keyboard.press('ArrowUp');

  const ARROWS = {'8': 'ArrowUp', '2': 'ArrowDown', '4': 'ArrowLeft', '6': 'ArrowRight'};
  for (const [key, turns] of COURSE) {
    const from = await headCount(page);
    await page.keyboard.press(ARROWS[key]);
    await waitForSteps(page, key, turns, from);
  }
  assert.deepEqual(await page.evaluate(() => Module.kitKeys.map((c) => String.fromCharCode(c))),
                   ['4', '8', ...COURSE.map(([key]) => key)]);

  // Off again, the arrows are nothing to the game.
  await page.click('#arrows');
  assert.deepEqual(await setting(), {checked: false, stored: 'no'});
  await recordKeys(page);
  await page.keyboard.press('ArrowUp');
  assert.deepEqual(await recordedKeys(page), [['ArrowUp', false]]);
  assert.deepEqual(errors, []);
  await page.close();
});
