// Keeps every file of one version of the game, so it starts and plays with the network gone. A new
// version is fetched whole beside the old one and checked file by file; it takes over once no page of
// the old one is open, or when the last one reloads. The old version plays on until then. Saves live
// in IndexedDB, apart from these files, and carry over.
'use strict';

var VERSION = '@VERSION@';
// Every file of this version, relative to the worker, with its SHA-256.
var FILES = @FILES@;
var CACHE = 'latchkey-' + VERSION;
var BASE = new URL('./', self.location).href;
var KEPT = new Map(FILES.map(function (f) { return [BASE + f[0], f[1]]; }));

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), function (b) { return b.toString(16).padStart(2, '0'); }).join('');
}

// The file as this version has it; from the browser's own cache when that copy is the right one.
function fetchChecked(url, sha) {
  var attempt = function (mode) {
    return fetch(new Request(url, {cache: mode})).then(function (r) {
      if (!r.ok) throw new Error(url + ': HTTP ' + r.status);
      return r.clone().arrayBuffer().then(function (bytes) {
        return crypto.subtle.digest('SHA-256', bytes);
      }).then(function (digest) {
        if (hex(digest) === sha) return r;
        if (mode === 'default') return attempt('reload');
        throw new Error(url + ' is not the file of version ' + VERSION);
      });
    });
  };
  return attempt('default');
}

self.addEventListener('install', function (e) {
  e.waitUntil(caches.open(CACHE).then(function (cache) {
    return Promise.all(Array.from(KEPT, function (entry) {
      return fetchChecked(entry[0], entry[1]).then(function (r) { return cache.put(entry[0], r); });
    }));
  }));
});

self.addEventListener('activate', function (e) {
  e.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) { return n.indexOf('latchkey-') === 0 && n !== CACHE; })
                            .map(function (n) { return caches.delete(n); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('message', function (e) {
  if (e.data === 'take over') self.skipWaiting();
});

// A reload of the last page of this version, with a new version waiting: the new one is told to take
// over and the page loads again, from it. (It cannot take over while this answer is pending, so the
// answer is a page that reloads at once.) Tried once in a while only: should the new one not take over,
// the old version is served as before.
var handedOverAt = 0;

function handOver(waiting) {
  handedOverAt = Date.now();
  waiting.postMessage('take over');
  return new Response('<!doctype html><meta http-equiv="refresh" content="0"><title>Latchkey</title>',
                      {headers: {'Content-Type': 'text/html; charset=utf-8', 'Cache-Control': 'no-store'}});
}

self.addEventListener('fetch', function (e) {
  var request = e.request;
  if (request.method !== 'GET') return;
  var url = new URL(request.url);
  url.search = '';
  url.hash = '';
  var key = url.href === BASE ? BASE + 'index.html' : url.href;
  if (!KEPT.has(key)) return;  // anything else goes to the network as usual
  var kept = function () {
    return caches.open(CACHE).then(function (cache) { return cache.match(key); }).then(function (r) {
      return r || fetch(request);
    });
  };
  var waiting = self.registration.waiting;
  if (request.mode === 'navigate' && waiting && Date.now() - handedOverAt > 5000) {
    e.respondWith(self.clients.matchAll({type: 'window'}).then(function (open) {
      return open.length <= 1 ? handOver(waiting) : kept();
    }));
    return;
  }
  e.respondWith(kept());
});
