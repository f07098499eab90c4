// Recordings on the page, in the engine QUORVEL_REPLAY_ENGINE names
// (chromium, firefox or webkit): two games played by key events are recorded as
// they showed, present for present (each game's part of the page's presents
// against the reference's replay of the recording the last game's Share
// link carries in the table of kept games);
// every recording of the table (tests/replay/table.txt), made on any
// platform, replays from its link in a freshly started browser, with a
// profile of its own, present for present as the reference replays it; a
// recording's file dropped on the page loads it to watch; and a bad link or
// file is one line in the bar and nothing else.
import assert from 'node:assert/strict';
import {execFile} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import test from 'node:test';

import {env, launch, openPage, presentHookScript, serve, sleep} from './browser.mjs';
import {startBrowser, startXvfb} from './webkit.mjs';

const ENGINE = process.env.QUORVEL_REPLAY_ENGINE || 'chromium';
const DIR = env('QUORVEL_REPLAY_DIR');
const TABLE = fs.readFileSync(path.join(DIR, 'table.txt'), 'utf8').split('\n')
                  .map((l) => l.trim()).filter((l) => l && !l.startsWith('#'));
const TIME = 1734000025;

const base64url = (bytes) => Buffer.from(bytes).toString('base64url');

// The reference's replay of a recording's bytes: its presents' hashes and
// how it ended.
async function replayReference(bytes) {
  const out = fs.mkdtempSync(path.join(os.tmpdir(), 'quorvel-replay-'));
  try {
    const file = path.join(out, 'game.qrec');
    fs.writeFileSync(file, bytes);
    await new Promise((resolve, reject) => {
      execFile(process.execPath, [env('QUORVEL_REFERENCE_JS'), '--replay', file, out],
               (error, stdout, stderr) => (error ? reject(new Error(`${error}: ${stderr}`)) : resolve()));
    });
    const lines = (name) => String(fs.readFileSync(path.join(out, name))).split('\n').filter((l) => l);
    return {presents: lines('presents.txt'), end: lines('end.txt')[0]};
  } finally {
    fs.rmSync(out, {recursive: true, force: true});
  }
}

// The first index where the two differ, -1 where none does.
function firstDifference(got, want) {
  for (let i = 0; i < got.length && i < want.length; ++i) if (got[i] !== want[i]) return i;
  return got.length === want.length ? -1 : Math.min(got.length, want.length);
}

// Keys at play, one every 200 ms, until the game is over and the table of
// the kept games offers its recording as the last game's: turns that reverse the serpent, into its body once
// its Auto charges are spent, and a space that answers the continue prompt;
// none of them answers the game-over prompt. Returns the recording's link.
async function playUntilRecorded(tab, before) {
  const steer = ['6', '4', ' ', '8', '2', ' '];
  for (let i = 0; i < 3000; ++i) {
    const link = await tab.run(`const a = document.querySelector('#last a.share');
                                return a ? a.href : ''`);
    if (link && link !== before) return link;
    await tab.press(steer[i % 6]);
    await sleep(200);
  }
  throw new Error('the game did not end');
}

const recordingOf = (link) => Buffer.from(link.slice(link.indexOf('#replay=') + 8), 'base64url');

// One server for the file; each test starts a browser of its own.
const server = await serve();
test.after(() => server.close());

// The engine the test drives, started afresh for each test, so with a
// profile that has never seen the page: Chromium and Firefox through
// puppeteer, with openPage's record of the presents; WebKitGTK through
// WebDriver, on a copy of the page that loads that record as its first
// script, since WebDriver runs none before the page's own. A tab has
// press(key), run(body) (a function's body, run in the page, its value
// returned), waitFor(body, timeout), errors() and close().
async function startEngine() {
  if (ENGINE !== 'webkit') {
    const {browser, close} = await launch(ENGINE);
    return {
      close,
      open: async (address, {time} = {}) => {
        const {page, errors} = await openPage(browser, server.url + address, {time});
        return {
          press: (key) => page.keyboard.press(key),
          run: (body) => page.evaluate(`(() => { ${body} })()`),
          waitFor: (body, timeout) => page.waitForFunction(`(() => { ${body} })()`,
                                                             {timeout, polling: 100}),
          errors: () => errors,
          close: () => page.close(),
        };
      },
    };
  }
  const x = await startXvfb();
  const browser = await startBrowser(x.display);
  return {
    close: async () => {
      await browser.close();
      x.stop();
    },
    open: async (address, {time} = {}) => {
      fs.writeFileSync(path.join(hooked, 'present-hook.js'),
                       presentHookScript(time === undefined ? null : time * 1000));
      await browser.session('POST', '/url', {url: hookedServer.url + address});
      const run = (body) => browser.run(`return (() => { ${body} })()`);
      return {
        press: (key) => browser.session('POST', '/actions', {actions: [{type: 'key', id: 'keyboard',
          actions: [{type: 'keyDown', value: key}, {type: 'keyUp', value: key}]}]}),
        run,
        waitFor: async (body, timeout) => {
          const until = Date.now() + timeout;
          for (;;) {
            try {
              if (await run(body)) return;
            } catch (e) {
              // A page being loaded anew has no document to run in yet.
            }
            if (Date.now() > until) throw new Error(`waited ${timeout} ms for: ${body}`);
            await sleep(100);
          }
        },
        errors: () => [],
        close: async () => {},
      };
    },
  };
}

// For WebKitGTK, the page served from a folder of its own: the build's
// files, the page loading present-hook.js first.
let hooked = null;
let hookedServer = null;
if (ENGINE === 'webkit') {
  hooked = fs.mkdtempSync(path.join(os.tmpdir(), 'quorvel-hooked-'));
  const web = env('QUORVEL_WEB_DIR');
  for (const name of fs.readdirSync(web)) {
    if (fs.statSync(path.join(web, name)).isFile()) fs.copyFileSync(path.join(web, name), path.join(hooked, name));
  }
  const page = fs.readFileSync(path.join(web, 'index.html'), 'utf8');
  fs.writeFileSync(path.join(hooked, 'index.html'),
                   page.replace('<head>', '<head>\n<script src="present-hook.js"></script>'));
  hookedServer = await serve(hooked);
  test.after(() => {
    hookedServer.close();
    fs.rmSync(hooked, {recursive: true, force: true});
  });
}

const presents = (tab) => tab.run('return window.quorvelPresents.length');
const waitForPresent = (tab, timeout) => tab.waitFor('return window.quorvelPresents.length > 0', timeout);
const waitForLine = (tab, pattern, timeout) =>
  tab.waitFor(`return ${pattern}.test(document.getElementById('line').textContent)`, timeout);
const lineText = (tab) => tab.run(`return document.getElementById('line').textContent`);

test(`two games played in ${ENGINE} replay as they showed`, async () => {
  const engine = await startEngine();
  try {
    const tab = await engine.open('', {time: TIME});
    await waitForPresent(tab, 20000);
    await tab.press(' ');
    await sleep(200);
    await tab.press(' ');
    const first = await playUntilRecorded(tab, '');
    await sleep(300);
    await tab.press('y');
    await sleep(300);
    await tab.press(' ');
    const second = await playUntilRecorded(tab, first);
    await sleep(500);
    await tab.press('n');
    await sleep(500);
    await tab.press(' ');
    await waitForLine(tab, /The game has ended/, 20000);
    const shown = await tab.run('return window.quorvelPresents');
    // Game 1's replay is the run's first presents through the prompt after
    // it; game 2's, after its title, the presents after that prompt; the
    // closing screen follows.
    let at = 0;
    for (const [k, link] of [first, second].entries()) {
      const bytes = recordingOf(link);
      const ref = await replayReference(bytes);
      assert.equal(ref.end, 'replayed 0', `game ${k + 1}`);
      const want = ref.presents.slice(k === 0 ? 0 : 1);
      const d = firstDifference(shown.slice(at, at + want.length), want);
      assert.equal(d, -1, `game ${k + 1}: present ${d} differs from its replay's`);
      at += want.length;
      if (process.env.QUORVEL_KEEP_RECORDINGS) {
        fs.writeFileSync(path.join(process.env.QUORVEL_KEEP_RECORDINGS, `${ENGINE}-${k + 1}.qrec`),
                         bytes);
      }
    }
    assert.equal(shown.length, at + 1);
    assert.deepEqual(tab.errors(), []);
  } finally {
    await engine.close();
  }
});

// Each is watched at four times the pace.
test(`every recording of the table replays from its link in a fresh ${ENGINE}`, async () => {
  const engine = await startEngine();
  try {
    for (const name of TABLE) {
      const bytes = fs.readFileSync(path.join(DIR, 'recordings', name));
      const ref = await replayReference(bytes);
      assert.equal(ref.end, 'replayed 0', name);
      // The reference of the page's C library replays it as the platform
      // it was recorded on showed it.
      const showed = fs.readFileSync(path.join(DIR, 'presents', name.replace(/\.qrec$/, '.txt')),
                                     'utf8').split('\n').filter((l) => l);
      assert.deepEqual(ref.presents, showed, `${name}: the reference's presents`);
      const tab = await engine.open(`#replay=${base64url(bytes)}`);
      await waitForPresent(tab, 20000);
      await tab.press('f');
      await tab.press('f');
      await waitForLine(tab, /The replay has ended/, 200000);
      const shown = await tab.run('return window.quorvelPresents');
      const d = firstDifference(shown, ref.presents);
      assert.equal(d, -1, `${name}: present ${d} of ${ref.presents.length} differs (${shown.length} shown)`);
      assert.deepEqual(tab.errors(), [], name);
      await tab.close();
    }
  } finally {
    await engine.close();
  }
});

test(`bad links and files are one line in the bar in ${ENGINE}, and a good file plays`, async () => {
  const engine = await startEngine();
  try {
    const good = fs.readFileSync(path.join(DIR, 'recordings', TABLE[0]));
    const later = fs.readFileSync(path.join(DIR, 'bad', 'later-rules.qrec'));
    for (const [what, text, why] of [
             ['a link cut short', base64url(good.subarray(0, good.length - 3)), /checksum does not match/],
             ['a stranger\'s characters', 'QR%3Cscript%3E', /holds a character none has/],
             ['a link too long', 'A'.repeat(40000), /larger than any recording/],
             ['the rules of a later version', base64url(later), /rules of version 2; this program plays version 1/],
         ]) {
      const tab = await engine.open(`#replay=${text}`);
      await waitForLine(tab, /cannot replay/, 20000);
      const line = await lineText(tab);
      assert.match(line, /^cannot replay the link's recording: /, what);
      assert.match(line, why, what);
      assert.equal(await presents(tab), 0, `${what}: presents`);
      await tab.close();
    }

    // Dropped on a page where a game runs: a good file loads the page to
    // watch it, a file too large is one line and the game runs on.
    const drop = (tab, bytes, name) => tab.run(`
      const transfer = new DataTransfer();
      transfer.items.add(new File([new Uint8Array(${JSON.stringify(Array.from(bytes))})],
                                  ${JSON.stringify(name)}));
      document.dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true,
                                                     cancelable: true}));
      return true;`);
    const tab = await engine.open('');
    await waitForPresent(tab, 20000);
    await drop(tab, new Uint8Array(40000), 'huge.qrec');
    await waitForLine(tab, /cannot replay huge.qrec: it is larger than any recording/, 10000);
    assert.equal(await tab.run('return location.hash'), '');
    // The page is loaded anew, and may be gone before the drop's run
    // returns.
    await drop(tab, good, 'game.qrec').catch(() => {});
    await tab.waitFor(`return location.hash.startsWith('#replay=') &&
                              window.quorvelPresents.length > 0`, 20000);
    assert.equal(await tab.run('return location.hash'), `#replay=${base64url(good)}`);
    await tab.press('f');
    await tab.press('f');
    await waitForLine(tab, /The replay has ended/, 200000);
  } finally {
    await engine.close();
  }
});
