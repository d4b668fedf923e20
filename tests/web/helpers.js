// Shared steps of the browser tests: Debian's Chromium found on PATH, the game's pages served from
// build-web/ on 127.0.0.1, and reading and pressing the running game.
'use strict';
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const {chromium} = require('playwright-core');
const {serve} = require('./server');

const ROOT = path.resolve(__dirname, '../../build-web');

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    const candidate = path.join(dir, 'chromium');
    if (dir && fs.existsSync(candidate)) return candidate;
  }
  throw new Error('chromium is not on PATH: install it with bash tools/setup.sh --browser');
}

function serveBuild() {
  assert.ok(fs.existsSync(path.join(ROOT, 'index.html')), 'build-web/ is empty: run tools/build-web.sh first');
  return serve(ROOT);
}

function launchBrowser() {
  return chromium.launch({
    executablePath: findChromium(),
    args: ['--autoplay-policy=no-user-gesture-required', '--mute-audio'],
  });
}

async function start() {
  const site = await serveBuild();
  const browser = await launchBrowser();
  return {site, browser};
}

// A page (or a frame) with the game on it; `console` keeps the lines it logged.
async function open(browser, url, options = {}) {
  const context = await browser.newContext({viewport: {width: 1280, height: 640}, hasTouch: true, ...options});
  const page = await context.newPage();
  const console = [];
  page.on('console', (m) => console.push(m.type() + ': ' + m.text()));
  page.on('pageerror', (e) => console.push('pageerror: ' + e.message));
  page.on('response', (r) => { if (r.status() >= 400) console.push('error: ' + r.status() + ' ' + r.url()); });
  await page.goto(url);
  return {context, page, console};
}

async function ready(frame) {
  await frame.waitForFunction(() => document.documentElement.dataset.ready === 'true', null, {timeout: 30000});
}

function probe(frame, field) {
  return frame.evaluate((f) => window.Module.latchkeyTest.probe(f), field);
}

// Waits until `field` reads `value` (the game moves on its own frames).
async function until(frame, field, value, timeout = 8000) {
  try {
    await frame.waitForFunction(([f, v]) => window.Module.latchkeyTest.probe(f) === v, [field, value],
                                {timeout, polling: 50});
  } catch (e) {
    assert.fail(field + ' stayed ' + JSON.stringify(await probe(frame, field)) + ', expected ' + JSON.stringify(value));
  }
}

// The point of a node on the top page, in CSS pixels (a frame's offset included).
// A page just resized or made full screen is laid out again on the game's next frame: the point is taken
// once two reads 50 ms apart agree on it.
async function point(frame, nodePath) {
  const read = () => frame.evaluate((n) => new Promise((done) =>
    setTimeout(() => done(window.Module.latchkeyTest.point(n)), 50)), nodePath);
  let p = await read();
  for (let i = 0; i < 5 && p; i++) {
    const again = await read();
    if (again && again.x === p.x && again.y === p.y) break;
    p = again;
  }
  assert.ok(p, 'no node ' + nodePath + ' with a place on the canvas');
  const element = frame.parentFrame && frame.parentFrame() ? await frame.frameElement() : null;
  if (element) {
    const box = await element.boundingBox();
    return {x: p.x + box.x, y: p.y + box.y};
  }
  return p;
}

// The plain page's own host shows ads over the game at set moments: they are closed as a player would.
// A host page answers a closed ad with back_to_game: the game fades in from black, and a press waits for it
// (a plain page sends none, so the fade is looked for only briefly).
async function closeAd(page, frame) {
  if (!(await page.isVisible('#ad'))) return;
  await page.click('#ad-close');
  if (!frame) return;
  await frame.waitForFunction(() => window.Module.latchkeyTest.probe('active black_mc') === 'true', null,
                              {timeout: 1000, polling: 20}).catch(() => {});
  await until(frame, 'active black_mc', 'false', 3000);
}

async function click(page, frame, nodePath) {
  await closeAd(page, frame);
  const p = await point(frame, nodePath);
  await page.mouse.click(p.x, p.y);
}

async function tap(page, frame, nodePath) {
  await closeAd(page, frame);
  const p = await point(frame, nodePath);
  await page.touchscreen.tap(p.x, p.y);
}

async function drag(page, frame, fromPath, toPath) {
  await closeAd(page, frame);
  const from = await point(frame, fromPath), to = await point(frame, toPath);
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(to.x, to.y, {steps: 15});
  await page.waitForTimeout(100);
  await page.mouse.up();
}

// Colours of the next frame, sampled on a grid: how many differ and how much is not black.
async function frameLooks(frame) {
  return frame.evaluate(async () => {
    const f = await window.Module.latchkeyTest.frame();
    const colours = new Set();
    let lit = 0, n = 0;
    for (let y = 0; y < f.height; y += 8) {
      for (let x = 0; x < f.width; x += 8) {
        const i = (y * f.width + x) * 4, r = f.data[i], g = f.data[i + 1], b = f.data[i + 2];
        colours.add((r >> 3) + ',' + (g >> 3) + ',' + (b >> 3));
        if (r + g + b > 30) lit++;
        n++;
      }
    }
    return {width: f.width, height: f.height, colours: colours.size, lit: lit / n};
  });
}

// Presses Resume on the title page once it is offered; answers the items the resumed game holds.
async function resume(page) {
  await until(page, 'active Title/Play_Page/Resume', 'true');
  await click(page, page, 'Title/Play_Page/Resume');
  await until(page, 'active Bg1', 'true');
  return probe(page, 'inv_arr');
}

function audio(frame) {
  return frame.evaluate(() => window.Module.latchkeyAudio.state());
}

module.exports = {ROOT, serveBuild, launchBrowser, start, open, ready, probe, until, point, closeAd, click, tap, drag, frameLooks, resume, audio};
