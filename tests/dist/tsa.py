#!/usr/bin/env python3
"""A local RFC 3161 time-stamp server for the signing check: answers each POSTed request with
`openssl ts -reply`, run with the given configuration. It listens on 127.0.0.1 at a port the
system picks, which it writes to PORT_FILE once it listens, and serves until it is ended.
Usage: tsa.py OPENSSL_CONFIG PORT_FILE"""
import http.server
import os
import subprocess
import sys
import tempfile


class Handler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        query = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        with tempfile.TemporaryDirectory() as tmp:
            qfile, rfile = os.path.join(tmp, "query.tsq"), os.path.join(tmp, "reply.tsr")
            with open(qfile, "wb") as f:
                f.write(query)
            done = subprocess.run(["openssl", "ts", "-reply", "-config", sys.argv[1], "-queryfile", qfile,
                                   "-out", rfile], capture_output=True)
            if done.returncode != 0:
                sys.stderr.write(done.stderr.decode(errors="replace"))
                self.send_error(500, "openssl ts -reply failed")
                return
            with open(rfile, "rb") as f:
                reply = f.read()
        self.send_response(200)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)

    def log_message(self, format, *args):
        sys.stderr.write("tsa: " + format % args + "\n")


server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
# Written whole, then renamed, so a reader never sees half a number.
with open(sys.argv[2] + ".part", "w") as f:
    f.write(str(server.server_address[1]))
os.rename(sys.argv[2] + ".part", sys.argv[2])
server.serve_forever()
