#!/usr/bin/env python3
"""Measures how fast `--until present` and `--until active` end once their moment comes, under
Xvfb without and with openbox, beside a program of ours that only listens (the floor); prints a
Markdown report.
Usage: until_latency.py --build BUILD_DIRECTORY [--runs N] [--note TEXT]"""
import os
import random
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# pylint: disable-next=wrong-import-position
from latency_common import (maps_a_window, ErrorLogs, Hung, LineReader, RunClock, Waiter, XSession,
                            failed, failure_counts, find_program, header, parse_arguments,
                            quantile, spread, stop, verdict, wait_until)

SETTLE_SECONDS = 0.3  # between a waiter's start and its moment: dunmoral waits within 25 ms
TICK_SECONDS = 0.05  # the moment comes at any point of a 50 ms poll
DEADLINE = 10  # seconds for a window to come up or a waiter to end
# The target: p95 within 2 ms of the floor's or twice it, whichever is larger.
SLACK_MS, FACTOR = 2, 2

WAITERS = {
    'dunmoral': 'dunmoral',
    'floor': 'floor: listens only',
    'events': 'limit: the window\'s own FocusIn',
}

METHOD = '''Present: a window of ours, created with its title but unmapped, stamps the monotonic
clock just before `XMapWindow` (then flushes); the latency runs from that stamp to the moment the
kernel reports the waiter's end. Active: two windows are mapped (and managed), the second is
made the active one, the waiter starts, and a small program stamps the clock just before it asks
for the first one's activation: with openbox a `_NET_ACTIVE_WINDOW` client message to the root
(as a pager sends it), without a window manager `XSetInputFocus`. Every waiter has 0.3 s plus a
random 0 to 50 ms to settle before its moment. dunmoral runs as
`dunmoral --until present|active --timeout 10 TITLE`. The floor is an Xlib program of ours that
only listens: for present the root's `_NET_CLIENT_LIST` PropertyNotify with openbox, the root's
MapNotify (SubstructureNotify) without a window manager, then the title; for active the root's
`_NET_ACTIVE_WINDOW` PropertyNotify with openbox. Without a window manager nothing tells a
bystander that the focus moved, so the floor, as dunmoral, reads the input focus every 50 ms;
beside them the limit that only a program knowing the window beforehand has: the window's own
`FocusIn`. Runs are interleaved waiter by waiter; times in ms as p50 / p95 / max; a waiter that
ended before its moment, was killed at the deadline or exited non-zero gives no figure and is
counted (early / killed / non-zero exit).
'''


class Bench:
    def __init__(self, build):
        def program(name):
            return find_program(build, name, 'bench/latency/run.sh until')
        self.dunmoral = program('dunmoral')
        self.probe = program('dunmoral_target_window')
        self.target = program('dunmoral_until_target')
        self.activate = program('dunmoral_until_activate')
        self.floor = program('dunmoral_until_floor')
        self.logs = ErrorLogs(WAITERS)
        self.window_manager = False
        self.runtime = tempfile.mkdtemp(prefix='dunmoral-bench-')
        os.chmod(self.runtime, 0o700)
        self.counter = 0

    @property
    def environment(self):
        return dict(os.environ, XDG_RUNTIME_DIR=self.runtime, QT_QPA_PLATFORM='xcb')

    def title(self):
        self.counter += 1
        return f'Until target {os.getpid()} {self.counter}'

    def command(self, waiter, moment, title):
        if waiter == 'dunmoral':
            return [self.dunmoral, '--until', moment, '--timeout', str(DEADLINE), title]
        return [self.floor, 'focus-events' if waiter == 'events' else moment, title]

    def window(self, title):
        """An unmapped window bearing the title: the process, its output and its id."""
        process = subprocess.Popen([self.target, title], stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE)
        output = LineReader(process.stdout)
        return process, output, output.line(DEADLINE, 'target ready').split()[1]

    def map(self, window):
        """Maps the window; the monotonic time just before it was asked."""
        process, output, _ = window
        process.stdin.write(b'map\n')
        process.stdin.flush()
        mapped = int(output.line(DEADLINE, 'mapped').split()[1])
        output.line(DEADLINE, 'viewable')
        return mapped

    def activate_window(self, window_id):
        way = 'ewmh' if self.window_manager else 'focus'
        answer = subprocess.run([self.activate, way, window_id], capture_output=True, text=True,
                                check=True, timeout=DEADLINE)
        return int(answer.stdout.split()[0])

    def managed(self, window_id):
        if self.window_manager:
            wait_until(lambda: 'window state' in xprop(['-id', window_id, 'WM_STATE']),
                       DEADLINE, 'target not managed')

    def is_active(self, window_id):
        if self.window_manager:
            active = xprop(['-root', '_NET_ACTIVE_WINDOW']).split()[-1]
        else:
            active = subprocess.run(['xdotool', 'getwindowfocus'], capture_output=True,
                                    text=True, check=False).stdout.strip()
        return active and int(active, 0) == int(window_id)

    def run_once(self, waiter_name, moment):
        title = self.title()
        windows, waiter = [], None
        try:
            target = self.window(title)
            windows.append(target)
            if moment == 'active':
                other = self.window(title + ' (other)')
                windows.append(other)
                self.map(target)
                self.map(other)
                self.managed(target[2])
                self.managed(other[2])
                self.activate_window(other[2])
                wait_until(lambda: self.is_active(other[2]), DEADLINE, 'other not active')
            waiter = Waiter(self.command(waiter_name, moment, title), self.environment,
                            self.logs.files[waiter_name])
            if waiter_name != 'dunmoral':  # the floor reports when it listens
                waiter.output.line(DEADLINE, 'waiting')
            time.sleep(SETTLE_SECONDS + random.uniform(0, TICK_SECONDS))
            came = self.map(target) if moment == 'present' else self.activate_window(target[2])
            waiter.join(DEADLINE)
        except Hung as failure:
            return failed(waiter, f'{waiter_name}, {moment}: {failure}')
        finally:
            if waiter:
                waiter.kill()
            for process, _, _ in windows:
                process.stdin.close()
                stop(process)
        if waiter.ended < came:
            print(f'\n  {waiter_name}, {moment}: ended before its moment', file=sys.stderr)
            return {'early': [1]}
        if waiter.process.returncode != 0:
            print(f'\n  {waiter_name}, {moment}: code {waiter.process.returncode}',
                  file=sys.stderr)
            return {'code': [1]}
        return {'latency': [(waiter.ended - came) / 1e6]}


def xprop(arguments):
    return subprocess.run(['xprop'] + arguments, capture_output=True, text=True,
                          check=False).stdout


def cases(window_manager):
    """(moment, waiters) in the order of the report."""
    active = ['dunmoral', 'floor'] + ([] if window_manager else ['events'])
    return [('present', ['dunmoral', 'floor']), ('active', active)]


def measure(bench, runs):
    samples = {}
    for run in range(runs):
        for moment, waiters in cases(bench.window_manager):
            for waiter in waiters:
                for key, values in bench.run_once(waiter, moment).items():
                    samples.setdefault((moment, waiter), {}).setdefault(key, []).extend(values)
        print(f'  run {run + 1}/{runs}', file=sys.stderr, end='\r')
    print(file=sys.stderr)
    return samples


def verdicts(setting, samples):
    lines = []
    for moment in ('present', 'active'):
        ours = samples.get((moment, 'dunmoral'), {})
        floor = samples.get((moment, 'floor'), {})
        p95 = quantile(ours.get('latency', []), 95)
        floor_p95 = quantile(floor.get('latency', []), 95)
        limit = max(floor_p95 + SLACK_MS, FACTOR * floor_p95)
        failures = sum(len(ours.get(key, [])) for key in ('early', 'killed', 'code'))
        lines.append(verdict(setting, f'--until {moment} p95 {p95:.1f} ms <= {limit:.1f} ms '
                             f'(the floor\'s {floor_p95:.1f} ms + {SLACK_MS} ms or x{FACTOR})',
                             p95 <= limit))
        lines.append(verdict(setting, f'--until {moment} runs that ended early, hung or failed: '
                             f'{failures}', failures == 0))
    return lines


def report(results, clock, runs, note, errors):
    facts = [f'{runs} runs per waiter, moment and setting, interleaved; run with '
             f'`bench/latency/run.sh until --runs {runs}`']
    if note:
        facts.append(note)
    print(header('--until present and --until active on Linux/X11', clock, facts))
    print(METHOD)
    print('| setting | moment | waiter | latency p50 / p95 / max | early / killed / non-zero exit |')
    print('|---|---|---|---|---|')
    for setting, samples in results.items():
        for (moment, waiter), s in samples.items():
            print(f'| {setting} | {moment} | {WAITERS[waiter]} | {spread_1(s.get("latency"))} | '
                  f'{failure_counts(s)} |')
    print()
    if errors:
        print('\n'.join(errors) + '\n')
    for setting, samples in results.items():
        print('\n'.join(verdicts(setting, samples)))


def spread_1(values):
    """p50 / p95 / max to a tenth of a millisecond: the floors are a few milliseconds."""
    if not values:
        return spread(values)
    return f'{quantile(values, 50):.1f} / {quantile(values, 95):.1f} / {max(values):.1f}'


def main():
    arguments = parse_arguments(__doc__, default_runs=20)
    bench = Bench(arguments.build)
    results, clock = {}, RunClock()
    try:
        for setting, window_manager in (('Xvfb', False), ('Xvfb + openbox', True)):
            print(f'{setting}:', file=sys.stderr)
            session = XSession(window_manager,
                               lambda: maps_a_window([bench.probe, 'window manager probe']))
            bench.window_manager = window_manager
            try:
                results[setting] = measure(bench, arguments.runs)
            finally:
                session.close()
    except Hung as failure:
        sys.exit(f'until_latency.py: {failure}')
    report(results, clock, arguments.runs, arguments.note, bench.logs.summary(WAITERS))


if __name__ == '__main__':
    main()
