// A save for the browser build, made the way a scenario's `set pref` makes
// one (by the game itself: its WASM build headless under Node), and put where
// the page's game reads it at start: IndexedDB "/save", the layout of
// emscripten's IDBFS, under the file the game opens (/save/prefs.sqlite3).
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const ROOT = fileURLToPath(new URL('../..', import.meta.url));

// PREFS: { KEY: int or text }. GAME: the WASM build's crudehaul_node.js.
export function makeSave(prefs, { game = path.join(ROOT, 'build-web', 'crudehaul_node.js') } = {}) {
  if (!fs.existsSync(game)) throw new Error(`no ${game}: build the browser build first (bash tools/web/build.sh)`);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'crudehaul-save-'));
  try {
    const lines = Object.entries(prefs).map(([key, value]) =>
      typeof value === 'number' ? `set pref ${key} int ${value}` : `set pref ${key} text ${JSON.stringify(value)}`);
    fs.writeFileSync(path.join(dir, 'seed.scenario'), [...lines, 'frames 2', ''].join('\n'));
    const file = path.join(dir, 'prefs.sqlite3');
    execFileSync(process.execPath, ['--no-experimental-fetch', game, '--headless', '--script', path.join(dir, 'seed.scenario'),
      '--prefs', file, '--content', path.join(ROOT, 'content')], { stdio: ['ignore', 'ignore', 'pipe'] });
    return fs.readFileSync(file);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// Writes BYTES as the save of PAGE's origin, before the game there starts:
// PAGE is on a page of the origin that starts no game.
export async function putSave(page, bytes) {
  await page.evaluate(`(async () => {
    const bytes = Uint8Array.from(atob(${JSON.stringify(Buffer.from(bytes).toString('base64'))}), (c) => c.charCodeAt(0));
    const db = await new Promise((resolve, reject) => {
      const open = indexedDB.open('/save', 21);
      open.onupgradeneeded = () => open.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp', { unique: false });
      open.onsuccess = () => resolve(open.result);
      open.onerror = () => reject(open.error);
    });
    const tx = db.transaction('FILE_DATA', 'readwrite');
    tx.objectStore('FILE_DATA').clear();
    tx.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 0o100644, contents: bytes }, '/save/prefs.sqlite3');
    await new Promise((resolve, reject) => { tx.oncomplete = resolve; tx.onabort = () => reject(tx.error); });
    db.close();
  })()`);
}
