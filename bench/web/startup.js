// The web page's start in fresh browsers: from navigation to the title page drawn on screen (the page
// hides its loading bar once the first frame reached the screen), and what was downloaded before it, counted
// as a server compressing with gzip sends it. Software WebGL, loopback. Prints each launch and the
// medians. Run by bench/web-startup.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const h = require('../../tests/web/helpers');

const LAUNCHES = Math.max(1, parseInt(process.argv[2] || '10', 10));

// Bytes as a server compressing with gzip (level 9) sends them, Ogg and PNG as they are. Counted from the
// served file itself: the browser may no longer hold a body it streamed into the program's compiler.
const sizes = new Map();
function sent(url) {
  const key = new URL(url).pathname;
  if (!sizes.has(key)) {
    let body = null;
    try {
      body = fs.readFileSync(path.join(h.ROOT, decodeURIComponent(key === '/' ? '/index.html' : key)));
    } catch (e) {
      // not a file of the build (a 404): no body
    }
    sizes.set(key, !body ? 0 : /\.(ogg|png)$/i.test(key) ? body.length : zlib.gzipSync(body, {level: 9}).length);
  }
  return sizes.get(key);
}

async function launch(origin) {
  const browser = await h.launchBrowser();
  try {
    const context = await browser.newContext({viewport: {width: 1280, height: 640}});
    const page = await context.newPage();
    let readyAt = null, titleMs = null;
    await page.exposeBinding('__lkTitle', (source, ms) => { readyAt = Date.now(); titleMs = ms; });
    await page.addInitScript(() => {
      // The page hides its loading bar once the title is on screen, before it asks for what comes later.
      new MutationObserver(() => {
        const loading = document.getElementById('loading');
        if (loading && loading.hidden && !window.__lkTold) {
          window.__lkTold = true;
          window.__lkTitle(performance.now());
        }
      }).observe(document, {attributes: true, subtree: true, attributeFilter: ['hidden']});
    });
    // A request asked for before the title was drawn counts, whenever its last byte came. Counted from its
    // response: a body the page has read in full may still be reported failed (aborted) or finished late.
    const asked = new Map();
    page.on('request', (request) => { if (!asked.has(request)) asked.set(request, Date.now()); });
    const finished = [];
    page.on('response', (response) => {
      const request = response.request();
      if (!/^https?:/.test(request.url())) return;  // the page's own blobs: nothing downloaded
      finished.push({url: request.url(), at: asked.get(request), bytes: sent(request.url())});
    });
    await page.goto(origin + '/index.html?ad-seconds=0');
    await page.waitForFunction(() => window.__lkTold === true, null, {timeout: 30000});
    await page.waitForTimeout(200);  // the last responses are counted
    const before = finished.filter((f) => f.at <= readyAt).reduce((n, f) => n + f.bytes, 0);
    await context.close();
    return {titleMs, before};
  } finally {
    await browser.close();
  }
}

function median(xs) {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
}

(async () => {
  const site = await h.serveBuild();
  const runs = [];
  try {
    for (let i = 0; i < LAUNCHES; ++i) {
      const r = await launch(site.origin);
      runs.push(r);
      console.log(`launch ${i + 1}: title drawn ${r.titleMs.toFixed(0)} ms after navigation, ` +
                  `${(r.before / 1000).toFixed(1)} KB gzip before it`);
    }
  } finally {
    site.server.close();
  }
  const wasm = sent('http://x/latchkey.wasm');
  console.log(`median of ${runs.length}: title drawn ${median(runs.map((r) => r.titleMs)).toFixed(0)} ms, ` +
              `${(median(runs.map((r) => r.before)) / 1000).toFixed(1)} KB gzip before it; ` +
              `latchkey.wasm ${(wasm / 1000).toFixed(1)} KB gzip`);
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
