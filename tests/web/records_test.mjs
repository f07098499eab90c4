// The player's data on the page: a game that ends is kept in the browser's
// storage for the page's origin and told in the bar, whose best score opens
// the table beside the picture; it is there after a reload; two tabs ending
// games at once both keep theirs; bad data is kept aside with one line;
// storage switched off or full is said once and the game plays to its end;
// the page's older setting is upgraded, "Forget the settings" forgets them,
// and the bar still fits a window of 320 x 240.
import assert from 'node:assert/strict';
import test from 'node:test';

import {openPage, reference, session, sleep, waitForPresents} from './browser.mjs';

const TIME = 1734000025;  // 2024-12-12T10:40:25Z, pinned as the page's clock
const [TITLE, START] = (await reference(TIME, 'xs')).waits;

const {server, browser} = await session();

const stored = (page, key) => page.evaluate((k) => localStorage.getItem(k), key);
const bar = (page) => page.evaluate(() => ({
  line: document.getElementById('line').textContent,
  best: document.getElementById('best').hidden ? null : document.getElementById('best').textContent,
}));
const bestLines = (text) => (text || '').split('\n').filter((l) => l.startsWith('best '));

// Waits until `check` holds on the page or the time is up.
async function until(page, check, what, timeout = 20000) {
  const deadline = Date.now() + timeout;
  for (;;) {
    if (await check()) return;
    if (Date.now() > deadline) assert.fail(`${what}: not within ${timeout} ms`);
    await sleep(50);
  }
}

// Games quit at once from the start prompt: 's', 'q' in the first turn,
// then at the game-over prompt (once the game is kept) 'y' for the next,
// 'n' and the closing screen's key after the last.
async function quickGames(page, count, keptBefore = 0) {
  for (let g = 0; g < count; ++g) {
    await page.keyboard.press('s');
    await sleep(100);
    await page.keyboard.press('q');
    await until(page, async () => {
      const last = /\nlast /.test((await stored(page, 'quorvel-games')) || '');
      return last && bestLines(await stored(page, 'quorvel-games')).length >= Math.min(10, keptBefore + g + 1);
    }, `game ${g + 1} kept`);
    await sleep(300);
    await page.keyboard.press(g + 1 < count ? 'y' : 'n');
    await sleep(300);
  }
  await page.keyboard.press('k');
  await page.waitForFunction(() => /The game has ended/.test(document.getElementById('line').textContent),
                             {timeout: 10000});
}

async function toStart(page) {
  await waitForPresents(page, TITLE.presents, 20000);
  await page.keyboard.press('x');
  await waitForPresents(page, START.presents, 10000);
}

test('a game is kept, told in the bar, listed beside the picture and there after a reload', async () => {
  const {page, errors} = await openPage(browser, server.url, {time: TIME});
  await toStart(page);
  assert.equal((await bar(page)).best, null, 'no best score before any game');
  await page.keyboard.press('s');
  await sleep(100);
  await page.keyboard.press('q');
  await until(page, async () => (await stored(page, 'quorvel-games')) !== null, 'the game kept');
  // The game as best and as last, with the recording kept beside the table
  // under the name both give it.
  const games = await stored(page, 'quorvel-games');
  const kept = games.match(new RegExp(
      '^quorvel games 1\n' +
      '# The ten best games, best first, then the last game played: score, length,\n' +
      '# when \\(UTC\\), platform, recording beside this file \\(- for none\\)\\.\n' +
      'best 0 30 2024-12-12T10:40:25Z web (1734000025-0-[0-9a-f]{8})\n' +
      'last 0 30 2024-12-12T10:40:25Z web \\1\n$'));
  assert.ok(kept, games);
  assert.match((await stored(page, `quorvel-recording-${kept[1]}`)) ?? '', /^UVIB[A-Za-z0-9_-]+$/);
  await until(page, async () => (await bar(page)).best === 'Best 0', 'the best score in the bar');
  assert.equal((await bar(page)).line, 'Your game of 0 points is number 1 of your ten best.');

  // After a reload, the bar shows it again and opens the table beside the
  // picture, which makes room for it.
  await page.reload();
  await waitForPresents(page, TITLE.presents, 20000);
  await until(page, async () => (await bar(page)).best === 'Best 0', 'the best score after a reload');
  const before = await page.evaluate(() => document.getElementById('screen').getBoundingClientRect().width);
  await page.click('#best');
  await page.waitForFunction(() => !document.getElementById('records').hidden);
  const shown = await page.evaluate(() => {
    const box = (id) => {
      const r = document.getElementById(id).getBoundingClientRect();
      return {left: r.left, right: r.right, width: r.width};
    };
    return {canvas: box('screen'), records: box('records'), bar: box('bar'),
            rows: [...document.querySelectorAll('#rows tr')].map(
                (r) => [...r.cells].map((c) => c.textContent)),
            last: document.getElementById('last').textContent, focus: document.activeElement.id,
            // The game's time as the table gives it, in the page's time zone.
            when: (() => {
              const d = new Date('2024-12-12T10:40:25Z');
              const two = (n) => String(n).padStart(2, '0');
              return `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())} ` +
                     `${two(d.getHours())}:${two(d.getMinutes())}`;
            })()};
  });
  assert.ok(shown.canvas.width < before,
            `the picture made no room for the table: ${before} then ${JSON.stringify(shown)}`);
  assert.ok(shown.canvas.right <= shown.records.left, 'the table lies over the picture');
  assert.ok(shown.bar.right <= shown.records.left, 'the table lies over the bar');
  assert.deepEqual(shown.rows, [['1', '0', '30', shown.when, 'web', 'Watch Share Download']]);
  assert.equal(shown.last,
               `The last game: 0 points, length 30, ${shown.when}, web. Watch Share Download`);
  await page.click('#best');
  await page.waitForFunction(() => document.getElementById('records').hidden);
  assert.deepEqual(errors, []);
  await page.close();
});

// Two windows of the page, both shown (a tab behind another is hidden, and
// a hidden page's game stands still): a page and the window it opens.
test('two windows ending games at once keep every game', async () => {
  const first = await openPage(browser, server.url, {time: TIME, hashes: false});
  await first.page.waitForFunction(() => !document.getElementById('bar').hidden, {timeout: 20000});
  await first.page.evaluate(() => localStorage.removeItem('quorvel-games'));
  const opened = browser.waitForTarget((t) => t.opener() === first.page.target());
  await first.page.evaluate((url) => window.open(url, 'second', 'popup,width=800,height=600'),
                            server.url);
  const second = await (await opened).page();
  const errors = [];
  second.on('pageerror', (e) => errors.push(`uncaught: ${e.message ?? e}`));
  await second.waitForFunction(() => !document.getElementById('bar').hidden, {timeout: 20000});
  const pages = [first.page, second];
  for (const page of pages) {
    assert.equal(await page.evaluate(() => document.visibilityState), 'visible');
    await page.keyboard.press('x');
  }
  await sleep(500);
  // Five quick games each, side by side: ten games, all of them kept.
  await Promise.all(pages.map(async (page) => {
    for (let g = 0; g < 5; ++g) {
      await page.keyboard.press('s');
      await sleep(100);
      await page.keyboard.press('q');
      await sleep(900);
      await page.keyboard.press(g < 4 ? 'y' : 'n');
      await sleep(300);
    }
  }));
  await until(first.page, async () => bestLines(await stored(first.page, 'quorvel-games')).length === 10,
              `ten games in the table, not ${await stored(first.page, 'quorvel-games')}`);
  assert.deepEqual(first.errors, []);
  assert.deepEqual(errors, []);
  await second.close();
  await first.page.close();
});

test('bad data is kept aside with one line and the table written afresh', async () => {
  const {page, errors} = await openPage(browser, server.url, {time: TIME});
  await waitForPresents(page, TITLE.presents, 20000);
  const garbage = 'quorvel games 1\nbest 900 40 2024-12-01T10:00:00Z web -\nbest -5 x\n';
  await page.evaluate((g) => localStorage.setItem('quorvel-games', g), garbage);
  await page.reload();
  await toStart(page);
  await until(page, async () => /line 3/.test((await bar(page)).line), 'the one line on the bad table');
  assert.match((await bar(page)).line, /^The games kept by this browser, line 3: .*; showing what could be read\.$/);
  assert.equal((await bar(page)).best, 'Best 900', 'what could be read is shown');
  await quickGames(page, 1, 1);
  assert.equal(await stored(page, 'quorvel-games.bad'), garbage);
  const now = await stored(page, 'quorvel-games');
  assert.deepEqual(bestLines(now).map((l) => l.replace(/ \S+$/, '')),
                   ['best 900 40 2024-12-01T10:00:00Z web', 'best 0 30 2024-12-12T10:40:25Z web']);
  assert.deepEqual(errors, []);
  await page.close();
});

test('with storage switched off or full the game plays to its end and says so once', async () => {
  for (const {what, prepare, says} of [
           {what: 'storage switched off',
            prepare: (p) => p.evaluateOnNewDocument(() => {
              Object.defineProperty(window, 'localStorage', {
                get() { throw new DOMException('The storage is off', 'SecurityError'); }});
            }),
            says: /^Cannot keep the player's data: this browser keeps no data for this page/},
           {what: 'storage full',
            prepare: (p) => p.evaluateOnNewDocument(() => {
              Storage.prototype.setItem = function () {
                throw new DOMException('The quota has been exceeded', 'QuotaExceededError');
              };
            }),
            says: /^Cannot keep the player's data: the browser's storage for this page is full/}]) {
    const {page, errors} = await openPage(browser, server.url, {time: TIME, prepare});
    await toStart(page);
    if (what === 'storage switched off') {
      await until(page, async () => says.test((await bar(page)).line), `${what}: the one line`);
    }
    const said = [];
    await page.exposeFunction('quorvelSaid', (t) => said.push(t));
    await page.evaluate(() => {
      const line = document.getElementById('line');
      new MutationObserver(() => window.quorvelSaid(line.textContent))
          .observe(line, {childList: true, characterData: true, subtree: true});
    });
    for (let g = 0; g < 2; ++g) {
      await page.keyboard.press('s');
      await sleep(100);
      await page.keyboard.press('q');
      await sleep(1500);
      await page.keyboard.press(g === 0 ? 'y' : 'n');
      await sleep(300);
    }
    await page.keyboard.press('k');
    await page.waitForFunction(() => /The game has ended/.test(document.getElementById('line').textContent),
                               {timeout: 10000});
    const faults = said.filter((t) => /Cannot keep/.test(t));
    if (what === 'storage switched off') {
      // Said when the page first read its data, and not again.
      assert.equal(faults.length, 0, `${what}: said again: ${faults}`);
    } else {
      assert.equal(faults.length, 1, `${what}: ${said}`);
      assert.match(faults[0], says, what);
    }
    assert.deepEqual(errors, [], what);
    await page.close();
  }
});

test('the older setting is upgraded and "Forget the settings" forgets it', async () => {
  const {page, errors} = await openPage(browser, server.url, {time: TIME});
  await waitForPresents(page, TITLE.presents, 20000);
  await page.evaluate(() => {
    localStorage.setItem('quorvel-arrow-keys', 'on');
    localStorage.setItem('quorvel-games', 'quorvel games 1\nbest 7 31 2024-12-01T10:00:00Z web -\n');
  });
  await page.reload();
  await waitForPresents(page, TITLE.presents, 20000);
  await page.waitForFunction(() => document.getElementById('arrows').checked, {timeout: 5000});
  assert.equal(await stored(page, 'quorvel-arrow-keys'), null);
  assert.match(await stored(page, 'quorvel-settings'), /^quorvel settings 1\n(.*\n)*arrow-keys yes\n$/);
  await page.click('#best');
  await page.click('#forget');
  assert.equal(await stored(page, 'quorvel-settings'), null);
  assert.equal(await page.evaluate(() => document.getElementById('arrows').checked), false);
  assert.equal((await bar(page)).line, 'The settings are forgotten.');
  // The games are not the settings: still kept.
  assert.equal((await bar(page)).best, 'Best 7');
  assert.deepEqual(errors, []);
  await page.close();
});

test('the bar with the best score fits a window of 320 x 240', async () => {
  const {page, errors} = await openPage(browser, server.url, {time: TIME, width: 320, height: 240});
  await waitForPresents(page, TITLE.presents, 20000);
  await page.evaluate(() => localStorage.setItem(
      'quorvel-games', 'quorvel games 1\nbest 2147483647 31 2024-12-01T10:00:00Z web -\n'));
  await page.reload();
  await waitForPresents(page, TITLE.presents, 20000);
  await until(page, async () => (await bar(page)).best === 'Best 2147483647', 'the best score');
  const fits = await page.evaluate(() => {
    const b = document.getElementById('bar');
    const inside = [...b.children].filter((c) => !c.hidden).every((c) => {
      const r = c.getBoundingClientRect();
      return r.left >= 0 && r.right <= innerWidth + 0.5 && r.bottom <= innerHeight + 0.5;
    });
    return {inside, overflow: b.scrollWidth - b.clientWidth,
            scroll: document.documentElement.scrollWidth - innerWidth};
  });
  assert.deepEqual(fits, {inside: true, overflow: 0, scroll: 0});
  assert.deepEqual(errors, []);
  await page.close();
});
