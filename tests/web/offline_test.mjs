// The page installed and offline: Chromium's own checks find the manifest
// and its icons good and nothing in the way of installing; after one visit
// the page loads and plays with its server gone; a new build's cache
// replaces the old one on the next visit.
import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import test from 'node:test';

import {assertCanvas, launch, openPage, presentCount, reference, serve, sleep,
        waitForPresents} from './browser.mjs';

const TIME = 1734000025;
const [TITLE, START] = (await reference(TIME, 'xs')).waits;

// A copy of the page's files, which the test may change as a new build would.
const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quorvel-offline-'));
for (const file of fs.readdirSync(process.env.QUORVEL_WEB_DIR)) {
  if (/\.(html|js|wasm|svg|png|webmanifest)$/.test(file) && !file.startsWith('quorvel_reference')) {
    fs.copyFileSync(path.join(process.env.QUORVEL_WEB_DIR, file), path.join(dir, file));
  }
}
let server = await serve(dir);
const port = Number(new URL(server.url).port);
const {browser, close} = await launch();
test.after(async () => {
  await close();
  await server.close();
  fs.rmSync(dir, {recursive: true, force: true});
});

const cacheNames = (page) => page.evaluate(() => caches.keys());

const sha256 = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');

// Another build of the page, made from the files served now (`from`): its
// index.html names `build`, and sw.js names `version` and the new file's
// hash, as the build writes them. Returns the files that change.
function rebuild(build, version, from = dir) {
  const read = (name) => fs.readFileSync(path.join(from, name));
  const html = String(read('index.html'));
  const page = Buffer.from(/<meta name="build"/.test(html)
    ? html.replace(/<meta name="build" content="[^"]*">/, `<meta name="build" content="${build}">`)
    : html.replace('<meta charset="utf-8">', `<meta charset="utf-8"><meta name="build" content="${build}">`));
  const worker = String(read('sw.js'));
  const old = /const CACHE = `\$\{PREFIX\}([^`]+)`/.exec(worker)[1];
  return {
    'index.html': page,
    'sw.js': Buffer.from(worker.replace(old, version).replaceAll(sha256(read('index.html')), sha256(page))),
  };
}
const controlled = (page) => page.waitForFunction(() => navigator.serviceWorker.controller !== null,
                                                  {timeout: 30000});

test('the page installs, then loads and plays offline; a new build replaces its cache', async () => {
  const {page, errors} = await openPage(browser, server.url, {time: TIME, serviceWorker: true});
  await waitForPresents(page, TITLE.presents);
  await controlled(page);

  const cdp = await page.createCDPSession();
  const manifest = await cdp.send('Page.getAppManifest');
  assert.deepEqual(manifest.errors, [], 'the manifest has errors');
  const parsed = JSON.parse(manifest.data);
  assert.equal(parsed.display, 'fullscreen');
  assert.equal(parsed.theme_color, '#000000');
  assert.equal(parsed.background_color, '#000000');
  const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, [], 'Chromium would not install the page');
  await cdp.detach();

  // Every icon loads at the size the manifest gives; the maskable one keeps
  // its art inside the circle that a mask leaves (black at the corners).
  const icons = await page.evaluate(async (list) => Promise.all(list.map(async (icon) => {
    const response = await fetch(new URL(icon.src, location.href));
    const bitmap = await createImageBitmap(await response.blob());
    const c = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
    c.drawImage(bitmap, 0, 0);
    const corner = Array.from(c.getImageData(bitmap.width * 0.05, bitmap.height * 0.05, 1, 1).data);
    return {...icon, ok: response.ok, size: `${bitmap.width}x${bitmap.height}`, corner};
  })), parsed.icons.filter((i) => i.type === 'image/png'));
  assert.deepEqual(icons.map((i) => [i.sizes, i.purpose]),
                   [['192x192', 'any'], ['512x512', 'any'], ['512x512', 'maskable']]);
  for (const icon of icons) {
    assert.ok(icon.ok, `${icon.src} did not load`);
    assert.equal(icon.size, icon.sizes, icon.src);
  }
  assert.deepEqual(icons[2].corner, [0, 0, 0, 255], 'the maskable icon has art outside its circle');
  assert.deepEqual(icons[1].corner, [0, 255, 0, 255], 'the plain icon does not show the wall');

  const [first] = await cacheNames(page);
  assert.match(first, /^quorvel http:\/\/127\.0\.0\.1:\d+\/ 2\.\d+-[0-9a-f]{12}$/);

  // The server gone, the page reloads from the cache and plays.
  await server.close();
  await page.reload();
  await waitForPresents(page, TITLE.presents);
  await assertCanvas(page, TITLE.picture, 'the title offline');
  await page.keyboard.press('x');
  await waitForPresents(page, START.presents);
  await assertCanvas(page, START.picture, 'the start prompt offline');
  await page.keyboard.press('s');
  const inPlay = START.presents + 20;
  await waitForPresents(page, inPlay, 20000);
  assert.ok(await presentCount(page) >= inPlay);

  // A new build: another service worker, and a page that says so. The
  // visit after it fills the new cache and deletes the old; the one after
  // that is the new page.
  const version = first.split(' ').pop();
  assert.ok(fs.readFileSync(path.join(dir, 'sw.js'), 'utf8').includes(version));
  const build = rebuild('new', '9.9-newbuild');
  for (const [name, bytes] of Object.entries(build)) fs.writeFileSync(path.join(dir, name), bytes);
  server = await serve(dir, port);
  await page.reload();
  await page.waitForFunction(async () => {
    const names = await caches.keys();
    return names.length === 1 && names[0].endsWith(' 9.9-newbuild');
  }, {timeout: 30000, polling: 200});
  await page.reload();
  await waitForPresents(page, TITLE.presents);
  assert.equal(await page.evaluate(() => document.querySelector('meta[name="build"]')?.content), 'new');
  await sleep(100);
  assert.deepEqual(errors, []);
  await page.close();
});

// The page's own view of the offline copy: which build the page is, which
// build a fetch of the page through the worker gives, and each cache of
// the page's scope with the build its index.html is (null where it holds
// none).
const buildOf = (text) => /<meta name="build" content="([^"]*)">/.exec(text)?.[1] ?? null;
async function offlineState(page) {
  const {shown, fetched, cached} = await page.evaluate(async () => {
    const cached = {};
    for (const name of await caches.keys()) {
      const hit = await (await caches.open(name)).match('index.html');
      cached[name.split(' ').slice(2).join(' ')] = hit ? await hit.text() : null;
    }
    return {shown: document.documentElement.outerHTML,
            fetched: await (await fetch('./')).text(), cached};
  });
  return {shown: buildOf(shown), fetched: buildOf(fetched),
          cached: Object.fromEntries(Object.entries(cached).map(([k, v]) => [k, v && buildOf(v)]))};
}

// Waits until a service worker that DevTools had not reported by `known`
// has ended its install (activated, or redundant where it failed), and
// none is being installed or activated.
async function newWorkerSettled(seen, known) {
  const until = Date.now() + 30000;
  while (Date.now() < until) {
    const fresh = [...seen].filter(([id]) => !known.has(id)).map(([, s]) => s);
    if (fresh.some((s) => s === 'activated' || s === 'redundant') &&
        ![...seen.values()].some((s) => ['new', 'installing', 'installed', 'activating'].includes(s))) {
      return;
    }
    await sleep(100);
  }
  throw new Error(`no new service worker settled: ${JSON.stringify([...seen])}`);
}

// A folder of its own served with build A, and a browser of its own on it
// with the worker in play: `visit` reloads the page (with `update`, also
// the install of the new worker it finds), `put` writes files on the host;
// all of it ends after the file's last test.
async function deployment() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'quorvel-deploy-'));
  for (const file of fs.readdirSync(dir)) fs.copyFileSync(path.join(dir, file), path.join(folder, file));
  // Each upload a minute after the one before: the server's Last-Modified
  // counts whole seconds, and a file changed within the second it was
  // fetched would be answered 304 to the browser's revalidation.
  let uploaded = Date.now() / 1000;
  const put = (files) => {
    uploaded += 60;
    for (const [name, bytes] of Object.entries(files)) {
      fs.writeFileSync(path.join(folder, name), bytes);
      fs.utimesSync(path.join(folder, name), uploaded, uploaded);
    }
  };
  put(rebuild('A', '1.0-build-a', folder));
  const host = await serve(folder);
  const {browser: own, close} = await launch();
  const {page, errors} = await openPage(own, host.url, {time: TIME, hashes: false,
                                                         serviceWorker: true});
  const cdp = await page.createCDPSession();
  const seen = new Map();
  cdp.on('ServiceWorker.workerVersionUpdated', ({versions}) => {
    for (const v of versions) seen.set(v.versionId, v.status);
  });
  await cdp.send('ServiceWorker.enable');
  await waitForPresents(page, 1);
  await controlled(page);
  // The look for a new sw.js that a browser makes on a visit, sooner or
  // later, asked for at once (update()), and awaited.
  const visit = async (update = false) => {
    const known = new Set(seen.keys());
    await page.reload();
    await waitForPresents(page, 1);
    if (!update) return;
    await page.evaluate(() => navigator.serviceWorker.getRegistration()
                                  .then((r) => r.update()).catch(() => {}));
    await newWorkerSettled(seen, known);
  };
  test.after(async () => {
    await close();
    await host.close();
    fs.rmSync(folder, {recursive: true, force: true});
  });
  return {folder, host, page, errors, put, visit};
}

test('a deploy uploaded file by file reaches the page within a visit', async () => {
  // Build A served; two visits.
  const {folder, page, errors, put, visit} = await deployment();
  const buildB = rebuild('B', '1.0-build-b', folder);
  await visit();
  assert.deepEqual(await offlineState(page), {shown: 'A', fetched: 'A', cached: {'1.0-build-a': 'A'}});

  // Only B's sw.js uploaded: its install finds A's files and fails; A's
  // worker and cache stay.
  put({'sw.js': buildB['sw.js']});
  await visit(true);
  assert.deepEqual(await offlineState(page), {shown: 'A', fetched: 'A', cached: {'1.0-build-a': 'A'}},
                   'with only B\'s sw.js on the host');

  // B's other files uploaded: the next visit installs B, the one after it
  // is B, and so is every one after that.
  put(buildB);
  await visit(true);
  for (const n of [2, 3]) {
    await visit();
    assert.deepEqual(await offlineState(page), {shown: 'B', fetched: 'B', cached: {'1.0-build-b': 'B'}},
                     `visit ${n} after B was uploaded`);
  }
  assert.deepEqual(errors, []);
});

test('a file edited on the host reaches the page within a visit, and offline the build plays', async () => {
  const {folder, host, page, errors, put, visit} = await deployment();
  await visit();
  // index.html edited, sw.js the same: the visit after the one that finds
  // it shows the host's file, with the network; without it, the cached
  // build, whole, and the game plays.
  put({'index.html': rebuild('C', '1.0-build-a', folder)['index.html']});
  await visit();
  await page.waitForFunction(async () => (await caches.keys()).some((n) => n.endsWith(' host-moved')),
                             {timeout: 30000, polling: 100});
  await visit();
  const state = await offlineState(page);
  assert.equal(state.shown, 'C', 'the page after the host\'s file was edited');
  assert.equal(state.fetched, 'C');
  assert.equal(state.cached['1.0-build-a'], 'A', 'the cache holds A\'s page');
  await host.close();
  await visit();
  assert.equal((await offlineState(page)).shown, 'A', 'offline after the edit');
  const n = await presentCount(page);
  await page.keyboard.press('x');
  await waitForPresents(page, n + 1, 10000);
  // Offline, the worker's look at the host fails as it should.
  assert.deepEqual(errors.filter((e) => !/ERR_CONNECTION_REFUSED|Failed to fetch/.test(e)), []);
});
