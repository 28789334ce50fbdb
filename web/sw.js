// The service worker: the site's files cached on the first visit, then served from the cache,
// so that the programs run without network. A new build has a new cache name (the files' hash),
// which replaces the old cache when it takes over.
'use strict';

const CACHE = 'floxen-@SITE_VERSION@';
const FILES = @SITE_FILES@;

self.addEventListener('install', (e) => {
  e.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (e) => {
  e.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('floxen-') && n !== CACHE)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The cache first (a page's address may carry parameters: the page is the same file), the
// network for anything the cache lacks.
self.addEventListener('fetch', (e) => {
  if (e.request.method !== 'GET') return;
  e.respondWith(caches.open(CACHE)
    .then((c) => c.match(e.request, { ignoreSearch: true }))
    .then((hit) => hit || fetch(e.request)));
});
