// The page installed and offline: Chromium's own checks find the manifest
// and its icons good and nothing in the way of installing; after one visit
// the page loads and plays with its server gone; a new build's cache
// replaces the old one on the next visit.
import assert from 'node:assert/strict';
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
  const worker = fs.readFileSync(path.join(dir, 'sw.js'), 'utf8');
  const version = first.split(' ').pop();
  assert.ok(worker.includes(version));
  fs.writeFileSync(path.join(dir, 'sw.js'), worker.replace(version, '9.9-newbuild'));
  const html = fs.readFileSync(path.join(dir, 'index.html'), 'utf8');
  fs.writeFileSync(path.join(dir, 'index.html'),
                   html.replace('<meta charset="utf-8">', '<meta charset="utf-8"><meta name="build" content="new">'));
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
