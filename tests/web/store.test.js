// The save folder's store in IndexedDB: it keeps the layout earlier builds wrote (database "/save",
// store FILE_DATA of path -> {timestamp, mode, contents: Int8Array}, folders as entries of their own), so a player's
// progress survives an update, and after each save it holds the folder as the game left it.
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

const FILE = 0o100644, FOLDER = 0o40777;
const bytes = (text) => Array.from(Buffer.from(text));
const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);

// Every entry of the store, contents as an array of bytes (a save is binary).
function entries(page) {
  return page.evaluate(() => new Promise((done, fail) => {
    const open = indexedDB.open('/save');
    open.onerror = () => fail(open.error);
    open.onsuccess = () => {
      const db = open.result, out = {};
      if (!db.objectStoreNames.contains('FILE_DATA')) return done(out);
      const cursor = db.transaction(['FILE_DATA']).objectStore('FILE_DATA').openCursor();
      cursor.onsuccess = () => {
        const c = cursor.result;
        if (!c) {
          db.close();
          return done(out);
        }
        const v = c.value, bytes = ArrayBuffer.isView(v.contents) ? v.contents : null;
        out[c.key] = {dated: v.timestamp instanceof Date, mode: v.mode, type: bytes && bytes.constructor.name,
                      bytes: bytes && Array.from(new Uint8Array(bytes.buffer, bytes.byteOffset, bytes.byteLength))};
        c.continue();
      };
    };
  }));
}

// The store as an earlier build left it, written from a page of the site before the game starts.
async function plant(page, files) {
  await page.goto(env.site.origin + '/manifest.json');
  await page.evaluate((files) => new Promise((done, fail) => {
    const open = indexedDB.open('/save', 21);
    open.onupgradeneeded = () => {
      open.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp', {unique: false});
    };
    open.onerror = () => fail(open.error);
    open.onsuccess = () => {
      const tx = open.result.transaction(['FILE_DATA'], 'readwrite'), store = tx.objectStore('FILE_DATA');
      for (const [key, e] of Object.entries(files)) {
        const v = {timestamp: new Date(Date.UTC(2026, 0, 2)), mode: e.mode};
        if (e.bytes) v.contents = new Int8Array(new Uint8Array(e.bytes).buffer);
        store.put(v, key);
      }
      tx.oncomplete = () => { open.result.close(); done(); };
      tx.onabort = () => fail(tx.error);
    };
  }), files);
}

async function newGame(page) {
  await h.click(page, page, 'Title/Play_Page/New');
  await h.until(page, 'active Title/inst', 'true');
  await h.click(page, page, 'Title/inst/Start');
  await h.until(page, 'active Bg1', 'true');
  await h.until(page, 'mouse_enabled', 'true');
}

async function storeHolds(page, check, what) {
  let last;
  for (let i = 0; i < 50; i++) {
    last = await entries(page);
    if (check(last)) return last;
    await page.waitForTimeout(100);
  }
  assert.fail('the store never held ' + what + ': ' + JSON.stringify(last, null, 1));
}

test('saves in the store: written as earlier builds did, read back after an update, kept whole', async (t) => {
  let save;  // [path, entry] of the save the first game writes
  await t.test('a new game\'s progress is in the store, and nothing the save left beside it', async () => {
    const {context, page} = await h.open(env.browser, env.site.origin + '/index.html?ad-seconds=0');
    await h.ready(page);
    await newGame(page);
    const first = await storeHolds(page, (e) => Object.keys(e).length > 0, 'a save');
    await h.tap(page, page, 'Bg1/obj1');
    await h.until(page, 'inv_arr', '0,0,0,0,0,1');
    const all = await storeHolds(page, (e) => Object.keys(e).some((k) => !same(e[k], first[k])), 'the next save');
    const keys = Object.keys(all);
    assert.strictEqual(keys.length, 1, 'one file, no temporary one: ' + keys.join(', '));
    assert.match(keys[0], /^\/save\/[^/]+\.txt$/);
    save = [keys[0], all[keys[0]]];
    assert.ok(save[1].dated, 'a Date stamp, as earlier builds wrote');
    assert.strictEqual(save[1].type, 'Int8Array', 'the bytes as earlier builds kept them');
    assert.strictEqual(save[1].mode & 0o170000, 0o100000, 'a regular file\'s mode');
    await context.close();
  });

  await t.test('a save an earlier build kept resumes, and its other entries stay', async () => {
    const {context, page} = await h.open(env.browser, 'about:blank');
    await plant(page, {[save[0]]: {mode: FILE, bytes: save[1].bytes}, '/save/notes': {mode: FOLDER, bytes: null},
                       '/save/notes/kept.txt': {mode: FILE, bytes: bytes('a note')}});
    await page.goto(env.site.origin + '/index.html?ad-seconds=0');
    await h.ready(page);
    assert.strictEqual(await h.resume(page), '0,0,0,0,0,1');
    await h.until(page, 'mouse_enabled', 'true');
    await h.click(page, page, 'Bg1/obj3');
    await h.until(page, 'inv_arr', '0,0,0,0,0,1,3');
    const all = await storeHolds(page, (e) => e[save[0]] && !same(e[save[0]].bytes, save[1].bytes), 'the new save');
    assert.deepStrictEqual(Object.keys(all).sort(), [save[0], '/save/notes', '/save/notes/kept.txt'].sort());
    assert.deepStrictEqual(all['/save/notes/kept.txt'].bytes, bytes('a note'));
    assert.strictEqual(all['/save/notes'].mode, FOLDER);
    await context.close();
  });

  await t.test('a damaged save is kept aside in the store, and the next game saves beside it', async () => {
    const {context, page, console} = await h.open(env.browser, 'about:blank');
    await plant(page, {[save[0]]: {mode: FILE, bytes: bytes('not a save')}});
    await page.goto(env.site.origin + '/index.html?ad-seconds=0');
    await h.ready(page);
    assert.ok(console.some((l) => l.includes('not loaded') && l.includes('kept as ' + save[0] + '.bad')),
              console.join('\n'));
    await newGame(page);
    await h.tap(page, page, 'Bg1/obj1');
    await h.until(page, 'inv_arr', '0,0,0,0,0,1');
    const all = await storeHolds(page, (e) => e[save[0]] && e[save[0] + '.bad'], 'both files');
    assert.deepStrictEqual(Object.keys(all).sort(), [save[0], save[0] + '.bad']);
    assert.deepStrictEqual(all[save[0] + '.bad'].bytes, bytes('not a save'));
    assert.notDeepStrictEqual(all[save[0]].bytes, bytes('not a save'));
    await context.close();
  });
});
