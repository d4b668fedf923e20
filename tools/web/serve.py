#!/usr/bin/env python3
"""Serves the web build (build-web/, less its cmake/ tree) as a web server should: each file with its
type, precompressed (FILE.br or FILE.gz beside it, made by tools/web/precompress.py) where the browser
takes that encoding, with "Vary: Accept-Encoding", and revalidated on each visit (ETag), so a new build
is seen at once.

Usage: tools/web/serve.py DIR [--port N] [--bind ADDRESS]
"""
import argparse
import email.utils
import http.server
import os
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".css": "text/css; charset=utf-8",
    ".json": "application/json", ".webmanifest": "application/manifest+json", ".wasm": "application/wasm",
    ".svg": "image/svg+xml", ".png": "image/png", ".ogg": "audio/ogg", ".replay": "text/plain; charset=utf-8",
}
# Best first: what the build made beside a file, and the Content-Encoding it is sent with.
ENCODINGS = [("br", ".br"), ("gzip", ".gz")]


def accepted(header):
    """The encodings an Accept-Encoding header allows (q > 0)."""
    out = set()
    for part in (header or "").split(","):
        fields = [f.strip() for f in part.split(";")]
        name = fields[0].lower()
        q = 1.0
        for f in fields[1:]:
            if f.startswith("q="):
                try:
                    q = float(f[2:])
                except ValueError:
                    q = 0.0
        if name and q > 0:
            out.add(name)
    return out


def handler_for(root):
    root = os.path.realpath(root)

    class Handler(http.server.BaseHTTPRequestHandler):
        server_version = "latchkey-serve"
        protocol_version = "HTTP/1.1"

        def log_message(self, fmt, *args):
            pass

        def do_HEAD(self):
            self.answer(body=False)

        def do_GET(self):
            self.answer(body=True)

        def refuse(self, code):
            self.send_response(code)
            self.send_header("Content-Length", "0")
            self.end_headers()

        def answer(self, body):
            path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
            if path.endswith("/"):
                path += "index.html"
            full = os.path.realpath(os.path.join(root, path.lstrip("/")))
            ext = os.path.splitext(full)[1].lower()
            inside = full.startswith(root + os.sep) and not full.startswith(os.path.join(root, "cmake") + os.sep)
            if not inside or not os.path.isfile(full) or ext in (".br", ".gz"):
                return self.refuse(404)
            sent, encoding = full, None
            for name, suffix in ENCODINGS:
                if name in accepted(self.headers.get("Accept-Encoding")) and os.path.isfile(full + suffix):
                    sent, encoding = full + suffix, name
                    break
            st = os.stat(sent)
            etag = '"%x-%x%s"' % (st.st_mtime_ns, st.st_size, "-" + encoding if encoding else "")
            compressible = any(os.path.isfile(full + s) for _, s in ENCODINGS)
            if self.headers.get("If-None-Match") == etag:
                self.send_response(304)
                self.send_header("ETag", etag)
                if compressible:
                    self.send_header("Vary", "Accept-Encoding")
                self.end_headers()
                return
            with open(sent, "rb") as f:
                data = f.read()
            self.send_response(200)
            self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
            self.send_header("Content-Length", str(len(data)))
            if encoding:
                self.send_header("Content-Encoding", encoding)
            if compressible:
                self.send_header("Vary", "Accept-Encoding")
            self.send_header("ETag", etag)
            self.send_header("Last-Modified", email.utils.formatdate(st.st_mtime, usegmt=True))
            # Names carry no version: every visit asks whether a file changed (a 304 when it did not).
            self.send_header("Cache-Control", "no-cache")
            self.send_header("X-Content-Type-Options", "nosniff")
            self.end_headers()
            if body:
                self.wfile.write(data)

    return Handler


def make_server(root, port=0, bind="127.0.0.1"):
    return http.server.ThreadingHTTPServer((bind, port), handler_for(root))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("root")
    ap.add_argument("--port", type=int, default=8080)
    ap.add_argument("--bind", default="127.0.0.1")
    a = ap.parse_args()
    server = make_server(a.root, a.port, a.bind)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
