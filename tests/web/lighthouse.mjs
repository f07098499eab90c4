// Lighthouse (pinned in package-lock.json) on the page, in Debian's
// Chromium: a browser of its own, headless in a fresh profile, which
// Lighthouse drives over a DevTools port on the loopback address (it
// speaks to no pipe). Shared by lighthouse_test.mjs and the page's
// benchmark (bench/web/web_bench.mjs).
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import {createRequire} from 'node:module';
import os from 'node:os';
import path from 'node:path';

const modules = process.env.QUORVEL_NODE_MODULES;
const require = createRequire(path.join(modules, 'noop.js'));

// Debian's Chromium with a DevTools port of its own choosing, which it
// names on stderr; close() ends it and removes its profile.
async function chromiumOnPort() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'quorvel-lighthouse-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--remote-debugging-address=127.0.0.1', '--remote-debugging-port=0',
                `--user-data-dir=${profile}`, 'about:blank'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  // It speaks over no pipe, so it is ended with this process however that
  // ends (setpriv --pdeathsig).
  const chromium = spawn('setpriv', ['--pdeathsig', 'TERM', process.env.QUORVEL_CHROMIUM || 'chromium',
                                     ...args], {stdio: ['ignore', 'ignore', 'pipe']});
  let said = '';
  let timer;
  const port = await new Promise((resolve, reject) => {
    chromium.stderr.on('data', (d) => {
      said += d;
      const m = /DevTools listening on ws:\/\/127\.0\.0\.1:(\d+)\//.exec(said);
      if (m) resolve(Number(m[1]));
    });
    chromium.once('exit', (code) => reject(new Error(`Chromium ended with ${code}: ${said}`)));
    timer = setTimeout(() => reject(new Error(`Chromium named no port within 20 s: ${said}`)), 20000);
  }).finally(() => clearTimeout(timer));
  chromium.stderr.resume();
  const ended = new Promise((resolve) => chromium.once('exit', resolve));
  return {port, close: async () => {
    chromium.kill();
    await ended;
    fs.rmSync(profile, {recursive: true, force: true});
  }};
}

// Lighthouse's report (its JSON's `lhr`) of one visit of `url` with the
// categories named, as a phone (Lighthouse's own emulation) or a desktop.
export async function audit(url, categories, {formFactor = 'mobile'} = {}) {
  const {default: lighthouse, desktopConfig} = await import(
      require.resolve('lighthouse/core/index.js'));
  const browser = await chromiumOnPort();
  try {
    const config = formFactor === 'desktop' ? desktopConfig : undefined;
    const result = await lighthouse(url, {port: browser.port, output: 'json', logLevel: 'error',
                                          onlyCategories: categories}, config);
    return result.lhr;
  } finally {
    await browser.close();
  }
}

// The audits of a category that kept it from a full score, with their
// titles and what they found.
export function shortfalls(lhr, category) {
  return lhr.categories[category].auditRefs
      .filter((ref) => ref.weight > 0 && lhr.audits[ref.id].score !== null &&
                       lhr.audits[ref.id].score < 1)
      .map((ref) => {
        const a = lhr.audits[ref.id];
        const items = (a.details?.items ?? []).map((i) => i.node?.snippet ?? i.url ?? i.source ??
                                                         JSON.stringify(i)).slice(0, 3);
        return `${ref.id} (${a.score}): ${a.title}${items.length ? ` [${items.join('; ')}]` : ''}`;
      });
}
