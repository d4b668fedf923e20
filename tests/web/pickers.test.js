// The web page's own date and time pickers, opened as the scene's dialog buttons open them: every change
// and the closing value reach the game, in the report's text form.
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

const DIALOGS = 'testing/Dialogs';

async function opened(page, operation) {
  assert.strictEqual(await page.evaluate(([p, o]) => window.Module.latchkeyTest.call(p, o), [DIALOGS, operation]), '');
  await page.waitForSelector('.latchkey-picker');
}

// What the picker shows, part by part.
function shown(page) {
  return page.$$eval('.latchkey-picker .wheel', (wheels) =>
    Object.fromEntries(wheels.map((w) => [w.dataset.part, w.querySelector('output').textContent])));
}

// The reports the game wrote since `from` (the view's debug lines of a date-time).
function reports(lines, from) {
  return lines.slice(from).filter((l) => /^debug: \d{4}-\d\d-\d\d \d\d:\d\d:\d\d$/.test(l)).map((l) => l.slice(7));
}

async function until(lines, from, count) {
  for (let i = 0; i < 100 && reports(lines, from).length < count; i++) await new Promise((r) => setTimeout(r, 50));
  return reports(lines, from);
}

test('the date picker starts at 10 May 1992 and reports each change and the date it closes with', async () => {
  const {context, page, console} = await h.open(env.browser, env.site.origin + '/index.html?ad-seconds=0');
  await h.ready(page);
  let from = console.length;
  await opened(page, 'OnDatePicker');
  assert.strictEqual(await page.textContent('.latchkey-picker h2'), 'Pick a date');
  assert.deepStrictEqual(await shown(page), {day: '10', month: 'May', year: '1992'});

  await page.click('.wheel[data-part="day"] .up');
  assert.deepStrictEqual(await until(console, from, 1), ['1992-05-11 00:00:00']);
  // Keys work the buttons too; eleven days back from the 11th wraps round to the 31st.
  await page.focus('.wheel[data-part="day"] .down');
  for (let i = 0; i < 11; i++) await page.keyboard.press('Enter');
  assert.strictEqual((await shown(page)).day, '31');
  // A shorter month keeps the day inside it.
  await page.click('.wheel[data-part="month"] .down');
  assert.deepStrictEqual(await shown(page), {day: '30', month: 'April', year: '1992'});
  await page.focus('.wheel[data-part="year"] .up');
  await page.keyboard.press('ArrowUp');
  assert.strictEqual((await shown(page)).year, '1993');
  const changes = await until(console, from, 14);
  assert.strictEqual(changes.length, 14, changes.join('\n'));
  assert.strictEqual(changes[changes.length - 1], '1993-04-30 00:00:00');

  from = console.length;
  await page.click('.latchkey-picker .ok');
  assert.deepStrictEqual(await until(console, from, 1), ['1993-04-30 00:00:00']);
  assert.strictEqual(await page.$('.latchkey-picker'), null, 'closed');
  assert.strictEqual(await h.probe(page, 'active Title'), 'true', 'no answer changes the game');
  await context.close();
});

test('a button held down runs on, and Escape closes the time picker with the time shown', async () => {
  const {context, page, console} = await h.open(env.browser, env.site.origin + '/index.html?ad-seconds=0');
  await h.ready(page);
  await opened(page, 'OnTimePicker');
  assert.strictEqual(await page.textContent('.latchkey-picker h2'), 'Pick a time');
  const start = await shown(page);
  assert.match(start.hour, /^\d\d$/);
  assert.match(start.minute, /^\d\d$/);
  const box = await (await page.$('.wheel[data-part="minute"] .up')).boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.down();
  await page.waitForTimeout(1000);
  await page.mouse.up();
  const after = await shown(page);
  const moved = (parseInt(after.minute, 10) - parseInt(start.minute, 10) + 60) % 60;
  assert.ok(moved >= 4, 'held for a second, the minutes ran on: ' + JSON.stringify({start, after}));
  await page.waitForTimeout(200);
  assert.strictEqual((await shown(page)).minute, after.minute, 'and stop when let go');
  const from = console.length;
  await page.keyboard.press('Escape');
  const closed = await until(console, from, 1);
  assert.match(closed[0], new RegExp(' ' + after.hour + ':' + after.minute + ':\\d\\d$'));
  assert.strictEqual(await page.$('.latchkey-picker'), null);
  assert.strictEqual(await h.probe(page, 'active Exit'), 'false', 'Escape closed the picker, not the game');
  await context.close();
});

test('a second picker closes the first with its value', async () => {
  const {context, page, console} = await h.open(env.browser, env.site.origin + '/index.html?ad-seconds=0');
  await h.ready(page);
  const from = console.length;
  await opened(page, 'OnDatePicker');
  await opened(page, 'OnTimePicker');
  assert.deepStrictEqual(await until(console, from, 1), ['1992-05-10 00:00:00']);
  assert.strictEqual((await page.$$('.latchkey-picker')).length, 1);
  assert.strictEqual(await page.textContent('.latchkey-picker h2'), 'Pick a time');
  await context.close();
});
