// Plays the browser build in headless Chromium as a player would: passes the privacy panel,
// starts a world, waits for the end of start-up, checks the picture, holds the left
// joystick with one thumb while the other taps the remove button, reloads the page and
// finds the change in the browser's storage. Any error in the console fails the test.
// The page is played as served cross-origin isolated (the build with threads), and its
// fixed view once more as most hosts serve it (the one-thread build).
// Usage: node browser_test.mjs URL ONE_THREAD_URL PICTURE_CHECK WORK_DIR
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const { chromium } = require(process.env.OAK_PLAYWRIGHT || 'playwright-core');
const [url, oneThreadUrl, pictureCheck, work] = process.argv.slice(2);
// The same world and the same fixed view as the desktop picture tests.
const kSeed = 12345;
const kCamera = '8,96,8,0,25';
// Deadlines, fitted to a slow shared machine: the page and its wasm are fetched and compiled,
// and the world around the start is built on the page's one thread. Every wait ends as soon
// as what it waits for is there.
const kOpenMs = 180000;     // the page opened to its first scene
const kStartupMs = 600000;  // Play pressed to the end of start-up
const kWaitMs = 120000;     // anything else: a scene change, a picture, a write, a copy

const consoleErrors = [];
const logLines = [];
const logTimes = [];  // when each line came, for the start-up's breakdown
function watch(page) {
  page.on('console', (message) => {
    const text = message.text();
    logLines.push(text);
    logTimes.push(Date.now());
    if (message.type() === 'error') consoleErrors.push(text);
  });
  page.on('pageerror', (error) => consoleErrors.push(String(error)));
}
function failOnErrors() {
  if (consoleErrors.length) {
    throw new Error('console errors:\n  ' + consoleErrors.join('\n  ') + '\nlast log lines:\n  ' +
                    logLines.slice(-15).join('\n  '));
  }
}

// Waits for a log line holding `text`, counting from line `from`.
async function waitLog(page, text, from = 0, waitMs = kWaitMs) {
  const deadline = Date.now() + waitMs;
  for (;;) {
    const index = logLines.findIndex((line, i) => i >= from && line.includes(text));
    if (index >= 0) return index;
    failOnErrors();
    if (Date.now() > deadline) {
      throw new Error(`no log line "${text}" within ${waitMs / 1000} s; last log lines:\n  ` +
                      logLines.slice(-15).join('\n  '));
    }
    await page.waitForTimeout(50);
  }
}

// Takes pictures until the picture checks pass on one.
async function waitPicture(page, name, checks) {
  const deadline = Date.now() + kWaitMs;
  const file = join(work, name + '.png');
  for (;;) {
    await page.screenshot({ path: file });
    try {
      execFileSync(pictureCheck, [file, ...checks], { stdio: 'pipe' });
      return file;
    } catch (error) {
      failOnErrors();
      if (Date.now() > deadline) throw new Error(`picture ${name} failed: ${error.stderr}`);
    }
    await page.waitForTimeout(200);
  }
}

// Resolves after the page has drawn `count` more frames: the game reads the input the
// browser queued at its next frame, so a touch held over a few frames is one it has seen.
async function frames(page, count) {
  await page.evaluate((left) => new Promise((done) => {
    const next = () => (left-- > 0 ? requestAnimationFrame(next) : done());
    next();
  }), count);
}

// Every write so far has reached IndexedDB: a page opened after this finds it.
async function waitStored(page) {
  await page.waitForFunction(() => Module.oakSyncIdle(), null, { timeout: kWaitMs, polling: 50 });
}

// Waits for the page's first scene after log line `from` and passes the privacy panel when
// that is the one shown (the game opens on it at every start).
async function passPrivacyPanel(page, from) {
  const first = await waitLog(page, 'Loading scene', from, kOpenMs);
  if (logLines[first].includes('Agreement')) {
    await waitPicture(page, 'agreement', ['bright=770,558,80,24,3,100']);
    await page.mouse.click(810, 570);
  }
}

// Opens the page at `address`, passes the privacy panel when it is shown, presses Play in
// the menu and waits for the end of start-up. Returns the seconds from opening to playing
// and where they went (seconds from opening at each step).
async function openAndPlay(page, address) {
  const from = logLines.length;
  const opened = Date.now();
  const at = (line) => ((logTimes[line] - opened) / 1000).toFixed(2);
  await page.goto(address);
  const started = await waitLog(page, 'Worker threads', from, kOpenMs);
  await passPrivacyPanel(page, from);
  const menu = await waitLog(page, 'Loading scene Menu', from);
  await waitPicture(page, 'menu', ['bright=600,430,80,30,3,100']);
  await page.mouse.click(640, 445);
  const game = await waitLog(page, 'Loading scene Game', menu);
  const finished = await waitLog(page, 'Start-up finished', game, kStartupMs);
  const wasm = await page.evaluate(() => {
    const entry = performance.getEntriesByType('resource').find((r) => r.name.endsWith('.wasm'));
    return entry ? (entry.responseEnd / 1000).toFixed(2) : '?';
  });
  const steps = `wasm downloaded ${wasm}, main() ${at(started)}, menu ${at(menu)}, Play ${at(game)}, ` +
                `start-up finished ${at(finished)}`;
  return { seconds: (Date.now() - opened) / 1000, steps };
}

// The world the page made: its description in the page's copy of the storage.
async function worldInfo(page) {
  return page.evaluate(() => {
    try { return Module.FS.readFile('/oakstone/Worlds/World/Info.json', { encoding: 'utf8' }); } catch (e) { return null; }
  });
}

// The fixed view of the desktop picture tests after start-up: the world under the sky, made
// from the address's seed (the menu must not replace it with a random one). The page's bar
// is hidden for the picture; the page must say which thread mode it runs in. With `same`,
// the ground near the camera, all of it built during start-up, must look as in that
// picture: both builds make the same world.
async function checkFixedView(page, address, name, mode, same) {
  const { seconds, steps } = await openAndPlay(page, `${address}?seed=${kSeed}&camera=${kCamera}`);
  const said = await page.textContent('#mode');
  console.log(`${name}: page opened to playable in ${seconds.toFixed(2)} s (${steps}), the page says "${said}"`);
  if (!mode.test(said)) throw new Error(`${name}: the page says "${said}", not ${mode}`);
  const info = await worldInfo(page);
  if (info !== `{"name":"World","seed":${kSeed}}`) throw new Error(`${name}: the world made is ${info}, not seed ${kSeed}`);
  await page.evaluate(() => { document.getElementById('bar').style.display = 'none'; });
  const checks = ['sky-top', 'lit-lower', 'not-flat', 'size=1280x720'];
  if (same) checks.push(`changed=${same},0,400,1280,320,0,1`);
  const picture = await waitPicture(page, name, checks);
  await page.evaluate(() => { document.getElementById('bar').style.display = ''; });
  await waitStored(page);
  return picture;
}

// Whether the world's change files in the page's copy of the storage hold a removal: a
// record of four bytes (chunk-local x, y, z, block id) whose id is air.
async function hasRemoval(page) {
  return page.evaluate(() => {
    const FS = Module.FS;
    const folder = '/oakstone/Worlds/World';
    let files = [];
    try { files = FS.readdir(folder).filter((f) => /^R\..*\.bin$/.test(f)); } catch (e) { return false; }
    return files.some((file) => {
      const bytes = FS.readFile(folder + '/' + file);
      for (let i = 3; i < bytes.length; i += 4) if (bytes[i] === 255) return true;
      return false;
    });
  });
}

// Each thumb keeps its own id, as on a real screen. A touchStart presses the listed points that
// are not yet down; a touchEnd lifts exactly the listed ones (none listed: all), so one thumb
// can be lifted while the other stays down.
async function touch(cdp, type, points) {
  await cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map(({ x, y, id }) => ({ x, y, id, radiusX: 4, radiusY: 4, force: 1 })) });
}

const profile = mkdtempSync(join(tmpdir(), 'oak-chromium-'));
const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
  '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
  '--autoplay-policy=no-user-gesture-required'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const context = await chromium.launchPersistentContext(profile, {
  executablePath, headless: true, args, viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1,
  hasTouch: true });
try {
  const page = context.pages()[0] || await context.newPage();
  // A frame of the one-thread build may take seconds on a loaded machine, and a picture or
  // an input waits for the next one.
  page.setDefaultTimeout(kWaitMs);
  watch(page);

  const threadsPicture = await checkFixedView(page, url, 'threads', /^Threads: \d+ workers$/);
  // The same world played. The right thumb first turns the view down to the ground at the
  // player's feet, so the remove button has a block within reach; then one thumb holds the
  // movement stick while the other taps the minus button, until a removal is written to the
  // world's change file.
  await openAndPlay(page, `${url}?seed=${kSeed}`);
  const cdp = await context.newCDPSession(page);
  const stick = { x: 190, y: 500, id: 0 }, look = { x: 1090, y: 610, id: 0 }, remove = { x: 880, y: 560, id: 1 };
  await touch(cdp, 'touchStart', [look]);
  await frames(page, 40);
  await touch(cdp, 'touchEnd', []);
  await frames(page, 3);
  await touch(cdp, 'touchStart', [stick]);
  const deadline = Date.now() + kWaitMs;
  while (!(await hasRemoval(page))) {
    failOnErrors();
    if (Date.now() > deadline) {
      await page.screenshot({ path: join(work, 'no-removal.png') });
      const files = await page.evaluate(() => {
        const list = (folder) => { try { return Module.FS.readdir(folder).filter((f) => f[0] !== '.'); } catch (e) { return []; } };
        return list('/oakstone/Worlds').map((world) => world + ': ' + list('/oakstone/Worlds/' + world).map((f) => {
          try { return f + ' ' + Array.from(Module.FS.readFile('/oakstone/Worlds/' + world + '/' + f)).slice(-8).join(','); } catch (e) { return f; }
        }).join('; '));
      });
      throw new Error('the remove button left no removal in the world files:\n  ' + files.join('\n  '));
    }
    await frames(page, 3);
    await touch(cdp, 'touchStart', [stick, remove]);
    await frames(page, 3);
    await touch(cdp, 'touchEnd', [remove]);
  }
  await touch(cdp, 'touchEnd', []);
  await cdp.detach();
  // The write-through reaches IndexedDB on its own, soon after the change.
  await waitStored(page);

  const from = logLines.length;
  await page.reload();
  await passPrivacyPanel(page, from);
  if (!(await hasRemoval(page))) throw new Error('after the reload the world holds no removal');

  // The page's answer to "is the network there" is the browser's.
  await waitLog(page, 'Loading scene Menu', from);
  await frames(page, 3);
  if (logLines.slice(from).some((line) => line.includes('Check internet connection'))) {
    throw new Error('the game says there is no internet connection while the browser is online');
  }
  await context.setOffline(true);
  await waitLog(page, 'Check internet connection', from);
  await context.setOffline(false);

  // Another origin, so fresh storage: the privacy panel again, and the one-thread build.
  await checkFixedView(page, oneThreadUrl, 'one-thread', /^One thread$/, threadsPicture);
  failOnErrors();
  console.log('browser test passed');
} catch (error) {
  console.log('last log lines of the page:\n  ' + logLines.slice(-30).join('\n  '));
  throw error;
} finally {
  await context.close();
  rmSync(profile, { recursive: true, force: true });
}
