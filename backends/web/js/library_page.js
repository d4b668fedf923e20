// The page's services for the web backend: the console log, the page's settings, the store for saves
// (IndexedDB under /save), content files handed over by the loader, pointer and key input, address
// opening, cursor images, message boxes, date and time pickers and HTTP through fetch.
// Texts from outside (addresses, titles, server answers) only ever travel as values: nothing here builds
// script or markup from them.

mergeInto(LibraryManager.library, {
  $LKPage__deps: ['$LKFiles', '$LKAudio', 'free'],
  $LKPage__postset: 'addOnPreRun(LKPage.prepare);',
  $LKPage: {
    storeOk: false,
    storeWhy: '',
    pointerId: null,
    stopped: false,  // the game went on in another tab: input here is no longer the game's
    frames: 0,  // the running frame loop's number

    settings: function() {
      return Module['latchkey'] || {};
    },

    // Runs before main(): content files into the program's files, the save folder read from IndexedDB.
    prepare: function() {
      var files = Module['latchkeyFiles'] || {};
      Object.keys(files).forEach(function(path) { LKFiles.put(path, files[path]); });
      delete Module['latchkeyFiles'];
      LKFiles.mkdirs('/save');
      if (typeof indexedDB === 'undefined' || !indexedDB) {
        LKPage.storeWhy = 'this browser has no IndexedDB';
        LKPage.report();
        return;
      }
      addRunDependency('latchkey-store');
      LKFiles.load(function(err) {
        if (err) {
          LKPage.storeWhy = String(err && err.message || err);
        } else {
          LKPage.storeOk = true;
        }
        LKPage.report();
        removeRunDependency('latchkey-store');
      });
    },

    report: function() {
      var cb = Module['latchkeyStorage'];
      if (cb) cb(LKPage.storeOk, LKPage.storeWhy);
    },

    // Page pixels of an event to canvas pixels.
    at: function(canvas, e) {
      var r = canvas.getBoundingClientRect();
      var sx = r.width > 0 ? canvas.width / r.width : 1, sy = r.height > 0 ? canvas.height / r.height : 1;
      return [(e.clientX - r.left) * sx, (e.clientY - r.top) * sy];
    },

    // While the window is taller than wide the turn page covers the game (style.css, by the same media
    // query): the game and its sound wait, and every key meant for the game or the page's dialogs is
    // taken here (a key up passes, so nothing stays held).
    upright: null,
    watchTurn: function() {
      var upright = LKPage.upright = window.matchMedia('(orientation: portrait)');
      var apply = function() {
        _lk_web_page_paused(upright.matches ? 1 : 0);
        LKAudio.setTurned(upright.matches);
      };
      if (upright.addEventListener) upright.addEventListener('change', apply); else upright.addListener(apply);
      window.addEventListener('keydown', function(e) {
        if (!upright.matches || e.ctrlKey || e.metaKey || /^F\d+$/.test(e.key) || LKPage.fullScreenKey(e)) return;
        e.preventDefault();
        e.stopImmediatePropagation();
      }, true);
      apply();
    },

    fullScreenKey: function(e) {
      return e.key === 'F11' || (e.key === 'Enter' && e.altKey);
    },

    // F11 and Alt+Enter switch the page's full screen on and off, as they do the desktop window. Where
    // the page may not (a frame not allowed it), the keys are left to the browser.
    watchFullScreen: function() {
      window.addEventListener('keydown', function(e) {
        if (!LKPage.fullScreenKey(e)) return;
        var d = document, root = d.documentElement;
        if (!(d.fullscreenEnabled || d.webkitFullscreenEnabled)) return;
        e.preventDefault();
        if (e.repeat) return;
        var on = d.fullscreenElement || d.webkitFullscreenElement;
        var asked = on ? (d.exitFullscreen || d.webkitExitFullscreen).call(d)
                       : (root.requestFullscreen || root.webkitRequestFullscreen).call(root);
        if (asked && asked.catch) {
          asked.catch(function(err) { console.warn('the browser refused full screen (' + err.message + ')'); });
        }
      });
    },

    // In a host page's frame the host shows its ads over the frame: a frame filling the screen would
    // hide them, so the game leaves full screen before it asks for one.
    leaveFullScreen: function() {
      var d = document;
      if (!(d.fullscreenElement || d.webkitFullscreenElement)) return;
      var left = (d.exitFullscreen || d.webkitExitFullscreen).call(d);
      if (left && left.catch) left.catch(function() {});
    },

    listen: function(canvas) {
      LKPage.watchTurn();
      LKPage.watchFullScreen();
      var button = function(b) { return b === 2 ? 1 : b === 1 ? 2 : 0; };
      // One pointer at a time (the first finger or the mouse); it keeps the canvas until it lifts.
      // Every finger on the screen counts for gestures of several fingers.
      var touches = new Set();
      var countTouch = function(e, down) {
        if (e.pointerType !== 'touch') return;
        var before = touches.size;
        if (down) touches.add(e.pointerId); else touches.delete(e.pointerId);
        if (touches.size !== before) _lk_web_touches(touches.size);
      };
      canvas.addEventListener('pointerdown', function(e) {
        e.preventDefault();
        if (LKPage.stopped) return;
        countTouch(e, true);
        if (LKPage.pointerId !== null) return;
        LKPage.pointerId = e.pointerId;
        try { canvas.setPointerCapture(e.pointerId); } catch (err) {}
        var p = LKPage.at(canvas, e);
        _lk_web_pointer(2, p[0], p[1], 0);
        _lk_web_pointer(0, p[0], p[1], button(e.button));
      });
      canvas.addEventListener('pointermove', function(e) {
        // The mouse also moves without a press (hover); other pointers count only while down.
        if (LKPage.pointerId !== e.pointerId && !(LKPage.pointerId === null && e.pointerType === 'mouse')) return;
        var p = LKPage.at(canvas, e);
        _lk_web_pointer(2, p[0], p[1], 0);
      });
      var up = function(e) {
        countTouch(e, false);
        if (LKPage.pointerId !== e.pointerId) return;
        LKPage.pointerId = null;
        var p = LKPage.at(canvas, e);
        _lk_web_pointer(1, p[0], p[1], button(e.button));
      };
      canvas.addEventListener('pointerup', up);
      canvas.addEventListener('pointercancel', up);
      canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); });
      // The game's keys, numbered as it numbers them (platform/input/input.h).
      var gameKey = function(e) {
        switch (e.key) {
          case 'ArrowLeft': return 0;
          case 'ArrowRight': return 1;
          case 'ArrowUp': return 2;
          case 'ArrowDown': return 3;
          case 'Tab': return e.shiftKey ? 5 : 4;
          case 'Enter': case ' ': return e.altKey ? -1 : 6;
          case 'h': case 'H': return 7;
          default: return -1;
        }
      };
      var typing = function(e) {
        var t = e.target;
        // Keys on the page's own boxes (message boxes, pickers) are theirs, not the game's.
        return t && (t.tagName === 'INPUT' || t.tagName === 'TEXTAREA' || t.isContentEditable ||
                     !!(t.closest && t.closest('.latchkey-dialog')));
      };
      window.addEventListener('keydown', function(e) {
        if (typing(e) || LKPage.stopped) return;
        var k = gameKey(e);
        if (k >= 0) {
          e.preventDefault();  // Tab must not leave the game, nor arrows scroll the page
          if (!e.repeat) _lk_web_key(k, 1);
        }
        if (e.repeat) return;
        if (e.key === 'Escape' || e.key === 'GoBack' || e.key === 'BrowserBack') {
          e.preventDefault();
          _lk_web_back_key();
        }
      });
      window.addEventListener('keyup', function(e) {
        var k = gameKey(e);
        if (k === 4 || k === 5) {
          // Shift may go up before Tab: both kinds of Tab are up.
          _lk_web_key(4, 0);
          _lk_web_key(5, 0);
        } else if (k >= 0) {
          _lk_web_key(k, 0);
        }
      });
    },

    closePicker: null,

    picker: function(id, time, value) {
      if (LKPage.closePicker) LKPage.closePicker();
      var v = Object.assign({}, value);
      var MONTHS = ['January', 'February', 'March', 'April', 'May', 'June', 'July', 'August', 'September',
                    'October', 'November', 'December'];
      var two = function(n) { return (n < 10 ? '0' : '') + n; };
      var daysIn = function(y, m) { return new Date(Date.UTC(y, m, 0)).getUTCDate(); };
      var wrap = function(n, lo, hi) { var k = hi - lo + 1; return lo + ((n - lo) % k + k) % k; };
      var parts = time ? [
        {key: 'hour', label: 'Hour', step: function(d) { v.hour = wrap(v.hour + d, 0, 23); }, show: function() { return two(v.hour); }},
        {key: 'minute', label: 'Minute', step: function(d) { v.minute = wrap(v.minute + d, 0, 59); }, show: function() { return two(v.minute); }},
      ] : [
        {key: 'day', label: 'Day', step: function(d) { v.day = wrap(v.day + d, 1, daysIn(v.year, v.month)); }, show: function() { return String(v.day); }},
        {key: 'month', label: 'Month', step: function(d) { v.month = wrap(v.month + d, 1, 12); }, show: function() { return MONTHS[v.month - 1]; }},
        {key: 'year', label: 'Year', step: function(d) { v.year = Math.max(1, Math.min(9999, v.year + d)); }, show: function() { return String(v.year); }},
      ];
      var tell = function(closing) {
        _lk_web_picked(id, closing ? 1 : 0, v.year, v.month, v.day, v.hour, v.minute, v.second);
      };
      var box = document.createElement('div');
      box.className = 'latchkey-dialog latchkey-picker';
      box.setAttribute('role', 'dialog');
      var panel = document.createElement('div');
      var title = document.createElement('h2');
      title.textContent = time ? 'Pick a time' : 'Pick a date';
      box.setAttribute('aria-label', title.textContent);
      var wheels = document.createElement('div');
      wheels.className = 'wheels';
      var shown = [];
      var redraw = function() { shown.forEach(function(s) { s.out.textContent = s.part.show(); }); };
      var change = function(part, d) {
        var before = JSON.stringify(v);
        part.step(d);
        // The day stays inside the month it is now in (31 January to February: 28 or 29).
        v.day = Math.min(v.day, daysIn(v.year, v.month));
        redraw();
        if (JSON.stringify(v) !== before) tell(false);
      };
      parts.forEach(function(part) {
        var wheel = document.createElement('div');
        wheel.className = 'wheel';
        wheel.dataset.part = part.key;
        var make = function(d) {
          var b = document.createElement('button');
          b.type = 'button';
          b.className = d > 0 ? 'up' : 'down';
          b.textContent = d > 0 ? '\u25B2' : '\u25BC';
          b.setAttribute('aria-label', (d > 0 ? 'Next ' : 'Previous ') + part.label.toLowerCase());
          // Held down, the part runs on: a year far away is a press away.
          var timer = null;
          var stop = function() { clearTimeout(timer); timer = null; };
          b.addEventListener('pointerdown', function(e) {
            e.preventDefault();
            change(part, d);
            var again = function(wait) { timer = setTimeout(function() { change(part, d); again(60); }, wait); };
            again(450);
          });
          ['pointerup', 'pointercancel', 'pointerleave'].forEach(function(t) { b.addEventListener(t, stop); });
          // Keys press it too (Enter, Space); a pointer press has done its step already.
          b.addEventListener('click', function(e) { if (e.detail === 0) change(part, d); });
          return b;
        };
        var out = document.createElement('output');
        var name = document.createElement('span');
        name.textContent = part.label;
        wheel.append(make(1), out, name, make(-1));
        wheel.addEventListener('keydown', function(e) {
          if (e.key === 'ArrowUp' || e.key === 'ArrowDown') {
            e.preventDefault();
            change(part, e.key === 'ArrowUp' ? 1 : -1);
          }
        });
        shown.push({part: part, out: out});
        wheels.append(wheel);
      });
      var row = document.createElement('div');
      row.className = 'row';
      var ok = document.createElement('button');
      ok.type = 'button';
      ok.className = 'ok';
      ok.textContent = 'OK';
      row.append(ok);
      panel.append(title, wheels, row);
      box.append(panel);
      var onKey = function(e) {
        if (e.key !== 'Escape') return;
        e.stopPropagation();
        e.preventDefault();
        close();
      };
      var close = function() {
        if (LKPage.closePicker !== close) return;
        LKPage.closePicker = null;
        document.removeEventListener('keydown', onKey, true);
        box.remove();
        tell(true);
      };
      ok.addEventListener('click', close);
      LKPage.closePicker = close;
      redraw();
      document.addEventListener('keydown', onKey, true);
      document.body.append(box);
      ok.focus();
    },

    answer: function(id, code, body, error) {
      var b = allocateUTF8(body || ''), e = allocateUTF8(error || '');
      try {
        _lk_web_answer(id, code, b, e);
      } finally {
        _free(b);
        _free(e);
      }
    },
  },

  // What tests (and curious developers) ask the running game, through Module.latchkeyTest.
  $LKTest__deps: ['$LKGL', '$LKBridge', 'free', 'malloc'],
  $LKTest__postset: 'LKTest.install();',
  $LKTest: {
    withText: function(text, fn) {
      var p = allocateUTF8(text);
      try {
        return fn(p);
      } finally {
        _free(p);
      }
    },
    install: function() {
      Module['latchkeyTest'] = {
        // A field as the replay's expect reads it ("inv_arr", "active Bg1"); "" when unknown.
        probe: function(field) {
          return LKTest.withText(field, function(p) { return UTF8ToString(_lk_web_probe(p)); });
        },
        // The page point (CSS pixels) at the centre of a node's collider, or of "item:N"'s icon; null if none.
        point: function(path) {
          var out = _malloc(8);
          try {
            var found = LKTest.withText(path, function(p) { return _lk_web_node_point(p, out, out + 4); });
            if (!found) return null;
            var canvas = LKGL.canvas(), r = canvas.getBoundingClientRect();
            return {x: r.left + HEAPF32[out >> 2] * r.width / canvas.width,
                    y: r.top + HEAPF32[(out + 4) >> 2] * r.height / canvas.height};
          } finally {
            _free(out);
          }
        },
        // Runs a replay script at once; "0" when it ran to its end, else the exit code and the reason.
        replay: function(text) {
          return LKTest.withText(text, function(p) { return UTF8ToString(_lk_web_run_replay(p)); });
        },
        // A GET through the game's HTTP client, answered as "ok STATUS BODY" or "failed STATUS ERROR";
        // timeoutSeconds defaults to the client's own.
        get: function(url, timeoutSeconds) {
          LKTest.withText(url, function(p) { _lk_web_http_get(p, timeoutSeconds || 0); });
          return new Promise(function(resolve) {
            var poll = function() {
              var answer = UTF8ToString(_lk_web_http_answer());
              if (answer) resolve(answer); else setTimeout(poll, 20);
            };
            poll();
          });
        },
        // Runs a component's operation on a node, as a button in the scene would; "" when it ran.
        call: function(path, operation) {
          return LKTest.withText(path, function(p) {
            return LKTest.withText(operation, function(o) { return UTF8ToString(_lk_web_call(p, o)); });
          });
        },
        // Resolves once every save so far is in the browser's store (a reload then loses nothing).
        saved: function() {
          return LKBridge.settled();
        },
        // The game's clock in seconds (it stands still while the game is paused).
        time: function() {
          return _lk_web_game_time();
        },
        // The textures the game holds, and how many of them are not textures of the context drawn on now.
        textures: function() {
          var gl = LKGL.gl, live = 0, stale = 0;
          for (var id = 1; id < LKGL.textures.length; ++id) {
            if (!LKGL.recipes[id]) continue;
            ++live;
            if (!LKGL.textures[id] || !gl.isTexture(LKGL.textures[id])) ++stale;
          }
          return {live: live, stale: stale};
        },
        // The pixels of the next drawn frame: {width, height, data} with rows bottom-up.
        frame: function() {
          var next = Module['latchkeyReadFrame']();
          _lk_web_redraw();
          return next;
        },
      };
    },
  },

  lk_page_log__deps: ['$LKTest'],
  lk_page_log: function(level, linePtr) {
    var line = UTF8ToString(linePtr);
    if (level === 0) console.debug(line);
    else if (level === 1) console.warn(line);
    else console.error(line);
  },

  lk_page_package_build__deps: ['$LKPage'],
  lk_page_package_build: function() {
    return !!LKPage.settings().packageBuild;
  },

  lk_page_storage_ok__deps: ['$LKPage'],
  lk_page_storage_ok: function() {
    return LKPage.storeOk;
  },

  lk_page_open_url: function(addressPtr) {
    var address = UTF8ToString(addressPtr), url = null;
    try {
      url = new URL(address);
    } catch (e) {
      url = null;
    }
    if (!url || ['http:', 'https:', 'mailto:'].indexOf(url.protocol) < 0) {
      console.warn('not opening "' + address + '": only http, https and mailto addresses are opened');
      return;
    }
    var opened = window.open(url.href, '_blank', 'noopener,noreferrer');
    if (opened === null) console.debug('open url: ' + url.href + ' (in a new tab, unless the browser blocks it)');
  },

  lk_page_cursor__deps: ['$LKGL'],
  lk_page_cursor: function(imagePtr, hx, hy) {
    var canvas = LKGL.canvas(), image = UTF8ToString(imagePtr);
    var asked = LKGL.cursorAsked = {};
    var show = function(img) {
      if (LKGL.cursorAsked !== asked) return;  // another cursor was asked for meanwhile
      if (!img) {
        canvas.style.cursor = '';
        return;
      }
      // Browsers take cursor pictures of at most 128 pixels a side.
      var w = Math.min(128, img.naturalWidth || 32), h = Math.min(128, img.naturalHeight || 32);
      var c = document.createElement('canvas');
      c.width = w;
      c.height = h;
      c.getContext('2d').drawImage(img, 0, 0, w, h);
      var x = Math.max(0, Math.min(w - 1, hx | 0)), y = Math.max(0, Math.min(h - 1, hy | 0));
      canvas.style.cursor = 'url(' + c.toDataURL('image/png') + ') ' + x + ' ' + y + ', auto';
    };
    var img = image && Module['latchkeyImages'] && Module['latchkeyImages'].get(image);
    var pictures = Module['latchkeyPictures'];
    // A picture not decoded yet is shown as the cursor once it is.
    if (!img && image && pictures && pictures.size(image)) pictures.decode(image).then(show);
    else show(img);
  },

  lk_page_dialog__deps: ['$LKPage'],
  lk_page_dialog: function(id, titlePtr, messagePtr, buttonsPtr) {
    var title = UTF8ToString(titlePtr), message = UTF8ToString(messagePtr);
    var labels = UTF8ToString(buttonsPtr).split('\x1f');
    var box = document.createElement('div');
    box.className = 'latchkey-dialog';
    box.setAttribute('role', 'dialog');
    var panel = document.createElement('div');
    var h = document.createElement('h2');
    h.textContent = title;
    var p = document.createElement('p');
    p.textContent = message;
    var row = document.createElement('div');
    panel.append(h, p, row);
    box.append(panel);
    var done = function(index) {
      document.removeEventListener('keydown', onKey, true);
      box.remove();
      LKPage.answer(id, index, '', '');
    };
    var onKey = function(e) {
      if (e.key === 'Escape') {
        e.stopPropagation();
        done(labels.length - 1);
      }
    };
    labels.forEach(function(label, i) {
      var b = document.createElement('button');
      b.textContent = label;
      b.addEventListener('click', function() { done(i); });
      row.append(b);
    });
    document.addEventListener('keydown', onKey, true);
    document.body.append(box);
    var first = row.querySelector('button');
    if (first) first.focus();
  },

  // A date or time picker in the game's look: each part (day, month, year; hour, minute) with a button
  // up and a button down, held to run on, and OK. Every change is told to the game, then the value the
  // picker closes with (OK, Escape). One at a time: a new one closes the one open.
  lk_page_picker__deps: ['$LKPage'],
  lk_page_picker: function(id, time, year, month, day, hour, minute, second) {
    LKPage.picker(id, !!time, {year: year, month: month, day: day, hour: hour, minute: minute, second: second});
  },

  lk_page_fetch__deps: ['$LKPage'],
  lk_page_fetch: function(id, urlPtr, timeoutMs) {
    var url = UTF8ToString(urlPtr);
    // The whole request, body included, within the caller's time, as on the desktop.
    var stop = new AbortController();
    var late = false;
    var timer = setTimeout(function() { late = true; stop.abort(); }, Math.max(1, timeoutMs));
    fetch(url, {credentials: 'omit', redirect: 'follow', signal: stop.signal}).then(function(r) {
      // As on the desktop: an answer redirected to another origin is no answer from the server asked.
      if (r.redirected && new URL(r.url).origin !== new URL(url, document.baseURI).origin) {
        clearTimeout(timer);
        LKPage.answer(id, 0, '', 'redirected to another origin');
        return;
      }
      return r.text().then(function(body) { clearTimeout(timer); LKPage.answer(id, r.status, body, ''); });
    }).catch(function(e) {
      clearTimeout(timer);
      LKPage.answer(id, 0, '', late ? 'timed out' : 'request failed: ' + (e && e.message || e));
    });
  },

  // The loading screen goes once a frame reached the screen: a context lost during set-up is waited for.
  lk_page_ready__deps: ['$LKGL'],
  lk_page_ready: function() {
    LKGL.afterDrawn(function() {
      var cb = Module['latchkeyReady'];
      if (cb) cb();
    });
  },

  // One frame of the game per animation frame of the browser; a frame that fails ends them, as one after
  // lk_page_stop_frames does.
  lk_page_frames__deps: ['$LKPage'],
  lk_page_frames: function() {
    var loop = ++LKPage.frames;
    var next = function() {
      if (loop !== LKPage.frames || ABORT) return;
      _lk_web_frame();
      requestAnimationFrame(next);
    };
    requestAnimationFrame(next);
  },
  lk_page_stop_frames__deps: ['$LKPage'],
  lk_page_stop_frames: function() {
    ++LKPage.frames;
  },

  lk_page_fail: function(messagePtr) {
    var message = UTF8ToString(messagePtr);
    console.error(message);
    var cb = Module['latchkeyFailed'];
    if (cb) cb(message);
  },

  lk_page_listen__deps: ['$LKPage', '$LKGL'],
  lk_page_listen: function() {
    LKPage.listen(LKGL.canvas());
  },
});
