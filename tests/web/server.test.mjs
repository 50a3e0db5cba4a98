// The static server that serves the web game: types, compression, caching,
// and that no request path reads outside the served folder.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

import { resolveRequestPath, start } from '../../tools/web/serve.mjs';

const SERVE = fileURLToPath(new URL('../../tools/web/serve.mjs', import.meta.url));
const SECRET = 'outside-the-folder-secret';

// Raw bytes on a socket: an HTTP client library would tidy hostile paths
// before sending them.
function rawGet(port, target, headers = {}, method = 'GET') {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, '127.0.0.1');
    const chunks = [];
    socket.on('data', (c) => chunks.push(c));
    socket.on('error', reject);
    socket.on('end', () => {
      const all = Buffer.concat(chunks);
      const split = all.indexOf('\r\n\r\n');
      const head = all.subarray(0, split).toString('latin1').split('\r\n');
      const status = Number(head[0].split(' ')[1]);
      const h = {};
      for (const line of head.slice(1)) {
        const at = line.indexOf(':');
        h[line.slice(0, at).toLowerCase()] = line.slice(at + 1).trim();
      }
      resolve({ status, headers: h, body: all.subarray(split + 4) });
    });
    const extra = Object.entries(headers).map(([k, v]) => `${k}: ${v}\r\n`).join('');
    socket.write(`${method} ${target} HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n${extra}\r\n`);
  });
}

describe('serve.mjs', () => {
  let top, dir, served;
  const wasm = Buffer.concat([Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]), Buffer.alloc(4000, 7)]);

  before(async () => {
    top = fs.mkdtempSync(path.join(os.tmpdir(), 'crudehaul-serve-'));
    dir = path.join(top, 'web');
    fs.mkdirSync(path.join(dir, 'icons'), { recursive: true });
    fs.mkdirSync(path.join(dir, 'empty'));
    fs.writeFileSync(path.join(top, 'secret.txt'), SECRET);
    fs.writeFileSync(path.join(dir, 'index.html'), '<!doctype html><title>game</title>' + 'x'.repeat(2000));
    fs.writeFileSync(path.join(dir, 'sw.js'), 'self.addEventListener("fetch", () => {});');
    fs.writeFileSync(path.join(dir, 'version.json'), '{"build":"1"}');
    fs.writeFileSync(path.join(dir, 'crudehaul.js'), 'var Module = {};\n'.repeat(200));
    fs.writeFileSync(path.join(dir, 'crudehaul.wasm'), wasm);
    fs.writeFileSync(path.join(dir, 'crudehaul.data'), Buffer.alloc(5000, 1));
    fs.writeFileSync(path.join(dir, 'manifest.webmanifest'), '{"name":"Crude Haul"}');
    fs.writeFileSync(path.join(dir, 'icons', 'icon.svg'), '<svg xmlns="http://www.w3.org/2000/svg"/>');
    fs.writeFileSync(path.join(dir, 'icons', 'icon.png'), Buffer.from('89504e470d0a1a0a', 'hex'));
    fs.symlinkSync(path.join(top, 'secret.txt'), path.join(dir, 'link.txt'));
    served = await start({ dir });
  });

  after(async () => {
    await served?.close();
    fs.rmSync(top, { recursive: true, force: true });
  });

  test('binds to loopback on a free port by default', () => {
    assert.match(served.url, /^http:\/\/127\.0\.0\.1:\d+\/$/);
    assert.equal(served.server.address().address, '127.0.0.1');
    assert.notEqual(served.port, 0);
  });

  test('each file goes out with its type and caching rule', async () => {
    const cases = [
      ['/', 'text/html; charset=utf-8', 'no-cache'],
      ['/index.html', 'text/html; charset=utf-8', 'no-cache'],
      ['/sw.js', 'text/javascript; charset=utf-8', 'no-cache'],
      ['/version.json', 'application/json; charset=utf-8', 'no-cache'],
      ['/crudehaul.js', 'text/javascript; charset=utf-8', undefined],
      ['/crudehaul.wasm', 'application/wasm', undefined],
      ['/crudehaul.data', 'application/octet-stream', undefined],
      ['/manifest.webmanifest', 'application/manifest+json; charset=utf-8', undefined],
      ['/icons/icon.svg', 'image/svg+xml', undefined],
      ['/icons/icon.png', 'image/png', undefined],
      ['/crudehaul.wasm?v=3', 'application/wasm', undefined],
    ];
    for (const [target, type, cache] of cases) {
      const r = await fetch(served.url + target.slice(1));
      assert.equal(r.status, 200, target);
      assert.equal(r.headers.get('content-type'), type, target);
      assert.equal(r.headers.get('cache-control') ?? undefined, cache, target);
    }
    const bytes = Buffer.from(await (await fetch(served.url + 'crudehaul.wasm')).arrayBuffer());
    assert.deepEqual(bytes, wasm);
  });

  test('compresses for a client that takes gzip, and only for one', async () => {
    const plain = await rawGet(served.port, '/crudehaul.wasm');
    assert.equal(plain.headers['content-encoding'], undefined);
    assert.deepEqual(plain.body, wasm);

    for (const accept of ['gzip', 'br, gzip;q=0.8', 'deflate, gzip']) {
      const zipped = await rawGet(served.port, '/crudehaul.wasm', { 'Accept-Encoding': accept });
      assert.equal(zipped.headers['content-encoding'], 'gzip', accept);
      assert.equal(zipped.headers.vary, 'Accept-Encoding');
      assert.equal(Number(zipped.headers['content-length']), zipped.body.length);
      assert.ok(zipped.body.length < wasm.length / 4, `gzip made ${zipped.body.length} bytes of ${wasm.length}`);
      assert.deepEqual(zlib.gunzipSync(zipped.body), wasm);
    }
    const refused = await rawGet(served.port, '/crudehaul.wasm', { 'Accept-Encoding': 'gzip;q=0' });
    assert.equal(refused.headers['content-encoding'], undefined);
    // A PNG is compressed already.
    const png = await rawGet(served.port, '/icons/icon.png', { 'Accept-Encoding': 'gzip' });
    assert.equal(png.headers['content-encoding'], undefined);
  });

  test('a changed file is compressed again, not served from the cache', async () => {
    const file = path.join(dir, 'crudehaul.js');
    const first = await rawGet(served.port, '/crudehaul.js', { 'Accept-Encoding': 'gzip' });
    fs.writeFileSync(file, 'var Module = { changed: true };\n'.repeat(100));
    fs.utimesSync(file, new Date(), new Date(Date.now() + 5000));
    const second = await rawGet(served.port, '/crudehaul.js', { 'Accept-Encoding': 'gzip' });
    assert.notEqual(first.headers.etag, second.headers.etag);
    assert.equal(zlib.gunzipSync(second.body).toString(), fs.readFileSync(file, 'utf8'));
  });

  test('an unchanged file is not sent twice to a client that has it', async () => {
    const first = await rawGet(served.port, '/crudehaul.data');
    const again = await rawGet(served.port, '/crudehaul.data', { 'If-None-Match': first.headers.etag });
    assert.equal(again.status, 304);
    assert.equal(again.body.length, 0);
  });

  test('lists no folder and finds no missing file', async () => {
    for (const target of ['/icons/', '/empty/', '/empty', '/missing.js', '/icons/missing.svg']) {
      const r = await rawGet(served.port, target);
      assert.equal(r.status, 404, target);
      assert.doesNotMatch(r.body.toString(), /icon\.svg|icon\.png/, target);
    }
  });

  test('hostile paths are refused and never read outside the folder', async () => {
    const hostile = [
      '/../secret.txt',
      '/icons/../../secret.txt',
      '/%2e%2e/secret.txt',
      '/%2E%2E/secret.txt',
      '/.%2e/secret.txt',
      '/icons/%2e%2e/%2e%2e/secret.txt',
      '/%2e%2e%2fsecret.txt',
      '/icons%2f..%2f..%2fsecret.txt',
      '/..%5csecret.txt',
      '/%5c..%5csecret.txt',
      '/..\\secret.txt',
      '/index.html%00.png',
      '/%00',
      '/' + path.join(top, 'secret.txt'),
      '/%2f' + encodeURIComponent(path.join(top, 'secret.txt').slice(1)),
      '//' + path.join(top, 'secret.txt').slice(1),
      '/link.txt',
      '/%',
      '/%e0%a4%a',
      'secret.txt',
    ];
    for (const target of hostile) {
      const r = await rawGet(served.port, target);
      assert.ok([400, 403, 404].includes(r.status), `${target}: expected 400, 403 or 404, got ${r.status}`);
      assert.ok(!r.body.toString('latin1').includes(SECRET), `${target}: served the file outside the folder`);
    }
    // The path check refuses them itself, before any file is looked up; only
    // the link and the absolute paths (which stay inside) get that far.
    const lookedUp = new Set(['/link.txt', '/' + path.join(top, 'secret.txt'), '/%2f' + encodeURIComponent(path.join(top, 'secret.txt').slice(1)), '//' + path.join(top, 'secret.txt').slice(1)]);
    for (const target of hostile.filter((t) => !lookedUp.has(t))) {
      const verdict = resolveRequestPath(served.root, target);
      assert.ok([400, 403].includes(verdict.status), `${target}: expected a refusal, got ${JSON.stringify(verdict)}`);
    }
    for (const target of lookedUp) {
      const { file } = resolveRequestPath(served.root, target);
      assert.ok(file.startsWith(served.root + path.sep), `${target}: resolved to ${file}, outside ${served.root}`);
    }
    // The same paths that stay inside are served.
    for (const target of ['/icons/../index.html', '/./index.html', '/icons/./icon.svg', '/%69ndex.html']) {
      const r = await rawGet(served.port, target);
      assert.equal(r.status, 200, target);
    }
  });

  test('only reads: other methods are refused', async () => {
    const r = await fetch(served.url + 'index.html', { method: 'POST', body: 'x' });
    assert.equal(r.status, 405);
    assert.equal(r.headers.get('allow'), 'GET, HEAD');
    const head = await rawGet(served.port, '/crudehaul.wasm', {}, 'HEAD');
    assert.equal(head.status, 200);
    assert.equal(Number(head.headers['content-length']), wasm.length);
    assert.equal(head.body.length, 0);
  });

  test('the command line prints where it serves and refuses bad input in one line', async () => {
    const run = (args, { until } = {}) =>
      new Promise((resolve) => {
        const child = execFile(process.execPath, [SERVE, ...args], { timeout: 10_000 }, (error, stdout, stderr) =>
          resolve({ code: error ? error.code ?? error.signal : 0, stdout, stderr }),
        );
        if (until) child.stdout.on('data', (d) => until.test(d) && child.kill('SIGTERM'));
      });
    const ok = await run([dir, '--port', '0'], { until: /serving/ });
    const first = ok.stdout.split('\n')[0];
    assert.match(first, new RegExp(`^serving ${fs.realpathSync(dir).replace(/[.*+?^${}()|[\]\\]/g, '\\$&')} at http://127\\.0\\.0\\.1:\\d+/$`));

    const bad = [
      [['--port', 'eighty'], /^serve: --port eighty: expected a port number from 0 to 65535\n$/],
      [['--port'], /^serve: --port needs a value\n$/],
      [['--colour'], /^serve: unknown option --colour/],
      [[path.join(top, 'nowhere')], /^serve: .*nowhere: no such folder\n$/],
      [[path.join(top, 'secret.txt')], /^serve: .*secret\.txt: not a folder\n$/],
      [[dir, '--port', String(served.port)], /^serve: 127\.0\.0\.1:\d+ is already in use\n$/],
    ];
    for (const [args, message] of bad) {
      const r = await run(args);
      assert.notEqual(r.code, 0, args.join(' '));
      assert.match(r.stderr, message, args.join(' '));
      assert.equal(r.stderr.trim().split('\n').length, 1, args.join(' '));
    }
  });
});
