// The browser's pass times in headless Chromium (Debian's), from the page's
// own record of each pass: the title, stage 1 in play, and a bomb chain (a
// player's stage of bombs around the blocks to clear, set off by the balls).
//   node bench/web/pass_times.mjs SITE_DIR BOMB_STAGE.vrex
// Prints one line per scene: passes, mean, 95th percentile and worst pass
// in ms, then the passes around the worst one and the five heaviest (a
// pass counted from the scene's first); and the first frame's time
// after opening the page. The keys of stage 1 and the bomb chain land on
// fixed passes (the game is held while they go down and up), and the bomb
// chain starts from a fixed random state: the same chain in every run.
import fs from 'node:fs';
import { openPage } from './page_session.mjs';

const [site, bombStage] = process.argv.slice(2);
// The processor time of the browser's processes together (the page, the
// GPU process that draws the canvas with SwiftShader, the rest), in ms:
// on a machine shared with other work the wall-clock pass times include
// waits for a core, this does not.
function browserCpuMs() {
  const children = new Map();
  const times = new Map();
  for (const pid of fs.readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    let stat;
    try { stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8'); } catch { continue; }
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    const parent = Number(fields[1]);
    if (!children.has(parent)) children.set(parent, []);
    children.get(parent).push(Number(pid));
    times.set(Number(pid), Number(fields[11]) + Number(fields[12]));
  }
  let ticks = 0;
  const todo = [browser.process().pid];
  while (todo.length) {
    const pid = todo.pop();
    ticks += times.get(pid) || 0;
    todo.push(...(children.get(pid) || []));
  }
  return ticks * 10;  // 100 ticks a second
}
const { browser, stats, until, passes, tap, mode, close, titleToStage1, holdAt, letGo, tapAt, titleToStageFile,
        startBombChain } = await openPage(site);

function report(name, times, cpuMs) {
  const sorted = [...times].sort((a, b) => a - b);
  const mean = times.reduce((a, b) => a + b, 0) / times.length;
  const p95 = sorted[Math.floor(sorted.length * 0.95)];
  console.log(`browser ${name}: ${times.length} passes, mean ${mean.toFixed(2)} ms, p95 ${p95.toFixed(2)} ms, worst ${sorted[sorted.length - 1].toFixed(2)} ms, browser cpu ${(cpuMs / times.length).toFixed(1)} ms a pass`);
  // The passes around the worst one (counted from the scene's first).
  const worst = times.indexOf(sorted[sorted.length - 1]);
  const around = [];
  for (let i = Math.max(0, worst - 3); i < Math.min(times.length, worst + 9); ++i) around.push(`${i}: ${times[i].toFixed(1)}`);
  console.log(`  around the worst, pass: ms  ${around.join('  ')}`);
  const heaviest = times.map((ms, i) => [i, ms]).sort((a, b) => b[1] - a[1]).slice(0, 5);
  console.log(`  the five heaviest, pass: ms  ${heaviest.map(([i, ms]) => `${i}: ${ms.toFixed(1)}`).join('  ')}`);
}
// `count` passes from now, with `during` run as they start.
async function measure(name, count, during) {
  const from = (await stats()).passes;
  const cpuFrom = browserCpuMs();
  if (during) await during();
  await until((m) => window.vrexionStats.passes >= m, from + count);
  const cpuMs = browserCpuMs() - cpuFrom;
  const s = await stats();
  report(name, s.passTimes.slice(from, from + count), cpuMs * count / (s.passes - from));
}

await mode(0);
console.log(`browser first frame: ${(await stats()).firstFrameMs.toFixed(0)} ms after opening the page`);
await passes(100);
await measure('title', 200);
await titleToStage1();
await passes(100);
await measure('stage 1', 300, async () => {
  const from = (await stats()).passes;
  await tapAt('z', from);
  await tapAt('x', from + 44);
  await letGo();
});
await tap('Escape');
const entered = await titleToStageFile(bombStage);
await holdAt(entered + 100);
await measure('bomb chain', 400, startBombChain);
await close();
