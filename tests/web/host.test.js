// The package build inside the host page: the messages it sends, the host's calls it takes, and the
// ones it refuses.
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

function messages(page, name) {
  return page.evaluate((n) => window.hostMessages.filter((m) => m.call === 'send_message_fun' && m.args[1] === n)
                                 .map((m) => m.args), name);
}

async function gameFrame(page) {
  const handle = await page.waitForSelector('#game');
  const frame = await handle.contentFrame();
  await h.ready(frame);
  return frame;
}

test('the host page and the package build talk to each other', async (t) => {
  const {context, page, console} = await h.open(env.browser, env.site.origin + '/host.html?ad-seconds=0');
  const game = await gameFrame(page);

  await t.test('the host is asked for the coins and its answer is taken', async () => {
    await page.waitForFunction(() => window.hostMessages.some((m) => m.args[1] === 'get_coins'));
    assert.deepStrictEqual(await messages(page, 'get_coins'), [['Quillmoor_1', 'get_coins', 'coin']]);
    await h.until(game, 'Coins', '50');
  });

  await t.test('progress reaches the host', async () => {
    await h.click(page, game, 'Title/Play_Page/New');
    await h.until(game, 'active Title/inst', 'true');
    await h.click(page, game, 'Title/inst/Start');
    await h.until(game, 'active Bg1', 'true');
    await h.until(game, 'mouse_enabled', 'true');
    await h.click(page, game, 'Bg1/obj1');
    await h.until(game, 'inv_arr', '0,0,0,0,0,1');
    await page.waitForFunction(() => window.hostMessages.some((m) => m.args[1] === 'game_progress' &&
                                                                     parseFloat(m.args[2]) > 0));
    for (const [type, , value] of await messages(page, 'game_progress')) {
      assert.strictEqual(type, 'Quillmoor_1');
      assert.ok(parseFloat(value) >= 0 && parseFloat(value) <= 1, 'a fraction: ' + value);
    }
  });

  await t.test('a pause from the host stops the sound, a resume starts it again', async () => {
    await game.waitForFunction(() => {
      const s = window.Module.latchkeyAudio.state();
      return s.context === 'running' && s.playing.includes('sounds/Bg_snd.ogg');
    }, null, {timeout: 8000});
    await page.click('button[data-call="game_pause_status"][data-arg="0"]');
    await game.waitForFunction(() => window.Module.latchkeyAudio.state().context === 'suspended');
    assert.strictEqual((await h.audio(game)).paused, true);
    await page.click('button[data-call="game_pause_status"][data-arg="1"]');
    await game.waitForFunction(() => window.Module.latchkeyAudio.state().context === 'running');
  });

  await t.test('an unlisted method, a bad argument or a malformed message changes nothing', async () => {
    const fields = ['Coins', 'inv_arr', 'current_bg', 'progress_count', 'resume', 'active Bg1'];
    const read = async () => Promise.all(fields.map((f) => h.probe(game, f)));
    const before = await read();
    await page.fill('#any-method', 'ResetData');
    await page.click('#send-any');
    await page.fill('#any-method', 'Object_Collect');
    await page.fill('#any-arg', '3');
    await page.click('#send-any');
    await page.evaluate(() => {
      const w = document.getElementById('game').contentWindow, origin = window.location.origin;
      w.postMessage({latchkey: 'call', method: 'android_coin_update', arg: {coins: 999}}, origin);
      w.postMessage({latchkey: 'call', method: 'android_coin_update', arg: 999, more: 1}, origin);
      w.postMessage({latchkey: 'call', method: 'android_coin_update', arg: 'lots'}, origin);
      w.postMessage('android_coin_update(999)', origin);
      w.postMessage({latchkey: 'call', method: 'game_pause_status', arg: 0}, origin);  // a listed one, last
    });
    await game.waitForFunction(() => window.Module.latchkeyAudio.state().paused);
    assert.deepStrictEqual(await read(), before);
    const warned = (text) => console.some((l) => l.startsWith('warning: ') && l.includes(text));
    assert.ok(warned('host call ResetData ignored: not a method the host may call'), console.join('\n'));
    assert.ok(warned('host call Object_Collect ignored: not a method the host may call'));
    assert.ok(warned('host message ignored: android_coin_update takes at most one argument'));
    assert.ok(warned('host message ignored: malformed (unknown keys more)'));
    assert.ok(warned('host call android_coin_update ignored: it takes one whole number'));
    assert.ok(warned('host message ignored: malformed'));
  });

  await t.test('back_to_game fades the game in from black', async () => {
    assert.ok(!console.some((l) => l.includes('black_mc...missing')), console.join('\n'));
    // The host's own back_to_game after an earlier ad may still be fading.
    await h.until(game, 'active black_mc', 'false', 3000);
    // The fewest colours of any frame in the next second: the black and the bars beside the view, where it
    // covers the game (the title page has hundreds).
    const fewest = game.evaluate(async () => {
      let least = Infinity;
      for (const end = Date.now() + 1000; Date.now() < end;) {
        const f = await window.Module.latchkeyTest.frame(), seen = new Set();
        for (let i = 0; i < f.data.length; i += 4 * 97) seen.add(f.data[i] + ',' + f.data[i + 1] + ',' + f.data[i + 2]);
        least = Math.min(least, seen.size);
      }
      return least;
    });
    await page.click('button[data-call="back_to_game"]');
    const least = await fewest;
    assert.ok(least <= 3, 'a frame all black: ' + least + ' colours');
    await h.until(game, 'active black_mc', 'false', 3000);
    const after = await h.frameLooks(game);
    assert.ok(after.lit > 0.5, 'the game again: ' + JSON.stringify(after));
  });

  await t.test('a name or a text holding a NUL or another control character is refused whole', async () => {
    const coins = await h.probe(game, 'Coins');
    const site = await h.probe(game, 'website_name');
    const sent = [
      {method: 'android_coin_update\u0000', arg: 999},
      {method: 'android_coin_update\u0000x', arg: 999},
      {method: 'android_coin_update\n', arg: 999},
      {method: 'android_\u0007coin_update', arg: 999},
      {method: 'android_coin_update\u0085', arg: 999},
      {method: 'nimbus_call', arg: 'games.example.org\u0000.evil'},
      {method: 'nimbus_call', arg: 'games.example.org\r\nerror: forged'},
    ];
    await page.evaluate((list) => {
      const w = document.getElementById('game').contentWindow;
      for (const m of list) w.postMessage({latchkey: 'call', ...m}, window.location.origin);
      w.postMessage({latchkey: 'call', method: 'game_pause_status', arg: 1}, window.location.origin);
    }, sent);
    await game.waitForFunction(() => !window.Module.latchkeyAudio.state().paused);
    assert.strictEqual(await h.probe(game, 'Coins'), coins);
    assert.strictEqual(await h.probe(game, 'website_name'), site);
    const refused = console.filter((l) => l.startsWith('warning: host message ignored: ') && /control character/.test(l));
    assert.strictEqual(refused.length, sent.length, console.join('\n'));
    assert.ok(!console.some((l) => l.includes('forged') && !l.includes('ignored')), 'no forged log line');
  });

  await t.test('a flood of refused calls is summed up, not written line by line', async () => {
    const before = console.length;
    await page.evaluate(() => {
      const w = document.getElementById('game').contentWindow, origin = window.location.origin;
      for (let i = 0; i < 10000; i++) w.postMessage({latchkey: 'call', method: 'no_such_method_' + i}, origin);
      for (let i = 0; i < 10000; i++) w.postMessage({latchkey: 'call', method: 'game_pause_status', bad: i}, origin);
    });
    // Every refusal is either written or counted in a summary line, once its window of two seconds ends.
    const tally = () => {
      const lines = console.slice(before).filter((l) => /^warning: (host|\d+ more host)/.test(l));
      const summed = (re) => lines.map((l) => (l.match(re) || [0, 0])[1]).reduce((a, b) => a + parseInt(b, 10), 0);
      return {
        lines,
        calls: lines.filter((l) => l.includes(': not a method the host may call')).length +
               summed(/^warning: (\d+) more host calls ignored/),
        messages: lines.filter((l) => l.includes('host message ignored: malformed')).length +
                  summed(/^warning: (\d+) more host messages ignored/),
      };
    };
    const deadline = Date.now() + 30000;
    while (Date.now() < deadline && (tally().calls < 10000 || tally().messages < 10000)) await page.waitForTimeout(200);
    const {lines, calls, messages} = tally();
    assert.deepStrictEqual({calls, messages}, {calls: 10000, messages: 10000}, lines.join('\n'));
    // Ten lines of a kind and a summary for every two seconds the flood lasted.
    assert.ok(lines.length <= 100, lines.length + ' lines:\n' + lines.slice(0, 50).join('\n'));
  });

  await t.test('the host page shows every message and answers its ads', async () => {
    const shown = await page.$$eval('#log li.in', (items) => items.map((li) => li.textContent));
    const received = await page.evaluate(() => window.hostMessages.length);
    assert.strictEqual(shown.length, received);
    assert.ok(shown.some((l) => l.includes('"get_coins"')));
  });

  await context.close();
});

test('full screen in the host page\'s frame is left when the game asks for an ad, so the host shows it', async () => {
  const {context, page, console} = await h.open(env.browser, env.site.origin + '/host.html?ad-seconds=0');
  const game = await gameFrame(page);
  await h.closeAd(page, game);
  await game.focus('#canvas');
  await page.keyboard.press('Alt+Enter');
  await game.waitForFunction(() => document.fullscreenElement === document.documentElement);
  // The page grows to the screen: the button is pressed where the game draws it once it has.
  let was = null;
  for (let i = 0; i < 40; i++) {
    const p = JSON.stringify(await h.point(game, 'Title/Play_Page/New'));
    if (p === was) break;
    was = p;
    await page.waitForTimeout(100);
  }
  await h.click(page, game, 'Title/Play_Page/New');
  await h.until(game, 'active Title/inst', 'true');
  const asked = await page.evaluate(() => window.hostMessages.filter((m) => m.call === 'gd_ad_fun').length);
  await h.click(page, game, 'Title/inst/Start');  // a game starting asks for an ad
  await page.waitForFunction((n) => window.hostMessages.filter((m) => m.call === 'gd_ad_fun').length > n, asked);
  await page.waitForSelector('#ad:not([hidden])');
  await game.waitForFunction(() => !document.fullscreenElement);
  assert.strictEqual(await page.evaluate(() => {
    const r = document.getElementById('ad').getBoundingClientRect();
    const e = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
    return !!(e && e.closest('#ad'));
  }), true, 'the ad is on top');
  assert.deepStrictEqual(console.filter((l) => l.startsWith('pageerror') || /full screen/.test(l)), []);
  await context.close();
});

test('a page of another origin cannot call the game', async () => {
  const other = await require('./server').serve(h.ROOT);
  const embed = other.origin + '/test/embed?src=' + encodeURIComponent(env.site.origin + '/package.html');
  const {context, page, console} = await h.open(env.browser, embed);
  const game = await gameFrame(page);
  await h.until(game, 'Coins', '0');
  await page.evaluate(() => {
    document.getElementById('game').contentWindow.postMessage(
        {latchkey: 'call', method: 'android_coin_update', arg: 500}, '*');
  });
  await page.waitForTimeout(300);
  assert.strictEqual(await h.probe(game, 'Coins'), '0');
  assert.ok(console.some((l) => l.includes('host message ignored: origin ' + other.origin + ' is not the host page')),
            console.join('\n'));
  await context.close();
  other.server.close();
});
