// The page as an installed app: its manifest, play with the network gone after one visit, and a new
// version that takes over cleanly while the save carries over.
'use strict';
const {test, before, after} = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {execFileSync} = require('child_process');
const h = require('./helpers');
const {serve} = require('./server');

let browser;
before(async () => { browser = await h.launchBrowser(); });
after(async () => { await browser.close(); });

// A copy of the build to change and serve on its own port.
function copyOfBuild() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'latchkey-web-'));
  fs.cpSync(h.ROOT, dir, {recursive: true, filter: (p) => !p.startsWith(path.join(h.ROOT, 'cmake'))});
  return dir;
}

async function controlled(page) {
  await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller, null, {timeout: 30000});
}

async function newGameTakingTheKey(page) {
  await h.click(page, page, 'Title/Play_Page/New');
  await h.until(page, 'active Title/inst', 'true');
  await h.click(page, page, 'Title/inst/Start');
  await h.until(page, 'active Bg1', 'true');
  await h.until(page, 'mouse_enabled', 'true');
  await h.click(page, page, 'Bg1/obj1');
  await h.until(page, 'inv_arr', '0,0,0,0,0,1');
  await h.until(page, 'mouse_enabled', 'true');
  await saved(page);
}

// Every save so far is in the browser's store.
function saved(page) {
  return page.evaluate(() => window.Module.latchkeyTest.saved());
}

test('the web app manifest names the game, its icons, landscape and full screen', async () => {
  const site = await h.serveBuild();
  const {context, page} = await h.open(browser, site.origin + '/index.html?ad-seconds=0');
  const href = await page.getAttribute('link[rel="manifest"]', 'href');
  assert.ok(href, 'the page links its manifest');
  const url = new URL(href, site.origin + '/');
  const manifest = await page.evaluate(async (u) => (await fetch(u)).json(), url.href);
  assert.strictEqual(manifest.name, 'Latchkey');
  assert.strictEqual(manifest.display, 'fullscreen');
  assert.strictEqual(manifest.orientation, 'landscape');
  const sizes = manifest.icons.map((i) => i.sizes);
  for (const size of ['192x192', '512x512']) assert.ok(sizes.includes(size), size + ' in ' + sizes);
  assert.ok(manifest.icons.some((i) => (i.purpose || '').includes('maskable')), 'an icon for masks');
  for (const icon of manifest.icons) {
    const got = await page.evaluate(async ([u, type]) => {
      const r = await fetch(u);
      const bitmap = await createImageBitmap(await r.blob());
      return {ok: r.ok, type: r.headers.get('content-type'), w: bitmap.width, h: bitmap.height};
    }, [new URL(icon.src, url).href, icon.type]);
    assert.ok(got.ok, icon.src);
    assert.strictEqual(got.w + 'x' + got.h, icon.sizes, icon.src);
  }
  // Chromium's own judgement, once the worker runs: nothing stands in the way of installing but the test
  // browser's private window.
  await h.ready(page);
  await controlled(page);
  const cdp = await context.newCDPSession(page);
  assert.deepStrictEqual((await cdp.send('Page.getAppManifest')).errors, []);
  const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
  assert.deepStrictEqual(installabilityErrors.filter((e) => e.errorId !== 'in-incognito'), []);
  await context.close();
  site.server.close();
});

test('after one visit the game starts and plays with the network gone', async () => {
  const site = await serve(copyOfBuild());
  const {context, page, console} = await h.open(browser, site.origin + '/index.html?ad-seconds=0');
  await h.ready(page);
  await controlled(page);
  await newGameTakingTheKey(page);
  site.server.close();
  site.server.closeAllConnections();
  await page.reload();
  await h.ready(page);
  assert.strictEqual(await h.resume(page), '0,0,0,0,0,1');
  await h.until(page, 'mouse_enabled', 'true');
  await h.click(page, page, 'Bg1/obj3');
  await h.until(page, 'inv_arr', '0,0,0,0,0,1,3');
  // The sounds came from the kept files too.
  await page.waitForFunction(() => window.Module.latchkeyAudio.state().playing.includes('sounds/Bg_snd.ogg'), null,
                             {timeout: 10000});
  assert.deepStrictEqual(console.filter((l) => l.startsWith('pageerror') || /sound not found/.test(l)), []);
  await context.close();
});

test('a new version is kept beside the old, which plays on until the page reloads; the save carries over', async () => {
  const dir = copyOfBuild();
  const site = await serve(dir);
  const {context, page, console} = await h.open(browser, site.origin + '/index.html?ad-seconds=0');
  await h.ready(page);
  await controlled(page);
  await newGameTakingTheKey(page);

  // The next version: another page and another program, its worker written as the build writes it.
  const marked = fs.readFileSync(path.join(dir, 'index.html'), 'utf8')
                   .replace('<head>', '<head>\n<meta name="latchkey-test-version" content="2">');
  fs.writeFileSync(path.join(dir, 'index.html'), marked);
  execFileSync('python3', [path.join(__dirname, '../../tools/web/offline.py'), dir]);
  await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
  await page.waitForFunction(async () => !!(await navigator.serviceWorker.getRegistration()).waiting, null,
                             {timeout: 30000, polling: 200});
  await page.waitForSelector('#notice:not([hidden])');
  assert.match(await page.textContent('#notice'), /new version/);
  // The old version plays on.
  await h.click(page, page, 'Bg1/obj3');
  await h.until(page, 'inv_arr', '0,0,0,0,0,1,3');
  await saved(page);

  await page.reload();
  await h.ready(page);
  assert.strictEqual(await page.getAttribute('meta[name="latchkey-test-version"]', 'content'), '2');
  assert.strictEqual(await h.resume(page), '0,0,0,0,0,1,3');
  const kept = await page.evaluate(async () => (await caches.keys()).filter((k) => k.startsWith('latchkey-')));
  assert.strictEqual(kept.length, 1, 'the old version\'s files are gone: ' + kept);
  assert.deepStrictEqual(console.filter((l) => l.startsWith('pageerror')), []);
  await context.close();
  site.server.close();
});
