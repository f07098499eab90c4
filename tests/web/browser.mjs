// What the browser tests share: the page served from loopback, Debian's
// Chromium (or Firefox ESR) driven by puppeteer-core, the game's colour
// table, canvases read back from the page, screenshots checked against the
// picture fitted by the scaling rule, the reference runs of the same game,
// and pictures kept when they differ.
//
// Set by CTest (tests/web/CMakeLists.txt):
//   QUORVEL_WEB_DIR       the browser build: index.html, quorvel.js, .wasm
//   QUORVEL_REFERENCE_JS  the reference runner (tests/web/reference.cpp)
//   QUORVEL_PROBE_DIR     the kit's probe on a page of its own, and
//   QUORVEL_CONFORMANCE_ROWS  the conformance table (conformance_test.mjs)
//   QUORVEL_NODE_MODULES  where npm put puppeteer-core
//   QUORVEL_CHROMIUM      the browser (default: chromium on PATH)
//   QUORVEL_FIREFOX       Firefox for firefox_test.mjs (default: firefox-esr)
//   QUORVEL_SNAPSHOT_DIR  where differing pictures are kept (optional)
import assert from 'node:assert/strict';
import {execFile, spawn} from 'node:child_process';
import fs from 'node:fs';
import {createRequire} from 'node:module';
import os from 'node:os';
import path from 'node:path';
import test from 'node:test';

export const env = (name) => {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set: run the browser tests through CTest`);
  return value;
};

const require = createRequire(path.join(env('QUORVEL_NODE_MODULES'), 'noop.js'));
const puppeteer = require('puppeteer-core');

// The run's own deadline, below the 300 s CTest allows these tests: past
// it the run ends itself, and the browser and the server with it. The
// page's benchmark, which runs longer, sets QUORVEL_TEST_DEADLINE_S=0 for
// none.
const DEADLINE_S = Number(process.env.QUORVEL_TEST_DEADLINE_S ?? 270);
if (DEADLINE_S > 0) {
  setTimeout(() => {
    console.error(`the test still ran after its own deadline of ${DEADLINE_S} s: ended`);
    process.exit(1);
  }, DEADLINE_S * 1000).unref();
}

export const WIDTH = 640;
export const HEIGHT = 480;

// The game's sixteen colours as it promises to show them.
export const COLOURS = [
  [0, 0, 0], [0, 0, 255], [0, 255, 0], [0, 255, 255],
  [255, 0, 0], [255, 0, 255], [165, 42, 42], [211, 211, 211],
  [47, 79, 79], [173, 216, 230], [32, 178, 170], [224, 255, 255],
  [240, 128, 128], [219, 112, 147], [255, 255, 0], [255, 255, 255],
];

// A pause of real time.
export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function findOnPath(name) {
  for (const dir of (process.env.PATH || '').split(':')) {
    const file = path.join(dir, name);
    try {
      fs.accessSync(file, fs.constants.X_OK);
      return file;
    } catch {}
  }
  throw new Error(`${name} is not on PATH: scripts/install-deps.sh --test installs it`);
}

// The Content-Security-Policy the page needs and a careful static host
// sends (docs/web.md): scripts of the page's own origin alone, WebAssembly
// compiled from them, and everything else from that origin too.
export const PAGE_POLICY = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'";

// Serves the browser build on a loopback port (by default a free one), as
// scripts/web.sh does, with the page's policy unless `policy` says another
// ('' for none). The server reads a pipe from this process and ends when it
// ends, however this process ends (--exit-at-eof); it does not keep this
// process alive. close() resolves once the server has ended.
export async function serve(dir = env('QUORVEL_WEB_DIR'), port = 0, {policy = PAGE_POLICY} = {}) {
  const script = new URL('../../scripts/web_serve.py', import.meta.url).pathname;
  const headers = policy ? ['--header', `Content-Security-Policy: ${policy}`] : [];
  const server = spawn('python3', [script, '--exit-at-eof', ...headers, dir, String(port)],
                       {stdio: ['pipe', 'pipe', 'inherit']});
  let timer;
  const url = await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.once('exit', (code) => reject(new Error(`web_serve.py ended with ${code}`)));
    server.stdout.once('data', (line) => resolve(String(line).trim()));
    timer = setTimeout(() => reject(new Error('web_serve.py gave no address within 30 s')), 30000);
  }).finally(() => clearTimeout(timer));
  const ended = new Promise((resolve) => server.once('exit', resolve));
  server.unref();
  server.stdin.unref();
  server.stdout.unref();
  return {url, close: () => {
    server.kill();
    return ended;
  }};
}

// What most test files start with: the page served and a browser on it
// (Chromium, or the one `start` launches), both ended after the file's last
// test.
export async function session(start = launch) {
  const server = await serve();
  const {browser, close} = await start();
  test.after(async () => {
    await close();
    await server.close();
  });
  return {server, browser};
}

// Debian's Firefox ESR, headless, driven over WebDriver BiDi in a profile
// puppeteer makes for it; one that does not start within 20 s fails with
// its own output.
async function launchFirefox() {
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: process.env.QUORVEL_FIREFOX || findOnPath('firefox-esr'),
    headless: true,
    defaultViewport: null,
    protocolTimeout: 120000,
    timeout: 20000,
  });
  return {browser, close: () => browser.close()};
}

// What Chromium itself says when it will not start: the same command once
// more, asked for a blank page alone, its stderr less the complaints about
// the D-Bus session a test machine lacks.
function browserSays(executable, args) {
  return new Promise((resolve) => {
    execFile(executable, [...args, '--dump-dom', 'about:blank'], {timeout: 8000},
             (error, stdout, stderr) => {
               const said = String(stderr).split('\n').filter((l) => l && !/dbus/i.test(l));
               resolve(said.join('\n') || `nothing on stderr (${error ?? 'it started'})`);
             });
  });
}

// Debian's Chromium, headless, in a profile of its own, spoken to through
// a pipe: it ends when the pipe does, so it cannot outlive this process.
// For a plain user it keeps its sandbox: the user-namespace one where the
// kernel allows it, else Debian's setuid helper (chromium-sandbox), which
// also works in a chroot, where no user namespace can be made. As root,
// where Chromium refuses its sandbox, it runs without, on the project's own
// pages from the loopback address only. When it does not start within 20 s
// the error carries the browser's own message. With 'firefox', Debian's
// Firefox ESR instead.
export async function launch(engine = 'chromium') {
  if (engine === 'firefox') return launchFirefox();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'quorvel-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                `--user-data-dir=${profile}`];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const executablePath = process.env.QUORVEL_CHROMIUM || findOnPath('chromium');
  const abort = new AbortController();
  const timer = setTimeout(() => abort.abort(new Error('no answer within 20 s')), 20000);
  let browser;
  try {
    browser = await puppeteer.launch({
      executablePath,
      ignoreDefaultArgs: true,
      args,
      pipe: true,
      defaultViewport: null,
      protocolTimeout: 120000,
      signal: abort.signal,
    });
  } catch (error) {
    abort.abort();
    const said = await browserSays(executablePath, args);
    fs.rmSync(profile, {recursive: true, force: true});
    throw new Error(`Chromium did not start (${error.message ?? error}); it says:\n${said}`);
  } finally {
    clearTimeout(timer);
  }
  const close = async () => {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  };
  return {browser, close};
}

// What openPage runs in a page before the page's own scripts: Date.now
// pinned to timeMs (null: not), what the policy refuses told as an error,
// and the record of every present in window.quorvelPresents and the rest,
// as openPage says. A driver that cannot run a script first serves it as a
// file the page loads first (presentHookScript).
export function presentHook(timeMs, colours, hashes) {
  if (timeMs !== null) Date.now = () => timeMs;
  // What the host's policy refuses is an error of the page's.
  document.addEventListener('securitypolicyviolation', (e) => {
    console.error(`refused by the policy: ${e.effectiveDirective} ${e.blockedURI}`);
  });
  const number = new Uint8Array(hashes ? 1 << 24 : 0).fill(255);
  colours.forEach(([r, g, b], i) => { number[(r << 16) | (g << 8) | b] = i; });
  const put = CanvasRenderingContext2D.prototype.putImageData;
  window.quorvelPresents = [];
  window.quorvelPresentTimes = [];
  // When the animation frame after the first present runs.
  window.quorvelFirstFrame = null;
  window.quorvelHeads = [];
  const serpent = new Uint8Array(36 * 61);
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    put.apply(this, args);
    if (this.canvas.id !== 'picture') return;
    window.quorvelPresentTimes.push(performance.now());
    if (window.quorvelPresentTimes.length === 1) {
      requestAnimationFrame(() => { window.quorvelFirstFrame = performance.now(); });
    }
    if (!hashes) {
      window.quorvelPresents.push('');
      return;
    }
    const d = this.getImageData(0, 0, this.canvas.width, this.canvas.height).data;
    let h = 2166136261;
    for (let i = 0; i < d.length; i += 4) {
      const n = d[i + 3] === 255 ? number[(d[i] << 16) | (d[i + 1] << 8) | d[i + 2]] : 255;
      h = Math.imul(h ^ n, 16777619) >>> 0;
    }
    let grown = null;
    let count = 0;
    for (let row = 0; row < 36; ++row) {
      for (let col = 0; col < 61; ++col) {
        const i = ((105 + 10 * row) * this.canvas.width + 25 + 10 * col) * 4;
        const now = d[i] === 0 && d[i + 1] === 0 && d[i + 2] === 255 ||
                    d[i] === 255 && d[i + 1] === 255 && d[i + 2] === 0;
        if (now && !serpent[row * 61 + col]) {
          grown = [row, col];
          ++count;
        }
        serpent[row * 61 + col] = now ? 1 : 0;
      }
    }
    if (count === 1) window.quorvelHeads.push(grown);
    window.quorvelPresents.push(h.toString(16).padStart(8, '0'));
  };
}

// presentHook as the text of a script file, for a page that loads it first.
export const presentHookScript = (timeMs = null, hashes = true) =>
  `(${presentHook.toString()})(${JSON.stringify(timeMs)}, ${JSON.stringify(COLOURS)}, ${hashes});\n`;

// A new tab on the page. Before the page's own scripts run, Date.now is
// pinned to `time` seconds when given (the game seeds rand from it), and
// every present (every putImageData on the game's 640 x 480 picture, the
// kit's own image that the visible canvas shows scaled) leaves its time
// in window.quorvelPresentTimes and, unless `hashes` is false, the hash of
// the whole canvas in colour numbers (FNV-1a, as the reference writes it;
// 255 for a colour outside the table) in window.quorvelPresents, and a
// present that turns exactly one more field cell into serpent (its centre
// yellow or blue) leaves that cell, [row, col], in window.quorvelHeads. Console
// errors, uncaught exceptions and whatever the host's policy refuses are
// collected in `errors`. Requests go past
// the page's service worker where the browser can say so, so that every
// test gets the files served now, unless `serviceWorker` is set. `viewport`
// adds to the viewport's settings (isMobile, hasTouch, deviceScaleFactor).
export async function openPage(browser, url, {time, width = 800, height = 600, hashes = true,
                                             prepare, serviceWorker = false, viewport} = {}) {
  const page = await browser.newPage();
  await page.setViewport({width, height, ...viewport});
  // Firefox over WebDriver BiDi has no such switch; each of its runs is a
  // fresh profile on files that do not change meanwhile.
  try {
    await page.setBypassServiceWorker(!serviceWorker);
  } catch (e) {
    if (e.name !== 'UnsupportedOperation') throw e;
  }
  const errors = [];
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(`console: ${m.text()}`);
  });
  page.on('pageerror', (e) => errors.push(`uncaught: ${e.message ?? e}`));
  await page.evaluateOnNewDocument(presentHook, time === undefined ? null : time * 1000, COLOURS,
                                   hashes);
  if (prepare) await prepare(page);
  await page.goto(url);
  return {page, errors};
}

export const presentCount = (page) => page.evaluate(() => window.quorvelPresents.length);

// Waits until the page has presented at least n times.
export async function waitForPresents(page, n, timeout = 120000) {
  await page.waitForFunction((k) => window.quorvelPresents.length >= k, {polling: 10, timeout}, n);
}

// The game's 640 x 480 picture as RGBA bytes.
export async function readCanvas(page) {
  const base64 = await page.evaluate(() => {
    const canvas = document.getElementById('picture');
    const d = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let s = '';
    for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode(...d.subarray(i, i + 0x8000));
    return btoa(s);
  });
  return new Uint8Array(Buffer.from(base64, 'base64'));
}

// The page's pixels as the screen shows them: a screenshot of the whole
// viewport in device pixels, as RGBA.
export async function screenPixels(page) {
  const png = await page.screenshot({encoding: 'base64'});
  // Decoded from a Blob: the page's policy lets it fetch no data: URL.
  const shot = await page.evaluate(async (png) => {
    const bytes = Uint8Array.from(atob(png), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], {type: 'image/png'}));
    const c = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
    c.drawImage(bitmap, 0, 0);
    const d = c.getImageData(0, 0, bitmap.width, bitmap.height).data;
    let s = '';
    for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode(...d.subarray(i, i + 0x8000));
    return {width: bitmap.width, height: bitmap.height, data: btoa(s)};
  }, png);
  return {width: shot.width, height: shot.height, data: new Uint8Array(Buffer.from(shot.data, 'base64'))};
}

// How the screen differs from the game's picture (RGBA) fitted
// into {left, top, width, height} device pixels: black beside and above it;
// inside, each pixel's footprint on the picture decides. Where every game
// pixel it covers has one colour, the screen pixel has exactly that colour
// (every cell's centre among them, and an edge blends over one pixel at
// most); elsewhere each channel is the mix of the colours it covers, by the
// share each covers, to within two levels. Only the columns from `span.left`
// to `span.right` are compared (the canvas's; beside it a phone shows its
// touch controls).
export function fitDifferences(screen, picture, fit, span = {left: 0, right: screen.width}) {
  const sx = WIDTH / fit.width, sy = HEIGHT / fit.height;
  let wrong = 0;
  let first = '';
  for (let y = 0; y < fit.top + fit.height; ++y) {
    for (let x = span.left; x < span.right; ++x) {
      const p = screen.data.subarray((y * screen.width + x) * 4);
      let want = [0, 0, 0];
      let uniform = true;
      if (x >= fit.left && x < fit.left + fit.width && y >= fit.top) {
        const x0 = (x - fit.left) * sx, y0 = (y - fit.top) * sy;
        let one = -1;
        const mix = [0, 0, 0];
        for (let gy = Math.floor(y0); gy < y0 + sy && gy < HEIGHT; ++gy) {
          const h = Math.min(gy + 1, y0 + sy) - Math.max(gy, y0);
          for (let gx = Math.floor(x0); gx < x0 + sx && gx < WIDTH; ++gx) {
            const w = Math.min(gx + 1, x0 + sx) - Math.max(gx, x0);
            if (w * h < 1e-9) continue;
            const i = (gy * WIDTH + gx) * 4;
            if (one < 0) one = i;
            for (let k = 0; k < 3; ++k) {
              if (picture[i + k] !== picture[one + k]) uniform = false;
              mix[k] += w * h / (sx * sy) * picture[i + k];
            }
          }
        }
        want = uniform ? Array.from(picture.subarray(one, one + 3)) : mix;
      }
      const right = [0, 1, 2].every((k) => (uniform ? p[k] === want[k]
                                                    : Math.abs(p[k] - want[k]) <= 2));
      if (!right && !wrong++) first = `(${x}, ${y}) is ${p.slice(0, 3)}, wanted ${want}`;
    }
  }
  return {wrong, first};
}

// Colour numbers (one byte a pixel) as RGBA in the table's colours.
export function toRgba(numbers) {
  const rgba = new Uint8Array(numbers.length * 4);
  numbers.forEach((n, i) => {
    rgba.set([...COLOURS[n], 255], i * 4);
  });
  return rgba;
}

async function keepPng(page, rgba, name) {
  const dir = process.env.QUORVEL_SNAPSHOT_DIR;
  if (!dir) return;
  const url = await page.evaluate((bytes, w, h) => {
    const c = document.createElement('canvas');
    c.width = w;
    c.height = h;
    c.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(bytes), w, h), 0, 0);
    return c.toDataURL('image/png');
  }, Array.from(rgba), WIDTH, HEIGHT);
  fs.mkdirSync(dir, {recursive: true});
  fs.writeFileSync(path.join(dir, `${name}.png`), Buffer.from(url.split(',')[1], 'base64'));
}

// Asserts that the page's canvas shows the colour numbers exactly, within
// the region when given; keeps both whole pictures as PNGs when it does not.
export async function assertCanvas(page, numbers, what,
                                   {left = 0, top = 0, right = WIDTH, bottom = HEIGHT} = {}) {
  const got = await readCanvas(page);
  const want = toRgba(numbers);
  let wrong = 0;
  let first = '';
  for (let y = top; y < bottom; ++y) {
    for (let x = left; x < right; ++x) {
      const i = (y * WIDTH + x) * 4;
      if (got[i] !== want[i] || got[i + 1] !== want[i + 1] || got[i + 2] !== want[i + 2] ||
          got[i + 3] !== want[i + 3]) {
        if (!wrong) first = `(${x}, ${y}) is ${got.slice(i, i + 4)}, wanted ${want.slice(i, i + 4)}`;
        ++wrong;
      }
    }
  }
  if (wrong) {
    const name = what.replace(/[^A-Za-z0-9]+/g, '-');
    await keepPng(page, got, `web-${name}.page`);
    await keepPng(page, want, `web-${name}.expected`);
  }
  assert.equal(wrong, 0, `${what}: ${wrong} pixels differ; first ${first}`);
}

// Runs the reference game: seeded as at `time`, `keys` taken one at each
// wait for a key. Returns its presents' hashes, its waits for keys with the
// picture at each, and its last picture and how it stopped.
export async function reference(time, keys) {
  const out = fs.mkdtempSync(path.join(os.tmpdir(), 'quorvel-reference-'));
  try {
    await new Promise((resolve, reject) => {
      execFile(process.execPath, [env('QUORVEL_REFERENCE_JS'), String(time), keys, out],
               (error, stdout, stderr) => (error ? reject(new Error(`${error}: ${stderr}`)) : resolve()));
    });
    const read = (name) => fs.readFileSync(path.join(out, name));
    const lines = (name) => String(read(name)).split('\n').filter((l) => l);
    const waits = lines('waits.txt').map((line, i) => {
      const [code, presents, sure] = line.split(' ').map(Number);
      return {code, presents, sure: sure === 1, picture: new Uint8Array(read(`wait-${i}.raw`))};
    });
    return {
      presents: lines('presents.txt'),
      waits,
      end: String(read('end.txt')).trim(),
      endPicture: new Uint8Array(read('end.raw')),
    };
  } finally {
    fs.rmSync(out, {recursive: true, force: true});
  }
}

// The key puppeteer presses for a code the game reads.
export function keyName(code) {
  return {27: 'Escape', 13: 'Enter', 8: 'Backspace', 9: 'Tab', 32: 'Space'}[code] ??
         String.fromCharCode(code);
}

// The way each of the game's direction keys steers: [rows, columns] a turn.
export const STEPS = {'8': [-1, 0], '2': [1, 0], '4': [0, -1], '6': [0, 1]};

// Waits until the serpent's head, after the cells it had reached when
// called, has moved `turns` cells in a row the way `key` steers.
export async function waitForSteps(page, key, turns, from, timeout = 10000) {
  await page.waitForFunction((step, n, start) => {
    const heads = window.quorvelHeads;
    let run = 0;
    for (let i = Math.max(start, 1); i < heads.length; ++i) {
      const moved = heads[i][0] - heads[i - 1][0] === step[0] &&
                    heads[i][1] - heads[i - 1][1] === step[1];
      run = moved ? run + 1 : 0;
      if (run >= n) return true;
    }
    return false;
  }, {polling: 20, timeout}, STEPS[key], turns, from);
}

export const headCount = (page) => page.evaluate(() => window.quorvelHeads.length);

// A course from the start of a life (the head in the top-left corner,
// heading right) that steers each way through the free rows above the
// first obstacles of the tests' level and keeps off the serpent itself:
// each key and the cells it must then move that way.
export const COURSE = [['2', 2], ['6', 4], ['8', 1], ['4', 2]];

// Run in the page (puppeteer's evaluate, or as `return (${barLayout})()`
// over WebDriver): whether the page scrolls, and every shown control of
// the bar (and its end line) that leaves the bar or the viewport, by its
// text.
export function barLayout() {
  const root = document.documentElement;
  const inside = (r, box) => r.left >= box.left - 0.5 && r.top >= box.top - 0.5 &&
                             r.right <= box.right + 0.5 && r.bottom <= box.bottom + 0.5;
  const bar = document.getElementById('bar').getBoundingClientRect();
  const view = {left: 0, top: 0, right: innerWidth, bottom: innerHeight};
  const out = [];
  for (const e of document.querySelectorAll('#bar > *')) {
    const r = e.getBoundingClientRect();
    if (r.width === 0 && r.height === 0) continue;
    if (!inside(r, bar) || !inside(r, view)) {
      out.push(`${e.textContent.trim() || e.id}: ${r.left}, ${r.top} - ${r.right}, ${r.bottom}`);
    }
  }
  return {scrolls: root.scrollWidth > innerWidth || root.scrollHeight > innerHeight,
          scroll: `${root.scrollWidth} x ${root.scrollHeight} in ${innerWidth} x ${innerHeight}`,
          bar: `${bar.left}, ${bar.top} - ${bar.right}, ${bar.bottom}`, out};
}

// The small windows every engine must fit without scrolling, the bar's
// controls inside the bar.
export const SMALL_WINDOWS = [[320, 240], [400, 300], [480, 320], [320, 480], [568, 320]];
