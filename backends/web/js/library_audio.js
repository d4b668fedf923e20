// Sound for the web backend: WebAudio, one player per source id. Clips are fetched and decoded once;
// a looping clip asked for before it has arrived starts when it does. The game's pause switch, a
// hidden tab and the turn page suspend the sound.

mergeInto(LibraryManager.library, {
  $LKAudio__postset: 'LKAudio.listen();',
  $LKAudio: {
    ctx: null,
    // Made in listen(): a library object holds only plain values until the program runs.
    buffers: null,  // clip -> AudioBuffer
    loading: null,  // clip -> Promise
    missing: null,  // clips that could not be had
    sources: null,  // source id -> {clip, node, gain, loop, volume, pitch, pending, ended}
    gamePaused: false,
    hidden: false,
    turned: false,  // the turn page covers the game
    stopped: false,  // the game went on in another tab

    context: function() {
      if (LKAudio.ctx) return LKAudio.ctx;
      var Ctx = window.AudioContext || window.webkitAudioContext;
      if (!Ctx) return null;
      try {
        LKAudio.ctx = new Ctx();
      } catch (e) {
        console.warn('no sound: the browser refused an audio context (' + e + ')');
        return null;
      }
      LKAudio.apply();
      return LKAudio.ctx;
    },

    listen: function() {
      LKAudio.buffers = new Map();
      LKAudio.loading = new Map();
      LKAudio.missing = new Set();
      LKAudio.sources = new Map();
      document.addEventListener('visibilitychange', function() {
        LKAudio.hidden = document.hidden;
        LKAudio.apply();
      });
      // Browsers start sound only after the player has touched the page.
      var wake = function() { if (LKAudio.context()) LKAudio.apply(); };
      ['pointerdown', 'keydown', 'touchend'].forEach(function(type) {
        window.addEventListener(type, wake, {capture: true});
      });
      Module['latchkeyAudio'] = {
        preload: LKAudio.preload,
        state: function() {
          var playing = [];
          LKAudio.sources.forEach(function(s) { if (s.pending || !s.ended) playing.push(s.clip); });
          return {context: LKAudio.ctx ? LKAudio.ctx.state : 'none', paused: LKAudio.gamePaused,
                  hidden: LKAudio.hidden, turned: LKAudio.turned, playing: playing};
        },
      };
    },

    apply: function() {
      var ctx = LKAudio.ctx;
      if (!ctx) return;
      if (LKAudio.gamePaused || LKAudio.hidden || LKAudio.turned || LKAudio.stopped) {
        if (ctx.state === 'running') ctx.suspend();
      } else if (ctx.state !== 'running') {
        ctx.resume().catch(function() {});
      }
    },

    stop: function() {
      LKAudio.stopped = true;
      LKAudio.apply();
    },

    setTurned: function(turned) {
      LKAudio.turned = turned;
      LKAudio.apply();
    },

    url: function(clip) {
      return (Module['latchkeyContentUrl'] || 'content/') + clip;
    },

    load: function(clip) {
      if (LKAudio.buffers.has(clip)) return Promise.resolve(LKAudio.buffers.get(clip));
      if (LKAudio.loading.has(clip)) return LKAudio.loading.get(clip);
      var ctx = LKAudio.context();
      if (!ctx) return Promise.resolve(null);
      var p = fetch(LKAudio.url(clip)).then(function(r) {
        if (!r.ok) throw new Error('HTTP ' + r.status);
        return r.arrayBuffer();
      }).then(function(bytes) {
        return new Promise(function(resolve, reject) { ctx.decodeAudioData(bytes, resolve, reject); });
      }).then(function(buffer) {
        LKAudio.buffers.set(clip, buffer);
        LKAudio.loading.delete(clip);
        LKAudio.sources.forEach(function(s, id) { if (s.pending && s.clip === clip) LKAudio.start(id, s); });
        return buffer;
      }).catch(function(e) {
        LKAudio.loading.delete(clip);
        if (!LKAudio.missing.has(clip)) console.warn('sound not found: ' + clip + ' (' + e + ')');
        LKAudio.missing.add(clip);
        LKAudio.sources.forEach(function(s, id) { if (s.pending && s.clip === clip) LKAudio.sources.delete(id); });
        return null;
      });
      LKAudio.loading.set(clip, p);
      return p;
    },

    // Loads clips in the background, one after another, so they do not compete with the game.
    preload: function(clips) {
      return clips.reduce(function(chain, clip) {
        return chain.then(function() { return LKAudio.load(clip); });
      }, Promise.resolve());
    },

    start: function(id, s) {
      var ctx = LKAudio.ctx, buffer = LKAudio.buffers.get(s.clip);
      var node = ctx.createBufferSource();
      node.buffer = buffer;
      node.loop = s.loop;
      node.playbackRate.value = s.pitch;
      var gain = ctx.createGain();
      gain.gain.value = s.volume;
      node.connect(gain);
      gain.connect(ctx.destination);
      s.node = node;
      s.gain = gain;
      s.pending = false;
      s.ended = false;
      node.onended = function() { s.ended = true; };
      node.start();
    },

    halt: function(id) {
      var s = LKAudio.sources.get(id);
      if (!s) return;
      if (s.node) {
        s.node.onended = null;
        try { s.node.stop(); } catch (e) {}
        s.node.disconnect();
        s.gain.disconnect();
      }
      LKAudio.sources.delete(id);
    },
  },

  lk_audio_play__deps: ['$LKAudio'],
  lk_audio_play: function(id, clipPtr, volume, pitch, loop) {
    var clip = UTF8ToString(clipPtr);
    LKAudio.halt(id);  // play restarts a source that is already playing
    if (!LKAudio.context() || LKAudio.missing.has(clip)) return;
    var s = {clip: clip, loop: !!loop, volume: volume, pitch: pitch, pending: true, ended: false};
    if (LKAudio.buffers.has(clip)) {
      LKAudio.sources.set(id, s);
      LKAudio.start(id, s);
      return;
    }
    // Not here yet: music waits for its clip, a short effect would come too late and is skipped.
    if (s.loop) LKAudio.sources.set(id, s);
    LKAudio.load(clip);
  },

  lk_audio_stop__deps: ['$LKAudio'],
  lk_audio_stop: function(id) {
    LKAudio.halt(id);
  },

  lk_audio_volume__deps: ['$LKAudio'],
  lk_audio_volume: function(id, volume) {
    var s = LKAudio.sources.get(id);
    if (!s) return;
    s.volume = volume;
    if (s.gain) s.gain.gain.value = volume;
  },

  lk_audio_playing__deps: ['$LKAudio'],
  lk_audio_playing: function(id) {
    var s = LKAudio.sources.get(id);
    return !!s && (s.pending || !s.ended);
  },

  lk_audio_pause__deps: ['$LKAudio'],
  lk_audio_pause: function(paused) {
    LKAudio.gamePaused = !!paused;
    LKAudio.apply();
  },
});
