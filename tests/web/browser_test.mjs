// Plays the browser build in headless Chromium as a player would: passes the privacy panel,
// starts a world, waits for the end of start-up, checks the picture, holds the left
// joystick with one thumb while the other taps the remove button, reloads the page and
// finds the change in the browser's storage. Any error in the console fails the test.
// Usage: node browser_test.mjs URL PICTURE_CHECK WORK_DIR
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const { chromium } = require(process.env.OAK_PLAYWRIGHT || 'playwright-core');
const [url, pictureCheck, work] = process.argv.slice(2);
const kWaitMs = 60000;

const consoleErrors = [];
const logLines = [];
function watch(page) {
  page.on('console', (message) => {
    const text = message.text();
    logLines.push(text);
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
async function waitLog(page, text, from = 0) {
  const deadline = Date.now() + kWaitMs;
  for (;;) {
    const index = logLines.findIndex((line, i) => i >= from && line.includes(text));
    if (index >= 0) return index;
    failOnErrors();
    if (Date.now() > deadline) throw new Error(`no log line "${text}" within ${kWaitMs / 1000} s`);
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

// The world's change records in the page's copy of the storage: the block id of the last one.
async function lastChangeId(page) {
  return page.evaluate(() => {
    const FS = Module.FS;
    const folder = '/oakstone/Worlds/World';
    let files = [];
    try { files = FS.readdir(folder).filter((f) => /^R\..*\.bin$/.test(f)); } catch (e) { return 'none'; }
    if (!files.length) return 'none';
    const bytes = FS.readFile(folder + '/' + files[0]);
    return bytes.length ? bytes[bytes.length - 1] : 'none';
  });
}

async function touch(cdp, type, points) {
  await cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map(([x, y], id) => ({ x, y, id, radiusX: 4, radiusY: 4, force: 1 })) });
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
  watch(page);
  const opened = Date.now();
  await page.goto(url);
  await waitLog(page, 'Loading scene Agreement');
  await waitPicture(page, 'agreement', ['bright=770,558,80,24,3,100']);
  await page.mouse.click(810, 570);
  await waitLog(page, 'Loading scene Menu');
  await waitPicture(page, 'menu', ['bright=600,430,80,30,3,100']);
  await page.mouse.click(640, 445);
  await waitLog(page, 'Loading scene Game');
  await waitLog(page, 'Start-up finished');
  console.log(`page opened to playable in ${((Date.now() - opened) / 1000).toFixed(2)} s`);
  const mode = await page.textContent('#mode');
  if (!mode) throw new Error('the page does not say which thread mode it runs in');
  await page.evaluate(() => { document.getElementById('bar').style.display = 'none'; });
  await waitPicture(page, 'game', ['lit-lower', 'not-flat', 'size=1280x720']);

  // One thumb holds the movement stick, the other taps the minus button.
  const cdp = await context.newCDPSession(page);
  const stick = [190, 500], remove = [880, 560];
  await touch(cdp, 'touchStart', [stick]);
  await page.waitForTimeout(100);
  await touch(cdp, 'touchStart', [stick, remove]);
  await page.waitForTimeout(150);
  await touch(cdp, 'touchEnd', [stick]);
  const deadline = Date.now() + kWaitMs;
  while ((await lastChangeId(page)) !== 255) {
    failOnErrors();
    if (Date.now() > deadline) throw new Error('the remove button left no removal in the world files');
    await page.waitForTimeout(100);
  }
  await touch(cdp, 'touchEnd', []);
  // The write-through reaches IndexedDB on its own, soon after the change.
  await page.waitForFunction(() => Module.oakSyncIdle(), null, { timeout: kWaitMs, polling: 50 });

  await page.reload();
  await waitLog(page, 'Loading scene', logLines.length - 1);
  const after = await lastChangeId(page);
  if (after !== 255) throw new Error(`after the reload the world's last change is ${after}, not a removal`);
  failOnErrors();
  console.log('browser test passed');
} finally {
  await context.close();
  rmSync(profile, { recursive: true, force: true });
}
