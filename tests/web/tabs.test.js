// One tab plays at a time: a second tab says the game is open elsewhere and can take it over; the tab it
// leaves stops and says so, and nothing either saved is lost to the other's older state.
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

const URL_PATH = '/index.html?ad-seconds=0';

// Another tab of the same browser (one store for saves), its console kept.
async function tab(context) {
  const page = await context.newPage();
  const lines = [];
  page.on('console', (m) => lines.push(m.type() + ': ' + m.text()));
  page.on('pageerror', (e) => lines.push('pageerror: ' + e.message));
  await page.goto(env.site.origin + URL_PATH);
  return {page, lines};
}

// What covers the middle of the page.
function middle(page) {
  return page.evaluate(() => {
    const e = document.elementFromPoint(window.innerWidth / 2, window.innerHeight / 2);
    const cover = e && e.closest('.cover');
    return cover ? cover.id : e && e.id;
  });
}

async function resume(page) {
  await h.ready(page);
  await h.until(page, 'active Title/Play_Page/Resume', 'true');
  await h.click(page, page, 'Title/Play_Page/Resume');
  await h.until(page, 'active Bg1', 'true');
  await h.until(page, 'mouse_enabled', 'true');
}

test('a second tab takes the game over, and the first stops with its progress kept', async () => {
  const {context, page: a} = await h.open(env.browser, env.site.origin + URL_PATH);
  await h.ready(a);
  await h.click(a, a, 'Title/Play_Page/New');
  await h.until(a, 'active Title/inst', 'true');
  await h.click(a, a, 'Title/inst/Start');
  await h.until(a, 'active Bg1', 'true');
  await h.until(a, 'mouse_enabled', 'true');
  await h.click(a, a, 'Bg1/obj1');
  await h.until(a, 'inv_arr', '0,0,0,0,0,1');

  const b = await tab(context);
  await b.page.waitForSelector('#elsewhere:not([hidden])');
  assert.match(await b.page.textContent('#elsewhere h1'), /open in another tab/);
  assert.strictEqual(await middle(b.page), 'elsewhere');
  assert.strictEqual(await b.page.evaluate(() => document.documentElement.dataset.ready), undefined,
                     'the second tab has not started the game');

  await b.page.click('#elsewhere button');
  await a.waitForSelector('#moved:not([hidden])');
  assert.match(await a.textContent('#moved h1'), /playing in another tab/);
  await resume(b.page);
  assert.strictEqual(await h.probe(b.page, 'inv_arr'), '0,0,0,0,0,1', 'the second tab plays on from the first');
  await h.click(b.page, b.page, 'Bg1/obj3');
  await h.until(b.page, 'inv_arr', '0,0,0,0,0,1,3');

  // The first tab is stopped: the game's clock stands, its sound is off, and a press reaches the cover.
  const clock = await a.evaluate(() => window.Module.latchkeyTest.time());
  assert.strictEqual(await middle(a), 'moved');
  await a.mouse.click(640, 320);
  await a.keyboard.press('Escape');
  await a.waitForTimeout(300);
  assert.strictEqual(await a.evaluate(() => window.Module.latchkeyTest.time()), clock);
  assert.notStrictEqual((await h.audio(a)).context, 'running');

  // A third tab, taking over from the second, finds both items.
  const c = await tab(context);
  await c.page.waitForSelector('#elsewhere:not([hidden])');
  await c.page.click('#elsewhere button');
  await b.page.waitForSelector('#moved:not([hidden])');
  await resume(c.page);
  assert.strictEqual(await h.probe(c.page, 'inv_arr'), '0,0,0,0,0,1,3');

  // The first tab takes it back: it starts again from what the third one kept.
  await a.click('#moved button');
  await c.page.waitForSelector('#moved:not([hidden])');
  await resume(a);
  assert.strictEqual(await h.probe(a, 'inv_arr'), '0,0,0,0,0,1,3');
  for (const t of [b, c]) assert.deepStrictEqual(t.lines.filter((l) => l.startsWith('pageerror')), []);
  await context.close();
});

test('a tab left waiting starts by itself once the tab playing closes', async () => {
  const {context, page: a} = await h.open(env.browser, env.site.origin + URL_PATH);
  await h.ready(a);
  const b = await tab(context);
  await b.page.waitForSelector('#elsewhere:not([hidden])');
  await a.close();
  await h.ready(b.page);
  assert.strictEqual(await b.page.isVisible('#elsewhere'), false);
  assert.strictEqual(await h.probe(b.page, 'active Title'), 'true');
  await context.close();
});

// The package build keeps its saves in the same store as the plain page, so it waits for the same lock.
test('the package build in a host page waits while the plain page plays, and takes over from it', async () => {
  const {context, page: a} = await h.open(env.browser, env.site.origin + URL_PATH);
  await h.ready(a);
  const host = await context.newPage();
  await host.goto(env.site.origin + '/host.html?ad-seconds=0');
  const frame = await (await host.waitForSelector('#game')).contentFrame();
  await frame.waitForSelector('#elsewhere:not([hidden])');
  assert.strictEqual(await frame.evaluate(() => document.documentElement.dataset.ready), undefined);
  await frame.click('#elsewhere button');
  await a.waitForSelector('#moved:not([hidden])');
  await h.ready(frame);
  assert.strictEqual(await h.probe(frame, 'active Title'), 'true');
  await context.close();
});
