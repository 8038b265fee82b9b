"""HTTPS file server on 127.0.0.1 for the update tests.

usage: https_server.py ROOT CERT KEY
Prints the chosen port on stdout, logs each request on stderr, and ends when stdin closes
(so it never outlives the test that started it).

Leading path parts change how a file is sent, so one server plays every kind of service:
  /rate-N/...         sends at about N bytes per second
  /stall-after-N/...  sends the first N bytes of an answer (headers included), then nothing more
For a client whose paths are fixed (the installed program), a file FILE.stall-after beside FILE that
holds N does what /stall-after-N/ does for FILE.
"""
import functools
import http.server
import os
import re
import ssl
import sys
import threading
import time

root, cert, key = sys.argv[1:4]
DIRECTIVE = re.compile(r"^/(rate|stall-after)-(\d+)(?=/)")


class Handler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, fmt, *args):
        sys.stderr.write("%s\n" % (fmt % args))
        sys.stderr.flush()

    def do_GET(self):
        self.rate = 0
        self.stall_after = None
        while True:
            m = DIRECTIVE.match(self.path)
            if not m:
                break
            if m.group(1) == "rate":
                self.rate = int(m.group(2))
            else:
                self.stall_after = int(m.group(2))
            self.path = self.path[m.end():]
        if self.stall_after is None:
            beside = self.translate_path(self.path) + ".stall-after"
            if os.path.isfile(beside):
                with open(beside) as f:
                    self.stall_after = int(f.read().strip())
        if self.stall_after is not None:
            self.wfile = StallingWriter(self.wfile, self.stall_after)
        super().do_GET()

    def copyfile(self, source, outputfile):
        if not self.rate:
            return super().copyfile(source, outputfile)
        chunk = max(1, self.rate // 20)
        while True:
            data = source.read(chunk)
            if not data:
                return
            outputfile.write(data)
            outputfile.flush()
            time.sleep(len(data) / self.rate)


class StallingWriter:
    """Passes on the first n bytes, then holds the connection open without sending anything."""

    def __init__(self, inner, n):
        self.inner, self.left = inner, n

    def write(self, data):
        if self.left >= len(data):
            self.left -= len(data)
            return self.inner.write(data)
        if self.left:
            self.inner.write(data[: self.left])
            self.inner.flush()
            self.left = 0
        while True:
            time.sleep(3600)

    def flush(self):
        return self.inner.flush()

    def __getattr__(self, name):
        return getattr(self.inner, name)


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Handler, directory=root))
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)


def watch_stdin():
    sys.stdin.read()
    os._exit(0)


threading.Thread(target=watch_stdin, daemon=True).start()
print(server.server_address[1], flush=True)
server.serve_forever()
