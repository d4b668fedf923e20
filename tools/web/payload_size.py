#!/usr/bin/env python3
"""Checks what the web page makes the player download, counted on the wire: tools/web/serve.py (the server
tools/serve-web.sh runs) serves OUT on a free port of this machine, and each file is asked for as a browser
asks (Accept-Encoding: gzip, deflate, br); what counts is every byte of each answer, headers and body, as
it arrives.

Before the title page is interactive: the page, its style and scripts, the manifest, the program, the
pack of the scene and art, and any other content the manifest lists to load first; at most 500 KB. The
whole game (that and everything the page fetches afterwards): at most 2 MB. Prints each file with the encoding it came in and both totals;
exits 1 when a limit is passed or a file is not served.

Usage: tools/web/payload_size.py OUT [--boot-limit BYTES] [--total-limit BYTES]
"""
import argparse
import json
import os
import socket
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import serve  # noqa: E402

PAGE = ["index.html", "style.css", "icon.svg", "page-host.js", "tabs.js", "offline.js", "loader.js", "manifest.json"]
# Fetched once the title page is up, besides the content the manifest lists.
AFTER_PAGE = ["sw.js", "latchkey.webmanifest", "icons/icon-180.png", "icons/icon-192.png", "icons/icon-512.png"]


def fetch(port, path):
    """(bytes on the wire, status, Content-Encoding) of one GET."""
    request = ("GET /%s HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nAccept-Encoding: gzip, deflate, br\r\n"
               "Connection: close\r\n\r\n" % (path, port)).encode()
    got = bytearray()
    with socket.create_connection(("127.0.0.1", port)) as s:
        s.sendall(request)
        while True:
            chunk = s.recv(1 << 16)
            if not chunk:
                break
            got += chunk
    head = bytes(got[:got.find(b"\r\n\r\n")]).decode("latin-1").split("\r\n")
    status = int(head[0].split()[1])
    encoding = "-"
    for line in head[1:]:
        name, _, value = line.partition(":")
        if name.strip().lower() == "content-encoding":
            encoding = value.strip()
    return len(got), status, encoding


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--boot-limit", type=int, default=500_000)
    ap.add_argument("--total-limit", type=int, default=2_000_000)
    a = ap.parse_args()
    with open(os.path.join(a.out, "manifest.json")) as f:
        manifest = json.load(f)
    boot = PAGE + [manifest["js"]["path"], manifest["wasm"]["path"]]
    boot += ["content/" + manifest["pack"]["path"]] + ["content/" + e["path"] for e in manifest["boot"]]
    later = AFTER_PAGE + ["content/" + e["path"] for e in manifest["later"]]

    server = serve.make_server(a.out, 0)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    port = server.server_address[1]
    ok = True

    def table(names):
        nonlocal ok
        total = 0
        for n in names:
            size, status, encoding = fetch(port, n)
            if status != 200:
                print(f"payload: {n} is not served (HTTP {status})", file=sys.stderr)
                ok = False
            total += size
            print(f"  {size:>9,}  {encoding:<4}  {n}")
        return total

    print("before the title page (bytes on the wire, encoding):")
    boot_total = table(boot)
    print("afterwards:")
    later_total = table(later)
    server.shutdown()
    whole = boot_total + later_total
    print(f"payload: {boot_total:,} bytes on the wire before the title page (limit {a.boot_limit:,}), "
          f"{whole:,} bytes in all (limit {a.total_limit:,})")
    if boot_total > a.boot_limit:
        print("payload: too much to download before the title page", file=sys.stderr)
        ok = False
    if whole > a.total_limit:
        print("payload: the whole game is too large", file=sys.stderr)
        ok = False
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
