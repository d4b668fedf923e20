// What the web program's frames cost in Chromium (software WebGL): each animation frame's callback on the
// title page left alone (median and p99), a busy stretch of play with drawing (the side menu's area map
// and the first room's moves, by real taps), and the whole walkthrough replayed in the page (frames as fast
// as they go, drawing only its captures). Medians over LAUNCHES fresh browsers. Run by bench/web-frames.
'use strict';
const fs = require('fs');
const path = require('path');
const h = require('../../tests/web/helpers');

const LAUNCHES = Math.max(1, parseInt(process.argv[2] || '5', 10));

function quantile(xs, q) {
  const s = [...xs].sort((a, b) => a - b);
  return s.length ? s[Math.min(s.length - 1, Math.floor(q * s.length))] : NaN;
}

async function launch(origin, script) {
  const browser = await h.launchBrowser();
  try {
    const open = async () => {
      const context = await browser.newContext({viewport: {width: 1280, height: 640}});
      const page = await context.newPage();
      await page.addInitScript(() => {
        // Every animation frame's callback is timed, whichever loop asks for it.
        window.__lkFrames = [];
        const raf = window.requestAnimationFrame.bind(window);
        window.requestAnimationFrame = (cb) => raf((t) => {
          const at = performance.now();
          cb(t);
          window.__lkFrames.push(performance.now() - at);
        });
      });
      await page.goto(origin + '/index.html?ad-seconds=0');
      await h.ready(page);
      await page.waitForTimeout(1000);
      return {context, page, frames: () => page.evaluate(() => window.__lkFrames.splice(0))};
    };
    const a = await open();
    await a.frames();
    await a.page.waitForTimeout(3000);
    const idle = await a.frames();
    const replayMs = await a.page.evaluate((s) => {
      const at = performance.now();
      const r = window.Module.latchkeyTest.replay(s);
      if (r !== '0') throw new Error('walkthrough: ' + r);
      return performance.now() - at;
    }, script);
    await a.context.close();
    // Busy: the opening of the walkthrough played by real presses, each frame drawn.
    const b = await open();
    await h.click(b.page, b.page, 'Title/Play_Page/New');
    await b.page.waitForTimeout(300);
    await h.click(b.page, b.page, 'Title/inst/Start');
    await b.page.waitForTimeout(500);
    await b.frames();
    await h.click(b.page, b.page, 'Left_menu/Area_Show');
    await b.page.waitForTimeout(2000);
    const busy = await b.frames();
    await b.context.close();
    return {idle50: quantile(idle, 0.5), idle99: quantile(idle, 0.99), busy50: quantile(busy, 0.5),
            busy99: quantile(busy, 0.99), replayMs};
  } finally {
    await browser.close();
  }
}

(async () => {
  const script = fs.readFileSync(path.join(h.ROOT, 'content/walkthrough/game.replay'), 'utf8');
  const site = await h.serveBuild();
  const runs = [];
  try {
    for (let i = 0; i < LAUNCHES; ++i) {
      const r = await launch(site.origin, script);
      runs.push(r);
      console.log(`launch ${i + 1}: idle frame ${r.idle50.toFixed(2)} ms (p99 ${r.idle99.toFixed(2)}), ` +
                  `busy frame ${r.busy50.toFixed(2)} ms (p99 ${r.busy99.toFixed(2)}), ` +
                  `walkthrough ${r.replayMs.toFixed(0)} ms`);
    }
  } finally {
    site.server.close();
  }
  const med = (k) => quantile(runs.map((r) => r[k]), 0.5);
  console.log(`median of ${runs.length}: idle frame ${med('idle50').toFixed(2)} ms (p99 ${med('idle99').toFixed(2)}), ` +
              `busy frame ${med('busy50').toFixed(2)} ms (p99 ${med('busy99').toFixed(2)}), ` +
              `walkthrough ${med('replayMs').toFixed(0)} ms`);
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
