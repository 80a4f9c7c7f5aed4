// The page's figures for docs/PERFORMANCE.md: its size (each file and gzipped, as a server that
// compresses sends it), the time to its first frame, and the frame time in headless Chromium
// with the software renderer against an empty WebGL 2 clear loop in the same page.
//
//   node bench.mjs SITE_DIR LESSONS_SCRIPT BENCH_SCRIPT [FRAMES] [phone]   (scripts/web_bench.sh)
//
// The page is 720 x 1280 CSS pixels at one device pixel each, as the desktop's benchmark window;
// with "phone", 412 x 915 at 2.625 (a 1080 x 2400 phone; the page draws 824 x 1830).
//
// The run is measured on a save whose lessons are done (LESSONS_SCRIPT, played first in a held
// page), with seed 1, so that the benchmark script steers a live run rather than a lesson.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';
import { launch, phone, serve, sleep, waitFor } from './browser.mjs';

const [site, lessonsPath, scriptPath, framesArg = '600', viewport = ''] = process.argv.slice(2);
const frames = Number(framesArg);
const kib = (n) => `${(n / 1024).toFixed(0)} KiB`;

let total = 0, totalGz = 0;
for (const f of ['index.html', 'lanehound.js', 'lanehound.wasm', 'lanehound.data']) {
  const bytes = fs.readFileSync(path.join(site, f));
  const gz = zlib.gzipSync(bytes, { level: 9 }).length;
  total += bytes.length;
  totalGz += gz;
  console.log(`size  ${f.padEnd(15)} ${kib(bytes.length).padStart(9)}  gzip ${kib(gz).padStart(9)}`);
}
console.log(`size  ${'total'.padEnd(15)} ${kib(total).padStart(9)}  gzip ${kib(totalGz).padStart(9)}`);

const server = await serve(site);
// No frame-rate cap and no vsync: the browser draws as fast as the page can.
const browser = await launch(puppeteer, ['--disable-gpu-vsync', '--disable-frame-rate-limit']);
try {
  const page = await browser.newPage();
  await page.setViewport(viewport === 'phone' ? phone : { width: 720, height: 1280, deviceScaleFactor: 1 });
  // The time to the first frame, from the start of the page's loading, three loads (the first
  // one also makes the save in IndexedDB).
  const firsts = [];
  for (let i = 0; i < 3; i++) {
    await page.goto(server.url);
    await page.evaluate(() => window.lanehound.ready);
    firsts.push(await page.evaluate(() => window.lanehound.timing.firstFrame));
  }
  console.log(`first frame  ${firsts.map((t) => `${t.toFixed(0)} ms`).join(', ')}`);

  // The frame time: the empty loop, then the benchmark run the desktop's benchmark plays.
  await page.goto(`${server.url}?hold`);
  await page.evaluate(() => window.lanehound.ready);
  const lessons = await page.evaluate((s) => window.lanehound.play(s), fs.readFileSync(lessonsPath, 'utf8'));
  if (!lessons.ok) throw new Error(`the lessons did not play: ${lessons.error}`);
  await waitFor(page, () => window.lanehound.status().store, (st) => !st.copying);
  await page.goto(`${server.url}?seed=1`);
  await page.evaluate(() => window.lanehound.ready);
  const played = await page.evaluate((s) => window.lanehound.play(s), fs.readFileSync(scriptPath, 'utf8'));
  if (!played.ok) throw new Error(`the benchmark script did not start: ${played.error}`);
  await page.evaluate((n) => window.lanehound.startBench(n), frames);
  const done = await waitFor(page, () => window.lanehound.bench(), (b) => b !== null, 600000);
  if (!done.ok) throw new Error('the benchmark did not finish');
  const b = done.value;
  const st = await page.evaluate(() => window.lanehound.state());
  const live = st.state === 'Play' && st.swipeEnabled && !(st.panel && st.panel.shown);
  console.log(`frames ${b.width} x ${b.height}, ${b.frames} of each (the game's first 30 left out); ` +
              `at the end the run was ${live ? 'live' : 'over'} (state ${st.state}, score ${st.score})`);
  console.log(`  game       median ${b.game.median.toFixed(3)} ms  p99 ${b.game.p99.toFixed(3)} ms`);
  console.log(`  empty loop median ${b.empty.median.toFixed(3)} ms  p99 ${b.empty.p99.toFixed(3)} ms`);
  console.log(`  ratio      median ${(b.game.median / b.empty.median).toFixed(2)}  p99 ${(b.game.p99 / b.empty.p99).toFixed(2)}`);
  await sleep(10);
} finally {
  await browser.close();
  server.close();
}
