// Lighthouse's audits of the page, as a phone and as a desktop: full
// marks for accessibility, best practices and search engines, so that the
// page zooms, is described, has a heading a screen reader finds and labels
// every control, under the host's security policy and with no error.
import assert from 'node:assert/strict';
import test from 'node:test';

import {serve} from './browser.mjs';
import {audit, shortfalls} from './lighthouse.mjs';

const server = await serve();
test.after(() => server.close());

const CATEGORIES = ['accessibility', 'best-practices', 'seo'];

for (const formFactor of ['mobile', 'desktop']) {
  test(`Lighthouse gives the page 100 for ${CATEGORIES.join(', ')} as a ${formFactor}`, async () => {
    const lhr = await audit(server.url, CATEGORIES, {formFactor});
    assert.equal(lhr.runtimeError, undefined, JSON.stringify(lhr.runtimeError));
    for (const category of CATEGORIES) {
      const score = Math.round(lhr.categories[category].score * 100);
      assert.equal(score, 100, `${formFactor}, ${category} ${score}: ${shortfalls(lhr, category).join('\n')}`);
    }
  });
}
