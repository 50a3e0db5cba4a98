#!/usr/bin/env node
// Stamps a built web folder: a version from the bytes of every shipped file,
// OUTDIR/sw.js from the web/sw.js template with that version and the list of
// files to precache (each with its sha-256 for the worker to check), and
// OUTDIR/version.json (the version and each file's size). Same bytes in, same
// bytes out.
//   node tools/web/stamp.mjs OUTDIR [TEMPLATE]
import { createHash } from 'node:crypto';
import { closeSync, existsSync, openSync, readFileSync, readSync, readdirSync, renameSync, statSync, writeFileSync } from 'node:fs';
import { dirname, join, relative, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));

function fail(message) {
  process.stderr.write(`stamp: ${message}\n`);
  process.exit(1);
}

// Written here, fetched fresh (sw.js by the browser's update check), or
// compressed twins of files already listed: none of them is precached.
function shipped(rel) {
  if (rel === 'sw.js' || rel === 'version.json') return false;
  if (rel.split('/').some((part) => part.startsWith('.'))) return false;
  return !/\.(br|gz|map|tmp)$/.test(rel);
}

function listFiles(dir) {
  const out = [];
  const walk = (at) => {
    for (const name of readdirSync(at)) {
      const full = join(at, name);
      const rel = relative(dir, full).split(sep).join('/');
      let st;
      try {
        st = statSync(full);
      } catch (e) {
        fail(`${join(outArg, rel)}: ${e.code === 'ENOENT' ? 'a link to nothing' : e.message}`);
      }
      if (st.isDirectory()) {
        if (!name.startsWith('.')) walk(full);
      } else if (st.isFile() && shipped(rel)) {
        out.push(rel);
      }
    }
  };
  walk(dir);
  // Code-unit order, the same on every machine and locale.
  return out.sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
}

function hashFile(path) {
  const hash = createHash('sha256');
  const buffer = Buffer.allocUnsafe(1 << 20);
  const fd = openSync(path, 'r');
  try {
    for (let n; (n = readSync(fd, buffer, 0, buffer.length, null)) > 0;) hash.update(buffer.subarray(0, n));
  } finally {
    closeSync(fd);
  }
  return hash.digest();
}

function stampLine(template, key, value, templatePath) {
  const pattern = new RegExp(`^(const [A-Z]+ = ).*(; // @stamp ${key})$`, 'm');
  const lines = template.split('\n').filter((l) => pattern.test(l));
  if (lines.length !== 1) {
    fail(`${templatePath}: expected one line ending "; // @stamp ${key}", found ${lines.length}`);
  }
  return template.replace(pattern, (_, head, tail) => head + value + tail);
}

function writeAtomic(path, text) {
  const tmp = `${path}.tmp`;
  writeFileSync(tmp, text);
  renameSync(tmp, path);
}

const [outArg, templateArg, extra] = process.argv.slice(2);
if (!outArg || extra !== undefined) fail('usage: node tools/web/stamp.mjs OUTDIR [TEMPLATE]');
const outDir = resolve(outArg);
if (!existsSync(outDir) || !statSync(outDir).isDirectory()) fail(`${outArg}: no such folder`);
const templatePath = resolve(templateArg || join(here, '..', '..', 'web', 'sw.js'));
if (!existsSync(templatePath)) fail(`${templatePath}: service worker template not found`);

if (!existsSync(join(outDir, 'index.html'))) fail(`${outArg}: no index.html, so this is not a built web folder`);
const files = listFiles(outDir);

const template = readFileSync(templatePath, 'utf8');
const manifest = createHash('sha256');
const integrity = {};
const sizes = {};
let bytes = 0;
for (const rel of files) {
  const digest = hashFile(join(outDir, rel));
  integrity[rel] = `sha256-${digest.toString('base64')}`;
  sizes[rel] = statSync(join(outDir, rel)).size;
  bytes += sizes[rel];
  manifest.update(`${digest.toString('hex')}  ${rel}\n`);
}
// The worker's own code is part of the version too.
manifest.update(`${createHash('sha256').update(template).digest('hex')}  sw.js\n`);
const version = manifest.digest('hex').slice(0, 12);

let sw = stampLine(template, 'version', JSON.stringify(version), templatePath);
sw = stampLine(sw, 'files', JSON.stringify(files), templatePath);
sw = stampLine(sw, 'integrity', JSON.stringify(integrity), templatePath);
writeAtomic(join(outDir, 'sw.js'), sw);
// The sizes let the page show real progress where a server compresses on
// the fly, since a compressed Content-Length says nothing about the bytes read.
writeAtomic(join(outDir, 'version.json'), `${JSON.stringify({ version, sizes })}\n`);
process.stdout.write(`stamp: version ${version}, ${files.length} files (${(bytes / 1e6).toFixed(1)} MB) precached by ${join(outArg, 'sw.js')}\n`);
