#!/usr/bin/env python3
"""Measures one window lookup among many top-level windows for each way of finding a window:
through the X11 service under Xvfb without and with openbox, and over the same windows held in
memory (the core's own share); prints a Markdown report.
Usage: lookup.py --build BUILD_DIRECTORY [--samples N] [--windows N] [--note TEXT]"""
import argparse
import os
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# pylint: disable-next=wrong-import-position
from latency_common import (maps_a_window, Hung, LineReader, RunClock, XSession, find_program, header, quantile,
                            stop, verdict)

READY_DEADLINE = 60  # seconds for the fixture to map its windows (openbox manages them one by one)
RATIO_LIMIT = 2.0  # each way of finding a window at most this many times the exact lookup
MEMORY_SAMPLES_FACTOR = 10  # lookups in memory take well under a millisecond

# The cases as lookup_bench.cpp names them, in the report's order.
CASES = {
    'list': 'the window list alone',
    'exact': '`notes.txt - Mousepad` (exact)',
    'prefix': '`-m prefix notes.txt`',
    'substring': '`-m substring notes.txt`',
    'regex': '`-m regex \'notes\\.txt - .*pad$\'`',
    'class': '`--class Mousepad`',
    'pid': '`--pid PID`',
    'lines': '`--list` (every window\'s line)',
    'pipelined': 'floor: the titles read in one pipelined batch (xcb)',
}
COMPARED = ['prefix', 'substring', 'regex', 'class', 'pid', 'lines']

METHOD = '''Each lookup is what the program does at every check: the core's `WindowMatcher::Make`
over the criteria (a pattern is compiled), then `FindWindow` (for `--list`: `FindWindows` and
`WindowLine` for every window found), timed with the monotonic clock, through the X11 service on
its own connection, which reads the window list and every title anew each time. {windows} top-level windows of one fixture process, each with a title, `WM_CLASS` and
`_NET_WM_PID`: the target `notes.txt - Mousepad` (class `Mousepad`) is listed last, the worst
case; the others (`notes-001.txt - Mousepad` and so on, class `Editor`) are matched by none of
the queries. The cases take turns, lookup by lookup, after {warm} lookups each to warm up; a
lookup that finds anything but the target (or not every window, for the list) ends the run.
"In memory" is the same core over the same windows held in a list in memory (the core's own
share). The floor reads every listed window's `_NET_WM_NAME` over xcb with all requests sent
before the first reply is awaited. Times in ms as p50 / p95; "× exact" is the ratio of the
p50s. "Calls" counts what one lookup asks of the window system: lists / class reads /
process reads / own-window checks (on X11 each read and check is one round trip to the server,
as is every title read while the list is built).
'''


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.split('\nUsage:')[0])
    parser.add_argument('--build', required=True, help='build directory with the programs')
    parser.add_argument('--samples', type=int, default=100, help='lookups per case (100)')
    parser.add_argument('--windows', type=int, default=500, help='top-level windows (500)')
    parser.add_argument('--note', help='a line for the report, e.g. the commit it follows')
    return parser.parse_args()


def run_driver(command, seconds):
    """The driver's calls and samples by case; the run ends when it fails or hangs."""
    try:
        answer = subprocess.run(command, capture_output=True, text=True, timeout=seconds,
                                check=False)
    except subprocess.TimeoutExpired:
        sys.exit(f'lookup.py: the lookup benchmark did not end within {seconds} s')
    if answer.returncode != 0:
        sys.exit(f'lookup.py: the lookup benchmark failed: {answer.stderr.strip()}')
    calls, samples = {}, {}
    for line in answer.stdout.splitlines():
        kind, case, *values = line.split()
        if kind == 'calls':
            calls[case] = ' / '.join(values)
        else:
            samples[case] = [float(value) / 1000 for value in values]
    return calls, samples


class Bench:
    def __init__(self, arguments):
        def program(name):
            return find_program(arguments.build, name, 'bench/lookup/run.sh')
        self.driver = program('dunmoral_lookup_bench')
        self.fixture = program('dunmoral_many_windows')
        self.windows = str(arguments.windows)
        self.samples = arguments.samples
        # A lookup on X11 takes some ms per 500 windows, a few times more under load.
        self.seconds = 60 + arguments.samples * arguments.windows // 50

    def in_memory(self):
        samples = str(self.samples * MEMORY_SAMPLES_FACTOR)
        return run_driver([self.driver, 'memory', '--windows', self.windows, '--samples', samples],
                          self.seconds)

    def on_x11(self, window_manager):
        session = XSession(window_manager, lambda: maps_a_window([self.fixture, '1']))
        fixture = subprocess.Popen([self.fixture, self.windows], stdout=subprocess.PIPE)
        try:
            LineReader(fixture.stdout).line(READY_DEADLINE, f'{self.windows} windows mapped')
            return run_driver([self.driver, 'x11', '--windows', self.windows, '--samples',
                               str(self.samples)], self.seconds)
        finally:
            stop(fixture)
            session.close()


def p50_p95(values, digits):
    if not values:
        return '-'
    return f'{quantile(values, 50):.{digits}f} / {quantile(values, 95):.{digits}f}'


def ratio(samples, case):
    if case not in samples or 'exact' not in samples:
        return float('nan')
    return quantile(samples[case], 50) / quantile(samples['exact'], 50)


def ratio_text(samples, case):
    return f'{ratio(samples, case):.2f}' if case in COMPARED and case in samples else ''


def table(results, calls):
    settings = list(results)
    heads = ' | '.join(f'{setting} | × exact' for setting in settings)
    lines = [f'| way of finding | {heads} | calls |',
             '|---|' + '---|---|' * len(settings) + '---|']
    for case, label in CASES.items():
        cells = []
        for setting in settings:
            samples = results[setting]
            digits = 3 if setting.startswith('in memory') else 2
            cells.append(f'{p50_p95(samples.get(case), digits)} | {ratio_text(samples, case)}')
        lines.append(f'| {label} | {" | ".join(cells)} | {calls.get(case, "")} |')
    return '\n'.join(lines)


def verdicts(results):
    lines = []
    for setting, samples in results.items():
        if setting.startswith('in memory'):
            continue
        for case in COMPARED:
            value = ratio(samples, case)
            lines.append(verdict(setting, f'{CASES[case]} {value:.3f} × exact <= {RATIO_LIMIT}',
                                 value <= RATIO_LIMIT))
    return lines


def main():
    arguments = parse_arguments()
    bench = Bench(arguments)
    clock = RunClock()
    results = {}
    print('in memory', file=sys.stderr)
    calls, results['in memory (the core alone)'] = bench.in_memory()
    try:
        for setting, window_manager in (('Xvfb', False), ('Xvfb + openbox', True)):
            print(setting, file=sys.stderr)
            _, results[setting] = bench.on_x11(window_manager)
    except Hung as failure:  # the session or the fixture's windows did not come up
        sys.exit(f'lookup.py: {failure}')
    facts = [f'{arguments.windows} windows, {arguments.samples} lookups per case on X11 and '
             f'{arguments.samples * MEMORY_SAMPLES_FACTOR} in memory; run with '
             f'`bench/lookup/run.sh --samples {arguments.samples} --windows {arguments.windows}`']
    if arguments.note:
        facts.append(arguments.note)
    print(header('Window lookup cost per way of finding a window, Linux/X11', clock, facts))
    print(METHOD.format(windows=arguments.windows, warm=3))
    print(table(results, calls) + '\n')
    print('\n'.join(verdicts(results)))


if __name__ == '__main__':
    main()
