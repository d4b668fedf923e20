// tools/serve-web.sh as a player's browser meets it: every file precompressed where it compresses, sent
// with the right type, encoding and caching headers, and the bytes before the title page within the limit.
'use strict';
const {test, before, after} = require('node:test');
const assert = require('node:assert');
const http = require('http');
const net = require('net');
const path = require('path');
const {spawn, execFileSync} = require('child_process');
const h = require('./helpers');

const REPO = path.resolve(__dirname, '../..');
let server, origin, browser;

function freePort() {
  return new Promise((resolve) => {
    const s = net.createServer().listen(0, '127.0.0.1', () => {
      const {port} = s.address();
      s.close(() => resolve(port));
    });
  });
}

// One GET with the given request headers: status, headers and the body's length as sent.
function get(pathname, headers = {}) {
  return new Promise((resolve, reject) => {
    const req = http.request({host: '127.0.0.1', port: new URL(origin).port, path: pathname, headers}, (res) => {
      let bytes = 0;
      res.on('data', (c) => { bytes += c.length; });
      res.on('end', () => resolve({status: res.statusCode, headers: res.headers, bytes}));
    });
    req.on('error', reject);
    req.end();
  });
}

before(async () => {
  const port = await freePort();
  origin = 'http://127.0.0.1:' + port;
  server = spawn('bash', [path.join(REPO, 'tools/serve-web.sh'), String(port)], {stdio: 'ignore'});
  for (let i = 0; i < 100; i++) {
    try {
      if ((await get('/index.html')).status === 200) break;
    } catch (e) { /* not listening yet */ }
    await new Promise((r) => setTimeout(r, 100));
  }
  browser = await h.launchBrowser();
});
after(async () => {
  await browser.close();
  server.kill();
});

const BROTLI = (() => {
  try {
    execFileSync('brotli', ['--version'], {stdio: 'ignore'});
    return true;
  } catch (e) {
    return false;
  }
})();

test('each file comes precompressed where the browser takes it, with its type and caching headers', async (t) => {
  const cases = [
    {file: '/latchkey.wasm', type: 'application/wasm'},
    {file: '/latchkey.js', type: 'text/javascript; charset=utf-8'},
    {file: '/content/boot.json', type: 'application/json'},
    {file: '/index.html', type: 'text/html; charset=utf-8'},
  ];
  for (const c of cases) {
    await t.test(c.file, async () => {
      const plain = await get(c.file);
      assert.strictEqual(plain.status, 200);
      assert.strictEqual(plain.headers['content-type'], c.type);
      assert.strictEqual(plain.headers['content-encoding'], undefined, 'no encoding the browser did not ask for');
      assert.strictEqual(parseInt(plain.headers['content-length'], 10), plain.bytes);
      const gz = await get(c.file, {'Accept-Encoding': 'gzip'});
      assert.strictEqual(gz.headers['content-encoding'], 'gzip');
      assert.ok(gz.bytes < plain.bytes, gz.bytes + ' < ' + plain.bytes);
      const best = await get(c.file, {'Accept-Encoding': 'gzip, deflate, br'});
      assert.strictEqual(best.headers['content-encoding'], BROTLI ? 'br' : 'gzip');
      assert.ok(best.bytes <= gz.bytes);
      assert.strictEqual(best.headers['content-type'], c.type);
      for (const r of [plain, gz, best]) {
        assert.strictEqual(r.headers.vary, 'Accept-Encoding');
        assert.strictEqual(r.headers['cache-control'], 'no-cache');
      }
      // Asked again with what it had, the browser gets a short answer.
      const again = await get(c.file, {'Accept-Encoding': 'gzip', 'If-None-Match': gz.headers.etag});
      assert.strictEqual(again.status, 304);
      const refused = await get(c.file, {'Accept-Encoding': 'br;q=0, gzip;q=0'});
      assert.strictEqual(refused.headers['content-encoding'], undefined);
    });
  }
  await t.test('sounds are sent as they are; nothing outside the build is', async () => {
    const ogg = await get('/content/sounds/Bg_snd.ogg', {'Accept-Encoding': 'gzip, br'});
    assert.strictEqual(ogg.headers['content-type'], 'audio/ogg');
    assert.strictEqual(ogg.headers['content-encoding'], undefined);
    for (const p of ['/../README.md', '/%2e%2e/README.md', '/cmake/CMakeCache.txt', '/latchkey.wasm.br']) {
      assert.strictEqual((await get(p)).status, 404, p);
    }
  });
});

test('the page reaches its title page with what the size check counts crossing the wire', async () => {
  const context = await browser.newContext({viewport: {width: 1280, height: 640}});
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  const sent = new Map();
  cdp.on('Network.responseReceived', (e) => sent.set(e.requestId, {url: e.response.url, headers: e.response.headers}));
  let wire = 0;
  const counted = [];
  cdp.on('Network.loadingFinished', (e) => {
    if (!sent.has(e.requestId) || !sent.get(e.requestId).url.startsWith('http')) return;
    counted.push({url: sent.get(e.requestId).url, bytes: e.encodedDataLength});
  });
  // What the page asked for after its title page was up (the later art) is not before it, however soon
  // it arrives.
  await page.addInitScript(() => {
    new MutationObserver(() => {
      if (document.documentElement.dataset.ready === 'true' && window.readyAt === undefined) window.readyAt = performance.now();
    }).observe(document, {attributes: true, subtree: true, attributeFilter: ['data-ready']});
  });
  await page.goto(origin + '/index.html?ad-seconds=0');
  await h.ready(page);
  const early = new Set(await page.evaluate(() => performance.getEntriesByType('resource')
      .filter((e) => e.startTime <= window.readyAt).map((e) => e.name)));
  const navigation = origin + '/index.html?ad-seconds=0';
  wire = counted.filter((c) => c.url === navigation || early.has(c.url)).reduce((n, c) => n + c.bytes, 0);
  const wasm = [...sent.values()].find((r) => r.url.endsWith('/latchkey.wasm'));
  const encoding = Object.entries(wasm.headers).find(([k]) => k.toLowerCase() === 'content-encoding');
  assert.strictEqual(encoding && encoding[1], BROTLI ? 'br' : 'gzip');
  // The size check's own count of the same answers.
  const check = execFileSync('python3', [path.join(REPO, 'tools/web/payload_size.py'), h.ROOT], {encoding: 'utf8'});
  const checked = parseInt(check.match(/payload: ([\d,]+) bytes on the wire before the title page/)[1].replace(/,/g, ''), 10);
  console.log('wire before the title page: ' + wire + ' bytes in ' + counted.length + ' answers; the size check: ' + checked);
  assert.ok(Math.abs(wire - checked) <= checked * 0.01, wire + ' bytes in the browser, ' + checked + ' counted');
  assert.ok(wire < 500000, wire + ' bytes before the title page');
  assert.strictEqual(await h.probe(page, 'active Title'), 'true');
  await context.close();
});
