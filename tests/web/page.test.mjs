// The page in headless Chromium (Debian's /usr/bin/chromium, driven by
// puppeteer-core): it loads without a console error, the title matches the
// desktop's, keys reach the main menu and start stage 1, a save survives a
// reload, a hidden page keeps its records while a second tab saves nothing,
// and a stage file chosen through the picker plays.
//   node --test page.test.mjs   (tests/web/run.sh sets the folders)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { PNG } from 'pngjs';

const root = path.resolve(new URL('../..', import.meta.url).pathname);
const site = process.env.VREXION_WEB_SITE || path.join(root, 'build-web');
const nativeGame = process.env.VREXION_NATIVE_GAME || path.join(root, 'build', 'game');
const desktopTitle = process.env.VREXION_DESKTOP_TITLE;  // the script runner's title shot
const out = process.env.VREXION_WEB_OUT || fs.mkdtempSync(path.join(os.tmpdir(), 'vrexion-web-'));

const MODE_TITLE = 0, MODE_MAIN_MENU = 1, MODE_STAGE_SELECT = 2, MODE_PLAY = 3;

let server, browser, url, profile;

before(async () => {
  server = spawn(process.execPath, [path.join(root, 'web', 'serve.js'), site, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  url = await new Promise((resolve, reject) => {
    server.stdout.on('data', (chunk) => {
      const found = /http:\/\/127\.0\.0\.1:\d+\//.exec(String(chunk));
      if (found) resolve(found[0]);
    });
    server.on('exit', () => reject(new Error('the server stopped')));
  });
  profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vrexion-chromium-'));
  browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    defaultViewport: { width: 1024, height: 792, deviceScaleFactor: 1 },
    args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
           '--autoplay-policy=no-user-gesture-required', '--disable-background-networking', '--disable-quic',
           '--disable-component-update', '--disable-sync', '--no-first-run'],
  });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.kill();
  if (profile) fs.rmSync(profile, { recursive: true, force: true });
});

// A page of the game, its console errors and uncaught exceptions kept.
async function openGame() {
  const page = await browser.newPage();
  const errors = [], warnings = [];
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
    if (message.type() === 'warn') warnings.push(message.text());
  });
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(url, { waitUntil: 'load' });
  return { page, errors, warnings };
}

const stats = (page) => page.evaluate(() => window.vrexionStats);
async function waitFor(page, predicate, arg, timeout = 30000) {
  await page.waitForFunction(predicate, { timeout, polling: 50 }, arg);
}
const waitForMode = (page, mode, timeout) =>
  waitFor(page, (m) => window.vrexionStats && window.vrexionStats.mode === m, mode, timeout);
const waitForPasses = (page, count) =>
  waitFor(page, (n) => window.vrexionStats.passes >= n, count);
async function passesFromNow(page, count) {
  const now = (await stats(page)).passes;
  await waitForPasses(page, now + count);
}
// A key held for two passes, so the game sees it pressed whatever the
// frame timing.
async function tap(page, key) {
  await page.keyboard.down(key);
  await passesFromNow(page, 2);
  await page.keyboard.up(key);
  await passesFromNow(page, 2);
}

// Opens the game and waits through the boot logo to the main menu.
async function toMainMenu() {
  const game = await openGame();
  await waitForMode(game.page, MODE_TITLE);
  await passesFromNow(game.page, 60);
  await tap(game.page, 'Enter');
  await waitForMode(game.page, MODE_MAIN_MENU);
  await passesFromNow(game.page, 40);  // the menu's fade-in
  return game;
}

// Turns the main menu's drum up `turns` entries and decides.
async function chooseMenuEntry(page, turns) {
  for (let i = 0; i < turns; ++i) {
    await tap(page, 'ArrowUp');
    await passesFromNow(page, 30);
  }
  await tap(page, 'Enter');
}

function readPng(file) { return PNG.sync.read(fs.readFileSync(file)); }

test('the page loads without a console error and shows the title as the desktop does', async () => {
  const { page, errors } = await openGame();
  await waitForMode(page, MODE_TITLE);
  const s = await stats(page);
  console.log(`first frame ${s.firstFrameMs.toFixed(0)} ms after opening the page`);
  // Held 60 passes into the title, where the desktop's shot is taken.
  const held = s.modes.indexOf(MODE_TITLE) + 1 + 60;
  await page.evaluate((n) => { window.vrexionStats.holdAfter = n; }, held);
  await waitForPasses(page, held);
  await new Promise((resolve) => setTimeout(resolve, 300));  // shown, whatever the frame timing
  assert.equal((await stats(page)).passes, held);
  const canvas = await page.$('#canvas');
  const shot = path.join(out, 'web_title.png');
  await canvas.screenshot({ path: shot });
  await page.evaluate(() => { window.vrexionStats.holdAfter = -1; });
  assert.deepEqual(errors, []);
  const web = readPng(shot);
  assert.equal(web.width, 1024);
  assert.equal(web.height, 768);
  if (desktopTitle) {
    const desk = readPng(desktopTitle);
    // The frame-rate read-out in the bottom right corner is measured: the
    // browser's real rate against the script runner's simulated 40.0.
    const readOut = (x, y) => x >= 940 && y >= 744;
    let differing = 0;
    for (let i = 0; i < web.data.length; i += 4) {
      const x = (i / 4) % 1024, y = Math.floor(i / 4 / 1024);
      if (readOut(x, y)) continue;
      if (web.data[i] !== desk.data[i] || web.data[i + 1] !== desk.data[i + 1] || web.data[i + 2] !== desk.data[i + 2])
        ++differing;
    }
    console.log(`title: ${differing} of ${1024 * 768} pixels differ from the desktop's`);
    assert.equal(differing, 0, `the title differs from the desktop's in ${differing} pixels (${shot})`);
  }
  await page.close();
});

test('keys reach the main menu and start stage 1', async () => {
  const { page, errors } = await toMainMenu();
  await chooseMenuEntry(page, 4);  // editor, user stage, title, save, stage select
  await waitForMode(page, MODE_STAGE_SELECT);
  await passesFromNow(page, 60);
  await tap(page, 'Enter');
  await waitForMode(page, MODE_PLAY);
  await passesFromNow(page, 40);
  assert.equal((await stats(page)).mode, MODE_PLAY);
  assert.deepEqual(errors, []);
  await page.close();
});

// Every file of the player's storage folder, as numbers joined by commas.
const storedFiles = (page) => page.evaluate(() => {
  const found = {};
  const walk = (dir) => {
    for (const name of Module.FS.readdir(dir)) {
      if (name === '.' || name === '..') continue;
      const full = dir + '/' + name;
      if (Module.FS.isDir(Module.FS.stat(full).mode)) walk(full);
      else found[full] = Array.from(Module.FS.readFile(full)).join(',');
    }
  };
  walk('/home/web_user');
  return found;
});

// The settings (a volume key) and the save record (Escape keeps the
// records, as quitting does on the desktop) are in the browser's storage
// after a reload.
test('a save survives a reload', async () => {
  const { page, errors } = await toMainMenu();
  await tap(page, 'F7');  // music volume down: the settings are saved
  await chooseMenuEntry(page, 3);  // the save entry writes the save record
  await passesFromNow(page, 10);
  await tap(page, 'Escape');  // the records are kept, back to the title
  await waitForMode(page, MODE_TITLE);
  const files = () => storedFiles(page);
  const saved = await files();
  const names = Object.keys(saved);
  assert.ok(names.some((n) => n.endsWith('settings.ini')), `no settings among ${names}`);
  assert.ok(names.some((n) => n.includes('/vrexion/') && !n.endsWith('settings.ini')), `no save record among ${names}`);
  await page.reload({ waitUntil: 'load' });
  await waitForMode(page, MODE_TITLE);
  const reloaded = await files();
  for (const name of names) assert.equal(reloaded[name], saved[name], `${name} after the reload`);
  assert.deepEqual(errors, []);
  await page.close();
});

// A tab closed without Escape: the page stores the records when it is
// hidden. A second tab meanwhile finds them owned and saves nothing.
test('a hidden page keeps its records; a second tab saves nothing', async () => {
  const { page, errors } = await toMainMenu();
  const recordName = (files) => Object.keys(files).find((n) => n.endsWith('Data_00.ppt'));
  await chooseMenuEntry(page, 3);  // saved: the player's folder is there
  await passesFromNow(page, 10);
  const before = await storedFiles(page);
  // Stage 1 and a ball fired: the ball stock in the record changes.
  await chooseMenuEntry(page, 1);
  await waitForMode(page, MODE_STAGE_SELECT);
  await passesFromNow(page, 60);
  await tap(page, 'Enter');
  await waitForMode(page, MODE_PLAY);
  await passesFromNow(page, 60);
  await tap(page, 'z');
  await passesFromNow(page, 20);
  assert.equal((await storedFiles(page))[recordName(before)], before[recordName(before)],
               'the record was written before the page was hidden');

  const second = await openGame();
  await waitForMode(second.page, MODE_TITLE);
  assert.ok(second.warnings.some((w) => w.includes('another copy of the game is running')),
            `the second tab did not find the records owned: ${second.warnings}`);
  await second.page.close();

  await page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await waitFor(page, () => window.vrexionStats.recordsKept >= 1);
  const kept = await storedFiles(page);
  const name = recordName(kept);
  assert.ok(name, `no save record among ${Object.keys(kept)}`);
  assert.notEqual(kept[name], before[name], 'the record did not change when the page was hidden');
  await page.reload({ waitUntil: 'load' });
  await waitForMode(page, MODE_TITLE);
  assert.equal((await storedFiles(page))[name], kept[name], 'the kept record is not in the storage after a reload');
  assert.deepEqual(errors, []);
  assert.deepEqual(second.errors, []);
  await page.close();
});

test('a stage file chosen through the picker plays; a cancelled picker returns', async () => {
  // Stage 1 as a player's stage file, made with the native stage tool.
  const stageFile = path.join(out, 'my stage.vrex');
  const stageTool = path.join(nativeGame, '..', 'bin', 'vrexion-stage');
  const text = execFileSync(stageTool, ['decompile', path.join(nativeGame, 'System', 'Data_01.vrex')], { encoding: 'utf8' });
  const textFile = path.join(out, 'my stage.txt');
  fs.writeFileSync(textFile, text.replace(/^kind \d+$/m, 'kind 0'));
  execFileSync(stageTool, ['compile', textFile, stageFile]);
  const { page, errors } = await toMainMenu();
  // Cancelled first: the play screen goes back as from a cancelled dialog.
  let chooser = page.waitForFileChooser({ timeout: 20000 });
  await chooseMenuEntry(page, 1);
  await (await chooser).cancel();
  await waitForMode(page, MODE_MAIN_MENU);
  await passesFromNow(page, 40);
  chooser = page.waitForFileChooser({ timeout: 20000 });
  await chooseMenuEntry(page, 0);  // the drum stays on the user stage
  await (await chooser).accept([stageFile]);
  await waitForMode(page, MODE_PLAY);
  await passesFromNow(page, 80);
  assert.equal((await stats(page)).mode, MODE_PLAY);
  assert.deepEqual(errors, []);
  await page.close();
});

test('with no sound device the jingle ends on the clock and the title comes', async () => {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  // A browser without Web Audio: SDL finds no device and the game runs on
  // the silent driver, which mixes nothing without threads.
  await page.evaluateOnNewDocument(() => { delete window.AudioContext; delete window.webkitAudioContext; });
  await page.goto(url, { waitUntil: 'load' });
  await waitForMode(page, MODE_TITLE, 60000);
  await passesFromNow(page, 20);
  assert.equal((await stats(page)).mode, MODE_TITLE);
  assert.deepEqual(errors, []);
  await page.close();
});
