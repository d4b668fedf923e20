// Fresh browsers, one after another, each opening the page once: every one must reach the title page (or,
// where the browser has no WebGL, the page's message saying so). LATCHKEY_LAUNCHES=N sets how many (3 by
// default; `LATCHKEY_LAUNCHES=100 node --test launch.test.js` for the long run by hand).
'use strict';
const {test, before, after} = require('node:test');
const assert = require('node:assert');
const h = require('./helpers');

const LAUNCHES = Math.max(1, parseInt(process.env.LATCHKEY_LAUNCHES || '3', 10));

let site;
before(async () => { site = await h.serveBuild(); });
after(() => site.server.close());

// Launches that lost the drawing context on the way and reached the title once it came back.
let waitedForContext = 0;

// How one launch ended: 'title', 'no webgl' (the message, in a browser that has none), or what went wrong.
async function launch() {
  const browser = await h.launchBrowser();
  try {
    const {page, console} = await h.open(browser, site.origin + '/index.html?ad-seconds=0');
    const shown = await Promise.race([
      h.ready(page).then(() => 'ready'),
      page.waitForSelector('#message:not([hidden])', {timeout: 30000}).then(() => 'message'),
    ]).catch((e) => 'stuck: ' + e.message.split('\n')[0]);
    if (shown === 'message') {
      const text = await page.textContent('#message');
      const webgl = await page.evaluate(() => !!document.createElement('canvas').getContext('webgl'));
      return !webgl && /WebGL/.test(text) ? 'no webgl' : 'message: ' + text;
    }
    if (shown !== 'ready') return shown + '\n' + console.join('\n');
    const look = await h.frameLooks(page);
    if ((await h.probe(page, 'active Title')) !== 'true' || look.lit < 0.5) return 'no title: ' + JSON.stringify(look);
    if (console.some((l) => l.includes('the browser took the drawing context away'))) waitedForContext++;
    return 'title';
  } finally {
    await browser.close();
  }
}

test(LAUNCHES + ' fresh browsers in a row each reach the title page', async () => {
  const ends = [], seconds = [];
  for (let i = 0; i < LAUNCHES; i++) {
    const t0 = Date.now();
    ends.push(await launch());
    seconds.push((Date.now() - t0) / 1000);
  }
  const good = ends.filter((e) => e === 'title' || e === 'no webgl').length;
  seconds.sort((a, b) => a - b);
  console.log('launches: ' + good + ' of ' + LAUNCHES + ' reached the title page; median ' +
              seconds[Math.floor(seconds.length / 2)].toFixed(2) + ' s, slowest ' + seconds[seconds.length - 1].toFixed(2) + ' s; ' +
              waitedForContext + ' of them waited for a lost drawing context');
  assert.deepStrictEqual(ends.filter((e) => e !== 'title' && e !== 'no webgl'), []);
});
