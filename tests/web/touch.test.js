// Phone play by touch on the plain web page, held sideways at 780 x 360 CSS pixels: a finger drags an
// item from the bar onto its target, seeing both on the way.
'use strict';
const {test, before, after} = require('node:test');
const assert = require('node:assert');
const path = require('path');
const h = require('./helpers');

const PHONE = {viewport: {width: 780, height: 360}, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
// Pictures of the moments a player should see, kept for a person to look at.
const SHOTS = path.join(h.ROOT, 'shots');

let env;
before(async () => { env = await h.start(); });
after(async () => {
  await env.browser.close();
  env.site.server.close();
});

async function newGame(page) {
  await h.ready(page);
  await h.tap(page, page, 'Title/Play_Page/New');
  await h.until(page, 'active Title/inst', 'true');
  await h.tap(page, page, 'Title/inst/Start');
  await h.until(page, 'active Bg1', 'true');
  await h.until(page, 'mouse_enabled', 'true');
  await h.closeAd(page);
}

// One finger put down at `from`, moved to `to` in steps, held there; lift() ends it.
async function fingerDrag(cdp, from, to, steps = 12) {
  const at = (p) => [{x: p.x, y: p.y, id: 1}];
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: at(from)});
  for (let i = 1; i <= steps; i++) {
    const p = {x: from.x + (to.x - from.x) * i / steps, y: from.y + (to.y - from.y) * i / steps};
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchMove', touchPoints: at(p)});
    await new Promise((r) => setTimeout(r, 20));
  }
  return {lift: () => cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []})};
}

test('a finger drags the key onto the cupboard lock, the lock marked under it', async () => {
  const {context, page, console} = await h.open(env.browser, env.site.origin + '/index.html?ad-seconds=0', PHONE);
  await newGame(page);
  await h.tap(page, page, 'Bg1/obj1');
  await h.until(page, 'inv_arr', '0,0,0,0,0,1');
  await h.until(page, 'mouse_enabled', 'true');

  const cdp = await context.newCDPSession(page);
  const from = await h.point(page, 'item:1'), to = await h.point(page, 'Bg1/board1');
  const finger = await fingerDrag(cdp, from, to);
  await h.until(page, 'active inventory/drop_mark/tl', 'true');
  await page.screenshot({path: path.join(SHOTS, 'touch-drag.png')});
  await finger.lift();
  await h.until(page, 'hit_arr[1]', 'true');
  await h.until(page, 'active inventory/drop_mark/tl', 'false');
  assert.strictEqual(await h.probe(page, 'inv_arr'), '0,0,0,0,0');
  assert.deepStrictEqual(console.filter((l) => l.startsWith('pageerror') || l.startsWith('error')), []);
  await context.close();
});

test('two quick finger taps on the bar\'s arrow scroll two rows', async () => {
  const {context, page, console} = await h.open(env.browser, env.site.origin + '/index.html?ad-seconds=0', PHONE);
  await h.ready(page);
  // The walkthrough as far as the gallery: eight items, three of them below the bar's window.
  const walk = require('fs').readFileSync(path.join(h.ROOT, 'content/walkthrough/game.replay'), 'utf8').split('\n');
  const upTo = walk.findIndex((l) => l.startsWith('expect inv_arr=0,0,0,0,0,25,21,22,23,26,27,28,29'));
  assert.ok(upTo > 0, 'the walkthrough holds eight items at some point');
  assert.strictEqual(await page.evaluate((s) => window.Module.latchkeyTest.replay(s), walk.slice(0, upTo + 1).join('\n')), '0');
  await h.closeAd(page);
  await h.until(page, 'mouse_enabled', 'true');
  const before = await h.point(page, 'inventory/Boxes');
  const arrow = await h.point(page, 'inventory/i_btn/ipanel_down');
  await page.touchscreen.tap(arrow.x, arrow.y);
  await page.waitForTimeout(80);
  await page.touchscreen.tap(arrow.x, arrow.y);
  await page.waitForTimeout(1500);
  const after = await h.point(page, 'inventory/Boxes');
  const row = 108.9 * 780 / 1600;  // one slot in CSS pixels
  assert.ok(Math.abs(before.y - after.y - 2 * row) < 2, 'scrolled ' + (before.y - after.y) / row + ' rows');
  await page.screenshot({path: path.join(SHOTS, 'touch-bar-scrolled.png')});
  assert.deepStrictEqual(console.filter((l) => l.startsWith('pageerror') || l.startsWith('error')), []);
  await context.close();
});
