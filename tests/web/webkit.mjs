// WebKitGTK for the browser tests and the page's benchmark: Debian's
// MiniBrowser on a private Xvfb, driven through WebKitWebDriver by plain
// W3C WebDriver calls from Node's own fetch.
import {spawn} from 'node:child_process';
import net from 'node:net';

import {sleep} from './browser.mjs';

const MINIBROWSER = process.env.QUORVEL_MINIBROWSER ||
                    '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

// Runs a program that ends with this process however it ends (setpriv
// --pdeathsig): a killed test leaves neither the X server nor the driver.
const withTest = (program, args, options) =>
  spawn('setpriv', ['--pdeathsig', 'TERM', program, ...args], options);

// Xvfb on a display number it picks itself and writes on fd 3 once it takes
// connections, so it never meets another server's number. MiniBrowser, its
// client, ends with it.
export async function startXvfb() {
  const xvfb = withTest('Xvfb', ['-displayfd', '3', '-screen', '0', '1920x1080x24', '-nolisten', 'tcp'],
                        {stdio: ['ignore', 'ignore', 'pipe', 'pipe']});
  let said = '';
  xvfb.stderr.on('data', (d) => { said += d; });
  let timer;
  const number = await new Promise((resolve, reject) => {
    let text = '';
    xvfb.stdio[3].on('data', (d) => {
      text += d;
      if (text.includes('\n')) resolve(text.trim());
    });
    xvfb.once('exit', (code) => reject(new Error(`Xvfb ended with ${code}: ${said}`)));
    timer = setTimeout(() => reject(new Error(`Xvfb did not start within 30 s: ${said}`)), 30000);
  }).finally(() => clearTimeout(timer));
  xvfb.stdio[3].destroy();
  xvfb.stderr.destroy();
  return {display: `:${number}`, stop: () => xvfb.kill()};
}

const freePort = () => new Promise((resolve) => {
  const s = net.createServer().listen(0, '127.0.0.1', () => {
    const {port} = s.address();
    s.close(() => resolve(port));
  });
});

// WebKitWebDriver on the display, and a WebDriver session of MiniBrowser.
export async function startBrowser(display) {
  const port = await freePort();
  const driver = withTest('WebKitWebDriver', [`--port=${port}`],
                          {stdio: 'ignore', env: {...process.env, DISPLAY: display}});
  const base = `http://127.0.0.1:${port}`;
  const call = async (method, path, body) => {
    const r = await fetch(base + path, {method, headers: {'content-type': 'application/json'},
                                        body: body === undefined ? undefined : JSON.stringify(body)});
    const {value} = await r.json();
    if (!r.ok) throw new Error(`${method} ${path}: ${value.error}: ${value.message}`);
    return value;
  };
  for (let i = 0; ; ++i) {
    try {
      if ((await call('GET', '/status')).ready) break;
    } catch (e) {
      if (i > 250) throw e;
    }
    await sleep(20);
  }
  const {sessionId} = await call('POST', '/session', {capabilities: {alwaysMatch: {
    browserName: 'MiniBrowser',
    'webkitgtk:browserOptions': {binary: MINIBROWSER, args: ['--automation']}}}});
  const session = (method, path, body) => call(method, `/session/${sessionId}${path}`, body);
  return {
    session,
    run: (script, ...args) => session('POST', '/execute/sync', {script, args}),
    close: async () => {
      await session('DELETE', '').catch(() => {});
      driver.kill();
    },
  };
}

