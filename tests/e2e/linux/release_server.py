#!/usr/bin/env python3
"""A download page server on loopback: release_server.py MODE PORT_FILE REQUEST_LOG
(MODE: newer, same, nolink, error-status, truncated, huge or silent); also serves requests as a
proxy. "truncated" announces more bytes than it sends, then closes the connection."""
import http.server
import os
import sys
import time

ROW = ('<tr><td><a href="Dunmoral.zip">Dunmoral.exe</a></td><td>{date}</td>'
       '<td>1 MB</td></tr>')
PAGES = {
    'newer': ROW.format(date='6. Mai 2013'),
    'same': ROW.format(date='6. Mai 2012'),
    'nolink': '<tr><td>no download today</td><td>6. Mai 2013</td><td></td></tr>',
    'error-status': ROW.format(date='6. Mai 2013'),
    'truncated': ROW.format(date='6. Mai 2013'),
}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'

    def do_GET(self):
        with open(self.server.request_log, 'a') as log:
            log.write(f'{self.requestline}\t{self.headers.get("User-Agent")}\n')
        mode = self.server.mode
        if mode == 'silent':
            time.sleep(120)  # accepts the connection and never answers
            return
        if mode == 'huge':
            body = b'<html>' + b' ' * (17 * 1024 * 1024) + PAGES['newer'].encode()
        else:
            body = f'<html><body><table>{PAGES[mode]}</table></body></html>'.encode('latin-1')
        self.send_response(404 if mode == 'error-status' else 200)
        self.send_header('Content-Type', 'text/html')
        missing = 1000 if mode == 'truncated' else 0
        self.send_header('Content-Length', str(len(body) + missing))
        self.end_headers()
        self.wfile.write(body)
        if missing:
            self.close_connection = True  # the body breaks off here

    def log_message(self, *args):
        pass


def main():
    mode, port_file, request_log = sys.argv[1:4]
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
    server.daemon_threads = True
    server.mode, server.request_log = mode, request_log
    with open(port_file + '.tmp', 'w') as f:
        f.write(str(server.server_address[1]))
    os.rename(port_file + '.tmp', port_file)
    server.serve_forever()


if __name__ == '__main__':
    main()
