// A CPU profile of the page in headless Chromium (Debian's), for finding
// where a pass's time goes: the title for 200 passes, then stage 1 for 300,
// each written as a .cpuprofile (Chrome DevTools, or the summary printed
// here: the functions with the most time of their own).
//   node bench/web/profile.mjs SITE_DIR OUT_DIR
import fs from 'node:fs';
import path from 'node:path';
import { openPage } from './page_session.mjs';

const [site, out] = process.argv.slice(2);
fs.mkdirSync(out, { recursive: true });

let cdp;
const { page, stats, until, passes, tap, mode, close, titleToStage1 } = await openPage(site, async (p) => {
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
async function profile(name, count) {
  const from = (await stats()).passes;
  await cdp.send('Profiler.start');
  await until((m) => window.vrexionStats.passes >= m, from + count);
  const { profile: p } = await cdp.send('Profiler.stop');
  fs.writeFileSync(path.join(out, `${name}.cpuprofile`), JSON.stringify(p));
  const s = await stats();
  const times = s.passTimes.slice(from, from + count);
  console.log(`${name}: mean pass ${(times.reduce((a, b) => a + b, 0) / times.length).toFixed(2)} ms`);
  summary(name, p);
}

await mode(0);
await passes(100);
await profile('title', 200);
await titleToStage1();
await passes(60);
await tap('z');
await profile('stage1', 300);
await close();
