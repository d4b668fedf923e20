// A static file server for the browser tests, on 127.0.0.1 only. Besides build-web/ it answers
// /test/echo?body=TEXT&status=N&delay=MS, so HTTP through the page's fetch can be checked without the network,
// and /test/embed?src=URL, a page of this origin that shows URL in a frame.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css', '.json': 'application/json',
  '.wasm': 'application/wasm', '.svg': 'image/svg+xml', '.png': 'image/png', '.ogg': 'audio/ogg',
  '.replay': 'text/plain; charset=utf-8', '.webmanifest': 'application/manifest+json',
};

function serve(root) {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    if (url.pathname === '/test/echo') {
      setTimeout(() => {
        if (res.destroyed) return;
        res.writeHead(parseInt(url.searchParams.get('status') || '200', 10),
                      {'Content-Type': 'text/plain', 'Access-Control-Allow-Origin': '*'});
        res.end(url.searchParams.get('body') || '');
      }, parseInt(url.searchParams.get('delay') || '0', 10));
      return;
    }
    if (url.pathname === '/test/embed') {
      res.writeHead(200, {'Content-Type': 'text/html; charset=utf-8'});
      res.end('<!doctype html><iframe id="game" style="width:800px;height:400px"></iframe><script>' +
              'document.getElementById("game").src = new URLSearchParams(location.search).get("src");</script>');
      return;
    }
    const file = path.join(root, decodeURIComponent(url.pathname === '/' ? '/index.html' : url.pathname));
    if (!file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    fs.readFile(file, (err, data) => {
      if (err) {
        res.writeHead(404).end();
        return;
      }
      res.writeHead(200, {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                          'Cache-Control': 'no-store'});
      res.end(data);
    });
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({server, origin: 'http://127.0.0.1:' + server.address().port}));
  });
}

module.exports = {serve};
