#!/usr/bin/env python3
"""Measures the wait under a headless sway: how fast the program ends after the awaited
window closes or empties its title, what waiting costs, and how fast it ends when no window
bears the title; prints a Markdown table. Usage: wlroots_latency.py --build DIR [--runs N]"""
import argparse
import os
import random
import signal
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
from latency_common import Waiter, compositor_table, cpu_nanoseconds, find_program, quantile  # noqa: E402

SETTLE_SECONDS = 0.3  # after the waiter is seen waiting: its first paint is start-up, not waiting
WAIT_SECONDS = 1.0  # of waiting per run, over which the CPU time is taken
POLL_SECONDS = 0.05
END_DEADLINE = 5  # seconds for a waiter to end once its window has gone


def end_and_measure(waiter, target, end, waiting):
    """Takes the waiter's CPU time over a second of waiting, then ends the target window
    ('destroyed' or 'emptied') and takes the time until the waiter has ended. The figures of
    the run, or None when the waiter ended before its window went."""
    time.sleep(SETTLE_SECONDS)
    cpu_before, measured_from = cpu_nanoseconds(waiter.process.pid), time.monotonic_ns()
    time.sleep(WAIT_SECONDS)
    cpu_after, measured_to = cpu_nanoseconds(waiter.process.pid), time.monotonic_ns()
    time.sleep(random.uniform(0, POLL_SECONDS))  # the end comes at any point of a poll
    target.send_signal(signal.SIGTERM if end == 'destroyed' else signal.SIGUSR2)
    gone = int(target.stdout.readline().split()[1])
    waiter.join(END_DEADLINE)
    target.terminate()
    target.wait()
    if waiter.ended < gone or cpu_before is None or cpu_after is None:
        return None
    return {
        'start': (waiting - waiter.started) / 1e6,
        'cpu': (cpu_after - cpu_before) / (measured_to - measured_from) * 1000,
        'rss': waiter.rusage.ru_maxrss / 1024,
        end: (waiter.ended - gone) / 1e6,
    }

# The program's window module goes beside it.
PROGRAMS = ('dunmoral', 'dunmoral-window.so', 'dunmoral_wayland_target', 'dunmoral_wayland_probe')


class SessionClients:
    """The clients of a compositor's session: the program, the probe and the target, started as
    the session's user with its environment (`programs`, `environment`, `user`, and
    `probe_backend`, the window system the probe asks, set by the session)."""
    probe_backend = None

    def client_environment(self):
        if not self.probe_backend:
            return self.environment
        return dict(self.environment, DUNMORAL_PROBE_BACKEND=self.probe_backend)

    def start(self, program, *arguments):
        return subprocess.Popen([self.programs[program], *arguments], stdout=subprocess.PIPE,
                                text=True, env=self.client_environment(), **self.user)

    def waiter(self, title, name='dunmoral'):
        # The probe's watch is the floor: what the compositor tells our service, nothing else.
        command = [self.programs['dunmoral_wayland_probe'], 'watch', title] \
            if name == 'probe' else [self.programs['dunmoral'], title]
        return Waiter(command, self.client_environment(), **self.user)


class SwaySession(SessionClients):
    """A headless sway run by an unprivileged user (sway refuses root), with every client."""

    def __init__(self, build):
        self.folder = tempfile.mkdtemp(prefix='dunmoral-sway-bench-')
        os.chmod(self.folder, 0o755)
        self.programs = {}
        for name in PROGRAMS:  # where that user can read them
            self.programs[name] = shutil.copy(
                find_program(build, name, 'bench/latency/run.sh wlroots'), self.folder)
        self.runtime = os.path.join(self.folder, 'runtime')
        os.mkdir(self.runtime, 0o700)
        self.user = {}
        if os.getuid() == 0:
            shutil.chown(self.runtime, 'nobody')
            self.user = {'user': 'nobody', 'group': 'nogroup', 'extra_groups': []}
        config = os.path.join(self.folder, 'sway.config')
        with open(config, 'w') as f:
            f.write('xwayland disable\n')
        os.chmod(config, 0o644)
        self.environment = {'PATH': '/usr/bin:/bin', 'HOME': self.folder, 'LANG': 'C.UTF-8',
                            'XDG_RUNTIME_DIR': self.runtime, 'XDG_SESSION_TYPE': 'wayland'}
        self.sway = subprocess.Popen(
            ['sway', '-c', config], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            env=dict(self.environment, WLR_BACKENDS='headless', WLR_RENDERER='pixman',
                     WLR_LIBINPUT_NO_DEVICES='1'), **self.user)
        deadline = time.monotonic() + 10
        while not self.socket():
            if time.monotonic() > deadline:
                sys.exit('sway did not start')
            time.sleep(0.02)
        self.environment['WAYLAND_DISPLAY'] = self.socket()

    def socket(self):
        names = [n for n in os.listdir(self.runtime) if n.startswith('wayland-')
                 and not n.endswith('.lock')]
        return names[0] if names else None

    def close(self):
        self.sway.terminate()
        self.sway.wait()
        shutil.rmtree(self.folder)


def run_once(session, title, end, name):
    target = session.start('dunmoral_wayland_target', title)
    if target.stdout.readline().strip() != 'mapped':
        raise RuntimeError('the target window did not show')
    if name == 'probe':
        waiter = session.waiter(title, name)
        if waiter.output.line(10, 'watch') != 'watching':
            raise RuntimeError('the probe did not start watching')
        waiting = time.monotonic_ns()
    else:
        watcher = session.start('dunmoral_wayland_probe', 'await', 'waiting for ' + title)
        watcher.stdout.readline()  # ready
        waiter = session.waiter(title)
        if watcher.stdout.readline().strip() != 'found':
            raise RuntimeError('dunmoral did not start waiting')
        waiting = time.monotonic_ns()
        watcher.wait()

    figures = end_and_measure(waiter, target, end, waiting)
    if figures is None or waiter.process.returncode != 0:
        raise RuntimeError(f'dunmoral ended too early, with code {waiter.process.returncode}')
    return figures


WAITERS = ('dunmoral', 'probe')


def measure(session, runs):
    samples = {name: {} for name in WAITERS}
    for run in range(runs):
        for end in ('destroyed', 'emptied'):
            for name in WAITERS:
                title = f'Bench target {os.getpid()} {run} {name}'
                for key, value in run_once(session, title, end, name).items():
                    samples[name].setdefault(key, []).append(value)
        for name in WAITERS:
            waiter = session.waiter(f'No such window {os.getpid()} {run}', name)
            waiter.join(END_DEADLINE)
            samples[name].setdefault('notfound', []).append(
                (waiter.ended - waiter.started) / 1e6)
        print(f'  run {run + 1}/{runs}', file=sys.stderr, end='\r')
    print(file=sys.stderr)
    return samples


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--build', required=True, help='build directory with the programs')
    parser.add_argument('--runs', type=int, default=30)
    arguments = parser.parse_args()
    session = SwaySession(arguments.build)
    try:
        results = measure(session, arguments.runs)
    finally:
        session.close()

    print(f'{arguments.runs} runs per waiter, interleaved; times in ms (p50 / p95 / max), CPU '
          'in ms per second of waiting. probe: our window-list service alone, waiting on its '
          'events (the limit the compositor sets).\n')
    compositor_table('sway 1.7 headless', results)
    d, limit = results['dunmoral'], results['probe']
    p95 = max(quantile(d['destroyed'], 95), quantile(d['emptied'], 95))
    floor = max(quantile(limit['destroyed'], 95), quantile(limit['emptied'], 95))
    print(f"\n- p95 exit latency {p95:.1f} ms <= 10 ms: {'met' if p95 <= 10 else 'MISSED'}"
          f" (the probe's, the compositor's floor: {floor:.1f} ms)")


if __name__ == '__main__':
    main()
