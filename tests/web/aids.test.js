// The player's aids in Chromium: the page asks for the device to be turned while it is taller than
// wide and plays on as soon as it is wide; keys play the game; two fingers resting show the markers.
'use strict';
const {test, before, after} = require('node:test');
const assert = require('node:assert');
const h = require('./helpers');

let env;
before(async () => { env = await h.start(); });
after(async () => {
  await env.browser.close();
  env.site.server.close();
});

async function newGame(page) {
  await h.ready(page);
  await h.click(page, page, 'Title/Play_Page/New');
  await h.until(page, 'active Title/inst', 'true');
  await h.click(page, page, 'Title/inst/Start');
  await h.until(page, 'active Bg1', 'true');
  await h.until(page, 'mouse_enabled', 'true');
  await h.closeAd(page);
}

// One Tab, and the focus it moved to: the game takes the key on its next frame, so a loaded machine
// must not make the next press land before this one was seen.
async function tab(page) {
  const before = await h.probe(page, 'aids.focus');
  await page.keyboard.press('Tab');
  await page.waitForFunction((b) => window.Module.latchkeyTest.probe('aids.focus') !== b, before,
                             {polling: 20, timeout: 5000});
  return h.probe(page, 'aids.focus');
}

// What covers the middle of the page: the turn page or the game's canvas.
function middle(page) {
  return page.evaluate(() => {
    const e = document.elementFromPoint(window.innerWidth / 2, window.innerHeight / 2);
    return e && (e.closest('#turn') ? 'turn' : e.id);
  });
}

test('a page taller than wide asks for the device to be turned, and plays on once it is wide', async () => {
  const {context, page, console} = await h.open(env.browser, env.site.origin + '/index.html?ad-seconds=0',
                                                {viewport: {width: 390, height: 844}, isMobile: true});
  await h.ready(page);
  assert.ok(await page.isVisible('#turn'), 'the turn page shows');
  assert.match(await page.textContent('#turn h1'), /Turn your device/);
  assert.strictEqual(await middle(page), 'turn');
  // A tap lands on the turn page, not on the game under it.
  const start = await h.probe(page, 'active Title/inst');
  await page.touchscreen.tap(195, 422);
  await page.waitForTimeout(300);
  assert.strictEqual(await h.probe(page, 'active Title/inst'), start);

  await page.setViewportSize({width: 844, height: 390});
  assert.ok(!(await page.isVisible('#turn')), 'the turn page goes at once');
  await newGame(page);
  assert.strictEqual(await middle(page), 'canvas');
  await h.tap(page, page, 'Bg1/obj1');
  await h.until(page, 'inv_arr', '0,0,0,0,0,1');

  await page.setViewportSize({width: 390, height: 844});
  assert.ok(await page.isVisible('#turn'), 'turned upright again, the page asks again');
  await page.setViewportSize({width: 844, height: 390});
  assert.strictEqual(await h.probe(page, 'inv_arr'), '0,0,0,0,0,1', 'nothing was lost while upright');
  assert.deepStrictEqual(console.filter((l) => l.startsWith('pageerror')), []);
  await context.close();
});

test('turned upright, the page takes every key meant for the game and pauses the game and its sound', async () => {
  const {context, page, console} = await h.open(env.browser, env.site.origin + '/index.html?ad-seconds=0');
  await newGame(page);
  await page.waitForFunction(() => window.Module.latchkeyAudio.state().context === 'running');
  const clock = () => page.evaluate(() => window.Module.latchkeyTest.time());
  await page.setViewportSize({width: 390, height: 844});
  assert.ok(await page.isVisible('#turn'));
  await page.waitForFunction(() => window.Module.latchkeyAudio.state().context === 'suspended');
  const stopped = await clock();
  const fields = ['active Exit', 'aids.focus', 'aids.markers', 'current_bg', 'inv_arr', 'mouse_enabled'];
  const read = () => Promise.all(fields.map((f) => h.probe(page, f)));
  const before = await read();
  for (const key of ['Escape', 'Tab', 'Enter', 'Tab', 'Enter', 'ArrowRight', ' ']) {
    await page.keyboard.press(key);
    await page.waitForTimeout(30);
  }
  await page.keyboard.down('h');
  await page.waitForTimeout(700);
  await page.keyboard.up('h');
  assert.deepStrictEqual(await read(), before, 'no key reached the game');
  assert.strictEqual(await clock(), stopped, 'the game\'s clock stood still');
  assert.strictEqual(await page.evaluate(() => document.activeElement.id), 'canvas', 'Tab moved nothing on the page');

  await page.setViewportSize({width: 844, height: 390});
  await page.waitForFunction(() => window.Module.latchkeyAudio.state().context === 'running');
  await page.waitForFunction((t) => window.Module.latchkeyTest.time() > t, stopped);
  await page.keyboard.press('Escape');
  await h.until(page, 'active Exit', 'true');
  assert.deepStrictEqual(console.filter((l) => l.startsWith('pageerror')), []);
  await context.close();
});

test('keys play: Tab moves the focus, Enter taps it, an arrow key turns, H shows the markers', async () => {
  const {context, page, console} = await h.open(env.browser, env.site.origin + '/index.html?ad-seconds=0');
  await newGame(page);
  await page.focus('#canvas');
  const seen = [];
  for (let i = 0; i < 12 && (await h.probe(page, 'aids.focus')) !== 'Bg1/obj1'; i++) seen.push(await tab(page));
  assert.strictEqual(await h.probe(page, 'aids.focus'), 'Bg1/obj1', 'Tab reached the key: ' + seen.join(' '));
  assert.strictEqual(await page.evaluate(() => document.activeElement.id), 'canvas', 'Tab stays in the game');
  await page.keyboard.press('Enter');
  await h.until(page, 'inv_arr', '0,0,0,0,0,1');
  await h.until(page, 'mouse_enabled', 'true');

  await page.keyboard.down('h');
  await page.waitForFunction(() => window.Module.latchkeyTest.probe('aids.markers') !== '', null,
                             {polling: 50, timeout: 5000});
  const marked = (await h.probe(page, 'aids.markers')).split(',');
  assert.ok(marked.includes('Bg1/obj3') && !marked.includes('Bg1/obj1'), 'the markers: ' + marked);
  await page.keyboard.up('h');
  await h.until(page, 'aids.markers', '');

  await page.keyboard.press('ArrowRight');
  await h.until(page, 'current_bg', '2');
  await context.close();
  assert.deepStrictEqual(console.filter((l) => l.startsWith('pageerror')), []);
});

test('F11 and Alt+Enter switch the page\'s full screen on and off, and neither is a key of the game', async () => {
  const {context, page, console} = await h.open(env.browser, env.site.origin + '/index.html?ad-seconds=0');
  await newGame(page);
  await page.focus('#canvas');
  for (let i = 0; i < 12 && (await h.probe(page, 'aids.focus')) !== 'Bg1/obj1'; i++) await tab(page);
  assert.strictEqual(await h.probe(page, 'aids.focus'), 'Bg1/obj1');
  const full = () => page.evaluate(() => document.fullscreenElement === document.documentElement);
  const cases = [['Alt+Enter', true], ['Alt+Enter', false], ['F11', true], ['F11', false]];
  for (const [key, on] of cases) {
    await page.keyboard.press(key);
    await page.waitForFunction((want) => (document.fullscreenElement === document.documentElement) === want, on);
    assert.strictEqual(await full(), on, key);
  }
  // The focused key was never taken: Alt+Enter is no Enter.
  await page.waitForTimeout(300);
  assert.strictEqual(await h.probe(page, 'inv_arr'), '0,0,0,0,0');
  assert.strictEqual(await h.probe(page, 'active Bg1'), 'true');
  assert.deepStrictEqual(console.filter((l) => l.startsWith('pageerror') || /full screen/.test(l)), []);
  await context.close();
});

test('two fingers resting on the screen show the markers until they lift', async () => {
  const {context, page} = await h.open(env.browser, env.site.origin + '/index.html?ad-seconds=0');
  await newGame(page);
  const cdp = await context.newCDPSession(page);
  const fingers = [{x: 500, y: 600, id: 1}, {x: 700, y: 600, id: 2}];
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: fingers});
  await page.waitForTimeout(150);
  assert.strictEqual(await h.probe(page, 'aids.markers'), '', 'not before the press has lasted');
  await page.waitForTimeout(600);
  const marked = await h.probe(page, 'aids.markers');
  assert.ok(marked.split(',').includes('Bg1/obj1'), 'the markers: ' + marked);
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  await h.until(page, 'aids.markers', '');
  assert.strictEqual(await h.probe(page, 'inv_arr'), '0,0,0,0,0', 'the gesture took nothing');
  await context.close();
});
