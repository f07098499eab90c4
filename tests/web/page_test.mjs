// The page around the game: the canvas at the largest whole-number scale
// that fits the window, every game pixel an exact block; the focus on the
// game after a click and around fullscreen; one line instead of the game
// where the browser cannot run it.
import assert from 'node:assert/strict';
import test from 'node:test';

import {launch, openPage, serve, waitForPresents} from './browser.mjs';

const server = await serve();
const {browser, close} = await launch();
test.after(async () => {
  await close();
  server.close();
});

// The window's resize steps run before its next animation frames.
async function resize(page, width, height) {
  await page.setViewport({width, height});
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
}

const canvasBox = (page) => page.evaluate(() => {
  const r = document.getElementById('screen').getBoundingClientRect();
  return {left: r.left, top: r.top, width: r.width, height: r.height};
});

test('the canvas is shown at the largest whole scale that fits, in exact blocks', async () => {
  const {page, errors} = await openPage(browser, server.url, {hashes: false});
  await waitForPresents(page, 2, 10000);
  assert.equal(await page.evaluate(
      () => getComputedStyle(document.getElementById('screen')).imageRendering), 'pixelated');
  for (const {width, height, scale} of [
           {width: 500, height: 360, scale: 1},    // too small even for 640 x 480
           {width: 1300, height: 1100, scale: 2},
           {width: 2000, height: 1600, scale: 3},  // scale 3 fits, 4 does not
           {width: 1920, height: 1460, scale: 2},  // 3 would leave no room for the bar
       ]) {
    await resize(page, width, height);
    const box = await canvasBox(page);
    const what = `${width} x ${height}`;
    assert.deepEqual([box.width, box.height], [640 * scale, 480 * scale], what);
    if (scale > 1) assert.equal(box.left, (width - box.width) / 2, `${what}: not centred`);
  }

  // At scale 3 the screenshot of the canvas is the canvas in 3 x 3 blocks.
  await resize(page, 2000, 1600);
  const box = await canvasBox(page);
  const shot = await page.screenshot({encoding: 'base64', clip: {x: box.left, y: box.top,
                                                                  width: box.width,
                                                                  height: box.height}});
  const wrong = await page.evaluate(async (png) => {
    const bitmap = await createImageBitmap(await (await fetch(`data:image/png;base64,${png}`)).blob());
    const shown = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
    shown.drawImage(bitmap, 0, 0);
    const s = shown.getImageData(0, 0, bitmap.width, bitmap.height).data;
    const game = document.getElementById('screen');
    const g = game.getContext('2d').getImageData(0, 0, game.width, game.height).data;
    let bad = 0;
    for (let y = 0; y < bitmap.height; ++y) {
      for (let x = 0; x < bitmap.width; ++x) {
        const i = (y * bitmap.width + x) * 4;
        const j = (Math.floor(y / 3) * game.width + Math.floor(x / 3)) * 4;
        if (s[i] !== g[j] || s[i + 1] !== g[j + 1] || s[i + 2] !== g[j + 2]) ++bad;
      }
    }
    return bad;
  }, shot);
  assert.equal(wrong, 0, 'screen pixels differ from their game pixel');
  assert.deepEqual(errors, []);
  await page.close();
});

test('the game has the focus at load, after a click and around fullscreen', async () => {
  const {page, errors} = await openPage(browser, server.url, {hashes: false});
  await waitForPresents(page, 2, 10000);
  const focused = () => page.evaluate(() => document.activeElement.id);
  assert.equal(await focused(), 'screen');
  await page.evaluate(() => document.activeElement.blur());
  await page.mouse.click(5, 5);
  assert.equal(await focused(), 'screen', 'a click on the page');
  await page.click('#fullscreen');
  await page.waitForFunction(() => document.fullscreenElement !== null, {timeout: 5000});
  assert.equal(await focused(), 'screen', 'in fullscreen');
  assert.equal(await page.$eval('#fullscreen', (b) => b.textContent), 'Leave fullscreen');
  await page.click('#fullscreen');
  await page.waitForFunction(() => document.fullscreenElement === null, {timeout: 5000});
  assert.equal(await focused(), 'screen', 'after fullscreen');
  assert.deepEqual(errors, []);
  await page.close();
});

test('a browser that cannot run the game gets one line instead of a black box', async () => {
  for (const {what, prepare, line} of [
           {what: 'no WebAssembly',
            prepare: (page) => page.evaluateOnNewDocument(() => { delete window.WebAssembly; }),
            line: /^QUORVEL cannot run here: this browser has no WebAssembly\.$/},
           {what: 'the .wasm not served',
            prepare: async (page) => {
              await page.setRequestInterception(true);
              page.on('request', (r) => (r.url().endsWith('.wasm') ? r.respond({status: 404})
                                                                  : r.continue()));
            },
            line: /^QUORVEL could not be loaded: /},
           {what: 'the .js not served',
            prepare: async (page) => {
              await page.setRequestInterception(true);
              page.on('request', (r) => (r.url().endsWith('quorvel.js') ? r.respond({status: 404})
                                                                       : r.continue()));
            },
            line: /^QUORVEL could not be loaded: quorvel\.js is missing\.$/},
       ]) {
    const {page} = await openPage(browser, server.url, {hashes: false, prepare});
    await page.waitForFunction(() => document.getElementById('line').textContent !== '',
                               {timeout: 10000});
    const shown = await page.evaluate(() => ({
      line: document.getElementById('line').textContent,
      canvas: getComputedStyle(document.getElementById('screen')).display,
      lines: document.getElementById('line').getClientRects().length,
    }));
    assert.match(shown.line, line, what);
    assert.equal(shown.canvas, 'none', `${what}: the canvas is still shown`);
    assert.equal(shown.lines, 1, what);
    await page.close();
  }
});
