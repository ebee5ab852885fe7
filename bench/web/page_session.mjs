// What the browser benches share: the built page served on a free port of
// 127.0.0.1 and opened in headless Chromium (Debian's), with helpers that
// wait on the page's own pass count and game mode.
import { spawn } from 'node:child_process';
import path from 'node:path';
import { createRequire } from 'node:module';

const require = createRequire(new URL('../../tests/web/', import.meta.url));
const puppeteer = require('puppeteer-core');
export const root = path.resolve(new URL('../..', import.meta.url).pathname);

// Serves SITE_DIR and opens it; `beforeLoad(page)` runs before the page is
// loaded (to start a profiler, say).
export async function openPage(site, beforeLoad = async () => {}) {
  const server = spawn(process.execPath, [path.join(root, 'web', 'serve.js'), site, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve) => server.stdout.on('data', (c) => {
    const m = /http:\/\/127\.0\.0\.1:\d+\//.exec(String(c));
    if (m) resolve(m[0]);
  }));
  const browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium', headless: true,
    defaultViewport: { width: 1024, height: 792, deviceScaleFactor: 1 },
    args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--autoplay-policy=no-user-gesture-required',
           '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'],
  });
  const page = await browser.newPage();
  await beforeLoad(page);
  await page.goto(url, { waitUntil: 'load' });
  const stats = () => page.evaluate(() => window.vrexionStats);
  const until = (fn, arg) => page.waitForFunction(fn, { timeout: 60000, polling: 50 }, arg);
  const passes = async (n) => { const p = (await stats()).passes; await until((m) => window.vrexionStats.passes >= m, p + n); };
  const tap = async (key) => { await page.keyboard.down(key); await passes(2); await page.keyboard.up(key); await passes(2); };
  const mode = (m) => until((x) => window.vrexionStats.mode === x, m);
  const close = async () => { await browser.close(); server.kill(); };
  // Holding the game after exact passes: a key pressed while it is held is
  // seen in the next pass, whenever the browser delivers it.
  const holdAt = async (n) => {
    await page.evaluate((m) => { window.vrexionStats.holdAfter = m; }, n);
    await until((m) => window.vrexionStats.passes >= m, n);
  };
  const letGo = () => page.evaluate(() => { window.vrexionStats.holdAfter = -1; });
  // Down in pass `at` + 1, up in pass `at` + 3.
  const tapAt = async (key, at) => {
    await holdAt(at);
    await page.keyboard.down(key);
    await holdAt(at + 2);
    await page.keyboard.up(key);
  };
  // From the title to stage 1 in play: the main menu, the stage select and
  // its card, as a player's keys go.
  const titleToStage1 = async () => {
    await tap('Enter');
    await mode(1);
    await passes(40);
    for (let i = 0; i < 4; ++i) { await tap('ArrowUp'); await passes(30); }
    await tap('Enter');
    await mode(2);
    await passes(60);
    await tap('Enter');
    await mode(3);
  };
  // From the title to a stage file in play, through the main menu's
  // stage file entry and the file picker; the pass that entered the play.
  const titleToStageFile = async (file) => {
    await mode(0);
    await passes(60);
    await tap('Enter');
    await mode(1);
    await passes(40);
    await tap('ArrowUp');
    await passes(30);
    const chooser = page.waitForFileChooser({ timeout: 20000 });
    await tap('Enter');
    await (await chooser).accept([file]);
    await mode(3);
    const { modes } = await stats();
    let entered = modes.length;
    while (entered > 0 && modes[entered - 1] === 3) --entered;
    return entered;
  };
  // A bomb chain played the same way in every run: with the game held at a
  // fixed pass of the stage file's play (the caller holds it there), its
  // random generator is set and the balls set off by keys at fixed passes
  // (Z, X, then Z again); the game runs on freely after the taps. Returns
  // the chain's first pass.
  const startBombChain = async () => {
    const first = (await stats()).passes;
    await page.evaluate(() => Module.ccall('vrexion_set_random_state', null, ['number', 'number'], [0x5eed, 0x1234567]));
    await tapAt('z', first);
    await tapAt('x', first + 24);
    await tapAt('z', first + 48);
    await letGo();
    return first;
  };
  return { server, browser, page, stats, until, passes, tap, mode, close, titleToStage1, holdAt, letGo, tapAt,
           titleToStageFile, startBombChain };
}
