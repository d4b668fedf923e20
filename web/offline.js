// Play without a network: once the game is up, a worker (sw.js) keeps every file of it in the browser.
// A new version found later is kept beside this one and starts at the next reload; the player is told.
(function () {
  'use strict';

  function told(message) {
    var n = document.getElementById('notice');
    if (!n) return;
    n.querySelector('span').textContent = message;
    n.querySelector('button').onclick = function () { n.hidden = true; };
    n.hidden = false;
  }

  function watch(registration) {
    var waiting = function (worker) {
      // Only an update waits: a first worker has no page it would replace.
      if (worker && navigator.serviceWorker.controller) {
        told('A new version of Latchkey is ready. It starts when you reload the page; your progress stays.');
      }
    };
    waiting(registration.waiting);
    registration.addEventListener('updatefound', function () {
      var worker = registration.installing;
      if (!worker) return;
      worker.addEventListener('statechange', function () {
        if (worker.state === 'installed') waiting(worker);
      });
    });
  }

  window.latchkeyOffline = {
    // Called once the title page is up, so keeping the files does not slow the first start.
    start: function () {
      if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
      navigator.serviceWorker.register('sw.js').then(watch, function (e) {
        console.warn('the game cannot be kept for play without a network here (' + e.message + ')');
      });
    },
  };
})();
