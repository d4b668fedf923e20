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

  // A picture's size from its header (an SVG's width and height in pixels, a PNG's IHDR), so the game can
  // lay it out before the browser has decoded it; null when the header does not say.
  function pictureSize(path, bytes) {
    if (/\.png$/i.test(path)) {
      if (bytes.length < 24 || bytes[12] !== 0x49 || bytes[13] !== 0x48 || bytes[14] !== 0x44 || bytes[15] !== 0x52) {
        return null;
      }
      var v = new DataView(bytes.buffer, bytes.byteOffset, 24);
      return v.getUint32(16) > 0 && v.getUint32(20) > 0 ? [v.getUint32(16), v.getUint32(20)] : null;
    }
    if (!/\.svg$/i.test(path)) return null;
    var head = new TextDecoder().decode(bytes.subarray(0, 4096));
    var tag = /<svg\b[^>]*>/i.exec(head);
    if (!tag) return null;
    var dim = function (name) {
      var m = new RegExp('\\s' + name + '\\s*=\\s*["\']\\s*([0-9]*\\.?[0-9]+)\\s*(px)?\\s*["\']').exec(tag[0]);
      return m ? parseFloat(m[1]) : 0;
    };
    var w = dim('width'), h = dim('height');
    return w > 0 && h > 0 ? [w, h] : null;
  }

  // The pictures of the game: each is decoded when the game first asks for it (the title page's before
  // it is shown), the rest one by one once the title page is up. Pictures the title page does not name
  // come in a pack of their own, fetched by `later` once one of them is asked for (the size of each is
  // in the manifest).
  function Pictures(later) {
    this.images = new Map();  // path -> decoded image
    this.waiting = new Map();  // path -> {bytes (null: in the later pack), type, size, decoded: a promise once asked}
    this.later = later;
    this.arriving = null;
  }
  Pictures.prototype.add = function (path, bytes, size) {
    var type = /\.svg$/i.test(path) ? 'image/svg+xml' : /\.png$/i.test(path) ? 'image/png' : '';
    this.waiting.set(path, {bytes: bytes, type: type, size: size || pictureSize(path, bytes), decoded: null});
  };
  // The later pack, asked for once; a failed download is asked for again by the next picture.
  Pictures.prototype.arrive = function () {
    var self = this;
    if (!this.arriving) {
      this.arriving = this.later().then(function (texts) {
        Object.keys(texts).forEach(function (path) {
          var w = self.waiting.get(path);
          if (w && !w.bytes) w.bytes = new TextEncoder().encode(texts[path]);
        });
      }, function (e) {
        console.warn('pictures not downloaded (' + e.message + ')');
        self.arriving = null;
      });
    }
    return this.arriving;
  };
  Pictures.prototype.size = function (path) {
    var img = this.images.get(path);
    if (img) return [img.naturalWidth || img.width, img.naturalHeight || img.height];
    var w = this.waiting.get(path);
    return w ? w.size : null;
  };
  // A promise of the decoded image, or of null when the browser cannot read it.
  Pictures.prototype.decode = function (path) {
    var img = this.images.get(path);
    if (img) return Promise.resolve(img);
    var w = this.waiting.get(path);
    if (!w) return Promise.resolve(null);
    if (!w.bytes) {
      var me = this;
      return this.arrive().then(function () {
        var now = me.waiting.get(path);
        if (now && !now.bytes) {
          if (me.arriving) {  // the pack came without it
            console.warn('image could not be read: ' + path);
            me.waiting.delete(path);
          }
          return null;
        }
        return me.decode(path);
      });
    }
    if (!w.decoded) {
      var self = this, el = new Image(), url = URL.createObjectURL(new Blob([w.bytes], {type: w.type}));
      el.src = url;
      w.decoded = el.decode().then(function () {
        self.images.set(path, el);
        self.waiting.delete(path);
        return el;
      }, function () {
        console.warn('image could not be read: ' + path);
        self.waiting.delete(path);
        URL.revokeObjectURL(url);
        return null;
      });
    }
    return w.decoded;
  };
  // Pictures whose size the header does not give are decoded before the game starts.
  Pictures.prototype.unsized = function () {
    var self = this, out = [];
    this.waiting.forEach(function (w, path) { if (!w.size) out.push(self.decode(path)); });
    return Promise.all(out);
  };
  Pictures.prototype.decodeRest = function () {
    var self = this, paths = Array.from(this.waiting.keys());
    var next = function () {
      if (!paths.length) return;
      self.decode(paths.shift()).then(next);
    };
    next();
  };

  var content = 'content/';
  fetch('manifest.json').then(function (r) {
    if (!r.ok) throw new Error('manifest.json: HTTP ' + r.status);
    return r.json();
  }).then(function (manifest) {
    var total = manifest.js.bytes + manifest.wasm.bytes + manifest.pack.bytes +
                manifest.boot.reduce(function (n, f) { return n + f.bytes; }, 0);
    var got = 0;
    var count = function (n) { got += n; progress(total > 0 ? got / total : 1); };
    var art = manifest.art || {path: '', sizes: {}};
    var pictures = new Pictures(function () {
      return download(content + art.path, function () {}).then(function (bytes) {
        return JSON.parse(new TextDecoder().decode(bytes));
      });
    });
    Object.keys(art.sizes).forEach(function (path) { pictures.add(path, null, art.sizes[path]); });
    var files = {};
    var take = function (path, bytes) {
      if (/\.(svg|png)$/i.test(path)) {
        // The first pack holds what the title page shows: decoded while the program starts.
        pictures.add(path, bytes);
        pictures.decode(path);
      } else {
        files['/content/' + path] = bytes;
      }
    };
    var js = download(manifest.js.path, count);
    // Compiled while the rest arrives.
    var wasm = download(manifest.wasm.path, count).then(function (bytes) {
      return WebAssembly.compile(bytes).catch(function (e) { return {error: e}; });
    });
    var pack = download(content + manifest.pack.path, count).then(function (bytes) {
      var texts = JSON.parse(new TextDecoder().decode(bytes));
      Object.keys(texts).forEach(function (path) { take(path, new TextEncoder().encode(texts[path])); });
    });
    var others = Promise.all(manifest.boot.map(function (f) {
      return download(content + f.path, count).then(function (bytes) { take(f.path, new Uint8Array(bytes)); });
    }));
    return Promise.all([js, wasm, pack, others]).then(function (done) {
      return pictures.unsized().then(oneTab).then(function () { start(manifest, done[0], done[1], pictures, files); });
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

  function start(manifest, jsBytes, wasmModule, pictures, files) {
    window.Module = {
      canvas: canvas,
      latchkey: settings,
      latchkeyImages: pictures.images,
      latchkeyPictures: pictures,
      latchkeyFiles: files,
      latchkeyContentUrl: content,
      latchkeyHost: window.latchkeyPageHost,
      instantiateWasm: function (imports, done) {
        var made = wasmModule.error ? Promise.reject(wasmModule.error) : WebAssembly.instantiate(wasmModule, imports);
        made.then(function (instance) { done(instance); }, function (e) {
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
        document.documentElement.dataset.ready = 'true';
        // What the title page does not need comes in a task of its own, after the title page's.
        setTimeout(function () {
          var later = manifest.later.map(function (f) { return f.path; });
          if (window.Module.latchkeyAudio) window.Module.latchkeyAudio.preload(later.filter(function (p) {
            return /\.ogg$/i.test(p);
          }));
          // Kept for play without a network from now on (offline.js).
          if (window.latchkeyOffline) window.latchkeyOffline.start();
          pictures.decodeRest();
        }, 0);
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
