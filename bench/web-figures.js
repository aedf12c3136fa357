// The browser build's figures beside the desktop window's (bench/web-figures runs it):
//   - download: every file the page loads, as the server sends it with gzip and without;
//   - page open to first frame, in headless chromium (SwiftShader's WebGL 2), on a first visit
//     (a fresh profile: nothing cached), the median of --visits N (5), with the moments of the
//     start of the median visit and when the floor showed (the splash gone);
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
// First visits per view (each on a fresh profile); the figure is their median.
const VISITS = Math.max(1, +arg('visits', 5));
const puppeteer = require(path.join(arg('puppeteer'), 'puppeteer-core'));
fs.mkdirSync(OUT, {recursive: true});

// The bytes of `url` as the server sends them, with gzip asked for or not.
function servedSize(url, gzip) {
  return new Promise((resolve, reject) => {
    http.get(url, {headers: gzip ? {'Accept-Encoding': 'gzip'} : {}}, (res) => {
      let bytes = 0;
      res.on('data', (c) => (bytes += c.length));
      res.on('end', () => resolve({bytes, encoding: res.headers['content-encoding'] || 'none'}));
    }).on('error', reject);
  });
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

// The moments of a page's start, in ms from the page's opening (window.kestrix's figures and
// the resource timings): when each download ended, when the game's main ran, when the saved
// files were back from IndexedDB, the canvas and renderer open, the scene built, the first
// frame, the pictures painted and the splash gone.
async function startTimeline(page) {
  return page.evaluate(() => {
    const k = window.kestrix, t = {};
    for (const e of performance.getEntriesByType('resource')) {
      const name = e.name.split('/').pop();
      if (name.startsWith('kestrix.')) t[name + ' downloaded'] = Math.round(e.responseEnd);
    }
    for (const key of ['mainAt', 'filesReadyAt', 'serverAnsweredAt', 'sessionBegunAt', 'canvasOpenAt', 'sceneBuiltAt',
                       'firstFrameAt', 'picturesInAt', 'floorShownAt'])
      if (k[key] !== undefined) t[key] = Math.round(k[key]);
    t.longestStartGapMs = Math.round(k.longestStartGapMs || 0);
    return t;
  });
}

const ARGS = ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--mute-audio'];
const VIEWS = [['window 540x960', {width: 540, height: 960, deviceScaleFactor: 1}],
               ['phone 390x844 at 3', {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true}]];

// A first visit: a browser on a fresh profile (nothing cached, no compiled code kept), the
// page opened until the floor shows.
async function firstVisit(viewport, keepOpen) {
  const browser = await puppeteer.launch({executablePath: '/usr/bin/chromium', headless: 'new',
    userDataDir: fs.mkdtempSync(path.join(OUT, 'profile-')), args: ARGS});
  const page = await browser.newPage();
  await page.setViewport(viewport);
  await page.goto(URL_ + '?bot=tapper&seed=3', {waitUntil: 'load'});
  await page.waitForFunction(() => window.kestrix && window.kestrix.floorShownAt > 0, {timeout: 120000});
  const timeline = await startTimeline(page);
  if (keepOpen) return {browser, page, timeline};
  await browser.close();
  return {timeline};
}

// Past the splash, on the floor with the bot tapping: a steady stretch of play.
async function steadyPlay(page, seconds) {
  await page.waitForFunction(() => window.kestrix.frames >= 300, {timeout: 120000});
  const a = await page.evaluate(() => ({f: window.kestrix.frames, w: window.kestrix.frameWorkMsTotal, t: performance.now()}));
  await new Promise((r) => setTimeout(r, seconds * 1000));
  const b = await page.evaluate(() => ({f: window.kestrix.frames, w: window.kestrix.frameWorkMsTotal, t: performance.now(),
                                        wasm: HEAP8.length, js: performance.memory ? performance.memory.usedJSHeapSize : 0}));
  return {frameWorkMs: +((b.w - a.w) / (b.f - a.f)).toFixed(2),
          framesPerSecond: +((b.f - a.f) / ((b.t - a.t) / 1000)).toFixed(1),
          wasmHeapMiB: +(b.wasm / 1048576).toFixed(1), jsHeapMiB: +(b.js / 1048576).toFixed(1)};
}

async function webFigures() {
  const files = {};
  let gzipBytes = 0, plainBytes = 0;
  for (const name of ['index.html', 'kestrix.js', 'kestrix.wasm', 'kestrix.data']) {
    const gz = await servedSize(URL_ + name, true);
    const plain = await servedSize(URL_ + name, false);
    files[name] = {gzipBytes: gz.bytes, bytes: plain.bytes, encoding: gz.encoding};
    gzipBytes += gz.bytes;
    plainBytes += plain.bytes;
  }
  const runs = [];
  for (const [name, viewport] of VIEWS) {
    const visits = [];
    for (let i = 0; i < VISITS - 1; ++i) visits.push((await firstVisit(viewport, false)).timeline);
    const last = await firstVisit(viewport, true);
    visits.push(last.timeline);
    const play = await steadyPlay(last.page, 10);
    if (name.startsWith('phone')) await last.page.screenshot({path: path.join(OUT, 'phone.png')});
    await last.browser.close();
    const firsts = visits.map((t) => t.firstFrameAt);
    const typical = visits.find((t) => t.firstFrameAt === median(firsts));
    runs.push({view: name, firstFrameMs: median(firsts), firstFrameMsEach: firsts,
               floorShownMs: median(visits.map((t) => t.floorShownAt)), startOfTheMedianVisit: typical, ...play});
  }
  return {downloadGzipBytes: gzipBytes, downloadGzipMiB: +(gzipBytes / 1048576).toFixed(2),
          downloadBytes: plainBytes, downloadMiB: +(plainBytes / 1048576).toFixed(2), files, runs};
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
