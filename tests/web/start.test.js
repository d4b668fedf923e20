// The start of the page in Chromium: the game's drawing context is its own, and a context the browser takes
// away at any moment of the set-up is waited for until the title page is drawn.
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

// Chromium compositing any shown WebGL canvas in software reads it back ("GPU stall due to ReadPixels" in its
// log, a bare page with one canvas gets it too): what the game controls is that it reads no pixels itself.
test('the game\'s drawing context has the game\'s own settings and the game reads no pixels to start', async () => {
  const {context, page} = await h.open(env.browser, 'about:blank');
  await context.addInitScript(() => {
    const read = WebGLRenderingContext.prototype.readPixels;
    window.pixelReads = 0;
    WebGLRenderingContext.prototype.readPixels = function(...args) {
      window.pixelReads++;
      return read.apply(this, args);
    };
  });
  await page.goto(env.site.origin + '/index.html?ad-seconds=0');
  await h.ready(page);
  await page.waitForTimeout(500);
  assert.strictEqual(await page.evaluate(() => window.pixelReads), 0);
  // Asking again hands back the context the canvas already has, with the settings it was made with.
  const made = await page.evaluate(() => document.getElementById('canvas').getContext('webgl').getContextAttributes());
  assert.deepStrictEqual({alpha: made.alpha, antialias: made.antialias, depth: made.depth},
                         {alpha: false, antialias: false, depth: false});
  await context.close();
});

// Loses the context the first time `method` runs on it (the `nth` time, for a method called often), and gives
// it back `after` ms later (never, for -1: the test calls giveBack()). The context the game asks for is the one with alpha off.
function loseDuringSetUp({method, nth, after}) {
  const proto = WebGLRenderingContext.prototype;
  const original = method === 'getContext' ? HTMLCanvasElement.prototype.getContext : proto[method];
  let calls = 0, done = false;
  const lose = (gl) => {
    if (done || !gl) return;
    done = true;
    const ext = gl.getExtension('WEBGL_lose_context');
    ext.loseContext();
    window.lostAt = method;
    window.giveBack = () => ext.restoreContext();
    if (after >= 0) setTimeout(window.giveBack, after);
  };
  if (method === 'getContext') {
    HTMLCanvasElement.prototype.getContext = function(kind, attributes) {
      const gl = original.call(this, kind, attributes);
      if (kind === 'webgl' && attributes && attributes.alpha === false) lose(gl);
      return gl;
    };
  } else {
    proto[method] = function(...args) {
      const out = original.apply(this, args);
      if (++calls === nth) lose(this);
      return out;
    };
  }
}

test('a drawing context lost at any moment of the set-up is waited for, and the title page is drawn', async (t) => {
  const cases = [
    {when: 'inside the game\'s getContext call', method: 'getContext', nth: 1},
    {when: 'while the first shader compiles', method: 'compileShader', nth: 1},
    {when: 'once the program is linked', method: 'linkProgram', nth: 1},
    {when: 'while the title page\'s pictures are made', method: 'texImage2D', nth: 4},
  ];
  for (const c of cases) {
    await t.test(c.when, async () => {
      const {context, page, console} = await h.open(env.browser, 'about:blank');
      await context.addInitScript(loseDuringSetUp, {method: c.method, nth: c.nth, after: 400});
      await page.goto(env.site.origin + '/index.html?ad-seconds=0');
      await h.ready(page);
      assert.strictEqual(await page.evaluate(() => window.lostAt), c.method, 'the context was lost');
      await page.waitForFunction(() => !document.getElementById('canvas').getContext('webgl').isContextLost());
      const look = await h.frameLooks(page);
      assert.ok(look.colours >= 12 && look.lit > 0.5, 'the title page is drawn: ' + JSON.stringify(look));
      assert.strictEqual(await h.probe(page, 'active Title'), 'true');
      assert.ok(console.some((l) => l.includes('the drawing context is back')), console.join('\n'));
      assert.deepStrictEqual(console.filter((l) => l.startsWith('pageerror') || l.startsWith('error')), []);
      assert.strictEqual(await page.isVisible('#message'), false);
      await context.close();
    });
  }
});

// Lost inside the game's getContext call, and lost again while the first return is being set up.
function loseTwice() {
  const get = HTMLCanvasElement.prototype.getContext;
  const upload = WebGLRenderingContext.prototype.texImage2D;
  let ext = null, stage = 'first';
  HTMLCanvasElement.prototype.getContext = function(kind, attributes) {
    const gl = get.call(this, kind, attributes);
    if (kind === 'webgl' && attributes && attributes.alpha === false && stage === 'first') {
      stage = 'away';
      ext = gl.getExtension('WEBGL_lose_context');
      ext.loseContext();
      setTimeout(() => { stage = 'back'; ext.restoreContext(); }, 300);
    }
    return gl;
  };
  WebGLRenderingContext.prototype.texImage2D = function(...args) {
    const out = upload.apply(this, args);
    if (stage === 'back' && !this.isContextLost()) {
      stage = 'again';
      ext.loseContext();
      window.lostTwice = true;
      setTimeout(() => ext.restoreContext(), 300);
    }
    return out;
  };
}

test('a context lost again while it is coming back is waited for once more', async () => {
  const {context, page, console} = await h.open(env.browser, 'about:blank');
  await context.addInitScript(loseTwice);
  await page.goto(env.site.origin + '/index.html?ad-seconds=0');
  await h.ready(page);
  assert.strictEqual(await page.evaluate(() => window.lostTwice), true);
  const look = await h.frameLooks(page);
  assert.ok(look.colours >= 12 && look.lit > 0.5, 'the title page is drawn: ' + JSON.stringify(look));
  assert.strictEqual((await page.evaluate(() => window.Module.latchkeyTest.textures())).stale, 0);
  assert.deepStrictEqual(console.filter((l) => l.startsWith('pageerror') || l.startsWith('error')), []);
  await context.close();
});

test('a context that stays away is waited for, and the page says so after a while', async () => {
  const {context, page, console} = await h.open(env.browser, 'about:blank');
  await context.addInitScript(loseDuringSetUp, {method: 'getContext', nth: 1, after: -1});
  await page.goto(env.site.origin + '/index.html?ad-seconds=0');
  await page.waitForSelector('#notice:not([hidden])', {timeout: 15000});
  assert.match(await page.textContent('#notice span'), /paused the game's picture/);
  assert.ok(await page.isVisible('#loading'), 'still loading, not a blank page');
  await page.evaluate(() => window.giveBack());
  await h.ready(page);
  assert.strictEqual(await page.isVisible('#notice'), false);
  assert.strictEqual(await h.probe(page, 'active Title'), 'true');
  assert.deepStrictEqual(console.filter((l) => l.startsWith('pageerror') || l.startsWith('error')), []);
  await context.close();
});

test('a browser without WebGL gets the page\'s clear message and downloads nothing more', async () => {
  const {context, page} = await h.open(env.browser, 'about:blank');
  await context.addInitScript(() => {
    const get = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function(kind, ...rest) {
      return /webgl/.test(kind) ? null : get.call(this, kind, ...rest);
    };
  });
  const asked = [];
  page.on('request', (r) => asked.push(new URL(r.url()).pathname));
  await page.goto(env.site.origin + '/index.html?ad-seconds=0');
  await page.waitForSelector('#message:not([hidden])');
  assert.match(await page.textContent('#message'), /WebGL is switched off or not supported/);
  assert.ok(!asked.some((p) => p.endsWith('.wasm')), asked.join(' '));
  await context.close();
});

// Each picture takes the browser `ms` longer to decode than it would.
function slowDecoding(ms) {
  const decode = HTMLImageElement.prototype.decode;
  HTMLImageElement.prototype.decode = function() {
    return new Promise((resolve) => setTimeout(resolve, ms)).then(() => decode.call(this));
  };
}

// How much of a screenshot is lit and how many colours it has, on a grid.
function looks(page, png) {
  return page.evaluate(async (data) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + data;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const ctx = c.getContext('2d');
    ctx.drawImage(img, 0, 0);
    const px = ctx.getImageData(0, 0, c.width, c.height).data, colours = new Set();
    let lit = 0, n = 0;
    for (let i = 0; i < px.length; i += 4 * 37) {
      colours.add((px[i] >> 4) + ',' + (px[i + 1] >> 4) + ',' + (px[i + 2] >> 4));
      if (px[i] + px[i + 1] + px[i + 2] > 30) lit++;
      n++;
    }
    return {lit: lit / n, colours: colours.size};
  }, png.toString('base64'));
}

test('the title page is shown whole once its own pictures are decoded; the others are decoded after it', async () => {
  const {context, page, console} = await h.open(env.browser, 'about:blank');
  await context.addInitScript(slowDecoding, 400);
  await page.goto(env.site.origin + '/index.html?ad-seconds=0');
  await h.ready(page);
  const first = await looks(page, await page.locator('#canvas').screenshot());
  const left = await page.evaluate(() => window.Module.latchkeyPictures.waiting.size);
  assert.ok(left > 0, 'the title page waited for every picture of the game');
  // Once a few of the others are in, the title page's own were in long ago.
  await page.waitForFunction((n) => window.Module.latchkeyPictures.waiting.size < n - 2, left, {timeout: 30000});
  const later = await looks(page, await page.locator('#canvas').screenshot());
  // The rain moves; a picture missing from the title would leave a dark hole.
  assert.ok(Math.abs(first.lit - later.lit) < 0.05, JSON.stringify({first, later}));
  assert.ok(first.colours >= later.colours * 0.8, JSON.stringify({first, later}));
  assert.deepStrictEqual(console.filter((l) => l.startsWith('pageerror') || l.startsWith('error')), []);
  await context.close();
});

test('the loading page fills the window in the colours of the page\'s other covers', async () => {
  const {context, page} = await h.open(env.browser, 'about:blank');
  // The program held back a little, so the loading page is still up when it is looked at.
  await page.route('**/latchkey.wasm*', async (r) => { await new Promise((d) => setTimeout(d, 1500)); await r.continue(); });
  await page.goto(env.site.origin + '/index.html?ad-seconds=0');
  await page.waitForSelector('#loading:not([hidden])');
  const look = await page.evaluate(() => {
    const box = document.getElementById('loading').getBoundingClientRect();
    const paint = (id) => getComputedStyle(document.getElementById(id)).backgroundImage;
    return {width: box.width, height: box.height, loading: paint('loading'), turn: paint('turn')};
  });
  assert.deepStrictEqual({width: look.width, height: look.height}, {width: 1280, height: 640});
  assert.notStrictEqual(look.turn, 'none');
  assert.strictEqual(look.loading, look.turn);
  await h.ready(page);
  assert.strictEqual(await page.isVisible('#loading'), false);
  await context.close();
});
