// The page in WebKitGTK, the engine of Safari and of every browser on an
// iPhone: Debian's MiniBrowser on a private Xvfb, driven through
// WebKitWebDriver by plain W3C WebDriver calls from Node's own fetch. The
// title pixel for pixel the reference's, keys as in the window (a typed key
// answers, arrows do not), play goes on, a game kept in the browser's
// storage across loads, and the picture fitted into a laptop's and a
// phone's window.
import assert from 'node:assert/strict';
import test from 'node:test';

import {barLayout, fitDifferences, reference, serve, sleep, SMALL_WINDOWS, toRgba, WIDTH,
        HEIGHT} from './browser.mjs';
import {startBrowser, startXvfb} from './webkit.mjs';

const TIME = 1734000025;
const [TITLE] = (await reference(TIME, 'xs')).waits;

const server = await serve();
const x = await startXvfb();
const browser = await startBrowser(x.display);
test.after(async () => {
  await browser.close();
  x.stop();
  server.close();
});

// The game's 640 x 480 picture, as RGBA bytes.
async function picture() {
  const base64 = await browser.run(`
    const c = document.getElementById('picture');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let s = '';
    for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode(...d.subarray(i, i + 0x8000));
    return btoa(s);`);
  return new Uint8Array(Buffer.from(base64, 'base64'));
}

const same = (a, b) => a.length === b.length && a.every((v, i) => v === b[i]);

// Waits until the picture is `want` (or, with `not`, until it is not).
async function waitForPicture(want, {not = false, timeout = 20000} = {}) {
  const until = Date.now() + timeout;
  let got;
  do {
    got = await picture();
    if (same(got, want) !== not) return got;
    await sleep(50);
  } while (Date.now() < until);
  return got;
}

const press = (key) => browser.session('POST', '/actions', {actions: [{
  type: 'key', id: 'keyboard', actions: [{type: 'keyDown', value: key}, {type: 'keyUp', value: key}]}]});

const ARROWS = ['\uE013', '\uE015', '\uE012', '\uE014'];  // up, down, left, right

test('the title, keys and play in WebKitGTK as in the window', async () => {
  await browser.session('POST', '/window/rect', {width: 1024, height: 768});
  await browser.session('POST', '/url', {url: server.url});
  const title = toRgba(TITLE.picture);
  assert.ok(same(await waitForPicture(title), title), 'the title is not the reference\'s');
  assert.equal(await browser.run('return document.activeElement.id'), 'screen');

  for (const key of ARROWS) await press(key);
  await sleep(500);
  assert.ok(same(await picture(), title), 'an arrow answered the title');

  // A typed key answers the title; at the start prompt 's' starts the
  // play, whose picture then changes by itself, turn after turn.
  await press('x');
  const prompt = await waitForPicture(title, {not: true});
  assert.ok(!same(prompt, title), 'x did not answer the title');
  await sleep(300);
  await press('s');
  const first = await waitForPicture(prompt, {not: true});
  assert.ok(!same(first, prompt), 's did not start the play');
  const later = await waitForPicture(first, {not: true});
  assert.ok(!same(later, first), 'the play stands still');
});

// The player's data in WebKit's storage: a game quit at once is kept, the
// bar shows its score, and both are there after the page is loaded again.
test('a game is kept in the browser and there after the page is loaded again', async () => {
  await browser.session('POST', '/window/rect', {width: 1024, height: 768});
  await browser.session('POST', '/url', {url: server.url});
  const title = toRgba(TITLE.picture);
  assert.ok(same(await waitForPicture(title), title), 'no title');
  await browser.run("localStorage.removeItem('quorvel-games')");
  await press('x');
  await waitForPicture(title, {not: true});
  await sleep(300);
  await press('s');
  await sleep(100);
  await press('q');
  const kept = async () => browser.run("return localStorage.getItem('quorvel-games')");
  const until = Date.now() + 20000;
  while (!/\nlast 0 30 \S+ web \S+\n/.test((await kept()) || '') && Date.now() < until) await sleep(50);
  assert.match((await kept()) || '', /\nbest 0 30 \S+ web (\S+)\nlast 0 30 \S+ web \1\n$/);
  await browser.session('POST', '/url', {url: server.url});
  assert.ok(same(await waitForPicture(title), title), 'no title after loading again');
  const best = async () => browser.run("return document.getElementById('best').textContent");
  const again = Date.now() + 10000;
  while ((await best()) !== 'Best 0' && Date.now() < again) await sleep(50);
  assert.equal(await best(), 'Best 0');
  assert.match((await kept()) || '', /\nlast 0 30 \S+ web \S+\n$/);
});

// The kit's rule for a drawing area in device pixels (graphics/scale.h).
function fitOf(width, height) {
  const byWidth = width * 480 <= height * 640;
  let num = byWidth ? width : height;
  let den = byWidth ? 640 : 480;
  const whole = Math.floor(num / den);
  if (whole >= 1 && 5 * whole * den >= 4 * num) [num, den] = [whole, 1];
  const w = Math.floor(WIDTH * num / den), h = Math.floor(HEIGHT * num / den);
  return {left: Math.floor((width - w) / 2), top: Math.floor((height - h) / 2), width: w, height: h};
}

// The viewport as WebDriver's screenshot gives it, as RGBA.
async function screenPixels() {
  const png = await browser.session('GET', '/screenshot');
  // Decoded from a Blob: the page's policy lets it load no data: URL.
  const shot = await browser.session('POST', '/execute/async', {script: `
    const done = arguments[arguments.length - 1];
    const bytes = Uint8Array.from(atob(arguments[0]), (c) => c.charCodeAt(0));
    createImageBitmap(new Blob([bytes], {type: 'image/png'})).then((image) => {
      const c = document.createElement('canvas');
      c.width = image.width;
      c.height = image.height;
      const g = c.getContext('2d');
      g.drawImage(image, 0, 0);
      const d = g.getImageData(0, 0, c.width, c.height).data;
      let s = '';
      for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode(...d.subarray(i, i + 0x8000));
      done({width: c.width, height: c.height, data: btoa(s)});
    });`, args: [png]});
  return {width: shot.width, height: shot.height, data: new Uint8Array(Buffer.from(shot.data, 'base64'))};
}

test('the picture fills a laptop and a phone-sized window', async () => {
  for (const [width, height] of [[1366, 768], [390, 844]]) {
    const what = `a ${width} x ${height} window`;
    await browser.session('POST', '/window/rect', {width, height});
    await browser.session('POST', '/url', {url: server.url});
    await waitForPicture(toRgba(TITLE.picture));
    await browser.session('POST', '/execute/async', {script: `
      const done = arguments[arguments.length - 1];
      requestAnimationFrame(() => requestAnimationFrame(() => done()));`, args: []});
    const shown = await browser.run(`
      const c = document.getElementById('screen');
      const root = document.documentElement;
      return {width: c.width, height: c.height, ratio: devicePixelRatio, innerWidth, innerHeight,
              scrollWidth: root.scrollWidth, scrollHeight: root.scrollHeight};`);
    const area = {width: shown.innerWidth * shown.ratio, height: (shown.innerHeight - 40) * shown.ratio};
    assert.deepEqual([shown.width, shown.height], [area.width, area.height], what);
    assert.ok(shown.scrollWidth <= shown.innerWidth && shown.scrollHeight <= shown.innerHeight,
              `${what}: the page scrolls`);
    const fit = fitOf(area.width, area.height);
    const {wrong, first} = fitDifferences(await screenPixels(), toRgba(TITLE.picture), fit);
    assert.equal(wrong, 0, `${what}: ${wrong} screen pixels differ from the title at ` +
                           `${JSON.stringify(fit)}; first ${first}`);
  }
});

// MiniBrowser's window holds its toolbar too: each window is made that
// much taller, so that the page's viewport is the size named.
test('no window of 320 x 240 or more scrolls, and the bar keeps its controls', async () => {
  await browser.session('POST', '/url', {url: server.url});
  await waitForPicture(toRgba(TITLE.picture));
  for (const [width, height] of SMALL_WINDOWS) {
    const what = `${width} x ${height}`;
    await browser.session('POST', '/window/rect', {width, height});
    const inner = await browser.run('return [innerWidth, innerHeight]');
    await browser.session('POST', '/window/rect', {width: width + (width - inner[0]),
                                                    height: height + (height - inner[1])});
    await browser.session('POST', '/execute/async', {script: `
      const done = arguments[arguments.length - 1];
      requestAnimationFrame(() => requestAnimationFrame(() => done()));`, args: []});
    const layout = await browser.run(`return (${barLayout})()`);
    assert.equal(layout.scrolls, false, `${what}: the page scrolls, ${layout.scroll}`);
    assert.deepEqual(layout.out, [], `${what}: outside the bar at ${layout.bar}`);
  }
});
