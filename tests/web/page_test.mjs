// The page around the game: the canvas filling the window by the kit's
// scaling rule in device pixels, at a whole number every game pixel an
// exact block, at a fraction every pixel the game's colour or a mix of the
// colours it covers; the focus on the game after a click and around
// fullscreen; one line instead of the game where the browser cannot run it.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import test from 'node:test';

import {barLayout, fitDifferences, openPage, readCanvas, reference, screenPixels, serve, session,
        SMALL_WINDOWS, toRgba, waitForPresents} from './browser.mjs';

const TIME = 1734000025;
const [TITLE] = (await reference(TIME, 'x')).waits;

const {server, browser} = await session();

// The window's resize steps run before its next animation frames.
async function resize(page, width, height) {
  await page.setViewport({width, height});
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
}

const canvasBox = (page) => page.evaluate(() => {
  const r = document.getElementById('screen').getBoundingClientRect();
  return {left: r.left, top: r.top, width: r.width, height: r.height};
});

test('the picture is shown at the scale the rule gives, in exact blocks at whole numbers', async () => {
  const {page, errors} = await openPage(browser, server.url, {hashes: false});
  await waitForPresents(page, 1, 10000);
  assert.equal(await page.evaluate(
      () => getComputedStyle(document.getElementById('screen')).imageRendering), 'pixelated');
  for (const {width, height, fit} of [
           // smaller than 640 x 480: 2 / 3
           {width: 500, height: 360, fit: {left: 37, top: 0, width: 426, height: 320}},
           {width: 1300, height: 1100, fit: {left: 10, top: 50, width: 1280, height: 960}},
           // 3 fits, 4 does not
           {width: 2000, height: 1600, fit: {left: 40, top: 60, width: 1920, height: 1440}},
           // 3 would leave no room for the bar: 1420 / 480
           {width: 1920, height: 1460, fit: {left: 13, top: 0, width: 1893, height: 1420}},
       ]) {
    await resize(page, width, height);
    const what = `${width} x ${height}`;
    // The canvas is the drawing area, the window less the bar.
    assert.deepEqual(await canvasBox(page), {left: 0, top: 0, width, height: height - 40}, what);
    const screen = await screenPixels(page);
    const {wrong, first} = fitDifferences(screen, await readCanvas(page), fit);
    assert.equal(wrong, 0, `${what}: ${wrong} screen pixels differ; first ${first}`);
  }
  assert.deepEqual(errors, []);
  await page.close();
});

test('the picture fills laptop, desktop and phone screens sharply in device pixels', async () => {
  for (const {what, viewport, area: given, fit, query = ''} of [
           {what: 'a laptop, 1366 x 768', viewport: {width: 1366, height: 768},
            fit: {left: 198, top: 0, width: 970, height: 728}},
           {what: 'a full HD desktop at 125 %',
            viewport: {width: 1536, height: 864, deviceScaleFactor: 1.25},
            fit: {left: 320, top: 35, width: 1280, height: 960}},
           // On a phone the touch controls take a strip below the picture,
           // or one at each side, out of the drawing area (CSS pixels).
           {what: 'a phone upright',
            viewport: {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true,
                       hasTouch: true},
            area: {left: 0, width: 390, height: 844 - 40 - 208},
            fit: {left: 0, top: 455, width: 1170, height: 877}},
           {what: 'a phone on its side',
            viewport: {width: 844, height: 390, deviceScaleFactor: 3, isMobile: true,
                       hasTouch: true},
            area: {left: 208, width: 844 - 2 * 208, height: 390 - 40},
            fit: {left: 626, top: 45, width: 1280, height: 960}},
           {what: 'a laptop asking for whole numbers', viewport: {width: 1366, height: 768},
            fit: {left: 363, top: 124, width: 640, height: 480}, query: '?integer'},
       ]) {
    const {page, errors} = await openPage(browser, server.url + query, {
      time: TIME, hashes: false, prepare: (p) => p.setViewport(viewport)});
    await waitForPresents(page, TITLE.presents, 10000);
    // The last present on the screen, two frames on.
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    const ratio = viewport.deviceScaleFactor ?? 1;
    const shown = await page.evaluate(() => {
      const canvas = document.getElementById('screen');
      const r = canvas.getBoundingClientRect();
      const root = document.documentElement;
      return {left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: canvas.width,
              height: canvas.height, innerWidth, innerHeight, scrollWidth: root.scrollWidth,
              scrollHeight: root.scrollHeight, ratio: devicePixelRatio};
    });
    assert.equal(shown.ratio, ratio, what);
    assert.ok(shown.left >= 0 && shown.top >= 0 && shown.right <= shown.innerWidth &&
              shown.bottom <= shown.innerHeight, `${what}: the canvas leaves the viewport`);
    assert.ok(shown.scrollWidth <= shown.innerWidth && shown.scrollHeight <= shown.innerHeight,
              `${what}: the page scrolls`);
    // The canvas is the drawing area, one pixel of its backing store for
    // each pixel of the screen.
    const css = given ?? {left: 0, width: viewport.width, height: viewport.height - 40};
    const area = {width: css.width * ratio, height: css.height * ratio};
    assert.equal(shown.left, css.left, what);
    assert.deepEqual([shown.width, shown.height], [area.width, area.height], what);
    assert.ok(Math.abs((shown.right - shown.left) * ratio - area.width) < 0.01 &&
              Math.abs((shown.bottom - shown.top) * ratio - area.height) < 0.01,
              `${what}: the canvas is ${shown.right - shown.left} CSS pixels wide`);
    const screen = await screenPixels(page);
    assert.equal(screen.width, Math.round(viewport.width * ratio), what);
    const {wrong, first} = fitDifferences(screen, toRgba(TITLE.picture), fit, {
      left: css.left * ratio, right: (css.left + css.width) * ratio});
    assert.equal(wrong, 0, `${what}: ${wrong} screen pixels differ; first ${first}`);
    // The bar lies just below the picture, inside the window.
    const bar = await page.evaluate(() => {
      const r = document.getElementById('bar').getBoundingClientRect();
      return {top: r.top, bottom: r.bottom};
    });
    assert.ok(Math.abs(bar.top - (fit.top + fit.height) / ratio) < 0.05 &&
              bar.bottom <= shown.innerHeight, `${what}: the bar at ${bar.top}-${bar.bottom}`);
    assert.deepEqual(errors, [], what);
    await page.close();
  }
});

test('no window of 320 x 240 or more scrolls, and the bar keeps its controls', async () => {
  const {page, errors} = await openPage(browser, server.url, {hashes: false});
  await waitForPresents(page, 1, 10000);
  await page.waitForFunction(() => !document.getElementById('bar').hidden, {timeout: 10000});
  for (const [width, height] of SMALL_WINDOWS) {
    await resize(page, width, height);
    const what = `${width} x ${height}`;
    const layout = await page.evaluate(barLayout);
    assert.equal(layout.scrolls, false, `${what}: the page scrolls, ${layout.scroll}`);
    assert.deepEqual(layout.out, [], `${what}: outside the bar at ${layout.bar}`);
  }
  assert.deepEqual(errors, []);
  await page.close();
});

test('the game has the focus at load, after a click and around fullscreen', async () => {
  const {page, errors} = await openPage(browser, server.url, {hashes: false});
  await waitForPresents(page, 1, 10000);
  const focused = () => page.evaluate(() => document.activeElement.id);
  assert.equal(await focused(), 'screen');
  await page.evaluate(() => document.activeElement.blur());
  await page.mouse.click(5, 5);
  assert.equal(await focused(), 'screen', 'a click on the page');
  await page.click('#fullscreen');
  await page.waitForFunction(() => document.fullscreenElement !== null, {timeout: 5000});
  // The label changes on fullscreenchange, which the browser fires a frame
  // after fullscreenElement is set.
  await page.waitForFunction(
      () => document.getElementById('fullscreen').textContent !== 'Fullscreen', {timeout: 5000});
  assert.equal(await focused(), 'screen', 'in fullscreen');
  assert.equal(await page.$eval('#fullscreen', (b) => b.textContent), 'Leave fullscreen');
  await page.click('#fullscreen');
  await page.waitForFunction(() => document.fullscreenElement === null, {timeout: 5000});
  assert.equal(await focused(), 'screen', 'after fullscreen');
  assert.deepEqual(errors, []);
  await page.close();
});

// The policies a host may send that leave the page unable to run all of
// it: no WebAssembly compiled from its scripts, no script at all.
const NO_WASM = "default-src 'self'; script-src 'self'";
const NO_SCRIPT = "default-src 'self'; script-src 'none'";

test('where the game cannot run, a whole message says so in place of it', async () => {
  const strict = await serve(undefined, 0, {policy: NO_WASM});
  const none = await serve(undefined, 0, {policy: NO_SCRIPT});
  test.after(async () => {
    await strict.close();
    await none.close();
  });
  const NO_JS = /^QUORVEL cannot run here: it needs JavaScript and WebAssembly, and a host that lets the page run its own scripts\.$/;
  for (const {what, url = server.url, prepare, message} of [
           {what: 'no WebAssembly',
            prepare: (page) => page.evaluateOnNewDocument(() => { delete window.WebAssembly; }),
            message: /^QUORVEL cannot run here: this browser has no WebAssembly\.$/},
           {what: 'the game refused by the browser',
            prepare: (page) => page.evaluateOnNewDocument(() => {
              WebAssembly.Module = function () { throw new Error('refused'); };
              WebAssembly.compile = () => Promise.reject(new Error('refused'));
            }),
            message: /^QUORVEL could not be loaded: Error: refused$/},
           {what: 'a policy without WebAssembly', url: strict.url,
            message: /^QUORVEL could not be loaded: CompileError: .*unsafe-eval/},
           {what: 'a policy without scripts', url: none.url, message: NO_JS},
           {what: 'scripts turned off', prepare: (page) => page.setJavaScriptEnabled(false),
            message: NO_JS},
       ]) {
    for (const [width, height] of [[320, 240], [1366, 768]]) {
      const where = `${what}, ${width} x ${height}`;
      const {page} = await openPage(browser, url, {hashes: false, width, height, prepare});
      await page.waitForFunction(() => getComputedStyle(document.getElementById('message')).display !== 'none',
                                 {timeout: 10000});
      // Read without running a script in the page, which may have none.
      const cdp = await page.createCDPSession();
      const {result} = await cdp.send('Runtime.evaluate', {returnByValue: true, expression: `(() => {
        const message = document.getElementById('message');
        const r = message.getBoundingClientRect();
        const root = document.documentElement;
        const shown = (id) => getComputedStyle(document.getElementById(id)).display !== 'none';
        return {text: message.textContent.replace(/\\s+/g, ' ').trim(), left: r.left, top: r.top,
                right: r.right, bottom: r.bottom, innerWidth, innerHeight,
                scrollWidth: root.scrollWidth, scrollHeight: root.scrollHeight,
                clipped: message.scrollHeight > message.clientHeight ||
                         message.scrollWidth > message.clientWidth,
                canvas: shown('screen'), bar: shown('bar')};
      })()`});
      await cdp.detach();
      const shown = result.value;
      assert.match(shown.text, message, where);
      assert.ok(shown.left >= 0 && shown.top >= 0 && shown.right <= shown.innerWidth &&
                shown.bottom <= shown.innerHeight && shown.bottom - shown.top >= 16,
                `${where}: the message lies at ${shown.left}, ${shown.top} - ${shown.right}, ${shown.bottom}`);
      assert.ok(!shown.clipped, `${where}: the message is cut off`);
      assert.ok(shown.scrollWidth <= shown.innerWidth && shown.scrollHeight <= shown.innerHeight,
                `${where}: the page scrolls`);
      assert.equal(shown.canvas, false, `${where}: the canvas is shown`);
      assert.equal(shown.bar, false, `${where}: the bar is shown`);
      await page.close();
    }
  }
});

test('the Fullscreen button shows only where fullscreen can be had', async () => {
  // Pages that hold the game in a frame, served from another origin
  // without the page's policy, which would refuse the frame.
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quorvel-frames-'));
  const frames = await serve(dir, 0, {policy: ''});
  test.after(async () => {
    await frames.close();
    fs.rmSync(dir, {recursive: true, force: true});
  });
  for (const {what, allow, shown} of [
           {what: 'a frame that does not allow fullscreen', allow: '', shown: false},
           {what: 'a frame that allows it', allow: 'fullscreen', shown: true},
       ]) {
    const name = `frame-${allow || 'none'}.html`;
    fs.writeFileSync(path.join(dir, name), '<!doctype html><link rel="icon" href="data:,">' +
                                           `<iframe src="${server.url}" ` +
                                           `allow="${allow}" width="640" height="520"></iframe>`);
    const {page, errors} = await openPage(browser, frames.url + name, {hashes: false});
    const frame = await page.waitForFrame((f) => f.url() === server.url, {timeout: 10000});
    await frame.waitForFunction(() => !document.getElementById('bar').hidden, {timeout: 10000});
    const state = await frame.evaluate(() => ({
      enabled: document.fullscreenEnabled,
      shown: getComputedStyle(document.getElementById('fullscreen')).display !== 'none',
    }));
    assert.equal(state.enabled, shown, `${what}: fullscreenEnabled`);
    assert.equal(state.shown, shown, `${what}: the button`);
    assert.deepEqual(errors, [], what);
    await page.close();
  }
});
