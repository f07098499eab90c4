// The driver of the conformance table (tests/conformance/rows.txt) for the
// page: a test for each row that names web, run through the kit's probe on
// a page of its own, told what to do by ?probe=, in Chromium. What the
// probe says reaches the console; the page is read back by screenshots in
// the table's colour numbers, at a scale of 1 (a viewport of 640 x 520: the
// drawing area and the bar below it).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import test from 'node:test';

import {COLOURS, env, HEIGHT, launch, openPage, screenPixels, serve, sleep,
        WIDTH} from './browser.mjs';

// The rows that name web: their names and their NAME=VALUE words.
const ROWS = fs.readFileSync(env('QUORVEL_CONFORMANCE_ROWS'), 'utf8').split('\n')
  .map((line) => line.trim().split(/\s+/))
  .filter(([name]) => name && !name.startsWith('#'))
  .map(([name, backends, ...words]) => ({
    name,
    backends: (backends ?? '').split(','),
    values: Object.fromEntries(words.map((w) => [w.slice(0, w.indexOf('=')), w.slice(w.indexOf('=') + 1)])),
  }))
  .filter((row) => row.backends.includes('web'));

const server = await serve(env('QUORVEL_PROBE_DIR'));
const {browser, close} = await launch();
test.after(async () => {
  await close();
  await server.close();
});

const number = (row, key) => {
  const value = Number(row.values[key]);
  assert.ok(Number.isInteger(value), `row ${row.name} has no number ${key}`);
  return value;
};

// Waits until check() holds, polling; fails with what() after the timeout.
async function until(check, timeout, what) {
  const end = Date.now() + timeout;
  while (!check()) {
    if (Date.now() > end) assert.fail(what());
    await sleep(20);
  }
}

// Opens the probe doing what `what` asks and waits for its "ready". Its
// lines collect in `lines` as they come.
async function startProbe(what) {
  const lines = [];
  const {page, errors} = await openPage(browser, `${server.url}?probe=${encodeURIComponent(what)}`, {
    width: WIDTH, height: HEIGHT + 40, hashes: false,
    prepare: (p) => p.on('console', (m) => { if (m.type() === 'log') lines.push(m.text()); }),
  });
  await until(() => lines.includes('ready'), 20000, () => `the probe said ${JSON.stringify(lines)}`);
  return {page, errors, lines, said: () => lines.slice(lines.indexOf('ready') + 1)};
}

// The hash of the canvas the page shows (its drawing area at a scale of 1),
// as the kit's canvasHash names a canvas: FNV-1a of the colour numbers,
// 255 for a colour outside the table.
async function shownHash(page) {
  const screen = await screenPixels(page);
  const number = new Map(COLOURS.map(([r, g, b], i) => [(r << 16) | (g << 8) | b, i]));
  let h = 2166136261;
  for (let y = 0; y < HEIGHT; ++y) {
    for (let x = 0; x < WIDTH; ++x) {
      const i = (y * screen.width + x) * 4;
      const d = screen.data;
      const n = number.get((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]) ?? 255;
      h = Math.imul(h ^ n, 16777619) >>> 0;
    }
  }
  return h.toString(16).padStart(8, '0');
}

// Waits until the page shows a canvas whose hash is one of hashes().
async function expectShown(page, hashes, what) {
  let got = '';
  const end = Date.now() + 10000;
  do {
    got = await shownHash(page);
    if (hashes().includes(got)) return;
    await sleep(100);
  } while (Date.now() < end);
  assert.fail(`${what}: the page shows the canvas ${got}, not ${hashes().join(' ')}`);
}

// "tick N AT US HASH" lines as records.
const ticksOf = (lines) => lines.filter((l) => l.startsWith('tick ')).map((l) => {
  const [, n, at, us, hash] = l.split(' ');
  return {n: Number(n), at: Number(at), us: Number(us), hash};
});

// The median gap between ticks, in milliseconds on the probe's clock.
function medianGap(ticks) {
  const gaps = ticks.slice(1).map((t, i) => (t.at - ticks[i].at) / 1000).sort((a, b) => a - b);
  return gaps[Math.floor(gaps.length / 2)];
}

// The area the rectangles of a "present HASH RECTS" line cover.
const presentArea = (line) => line.split(' ').slice(2).map((r) => r.split(',').map(Number))
  .reduce((area, [l, t, r, b]) => area + (r - l) * (b - t), 0);

// Holds a key down for holdMs through the DevTools protocol, as a keyboard
// does: its key-down, its repeats every 50 ms, then its key-up.
async function holdKey(page, key, holdMs) {
  const cdp = await page.createCDPSession();
  await cdp.send('Input.dispatchKeyEvent', {type: 'keyDown', ...key});
  for (let held = 0; held < holdMs; held += 50) {
    await sleep(50);
    await cdp.send('Input.dispatchKeyEvent', {type: 'keyDown', ...key, autoRepeat: true});
  }
  await cdp.send('Input.dispatchKeyEvent', {type: 'keyUp', key: key.key, code: key.code});
  await cdp.detach();
}

const DRIVERS = {
  async held_key(row) {
    const holdMs = number(row, 'hold_ms'), presses = number(row, 'presses');
    for (const wait of row.values.waits.split(',')) {
      const {page, errors, said} = await startProbe(wait);
      await holdKey(page, {key: 'x', code: 'KeyX', text: 'x', windowsVirtualKeyCode: 88}, holdMs);
      await holdKey(page, {key: 'Backspace', code: 'Backspace', windowsVirtualKeyCode: 8}, holdMs);
      await page.keyboard.press('z');
      await until(() => said().includes('122'), 10000, () => `${wait}: read ${said()}`);
      assert.deepEqual(said(), ['120', '8', '122'], wait);
      for (let i = 0; i < presses; ++i) await page.keyboard.press('x');
      await page.keyboard.press('z');
      const want = ['120', '8', '122', ...Array(presses).fill('120'), '122'];
      await until(() => said().length >= want.length, 10000, () => `${wait}: read ${said()}`);
      assert.deepEqual(said(), want, wait);
      assert.deepEqual(errors, [], wait);
      await page.close();
    }
  },

  async present() {
    const {page, errors, said} = await startProbe('presents');
    const presents = () => said().filter((l) => l.startsWith('present '));
    await until(() => presents().length >= 1, 10000, () => `said ${said()}`);
    const first = presents()[0].split(' ')[1];
    await expectShown(page, () => [first], 'the first present');
    await page.keyboard.press('!');
    await until(() => presents().length >= 2, 10000, () => `after '!' said ${said()}`);
    assert.ok(said().includes('33'), 'the probe did not read the \'!\'');
    const line = presents()[1];
    const second = line.split(' ')[1];
    assert.notEqual(second, first, 'the change changed nothing');
    assert.ok(presentArea(line) < WIDTH * HEIGHT, `not a partial present: ${line}`);
    await expectShown(page, () => [second], 'the change\'s present');
    assert.deepEqual(errors, []);
    await page.close();
  },

  async delay(row) {
    const ms = number(row, 'ms'), calls = number(row, 'calls'), ceilingMs = number(row, 'ceiling_ms');
    const {page, errors, lines} = await startProbe(`ticks ${ms}`);
    await until(() => ticksOf(lines).length >= calls, calls * ceilingMs + 10000,
                () => `${ticksOf(lines).length} ticks`);
    for (const t of ticksOf(lines).slice(0, calls)) {
      assert.ok(t.us >= ms * 1000 && t.us <= ceilingMs * 1000,
                `tick ${t.n}: the delay of ${ms} ms took ${t.us} us`);
    }
    assert.deepEqual(errors, []);
    await page.close();
  },

  async getch(row) {
    const {page, errors, said} = await startProbe('keys');
    await sleep(number(row, 'quiet_ms'));
    assert.deepEqual(said(), [], 'getch returned with no key typed');
    await page.keyboard.press('k');
    await until(() => said().length >= 1, number(row, 'within_ms'), () => 'getch did not return');
    assert.deepEqual(said(), ['107']);
    assert.deepEqual(errors, []);
    await page.close();
  },

  async pause(row) {
    const ms = number(row, 'ms'), before = number(row, 'before'), after = number(row, 'after');
    const hiddenMs = number(row, 'hidden_ms');
    const {page, errors, lines} = await startProbe(`ticks ${ms}`);
    const ticks = () => ticksOf(lines);
    await until(() => ticks().length >= before, before * ms * 10 + 10000, () => `${ticks().length} ticks`);
    const pace = medianGap(ticks().slice(0, before));
    assert.ok(pace >= 0.6 * ms, `ticks every ${pace} ms before the page was hidden`);

    // Out of sight behind a second tab.
    const other = await browser.newPage();
    await other.bringToFront();
    const gone = Date.now();
    assert.equal(await page.evaluate(() => document.visibilityState), 'hidden',
                 'the second tab did not hide the probe');
    const whenGone = ticks().length;
    await sleep(hiddenMs);
    const whenBack = ticks().length;
    const back = Date.now();
    assert.ok(whenBack - whenGone <= 1, `${whenBack - whenGone} ticks ended while hidden`);
    await page.bringToFront();
    await other.close();
    assert.equal(await page.evaluate(() => document.visibilityState), 'visible');

    // The page shows the canvas of a tick from when it went on.
    await expectShown(page, () => ticks().filter((t) => t.n >= whenGone).map((t) => t.hash),
                      'the page shown again');

    // Then on at its pace: the tick under way stood still while the page
    // was hidden, and those after it come as before.
    const resumedFrom = ticks().length;
    await until(() => ticks().length >= resumedFrom + after, after * ms * 10 + 20000,
                () => `${ticks().length - resumedFrom} ticks after showing`);
    const awayMs = back - gone;
    const longest = Math.max(...ticks().filter((t) => t.n > whenGone).map((t) => t.us));
    assert.ok(longest >= (ms + 0.7 * awayMs) * 1000,
              `no tick stood still while hidden: the longest took ${longest} us, away ${awayMs} ms`);
    assert.ok(longest <= (ms + awayMs + 60000) * 1000, `a tick took ${longest} us`);
    const resumed = medianGap(ticks().slice(resumedFrom, resumedFrom + after));
    assert.ok(resumed >= 0.7 * pace && resumed <= 10 * pace,
              `ticks every ${resumed} ms after showing, every ${pace} ms before`);
    assert.deepEqual(errors, []);
    await page.close();
  },
};

assert.ok(ROWS.length > 0, 'no row of the table names web');
for (const row of ROWS) {
  test(row.name, async () => {
    assert.ok(DRIVERS[row.name], `the page's driver has no case for the row ${row.name}`);
    await DRIVERS[row.name](row);
  });
}
