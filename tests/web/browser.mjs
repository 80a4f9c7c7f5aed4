// What the page's browser test and benchmark share: a static server for build/web on this
// machine, headless Chromium with WebGL 2 on its software renderer, trusted touch input through
// the DevTools protocol, and a PNG reader for the screenshots.
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
};

// Serves `dir` on 127.0.0.1 at a free port; resolves to { url, close }.
export function serve(dir) {
  const root = path.resolve(dir);
  const server = http.createServer((req, res) => {
    let name = '/';
    try {
      name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch { /* a malformed escape: no such file */ }
    const file = path.resolve(root, '.' + (name.endsWith('/') ? name + 'index.html' : name));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                         'Cache-Control': 'no-store' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      resolve({ url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() });
    });
  });
}

// Chromium on PATH (Debian's), or the one LANEHOUND_CHROMIUM names; null when there is none.
export function findChromium() {
  const named = process.env.LANEHOUND_CHROMIUM;
  if (named) return fs.existsSync(named) ? named : null;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const exe of ['chromium', 'chromium-browser', 'google-chrome']) {
      const p = path.join(dir, exe);
      try {
        fs.accessSync(p, fs.constants.X_OK);
        return p;
      } catch { /* not here */ }
    }
  }
  return null;
}

// Headless Chromium drawing WebGL 2 with its software renderer, on a profile of its own that
// is removed on close. Extra flags may be added (the benchmark lifts the frame-rate cap).
export async function launch(puppeteer, extraArgs = []) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'lanehound-chromium-'));
  const args = [
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    // The machine may have no network: no background fetches, no update checks.
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--disable-quic', '--no-first-run', '--no-default-browser-check', '--mute-audio',
    ...extraArgs,
  ];
  // Chromium's sandbox refuses to run as root; a player's browser keeps it.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: findChromium(), headless: true, userDataDir: profile, args,
    protocolTimeout: 120000,
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// A phone held upright: 412 x 915 CSS pixels at 2.625 device pixels each, with touch.
export const phone = { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };

// The page's frame count; input waits for frames so that each touch event reaches its own
// frame however slowly the machine draws, as a real finger's do on a phone.
async function nextFrame(page) {
  const start = await page.evaluate(() => window.lanehound.status().frames);
  await waitFor(page, () => window.lanehound.status().frames, (n) => n > start, 30000);
}

// A finger's swipe from (x, y) by (dx, dy) CSS pixels in `steps` moves, a frame apart, as
// trusted touch events (the same the browser makes from a real finger).
export async function swipe(page, cdp, x, y, dx, dy, steps = 6) {
  const at = (i) => [{ x: x + (dx * i) / steps, y: y + (dy * i) / steps, id: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(0) });
  for (let i = 1; i <= steps; i++) {
    await nextFrame(page);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: at(i) });
  }
  await nextFrame(page);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

export async function tap(page, cdp, x, y) {
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] });
  await nextFrame(page);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Where a tap on the control NAME lands, once it has stopped moving (windows pop in, screens
// slide): the same point twice, a fifth of a second apart. Null when it never shows.
export async function placeOf(page, name, ms = 10000) {
  const end = Date.now() + ms;
  let last = null;
  while (Date.now() < end) {
    const at = await page.evaluate((n) => window.lanehound.where(n), name);
    if (at && last && Math.abs(at.x - last.x) < 0.5 && Math.abs(at.y - last.y) < 0.5) return at;
    last = at;
    await sleep(200);
  }
  return null;
}

// Polls `probe` (in the page) until `test` holds for its value; the last value otherwise.
export async function waitFor(page, probe, test, ms = 15000, arg = undefined) {
  const end = Date.now() + ms;
  let value;
  for (;;) {
    value = await page.evaluate(probe, arg);
    if (test(value)) return { ok: true, value };
    if (Date.now() > end) return { ok: false, value };
    await sleep(50);
  }
}

// An 8-bit RGB or RGBA PNG, not interlaced (what Chromium's screenshots are), as
// { width, height, channels, pixels }.
export function readPng(buffer) {
  const sig = '89504e470d0a1a0a';
  if (buffer.subarray(0, 8).toString('hex') !== sig) throw new Error('not a PNG');
  let off = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (off < buffer.length) {
    const len = buffer.readUInt32BE(off);
    const type = buffer.toString('ascii', off + 4, off + 8);
    const data = buffer.subarray(off + 8, off + 8 + len);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      const depth = data[8], colour = data[9], interlace = data[12];
      if (depth !== 8 || interlace !== 0 || (colour !== 2 && colour !== 6)) throw new Error('unexpected PNG format');
      channels = colour === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      idat.push(data);
    }
    off += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = pixels.subarray(y * stride, (y + 1) * stride);
    const prev = y > 0 ? pixels.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? out[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[i] = v & 255;
    }
  }
  return { width, height, channels, pixels };
}

// How much a picture holds: distinct colours (to 5 bits a channel) among a grid of samples,
// and the spread of their brightness.
export function pictureStats(png) {
  const seen = new Set();
  let n = 0, sum = 0, sum2 = 0;
  for (let y = 0; y < png.height; y += 7) {
    for (let x = 0; x < png.width; x += 7) {
      const i = (y * png.width + x) * png.channels;
      const r = png.pixels[i], g = png.pixels[i + 1], b = png.pixels[i + 2];
      seen.add(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
      const l = 0.2126 * r + 0.7152 * g + 0.0722 * b;
      n++;
      sum += l;
      sum2 += l * l;
    }
  }
  const mean = sum / n;
  return { colours: seen.size, brightnessSpread: Math.sqrt(Math.max(0, sum2 / n - mean * mean)) };
}
