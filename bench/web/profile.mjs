// A CPU profile of the page in headless Chromium (Debian's), for finding
// where a pass's time goes: the title for 200 passes, stage 1 for 300 and,
// given a stage of bombs, the bomb chain of pass_times.mjs for 400, each
// written as a .cpuprofile (Chrome DevTools, or the summary printed here:
// the functions with the most time of their own, then the heaviest passes
// one by one, split by what the pass called).
//   node bench/web/profile.mjs SITE_DIR OUT_DIR [BOMB_STAGE.vrex]
import fs from 'node:fs';
import path from 'node:path';
import { openPage } from './page_session.mjs';

const [site, out, bombStage] = process.argv.slice(2);
fs.mkdirSync(out, { recursive: true });

let cdp;
const { stats, until, passes, tap, mode, close, titleToStage1, holdAt, titleToStageFile, startBombChain } = await openPage(site, async (p) => {
  cdp = await p.createCDPSession();
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
});

function summary(name, profile) {
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const self = new Map();
  let total = 0;
  profile.samples.forEach((id, i) => {
    const frame = byId.get(id).callFrame;
    const key = `${frame.functionName || '(anonymous)'} ${frame.url.split('/').pop()}`;
    const dt = profile.timeDeltas[i] || 0;
    self.set(key, (self.get(key) || 0) + dt);
    total += dt;
  });
  console.log(`${name}: ${(total / 1000).toFixed(0)} ms sampled`);
  for (const [key, t] of [...self].sort((a, b) => b[1] - a[1]).slice(0, 25))
    console.log(`${(t / 1000).toFixed(1).padStart(9)} ms ${(100 * t / total).toFixed(1).padStart(5)}%  ${key.slice(0, 140)}`);
}
// The passes in the profile: each run of samples inside one call of the
// game's pass, with its length and the time of each function it called
// (at any depth below it: a function's own time and its callees').
function passesIn(profile) {
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const parent = new Map();
  for (const n of profile.nodes) for (const c of n.children || []) parent.set(c, n.id);
  const name = (id) => byId.get(id).callFrame.functionName || '(anonymous)';
  const found = [];
  let current = null;
  profile.samples.forEach((id, i) => {
    const dt = (profile.timeDeltas[i + 1] || 0) / 1000;
    const stack = [];
    for (let at = id; at !== undefined; at = parent.get(at)) stack.push(name(at));
    const inPass = stack.findIndex((f) => /shell_pass\b/.test(f));
    if (inPass < 0) { current = null; return; }
    if (!current) { current = { ms: 0, parts: new Map() }; found.push(current); }
    current.ms += dt;
    // Every function between the pass and the sample's own one, counted once.
    for (const f of new Set(stack.slice(0, inPass))) current.parts.set(f, (current.parts.get(f) || 0) + dt);
  });
  return found;
}
function heaviestPasses(name, profile, shown) {
  const all = passesIn(profile);
  console.log(`${name}: ${all.length} passes sampled; the heaviest, with the functions that took 1 ms or more in them:`);
  for (const pass of [...all].sort((a, b) => b.ms - a.ms).slice(0, shown)) {
    const parts = [...pass.parts].filter(([, ms]) => ms >= 1).sort((a, b) => b[1] - a[1]);
    console.log(`  pass ${all.indexOf(pass)}: ${pass.ms.toFixed(1)} ms`);
    for (const [f, ms] of parts.slice(0, 14)) console.log(`    ${ms.toFixed(1).padStart(6)} ms  ${f.slice(0, 110)}`);
  }
}
async function profile(name, count, during) {
  const from = (await stats()).passes;
  await cdp.send('Profiler.start');
  if (during) await during();
  await until((m) => window.vrexionStats.passes >= m, from + count);
  const { profile: p } = await cdp.send('Profiler.stop');
  fs.writeFileSync(path.join(out, `${name}.cpuprofile`), JSON.stringify(p));
  const s = await stats();
  const times = s.passTimes.slice(from, from + count);
  console.log(`${name}: mean pass ${(times.reduce((a, b) => a + b, 0) / times.length).toFixed(2)} ms`);
  summary(name, p);
  heaviestPasses(name, p, 3);
}

await mode(0);
await passes(100);
await profile('title', 200);
await titleToStage1();
await passes(60);
await tap('z');
await profile('stage1', 300);
if (bombStage) {
  await tap('Escape');
  await holdAt(await titleToStageFile(bombStage) + 100);
  await profile('bomb-chain', 400, startBombChain);
}
await close();
