// The host page's library for the web backend.
//
// Game to host: SyncFiles keeps the save folder in IndexedDB; gd_ad_fun, gd_mid_ad_fun, gd_RV_ad_fun and
// send_message_fun go to a host the page registers (Module.latchkeyHost, an object of functions), or,
// when the game runs in a frame, to the parent window as a message
//     {latchkey: 'game', call: 'send_message_fun', args: [type, name, value]}
// posted to the host's origin only. Module.latchkeyStop() stops this tab's game for another tab.
//
// Host to game: the parent window posts {latchkey: 'call', method: 'game_pause_status', arg: 0}; the page
// itself may call Module.latchkeyCall(method, arg). A message from another window or origin, of another
// shape, or with an argument that is not one number or text, is ignored with a warning; the game then
// accepts only the listed methods. Names and arguments travel as values, never as script.

mergeInto(LibraryManager.library, {
  $LKBridge__deps: ['$LKFiles', '$LKPage', '$LKAudio', 'free', 'malloc'],
  $LKBridge__postset: 'LKBridge.listen();',
  $LKBridge: {
    syncing: false,
    again: false,
    warnedStore: false,
    stopped: false,  // the game went on in another tab: nothing more is saved from this one

    origins: function() {
      var given = (Module['latchkey'] || {}).hostOrigins;
      var list = Array.isArray(given) && given.length ? given : [window.location.origin];
      return list.filter(function(o) { return typeof o === 'string' && o && o !== '*' && o !== 'null'; });
    },

    inFrame: function() {
      try {
        return window.parent !== window;
      } catch (e) {
        return true;
      }
    },

    toHost: function(call, args) {
      var page = Module['latchkeyHost'];
      if (page && typeof page[call] === 'function') {
        try {
          page[call].apply(page, args);
        } catch (e) {
          console.warn('host: ' + call + ' failed: ' + e);
        }
        return;
      }
      if (!LKBridge.inFrame()) {
        console.debug('host: ' + call + ' (no host page)');
        return;
      }
      if (/_ad_fun$/.test(call)) LKPage.leaveFullScreen();
      var message = {latchkey: 'game', call: call, args: args};
      LKBridge.origins().forEach(function(origin) { window.parent.postMessage(message, origin); });
    },

    // The argument as the game reads it, or undefined when it is not one the host may send.
    argument: function(arg) {
      if (arg === undefined || arg === null) return {has: false, text: ''};
      if (typeof arg === 'number' && Number.isInteger(arg)) return {has: true, text: String(arg)};
      if (typeof arg === 'string' && arg.length <= 2048) return {has: true, text: arg};
      return undefined;
    },

    // A host may send floods of messages the game ignores: each kind of warning is written ten times
    // every two seconds at most, the rest counted and summed up when the two seconds have passed.
    warnings: {},
    warn: function(kind, line) {
      var now = Date.now(), w = LKBridge.warnings[kind];
      if (!w) {
        w = LKBridge.warnings[kind] = {start: now, written: 0, held: 0};
        setTimeout(function() {
          delete LKBridge.warnings[kind];
          if (w.held) console.warn(w.held + ' more host messages ignored (' + kind + ') in the last 2 s');
        }, 2000);
      }
      if (w.written < 10) {
        w.written++;
        console.warn(line);
      } else {
        w.held++;
      }
    },

    // C0 and C1 control characters and DEL: a NUL would cut the text short on its way into the game.
    control: function(text) {
      return /[\u0000-\u001f\u007f-\u009f]/.test(text);
    },

    // The text in the program's memory, with its length in bytes (it may hold a NUL).
    withText: function(text, fn) {
      var n = lengthBytesUTF8(text), p = _malloc(n + 1);
      try {
        stringToUTF8(text, p, n + 1);
        return fn(p, n);
      } finally {
        _free(p);
      }
    },

    call: function(method, arg) {
      if (typeof method !== 'string' || method.length === 0 || method.length > 64) {
        LKBridge.warn('no method', 'host message ignored: it names no method');
        return false;
      }
      if (LKBridge.control(method)) {
        LKBridge.warn('control character', 'host message ignored: the method name holds a control character');
        return false;
      }
      var a = LKBridge.argument(arg);
      if (a === undefined) {
        LKBridge.warn('argument', 'host message ignored: ' + method + ' takes at most one argument, a number or a text');
        return false;
      }
      if (LKBridge.control(a.text)) {
        LKBridge.warn('control character', 'host message ignored: the text for ' + method + ' holds a control character');
        return false;
      }
      LKBridge.withText(method, function(m, mn) {
        LKBridge.withText(a.text, function(t, tn) { _lk_web_host_call(m, mn, t, tn, a.has ? 1 : 0); });
      });
      return true;
    },

    // Another tab takes the game over: this one runs no more frames, takes no input, plays no sound and
    // saves nothing more. Resolves once the last save it made is in the store.
    stop: function() {
      LKBridge.stopped = true;
      LKPage.stopped = true;
      _lk_web_stop();
      LKAudio.stop();
      return LKBridge.settled();
    },

    // Resolves once every save asked for so far is in the store.
    settled: function() {
      return new Promise(function(resolve) {
        var check = function() {
          if (LKBridge.syncing || LKBridge.again) setTimeout(check, 20); else resolve();
        };
        check();
      });
    },

    listen: function() {
      Module['latchkeyCall'] = LKBridge.call;
      Module['latchkeyStop'] = LKBridge.stop;
      window.addEventListener('message', function(e) {
        var d = e.data;
        if (!d || typeof d !== 'object' || d.latchkey !== 'call') {
          // Messages of other kinds on the same window are none of the game's business, unless they
          // come from the host page, which should know better.
          if (LKBridge.inFrame() && e.source === window.parent) LKBridge.warn('malformed', 'host message ignored: malformed');
          return;
        }
        if (!LKBridge.inFrame() || e.source !== window.parent) {
          LKBridge.warn('not the host page', 'host message ignored: it does not come from the host page');
          return;
        }
        if (LKBridge.origins().indexOf(e.origin) < 0) {
          LKBridge.warn('origin', 'host message ignored: origin ' + e.origin + ' is not the host page\'s');
          return;
        }
        var keys = Object.keys(d).filter(function(k) { return k !== 'latchkey' && k !== 'method' && k !== 'arg'; });
        if (keys.length) {
          LKBridge.warn('malformed', 'host message ignored: malformed (unknown keys ' + keys.join(', ') + ')');
          return;
        }
        LKBridge.call(d.method, d.arg);
      });
    },

    // Writes the save folder to IndexedDB; a write asked for while one runs follows it.
    sync: function() {
      if (LKBridge.syncing) {
        LKBridge.again = true;
        return;
      }
      LKBridge.syncing = true;
      LKFiles.store(function(err) {
        LKBridge.syncing = false;
        if (err) console.warn('the save could not be kept in the browser: ' + (err.message || err));
        if (LKBridge.again) {
          LKBridge.again = false;
          LKBridge.sync();
        }
      });
    },
  },

  lk_bridge_SyncFiles__deps: ['$LKBridge', '$LKPage'],
  lk_bridge_SyncFiles: function() {
    if (LKBridge.stopped) return;
    if (!LKPage.storeOk) {
      if (!LKBridge.warnedStore)
        console.warn('the browser gives no storage (' + (LKPage.storeWhy || 'refused') +
                     '): progress lasts only until the page closes');
      LKBridge.warnedStore = true;
      return;
    }
    LKBridge.sync();
  },

  lk_bridge_gd_ad_fun__deps: ['$LKBridge'],
  lk_bridge_gd_ad_fun: function() {
    LKBridge.toHost('gd_ad_fun', []);
  },

  lk_bridge_gd_mid_ad_fun__deps: ['$LKBridge'],
  lk_bridge_gd_mid_ad_fun: function() {
    LKBridge.toHost('gd_mid_ad_fun', []);
  },

  lk_bridge_gd_RV_ad_fun__deps: ['$LKBridge'],
  lk_bridge_gd_RV_ad_fun: function() {
    LKBridge.toHost('gd_RV_ad_fun', []);
  },

  lk_bridge_send_message_fun__deps: ['$LKBridge'],
  lk_bridge_send_message_fun: function(typePtr, namePtr, valuePtr) {
    LKBridge.toHost('send_message_fun', [UTF8ToString(typePtr), UTF8ToString(namePtr), UTF8ToString(valuePtr)]);
  },
});
