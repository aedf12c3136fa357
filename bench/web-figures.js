// The browser build's figures beside the desktop window's (bench/web-figures runs it):
//   - download: every file the page loads, as the server sends it with gzip;
//   - page open to first frame, in headless chromium (SwiftShader's WebGL 2);
//   - main-thread work per frame (the game's step and its GL calls), over a steady stretch of
//     play with the tapper bot;
//   - memory: the WebAssembly heap and the page's JavaScript heap.
// A measurement, not a test: it prints the figures as JSON and fails only when it cannot
// measure.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');
const {spawnSync} = require('child_process');

const arg = (name, fallback) => {
  const i = process.argv.indexOf('--' + name);
  return i >= 0 ? process.argv[i + 1] : fallback;
};
const URL_ = arg('url');
const DESKTOP = arg('desktop', '');
const OUT = arg('out', '/tmp/kestrix-web-figures');
const puppeteer = require(path.join(arg('puppeteer'), 'puppeteer-core'));
fs.mkdirSync(OUT, {recursive: true});

function compressedSize(url) {
  return new Promise((resolve, reject) => {
    http.get(url, {headers: {'Accept-Encoding': 'gzip'}}, (res) => {
      let bytes = 0;
      res.on('data', (c) => (bytes += c.length));
      res.on('end', () => resolve({bytes, encoding: res.headers['content-encoding'] || 'none'}));
    }).on('error', reject);
  });
}

async function webFigures() {
  const files = {};
  let total = 0;
  for (const name of ['index.html', 'kestrix.js', 'kestrix.wasm', 'kestrix.data']) {
    const got = await compressedSize(URL_ + name);
    files[name] = got;
    total += got.bytes;
  }
  const browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium', headless: 'new', userDataDir: fs.mkdtempSync(path.join(OUT, 'profile-')),
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--mute-audio'],
  });
  const runs = [];
  for (const [name, viewport] of [['window 540x960', {width: 540, height: 960, deviceScaleFactor: 1}],
                                  ['phone 390x844 at 3', {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true}]]) {
    const page = await browser.newPage();
    await page.setViewport(viewport);
    await page.goto(URL_ + '?bot=tapper&seed=3', {waitUntil: 'load'});
    await page.waitForFunction(() => window.kestrix && window.kestrix.frames >= 1, {timeout: 60000});
    const firstFrameMs = await page.evaluate(() => window.kestrix.firstFrameAt);
    // Past the splash, on the floor with the bot tapping: a steady stretch.
    await page.waitForFunction(() => window.kestrix.frames >= 300, {timeout: 120000});
    const a = await page.evaluate(() => ({f: window.kestrix.frames, w: window.kestrix.frameWorkMsTotal, t: performance.now()}));
    await new Promise((r) => setTimeout(r, 10000));
    const b = await page.evaluate(() => ({f: window.kestrix.frames, w: window.kestrix.frameWorkMsTotal, t: performance.now(),
                                          wasm: HEAP8.length, js: performance.memory ? performance.memory.usedJSHeapSize : 0}));
    runs.push({view: name, firstFrameMs: Math.round(firstFrameMs),
               frameWorkMs: +((b.w - a.w) / (b.f - a.f)).toFixed(2),
               framesPerSecond: +((b.f - a.f) / ((b.t - a.t) / 1000)).toFixed(1),
               wasmHeapMiB: +(b.wasm / 1048576).toFixed(1), jsHeapMiB: +(b.js / 1048576).toFixed(1)});
    if (name.startsWith('phone')) await page.screenshot({path: path.join(OUT, 'phone.png')});
    await page.close();
  }
  await browser.close();
  return {downloadBytes: total, downloadMiB: +(total / 1048576).toFixed(2), files, runs};
}

function desktopFigures() {
  if (!DESKTOP) return null;
  const report = path.join(OUT, 'desktop-report.json');
  const data = fs.mkdtempSync(path.join(OUT, 'desktop-data-'));
  const run = spawnSync('xvfb-run', ['-a', '-s', '-screen 0 1280x1024x24', DESKTOP, '--seconds', '15', '--bot', 'tapper',
                                     '--seed', '3', '--data-dir', data, '--report', report],
                        {encoding: 'utf8', timeout: 180000});
  if (run.status !== 0 || !fs.existsSync(report)) return {error: run.stdout + run.stderr};
  const t = JSON.parse(fs.readFileSync(report, 'utf8')).timing;
  return {firstFrameMs: Math.round(t.firstFrameMs), frameWorkMs: +t.frameWorkMs.meanMs.toFixed(2),
          frameWorkCpuMs: +t.frameWorkCpuMs.meanMs.toFixed(2), residentMiB: +t.residentMiBAtEnd.toFixed(1),
          peakResidentMiB: +t.peakResidentMiB.toFixed(1)};
}

(async () => {
  const load = fs.readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
  const web = await webFigures();
  const desktop = desktopFigures();
  const loadAfter = fs.readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
  console.log(JSON.stringify({loadAverageBefore: load, loadAverageAfter: loadAfter, web, desktop}, null, 2));
})().catch((e) => {
  console.error('web-figures: ' + (e && e.stack ? e.stack : e));
  process.exit(1);
});
