// Writes the page's script, quorvel.js: the page's own (page.js) with the
// linked program's WebAssembly put in it as base64, and the linked
// program's script (quorvel.js as Emscripten writes it) after it, run where
// the page has set up the game's Module. One file of the page's own
// origin: the page asks the server for nothing more before the title, and
// a host's policy that refuses inline script leaves it be.
//
// Usage: node page.mjs PAGE_SCRIPT SCRIPT WASM OUT
import fs from 'node:fs';

const [pageScript, script, wasm, out] = process.argv.slice(2);
const MARK = '@QUORVEL_GAME_WASM@';
const page = fs.readFileSync(pageScript, 'utf8');
if (page.split(MARK).length !== 2) throw new Error(`${pageScript} must hold ${MARK} once`);
const game = fs.readFileSync(script, 'utf8');
// The linked script runs in a function of its own, Module its argument:
// its names stay out of the page's global object.
fs.writeFileSync(out, page.replace(MARK, () => fs.readFileSync(wasm).toString('base64')) +
                      `if (window.Module) (function (Module) {\n${game}\n})(window.Module);\n`);
