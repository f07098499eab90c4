// Writes the game's page: the page's template with the linked program put
// in its two places, the script (quorvel.js) as it is and the WebAssembly
// as base64, so that the page is one file and asks the server for nothing
// more before the title.
//
// Usage: node page.mjs TEMPLATE SCRIPT WASM OUT
import fs from 'node:fs';

const [template, script, wasm, out] = process.argv.slice(2);
const js = fs.readFileSync(script, 'utf8');
// Inside a script element these would end it or change how it is read.
if (/<\/script|<script|<!--/i.test(js)) {
  throw new Error(`${script} holds text that cannot stand inside a script element`);
}
let page = fs.readFileSync(template, 'utf8');
const parts = {
  '@QUORVEL_GAME_SCRIPT@': js,
  '@QUORVEL_GAME_WASM@': fs.readFileSync(wasm).toString('base64'),
};
for (const [mark, text] of Object.entries(parts)) {
  if (page.split(mark).length !== 2) throw new Error(`${template} must hold ${mark} once`);
  page = page.replace(mark, () => text);
}
fs.writeFileSync(out, page);
