// Keeps the app's own files so that it opens without a network. Commands,
// media and the connectivity check always go to the network: offline they
// fail as they do in the desktop app.
'use strict';
// build-web writes the list of the app's files (hashed names) and its
// version here.
var VERSION = '__AULA_VERSION__';
var FILES = __AULA_FILES__;
var CACHE = 'aula-' + VERSION;

self.addEventListener('install', function (e) {
  e.waitUntil(caches.open(CACHE).then(function (c) { return c.addAll(FILES); }).then(function () {
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function (e) {
  e.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (k) { return k.startsWith('aula-') && k !== CACHE; })
      .map(function (k) { return caches.delete(k); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (e) {
  var url = new URL(e.request.url);
  if (e.request.method !== 'GET' || url.origin !== location.origin) return;
  var scope = new URL(self.registration.scope);
  if (!url.pathname.startsWith(scope.pathname)) return;
  // The page itself: the network first (a new version), the kept copy offline.
  if (url.pathname === scope.pathname || url.pathname.endsWith('/index.html')) {
    e.respondWith(fetch(e.request).then(function (r) {
      var copy = r.clone();
      if (r.ok) caches.open(CACHE).then(function (c) { c.put(scope.pathname, copy); });
      return r;
    }).catch(function () {
      return caches.match(scope.pathname).then(function (r) { return r || caches.match('index.html'); });
    }));
    return;
  }
  e.respondWith(caches.match(e.request).then(function (r) { return r || fetch(e.request); }));
});
