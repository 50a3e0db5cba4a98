#!/usr/bin/env node
// Serves the built web game from one folder, for a desktop browser, a phone on
// the same network, or the browser tests (which import start()).
//   node tools/web/serve.mjs [DIR] [--host ADDRESS] [--port N]
// DIR defaults to build-web/web; --host 0.0.0.0 lets a phone reach it;
// --port 0 (the default) picks a free port.
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json; charset=utf-8',
  '.webmanifest': 'application/manifest+json; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.jpeg': 'image/jpeg',
  '.webp': 'image/webp',
  '.ico': 'image/x-icon',
  '.txt': 'text/plain; charset=utf-8',
  '.map': 'application/json; charset=utf-8',
  '.ogg': 'audio/ogg',
  '.wav': 'audio/wav',
  '.ttf': 'font/ttf',
  '.woff2': 'font/woff2',
};
// Already compressed: gzip would only cost time.
const STORED = new Set(['.png', '.jpg', '.jpeg', '.webp', '.ogg', '.woff2']);
// Fetched again on every load, so a new build shows at once.
const ALWAYS_REVALIDATE = new Set(['index.html', 'sw.js', 'version.json']);

export function contentType(file) {
  const base = path.basename(file);
  if (base === 'manifest.json') return 'application/manifest+json; charset=utf-8';
  return TYPES[path.extname(base).toLowerCase()] || 'application/octet-stream';
}

// The file under `root` that the request path names, or {status} when the path
// is malformed (400) or reaches outside the folder (403).
export function resolveRequestPath(root, rawUrl) {
  const pathname = rawUrl.split(/[?#]/, 1)[0];
  if (!pathname.startsWith('/')) return { status: 400 };
  let decoded;
  try {
    decoded = decodeURIComponent(pathname);
  } catch {
    return { status: 400 };
  }
  // Browsers send neither; on another system "\" would be a separator.
  if (decoded.includes('\0') || decoded.includes('\\')) return { status: 403 };
  // Resolved from the folder rather than from "/", so a ".." past the top is
  // seen instead of being clamped away.
  const file = path.resolve(root, '.' + decoded);
  if (!isInside(root, file)) return { status: 403 };
  return { file, trailingSlash: decoded.endsWith('/') };
}

export async function start({ dir, host = '127.0.0.1', port = 0, log = () => {} } = {}) {
  if (!dir) throw new Error('start: no folder given');
  let root;
  try {
    root = fs.realpathSync(dir);
  } catch {
    throw new Error(`${dir}: no such folder`);
  }
  if (!fs.statSync(root).isDirectory()) throw new Error(`${dir}: not a folder`);
  const gzipCache = new Map(); // file -> {key, body}

  const server = http.createServer((req, res) => {
    handle(req, res).catch((e) => {
      log(`${req.method} ${req.url}: ${e.message}`);
      if (!res.headersSent) send(res, 500, 'internal error\n');
      else res.destroy();
    });
  });

  async function handle(req, res) {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.setHeader('Allow', 'GET, HEAD');
      return send(res, 405, 'method not allowed\n');
    }
    const target = resolveRequestPath(root, req.url);
    if (target.status) return send(res, target.status, target.status === 403 ? 'forbidden\n' : 'bad request\n');
    let file = await realInside(root, target.file);
    if (!file) return send(res, 404, 'not found\n');
    let stat = await fs.promises.stat(file);
    if (stat.isDirectory()) {
      // No listings: a folder shows only its index.html.
      const index = await realInside(root, path.join(file, 'index.html'));
      if (!index) return send(res, 404, 'not found\n');
      if (!target.trailingSlash) {
        res.setHeader('Location', req.url.split(/[?#]/, 1)[0] + '/');
        return send(res, 301, 'moved\n');
      }
      file = index;
      stat = await fs.promises.stat(file);
    }
    if (!stat.isFile()) return send(res, 404, 'not found\n');

    const etag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}"`;
    const ext = path.extname(file).toLowerCase();
    res.setHeader('Content-Type', contentType(file));
    res.setHeader('X-Content-Type-Options', 'nosniff');
    res.setHeader('ETag', etag);
    res.setHeader('Vary', 'Accept-Encoding');
    if (ALWAYS_REVALIDATE.has(path.basename(file))) res.setHeader('Cache-Control', 'no-cache');
    if (req.headers['if-none-match'] === etag) return send(res, 304);

    let body = await fs.promises.readFile(file);
    if (!STORED.has(ext) && acceptsGzip(req.headers['accept-encoding'])) {
      const cached = gzipCache.get(file);
      if (cached && cached.etag === etag) body = cached.body;
      else {
        body = await new Promise((resolve, reject) => zlib.gzip(body, (e, out) => (e ? reject(e) : resolve(out))));
        gzipCache.set(file, { etag, body });
      }
      res.setHeader('Content-Encoding', 'gzip');
    }
    res.setHeader('Content-Length', body.length);
    res.writeHead(200);
    res.end(req.method === 'HEAD' ? undefined : body);
  }

  await new Promise((resolve, reject) => {
    server.once('error', (e) => {
      reject(new Error(e.code === 'EADDRINUSE' ? `${host}:${port} is already in use` : `cannot listen on ${host}:${port}: ${e.message}`));
    });
    server.listen(port, host, resolve);
  });
  const bound = server.address().port;
  const shownHost = host === '0.0.0.0' || host === '::' ? '127.0.0.1' : host.includes(':') ? `[${host}]` : host;
  return {
    url: `http://${shownHost}:${bound}/`,
    port: bound,
    root,
    server,
    close: () =>
      new Promise((resolve) => {
        server.close(() => resolve());
        server.closeAllConnections();
      }),
  };
}

function acceptsGzip(header = '') {
  return header.split(',').some((part) => {
    const [name, ...params] = part.trim().split(';');
    if (name.trim().toLowerCase() !== 'gzip') return false;
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    return !q || Number(q.slice(2)) > 0;
  });
}

// The real path of `file` when it exists and lies inside `root` (links
// followed), so no link in the folder can hand out a file from elsewhere.
async function realInside(root, file) {
  let real;
  try {
    real = await fs.promises.realpath(file);
  } catch {
    return null;
  }
  return isInside(root, real) ? real : null;
}

function isInside(root, file) {
  const relative = path.relative(root, file);
  return relative !== '..' && !relative.startsWith('..' + path.sep) && !path.isAbsolute(relative);
}

function send(res, status, text) {
  if (text) {
    res.setHeader('Content-Type', 'text/plain; charset=utf-8');
    res.setHeader('Content-Length', Buffer.byteLength(text));
  }
  res.writeHead(status);
  res.end(text);
}

function networkAddresses() {
  const found = [];
  for (const list of Object.values(os.networkInterfaces())) {
    for (const a of list || []) if (a.family === 'IPv4' && !a.internal) found.push(a.address);
  }
  return found;
}

export function parseArgs(argv) {
  const options = { dir: null, host: '127.0.0.1', port: 0 };
  for (let i = 0; i < argv.length; i++) {
    const arg = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) throw new Error(`${arg} needs a value`);
      return argv[++i];
    };
    if (arg === '--host') options.host = value();
    else if (arg === '--port') {
      const text = value();
      if (!/^\d+$/.test(text) || Number(text) > 65535) throw new Error(`--port ${text}: expected a port number from 0 to 65535`);
      options.port = Number(text);
    } else if (arg === '--help' || arg === '-h') options.help = true;
    else if (arg.startsWith('-')) throw new Error(`unknown option ${arg} (expected --host ADDRESS, --port N)`);
    else if (options.dir) throw new Error(`one folder only, got ${options.dir} and ${arg}`);
    else options.dir = arg;
  }
  return options;
}

async function main() {
  let options;
  try {
    options = parseArgs(process.argv.slice(2));
  } catch (e) {
    console.error(`serve: ${e.message}`);
    process.exit(2);
  }
  if (options.help) {
    console.log('usage: node tools/web/serve.mjs [DIR] [--host ADDRESS] [--port N]');
    return;
  }
  const here = path.dirname(fileURLToPath(import.meta.url));
  const dir = options.dir || path.join(here, '..', '..', 'build-web', 'web');
  let served;
  try {
    served = await start({ dir, host: options.host, port: options.port, log: (line) => console.error(`serve: ${line}`) });
  } catch (e) {
    console.error(`serve: ${e.message}`);
    process.exit(1);
  }
  console.log(`serving ${served.root} at ${served.url}`);
  if (options.host === '0.0.0.0') {
    for (const address of networkAddresses()) console.log(`  on this network: http://${address}:${served.port}/`);
    // Service workers and Web Locks need a secure origin, which plain http on
    // a network address is not.
    console.log('  (over plain http on a network address the page has no offline copy or tab lock)');
  }
  const stop = () => served.close().then(() => process.exit(0));
  process.on('SIGINT', stop);
  process.on('SIGTERM', stop);
}

if (process.argv[1] && fs.realpathSync(process.argv[1]) === fileURLToPath(import.meta.url)) main();
