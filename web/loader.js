// Starts the game on a page: checks what the browser can do, downloads the program and what the title
// page needs with a loading bar, then runs it. Sounds follow once the title page is up.
//
// The page sets, on this script's tag:
//   data-package-build="true"   the game runs inside a host page that receives its messages
//   data-host-origins="..."     space-separated origins of that host page ("self": this page's own)
(function () {
  'use strict';

  var tag = document.currentScript;
  var settings = {
    packageBuild: tag.dataset.packageBuild === 'true',
    hostOrigins: (tag.dataset.hostOrigins || 'self').split(/\s+/).filter(Boolean).map(function (o) {
      return o === 'self' ? window.location.origin : o;
    }),
  };

  var loading = document.getElementById('loading');
  var bar = document.getElementById('loading-bar');
  var percent = document.getElementById('loading-percent');
  var canvas = document.getElementById('canvas');

  var failed = false;

  function fail(message) {
    failed = true;
    var box = document.getElementById('message');
    box.querySelector('p').textContent = message;
    box.hidden = false;
    loading.hidden = true;
  }

  function notice(message) {
    var n = document.getElementById('notice');
    n.querySelector('span').textContent = message;
    n.querySelector('button').onclick = function () { n.hidden = true; };
    n.hidden = false;
  }

  function progress(fraction) {
    var p = Math.max(0, Math.min(100, Math.floor(fraction * 100)));
    bar.style.width = p + '%';
    percent.textContent = p + '%';
    loading.setAttribute('aria-valuenow', String(p));
  }

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    fail('This browser cannot run the game: WebAssembly is switched off or not supported. ' +
         'Try a current version of Chrome, Firefox, Safari or Edge.');
    return;
  }
  // The probe has a canvas of its own, given back at once: the game's canvas gets its context, with the
  // game's settings, from the game.
  var probe = document.createElement('canvas').getContext('webgl');
  if (!probe) {
    fail('This browser cannot draw the game: WebGL is switched off or not supported. ' +
         'Turn on hardware acceleration in the browser settings, or try another browser.');
    return;
  }
  var release = probe.getExtension('WEBGL_lose_context');
  if (release) release.loseContext();
  probe = null;

  // The body of `url`, counting its bytes as they arrive.
  function download(url, onBytes) {
    return fetch(url).then(function (r) {
      if (!r.ok) throw new Error(url + ': HTTP ' + r.status);
      if (!r.body || !r.body.getReader) return r.arrayBuffer().then(function (b) { onBytes(b.byteLength); return b; });
      var reader = r.body.getReader(), parts = [], size = 0;
      function pump() {
        return reader.read().then(function (step) {
          if (step.done) {
            var out = new Uint8Array(size), at = 0;
            parts.forEach(function (p) { out.set(p, at); at += p.length; });
            return out.buffer;
          }
          parts.push(step.value);
          size += step.value.length;
          onBytes(step.value.length);
          return pump();
        });
      }
      return pump();
    });
  }

  function image(path, bytes) {
    var type = /\.svg$/i.test(path) ? 'image/svg+xml' : /\.png$/i.test(path) ? 'image/png' : '';
    var img = new Image();
    img.src = URL.createObjectURL(new Blob([bytes], {type: type}));
    return img.decode().then(function () { return img; }, function () {
      console.warn('image could not be read: ' + path);
      return null;
    });
  }

  var content = 'content/';
  fetch('manifest.json').then(function (r) {
    if (!r.ok) throw new Error('manifest.json: HTTP ' + r.status);
    return r.json();
  }).then(function (manifest) {
    var total = manifest.js.bytes + manifest.wasm.bytes + manifest.pack.bytes +
                manifest.boot.reduce(function (n, f) { return n + f.bytes; }, 0);
    var got = 0;
    var count = function (n) { got += n; progress(total > 0 ? got / total : 1); };
    var images = new Map(), files = {}, decoding = [];
    var take = function (path, bytes) {
      if (/\.(svg|png)$/i.test(path)) {
        decoding.push(image(path, bytes).then(function (img) { if (img) images.set(path, img); }));
      } else {
        files['/content/' + path] = bytes;
      }
    };
    var js = download(manifest.js.path, count);
    var wasm = download(manifest.wasm.path, count);
    var pack = download(content + manifest.pack.path, count).then(function (bytes) {
      var texts = JSON.parse(new TextDecoder().decode(bytes));
      Object.keys(texts).forEach(function (path) { take(path, new TextEncoder().encode(texts[path])); });
    });
    var others = Promise.all(manifest.boot.map(function (f) {
      return download(content + f.path, count).then(function (bytes) { take(f.path, new Uint8Array(bytes)); });
    }));
    return Promise.all([js, wasm, pack, others]).then(function (done) {
      return Promise.all(decoding).then(oneTab).then(function () { start(manifest, done[0], done[1], images, files); });
    });
  }).catch(function (e) {
    fail('The game could not be downloaded (' + e.message + '). Check the connection and reload the page.');
  });

  // One tab plays at a time (tabs.js): this one starts when it may, and stops when another takes over,
  // once its last save is kept (a program still loading is waited for).
  function oneTab() {
    return window.latchkeyTabs ? window.latchkeyTabs.claim(stopHere) : Promise.resolve();
  }
  function stopHere() {
    return new Promise(function wait(resolve) {
      if (window.Module && window.Module.latchkeyStop) resolve(window.Module.latchkeyStop());
      else if (failed) resolve();
      else setTimeout(function () { wait(resolve); }, 50);
    });
  }

  var DRAWING_PAUSED = 'The browser has paused the game\'s picture. It comes back by itself; if it does not, ' +
                       'reload the page: your progress is saved.';
  var drawingTimer = null;

  function start(manifest, jsBytes, wasmBytes, images, files) {
    window.Module = {
      canvas: canvas,
      latchkey: settings,
      latchkeyImages: images,
      latchkeyFiles: files,
      latchkeyContentUrl: content,
      latchkeyHost: window.latchkeyPageHost,
      instantiateWasm: function (imports, done) {
        WebAssembly.instantiate(wasmBytes, imports).then(function (r) { done(r.instance); }, function (e) {
          fail('The game could not start in this browser (' + e + ').');
        });
        return {};
      },
      latchkeyStorage: function (ok, why) {
        if (!ok) {
          notice('This browser keeps no saved games here (' + (why || 'storage refused') +
                 '). You can play, but progress is lost when the page closes.');
        }
      },
      latchkeyReady: function () {
        loading.hidden = true;
        canvas.focus();
        // What the title page does not need comes now.
        var later = manifest.later.map(function (f) { return f.path; });
        if (window.Module.latchkeyAudio) window.Module.latchkeyAudio.preload(later.filter(function (p) {
          return /\.ogg$/i.test(p);
        }));
        document.documentElement.dataset.ready = 'true';
        // Kept for play without a network from now on (offline.js).
        if (window.latchkeyOffline) window.latchkeyOffline.start();
      },
      // The browser took the drawing context away (phones do, under memory pressure); the game waits
      // for it. Said on the page only when the wait is long.
      latchkeyDrawing: function (live) {
        clearTimeout(drawingTimer);
        if (!live) {
          drawingTimer = setTimeout(function () { notice(DRAWING_PAUSED); }, 5000);
        } else if (document.getElementById('notice').querySelector('span').textContent === DRAWING_PAUSED) {
          document.getElementById('notice').hidden = true;
        }
      },
      latchkeyFailed: fail,
      print: function (t) { console.log(t); },
      printErr: function (t) { console.warn(t); },
      onAbort: function (what) { fail('The game stopped because of an error (' + what + '). Reload the page.'); },
    };
    var script = document.createElement('script');
    script.src = URL.createObjectURL(new Blob([jsBytes], {type: 'text/javascript'}));
    script.onerror = function () { fail('The game could not start in this browser.'); };
    document.body.appendChild(script);
  }
})();
