// The game in a real browser: Debian's chromium, headless, driven through the DevTools protocol
// by puppeteer-core, against a local kestrix-server that serves the browser build and the API.
//
//   node tests/web/browser_test.js --server build/kestrix-server --web build-web \
//        --puppeteer DIR [--desktop build/kestrix] [--out DIR] [--only NAME]
//
// Each check starts a fresh browser profile (a new player) unless it says otherwise. Prints one
// line per check and "N passed, N failed" at the end; exits 1 when any failed, 77 when chromium
// or puppeteer is missing (the test is then skipped, saying why).
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const {spawn, spawnSync} = require('child_process');

function argValue(name, fallback) {
  const i = process.argv.indexOf('--' + name);
  return i >= 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}

const SERVER = argValue('server');
const WEB = argValue('web');
const DESKTOP = argValue('desktop', '');
const OUT = argValue('out', fs.mkdtempSync(path.join(os.tmpdir(), 'kestrix-web-test-')));
fs.mkdirSync(OUT, {recursive: true});
const ONLY = argValue('only', '');
const CHROMIUM = argValue('chromium', '/usr/bin/chromium');
const SERVER_KEY = 'browser-test-key';

let puppeteer;
try {
  puppeteer = require(path.join(argValue('puppeteer', ''), 'puppeteer-core'));
} catch (e) {
  console.log('SKIPPED: puppeteer-core is not installed (scripts/install-web-deps installs it)');
  process.exit(77);
}
if (!fs.existsSync(CHROMIUM)) {
  console.log('SKIPPED: no chromium at ' + CHROMIUM + ' (scripts/install-web-deps installs it)');
  process.exit(77);
}
if (!fs.existsSync(path.join(WEB, 'kestrix.wasm'))) {
  console.log('SKIPPED: no browser build in ' + WEB + ' (make web builds it)');
  process.exit(77);
}

// ---- the server ---------------------------------------------------------------------------

function startServer() {
  const dataDir = fs.mkdtempSync(path.join(OUT, 'server-'));
  const child = spawn(SERVER, ['--web', WEB, '--port', '0', '--host', '127.0.0.1', '--data-dir',
                               dataDir, '--server-key', SERVER_KEY],
                      {stdio: ['ignore', 'pipe', 'pipe']});
  return new Promise((resolve, reject) => {
    let seen = '';
    const timer = setTimeout(() => reject(new Error('the server did not start: ' + seen)), 20000);
    const look = (chunk) => {
      seen += chunk.toString();
      const m = seen.match(/"listening"[^\n]*"port":\s*(\d+)/) || seen.match(/"port":\s*(\d+)[^\n]*listening/);
      if (m) {
        clearTimeout(timer);
        resolve({child, url: 'http://127.0.0.1:' + m[1] + '/'});
      }
    };
    child.stdout.on('data', look);
    child.stderr.on('data', look);
    child.on('exit', (code) => reject(new Error('the server exited with ' + code + ': ' + seen)));
  });
}

// ---- the browser --------------------------------------------------------------------------

const PHONE = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
const DESKTOP_WINDOW = {width: 540, height: 960, deviceScaleFactor: 1};

async function launch(profileDir) {
  return puppeteer.launch({
    executablePath: CHROMIUM,
    headless: 'new',
    userDataDir: profileDir,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--ignore-gpu-blocklist', '--mute-audio', '--autoplay-policy=no-user-gesture-required'],
  });
}

// A page that records what reaches its console; `errors` are console errors and page errors.
async function openPage(browser, url, viewport) {
  const page = await browser.newPage();
  const errors = [];
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
  });
  page.on('pageerror', (e) => errors.push('page error: ' + e.message));
  page.on('requestfailed', (r) => errors.push('request failed: ' + r.url()));
  await page.setViewport(viewport);
  await page.goto(url, {waitUntil: 'load'});
  return {page, errors};
}

async function waitFrames(page, frames, timeout = 60000) {
  await page.waitForFunction((n) => window.kestrix && window.kestrix.frames >= n, {timeout}, frames);
}

const probe = (page) => page.evaluate(() => window.kestrix.probe());

async function waitProbe(page, test, what, timeout = 20000) {
  const until = Date.now() + timeout;
  let last = null;
  while (Date.now() < until) {
    last = await probe(page);
    if (test(last)) return last;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error('timed out waiting for ' + what + '; last seen ' + JSON.stringify(last));
}

// Touches the first note on the floor six times, as a player sorting by hand, then waits for
// the cash to rise (WHAT names the wait in a failure). Answers the probe from before the taps.
async function sortNotesByTouch(page, what) {
  await waitFrames(page, 10);
  const start = await waitProbe(page, (p) => p.notes && p.notes.length > 0, 'a note on the floor');
  for (let i = 0; i < 6; ++i) {
    const p = await probe(page);
    if (p.notes.length) await touch(page, p.notes[0]);
    await new Promise((r) => setTimeout(r, 400));
  }
  await waitProbe(page, (p) => p.cash > start.cash, what);
  return start;
}

// A finger on the game's screen point (the canvas's drawable pixels, which the page shows
// stretched over the canvas's box).
async function touch(page, point) {
  const box = await (await page.$('canvas')).boundingBox();
  const screen = (await probe(page)).screen;
  await page.touchscreen.tap(box.x + point[0] * box.width / screen[0],
                             box.y + point[1] * box.height / screen[1]);
}

// Per-region mean colours of a PNG, decoded by the browser itself: `cols` x `rows` cells.
async function regionMeans(browser, png, cols, rows) {
  const page = await browser.newPage();
  const result = await page.evaluate(async (b64, cols, rows) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const data = g.getImageData(0, 0, c.width, c.height).data;
    const cells = [];
    let floorLike = 0;
    for (let row = 0; row < rows; ++row)
      for (let col = 0; col < cols; ++col) {
        const x0 = Math.floor(col * c.width / cols), x1 = Math.floor((col + 1) * c.width / cols);
        const y0 = Math.floor(row * c.height / rows), y1 = Math.floor((row + 1) * c.height / rows);
        let r = 0, gr = 0, b = 0, n = 0;
        for (let y = y0; y < y1; y += 2)
          for (let x = x0; x < x1; x += 2) {
            const i = 4 * (y * c.width + x);
            r += data[i]; gr += data[i + 1]; b += data[i + 2]; ++n;
          }
        cells.push([r / n, gr / n, b / n]);
      }
    for (let i = 0; i < data.length; i += 16) {
      const r = data[i], gr = data[i + 1], b = data[i + 2];
      // The floor's warm light tiles.
      if (r > 200 && gr > 185 && b > 150 && r > b + 12) ++floorLike;
    }
    return {width: c.width, height: c.height, cells, floorShare: floorLike / (data.length / 16)};
  }, png.toString('base64'), cols, rows);
  await page.close();
  return result;
}

// ---- the checks ---------------------------------------------------------------------------

const checks = [];
const check = (name, run) => checks.push({name, run});

check('first frame shows the floor and nothing reaches the console', async (ctx) => {
  const browser = await launch(ctx.profile());
  try {
    const {page, errors} = await openPage(browser, ctx.url, DESKTOP_WINDOW);
    // The first frames show the splash: drawn, so not one flat colour.
    await waitFrames(page, 2);
    const splash = await regionMeans(browser, await page.screenshot({path: path.join(OUT, 'first-frame.png')}), 4, 8);
    const spread = Math.max(...splash.cells.map((c) => Math.max(...c))) - Math.min(...splash.cells.map((c) => Math.min(...c)));
    if (spread < 40) throw new Error('the first frame is blank (its regions span ' + spread.toFixed(0) + ' levels)');
    // Once the splash has gone (2.5 s of game time), the floor.
    await waitProbe(page, (p) => p.notes && p.notes.length > 0, 'the floor with a note on it', 30000);
    const png = await page.screenshot({path: path.join(OUT, 'floor.png')});
    const seen = await regionMeans(browser, png, 3, 4);
    if (seen.floorShare < 0.15)
      throw new Error('only ' + (100 * seen.floorShare).toFixed(1) + '% of the picture has the floor\'s colours');
    if (errors.length) throw new Error('console: ' + errors.join(' | '));
  } finally {
    await browser.close();
  }
});

check('on a phone, taps sort notes and cash rises; the tab bar and a dialog work by touch', async (ctx) => {
  const browser = await launch(ctx.profile());
  try {
    const {page, errors} = await openPage(browser, ctx.url, PHONE);
    await sortNotesByTouch(page, 'the cash to rise after taps on notes');
    // Kept for a look: the floor on a phone's screen, as the README shows it.
    await page.screenshot({path: path.join(OUT, 'phone.png')});

    const tabs = (await probe(page)).tabs;
    for (const tab of ['upgrade', 'ranking', 'home']) {
      if (!tabs[tab]) throw new Error('the ' + tab + ' tab cannot be tapped: ' + JSON.stringify(tabs));
      await touch(page, tabs[tab]);
      await waitProbe(page, (p) => p.tab === tab, 'the ' + tab + ' tab to open');
    }
    const settings = await waitProbe(page, (p) => p.settingsButton, 'the settings button');
    await touch(page, settings.settingsButton);
    await waitProbe(page, (p) => p.settingsOpen && p.settingsClose, 'the settings dialog');
    // The dialog pops up first; a person taps its close button again when the first tap came
    // during the animation.
    for (let i = 0; i < 5 && (await probe(page)).settingsOpen; ++i) {
      const open = await probe(page);
      if (open.settingsClose) await touch(page, open.settingsClose);
      await new Promise((r) => setTimeout(r, 800));
    }
    await waitProbe(page, (p) => !p.settingsOpen, 'the settings dialog to close');
    if (errors.length) throw new Error('console: ' + errors.join(' | '));
  } finally {
    await browser.close();
  }
});

check('a reloaded page keeps the cash and the wallet level; so does a page closed at once', async (ctx) => {
  const profile = ctx.profile();
  let browser = await launch(profile);
  let cash = 0, level = 0;
  try {
    const {page} = await openPage(browser, ctx.url, PHONE);
    await waitFrames(page, 10);
    await waitProbe(page, (p) => p.notes && p.notes.length > 0, 'a note on the floor');
    const before = (await probe(page)).cash;
    for (let i = 0; i < 4; ++i) {
      const p = await probe(page);
      if (p.notes.length) await touch(page, p.notes[0]);
      await new Promise((r) => setTimeout(r, 400));
    }
    const earned = await waitProbe(page, (p) => p.cash > before, 'cash from the taps');
    await page.reload({waitUntil: 'load'});
    await waitFrames(page, 10);
    const again = await waitProbe(page, (p) => p.recordLoaded, 'the record to load');
    if (again.cash < earned.cash || again.walletLevel !== earned.walletLevel)
      throw new Error('after the reload: cash ' + again.cash + ' (was ' + earned.cash + '), wallet ' +
                      again.walletLevel + ' (was ' + earned.walletLevel + ')');
    cash = again.cash;
    level = again.walletLevel;
    // Closed straight after play: the page-hide save must have reached IndexedDB.
    await page.close({runBeforeUnload: true});
  } finally {
    await browser.close();
  }
  browser = await launch(profile);
  try {
    const {page} = await openPage(browser, ctx.url, PHONE);
    await waitFrames(page, 10);
    const back = await waitProbe(page, (p) => p.recordLoaded, 'the record to load');
    if (back.cash < cash || back.walletLevel !== level)
      throw new Error('after closing: cash ' + back.cash + ' (was ' + cash + '), wallet ' + back.walletLevel);
  } finally {
    await browser.close();
  }
});

// Rubies bought by touch, as a player buys them: the top bar's ruby count opens the shop at
// its ruby packs, a pack's buy button opens the store's purchase sheet, its confirm buys.
// `bought(rubies)` is called once the rubies have come; it may leave the page.
const RUBY_PACKS = ['3', '4', '5'];  // the small, popular and great-value packs
async function buyRubies(page, bought) {
  const before = await waitProbe(page, (p) => p.notes && p.notes.length > 0 && p.rubyBar,
                                 'the floor and its ruby count');
  await touch(page, before.rubyBar);
  const shop = await waitProbe(page, (p) => p.tab === 'shop' && RUBY_PACKS.some((k) => p.packs[k]),
                               'the shop\'s ruby packs');
  await touch(page, shop.packs[RUBY_PACKS.find((k) => shop.packs[k])]);
  const sheet = await waitProbe(page, (p) => p.sheetConfirm, 'the purchase sheet');
  await bought.watch(page, before.rubies);
  // The sheet slides in; a tap during that may miss, and a person taps again.
  for (let i = 0; i < 6 && !bought.seen(); ++i) {
    await touch(page, sheet.sheetConfirm).catch(() => {});
    await new Promise((r) => setTimeout(r, 600));
  }
  const until = Date.now() + 20000;
  while (!bought.seen() && Date.now() < until) await new Promise((r) => setTimeout(r, 50));
  if (!bought.seen()) throw new Error('the rubies did not come');
  return bought.seen();
}

// Ways to leave the page at once after a purchase. Each watches for the rubies to arrive and
// leaves: the tab closed from outside as soon as the test sees them (its unload handlers run),
// or a navigation away started by the page itself right after the game's frame that bought
// them, before the copy of that save to IndexedDB can be counted on to have finished (a copy
// still running when the page goes is lost: the page's own save on the way out, kept in the
// page's local storage, is what brings the purchase back then).
const LEAVE = {
  'the tab closed': () => {
    let got = 0;
    return {
      watch: async (page, before) => {
        (async () => {
          while (!got && !page.isClosed()) {
            const p = await probe(page).catch(() => null);
            if (p && p.rubies > before) {
              got = p.rubies;
              await page.close({runBeforeUnload: true});
            }
          }
        })();
      },
      seen: () => got,
    };
  },
  'a navigation away': () => {
    let got = 0;
    return {
      watch: async (page, before) => {
        await page.exposeFunction('kestrixLeftWith', (rubies) => { got = rubies; });
        await page.evaluate((before) => {
          const look = () => {
            const rubies = window.kestrix.probe().rubies;
            if (rubies > before) {
              window.kestrixLeftWith(rubies);
              location.href = 'about:blank';
            } else {
              requestAnimationFrame(look);
            }
          };
          requestAnimationFrame(look);
        }, before);
      },
      seen: () => got,
    };
  },
};

check('a page left right after a purchase keeps it (the tab closed, a navigation away)', async (ctx) => {
  const profile = ctx.profile();
  let browser = await launch(profile);
  let rubies = 0;
  const reopen = async (after) => {
    const {page} = await openPage(browser, ctx.url, PHONE);
    await waitFrames(page, 10);
    const back = await waitProbe(page, (p) => p.notes && p.notes.length > 0, 'the floor');
    if (back.rubies !== rubies) throw new Error(after + ': ' + back.rubies + ' rubies, ' + rubies + ' bought');
    return page;
  };
  try {
    for (const [how, leave] of Object.entries(LEAVE)) {
      const page = await reopen('before buying with ' + how);
      rubies = await buyRubies(page, leave());
      const until = Date.now() + 10000;
      while (!page.isClosed() && page.url() !== 'about:blank' && Date.now() < until)
        await new Promise((r) => setTimeout(r, 50));
      if (!page.isClosed()) await page.close();
    }
    await (await reopen('after ' + Object.keys(LEAVE).pop())).close();
  } finally {
    await browser.close();
  }
  // Again in a browser started anew on the same profile: it was on the disk, too.
  browser = await launch(profile);
  try {
    await reopen('in a browser started anew');
  } finally {
    await browser.close();
  }
});

check('the ranking tab lists the player, from the server that served the page', async (ctx) => {
  const browser = await launch(ctx.profile());
  try {
    const {page, errors} = await openPage(browser, ctx.url, PHONE);
    const start = await sortNotesByTouch(page, 'cash from the taps');
    // The cash reaches the server's ranking when the game loses the focus, as on a phone: the
    // page is told it is being hidden, then that it is shown again.
    await page.evaluate(() => {
      window.dispatchEvent(new Event('pagehide'));
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await new Promise((r) => setTimeout(r, 1000));
    const tabs = (await probe(page)).tabs;
    await touch(page, tabs.ranking);
    const seen = await waitProbe(page, (p) => p.tab === 'ranking' && p.rankingOwnName &&
                                            p.rankingNames.includes(p.rankingOwnName),
                                 'the player in the ranking', 30000);
    if (errors.length) throw new Error('console: ' + errors.join(' | ') + ' (saw ' + JSON.stringify(seen.rankingNames) + ')');
  } finally {
    await browser.close();
  }
});

check('on a phone, the name on the ranking is typed with the soft keyboard and a keyboard', async (ctx) => {
  const browser = await launch(ctx.profile());
  try {
    const {page, errors} = await openPage(browser, ctx.url, PHONE);
    await waitFrames(page, 10);
    const start = await waitProbe(page, (p) => p.tabs && p.tabs.ranking, 'the tab bar');
    await touch(page, start.tabs.ranking);
    const shown = await waitProbe(page, (p) => p.tab === 'ranking' && p.nameField, 'the name field');
    await touch(page, shown.nameField);
    await waitProbe(page, (p) => p.nameEditing, 'the name to be edited');
    // The hidden text box holds the page's focus, so a phone opens its soft keyboard (which a
    // headless browser has none of: what the keyboard would do to the box is done by hand).
    const focusedId = () => page.evaluate(() => document.activeElement && document.activeElement.id);
    await new Promise((r) => setTimeout(r, 300));
    if ((await focusedId()) !== 'kestrix-text') throw new Error('the text box has no focus: ' + await focusedId());
    await page.evaluate(() => {
      const box = document.getElementById('kestrix-text');
      for (let i = 0; i < 30; ++i) {
        box.value = box.value.slice(0, -1);
        box.dispatchEvent(new InputEvent('input', {inputType: 'deleteContentBackward'}));
      }
      box.value += 'Web Queen';
      box.dispatchEvent(new InputEvent('input', {inputType: 'insertText', data: 'Web Queen'}));
    });
    // A physical keyboard types through the page's key events, once, not also into the box.
    await page.keyboard.type('!');
    const typed = await waitProbe(page, (p) => p.nameDraft === 'Web Queen!', 'the typed name');
    await touch(page, typed.nameDone);
    await waitProbe(page, (p) => !p.nameEditing && p.nameText === 'Web Queen!', 'the name kept');
    await new Promise((r) => setTimeout(r, 300));
    if ((await focusedId()) === 'kestrix-text') throw new Error('the text box kept the focus');
    if (errors.length) throw new Error('console: ' + errors.join(' | '));
  } finally {
    await browser.close();
  }
});

check('the web and the desktop game draw the same seeded moment alike', async (ctx) => {
  if (!DESKTOP) return 'skipped: no --desktop game given';
  const xvfb = spawnSync('sh', ['-c', 'command -v xvfb-run']).status === 0;
  if (!xvfb) return 'skipped: xvfb-run is missing';
  const seed = 7, frames = 330;
  const desktopPng = path.join(OUT, 'desktop-seeded.png');
  const dataDir = fs.mkdtempSync(path.join(OUT, 'desktop-data-'));
  const run = spawnSync('xvfb-run', ['-a', '-s', '-screen 0 1280x1024x24', DESKTOP, '--seed', String(seed),
                                     '--seconds', String(frames / 60), '--screenshot', desktopPng,
                                     '--data-dir', dataDir, '--clock-start', '2027-01-05T09:00'],
                        {encoding: 'utf8', timeout: 120000});
  if (run.status !== 0 || !fs.existsSync(desktopPng))
    throw new Error('the desktop screenshot failed: ' + run.stdout + run.stderr);
  const browser = await launch(ctx.profile());
  try {
    const {page} = await openPage(browser, ctx.url + '?seed=' + seed + '&frames=' + frames +
                                  '&clock=2027-01-05T09:00', DESKTOP_WINDOW);
    await waitFrames(page, frames);
    await new Promise((r) => setTimeout(r, 300));
    const webPng = await page.screenshot({path: path.join(OUT, 'web-seeded.png')});
    const cols = 3, rows = 6;
    const web = await regionMeans(browser, webPng, cols, rows);
    const desk = await regionMeans(browser, fs.readFileSync(desktopPng), cols, rows);
    // Per region, the mean colour may differ by this much (of 255) per channel: notes thrown
    // by the same seed land a little apart under two builds of the physics, and the two GLs
    // round edges differently; a different floor, HUD or camera moves whole regions much more.
    const tolerance = 24;
    const far = [];
    web.cells.forEach((cell, i) => {
      const d = Math.max(...cell.map((v, k) => Math.abs(v - desk.cells[i][k])));
      if (d > tolerance) far.push('region ' + i + ' differs by ' + d.toFixed(1));
    });
    if (far.length) throw new Error(far.join('; '));
  } finally {
    await browser.close();
  }
});

// ---- run ------------------------------------------------------------------------------------

(async () => {
  let server;
  try {
    server = await startServer();
  } catch (e) {
    console.log('FAILED to start the server: ' + e.message);
    console.log('0 passed, 1 failed');
    process.exit(1);
  }
  let passed = 0, failed = 0, profiles = 0;
  const ctx = {url: server.url, profile: () => fs.mkdtempSync(path.join(OUT, 'profile-' + ++profiles + '-'))};
  for (const c of checks) {
    if (ONLY && !c.name.includes(ONLY)) continue;
    const began = Date.now();
    try {
      const note = await c.run(ctx);
      console.log('ok   ' + c.name + (note ? ' (' + note + ')' : '') + ' [' + (Date.now() - began) + ' ms]');
      ++passed;
    } catch (e) {
      console.log('FAIL ' + c.name + ': ' + (e && e.message ? e.message : e));
      ++failed;
    }
  }
  server.child.kill('SIGTERM');
  console.log('pictures and profiles in ' + OUT);
  console.log(passed + ' passed, ' + failed + ' failed');
  process.exit(failed ? 1 : 0);
})();
