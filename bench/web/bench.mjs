#!/usr/bin/env node
// The browser half of bench/web-vs-desktop.sh: the built web game served from
// this machine and played in Debian's Chromium (SwiftShader) over DevTools.
// Prints one "key value" line per figure on standard output, progress on
// standard error.
//   node bench/web/bench.mjs [--dir DIR] [--seconds S] [--seed FILE] [--shots DIR]
// --dir: the built page (default build-web/web); --seconds: how long each
// level is measured (default 30); --seed: a save file (made by the desktop
// game) in which mode 2 is open, for the mode-2 run (without it that run is
// left out); --shots: a screenshot at the end of each level run goes there.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { launch, sleep } from '../../tests/web/cdp.mjs';
import { putSave } from '../../tests/web/save.mjs';
import { start } from '../../tools/web/serve.mjs';
import { UI } from '../../tests/web/ui.mjs';

const ROOT = fileURLToPath(new URL('../..', import.meta.url));
const USAGE = 'usage: node bench/web/bench.mjs [--dir DIR] [--seconds S] [--seed FILE] [--shots DIR]';

// A phone on 4G: 150 ms round trip, 9 Mbit/s down, 1.5 Mbit/s up.
export const PHONE_4G = { latency: 150, downloadThroughput: (9e6 / 8) | 0, uploadThroughput: (1.5e6 / 8) | 0 };
// The desktop build's window size; the UI's reference resolution too, so a
// centre read in the page is the same pixel in the desktop's window.
const VIEW = { width: 1280, height: 720, deviceScaleFactor: 1, mobile: false, hasTouch: true };

// Marks the page's firstFrame event (ms since the navigation began): the page
// hands its onGameEvent to the Module it creates, and this wraps it there.
const MARK_FIRST_FRAME = `(() => {
  let current;
  const wrap = (m) => {
    if (!m || typeof m.onGameEvent !== 'function' || m.onGameEvent.__benched) return;
    const inner = m.onGameEvent;
    m.onGameEvent = function (name, ...rest) {
      if (name === 'firstFrame' && window.__benchFirstFrame === undefined) window.__benchFirstFrame = performance.now();
      return inner.call(this, name, ...rest);
    };
    m.onGameEvent.__benched = true;
  };
  Object.defineProperty(window, 'Module', { configurable: true, get: () => current, set: (m) => { current = m; wrap(m); } });
})();`;

function fail(message) {
  console.error(`bench: ${message}`);
  process.exit(2);
}

function parseArgs(argv) {
  const o = { dir: path.join(ROOT, 'build-web', 'web'), seconds: 30, seed: null, shots: null };
  for (let i = 0; i < argv.length; i++) {
    const arg = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) throw new Error(`${arg} needs a value`);
      return argv[++i];
    };
    if (arg === '--dir') o.dir = path.resolve(value());
    else if (arg === '--seconds') {
      const text = value();
      if (!/^\d+(\.\d+)?$/.test(text) || Number(text) < 1 || Number(text) > 600) throw new Error(`--seconds ${text}: expected a number of seconds from 1 to 600`);
      o.seconds = Number(text);
    } else if (arg === '--seed') o.seed = path.resolve(value());
    else if (arg === '--shots') o.shots = path.resolve(value());
    else if (arg === '--help' || arg === '-h') o.help = true;
    else throw new Error(`unknown argument ${arg} (${USAGE})`);
  }
  for (const f of ['index.html', 'crudehaul.js', 'crudehaul.wasm']) {
    if (!fs.existsSync(path.join(o.dir, f))) throw new Error(`no ${f} in ${o.dir}: build the web game first`);
  }
  if (o.seed && !fs.statSync(o.seed, { throwIfNoEntry: false })?.isFile()) throw new Error(`--seed ${o.seed}: no such file`);
  return o;
}

function say(text) {
  process.stderr.write(`bench: ${text}\n`);
}

function put(key, value) {
  process.stdout.write(`${key} ${value}\n`);
}

// Every file fetched once, so the server's on-the-fly gzip is done before any
// timed load (a real host would serve them compressed ahead of time).
async function warmServer(url, dir) {
  const files = [];
  const walk = (d, rel) => {
    for (const e of fs.readdirSync(d, { withFileTypes: true })) {
      if (e.isDirectory()) walk(path.join(d, e.name), `${rel}${e.name}/`);
      else files.push(`${rel}${e.name}`);
    }
  };
  walk(dir, '');
  for (const f of files) {
    await new Promise((resolve, reject) => {
      http.get(new URL(f, url), { headers: { 'Accept-Encoding': 'gzip' } }, (res) => {
        res.resume();
        res.on('end', resolve);
      }).on('error', reject);
    });
  }
}

async function openPage(browser) {
  const page = await browser.newPage(VIEW);
  await page.send('Page.addScriptToEvaluateOnNewDocument', { source: MARK_FIRST_FRAME });
  await page.send('Performance.enable');
  // Only our tab: its renderer is then the one renderer to read.
  const { targetInfos } = await browser.send('Target.getTargets');
  for (const t of targetInfos) {
    if (t.type === 'page' && t.targetId !== page.targetId) await browser.send('Target.closeTarget', { targetId: t.targetId }).catch(() => {});
  }
  return page;
}

// Navigation start to the game's first frame, in ms, with what came over the
// network (bytes as sent, compressed) and whether the service worker served it.
async function timeLoad(page, go) {
  await go();
  const first = await page.waitFor(`() => window.__benchFirstFrame`, { timeout: 180_000, what: "the game's firstFrame event" });
  const seen = await page.evaluate(`(() => {
    const all = [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')];
    return { bytes: all.reduce((n, e) => n + (e.transferSize || 0), 0), worker: !!(navigator.serviceWorker && navigator.serviceWorker.controller) };
  })()`);
  return { ms: first, ...seen };
}

async function waitServiceWorkerCached(page) {
  await page.waitFor(
    `async () => {
      const reg = await navigator.serviceWorker.getRegistration();
      if (!reg || !reg.active || reg.active.state !== 'activated') return false;
      const names = (await caches.keys()).filter((n) => n.startsWith('crudehaul-'));
      if (!names.length) return false;
      return (await (await caches.open(names[0])).keys()).length;
    }`,
    { timeout: 180_000, interval: 250, what: 'the service worker active with its cache filled' },
  );
}

// Cold on 4G in a fresh profile, then warm (the service worker holding the
// game) on 4G and unthrottled, reloading in that profile.
async function loads(url) {
  const out = {};
  await withBrowser(async (browser, page) => {
    await page.throttle(PHONE_4G);
    say('cold load on 4G');
    out.cold4g = await timeLoad(page, () => page.goto(url, { timeout: 180_000 }));
    await waitServiceWorkerCached(page);
    say('warm load on 4G');
    out.warm4g = await timeLoad(page, () => page.reload({ timeout: 180_000 }));
    await page.throttle({});
    say('warm load');
    out.warm = await timeLoad(page, () => page.reload());
  });
  return out;
}

// The centre of a UI element in page pixels (the canvas fills the page).
async function centre(page, name) {
  return page.evaluate(`(() => {
    const c = window.Module && Module.crudehaul && Module.crudehaul.center(${JSON.stringify(name)});
    if (!c) return null;
    const r = Module.canvas.getBoundingClientRect();
    return { x: r.left + c.x, y: r.top + c.y };
  })()`);
}

async function tap(page, name, timeout = 60_000) {
  await page.waitFor(`() => window.Module && Module.crudehaul && Module.crudehaul.center(${JSON.stringify(name)})`, { timeout, what: `${name} on screen` });
  const at = await centre(page, name);
  await page.tap(at.x, at.y);
  return at;
}

// Taps until `done` (an expression in the page) holds: a tap that lands as a
// scene or panel is still coming up goes unheard.
async function tapUntil(page, name, done, what, { timeout = 60_000, every = 3000 } = {}) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const at = await centre(page, name);
    if (at) await page.tap(at.x, at.y);
    try {
      return await page.waitFor(done, { timeout: every, what });
    } catch (e) {
      if (Date.now() > deadline) throw e;
    }
  }
}

async function waitScene(page, scene, timeout = 60_000) {
  await page.waitFor(`() => window.Module && Module.crudehaul && Module.crudehaul.state() && Module.crudehaul.state().scene === ${JSON.stringify(scene)}`, { timeout, what: `the scene ${scene}` });
}

// The autopilot's advice as the controls a player holds; it comes as
// booleans or as amounts (gas, brake 0..1, steer -1..1).
function wanted(advice) {
  if (!advice) return {};
  const on = (v) => v === true || (typeof v === 'number' && v > 0.5);
  const steer = typeof advice.steer === 'number' ? advice.steer : 0;
  return {
    gas: on(advice.gas),
    brake: on(advice.brake),
    left: advice.left !== undefined ? on(advice.left) : steer < -0.25,
    right: advice.right !== undefined ? on(advice.right) : steer > 0.25,
  };
}

const FRAMES_START = `(() => {
  const f = (window.__benchFrames = { times: [], on: true, drawn: Module.crudehaul.state().framesDrawn });
  const tick = (t) => { if (!f.on) return; f.times.push(t); requestAnimationFrame(tick); };
  requestAnimationFrame(tick);
})()`;
const FRAMES_STOP = `(() => {
  const f = window.__benchFrames;
  f.on = false;
  return { times: f.times, drawn: Module.crudehaul.state().framesDrawn - f.drawn, scene: Module.crudehaul.state().scene };
})()`;

// From the level's instruction card onwards: the frames the page draws over
// `seconds`, with touches on the pedals and buttons as the autopilot advises,
// or (gasOnly, as the desktop's mode-2 run drives) a finger held on GAS.
async function measureLevel(browser, page, seconds, { gasOnly = false } = {}) {
  // DevTools listening for the page's console and errors costs the page time
  // a player's does not spend; the figures are taken without it.
  await page.send('Runtime.disable');
  await page.send('Log.disable');
  const cpu0 = cpuTicks(browser.child.pid);
  await page.evaluate(FRAMES_START);
  const t0 = Date.now();
  // The card hands the truck over 3 s after its skip, and the pedals come up.
  await tapUntil(page, UI.skip, `() => !!Module.crudehaul.center(${JSON.stringify(UI.gas)})`, `${UI.gas} on screen`, { every: 5000 });
  for (let press = 0; press < 3 && !(await centre(page, UI.left)); press++) {
    await tap(page, UI.steering);
    await sleep(300);
  }
  const names = { gas: UI.gas, brake: UI.brake, left: UI.left, right: UI.right };
  const probe = `(() => {
    const g = Module.crudehaul;
    const r = Module.canvas.getBoundingClientRect();
    const at = (n) => { const c = g.center(n); return c && { x: r.left + c.x, y: r.top + c.y }; };
    return { advice: g.autopilot(), at: Object.fromEntries(Object.entries(${JSON.stringify(names)}).map(([k, n]) => [k, at(n)])) };
  })()`;
  const looks = { gas: 0, any: 0 };
  while (Date.now() - t0 < seconds * 1000) {
    const seen = await page.evaluate(probe);
    const want = gasOnly ? { gas: true } : wanted(seen.advice);
    looks.any++;
    if (want.gas) looks.gas++;
    for (const control of Object.keys(names)) {
      const down = page.fingersDown().includes(control);
      const at = seen.at[control];
      if (want[control] && at && !down) await page.touchStart(control, at.x, at.y);
      else if (down && !(want[control] && at)) await page.touchEnd(control);
    }
    await sleep(100);
  }
  const frames = await page.evaluate(FRAMES_STOP);
  // Where the build tells it, the truck's speed shows the drive really went.
  const truck = await page.evaluate('Module.crudehaul.truck ? Module.crudehaul.truck() : null').catch(() => null);
  const cpuCores = (cpuTicks(browser.child.pid) - cpu0) / CLOCK_TICKS / ((Date.now() - t0) / 1000);
  for (const finger of page.fingersDown()) await page.touchEnd(finger);
  await Promise.all([page.send('Runtime.enable'), page.send('Log.enable')]);
  const gaps = [];
  for (let i = 1; i < frames.times.length; i++) gaps.push(frames.times[i] - frames.times[i - 1]);
  const span = frames.times[frames.times.length - 1] - frames.times[0];
  const sorted = [...gaps].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.ceil(q * sorted.length) - 1)];
  return {
    fps: (gaps.length / span) * 1000,
    p50: at(0.5),
    p95: at(0.95),
    worst: sorted[sorted.length - 1],
    frames: gaps.length,
    gameFps: (frames.drawn / span) * 1000,
    gasShare: looks.any ? looks.gas / looks.any : 0,
    cpuCores,
    speedKmh: truck && typeof truck.speedKmh === 'number' ? truck.speedKmh : null,
    scene: frames.scene,
  };
}

// Resident memory of a process in MiB, from /proc (null where it is gone).
function rss(pid) {
  try {
    const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
    const kb = (k) => Number((new RegExp(`^${k}:\\s+(\\d+)`, 'm').exec(status) || [])[1] || 0);
    return { rss: kb('VmRSS') / 1024, anon: kb('RssAnon') / 1024, file: kb('RssFile') / 1024 };
  } catch {
    return null;
  }
}

// Chromium's processes by their --type, under the browser's own pid.
function chromiumProcesses(rootPid) {
  const children = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(name));
    } catch { /* gone */ }
  }
  const found = [];
  const visit = (pid) => {
    for (const c of children.get(pid) || []) {
      let type = 'browser';
      try {
        // Chromium rewrites its title: the arguments may come joined by spaces.
        const cmd = fs.readFileSync(`/proc/${c}/cmdline`, 'utf8').split(/[\0 ]/);
        const t = cmd.find((a) => a.startsWith('--type='));
        if (t) type = t.slice(7);
        const utility = cmd.find((a) => a.startsWith('--utility-sub-type='));
        if (utility) type += `:${utility.slice(19)}`;
        if (cmd.includes('--top-chrome-webui')) type += ':browser-ui';
      } catch { /* gone */ }
      found.push({ pid: c, type });
      visit(c);
    }
  };
  visit(rootPid);
  return found;
}

// Linux's USER_HZ, what /proc counts CPU time in.
const CLOCK_TICKS = 100;

// CPU time (user + system) of the browser and all its processes, in ticks;
// a process that ends in between takes its share with it.
function cpuTicks(rootPid) {
  let ticks = 0;
  for (const { pid } of [{ pid: rootPid }, ...chromiumProcesses(rootPid)]) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      ticks += Number(f[11]) + Number(f[12]);
    } catch { /* gone */ }
  }
  return ticks;
}

async function memory(browser, page) {
  const { metrics } = await page.send('Performance.getMetrics');
  const metric = (n) => (metrics.find((m) => m.name === n) || {}).value;
  const heap = await page.evaluate('Module.HEAP8 ? Module.HEAP8.length : null');
  const procs = chromiumProcesses(browser.child.pid);
  const largest = (type) =>
    procs.filter((p) => p.type === type).map((p) => rss(p.pid)).filter(Boolean).sort((a, b) => b.rss - a.rss)[0] || null;
  return {
    wasmHeap: heap / 2 ** 20,
    jsHeapUsed: metric('JSHeapUsedSize') / 2 ** 20,
    jsHeapTotal: metric('JSHeapTotalSize') / 2 ** 20,
    renderer: largest('renderer'),
    gpu: largest('gpu-process'),
  };
}

// The save file (made by the desktop game) as the browser's save.
async function seedSave(page, url, file) {
  await page.goto(`${url}seeding-the-save-starts-no-game`);
  await putSave(page, fs.readFileSync(file));
}

// Into level 1 of a mode through the menus, by taps, up to its instruction card.
async function enterLevel(page, mode) {
  const scene = (name) => `() => Module.crudehaul.state().scene === ${JSON.stringify(name)}`;
  const shown = (name) => `() => !!Module.crudehaul.center(${JSON.stringify(name)})`;
  await waitScene(page, 'MainMenu', 60_000);
  await page.waitFor(shown(UI.play), { timeout: 60_000, what: `${UI.play} on screen` });
  await tapUntil(page, UI.play, scene('Garage'), 'the scene Garage');
  await page.waitFor(shown(UI.selectTruck1), { timeout: 30_000, what: `${UI.selectTruck1} on screen` });
  await tapUntil(page, UI.selectTruck1, scene('SelectMode'), 'the scene SelectMode');
  const modeButton = mode === 1 ? UI.mode1 : UI.mode2;
  await page.waitFor(shown(modeButton), { timeout: 30_000, what: `${modeButton} on screen` });
  if (mode === 2 && (await centre(page, UI.mode2Lock))) throw new Error('mode 2 is still locked after seeding the save');
  const modeScene = mode === 1 ? 'Environment' : 'Environment2';
  await tapUntil(page, modeButton, scene(modeScene), `the scene ${modeScene}`);
  await page.waitFor(shown(UI.level1), { timeout: 60_000, what: `${UI.level1} on screen` });
  await tapUntil(page, UI.level1, `() => !Module.crudehaul.center(${JSON.stringify(UI.level1)})`, `${UI.level1} tapped`);
  await page.waitFor(shown(UI.skip), { timeout: 60_000, what: `${UI.skip} on screen` });
}

async function playLevel(browser, page, mode, options, prefix) {
  say(`mode ${mode} level 1: ${options.seconds} s`);
  const gpu = page.logs.map((l) => /WebGL on (.*)$/.exec(typeof l === 'string' ? l : l.text)).find(Boolean);
  if (gpu) put('gpu', gpu[1]);
  const skipAt = await centre(page, UI.skip);
  // Mode 2 has no autopilot on the desktop's command line, so both builds hold GAS there.
  const run = await measureLevel(browser, page, options.seconds, { gasOnly: mode === 2 });
  const gasAt = await centre(page, UI.gas);
  if (options.shots) await page.screenshot(path.join(options.shots, `web-mode${mode}-level1.png`));
  const mem = await memory(browser, page);
  put(`${prefix}_fps`, run.fps.toFixed(1));
  put(`${prefix}_game_fps`, run.gameFps.toFixed(1));
  put(`${prefix}_p50_ms`, run.p50.toFixed(1));
  put(`${prefix}_p95_ms`, run.p95.toFixed(1));
  put(`${prefix}_worst_ms`, run.worst.toFixed(1));
  put(`${prefix}_frames`, run.frames);
  put(`${prefix}_gas_share`, run.gasShare.toFixed(2));
  put(`${prefix}_cpu_cores`, run.cpuCores.toFixed(2));
  if (run.speedKmh !== null) {
    put(`${prefix}_end_speed_kmh`, run.speedKmh.toFixed(0));
    say(`mode ${mode} level 1: the truck at ${run.speedKmh.toFixed(0)} km/h at the end`);
  }
  put(`${prefix}_scene`, run.scene);
  put(`${prefix}_wasm_heap_mib`, mem.wasmHeap.toFixed(0));
  put(`${prefix}_js_heap_used_mib`, mem.jsHeapUsed.toFixed(1));
  put(`${prefix}_js_heap_total_mib`, mem.jsHeapTotal.toFixed(1));
  if (mem.renderer) put(`${prefix}_renderer_rss_mib`, mem.renderer.rss.toFixed(0));
  if (mem.gpu) put(`${prefix}_gpu_rss_mib`, mem.gpu.rss.toFixed(0));
  if (skipAt) put(`${prefix}_skip_at`, `${Math.round(skipAt.x)},${Math.round(skipAt.y)}`);
  if (gasAt) put(`${prefix}_gas_at`, `${Math.round(gasAt.x)},${Math.round(gasAt.y)}`);
}

// A level that cannot be reached or played is reported as missing, with why,
// and the other figures still come.
async function level(browser, page, mode, options, prefix) {
  try {
    await enterLevel(page, mode);
    await playLevel(browser, page, mode, options, prefix);
  } catch (e) {
    say(`mode ${mode} level 1: ${e.message}\n${page.report(20)}`);
    if (options.shots) await page.screenshot(path.join(options.shots, `web-mode${mode}-failed.png`)).catch(() => {});
    put(`${prefix}_missing`, e.message.split('\n')[0]);
  }
}

async function withBrowser(body) {
  const browser = await launch();
  let page;
  try {
    page = await openPage(browser);
    await body(browser, page);
  } catch (e) {
    if (page) e.message += `\n${page.report(20)}`;
    throw e;
  } finally {
    await browser.close();
  }
}

async function browserHalf(options) {
  if (options.shots) fs.mkdirSync(options.shots, { recursive: true });
  const served = await start({ dir: options.dir });
  try {
    await warmServer(served.url, options.dir);
    put('net_profile', `${PHONE_4G.latency}ms,${(PHONE_4G.downloadThroughput * 8) / 1e6}Mbit/s,${(PHONE_4G.uploadThroughput * 8) / 1e6}Mbit/s`);
    const l = await loads(served.url);
    for (const [k, v] of Object.entries(l)) {
      put(`load_${k}_ms`, v.ms.toFixed(0));
      put(`load_${k}_bytes`, v.bytes);
      put(`load_${k}_worker`, v.worker ? 'yes' : 'no');
    }
    // A fresh profile: the cold load, then mode 1 from a fresh save.
    await withBrowser(async (browser, page) => {
      say('cold load');
      const cold = await timeLoad(page, () => page.goto(served.url));
      put('load_cold_ms', cold.ms.toFixed(0));
      put('load_cold_bytes', cold.bytes);
      put('load_cold_worker', cold.worker ? 'yes' : 'no');
      await level(browser, page, 1, options, 'm1');
    });
    if (!options.seed) {
      put('m2_missing', 'no save with mode 2 open was given (--seed)');
      return;
    }
    // Another fresh profile, whose save has mode 2 open.
    await withBrowser(async (browser, page) => {
      await seedSave(page, served.url, options.seed);
      await page.goto(served.url);
      await page.waitFor(`() => window.__benchFirstFrame`, { timeout: 180_000, what: "the game's firstFrame event" });
      await level(browser, page, 2, options, 'm2');
    });
  } finally {
    await served.close();
  }
}

async function main() {
  const argv = process.argv.slice(2);
  let options;
  try {
    options = parseArgs(argv);
  } catch (e) {
    fail(e.message);
  }
  if (options.help) {
    console.log(USAGE);
    return;
  }
  try {
    await browserHalf(options);
  } catch (e) {
    console.error(`bench: ${e.message}`);
    process.exit(1);
  }
}

if (process.argv[1] && fs.realpathSync(process.argv[1]) === fileURLToPath(import.meta.url)) main();
