// The web build in Debian's Chromium on emulated phones, played by touch the
// way a player plays it. Each test has a browser and profile of its own.
//   node --test tests/web/browser.test.mjs
// CRUDEHAUL_WEB_DIR: the built game (default build-web/web);
// CRUDEHAUL_WEB_SHOTS: where each step's screenshot goes (default build-web/shots).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { start } from '../../tools/web/serve.mjs';
import { decodePng, launch, sleep } from './cdp.mjs';
import { makeSave, putSave } from './save.mjs';
import { UI } from './ui.mjs';

const ROOT = fileURLToPath(new URL('../..', import.meta.url));
const WEB_DIR = path.resolve(process.env.CRUDEHAUL_WEB_DIR || path.join(ROOT, 'build-web', 'web'));
const SHOTS = path.resolve(process.env.CRUDEHAUL_WEB_SHOTS || path.join(ROOT, 'build-web', 'shots'));
const missing = ['index.html', 'crudehaul.js', 'crudehaul.wasm'].filter((f) => !fs.existsSync(path.join(WEB_DIR, f)));
const SKIP = missing.length ? `no web build in ${WEB_DIR} (missing ${missing.join(', ')}); build it first or set CRUDEHAUL_WEB_DIR` : false;
if (SKIP) {
  const bar = '!'.repeat(78);
  process.stderr.write(`\n${bar}\n!! SKIPPING EVERY BROWSER TEST: ${SKIP}\n${bar}\n\n`);
}

// Landscape phones, 20:9: 2400x1080 at 3 and 1600x720 at 2 device pixels per CSS pixel.
const PHONES = [
  { name: '2400x1080', width: 800, height: 360, deviceScaleFactor: 3, mobile: true, hasTouch: true },
  { name: '1600x720', width: 800, height: 360, deviceScaleFactor: 2, mobile: true, hasTouch: true },
];
// Where the phone's size is not the point: the same screen at fewer pixels,
// which SwiftShader draws several times faster.
const SMALL_PHONE = { width: 800, height: 360, deviceScaleFactor: 1, mobile: true, hasTouch: true };

const TRUCK2_PRICE = 999;
const LEVEL1_PAY = 212; // the finish's 100 and the level's 112
const LEVEL1_SECONDS = 120; // Levels/Level1/Timer in content/scenes/Environment.yaml

let served;
before(async () => {
  if (SKIP) return;
  served = await start({ dir: WEB_DIR });
});
after(async () => {
  await served?.close();
});

// Records the game's events for the tests: the page hands its onGameEvent to
// the Module it creates, and this wraps it there.
const RECORD_EVENTS = `(() => {
  const events = (window.__gameEvents = []);
  let current;
  const wrap = (m) => {
    if (!m || typeof m.onGameEvent !== 'function' || m.onGameEvent.__recorded) return;
    const inner = m.onGameEvent;
    m.onGameEvent = function (name, ...rest) {
      events.push({ name: String(name), at: performance.now() });
      return inner.call(this, name, ...rest);
    };
    m.onGameEvent.__recorded = true;
  };
  Object.defineProperty(window, 'Module', {
    configurable: true,
    get: () => current,
    set: (m) => { current = m; wrap(m); },
  });
})();`;

class Game {
  constructor(browser, page, name) {
    this.browser = browser;
    this.page = page;
    this.name = name;
    this.step = 0;
  }

  static async open(browser, testName, viewport = SMALL_PHONE) {
    const page = await browser.newPage(viewport);
    await page.send('Page.addScriptToEvaluateOnNewDocument', { source: RECORD_EVENTS });
    return new Game(browser, page, testName);
  }

  async shot(label) {
    this.step += 1;
    const file = path.join(SHOTS, `${this.name}-${String(this.step).padStart(2, '0')}-${label}.png`);
    return this.page.screenshot(file);
  }

  query(call) {
    return this.page.evaluate(`Module.crudehaul.${call}`);
  }
  state() {
    return this.query('state()');
  }
  pref(key) {
    return this.query(`pref(${JSON.stringify(key)})`);
  }
  text(name) {
    return this.query(`text(${JSON.stringify(name)})`);
  }
  center(name) {
    return this.query(`center(${JSON.stringify(name)})`);
  }

  waitFor(source, what, timeout = 30_000) {
    return this.page.waitFor(source, { what, timeout });
  }

  async waitScene(scene, timeout = 30_000) {
    await this.waitFor(`() => window.Module?.crudehaul?.state()?.scene === ${JSON.stringify(scene)} && Module.crudehaul.state()`, `the scene ${scene}`, timeout);
  }

  async waitShown(name, timeout = 30_000) {
    return this.waitFor(`() => Module.crudehaul.center(${JSON.stringify(name)})`, `${name} shown`, timeout);
  }

  async waitGone(name, timeout = 30_000) {
    await this.waitFor(`() => Module.crudehaul.center(${JSON.stringify(name)}) === null`, `${name} no longer shown`, timeout);
  }

  // The element's centre in the page: center() is from the canvas's top-left.
  async pagePoint(name) {
    return this.page.evaluate(`(() => {
      const c = Module.crudehaul.center(${JSON.stringify(name)});
      if (!c) return null;
      const r = (Module.canvas || document.querySelector('canvas')).getBoundingClientRect();
      return { x: r.left + c.x, y: r.top + c.y };
    })()`);
  }

  // Taps the element's centre; with `until` (an expression), taps again every
  // 1.5 s until it holds, as a player does when a full-screen ad that came up
  // over the game took the tap.
  async tap(name, { until, timeout = 30_000 } = {}) {
    await this.waitShown(name, timeout);
    const deadline = Date.now() + timeout;
    for (let taps = 1; ; taps++) {
      const at = await this.pagePoint(name);
      if (at) await this.page.tap(at.x, at.y);
      if (!until) return;
      try {
        await this.page.waitFor(until, { timeout: 1500, what: until });
        return;
      } catch (e) {
        if (Date.now() > deadline) throw this.page.fail(`expected ${until} after tapping ${name} (${taps} taps in ${timeout / 1000} s); it did not come`);
      }
    }
  }

  async boot(timeout = 120_000) {
    await this.page.goto(served.url);
    await this.waitFor(`() => (window.__gameEvents || []).some((e) => e.name === 'firstFrame')`, "the game's firstFrame event", timeout);
    await this.waitScene('MainMenu', 30_000);
    await this.waitShown(UI.play);
  }

  async close() {
    await this.page.close();
  }
}

// One browser with a fresh profile for the test's body; whatever fails, the
// pages' logs and last screenshots are printed and the browser goes.
async function withBrowser(name, body) {
  fs.mkdirSync(SHOTS, { recursive: true });
  for (const f of fs.readdirSync(SHOTS)) if (f.startsWith(`${name}-`)) fs.rmSync(path.join(SHOTS, f));
  const browser = await launch();
  try {
    await body(browser);
  } catch (e) {
    const reports = [];
    for (const [i, page] of [...browser.pages].entries()) {
      // What the page showed when it failed, beside its last step's picture.
      const log = page.report();
      const shot = page.lastScreenshot ? page.lastScreenshot.replace(/\.png$/, '-failed.png') : path.join(SHOTS, `${name}-page${i + 1}-failed.png`);
      const taken = await page.screenshot(shot).then(() => shot, (err) => `(none: ${err.message})`);
      const text = await page.evaluate('document.body ? document.body.innerText.trim().replace(/\\s+/g, " ").slice(0, 300) : ""').catch(() => '?');
      reports.push(`--- page ${i + 1} (${await page.evaluate('location.href').catch(() => '?')})\nits text: ${text || '(none)'}\n${log}\nat the failure: ${taken}`);
    }
    const extra = `\n${reports.join('\n')}`;
    e.message += extra;
    // An assertion's stack was made with its first message, and the reporter prints the stack.
    if (e.stack && !e.stack.includes(extra)) e.stack += extra;
    throw e;
  } finally {
    await browser.close();
  }
}

// A save made the way a scenario's `set pref` makes one (by the game itself),
// written into the browser's IndexedDB where the game reads it at start.
async function seedSave(browser, prefs) {
  const page = await browser.newPage({});
  try {
    // Any page of the origin will do; this one starts no game.
    await page.goto(`${served.url}no-such-page-seeds-the-save`);
    await putSave(page, makeSave(prefs, { game: path.join(path.dirname(WEB_DIR), 'crudehaul_node.js') }));
  } finally {
    await page.close();
  }
}

// A thumb on the pedals and the left and right buttons that follows the
// autopilot's advice {gas, brake, steer}. The buttons ease the truck's
// steering toward full lock at STEER_RATE a second of game time (quicker back
// to straight), so the thumb keeps a reckoning of where the steering is and
// taps to keep it on the advised amount, as on/off thumbs that look a few
// times a second otherwise swing from lock to lock and weave.
const STEER_RATE = 2.2;
const STEER_RETURN = 2.2 * 1.6;
const STEP = 1 / 120; // the physics step, at most 8 of them a frame
const MAX_FRAME_GAME_TIME = 8 * STEP;

function steerAfter(steer, button, seconds) {
  const rate = Math.abs(button) < Math.abs(steer) ? STEER_RETURN : STEER_RATE;
  const room = button - steer;
  return steer + Math.sign(room) * Math.min(Math.abs(room), rate * seconds);
}

class Thumb {
  constructor() {
    this.steer = 0; // the reckoned steering, -1 (left) to 1 (right)
    this.button = 0; // the steering button held: -1, 0 or 1
    this.gas = false;
    this.brake = false;
    this.period = 1 / 20; // game seconds between looks, smoothed
  }

  // `gameSeconds` since the last look; gives the controls to hold until the
  // next. No advice (the truck not handed over yet, or the finish): hands off.
  follow(advice, gameSeconds) {
    this.steer = steerAfter(this.steer, this.button, gameSeconds);
    if (!advice) {
      this.button = 0;
      this.gas = this.brake = false;
      return { gas: false, brake: false, left: false, right: false };
    }
    if (!['gas', 'brake', 'steer'].every((k) => typeof advice[k] === 'number')) {
      throw new Error(`autopilot() gave ${JSON.stringify(advice)}; expected numbers gas, brake and steer`);
    }
    if (gameSeconds > 0) this.period += (Math.min(gameSeconds, 0.25) - this.period) * 0.2;
    // The button that leaves the steering nearest the advice at the next
    // look: the one held already unless another is clearly nearer, and
    // letting go before pressing the other way.
    const miss = (b) => Math.abs(steerAfter(this.steer, b, this.period) - advice.steer) - (b === this.button ? 0.04 : 0);
    this.button = [0, -1, 1].reduce((best, b) => (miss(b) < miss(best) ? b : best), this.button);
    // Pedals with hysteresis. The brake only while it is advised firmly, so
    // well above a crawl: held at a standstill it would reverse. (Driving
    // forward there is no brake pedal: the thumb takes the handbrake.)
    this.gas = this.gas ? advice.gas > 0.22 : advice.gas >= 0.3;
    this.brake = !this.gas && (this.brake ? advice.brake > 0.3 : advice.brake >= 0.5);
    return { gas: this.gas, brake: this.brake, left: this.button < 0, right: this.button > 0 };
  }

  // What was really held: a button off the screen was not pressed.
  holding({ left, right }) {
    this.button = (right ? 1 : 0) - (left ? 1 : 0);
  }
}

// From the main menu into mode 1's level 1, every step by touch, up to the
// moment the truck is handed over.
async function playLevel1(game) {
  await game.tap(UI.play, { until: sceneIs('Garage') });
  await game.tap(UI.selectTruck1, { until: sceneIs('SelectMode') });
  await game.shot('select-mode');
  await game.tap(UI.mode1, { until: sceneIs('Environment') });
  await game.tap(UI.level1, { until: `() => Module.crudehaul.pref('Level') === 1` });
  await game.shot('instructions');
  await game.tap(UI.skip, { until: shown(UI.gas) });
  await game.waitShown(UI.clock, 10_000);
  assert.equal((await game.state()).timeScale, 1);
}

const sceneIs = (name) => `() => Module.crudehaul.state().scene === ${JSON.stringify(name)}`;
const shown = (name) => `() => !!Module.crudehaul.center(${JSON.stringify(name)})`;

// The steering button cycles wheel, tilt, buttons: press it until the left
// and right buttons show.
async function chooseButtonSteering(game) {
  for (let press = 0; !(await game.center(UI.left)); press++) {
    assert.ok(press < 3, `three presses of ${UI.steering} did not bring up ${UI.left}`);
    await game.tap(UI.steering);
    await sleep(500);
  }
  await game.waitShown(UI.right);
}

// Holds and lets go of real touch points on the pedals and buttons as the
// autopilot advises, a look each frame the game draws, until the level pays
// out. A look is one evaluate that waits for the game's next frame, and a
// touch is sent only when a control changes. Gives what was held and for how
// many looks, and about how much game time the drive took.
async function driveToFinish(game, { timeout = 170_000 } = {}) {
  const { page } = game;
  const names = { gas: UI.gas, brake: UI.brake, left: UI.left, right: UI.right };
  const probe = `new Promise((resolve) => {
    const look = () => {
      const g = Module.crudehaul;
      const r = (Module.canvas || document.querySelector('canvas')).getBoundingClientRect();
      const at = (n) => { const c = g.center(n); return c && { x: r.left + c.x, y: r.top + c.y }; };
      const spots = Object.fromEntries(Object.entries(${JSON.stringify(names)}).map(([k, n]) => [k, at(n)]));
      // The brake pedal has the gas pedal's place only in reverse gear (the
      // REVERSE switch gone); driving forward a touch there is on the gas, so
      // a driver slowing for a turn thumbs the handbrake instead.
      if (g.center(${JSON.stringify(UI.reverseGear)})) spots.brake = at(${JSON.stringify(UI.handbrake)});
      else spots.gas = null;
      resolve({ advice: g.autopilot(), lock2: g.pref('Lock2'), timeUp: g.center(${JSON.stringify(UI.timeUp)}),
        frames: g.state().framesDrawn, now: performance.now(), at: spots });
    };
    // Just after the game's own frame; a page drawing nothing is still looked at.
    let done = false;
    const once = () => { if (!done) { done = true; look(); } };
    setTimeout(once, 250);
    requestAnimationFrame(once);
  })`;
  const started = Date.now();
  const deadline = started + timeout;
  const thumb = new Thumb();
  const held = { gas: 0, brake: 0, left: 0, right: 0 };
  const missed = { gas: 0, brake: 0, left: 0, right: 0 };
  let looks = 0;
  let touches = 0;
  let gameTime = 0;
  let last = null;
  let nextShot = started + 20_000;
  let sent = [];
  for (;;) {
    // The last look's touches and this look go out together: the look then
    // waits for the frame that takes them, not for their answers first.
    const answers = await Promise.all([...sent, page.evaluate(probe)]);
    const seen = answers[answers.length - 1];
    sent = [];
    looks++;
    // Game time runs with the page's clock but no further than 8 physics steps a frame.
    const seconds = last ? Math.min((seen.now - last.now) / 1000, (seen.frames - last.frames) * MAX_FRAME_GAME_TIME) : 0;
    gameTime += seconds;
    last = seen;
    if (seen.lock2 === 1) break;
    if (seen.timeUp) throw page.fail(`expected to reach the finish; the level's time ran out after ${gameTime.toFixed(0)} s of game time (held for ${JSON.stringify(held)} of ${looks} looks; advised but not on screen ${JSON.stringify(missed)})`);
    if (Date.now() > deadline) throw page.fail(`expected to reach the finish within ${timeout / 1000} s; still driving (pref Lock2 ${seen.lock2})`);
    const want = thumb.follow(seen.advice, seconds);
    for (const control of Object.keys(names)) {
      const down = page.fingersDown().includes(control);
      const at = seen.at[control];
      if (want[control] && !at) missed[control]++;
      if (want[control] && at && !down) {
        sent.push(page.touchStart(control, at.x, at.y));
        touches++;
      } else if (down && !(want[control] && at)) {
        sent.push(page.touchEnd(control));
        touches++;
      }
      if (want[control] && at) held[control]++;
    }
    thumb.holding({ left: page.fingersDown().includes('left'), right: page.fingersDown().includes('right') });
    if (Date.now() > nextShot) {
      nextShot += 20_000;
      // A touch still on its way while a screenshot is taken never reaches
      // the game's controls (seen at 3 device pixels a CSS pixel).
      await Promise.all(sent);
      sent = [];
      await game.shot('driving');
    }
  }
  for (const finger of page.fingersDown()) await page.touchEnd(finger);
  return { held, missed, looks, touches, gameTime, seconds: (Date.now() - started) / 1000 };
}

// The clock's face, and its digits as a black-and-white mask cut at the
// middle of the rows' own brightness, so a dimmed copy of the same digits
// matches. `above` (a page y) keeps only the rows that a panel leaves bare.
async function clockFace(game) {
  const at = await game.pagePoint(UI.clockTime);
  assert.ok(at, `${UI.clockTime} shown`);
  const scale = game.page.viewport.height / 720;
  const box = { x: at.x - 70 * scale, y: at.y - 24 * scale, width: 140 * scale, height: 40 * scale };
  return { box, png: decodePng(await game.page.screenshot(null, { clip: box })) };
}

function digits({ box, png }, above = Infinity) {
  const rows = Math.max(0, Math.min(png.height, Math.floor(((above - box.y) * png.height) / box.height)));
  const light = [];
  for (let i = 0; i < rows * png.width * 4; i += 4) light.push(png.rgba[i] * 0.3 + png.rgba[i + 1] * 0.59 + png.rgba[i + 2] * 0.11);
  const cut = (Math.min(...light) + Math.max(...light)) / 2;
  return light.map((v) => (v > cut ? 1 : 0));
}

function differingShare(a, b) {
  let differ = 0;
  let lit = 0;
  for (let i = 0; i < a.length; i++) {
    if (a[i] !== b[i]) differ++;
    if (a[i] || b[i]) lit++;
  }
  return lit ? differ / lit : 0;
}

describe('the web build on a phone', { skip: SKIP }, () => {
  for (const phone of PHONES) {
    test(`boots to the main menu on a ${phone.name} phone`, async () => {
      await withBrowser(`boot-${phone.name}`, async (browser) => {
        const game = await Game.open(browser, `boot-${phone.name}`, phone);
        await game.boot();
        const s = await game.state();
        assert.equal(s.scene, 'MainMenu');
        assert.equal(s.away, false);
        const view = await game.page.evaluate(`(() => {
          const c = Module.canvas || document.querySelector('canvas');
          const r = c.getBoundingClientRect();
          const loading = document.getElementById('loading');
          return { w: innerWidth, h: innerHeight, cw: r.width, ch: r.height, dpr: devicePixelRatio,
                   loadingShown: !!loading && !loading.hidden && getComputedStyle(loading).display !== 'none' };
        })()`);
        assert.deepEqual([view.w, view.h, view.dpr], [phone.width, phone.height, phone.deviceScaleFactor]);
        assert.deepEqual([view.cw, view.ch], [phone.width, phone.height], 'the canvas fills the screen');
        await game.waitFor(`() => { const l = document.getElementById('loading'); return !l || l.hidden; }`, 'the loading screen hidden after the first frame');
        const play = await game.center(UI.play);
        assert.ok(play.x > 0 && play.x < phone.width && play.y > 0 && play.y < phone.height, `${UI.play} at ${JSON.stringify(play)}, inside the ${phone.width}x${phone.height} screen`);
        const before = s.framesDrawn;
        await game.waitFor(`() => Module.crudehaul.state().framesDrawn > ${before + 10}`, 'frames drawn on and on');
        const png = decodePng(await game.shot('main-menu'));
        assert.deepEqual([png.width, png.height], [phone.width * phone.deviceScaleFactor, phone.height * phone.deviceScaleFactor]);
        const colours = new Set();
        for (let i = 0; i < png.rgba.length; i += 4 * 97) colours.add(png.rgba.readUInt32BE(i));
        assert.ok(colours.size > 50, `expected a drawn menu, saw ${colours.size} colours in the screenshot`);
        assert.deepEqual(game.page.exceptions(), [], 'uncaught exceptions in the page');
      });
    });
  }

  test('buys truck 2 in the garage by touch, and a reload keeps it', async () => {
    await withBrowser('garage', async (browser) => {
      // 999 cash is nine level finishes away; the save is seeded as the
      // garage scenarios seed it.
      const cash = TRUCK2_PRICE + 250;
      await seedSave(browser, { P: cash });
      const game = await Game.open(browser, 'garage');
      await game.boot();
      assert.equal(await game.pref('P'), cash);
      assert.equal(await game.pref('PURCH2'), null);
      await game.tap(UI.play, { until: sceneIs('Garage') });
      await game.tap(UI.nextTruck, { until: shown(UI.buyTruck2) });
      await game.shot('truck2-for-sale');
      await game.tap(UI.buyTruck2, { until: `() => Module.crudehaul.pref('PURCH2') === 1` });
      assert.equal(await game.pref('P'), cash - TRUCK2_PRICE);
      await game.waitGone(UI.buyTruck2, 5_000);
      await game.shot('truck2-bought');

      // At once, as a player would: the save must be out when the page goes.
      await game.page.reload();
      await game.waitFor(`() => (window.__gameEvents || []).some((e) => e.name === 'firstFrame')`, 'the first frame after the reload', 120_000);
      await game.waitScene('MainMenu');
      assert.equal(await game.pref('P'), cash - TRUCK2_PRICE, 'cash after the reload');
      assert.equal(await game.pref('PURCH2'), 1, 'truck 2 owned after the reload');
      await game.tap(UI.play, { until: sceneIs('Garage') });
      await game.tap(UI.nextTruck, { until: shown(UI.truck2Panel) });
      await sleep(500);
      assert.equal(await game.center(UI.buyTruck2), null, 'truck 2 on sale again after the reload');
      await game.shot('after-reload');
    });
  });

  test('drives mode 1 level 1 to the finish by touch, and a reload keeps the pay and level 2', async () => {
    await withBrowser('drive', async (browser) => {
      const game = await Game.open(browser, 'drive');
      await game.boot();
      await playLevel1(game);
      await chooseButtonSteering(game);
      await game.shot('buttons-steering');
      const drive = await driveToFinish(game);
      const { held, missed } = drive;
      assert.ok(held.gas > 0 && held.left + held.right > 0, `drove with gas and steering: ${JSON.stringify(held)}`);
      console.log(`drove to the finish in ${drive.seconds.toFixed(0)} s, about ${drive.gameTime.toFixed(0)} s of the level's ${LEVEL1_SECONDS} s of game time; ` +
        `${drive.looks} looks (${(drive.looks / drive.seconds).toFixed(0)} a second), ${drive.touches} touches, held ${JSON.stringify(held)}`);
      await game.waitGone(UI.clock, 10_000);
      assert.equal(await game.pref('P'), LEVEL1_PAY);
      assert.equal(await game.pref('Lock2'), 1);
      await game.shot('finish');
      if (Object.values(missed).some(Boolean)) console.log(`advised controls not on screen at that look: ${JSON.stringify(missed)}`);

      await game.page.reload();
      await game.waitFor(`() => (window.__gameEvents || []).some((e) => e.name === 'firstFrame')`, 'the first frame after the reload', 120_000);
      await game.waitScene('MainMenu');
      assert.equal(await game.pref('P'), LEVEL1_PAY, 'cash after the reload');
      assert.equal(await game.pref('Lock2'), 1, 'level 2 open after the reload');
      await game.shot('after-reload');
    });
  });

  test('hiding the page pauses the level and its clock', async () => {
    await withBrowser('hide', async (browser) => {
      // Twice the pixels: only a strip of the clock shows above the pause panel.
      const game = await Game.open(browser, 'hide', { ...SMALL_PHONE, deviceScaleFactor: 2 });
      await game.boot();
      await playLevel1(game);
      // The clock ticks while the level is shown.
      const first = digits(await clockFace(game));
      let shown = first;
      const tickBy = Date.now() + 3000;
      while (differingShare(shown, first) < 0.05 && Date.now() < tickBy) shown = digits(await clockFace(game));
      assert.ok(differingShare(shown, first) >= 0.05, 'expected the clock to tick within 3 s while driving; its digits stayed');
      await game.shot('driving');
      const beforeHide = await clockFace(game);
      const clockBefore = await game.text('/Hud/Clock/Time');
      const framesBefore = (await game.state()).framesDrawn;

      await game.page.hide();
      assert.equal(await game.page.evaluate('document.visibilityState'), 'hidden');
      const away = await game.waitFor(`() => { const s = Module.crudehaul.state(); return s.away && s; }`, 'state().away while hidden', 5_000);
      assert.equal(away.timeScale, 0, 'game time stopped while hidden');
      await sleep(4000);
      const hidden = await game.state();
      assert.ok(hidden.away && hidden.timeScale === 0, `expected away and stopped 4 s on; saw ${JSON.stringify(hidden)}`);
      assert.ok(hidden.framesDrawn - framesBefore < 10, `expected no frames while hidden; saw ${hidden.framesDrawn - framesBefore}`);

      await game.page.show();
      assert.equal(await game.page.evaluate('document.visibilityState'), 'visible');
      await game.waitShown(UI.pausePanel, 5_000);
      await game.waitFor(`() => Module.crudehaul.state().framesDrawn > ${hidden.framesDrawn + 5}`, 'frames again once shown');
      const back = await game.state();
      assert.equal(back.away, false);
      assert.equal(back.timeScale, 0, 'still paused behind the panel');
      // The panel's card covers the digits' lower part; a full-screen ad may
      // cover all of them for a while as the level pauses. What shows above
      // the card must come back as it was when the page went.
      const card = await game.pagePoint(UI.pauseCard);
      const scale = game.page.viewport.height / 720;
      const bare = card.y - 254 * scale;
      // On a slow machine the hiding can land a moment after the picture was
      // taken, and the one tick due by then comes first: the clock then
      // stands a second on. Its text says which; the picture is compared
      // only where it is the one taken.
      const clockBack = await game.text('/Hud/Clock/Time');
      const seconds = (t) => { const m = /^(\d\d):(\d\d)$/.exec(t || ''); return m ? Number(m[1]) * 60 + Number(m[2]) : NaN; };
      const ticked = seconds(clockBefore) - seconds(clockBack);
      assert.ok(ticked === 0 || ticked === 1, `expected the clock to stand while hidden: ${clockBefore} before, ${clockBack} after`);
      const was = digits(beforeHide, bare);
      assert.ok(was.length > 0, `no rows of the clock above the pause card (card top at ${bare})`);
      let share = 1;
      let onReturn;
      const clearBy = Date.now() + 20_000;
      while (ticked === 0 && share >= 0.05 && Date.now() < clearBy) {
        onReturn = await clockFace(game);
        share = differingShare(was, digits(onReturn, bare));
        if (share >= 0.05) await sleep(500);
      }
      await game.shot('pause-panel');
      if (ticked === 0) {
        assert.ok(share < 0.05, `expected the clock's digits as they were before hiding; ${(share * 100).toFixed(0)}% differ 20 s after coming back`);
        await sleep(2500);
        assert.ok(differingShare(digits(onReturn, bare), digits(await clockFace(game), bare)) < 0.05, 'expected the clock to stand behind the pause panel; it moved');
      } else {
        onReturn = await clockFace(game);
        await sleep(2500);
      }
      assert.equal(await game.text('/Hud/Clock/Time'), clockBack, 'expected the clock to stand behind the pause panel');

      await game.tap(UI.resume, { until: `() => Module.crudehaul.state().timeScale === 1` });
      await game.waitGone(UI.pausePanel, 5_000);
      await sleep(2500);
      assert.ok(differingShare(digits(onReturn), digits(await clockFace(game))) >= 0.05, 'expected the clock to run again after resume; its digits stayed');
      assert.notEqual(await game.text('/Hud/Clock/Time'), clockBack, 'expected the clock to run again after resume');
      await game.shot('resumed');
    });
  });

  test('a second tab is refused while the game is open, and starts once it is closed', async () => {
    await withBrowser('second-tab', async (browser) => {
      const first = await Game.open(browser, 'second-tab-first');
      await first.boot();
      const second = await Game.open(browser, 'second-tab-other');
      await second.page.goto(served.url);
      await second.waitFor(`() => /already open in another tab/i.test(document.body.innerText)`, 'the second tab saying the game is open in another tab', 15_000);
      await sleep(3000);
      assert.equal(await second.page.evaluate(`!!(window.Module && Module.calledRun)`), false, 'the game started in the second tab');
      assert.deepEqual(await second.page.evaluate('window.__gameEvents'), []);
      await second.shot('refused');
      // The newer tab covers the first; in front again, the first plays on.
      const frames = (await first.state()).framesDrawn;
      await first.page.send('Page.bringToFront');
      await first.waitFor(`() => Module.crudehaul.state().framesDrawn > ${frames}`, 'the first tab playing on');

      await first.close();
      await second.page.reload();
      await second.waitFor(`() => (window.__gameEvents || []).some((e) => e.name === 'firstFrame')`, 'the game in the second tab once the first is closed', 120_000);
      await second.waitScene('MainMenu');
      await second.shot('started');
    });
  });

  test('a full browser storage shows the game\'s notice until a save gets through', async () => {
    await withBrowser('storage-full', async (browser) => {
      const game = await Game.open(browser, 'storage-full');
      // IndexedDB reads an origin's quota when it first stores something and
      // then holds it for a while, so the override comes before the first load.
      const origin = served.url.replace(/\/$/, '');
      await game.page.overrideQuota(32 * 1024, origin);
      await game.boot();
      await game.tap(UI.settings, { until: shown(UI.musicOn) });
      await game.tap(UI.musicOn, { until: shown(UI.musicOff) });
      await game.shot('setting-changed');
      const problem = await game.waitFor(`() => Module.crudehaul.state().saveProblem`, 'state().saveProblem with the storage full', 10_000);
      assert.match(problem, /full|quota/i);
      await sleep(1500);
      await game.shot('notice');
      const music = await game.pref('S');

      await game.page.overrideQuota(null, origin);
      await game.waitFor(`() => Module.crudehaul.state().saveProblem === ''`, 'the notice gone once storage takes the save again', 70_000);
      await game.shot('saved');
      await game.page.reload();
      await game.waitFor(`() => (window.__gameEvents || []).some((e) => e.name === 'firstFrame')`, 'the first frame after the reload', 120_000);
      assert.equal(await game.pref('S'), music, 'the setting made while storage was full, after the reload');
    });
  });

  test('a save the game cannot read is set aside, never deleted, and a fresh one begins', async () => {
    await withBrowser('bad-save', async (browser) => {
      const page = await browser.newPage({});
      await page.goto(`${served.url}no-such-page-seeds-the-save`);
      const junk = Buffer.from('this is not a save: the player\'s own bytes, kept as they are\n'.repeat(20));
      await putSave(page, junk);
      await page.close();
      const game = await Game.open(browser, 'bad-save');
      await game.boot();
      assert.equal(await game.pref('P'), null, 'a fresh save');
      const files = await game.waitFor(`async () => {
        const db = await new Promise((resolve, reject) => {
          const open = indexedDB.open('/save');
          open.onsuccess = () => resolve(open.result);
          open.onerror = () => reject(open.error);
        });
        const keys = await new Promise((resolve) => {
          const req = db.transaction('FILE_DATA').objectStore('FILE_DATA').getAllKeys();
          req.onsuccess = () => resolve(req.result);
        });
        const aside = keys.find((k) => /^\\/save\\/prefs\\.sqlite3\\.corrupt-/.test(k) && !/-(wal|shm|journal)$/.test(k));
        if (!aside) { db.close(); return null; }
        const entry = await new Promise((resolve) => {
          const req = db.transaction('FILE_DATA').objectStore('FILE_DATA').get(aside);
          req.onsuccess = () => resolve(req.result);
        });
        db.close();
        return { keys, aside, bytes: btoa(String.fromCharCode(...entry.contents)) };
      }`, "the unreadable save set aside in the browser's storage", 20_000);
      assert.deepEqual(Buffer.from(files.bytes, 'base64'), junk, `${files.aside} holds the old bytes as they were`);
      assert.ok(files.keys.includes('/save/prefs.sqlite3'), `a fresh save beside it: ${files.keys.join(', ')}`);
    });
  });
});
