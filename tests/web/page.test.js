// The plain web page in Chromium: the title page draws, a new game is played by mouse and touch, and a
// reload resumes it; the walkthrough replay runs in the page too.
'use strict';
const {test, before, after} = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const h = require('./helpers');

let env;
before(async () => { env = await h.start(); });
after(async () => {
  await env.browser.close();
  env.site.server.close();
});

test('a new game is played by mouse and touch, and a reload resumes it', async (t) => {
  const {context, page, console} = await h.open(env.browser, env.site.origin + '/index.html');
  await h.ready(page);
  // The game has asked its host for the first ad by now; a player's page shows no stand-in.
  assert.ok(!(await page.isVisible('#ad')), 'no stand-in ad on a player\'s page');

  await t.test('the title page is drawn', async () => {
    const look = await h.frameLooks(page);
    assert.ok(look.width >= 1280 && look.height >= 640, 'the canvas fills the window: ' + JSON.stringify(look));
    assert.ok(look.colours >= 12, 'a picture, not a blank: ' + JSON.stringify(look));
    assert.ok(look.lit > 0.5, 'mostly lit: ' + JSON.stringify(look));
    assert.strictEqual(await h.probe(page, 'active Title'), 'true');
  });

  await t.test('the build\'s settings file reaches the game', async () => {
    const shipped = JSON.parse(fs.readFileSync(path.join(__dirname, '../../content/settings.json'), 'utf8'));
    assert.strictEqual(await h.probe(page, 'website_name'), shipped.services['menus.maker_site']);
  });

  await t.test('a new game reaches background 1', async () => {
    await h.click(page, page, 'Title/Play_Page/New');
    await h.until(page, 'active Title/inst', 'true');
    await h.click(page, page, 'Title/inst/Start');
    await h.until(page, 'active Bg1', 'true');
    assert.strictEqual(await h.probe(page, 'current_bg'), '1');
    await h.until(page, 'mouse_enabled', 'true');
    assert.ok(!(await page.isVisible('#ad')), 'starting a game shows no stand-in ad either');
  });

  await t.test('a tap on an item puts it in the bar', async () => {
    await h.tap(page, page, 'Bg1/obj1');
    await h.until(page, 'inv_arr', '0,0,0,0,0,1');
    await h.until(page, 'mouse_enabled', 'true');
    await h.click(page, page, 'Bg1/obj3');
    await h.until(page, 'inv_arr', '0,0,0,0,0,1,3');
    await h.until(page, 'mouse_enabled', 'true');
  });

  await t.test('a drag uses it on its target', async () => {
    await h.drag(page, page, 'item:1', 'Bg1/board1');
    await h.until(page, 'hit_arr[1]', 'true');
    await h.until(page, 'inv_arr', '0,0,0,0,0,3');
  });

  await t.test('a reload offers Resume and restores the bar', async () => {
    await page.reload();
    await h.ready(page);
    await h.until(page, 'active Title/Play_Page/Resume', 'true');
    await h.click(page, page, 'Title/Play_Page/Resume');
    await h.until(page, 'active Bg1', 'true');
    assert.strictEqual(await h.probe(page, 'inv_arr'), '0,0,0,0,0,3');
    assert.strictEqual(await h.probe(page, 'hit_arr[1]'), 'true');
    await h.point(page, 'item:3');  // the bar has the oil can's slot again
  });

  assert.deepStrictEqual(console.filter((l) => l.startsWith('pageerror') || l.startsWith('error')), []);
  await context.close();
});

test('the walkthrough replay plays the game to its end in the page', async () => {
  const {context, page} = await h.open(env.browser, env.site.origin + '/index.html?ad-seconds=0');
  await h.ready(page);
  const script = fs.readFileSync(path.join(h.ROOT, 'content/walkthrough/game.replay'), 'utf8');
  assert.strictEqual(await page.evaluate((s) => window.Module.latchkeyTest.replay(s), script), '0');
  await context.close();
});

test('a drawing context the browser takes away and gives back is drawn on again', async () => {
  // Asked for, the page's own host shows the first ad.
  const {context, page, console} = await h.open(env.browser, env.site.origin + '/index.html?ads=on&ad-seconds=0');
  await h.ready(page);
  await page.waitForSelector('#ad:not([hidden])');
  await h.closeAd(page);
  const before = await h.frameLooks(page);
  const lose = (what) => page.evaluate((w) => new Promise((resolve) => {
    const canvas = window.Module.canvas || document.getElementById('canvas');
    // A lost context gives no extensions: the one taken before is used to give it back.
    const ext = window.loseContextExt || (window.loseContextExt = canvas.getContext('webgl').getExtension('WEBGL_lose_context'));
    canvas.addEventListener(w === 'lose' ? 'webglcontextlost' : 'webglcontextrestored', () => resolve(true),
                            {once: true});
    if (w === 'lose') ext.loseContext(); else ext.restoreContext();
  }), what);
  await lose('lose');
  assert.ok((await h.frameLooks(page)).lit < 0.05, 'nothing is drawn while the context is away');
  await lose('restore');
  const after = await h.frameLooks(page);
  assert.ok(after.colours >= before.colours * 0.8 && after.lit > 0.5,
            'the title page is whole again: ' + JSON.stringify({before, after}));
  assert.ok(console.some((l) => l.includes('the drawing context is back')), console.join('\n'));
  assert.strictEqual(await h.probe(page, 'active Title'), 'true');
  await context.close();
});

// Mid-game the frame holds every kind of texture: the room's pictures, the bar's texts, the glints' soft
// dots and, under a close-up, the capture of the room. Each must come back as it was.
test('a drawing context lost mid-game comes back with every texture made again', async () => {
  const {context, page, console} = await h.open(env.browser, env.site.origin + '/index.html?ad-seconds=0');
  await h.ready(page);
  await h.click(page, page, 'Title/Play_Page/New');
  await h.until(page, 'active Title/inst', 'true');
  await h.click(page, page, 'Title/inst/Start');
  await h.until(page, 'active Bg1', 'true');
  await h.until(page, 'mouse_enabled', 'true');
  await h.click(page, page, 'Bg1/obj1');
  await h.until(page, 'inv_arr', '0,0,0,0,0,1');
  await h.until(page, 'mouse_enabled', 'true');
  await h.click(page, page, 'Bg1/zoom13');
  await h.until(page, 'active zoom_container/zoom13', 'true');
  await page.waitForTimeout(600);  // the close-up's fade is over
  // The next frame's colours on a grid, 4-bit per channel, so a glint's drift moves few of them.
  const grid = () => page.evaluate(async () => {
    const f = await window.Module.latchkeyTest.frame();
    const out = [];
    for (let y = 4; y < f.height; y += 8) {
      for (let x = 4; x < f.width; x += 8) {
        const i = (y * f.width + x) * 4;
        out.push((f.data[i] >> 4) * 256 + (f.data[i + 1] >> 4) * 16 + (f.data[i + 2] >> 4));
      }
    }
    return out;
  });
  const differing = (a, b) => a.filter((v, i) => Math.abs(v - b[i]) > 0 && (Math.abs((v >> 8) - (b[i] >> 8)) > 1 ||
                                       Math.abs(((v >> 4) & 15) - ((b[i] >> 4) & 15)) > 1 ||
                                       Math.abs((v & 15) - (b[i] & 15)) > 1)).length / a.length;
  const textures = () => page.evaluate(() => window.Module.latchkeyTest.textures());
  const held = await textures();
  assert.strictEqual(held.stale, 0);
  const before = await grid();
  const again = await grid();
  const still = differing(before, again);
  const ext = await page.evaluateHandle(() => document.getElementById('canvas').getContext('webgl').getExtension('WEBGL_lose_context'));
  const lost = page.evaluate(() => new Promise((r) => document.getElementById('canvas').addEventListener('webglcontextlost', r, {once: true})));
  await ext.evaluate((e) => e.loseContext());
  await lost;
  const back = page.evaluate(() => new Promise((r) => document.getElementById('canvas').addEventListener('webglcontextrestored', r, {once: true})));
  await ext.evaluate((e) => e.restoreContext());
  await back;
  const after = await grid();
  // The capture under the close-up is hidden by it: that every texture is one of the new context shows it too.
  assert.deepStrictEqual(await textures(), held);
  assert.ok(differing(before, after) <= still + 0.001,
            'the frame is as it was: ' + JSON.stringify({moved: differing(before, after), still}));
  assert.ok(console.some((l) => l.includes('the drawing context is back')), console.join('\n'));
  // And play goes on, drawing what is new.
  await h.click(page, page, 'zoom_container/zoom_close');
  await h.until(page, 'active zoom_container/zoom13', 'false');
  await h.until(page, 'mouse_enabled', 'true');
  await h.click(page, page, 'Bg1/obj3');
  await h.until(page, 'inv_arr', '0,0,0,0,0,1,3');
  assert.ok((await h.frameLooks(page)).lit > 0.5);
  assert.deepStrictEqual(console.filter((l) => l.startsWith('pageerror') || l.startsWith('error')), []);
  await context.close();
});

test('HTTP goes through the browser\'s fetch and answers on a later frame', async () => {
  const {context, page} = await h.open(env.browser, env.site.origin + '/index.html?ad-seconds=0');
  await h.ready(page);
  const get = (url, timeout) => page.evaluate(([u, t]) => window.Module.latchkeyTest.get(u, t), [url, timeout]);
  assert.strictEqual(await get(env.site.origin + '/test/echo?body=' + encodeURIComponent('{"a": [1]}')), 'ok 200 {"a": [1]}');
  assert.strictEqual(await get(env.site.origin + '/test/echo?status=404&body=gone'), 'failed 404 HTTP 404');
  // The request's time limit holds in the browser too; a quicker answer within it still arrives.
  assert.strictEqual(await get(env.site.origin + '/test/echo?delay=3000&body=late', 0.3), 'failed 0 timed out');
  assert.strictEqual(await get(env.site.origin + '/test/echo?delay=100&body=soon', 2), 'ok 200 soon');
  const closed = await require('./server').serve(h.ROOT);
  closed.server.close();
  assert.match(await get(closed.origin + '/nothing'), /^failed 0 request failed: /);
  await context.close();
});

test('a hidden tab silences the game until it is shown again', async () => {
  const {context, page} = await h.open(env.browser, env.site.origin + '/index.html?ad-seconds=0');
  await h.ready(page);
  await h.closeAd(page);
  await page.waitForFunction(() => window.Module.latchkeyAudio.state().context === 'running');
  const visibility = (hidden) => page.evaluate((v) => {
    Object.defineProperty(document, 'hidden', {value: v, configurable: true});
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await visibility(true);
  await page.waitForFunction(() => window.Module.latchkeyAudio.state().context === 'suspended');
  await visibility(false);
  await page.waitForFunction(() => window.Module.latchkeyAudio.state().context === 'running');
  await context.close();
});

test('without storage the page says so and the game plays on', async () => {
  const {context, page, console} = await h.open(env.browser, 'about:blank');
  await context.addInitScript(() => { Object.defineProperty(window, 'indexedDB', {value: undefined}); });
  await page.goto(env.site.origin + '/index.html?ad-seconds=0');
  await h.ready(page);
  assert.match(await page.textContent('#notice'), /progress is lost when the page closes/);
  await h.click(page, page, 'Title/Play_Page/New');
  await h.until(page, 'active Title/inst', 'true');
  await h.click(page, page, 'Title/inst/Start');
  await h.until(page, 'active Bg1', 'true');
  assert.ok(console.some((l) => l.startsWith('warning: the browser gives no storage')), console.join('\n'));
  await context.close();
});

// A phone held sideways: an upright one gets the turn-your-device page (the aids tests cover it).
test('a phone-shaped window letterboxes the game; Escape is the back key; hotspots change the cursor', async () => {
  const {context, page} = await h.open(env.browser, env.site.origin + '/index.html?ad-seconds=0',
                                       {viewport: {width: 640, height: 390}, deviceScaleFactor: 3});
  await h.ready(page);
  await h.closeAd(page);
  const look = await h.frameLooks(page);
  assert.strictEqual(look.width, 640 * 3, 'the canvas has the device\'s own pixels');
  // 640 x 390 is taller than the view's 1600 x 720: a quarter of the rows are bars.
  assert.ok(look.lit < 0.9, 'bars above and below the view: ' + JSON.stringify(look));
  await h.tap(page, page, 'Title/Play_Page/New');
  await h.until(page, 'active Title/inst', 'true');
  await h.tap(page, page, 'Title/inst/Start');
  await h.until(page, 'active Bg1', 'true');
  await h.until(page, 'mouse_enabled', 'true');
  await h.closeAd(page);
  const spot = await h.point(page, 'Bg1/zoom13');
  await page.mouse.move(spot.x, spot.y);
  await page.waitForFunction(() => document.getElementById('canvas').style.cursor.startsWith('url('));
  await page.keyboard.press('Escape');
  await h.until(page, 'active Exit', 'true');
  await context.close();
});
