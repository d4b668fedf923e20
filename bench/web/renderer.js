// Times one busy game-like frame drawn with Canvas 2D and with WebGL in Debian's Chromium (no GPU here:
// WebGL runs on SwiftShader, Canvas 2D on Skia's software path), and prints the milliseconds per frame.
//   node bench/web/renderer.js    (playwright-core from tests/web: cd tests/web && npm ci)
'use strict';
const path = require('path');
const {chromium} = require(path.join(__dirname, '../../tests/web/node_modules/playwright-core'));
const {serve} = require(path.join(__dirname, '../../tests/web/server'));

(async () => {
  const site = await serve(__dirname);
  const browser = await chromium.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium'});
  const cases = [[300, 0], [300, 150]];
  console.log('sprites tinted   canvas2d ms/frame   webgl ms/frame');
  for (const [sprites, tinted] of cases) {
    const row = [];
    for (const api of ['2d', 'webgl']) {
      const page = await browser.newPage({viewport: {width: 1600, height: 720}});
      await page.goto(`${site.origin}/renderer.html?api=${api}&sprites=${sprites}&tinted=${tinted}`, {timeout: 120000});
      await page.waitForFunction(() => window.benchResult, null, {timeout: 120000});
      row.push((await page.evaluate(() => window.benchResult)).ms);
      await page.close();
    }
    console.log(`${String(sprites).padStart(7)} ${String(tinted).padStart(6)} ${row[0].toFixed(2).padStart(18)} ` +
                `${row[1].toFixed(2).padStart(16)}`);
  }
  await browser.close();
  site.server.close();
})();
