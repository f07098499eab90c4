// The browser figures, in headless Chromium from a loopback server: the
// page's load to the title on the canvas beside the page floor's, the turn
// period's excess over the delay at 10 and 160 ms (bench/web/pace.cpp), also
// on a phone's screen with the turns that got no frame of their own, a tap
// on a phone to the present it brings, the browser's CPU while the game
// waits at a prompt (with a gamepad connected too), and the size of the
// page's files; then the navigation to the first paint in Chromium, Firefox
// and WebKitGTK and the JavaScript heap after minutes of play, each beside
// the floor's, and Lighthouse's performance score. Run through
// bench/web/web_bench.sh, which builds what it measures. With
// QUORVEL_BENCH_LOAD_ONLY=1 only the load is measured; QUORVEL_BENCH_ONLY
// names the parts to run (load, paint, heap, lighthouse, rest, comma
// separated); QUORVEL_BENCH_PLAY_S is the play before the heap is read
// (300 s).
//
// Usage: node bench/web/web_bench.mjs [LOADS] [IDLE_SECONDS]
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import {launch, openPage, PAGE_POLICY, presentCount, serve, sleep, waitForPresents} from
    '../../tests/web/browser.mjs';
import {audit} from '../../tests/web/lighthouse.mjs';
import {startBrowser, startXvfb} from '../../tests/web/webkit.mjs';

const loads = Number(process.argv[2] ?? 20);
const idleSeconds = Number(process.argv[3] ?? 5);
const webDir = process.env.QUORVEL_WEB_DIR;
// Only the load is timed when set: the title against the floor alone.
const loadOnly = Boolean(process.env.QUORVEL_BENCH_LOAD_ONLY);
const parts = new Set((process.env.QUORVEL_BENCH_ONLY ??
                       (loadOnly ? 'load' : 'load,paint,heap,lighthouse,rest')).split(','));
const playSeconds = Number(process.env.QUORVEL_BENCH_PLAY_S ?? 300);

const median = (v) => [...v].sort((a, b) => a - b)[Math.floor((v.length - 1) / 2)];
const ms = (x) => `${x.toFixed(1)} ms`;
const rows = [];

// The title picture is the game's first present; "shown" is when the next
// animation frame after it runs, asked for at the present. The floor (bench/web/floor/index.html, the same
// canvas and nothing else) is loaded in turn with the game, each in a fresh
// browser context, and its one putImageData timed the same way.
async function loadToPicture(browser, url) {
  const context = await browser.createBrowserContext();
  const {page} = await openPage(context, url, {hashes: false});
  await waitForPresents(page, 1, 10000);
  await page.waitForFunction(() => window.quorvelFirstFrame !== null, {timeout: 10000});
  const times = await page.evaluate(() => [window.quorvelPresentTimes[0], window.quorvelFirstFrame]);
  await context.close();
  return times;
}

async function loadToTitle(browser, url, floorUrl, which = '') {
  const times = [], frames = [], floorTimes = [], floorFrames = [];
  for (let i = 0; i < loads; ++i) {
    const [present, frame] = await loadToPicture(browser, url);
    times.push(present);
    frames.push(frame);
    const [floorPresent, floorFrame] = await loadToPicture(browser, floorUrl);
    floorTimes.push(floorPresent);
    floorFrames.push(floorFrame);
  }
  const ratio = (a, b) => `${(median(a) / median(b)).toFixed(2)} x the floor`;
  rows.push(['Load to the title on the canvas (putImageData), fresh profile context, ' +
                 `median of ${loads}, interleaved with the floor${which}`,
             ratio(times, floorTimes),
             `${ms(median(times))} (max ${ms(Math.max(...times))}); floor ` +
                 `${ms(median(floorTimes))} (max ${ms(Math.max(...floorTimes))})`]);
  rows.push([`Load to the first frame showing the title${which}`, ratio(frames, floorFrames),
             `${ms(median(frames))} (max ${ms(Math.max(...frames))}); floor ` +
                 `${ms(median(floorFrames))} (max ${ms(Math.max(...floorFrames))})`]);
}

// From a tap's event (its touch end, when a tap is known to be no swipe)
// on the title to the present of the start prompt, at a phone's viewport.
async function tapToPresent(browser, url) {
  const times = [];
  for (let i = 0; i < loads; ++i) {
    const {page} = await openPage(browser, url, {
      hashes: false, width: 390, height: 844,
      viewport: {isMobile: true, hasTouch: true, deviceScaleFactor: 3},
    });
    await waitForPresents(page, 1, 10000);
    await page.evaluate(() => window.addEventListener('pointerup', (e) => {
      window.quorvelTapAt = e.timeStamp;
    }, true));
    const r = await page.$eval('#screen', (c) => c.getBoundingClientRect().toJSON());
    await page.touchscreen.tap(r.left + r.width / 2, r.top + r.height / 2);
    await waitForPresents(page, 2, 10000);
    times.push(await page.evaluate(() => window.quorvelPresentTimes[1] - window.quorvelTapAt));
    await page.close();
  }
  rows.push([`A tap on the title to the present of the next screen, median of ${loads}`,
             ms(median(times)), `max ${ms(Math.max(...times))}`]);
}

// The pace page's turns; with `viewport` (a phone) on that screen, where
// the turns at 160 ms are also checked for dropped ones: a turn's present
// that gets no animation frame of its own, the next present coming before
// the first frame after it.
async function pace(browser, url, {viewport, where = ''} = {}) {
  const prepare = async (page) => {
    if (viewport) await page.setViewport(viewport);
    await page.evaluateOnNewDocument(() => {
      window.quorvelFrames = [];
      const frame = (t) => {
        window.quorvelFrames.push(t);
        requestAnimationFrame(frame);
      };
      requestAnimationFrame(frame);
      // When each report line was printed: the turns at 160 ms lie between
      // the first two.
      window.quorvelReports = [];
      const log = console.log;
      console.log = (...args) => {
        if (String(args[0]).startsWith('{"bench"')) window.quorvelReports.push(performance.now());
        log.apply(console, args);
      };
    });
  };
  const {page} = await openPage(browser, url, {hashes: false, prepare: viewport ? prepare : null});
  const lines = [];
  page.on('console', (m) => {
    if (m.text().startsWith('{"bench"')) lines.push(JSON.parse(m.text()));
  });
  await page.waitForFunction(() => /ended/.test(document.getElementById('line').textContent),
                             {timeout: 600000, polling: 1000});
  for (const p of lines) {
    const what = p.bench === 'pace' ? `Turn period excess at a delay of ${p.delay_ms} ms, ` +
                                          `${p.turns} steered turns${where}`
                                    : `delay(${p.delay_ms}) alone, excess over ${p.turns} calls${where}`;
    rows.push([what,
               ms(p.excess_median_us / 1000),
               `p99 ${ms(p.excess_p99_us / 1000)}, max ${ms(p.excess_max_us / 1000)}`]);
  }
  if (viewport) {
    const {presents, frames, reports} = await page.evaluate(() => ({
      presents: window.quorvelPresentTimes, frames: window.quorvelFrames,
      reports: window.quorvelReports}));
    const turns = presents.filter((t) => t > reports[0] && t < reports[1]);
    let dropped = 0;
    for (let i = 0; i + 1 < turns.length; ++i) {
      const shown = frames.find((f) => f > turns[i]);
      if (shown === undefined || turns[i + 1] < shown) ++dropped;
    }
    rows.push([`Dropped turns at 160 ms${where}`, `${dropped}`,
               `of ${turns.length} presents, ${frames.length} animation frames in all`]);
  }
  await page.close();
}

// CPU time in nanoseconds (schedstat) of every thread of a process and
// of its descendants: "pid/tid" -> {ns, type} with the Chromium process
// type (browser, renderer, gpu-process, utility...).
function cpuTimes(root) {
  const children = new Map();
  const types = new Map();
  for (const pid of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      const cmd = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      types.set(Number(pid), /--type=([a-z-]+)/.exec(cmd)?.[1] ?? 'browser');
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(pid));
    } catch {}
  }
  const times = new Map();
  const walk = (pid) => {
    try {
      for (const tid of fs.readdirSync(`/proc/${pid}/task`)) {
        const ns = Number(fs.readFileSync(`/proc/${pid}/task/${tid}/schedstat`, 'utf8').split(' ')[0]);
        times.set(`${pid}/${tid}`, {ns, type: types.get(pid)});
      }
    } catch {}
    for (const c of children.get(pid) ?? []) walk(c);
  };
  walk(root);
  return times;
}

// Nanoseconds spent between two samples by the threads alive at both, by
// process type.
function spent(before, after) {
  const byType = {};
  for (const [key, {ns, type}] of after) {
    if (before.has(key)) byType[type] = (byType[type] ?? 0) + ns - before.get(key).ns;
  }
  return byType;
}

// CPU of a core used by the page's main thread (DevTools TaskDuration), by
// its renderer process and by all of Chromium, over idleSeconds.
async function cpuOver(page, pid) {
  const m0 = await page.metrics();
  const t0 = cpuTimes(pid);
  const w0 = performance.now();
  await sleep(idleSeconds * 1000);
  const t1 = cpuTimes(pid);
  const w1 = performance.now();
  const m1 = await page.metrics();
  const wallS = (w1 - w0) / 1000;
  const ns = spent(t0, t1);
  const percent = (type) => (ns[type] ?? 0) / 1e9 / wallS * 100;
  const all = Object.keys(ns).reduce((sum, type) => sum + percent(type), 0);
  return {main: (m1.TaskDuration - m0.TaskDuration) / wallS * 100, renderer: percent('renderer'),
          all};
}

// In a browser of its own, so that no other page's processes are counted.
async function idleCpu(url) {
  const {browser, close} = await launch();
  const pid = browser.process().pid;
  // The same browser with an empty page, for comparison, once it has
  // settled after its start.
  const blank = await browser.newPage();
  await blank.goto('about:blank');
  await sleep(3000);
  const base = await cpuOver(blank, pid);
  await blank.close();
  rows.push([`CPU of an empty page (about:blank), ${idleSeconds} s: its main thread`,
             `${base.main.toFixed(3)} %`,
             `renderer process ${base.renderer.toFixed(3)} %, all of Chromium ` +
                 `${base.all.toFixed(3)} % (schedstat)`]);
  const {page} = await openPage(browser, url, {hashes: false, time: 1734000025});
  await waitForPresents(page, 1, 10000);
  for (const [what, key] of [['waiting at the title', null], ['waiting at the start prompt', 'x'],
                             ['playing at Speed 0', 's']]) {
    if (key) {
      const n = await presentCount(page);
      await page.keyboard.press(key);
      await waitForPresents(page, n + 1, 10000);
    }
    await sleep(2000);
    const cpu = await cpuOver(page, pid);
    rows.push([`CPU ${what}, ${idleSeconds} s: the page's main thread (DevTools TaskDuration)`,
               `${cpu.main.toFixed(3)} %`,
               `renderer process ${cpu.renderer.toFixed(3)} %, all of Chromium ` +
                   `${cpu.all.toFixed(3)} % (schedstat)`]);
  }
  await page.close();

  // The title with a gamepad connected (navigator.getGamepads scripted as
  // in the tests), which the page polls once an animation frame.
  const padPage = await openPage(browser, url, {hashes: false, time: 1734000025, prepare: (p) =>
    p.evaluateOnNewDocument(() => {
      const pad = {index: 0, id: 'scripted', connected: true, mapping: 'standard', axes: [0, 0, 0, 0],
                   buttons: Array.from({length: 17}, () => ({pressed: false, value: 0}))};
      navigator.getGamepads = () => [pad];
    })});
  await waitForPresents(padPage.page, 1, 10000);
  await padPage.page.evaluate(() => window.dispatchEvent(new Event('gamepadconnected')));
  await sleep(2000);
  const cpu = await cpuOver(padPage.page, pid);
  rows.push([`CPU waiting at the title with a gamepad, ${idleSeconds} s: the page's main thread`,
             `${cpu.main.toFixed(3)} %`,
             `renderer process ${cpu.renderer.toFixed(3)} %, all of Chromium ` +
                 `${cpu.all.toFixed(3)} % (schedstat)`]);
  await close();
}

// The files the service worker caches: what a visit downloads.
function size() {
  const worker = fs.readFileSync(path.join(webDir, 'sw.js'), 'utf8');
  const files = [...worker.match(/const FILES = \[([\s\S]*?)\];/)[1].matchAll(/\['([^']+)'/g)]
                    .map((m) => m[1]).filter((f) => f !== './').concat('sw.js');
  let total = 0;
  let gz = 0;
  for (const name of files) {
    const bytes = fs.readFileSync(path.join(webDir, name));
    total += bytes.length;
    gz += zlib.gzipSync(bytes, {level: 9}).length;
    rows.push([`${name}`, `${(bytes.length / 1000).toFixed(1)} kB`, '']);
  }
  rows.push([`The page's ${files.length} files`, `${(total / 1000).toFixed(1)} kB`,
             `${(gz / 1000).toFixed(1)} kB with gzip -9`]);
}

// Navigation to the first paint of the page's content (the paint timing's
// first-contentful-paint, the first frame with the title on the canvas;
// the page paints nothing before it), each load in a fresh browser context,
// in turn with the floor's: the same canvas and putImageData with its
// script a file of its origin, served with the page's policy (file.html),
// and with it inline (index.html).
const firstPaintOf = (page) => page.waitForFunction(
    () => performance.getEntriesByName('first-contentful-paint')[0]?.startTime,
    {polling: 20, timeout: 20000}).then((h) => h.jsonValue());

async function paintInEngine(engine, urls) {
  const {browser, close} = await launch(engine);
  const times = urls.map(() => []);
  try {
    for (let i = 0; i < loads; ++i) {
      for (const [k, url] of urls.entries()) {
        const context = await browser.createBrowserContext();
        const page = await context.newPage();
        await page.setViewport({width: 800, height: 600});
        await page.goto(url);
        times[k].push(await firstPaintOf(page));
        await context.close();
      }
    }
  } finally {
    await close();
  }
  return times;
}

// WebKitGTK keeps one profile for its WebDriver session: each load is on a
// server of its own (a new origin, so no cache and no service worker).
async function paintInWebKit(folders) {
  const x = await startXvfb();
  const browser = await startBrowser(x.display);
  const times = folders.map(() => []);
  try {
    await browser.session('POST', '/window/rect', {width: 800, height: 700});
    for (let i = 0; i < loads; ++i) {
      for (const [k, {dir, page, policy}] of folders.entries()) {
        const server = await serve(dir, 0, {policy});
        await browser.session('POST', '/url', {url: server.url + page});
        let t = null;
        for (let tries = 0; t === null && tries < 200; ++tries) {
          t = await browser.run(
              "return performance.getEntriesByName('first-contentful-paint')[0]?.startTime ?? null");
          if (t === null) await sleep(20);
        }
        times[k].push(t);
        await server.close();
      }
    }
  } finally {
    await browser.close();
    x.stop();
  }
  return times;
}

async function firstPaint(gameUrl, floorFileUrl, floorUrl) {
  const floorDir = new URL('floor', import.meta.url).pathname;
  for (const engine of ['chromium', 'firefox', 'webkit']) {
    let times;
    try {
      times = engine === 'webkit'
        ? await paintInWebKit([{dir: webDir, page: ''}, {dir: floorDir, page: 'file.html'},
                               {dir: floorDir, page: '', policy: ''}])
        : await paintInEngine(engine, [gameUrl, floorFileUrl, floorUrl]);
    } catch (e) {
      rows.push([`Navigation to first paint in ${engine}`, 'not run', String(e.message ?? e).split('\n')[0]]);
      continue;
    }
    const [gameT, fileT, inlineT] = times.map(median);
    rows.push([`Navigation to first paint in ${engine}, median of ${loads}, interleaved with the floors`,
               `${(gameT / fileT).toFixed(2)} x the floor`,
               `${ms(gameT)}; floor ${ms(fileT)} (its script a file); ` +
                   `${(gameT / inlineT).toFixed(2)} x the inline floor's ${ms(inlineT)}`]);
  }
}

// The JavaScript heap (V8's used size after two collections) of the page
// after playSeconds of play, keys typed all along, beside the floors'
// loaded as long in the same browser, each in a context of its own.
async function heapAfterPlay(gameUrl, floorFileUrl, floorUrl) {
  const {browser, close} = await launch();
  try {
    const open = async (url) => {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.setViewport({width: 800, height: 600});
      await page.goto(url);
      return page;
    };
    const [game, file, inline] = [await open(gameUrl), await open(floorFileUrl), await open(floorUrl)];
    await sleep(500);
    const keys = ['x', 's', '2', '6', '8', '4', ' ', 'y'];
    const until = Date.now() + playSeconds * 1000;
    for (let i = 0; Date.now() < until; ++i) {
      await game.keyboard.press(keys[i < 2 ? i : 2 + (i - 2) % (keys.length - 2)]);
      await sleep(400);
    }
    const used = async (page) => {
      const cdp = await page.createCDPSession();
      await cdp.send('HeapProfiler.collectGarbage');
      await cdp.send('HeapProfiler.collectGarbage');
      const {usedSize} = await cdp.send('Runtime.getHeapUsage');
      await cdp.detach();
      return usedSize;
    };
    const [g, f, n] = [await used(game), await used(file), await used(inline)];
    const kB = (b) => `${(b / 1000).toFixed(0)} kB`;
    rows.push([`JavaScript heap after ${playSeconds} s of play (V8 used, after collection)`,
               `${(g / f).toFixed(2)} x the floor`,
               `${kB(g)}; floor ${kB(f)} (its script a file); ${(g / n).toFixed(2)} x the inline ` +
                   `floor's ${kB(n)}`]);
  } finally {
    await close();
  }
}

// Lighthouse's performance score of the page, as a phone and as a desktop.
async function lighthouseScore(url) {
  for (const formFactor of ['mobile', 'desktop']) {
    const lhr = await audit(url, ['performance'], {formFactor});
    const value = (id) => lhr.audits[id]?.displayValue ?? '?';
    rows.push([`Lighthouse 12.2.3 performance score, ${formFactor}`,
               `${Math.round(lhr.categories.performance.score * 100)}`,
               `first contentful paint ${value('first-contentful-paint')}, largest ` +
                   `${value('largest-contentful-paint')}, total blocking ${value('total-blocking-time')}`]);
  }
}

const game = await serve(webDir);
const bench = await serve(path.join(webDir, 'bench-pace'));
// The floor's script is inline: it is served without the page's policy;
// its twin with the script a file, with it.
const floor = await serve(new URL('floor', import.meta.url).pathname, 0, {policy: ''});
const floorFile = await serve(new URL('floor', import.meta.url).pathname, 0, {policy: PAGE_POLICY});
const floorFileUrl = `${floorFile.url}file.html`;
try {
  if (parts.has('rest')) await idleCpu(game.url);
  const {browser, close} = await launch();
  if (parts.has('load')) {
    await loadToTitle(browser, game.url, floor.url);
    await loadToTitle(browser, game.url, floorFileUrl, ' (its script a file)');
  }
  if (parts.has('rest')) {
    await tapToPresent(browser, game.url);
    await pace(browser, bench.url);
    await pace(browser, bench.url, {
      viewport: {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true},
      where: ', phone 390 x 844 at ratio 3'});
  }
  await close();
  if (parts.has('paint')) await firstPaint(game.url, floorFileUrl, floor.url);
  if (parts.has('heap')) await heapAfterPlay(game.url, floorFileUrl, floor.url);
  if (parts.has('lighthouse')) await lighthouseScore(game.url);
  size();
} finally {
  game.close();
  bench.close();
  floor.close();
  floorFile.close();
}
const width = Math.max(...rows.map((r) => r[0].length));
for (const [what, value, more] of rows) console.log(`${what.padEnd(width)}  ${value.padStart(10)}  ${more}`);
