// One frame like the game's busiest: a full-screen backdrop, `sprites` SVG sprites at varying scale,
// rotation and alpha, `tinted` of them tinted (particles fading through colours), drawn each frame with
// the chosen API. window.benchResult holds {api, ms} once 240 frames have run.
(function () {
  'use strict';
  var q = new URLSearchParams(location.search);
  var api = q.get('api') || 'webgl', sprites = +(q.get('sprites') || 300), tinted = +(q.get('tinted') || 150);
  var canvas = document.getElementById('c'), W = canvas.width, H = canvas.height;
  var svg = function (body, w, h) {
    var img = new Image();
    img.src = 'data:image/svg+xml,' + encodeURIComponent('<svg xmlns="http://www.w3.org/2000/svg" width="' + w +
        '" height="' + h + '">' + body + '</svg>');
    return img.decode().then(function () { return img; });
  };
  Promise.all([
    svg('<rect width="1600" height="720" fill="#234"/><circle cx="800" cy="360" r="300" fill="#456"/>', 1600, 720),
    svg('<rect x="4" y="4" width="112" height="112" rx="18" fill="#c93" stroke="#421" stroke-width="6"/>', 120, 120),
    svg('<circle cx="32" cy="32" r="30" fill="#fff"/>', 64, 64),
  ]).then(function (imgs) { (api === '2d' ? canvas2d : webgl)(imgs); });

  function items(frame) {
    var out = [];
    for (var i = 0; i < sprites; ++i) {
      var t = frame * 0.02 + i;
      out.push({img: i < tinted ? 2 : 1, x: (i * 97) % W, y: (i * 53) % H, s: 0.5 + 0.4 * Math.sin(t), r: t * 0.3,
                a: 0.5 + 0.5 * Math.sin(t * 1.3), tint: i < tinted ? [Math.abs(Math.sin(t)), 0.6, Math.abs(Math.cos(t))] : null});
    }
    return out;
  }

  function report(ms) { window.benchResult = {api: api, sprites: sprites, tinted: tinted, ms: ms}; }

  function run(drawFrame, sync) {
    for (var w = 0; w < 20; ++w) drawFrame(w);
    sync();
    var t0 = performance.now(), n = 240;
    for (var f = 0; f < n; ++f) { drawFrame(f); sync(); }
    report((performance.now() - t0) / n);
  }

  function canvas2d(imgs) {
    var ctx = canvas.getContext('2d');
    var off = document.createElement('canvas'), octx = off.getContext('2d');
    run(function (frame) {
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.globalAlpha = 1;
      ctx.drawImage(imgs[0], 0, 0);
      items(frame).forEach(function (it) {
        var img = imgs[it.img], w = img.width, h = img.height, src = img;
        if (it.tint) {
          // A tint is a multiply of the picture, kept to the picture's own shape.
          off.width = w; off.height = h;
          octx.globalCompositeOperation = 'source-over';
          octx.drawImage(img, 0, 0);
          octx.globalCompositeOperation = 'multiply';
          octx.fillStyle = 'rgb(' + it.tint.map(function (c) { return Math.round(c * 255); }).join(',') + ')';
          octx.fillRect(0, 0, w, h);
          octx.globalCompositeOperation = 'destination-in';
          octx.drawImage(img, 0, 0);
          src = off;
        }
        var c = Math.cos(it.r) * it.s, s = Math.sin(it.r) * it.s;
        ctx.setTransform(c, s, -s, c, it.x, it.y);
        ctx.globalAlpha = it.a;
        ctx.drawImage(src, -w / 2, -h / 2);
      });
    }, function () { ctx.getImageData(0, 0, 1, 1); });
  }

  function webgl(imgs) {
    var gl = canvas.getContext('webgl', {alpha: false, antialias: false, premultipliedAlpha: true});
    var sh = function (type, src) { var s = gl.createShader(type); gl.shaderSource(s, src); gl.compileShader(s); return s; };
    var p = gl.createProgram();
    gl.attachShader(p, sh(gl.VERTEX_SHADER, 'attribute vec2 p;attribute vec2 t;attribute vec4 c;uniform vec2 size;' +
        'varying vec2 vt;varying vec4 vc;void main(){vt=t;vc=vec4(c.rgb*c.a,c.a);' +
        'gl_Position=vec4(p.x/size.x*2.0-1.0,1.0-p.y/size.y*2.0,0.0,1.0);}'));
    gl.attachShader(p, sh(gl.FRAGMENT_SHADER, 'precision mediump float;uniform sampler2D tex;varying vec2 vt;' +
        'varying vec4 vc;void main(){gl_FragColor=texture2D(tex,vt)*vc;}'));
    gl.bindAttribLocation(p, 0, 'p'); gl.bindAttribLocation(p, 1, 't'); gl.bindAttribLocation(p, 2, 'c');
    gl.linkProgram(p); gl.useProgram(p);
    gl.uniform2f(gl.getUniformLocation(p, 'size'), W, H);
    var buf = gl.createBuffer();
    gl.bindBuffer(gl.ARRAY_BUFFER, buf);
    [0, 1, 2].forEach(function (i) { gl.enableVertexAttribArray(i); });
    gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 32, 0);
    gl.vertexAttribPointer(1, 2, gl.FLOAT, false, 32, 8);
    gl.vertexAttribPointer(2, 4, gl.FLOAT, false, 32, 16);
    gl.enable(gl.BLEND);
    gl.blendFunc(gl.ONE, gl.ONE_MINUS_SRC_ALPHA);
    gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, true);
    var tex = imgs.map(function (img) {
      var t = gl.createTexture();
      gl.bindTexture(gl.TEXTURE_2D, t);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, img);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
      return t;
    });
    var verts = new Float32Array(6 * 8 * (sprites + 1)), px = new Uint8Array(4);
    var quad = function (o, x, y, w, h, c, s, col, a) {
      var corners = [[-w / 2, -h / 2, 0, 0], [w / 2, -h / 2, 1, 0], [w / 2, h / 2, 1, 1], [-w / 2, h / 2, 0, 1]];
      [0, 1, 2, 0, 2, 3].forEach(function (k) {
        var v = corners[k];
        verts.set([x + c * v[0] - s * v[1], y + s * v[0] + c * v[1], v[2], v[3], col[0], col[1], col[2], a], o);
        o += 8;
      });
      return o;
    };
    run(function (frame) {
      gl.clear(gl.COLOR_BUFFER_BIT);
      var o = quad(0, W / 2, H / 2, W, H, 1, 0, [1, 1, 1], 1);
      gl.bindTexture(gl.TEXTURE_2D, tex[0]);
      gl.bufferData(gl.ARRAY_BUFFER, verts.subarray(0, o), gl.STREAM_DRAW);
      gl.drawArrays(gl.TRIANGLES, 0, 6);
      // Runs of one texture go as one call, as the game's painter sends them.
      [1, 2].forEach(function (which) {
        o = 0;
        items(frame).forEach(function (it) {
          if (it.img !== which) return;
          var img = imgs[it.img];
          o = quad(o, it.x, it.y, img.width * it.s, img.height * it.s, Math.cos(it.r), Math.sin(it.r),
                   it.tint || [1, 1, 1], it.a);
        });
        if (!o) return;
        gl.bindTexture(gl.TEXTURE_2D, tex[which]);
        gl.bufferData(gl.ARRAY_BUFFER, verts.subarray(0, o), gl.STREAM_DRAW);
        gl.drawArrays(gl.TRIANGLES, 0, o / 8);
      });
    }, function () { gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, px); });
  }
})();
