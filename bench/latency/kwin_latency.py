#!/usr/bin/env python3
"""Measures the wait under a headless KWin, as wlroots_latency.py does under sway: how fast the
program ends after the awaited window closes or empties its title, what waiting costs, and how
fast it ends when no window bears the title, beside the probe (our KWin service alone, waiting on
its reports: the floor KWin sets); prints a Markdown report.
Usage: kwin_latency.py --build DIR [--runs N]"""
import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from latency_common import RunClock, compositor_table, find_program, header, package_version, \
    quantile  # noqa: E402
from wlroots_latency import PROGRAMS, SessionClients, measure  # noqa: E402


class KWinSession(SessionClients):
    """A headless kwin_wayland on a session bus of its own (dbus-run-session), run by an
    unprivileged user with every client, as the end-to-end tests run it."""

    def __init__(self, build):
        self.folder = tempfile.mkdtemp(prefix='dunmoral-kwin-bench-')
        os.chmod(self.folder, 0o755)
        self.programs = {}
        for name in PROGRAMS + ('dunmoral-session-bus.so',):  # where that user can read them
            self.programs[name] = shutil.copy(
                find_program(build, name, 'bench/latency/run.sh kwin'), self.folder)
        # Debian's kwin_wayland carries a file capability a container cannot grant; a copy
        # under the same name (its platform plugin wants that name) carries none.
        kwin = shutil.copy(shutil.which('kwin_wayland'), self.folder)
        self.runtime = os.path.join(self.folder, 'runtime')
        home = os.path.join(self.folder, 'home')
        os.mkdir(self.runtime, 0o700)
        os.mkdir(home)
        self.user = {}
        if os.getuid() == 0:
            for folder in (self.runtime, home):
                shutil.chown(folder, 'nobody')
            self.user = {'user': 'nobody', 'group': 'nogroup', 'extra_groups': []}
        self.environment = {'PATH': '/usr/bin:/bin', 'HOME': home, 'LANG': 'C.UTF-8',
                            'XDG_RUNTIME_DIR': self.runtime, 'XDG_SESSION_TYPE': 'wayland',
                            'DUNMORAL_PROBE_BACKEND': 'kwin'}
        address = os.path.join(self.runtime, 'bus.address')
        self.bus = subprocess.Popen(
            ['dbus-run-session', '--', 'sh', '-c',
             'echo $$ >"$0.pid"; echo "$DBUS_SESSION_BUS_ADDRESS" >"$0"; exec sleep 36000',
             address], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            env=self.environment, **self.user)
        self.wait_for(lambda: os.path.exists(address) and os.path.getsize(address) > 0,
                      'the session bus')
        with open(address) as f:
            self.environment['DBUS_SESSION_BUS_ADDRESS'] = f.read().strip()
        with open(address + '.pid') as f:
            self.bus_command = int(f.read())
        self.environment['WAYLAND_DISPLAY'] = 'kwin-bench'
        self.kwin = subprocess.Popen(
            [kwin, '--virtual', '--socket', 'kwin-bench', '--width', '1024', '--height', '768',
             '--no-lockscreen'], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            env=self.environment, **self.user)
        self.wait_for(self.lists_windows, 'KWin')

    def wait_for(self, condition, what, seconds=30):
        deadline = time.monotonic() + seconds
        while not condition():
            if time.monotonic() > deadline:
                self.close()
                sys.exit(f'{what} did not start')
            time.sleep(0.05)

    def lists_windows(self):
        probe = subprocess.run([self.programs['dunmoral_wayland_probe'], 'find', 'nothing'],
                               capture_output=True, env=self.environment, **self.user)
        return probe.returncode == 0

    def close(self):
        for process in (self.kwin,):
            process.terminate()
            process.wait()
        os.kill(self.bus_command, signal.SIGTERM)  # its end ends the bus
        self.bus.wait()
        shutil.rmtree(self.folder)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--build', required=True, help='build directory with the programs')
    parser.add_argument('--runs', type=int, default=20)
    parser.add_argument('--note', default='', help='a line for the report')
    arguments = parser.parse_args()
    clock = RunClock()
    session = KWinSession(arguments.build)
    try:
        results = measure(session, arguments.runs)
    finally:
        session.close()

    kwin = package_version('kwin-wayland')
    facts = [f'kwin_wayland {kwin} --virtual, on a session bus of its own'] + \
        ([arguments.note] if arguments.note else [])
    print(header('KWin latency benchmark', clock, facts))
    print(f'{arguments.runs} runs per waiter, interleaved; times in ms (p50 / p95 / max), CPU '
          'in ms per second of waiting. probe: our KWin service alone, waiting on its '
          "script's reports (the floor KWin sets).\n")
    compositor_table(f'KWin {kwin} headless', results)
    d, floor = results['dunmoral'], results['probe']
    for end in ('destroyed', 'emptied'):
        ours, limit = quantile(d[end], 95), quantile(floor[end], 95)
        print(f"- p95 exit latency, {end}: {ours:.1f} ms, within 10 ms of the probe's "
              f"{limit:.1f} ms: {'met' if ours <= limit + 10 else 'MISSED'}")
    notfound = quantile(d['notfound'], 95)
    print(f"- exit when not found, p95 {notfound:.0f} ms <= 50 ms: "
          f"{'met' if notfound <= 50 else 'MISSED'}")


if __name__ == '__main__':
    main()
