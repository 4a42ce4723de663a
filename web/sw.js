// The page's service worker: it keeps every file of one build in a cache of that build's own,
// so a second visit starts with no network at all. Files whose name carries their version
// (name.HASH.ext) never change, so they come from the cache first; the page itself is asked
// of the network first (a new build is seen at once) and the cached one answers when there
// is none. A new build's worker fills its own cache and drops the older ones.
// The build writes the list and the cache's name into the copy it serves.
const cacheName = 'shmup-' + '@VERSION@';
const files = ['shmup.html' /* @FILES@ */];
const versioned = /\.[0-9a-f]{12}\.[a-z]+$/;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName).then((c) => c.addAll(files)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith('shmup-') && n !== cacheName)
                                        .map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  if (versioned.test(url.pathname)) {
    event.respondWith(caches.open(cacheName).then((c) => c.match(request))
                          .then((hit) => hit || fetch(request)));
    return;
  }
  // the page (at any address: its query picks a scene) and the other unversioned files
  const fallback = () => caches.open(cacheName).then((c) => request.mode === 'navigate'
      ? c.match('shmup.html')
      : c.match(request, { ignoreSearch: true }))
      .then((hit) => hit || Response.error());
  event.respondWith(fetch(request).catch(fallback));
});
