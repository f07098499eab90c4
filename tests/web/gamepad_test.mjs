// A gamepad on the page, scripted through navigator.getGamepads: each
// button and direction types its key once a press, however long it is held;
// the stick one key a change of direction outside its dead zone; a whole
// game from the title to the end line by gamepad alone; and no timer or
// frame asked for while no gamepad is connected.
import assert from 'node:assert/strict';
import test from 'node:test';

import {assertCanvas, openPage, reference, session, sleep, waitForPresents} from './browser.mjs';

const TIME = 1734000025;
const [TITLE, START] = (await reference(TIME, 'xs')).waits;

const {server, browser} = await session();

// Before the page's scripts: a gamepad the test moves, and a count of the
// timers and animation frames the page asks for.
const scriptedPads = (page) => page.evaluateOnNewDocument(() => {
  window.quorvelPads = [];
  navigator.getGamepads = () => window.quorvelPads.slice();
  window.quorvelTimers = 0;
  for (const name of ['setTimeout', 'setInterval', 'requestAnimationFrame']) {
    const original = window[name];
    window[name] = function (...args) {
      ++window.quorvelTimers;
      return original.apply(window, args);
    };
  }
});

const connect = (page) => page.evaluate(() => {
  window.quorvelPads = [{index: 0, id: 'scripted', connected: true, mapping: 'standard',
                         buttons: Array.from({length: 17}, () => ({pressed: false, value: 0})),
                         axes: [0, 0, 0, 0]}];
  window.dispatchEvent(new Event('gamepadconnected'));
  Module.kitKeys = []; Module.onKeyQueued = (code) => Module.kitKeys.push(code);
});
const disconnect = (page) => page.evaluate(() => {
  window.quorvelPads = [];
  window.dispatchEvent(new Event('gamepaddisconnected'));
});
const queued = (page) => page.evaluate(() => Module.kitKeys.splice(0));
const timers = (page) => page.evaluate(() => window.quorvelTimers);

// Whether the page asks for no timer or frame over half a second.
async function still(page) {
  const before = await timers(page);
  await sleep(500);
  return await timers(page) === before;
}

// Holds a button for some frames, lets it go, and returns what it queued.
async function press(page, button) {
  await page.evaluate((b) => { window.quorvelPads[0].buttons[b] = {pressed: true, value: 1}; }, button);
  await sleep(150);
  await page.evaluate((b) => { window.quorvelPads[0].buttons[b] = {pressed: false, value: 0}; }, button);
  await sleep(100);
  return queued(page);
}

async function stick(page, x, y) {
  await page.evaluate((ax, ay) => { window.quorvelPads[0].axes = [ax, ay, 0, 0]; }, x, y);
  await sleep(100);
}

const key = (ch) => ch.charCodeAt(0);
const BUTTONS = {A: 0, B: 1, X: 2, Y: 3, START: 9, UP: 12, DOWN: 13, LEFT: 14, RIGHT: 15};

test('a whole game by gamepad: each button and direction types its key once', async () => {
  const {page, errors} = await openPage(browser, server.url, {time: TIME, prepare: scriptedPads});
  await waitForPresents(page, TITLE.presents);
  assert.ok(await still(page), 'the page runs timers with no gamepad');

  await connect(page);
  assert.ok(!(await still(page)), 'a connected gamepad is not polled');
  assert.deepEqual(await press(page, BUTTONS.A), [32]);
  await waitForPresents(page, START.presents, 10000);
  await assertCanvas(page, START.picture, 'the start prompt after A');
  assert.deepEqual(await press(page, BUTTONS.START), [32]);

  // In play: the D-pad steers; Y and X are nothing to the game here.
  for (const [button, ch] of [['UP', '8'], ['LEFT', '4'], ['DOWN', '2'], ['RIGHT', '6'],
                              ['Y', 'y'], ['X', 'n']]) {
    assert.deepEqual(await press(page, BUTTONS[button]), [key(ch)], button);
  }
  // The stick: a key when its direction changes, none for moves within a
  // direction, inside the dead zone or back to rest.
  for (const [x, y, want] of [[0, -0.9, '8'], [0.2, -1, ''], [0, 0, ''], [0, -0.8, '8'],
                              [0.3, 0.2, ''], [0.9, 0.1, '6'], [0.95, -0.3, ''],
                              [-0.7, 0.6, '4'], [-0.2, 0.9, '2'], [0, 0, '']]) {
    await stick(page, x, y);
    assert.deepEqual(await queued(page), want ? [key(want)] : [], `stick at ${x}, ${y}`);
  }
  // B (ESC) ends the game; X ('n') declines another; A closes.
  const before = await page.evaluate(() => window.quorvelPresents.length);
  assert.deepEqual(await press(page, BUTTONS.B), [27]);
  await waitForPresents(page, before + 1, 10000);
  await sleep(500);
  assert.deepEqual(await press(page, BUTTONS.X), [key('n')]);
  await sleep(300);
  // The line may tell where the game ranks; the end line comes only with A.
  assert.doesNotMatch(await page.$eval('#line', (l) => l.textContent), /The game has ended/,
                      'the game ended before A');
  assert.deepEqual(await press(page, BUTTONS.A), [32]);
  await page.waitForFunction(() => /The game has ended/.test(document.getElementById('line').textContent),
                             {timeout: 10000});

  // Disconnected, the poll stops.
  await disconnect(page);
  await sleep(200);
  assert.ok(await still(page), 'the page still polls');
  assert.deepEqual(errors, []);
  await page.close();
});
