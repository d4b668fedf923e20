// Drawing for the web backend: WebGL on the page's canvas. Textures are made from the images the page
// loaded (SVG rasterised at the size asked for), from text drawn on a 2D canvas, and from the frame.
// Colours are premultiplied, so tints and fades blend as on the desktop renderer. Each texture keeps
// how it was made: when the browser takes the context away (phones do, under memory pressure) and
// gives it back, every texture is made again under its old id and the game draws on.

mergeInto(LibraryManager.library, {
  $LKGL: {
    gl: null,
    program: null,
    buffer: null,
    textures: [null],  // id -> WebGLTexture (0: plain white)
    recipes: [null],   // id -> function giving {source} or {w, h, pixels}: how to make it again
    freeIds: [],
    uSize: null,
    width: 0,
    height: 0,
    readers: [],  // tests: promises waiting for the next frame's pixels
    scratch: null,
    lost: false,  // the browser has taken the context away; drawing waits
    drawnLive: false,
    waitingDrawn: [],
    pending: 0,  // textures shown see-through until their picture is decoded
    cursorAsked: null,  // the last cursor asked for (library_page.js), shown once its picture is decoded

    canvas: function() {
      return Module['canvas'] || document.getElementById('canvas');
    },

    compile: function(gl, type, text) {
      var s = gl.createShader(type);
      gl.shaderSource(s, text);
      gl.compileShader(s);
      if (!gl.getShaderParameter(s, gl.COMPILE_STATUS)) throw new Error(gl.getShaderInfoLog(s));
      return s;
    },

    // A GL texture from an image or canvas ({source}) or premultiplied pixels ({w, h, pixels}); straight
    // alpha is premultiplied on upload.
    create: function(made) {
      var gl = LKGL.gl;
      var t = gl.createTexture();
      gl.bindTexture(gl.TEXTURE_2D, t);
      gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, !made.pixels);
      if (made.pixels) {
        gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, made.w, made.h, 0, gl.RGBA, gl.UNSIGNED_BYTE, made.pixels);
      } else {
        gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, made.source);
      }
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
      return t;
    },

    // A new texture id, made by `recipe` now and again after a lost context.
    upload: function(recipe) {
      var id = LKGL.freeIds.length ? LKGL.freeIds.pop() : LKGL.textures.length;
      LKGL.textures[id] = LKGL.create(recipe());
      LKGL.recipes[id] = recipe;
      return id;
    },

    // The program, the vertex layout, blending and the plain white texture on a new context.
    setup: function(gl) {
      var vs = LKGL.compile(gl, gl.VERTEX_SHADER,
          'attribute vec2 p; attribute vec2 t; attribute vec4 c; uniform vec2 size;' +
          'varying vec2 vt; varying vec4 vc;' +
          'void main() { vt = t; vc = vec4(c.rgb * c.a, c.a);' +
          ' gl_Position = vec4(p.x / size.x * 2.0 - 1.0, 1.0 - p.y / size.y * 2.0, 0.0, 1.0); }');
      var fs = LKGL.compile(gl, gl.FRAGMENT_SHADER,
          'precision mediump float; uniform sampler2D tex; varying vec2 vt; varying vec4 vc;' +
          'void main() { gl_FragColor = texture2D(tex, vt) * vc; }');
      var prog = gl.createProgram();
      gl.attachShader(prog, vs);
      gl.attachShader(prog, fs);
      gl.bindAttribLocation(prog, 0, 'p');
      gl.bindAttribLocation(prog, 1, 't');
      gl.bindAttribLocation(prog, 2, 'c');
      gl.linkProgram(prog);
      if (!gl.getProgramParameter(prog, gl.LINK_STATUS)) return false;
      gl.useProgram(prog);
      LKGL.program = prog;
      LKGL.uSize = gl.getUniformLocation(prog, 'size');
      gl.uniform1i(gl.getUniformLocation(prog, 'tex'), 0);
      LKGL.buffer = gl.createBuffer();
      gl.bindBuffer(gl.ARRAY_BUFFER, LKGL.buffer);
      gl.enableVertexAttribArray(0);
      gl.enableVertexAttribArray(1);
      gl.enableVertexAttribArray(2);
      gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 32, 0);
      gl.vertexAttribPointer(1, 2, gl.FLOAT, false, 32, 8);
      gl.vertexAttribPointer(2, 4, gl.FLOAT, false, 32, 16);
      gl.enable(gl.BLEND);
      gl.blendFunc(gl.ONE, gl.ONE_MINUS_SRC_ALPHA);
      LKGL.textures[0] = LKGL.create({w: 1, h: 1, pixels: new Uint8Array([255, 255, 255, 255])});
      return true;
    },

    // The context is back: everything on it is made again, then the frame is drawn afresh. A context
    // taken away again meanwhile is waited for once more.
    restore: function() {
      var gl = LKGL.gl;
      LKGL.lost = false;
      try {
        if (!LKGL.setup(gl)) throw new Error('the drawing program did not link');
        for (var id = 1; id < LKGL.textures.length; ++id) {
          if (LKGL.recipes[id]) LKGL.textures[id] = LKGL.create(LKGL.recipes[id]());
        }
      } catch (e) {
        if (gl.isContextLost()) return;
        console.error('the drawing context came back but could not be set up (' + e.message +
                      '); reload the page to go on');
        return;
      }
      if (gl.isContextLost()) return;
      console.warn('the drawing context is back; the game draws on');
      LKGL.told(false);
      if (typeof _lk_web_redraw === 'function') _lk_web_redraw();
    },

    // The page hears when drawing stops and starts again (it may tell the player after a while).
    told: function(lost) {
      var cb = Module['latchkeyDrawing'];
      if (cb) cb(!lost);
    },

    // Runs `fn` after the next frame that reached the screen: at once when one was drawn already.
    afterDrawn: function(fn) {
      if (LKGL.drawnLive) fn(); else LKGL.waitingDrawn.push(fn);
    },

    // The 2D canvas pictures and texts are drawn on before they become textures. It is kept in memory
    // (willReadFrequently): one on the GPU would be read back for every upload, stalling the GPU.
    scratchCanvas: function(w, h) {
      var c = LKGL.scratch || (LKGL.scratch = document.createElement('canvas'));
      c.width = w;
      c.height = h;
      var ctx = c.getContext('2d', {willReadFrequently: true});
      ctx.clearRect(0, 0, w, h);
      return c;
    },

    font: function(px, bold) {
      return (bold ? 'bold ' : '') + px + 'px "DejaVu Sans", Verdana, "Liberation Sans", Arial, sans-serif';
    },

    readFrame: function() {
      var gl = LKGL.gl, w = LKGL.width, h = LKGL.height;
      var px = new Uint8Array(w * h * 4);
      gl.readPixels(0, 0, w, h, gl.RGBA, gl.UNSIGNED_BYTE, px);
      return {width: w, height: h, data: px};  // rows bottom-up
    },
  },

  lk_gl_start__deps: ['$LKGL'],
  lk_gl_start: function() {
    var canvas = LKGL.canvas();
    if (!canvas) return false;
    // Listening comes first: the context may go at any moment, inside the getContext call too.
    canvas.addEventListener('webglcontextlost', function(e) {
      // Asks the browser to give the context back; until then drawing does nothing.
      e.preventDefault();
      LKGL.lost = true;
      console.warn('the browser took the drawing context away; the game waits for it');
      LKGL.told(true);
    });
    canvas.addEventListener('webglcontextrestored', function() { LKGL.restore(); });
    var gl = null;
    try {
      gl = canvas.getContext('webgl', {alpha: false, antialias: false, depth: false, stencil: false,
                                       premultipliedAlpha: true, preserveDrawingBuffer: false});
    } catch (e) {
      gl = null;
    }
    if (!gl) return false;
    LKGL.gl = gl;
    Module['latchkeyReadFrame'] = function() {
      return new Promise(function(resolve) { LKGL.readers.push(resolve); });
    };
    // Set-up on a context already lost is done when it comes back.
    var ready = false;
    try {
      ready = !gl.isContextLost() && LKGL.setup(gl);
    } catch (e) {
      ready = false;
    }
    if (!ready && !gl.isContextLost()) return false;
    LKGL.lost = gl.isContextLost();
    return true;
  },

  lk_gl_fit__deps: ['$LKGL'],
  lk_gl_fit: function(wp, hp) {
    var canvas = LKGL.canvas();
    var ratio = window.devicePixelRatio || 1;
    var w = Math.max(1, Math.round(canvas.clientWidth * ratio));
    var h = Math.max(1, Math.round(canvas.clientHeight * ratio));
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
    }
    HEAP32[wp >> 2] = canvas.width;
    HEAP32[hp >> 2] = canvas.height;
  },

  lk_gl_begin__deps: ['$LKGL'],
  lk_gl_begin: function(w, h, cx, cy, cw, ch) {
    var gl = LKGL.gl;
    LKGL.width = w;
    LKGL.height = h;
    if (LKGL.lost) return;
    gl.viewport(0, 0, w, h);
    gl.disable(gl.SCISSOR_TEST);
    gl.clearColor(0, 0, 0, 1);
    gl.clear(gl.COLOR_BUFFER_BIT);
    gl.enable(gl.SCISSOR_TEST);
    gl.scissor(cx, h - cy - ch, cw, ch);
    gl.uniform2f(LKGL.uSize, w, h);
  },

  lk_gl_triangles__deps: ['$LKGL'],
  lk_gl_triangles: function(texture, vertices, count) {
    var gl = LKGL.gl;
    if (LKGL.lost) return;
    gl.bindTexture(gl.TEXTURE_2D, LKGL.textures[texture] || LKGL.textures[0]);
    gl.bufferData(gl.ARRAY_BUFFER, HEAPF32.subarray(vertices >> 2, (vertices >> 2) + count * 8), gl.STREAM_DRAW);
    gl.drawArrays(gl.TRIANGLES, 0, count);
  },

  lk_gl_end__deps: ['$LKGL'],
  lk_gl_end: function() {
    // A frame with pictures still see-through is followed by one with them once decoded.
    if (LKGL.pending) return;
    if (!LKGL.lost && !LKGL.drawnLive) {
      LKGL.drawnLive = true;
      var waiting = LKGL.waitingDrawn;
      LKGL.waitingDrawn = [];
      waiting.forEach(function(fn) { fn(); });
    }
    if (!LKGL.readers.length) return;
    var frame = LKGL.readFrame();
    var readers = LKGL.readers;
    LKGL.readers = [];
    readers.forEach(function(r) { r(frame); });
  },

  lk_gl_image_texture__deps: ['$LKGL'],
  lk_gl_image_texture: function(pathPtr, w, h) {
    var path = UTF8ToString(pathPtr);
    var images = Module['latchkeyImages'], pictures = Module['latchkeyPictures'];
    var made = function(img) {
      if (!w || !h) return {source: img};
      var c = LKGL.scratchCanvas(w, h);
      c.getContext('2d').drawImage(img, 0, 0, w, h);
      return {source: c};
    };
    var img = images && images.get(path);
    if (img) return LKGL.upload(function() { return made(img); });
    if (!pictures || !pictures.size(path)) return 0;
    // Not decoded yet: see-through under its id until it is, then made again and the frame redrawn.
    var recipe = function() {
      var ready = images.get(path);
      return ready ? made(ready) : {w: 1, h: 1, pixels: new Uint8Array(4)};
    };
    var id = LKGL.upload(recipe);
    LKGL.pending++;
    pictures.decode(path).then(function(decoded) {
      LKGL.pending--;
      if (decoded && LKGL.recipes[id] === recipe && !LKGL.lost) {
        LKGL.gl.deleteTexture(LKGL.textures[id]);
        LKGL.textures[id] = LKGL.create(recipe());
      }
      if (typeof _lk_web_redraw === 'function') _lk_web_redraw();
    });
    return id;
  },

  // Pictures asked for and not decoded yet: a frame with any is not shown as finished.
  lk_gl_pending__deps: ['$LKGL'],
  lk_gl_pending: function() {
    return LKGL.pending;
  },

  lk_gl_soft_dot__deps: ['$LKGL'],
  lk_gl_soft_dot: function() {
    var n = 64, px = new Uint8Array(n * n * 4);
    for (var y = 0; y < n; ++y) {
      for (var x = 0; x < n; ++x) {
        var dx = (x + 0.5) / n * 2 - 1, dy = (y + 0.5) / n * 2 - 1;
        // Solid core, smooth fall-off to nothing at the rim; stored premultiplied.
        var a = Math.min(1, Math.max(0, (1 - Math.sqrt(dx * dx + dy * dy)) / 0.6));
        var v = Math.round(a * a * (3 - 2 * a) * 255);
        var i = (y * n + x) * 4;
        px[i] = px[i + 1] = px[i + 2] = px[i + 3] = v;
      }
    }
    return LKGL.upload(function() { return {w: n, h: n, pixels: px}; });
  },

  lk_gl_text_width__deps: ['$LKGL'],
  lk_gl_text_width: function(textPtr, px, bold) {
    var ctx = LKGL.measure || (LKGL.measure = document.createElement('canvas').getContext('2d'));
    ctx.font = LKGL.font(px, bold);
    return ctx.measureText(UTF8ToString(textPtr)).width;
  },

  // The lines come laid out by the game (platform/render/text_layout.h), the same as on the desktop.
  lk_gl_lines_texture__deps: ['$LKGL'],
  lk_gl_lines_texture: function(linesPtr, widthsPtr, count, px, bold, align, lineHeight, w, h) {
    if (w <= 0 || h <= 0 || count <= 0) return 0;
    var lines = UTF8ToString(linesPtr).split('\n').slice(0, count), widths = [];
    for (var i = 0; i < count; ++i) widths.push(HEAP32[(widthsPtr >> 2) + i]);
    return LKGL.upload(function() {
      var c = LKGL.scratchCanvas(w, h), ctx = c.getContext('2d');
      ctx.font = LKGL.font(px, bold);
      ctx.fillStyle = '#fff';
      ctx.textBaseline = 'alphabetic';
      lines.forEach(function(line, i) {
        var x = align === 0 ? 0 : align === 2 ? w - widths[i] : (w - widths[i]) / 2;
        ctx.fillText(line, x, i * lineHeight + Math.round(px * 0.93));
      });
      return {source: c};
    });
  },

  lk_gl_capture__deps: ['$LKGL'],
  lk_gl_capture: function(x, y, w, h) {
    var gl = LKGL.gl;
    if (w <= 0 || h <= 0) return 0;
    var px = new Uint8Array(w * h * 4);
    gl.readPixels(x, LKGL.height - y - h, w, h, gl.RGBA, gl.UNSIGNED_BYTE, px);
    // The frame's rows come bottom-up; the texture keeps the top row first, as images do.
    var row = w * 4, flipped = new Uint8Array(px.length);
    for (var r = 0; r < h; ++r) flipped.set(px.subarray((h - 1 - r) * row, (h - r) * row), r * row);
    // The frame it was taken from is gone after a lost context: the copy is what is made again.
    return LKGL.upload(function() { return {w: w, h: h, pixels: flipped}; });
  },

  lk_gl_delete__deps: ['$LKGL'],
  lk_gl_delete: function(id) {
    if (id <= 0 || !LKGL.textures[id]) return;
    LKGL.gl.deleteTexture(LKGL.textures[id]);
    LKGL.textures[id] = null;
    LKGL.recipes[id] = null;
    LKGL.freeIds.push(id);
  },

  lk_image_size: function(pathPtr, wp, hp) {
    var images = Module['latchkeyImages'], pictures = Module['latchkeyPictures'], path = UTF8ToString(pathPtr);
    var img = images && images.get(path);
    var size = img ? [img.naturalWidth || img.width, img.naturalHeight || img.height]
                   : pictures && pictures.size(path);
    if (!size) return false;
    HEAPF32[wp >> 2] = size[0];
    HEAPF32[hp >> 2] = size[1];
    return true;
  },
});
