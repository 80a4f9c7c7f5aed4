// The page in a real browser (headless Chromium, WebGL 2 on its software renderer), as a phone
// uses it: a new player's lessons replayed in a held page reach the very state the headless
// runner reaches with the same seed and clock; then the live page shows the menu, a tap on PLAY
// starts a run, a finger's swipe left moves the dog a lane, the sound starts with that first
// touch, hiding the tab pauses the run, a reload finds the save as it was left, a lost GPU
// context comes back, Escape and a click quit, and a desktop's wide window gets a portrait box
// where a gamepad plays too.
//
//   node page-test.mjs SITE_DIR LANEHOUND_BINARY SCRIPT [SCREENSHOT_DIR]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { launch, phone, pictureStats, placeOf, readPng, serve, swipe, tap, waitFor } from './browser.mjs';

const [site, binary, scriptPath, shots = os.tmpdir()] = process.argv.slice(2);
const seed = 7, now = '2030-01-01T10:00:00';
let failed = 0, passed = 0;
function check(ok, what, detail = '') {
  if (ok) passed++; else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${!ok && detail ? `: ${detail}` : ''}`);
  return ok;
}

// The same script headless, from an empty save in the same time zone as the page's.
function headless() {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'lanehound-web-'));
  try {
    const out = execFileSync(binary, ['--headless', '--data-dir', data, '--seed', String(seed), '--now', now,
                                      '--script', scriptPath, '--state-json'],
                             { env: { ...process.env, TZ: 'UTC' }, encoding: 'utf8' });
    return out.trim().split('\n').map((l) => JSON.parse(l));
  } finally {
    fs.rmSync(data, { recursive: true, force: true });
  }
}

// The first place two states part, as "path: a != b".
function firstDifference(a, b, at = '') {
  if (typeof a !== typeof b || Array.isArray(a) !== Array.isArray(b) || (a === null) !== (b === null))
    return `${at}: ${JSON.stringify(a)} != ${JSON.stringify(b)}`;
  if (a && typeof a === 'object') {
    const keys = new Set([...Object.keys(a), ...Object.keys(b)]);
    for (const k of keys) {
      const d = firstDifference(a[k], b[k], `${at}/${k}`);
      if (d) return d;
    }
    return null;
  }
  return a === b ? null : `${at}: ${JSON.stringify(a)} != ${JSON.stringify(b)}`;
}

const state = (page) => page.evaluate(() => window.lanehound.state());
const status = (page) => page.evaluate(() => window.lanehound.status());
// Waits until the game's own clock has run `seconds` on: a loaded machine plays the page more
// slowly than the wall clock runs, so a fixed sleep can end before the game got there.
async function gameSeconds(page, seconds) {
  const from = (await state(page)).time;
  return waitFor(page, () => window.lanehound.state().time, (t) => t >= from + seconds, 60000);
}
// Every copy of the save made and none under way.
const copied = (page, after = 0) =>
  waitFor(page, () => window.lanehound.status().store, (s) => !s.copying && s.copies > after, 30000);

const server = await serve(site);
const browser = await launch(puppeteer);
try {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  await page.emulateTimezone('UTC');
  await page.setViewport(phone);
  const cdp = await page.createCDPSession();

  // 1. The same content and logic: the held page replays the lessons as headless does.
  const expected = headless();
  await page.goto(`${server.url}?hold&seed=${seed}&now=${now}`);
  await page.evaluate(() => window.lanehound.ready);
  const played = await page.evaluate((s) => window.lanehound.play(s), fs.readFileSync(scriptPath, 'utf8'));
  check(played.ok, 'the held page plays the script', played.error);
  const pageLines = played.ok ? [...played.out.trim().split('\n').map((l) => JSON.parse(l)), played.state] : [];
  check(pageLines.length === expected.length, 'as many states as headless', `${pageLines.length} != ${expected.length}`);
  expected.forEach((e, i) => {
    const d = pageLines[i] ? firstDifference(e, pageLines[i]) : 'missing';
    check(!d, `state ${i + 1} equals the headless runner's (score ${e.score}, ${e.state})`, d);
  });
  const lessons = expected[expected.length - 1].saved;
  check((await copied(page)).ok, 'the held page copied its save to IndexedDB');

  // 2. The live page, on the phone: the menu, with the save the lessons left.
  await page.goto(server.url);
  await page.evaluate(() => window.lanehound.ready);
  await gameSeconds(page, 0.5);
  const menuShot = path.join(shots, 'web-menu.png');
  await page.screenshot({ path: menuShot });
  const stats = pictureStats(readPng(fs.readFileSync(menuShot)));
  check(stats.colours > 200 && stats.brightnessSpread > 20, `the menu is drawn (${menuShot})`,
        `${stats.colours} colours, brightness spread ${stats.brightnessSpread.toFixed(1)}`);
  const menu = await state(page);
  check(menu.state === 'MainMenu', 'the live page opens in the main menu', menu.state);
  check(menu.saved['Settings.Coins'] === lessons['Settings.Coins'] &&
        menu.saved['Tutorial.BuyTutorialIsComplete'] === 1 && menu.saved['Shop.Bulldog.Helmet'] === 1,
        'coins, lessons and the device bought in the held page are in the save',
        JSON.stringify(menu.saved));
  check((await status(page)).audio !== 'running', 'no sound before the first touch');

  // 3. A tap on PLAY starts a run; a swipe left moves the dog to the left lane.
  const play = await placeOf(page, 'playButton');
  check(!!play, 'PLAY is on the page');
  if (play) await tap(page, cdp, play.x, play.y);
  const run = await waitFor(page, () => window.lanehound.state(), (s) => s.state === 'Play', 15000);
  check(run.ok, 'a tap on PLAY starts a run', run.value.state);
  check((await waitFor(page, () => window.lanehound.status().audio, (a) => a === 'running', 10000)).ok,
        'the sound plays after the first touch');
  await gameSeconds(page, 1.5);  // steering opens a second into the run
  const before = (await state(page)).dog.lane;
  await swipe(page, cdp, phone.width / 2, phone.height * 0.6, -150, 0);
  const lane = await waitFor(page, () => window.lanehound.state().dog.lane, (l) => l !== before, 10000);
  check(before === 'Center' && lane.value === 'Left', 'a swipe left moves the dog to the left lane',
        `${before} -> ${lane.value}`);
  await page.screenshot({ path: path.join(shots, 'web-run.png') });

  // 4. A hidden tab pauses the run, as a phone pauses the game in the background.
  const other = await browser.newPage();
  await other.bringToFront();
  const hidden = await waitFor(page, () => document.visibilityState, (v) => v === 'hidden', 10000);
  if (hidden.ok) {
    await page.bringToFront();
    await other.close();
    const paused = await waitFor(page, () => window.lanehound.state(), (s) => s.timeControl.state === 'paused', 10000);
    check(paused.ok, 'hiding the tab pauses the run', JSON.stringify(paused.value.timeControl));
  } else {
    await other.close();
    check(false, 'the browser hid the tab behind another one', hidden.value);
  }

  // 5. The save outlives a reload: what the run and the lessons left is read back from IndexedDB.
  await page.bringToFront();
  const copiesBefore = (await status(page)).store.copies;
  const home = await placeOf(page, 'pauseHomeBtn');
  if (home) await tap(page, cdp, home.x, home.y);
  await waitFor(page, () => window.lanehound.state().state, (s) => s === 'MainMenu', 15000);
  const copy = await copied(page, copiesBefore);
  check(copy.ok && copy.value.copies > copiesBefore, 'the run\'s end is copied to IndexedDB', JSON.stringify(copy.value));
  const left = (await state(page)).saved;
  await page.reload();
  await page.evaluate(() => window.lanehound.ready);
  const back = (await state(page)).saved;
  // Counted launches move on by one with the reload itself.
  delete left['Settings.StartAppCount'];
  const launches = back['Settings.StartAppCount'];
  delete back['Settings.StartAppCount'];
  check(!firstDifference(left, back), 'a reload finds the save as it was left', firstDifference(left, back));
  check(launches >= 3, 'each page load counts as a start of the game', launches);

  // 6. A phone may take the GPU from the page: once it is back, the game draws again.
  const lost = await page.evaluate(async () => {
    const ext = document.getElementById('canvas').getContext('webgl2').getExtension('WEBGL_lose_context');
    ext.loseContext();
    await new Promise((r) => setTimeout(r, 300));
    ext.restoreContext();
    return !!ext;
  });
  const framesThen = (await status(page)).frames;
  const restored = await waitFor(page, () => window.lanehound.status().frames, (n) => n > framesThen + 10, 30000);
  const againShot = path.join(shots, 'web-restored.png');
  await page.screenshot({ path: againShot });
  const again = pictureStats(readPng(fs.readFileSync(againShot)));
  check(lost && restored.ok && again.colours > 200, `the menu is drawn again after the context came back (${againShot})`,
        `${again.colours} colours`);

  // 7. Keyboard and mouse: Escape asks to quit, a click on YES closes the game, and the page
  // offers to start again (a page cannot close its own tab).
  await page.keyboard.press('Escape');
  const asked = await waitFor(page, () => window.lanehound.state().windows, (w) => w.length > 0, 30000);
  check(asked.ok && asked.value[0].title === 'QUIT', 'Escape opens the quit window', JSON.stringify(asked.value));
  const yes = await placeOf(page, 'GreenButton');
  if (yes) await page.mouse.click(yes.x, yes.y, { delay: 50 });
  const closed = await waitFor(page, () => window.lanehound.status().closed, (c) => c === true, 30000);
  const shown = await page.evaluate(() => document.getElementById('message').textContent);
  check(closed.ok && shown.includes('Lanehound has closed'), 'a click on YES closes the game in the page',
        `${JSON.stringify(yes)}: ${shown}`);

  // 8. A desktop browser's wide window gets the portrait box, centred, with bars beside it
  // (a context of its own: the phone's tab still holds the save's lock).
  const desktop = await browser.createBrowserContext();
  const wide = await desktop.newPage();
  await wide.setViewport({ width: 1280, height: 720, deviceScaleFactor: 1 });
  await wide.goto(server.url);
  await wide.evaluate(() => window.lanehound.ready);
  const box = await wide.evaluate(() => document.getElementById('canvas').getBoundingClientRect().toJSON());
  check(box.height === 720 && Math.abs(box.width / box.height - 9 / 16) < 0.01 &&
        Math.abs(box.x + box.width / 2 - 640) <= 1, 'a wide window letterboxes the portrait game', JSON.stringify(box));

  // 9. A gamepad there (the page polls the Gamepad API; this one is the page's own stand-in):
  // A presses the focused PLAY, as it does in the window.
  await wide.evaluate(() => {
    const pad = { connected: true, mapping: 'standard', axes: [0, 0, 0, 0],
                  buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })) };
    window.testPad = pad;
    navigator.getGamepads = () => [pad, null, null, null];
  });
  // Held and let go for a few of the page's frames, which poll the pad, however slowly it draws.
  const frames = async (n) => {
    const from = (await status(wide)).frames;
    await waitFor(wide, () => window.lanehound.status().frames, (f) => f >= from + n, 30000);
  };
  const pressA = async () => {
    await wide.evaluate(() => { window.testPad.buttons[0].pressed = true; });
    await frames(3);
    await wide.evaluate(() => { window.testPad.buttons[0].pressed = false; });
    await frames(3);
  };
  // The first press may only show the focus ring, as the first key does after the pointer.
  await pressA();
  let padRun = await waitFor(wide, () => window.lanehound.state().state, (s) => s === 'Play', 1000);
  if (!padRun.ok) {
    await pressA();
    padRun = await waitFor(wide, () => window.lanehound.state().state, (s) => s === 'Play', 10000);
  }
  check(padRun.ok, "a gamepad's A starts a run", padRun.value);
  await desktop.close();

  check(errors.length === 0, 'no errors in the page', errors.join(' | '));
} finally {
  await browser.close();
  server.close();
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
