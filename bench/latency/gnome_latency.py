#!/usr/bin/env python3
"""Measures the wait under a headless GNOME Shell with our extension: how fast the program ends
after the awaited window closes or empties its title, what waiting costs, and how fast it ends
when no window bears the title, beside a probe of ours that only listens to the extension (the
floor the Shell sets); prints a Markdown table. Usage: gnome_latency.py --build DIR [--runs N]"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
from latency_common import Waiter, find_program, quantile  # noqa: E402
from wayland_latency import PROGRAMS, measure  # noqa: E402

UUID = 'window-list@dunmoral.example.org'
EXTENSION_NAME = 'org.example.Dunmoral.Windows'
SESSION_SCRIPT = '''set -e
gsettings set org.gnome.shell disable-user-extensions false
gsettings set org.gnome.shell enabled-extensions "['{uuid}']"
echo "$DBUS_SESSION_BUS_ADDRESS" >"{folder}/bus.new" && mv "{folder}/bus.new" "{folder}/bus"
echo $$ >"{folder}/pid.new" && mv "{folder}/pid.new" "{folder}/pid"
exec gnome-shell --headless --wayland --no-x11 --virtual-monitor 1024x768 \\
    --wayland-display gnome-bench
'''


def wait_for(condition, seconds, what):
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            sys.exit(f'{what} within {seconds} s: no')
        time.sleep(0.05)


class GnomeSession:
    """A headless GNOME Shell in a session bus of its own, with our extension enabled, run by an
    unprivileged user with every client; a private bus stands in for the system's."""

    def __init__(self, build):
        self.folder = tempfile.mkdtemp(prefix='dunmoral-gnome-bench-')
        os.chmod(self.folder, 0o755)
        self.programs = {}
        for name in PROGRAMS:  # where that user can read them
            self.programs[name] = shutil.copy(
                find_program(build, name, 'bench/latency/gnome_run.sh'), self.folder)
        home = os.path.join(self.folder, 'home')
        extension = os.path.join(build, 'gnome-shell-extension', 'script', UUID)
        shutil.copytree(extension, os.path.join(home, '.local/share/gnome-shell/extensions', UUID))
        self.runtime = os.path.join(self.folder, 'runtime')
        os.mkdir(self.runtime, 0o700)
        self.user = {}
        if os.getuid() == 0:
            for directory, _, files in os.walk(home):
                shutil.chown(directory, 'nobody')
                for name in files:
                    shutil.chown(os.path.join(directory, name), 'nobody')
            shutil.chown(self.runtime, 'nobody')
            os.chmod(self.folder, 0o777)  # the session writes its bus address and process here
            self.user = {'user': 'nobody', 'group': 'nogroup', 'extra_groups': []}
        system_bus = os.path.join(self.runtime, 'system_bus_socket')
        self.environment = {'PATH': '/usr/bin:/bin', 'HOME': home, 'LANG': 'C.UTF-8',
                            'XDG_RUNTIME_DIR': self.runtime, 'XDG_SESSION_TYPE': 'wayland',
                            'DBUS_SYSTEM_BUS_ADDRESS': 'unix:path=' + system_bus}
        self.helpers = [self.spawn(['dbus-daemon', '--config-file=/usr/share/dbus-1/session.conf',
                                    '--nofork', '--address=unix:path=' + system_bus])]
        wait_for(lambda: os.path.exists(system_bus), 10, 'the private system bus')
        script = os.path.join(self.folder, 'session.sh')
        with open(script, 'w') as f:
            f.write(SESSION_SCRIPT.format(uuid=UUID, folder=self.folder))
        os.chmod(script, 0o644)
        self.helpers.append(self.spawn(['dbus-run-session', '--', 'bash', script]))
        wait_for(lambda: os.path.exists(os.path.join(self.folder, 'pid')), 30, 'the session bus')
        with open(os.path.join(self.folder, 'bus')) as f:
            self.environment['DBUS_SESSION_BUS_ADDRESS'] = f.read().strip()
        with open(os.path.join(self.folder, 'pid')) as f:
            self.shell_pid = int(f.read())
        self.environment['WAYLAND_DISPLAY'] = 'gnome-bench'
        wait_for(self.extension_ready, 60, 'the extension owns its name')

    def spawn(self, command):
        return subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                env=self.environment, **self.user)

    def extension_ready(self):
        answer = subprocess.run(
            ['gdbus', 'call', '--session', '--dest', 'org.freedesktop.DBus', '--object-path',
             '/org/freedesktop/DBus', '--method', 'org.freedesktop.DBus.NameHasOwner',
             EXTENSION_NAME], capture_output=True, text=True, env=self.environment, **self.user)
        return 'true' in answer.stdout

    def start(self, program, *arguments):
        return subprocess.Popen([self.programs[program], *arguments], stdout=subprocess.PIPE,
                                text=True, env=dict(self.environment, DUNMORAL_PROBE_BACKEND='gnome'),
                                **self.user)

    def waiter(self, title, name='dunmoral'):
        # The probe's watch is the floor: the extension's signals and nothing else.
        command = [self.programs['dunmoral_wayland_probe'], 'watch', title] \
            if name == 'probe' else [self.programs['dunmoral'], title]
        return Waiter(command, dict(self.environment, DUNMORAL_PROBE_BACKEND='gnome'),
                      **self.user)

    def version(self):
        return subprocess.run(['gnome-shell', '--version'], capture_output=True,
                              text=True).stdout.strip()

    def close(self):
        os.kill(self.shell_pid, 15)
        for helper in reversed(self.helpers):
            helper.terminate()
            helper.wait()
        shutil.rmtree(self.folder)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--build', required=True, help='build directory with the programs')
    parser.add_argument('--runs', type=int, default=30)
    arguments = parser.parse_args()
    session = GnomeSession(arguments.build)
    setting = f'{session.version()} headless'
    try:
        results = measure(session, arguments.runs)
    finally:
        session.close()

    print(f'{arguments.runs} runs per waiter, interleaved; times in ms (p50 / p95 / max), CPU '
          'in ms per second of waiting. probe: our GNOME service alone, waiting on the '
          "extension's signals (the floor the Shell sets).\n")
    print('| setting | waiter | exit latency, destroyed | exit latency, title emptied | CPU ms/s | '
          'peak RSS MB | start to waiting p50 / p95 | exit when not found p50 / p95 |')
    print('|---|---|---|---|---|---|---|---|')
    for name, s in results.items():
        def spread(key):
            values = s[key]
            return f'{quantile(values, 50):.1f} / {quantile(values, 95):.1f} / {max(values):.1f}'
        print(f"| {setting} | {name} | {spread('destroyed')} | {spread('emptied')} | "
              f"{sum(s['cpu']) / len(s['cpu']):.2f} | {max(s['rss']):.1f} | "
              f"{quantile(s['start'], 50):.0f} / {quantile(s['start'], 95):.0f} | "
              f"{quantile(s['notfound'], 50):.0f} / {quantile(s['notfound'], 95):.0f} |")
    d, floor = results['dunmoral'], results['probe']
    p95 = max(quantile(d['destroyed'], 95), quantile(d['emptied'], 95))
    floor95 = max(quantile(floor['destroyed'], 95), quantile(floor['emptied'], 95))
    not_found = quantile(d['notfound'], 95)
    print(f"\n- p95 exit latency {p95:.1f} ms within 10 ms of the floor ({floor95:.1f} ms): "
          f"{'met' if p95 <= floor95 + 10 else 'MISSED'}")
    print(f"- p95 exit when not found {not_found:.0f} ms <= 50 ms: "
          f"{'met' if not_found <= 50 else 'MISSED'}")


if __name__ == '__main__':
    main()
