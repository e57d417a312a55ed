"""A download page on loopback for the release check, asked as a proxy is (with the full URL).

usage: release_server.py PAGE_FILE PORT_FILE LOG_FILE

Each GET of an address ending in /downl1de.htm is logged with its agent name and answered as
the first word of PAGE_FILE.mode says: "page" (or no such file) sends PAGE_FILE, never
cached; "silent" never answers; "endless" sends a page that never ends; "truncated" sends
PAGE_FILE but announces 1000 bytes more, then closes the connection.
"""
import http.server
import os
import sys
import time

page_file, port_file, log_file = sys.argv[1:4]


def mode():
    try:
        with open(page_file + ".mode") as chosen:
            return chosen.read().split()[0]
    except (OSError, IndexError):
        return "page"


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(log_file, "a") as log:
            log.write(f"GET {self.path} agent={self.headers.get('User-Agent')}\n")
        if not self.path.endswith("/downl1de.htm"):
            self.send_error(404)
            return
        answer = mode()
        if answer == "silent":
            time.sleep(600)
            return
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=windows-1252")
        self.send_header("Cache-Control", "no-store")
        if answer == "endless":
            self.end_headers()
            filler = b"<tr><td>filler</td><td>row</td></tr>\r\n" * 1000
            try:
                while True:
                    self.wfile.write(filler)
            except OSError:
                return
        with open(page_file, "rb") as page:
            body = page.read()
        missing = 1000 if answer == "truncated" else 0
        self.send_header("Content-Length", str(len(body) + missing))
        self.end_headers()
        self.wfile.write(body)
        self.close_connection = True  # a truncated body breaks off here

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
with open(port_file + ".tmp", "w") as out:
    out.write(str(server.server_address[1]))
os.replace(port_file + ".tmp", port_file)
server.serve_forever()
