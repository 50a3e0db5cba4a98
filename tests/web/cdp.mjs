// A small driver for Debian's Chromium over the DevTools protocol. It talks
// through --remote-debugging-pipe (we write fd 3, Chromium writes fd 4, each
// message JSON ended by a NUL byte), so the tests need nothing but Node.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

const COMMAND_TIMEOUT_MS = 60_000;

export function findChromium(env = process.env) {
  const chosen = env.CRUDEHAUL_CHROMIUM;
  if (chosen) {
    if (!isExecutable(chosen)) throw new Error(`CRUDEHAUL_CHROMIUM=${chosen}: not an executable file`);
    return chosen;
  }
  for (const dir of (env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir || '.', name);
      if (isExecutable(candidate)) return candidate;
    }
  }
  throw new Error('chromium not found on PATH: install it (apt-get install -y chromium) or set CRUDEHAUL_CHROMIUM');
}

function isExecutable(file) {
  try {
    fs.accessSync(file, fs.constants.X_OK);
    return fs.statSync(file).isFile();
  } catch {
    return false;
  }
}

export function chromiumArgs(profileDir, { root = process.getuid?.() === 0 } = {}) {
  return [
    '--headless=new',
    '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--no-first-run',
    '--disable-quic',
    '--no-default-browser-check',
    '--remote-debugging-pipe',
    `--user-data-dir=${profileDir}`,
    // Chromium refuses to start as root with its sandbox on.
    ...(root ? ['--no-sandbox'] : []),
    'about:blank',
  ];
}

// Browsers still open when Node exits (a test threw past its cleanup) are
// killed and their profiles removed here.
const live = new Set();
process.on('exit', () => {
  for (const b of live) b.killNow();
});
for (const signal of ['SIGINT', 'SIGTERM']) {
  process.once(signal, () => {
    for (const b of live) b.killNow();
    process.kill(process.pid, signal);
  });
}

export async function launch({ executable = findChromium(), extraArgs = [] } = {}) {
  const profileDir = fs.mkdtempSync(path.join(os.tmpdir(), 'crudehaul-chromium-'));
  const args = chromiumArgs(profileDir);
  args.splice(args.length - 1, 0, ...extraArgs);
  const child = spawn(executable, args, {
    stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'],
    // Its own process group, so a forced close takes the renderers with it.
    detached: true,
  });
  const browser = new Browser(child, profileDir);
  live.add(browser);
  try {
    await new Promise((resolve, reject) => {
      child.once('spawn', resolve);
      child.once('error', (e) => reject(new Error(`cannot start ${executable}: ${e.message}`)));
    });
    browser.version = await browser.send('Browser.getVersion');
  } catch (e) {
    await browser.close();
    throw e;
  }
  return browser;
}

class Browser {
  constructor(child, profileDir) {
    this.child = child;
    this.profileDir = profileDir;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = new Set();
    this.stderrTail = [];
    this.exited = null;
    this.pages = new Set();
    let buffer = '';
    child.stdio[4].setEncoding('utf8');
    child.stdio[4].on('data', (chunk) => {
      buffer += chunk;
      let end;
      while ((end = buffer.indexOf('\0')) >= 0) {
        const text = buffer.slice(0, end);
        buffer = buffer.slice(end + 1);
        this.dispatch(JSON.parse(text));
      }
    });
    child.stdio[3].on('error', () => {});
    child.stderr.setEncoding('utf8');
    child.stderr.on('data', (chunk) => {
      this.stderrTail.push(...chunk.split('\n').filter(Boolean));
      this.stderrTail.splice(0, Math.max(0, this.stderrTail.length - 30));
    });
    child.on('exit', (code, signal) => {
      this.exited = { code, signal };
      const why = new Error(`chromium exited (${signal || `code ${code}`}); its last lines:\n  ${this.stderrTail.join('\n  ')}`);
      for (const { reject } of this.pending.values()) reject(why);
      this.pending.clear();
    });
  }

  dispatch(message) {
    if (message.id !== undefined) {
      const waiter = this.pending.get(message.id);
      if (!waiter) return;
      this.pending.delete(message.id);
      clearTimeout(waiter.timer);
      if (message.error) waiter.reject(new Error(`${waiter.method}: ${message.error.message}${message.error.data ? ` (${message.error.data})` : ''}`));
      else waiter.resolve(message.result);
      return;
    }
    for (const listener of this.listeners) listener(message);
  }

  send(method, params = {}, sessionId = undefined) {
    if (this.exited) return Promise.reject(new Error(`${method}: chromium has exited`));
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.pending.delete(id);
        reject(new Error(`${method}: no answer from chromium in ${COMMAND_TIMEOUT_MS / 1000} s`));
      }, COMMAND_TIMEOUT_MS);
      this.pending.set(id, { resolve, reject, timer, method });
      this.child.stdio[3].write(JSON.stringify(message) + '\0');
    });
  }

  on(listener) {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  // A phone's user agent made from this browser's own, so the version matches.
  phoneUserAgent() {
    const own = this.version.userAgent.replace('HeadlessChrome', 'Chrome');
    return own.replace(/\([^)]*\)/, '(Linux; Android 14; K)').replace(/ Safari\//, ' Mobile Safari/');
  }

  async newPage(options = {}) {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(this, targetId, sessionId);
    this.pages.add(page);
    await page.setUp(options);
    return page;
  }

  async close() {
    live.delete(this);
    if (!this.exited) {
      const gone = new Promise((resolve) => this.child.once('exit', resolve));
      this.send('Browser.close').catch(() => {});
      const late = await Promise.race([gone.then(() => false), sleep(5000).then(() => true)]);
      if (late) this.killNow();
      await gone;
    }
    this.killNow();
  }

  killNow() {
    live.delete(this);
    if (!this.exited) {
      try {
        process.kill(-this.child.pid, 'SIGKILL');
      } catch {
        this.child.kill('SIGKILL');
      }
    }
    fs.rmSync(this.profileDir, { recursive: true, force: true, maxRetries: 5, retryDelay: 100 });
  }
}

const KEYS = {
  Escape: { code: 'Escape', windowsVirtualKeyCode: 27 },
  Enter: { code: 'Enter', windowsVirtualKeyCode: 13, text: '\r' },
  ' ': { code: 'Space', windowsVirtualKeyCode: 32, text: ' ' },
  ArrowUp: { code: 'ArrowUp', windowsVirtualKeyCode: 38 },
  ArrowDown: { code: 'ArrowDown', windowsVirtualKeyCode: 40 },
  ArrowLeft: { code: 'ArrowLeft', windowsVirtualKeyCode: 37 },
  ArrowRight: { code: 'ArrowRight', windowsVirtualKeyCode: 39 },
};

class Page {
  constructor(browser, targetId, sessionId) {
    this.browser = browser;
    this.targetId = targetId;
    this.sessionId = sessionId;
    this.logs = [];
    this.lastScreenshot = null;
    this.fingers = new Map(); // name -> {id, x, y}
    this.nextFinger = 1;
    this.startedAt = Date.now();
    this.off = browser.on((message) => {
      if (message.sessionId === this.sessionId) this.onEvent(message.method, message.params);
    });
  }

  send(method, params = {}) {
    return this.browser.send(method, params, this.sessionId);
  }

  async setUp({ width = 800, height = 360, deviceScaleFactor = 1, mobile = false, hasTouch = false, userAgent } = {}) {
    this.viewport = { width, height, deviceScaleFactor, mobile, hasTouch };
    await Promise.all([this.send('Page.enable'), this.send('Runtime.enable'), this.send('Log.enable')]);
    await this.send('Emulation.setDeviceMetricsOverride', {
      width,
      height,
      deviceScaleFactor,
      mobile,
      screenOrientation: width >= height ? { type: 'landscapePrimary', angle: 90 } : { type: 'portraitPrimary', angle: 0 },
    });
    if (hasTouch) await this.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    if (mobile || userAgent) {
      await this.send('Emulation.setUserAgentOverride', {
        userAgent: userAgent || this.browser.phoneUserAgent(),
        platform: 'Linux armv8l',
        userAgentMetadata: mobile ? { platform: 'Android', platformVersion: '14', architecture: 'arm', model: 'K', mobile: true } : undefined,
      });
    }
  }

  // A line the page says again and again is kept once, with a count.
  log(at, text) {
    const last = this.logs[this.logs.length - 1];
    if (last && last.text === text) last.times++;
    else this.logs.push({ at, text, times: 1 });
  }

  onEvent(method, params) {
    const at = ((Date.now() - this.startedAt) / 1000).toFixed(1);
    if (method === 'Runtime.consoleAPICalled') {
      const text = params.args.map((a) => ('value' in a ? (typeof a.value === 'string' ? a.value : JSON.stringify(a.value)) : a.description || a.type)).join(' ');
      this.log(at, `console.${params.type}: ${text}`);
    } else if (method === 'Runtime.exceptionThrown') {
      const d = params.exceptionDetails;
      this.log(at, `uncaught: ${d.exception?.description || d.text}`);
    } else if (method === 'Log.entryAdded') {
      const e = params.entry;
      this.log(at, `${e.source} ${e.level}: ${e.text}${e.url ? ` (${e.url})` : ''}`);
    }
  }

  // What a failing test prints: the page's last words and the last picture.
  report(lines = 60) {
    const shown = this.logs.slice(-lines);
    return [
      `page log (${this.logs.length} entries${shown.length < this.logs.length ? `, last ${shown.length}` : ''}):`,
      ...(shown.length ? shown.map((l) => `  ${l.at}s ${l.text.replace(/\n/g, '\n    ')}${l.times > 1 ? ` (${l.times} times)` : ''}`) : ['  (empty)']),
      `last screenshot: ${this.lastScreenshot || '(none taken)'}`,
    ].join('\n');
  }

  // The page's uncaught exceptions so far, each once.
  exceptions() {
    return this.logs.filter((l) => l.text.startsWith('uncaught: ')).map((l) => l.text.split('\n')[0].slice('uncaught: '.length));
  }

  fail(message) {
    return new Error(`${message}\nlast screenshot: ${this.lastScreenshot || '(none taken)'}`);
  }

  async goto(url, { timeout = 60_000 } = {}) {
    const loaded = this.waitEvent('Page.loadEventFired', timeout);
    const result = await this.send('Page.navigate', { url });
    if (result.errorText) {
      loaded.catch(() => {});
      throw this.fail(`cannot open ${url}: ${result.errorText}`);
    }
    await loaded;
  }

  async reload({ timeout = 60_000 } = {}) {
    const loaded = this.waitEvent('Page.loadEventFired', timeout);
    await this.send('Page.reload', { ignoreCache: false });
    await loaded;
  }

  waitEvent(method, timeout = 30_000) {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        off();
        reject(this.fail(`expected the event ${method} within ${timeout / 1000} s, saw none`));
      }, timeout);
      const off = this.browser.on((m) => {
        if (m.sessionId === this.sessionId && m.method === method) {
          clearTimeout(timer);
          off();
          resolve(m.params);
        }
      });
    });
  }

  // Runs an expression in the page (awaiting a promise) and returns its value;
  // an exception in the page comes back as an Error carrying the page's message.
  async evaluate(expression) {
    if (typeof expression === 'function') expression = `(${expression})()`;
    const r = await this.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true, userGesture: true });
    if (r.exceptionDetails) {
      const d = r.exceptionDetails;
      const message = d.exception?.description || d.exception?.value || d.text;
      throw new Error(`in the page: ${String(message).split('\n')[0]}\n  evaluating: ${expression.slice(0, 200)}`);
    }
    return r.result.value;
  }

  // Polls until `condition` (a function, or the source of an expression or a
  // function) gives a truthy value, and returns that value.
  async waitFor(condition, { timeout = 30_000, interval = 100, what } = {}) {
    const source = typeof condition === 'function' ? condition.toString() : condition;
    const expression = `(() => { const c = (${source}); return typeof c === 'function' ? c() : c; })()`;
    const deadline = Date.now() + timeout;
    let last;
    let lastError = null;
    for (;;) {
      try {
        last = await this.evaluate(expression);
        lastError = null;
        if (last) return last;
      } catch (e) {
        lastError = e;
      }
      if (Date.now() > deadline) {
        const seen = lastError ? `an error: ${lastError.message.split('\n')[0]}` : JSON.stringify(last);
        throw this.fail(`expected ${what || source} within ${timeout / 1000} s; last saw ${seen}`);
      }
      await sleep(interval);
    }
  }

  async screenshot(file, { clip } = {}) {
    const params = { format: 'png' };
    if (clip) params.clip = { scale: 1, ...clip };
    const { data } = await this.send('Page.captureScreenshot', params);
    const bytes = Buffer.from(data, 'base64');
    if (file) {
      fs.mkdirSync(path.dirname(file), { recursive: true });
      fs.writeFileSync(file, bytes);
      this.lastScreenshot = file;
    }
    return bytes;
  }

  // Several fingers at once: each named finger keeps one touch id from its
  // start to its end. Starts and moves list every finger down, as the
  // protocol compares the list with the one before.
  async touchStart(name, x, y) {
    if (this.fingers.has(name)) throw new Error(`finger ${name} is already down`);
    this.fingers.set(name, { id: this.nextFinger++, x, y });
    await this.dispatchTouch('touchStart');
  }

  async touchMove(name, x, y) {
    const finger = this.fingers.get(name);
    if (!finger) throw new Error(`finger ${name} is not down`);
    finger.x = x;
    finger.y = y;
    await this.dispatchTouch('touchMove');
  }

  async touchEnd(name) {
    const finger = this.fingers.get(name);
    if (!finger) throw new Error(`finger ${name} is not down`);
    this.fingers.delete(name);
    // A touchEnd lifts the fingers it lists (all of them when it lists none),
    // and a move that leaves a finger out does not lift it.
    await this.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [point(finger)] });
  }

  async tap(x, y, { holdMs = 80 } = {}) {
    const name = `tap${this.nextFinger}`;
    await this.touchStart(name, x, y);
    await sleep(holdMs);
    await this.touchEnd(name);
  }

  fingersDown() {
    return [...this.fingers.keys()];
  }

  dispatchTouch(type) {
    return this.send('Input.dispatchTouchEvent', { type, touchPoints: [...this.fingers.values()].map(point) });
  }

  async key(name) {
    const k = KEYS[name];
    if (!k) throw new Error(`unknown key ${JSON.stringify(name)}; known: ${Object.keys(KEYS).join(', ')}`);
    const base = { key: name, code: k.code, windowsVirtualKeyCode: k.windowsVirtualKeyCode, nativeVirtualKeyCode: k.windowsVirtualKeyCode };
    await this.send('Input.dispatchKeyEvent', { type: k.text ? 'keyDown' : 'rawKeyDown', ...base, ...(k.text ? { text: k.text } : {}) });
    await this.send('Input.dispatchKeyEvent', { type: 'keyUp', ...base });
  }

  // Hides the page the way a phone's home key does: document.visibilityState
  // becomes 'hidden' and 'visibilitychange' fires. show() brings it back.
  async hide() {
    // A foreground tab of our own covers this one.
    const { targetId } = await this.browser.send('Target.createTarget', { url: 'about:blank', background: false });
    this.cover = targetId;
    await this.browser.send('Target.activateTarget', { targetId });
  }

  async show() {
    await this.browser.send('Target.activateTarget', { targetId: this.targetId });
    if (this.cover) {
      await this.browser.send('Target.closeTarget', { targetId: this.cover }).catch(() => {});
      this.cover = null;
    }
    await this.send('Page.bringToFront');
  }

  // Network.emulateNetworkConditions: {offline, latency ms, downloadThroughput
  // and uploadThroughput in bytes a second (-1 for no limit)}.
  async throttle({ offline = false, latency = 0, downloadThroughput = -1, uploadThroughput = -1 } = {}) {
    await this.send('Network.enable');
    await this.send('Network.emulateNetworkConditions', { offline, latency, downloadThroughput, uploadThroughput });
  }

  async origin() {
    return this.evaluate('location.origin');
  }

  async overrideQuota(bytes, origin) {
    const params = { origin: origin || (await this.origin()) };
    if (bytes !== undefined && bytes !== null) params.quotaSize = bytes;
    await this.send('Storage.overrideQuotaForOrigin', params);
  }

  async clearStorage(origin) {
    await this.send('Storage.clearDataForOrigin', { origin: origin || (await this.origin()), storageTypes: 'all' });
  }

  async close() {
    this.off();
    this.browser.pages.delete(this);
    await this.browser.send('Target.closeTarget', { targetId: this.targetId }).catch(() => {});
  }
}

function point({ id, x, y }) {
  return { id, x, y, radiusX: 6, radiusY: 6, force: 1 };
}

export function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

// Reads an 8-bit RGB or RGBA PNG (what captureScreenshot gives) into
// {width, height, rgba}, so a test can look at pixels without a library.
export function decodePng(bytes) {
  const signature = '89504e470d0a1a0a';
  if (bytes.subarray(0, 8).toString('hex') !== signature) throw new Error('not a PNG');
  let width, height, depth, colour, interlace;
  const idat = [];
  for (let at = 8; at < bytes.length; ) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      depth = body[8];
      colour = body[9];
      interlace = body[12];
    } else if (type === 'IDAT') idat.push(body);
    else if (type === 'IEND') break;
    at += 12 + length;
  }
  const channels = { 2: 3, 6: 4 }[colour];
  if (depth !== 8 || !channels || interlace) throw new Error(`PNG kind not handled (depth ${depth}, colour type ${colour}, interlace ${interlace})`);
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const row = pixels.subarray(y * stride, (y + 1) * stride);
    const up = y ? pixels.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? row[i - channels] : 0;
      const b = up[i];
      const c = i >= channels ? up[i - channels] : 0;
      let v = src[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      row[i] = v & 255;
    }
  }
  const rgba = Buffer.alloc(width * height * 4);
  for (let i = 0, j = 0; i < pixels.length; i += channels, j += 4) {
    rgba[j] = pixels[i];
    rgba[j + 1] = pixels[i + 1];
    rgba[j + 2] = pixels[i + 2];
    rgba[j + 3] = channels === 4 ? pixels[i + 3] : 255;
  }
  return { width, height, rgba };
}
