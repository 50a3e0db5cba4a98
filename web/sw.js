// Keeps one whole version of the game on the device so it plays offline.
// tools/web/stamp.mjs fills in the three lines marked @stamp at build time;
// unstamped (a plain copy of web/), it caches nothing and everything comes
// from the network.
'use strict';
const VERSION = 'dev'; // @stamp version
const FILES = []; // @stamp files
const INTEGRITY = {}; // @stamp integrity

const CACHE = `crudehaul-${VERSION}`;
const scope = new URL(self.registration.scope);
const byPath = new Map(FILES.map((f) => [new URL(f, scope).pathname, f]));

// All or nothing: every file is checked against the hash it was built with,
// and one failure throws the whole cache away, so a version half uploaded
// or half downloaded never serves.
async function precache() {
  const cache = await caches.open(CACHE);
  try {
    await Promise.all(FILES.map(async (file) => {
      const url = new URL(file, scope);
      const response = await fetch(url, { cache: 'no-cache', integrity: INTEGRITY[file] || '' });
      if (!response.ok) throw new Error(`${file}: HTTP ${response.status}`);
      // A redirected response cannot answer a navigation, so keep only its body.
      const keep = response.redirected
        ? new Response(await response.blob(), { status: response.status, statusText: response.statusText, headers: response.headers })
        : response;
      await cache.put(url, keep);
    }));
  } catch (e) {
    await caches.delete(CACHE);
    throw e;
  }
}

self.addEventListener('install', (event) => {
  // No skipWaiting: a tab running the old version keeps it until it closes.
  event.waitUntil(precache());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('crudehaul-') && name !== CACHE) await caches.delete(name);
    }
  })());
});

self.addEventListener('message', (event) => {
  if (event.data && event.data.type === 'skipWaiting') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== scope.origin) return;
  let file = byPath.get(url.pathname);
  if (!file && request.mode === 'navigate' && url.pathname === scope.pathname) file = 'index.html';
  if (!file || !byPath.has(new URL(file, scope).pathname)) return; // not ours: the network
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(new URL(file, scope), { ignoreSearch: true });
    return hit || fetch(request);
  })());
});
