#!/usr/bin/env python3
"""Measures how fast a waiter notices that a window has gone, and what waiting costs, under
Xvfb without and with openbox; prints a Markdown report.
Usage: x11_latency.py --build BUILD_DIRECTORY [--runs N] [--note TEXT]"""
import os
import random
import signal
import statistics
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# pylint: disable-next=wrong-import-position
from latency_common import (maps_a_window, ErrorLogs, Hung, LineReader, RunClock, TargetMissing, Waiter, XSession,
                            failed, failure_counts, failure_total, find_program, header, mean,
                            measure, measure_cpu, p50_p95, package_version, parse_arguments, peak,
                            quantile, skipped_runs, spread, stop, time_to_give_up, verdict,
                            wait_until)

SETTLE_SECONDS = 0.3  # after the waiter is seen waiting: its first paint is start-up, not waiting
WAIT_SECONDS = 1.0  # of waiting per run, over which the CPU time is taken
POLL_SECONDS = 0.05
START_DEADLINE = 10  # seconds for a program to come up or to start waiting
END_DEADLINE = 5  # seconds for a waiter to end once its window has gone: 100 poll intervals

# The targets: the minimised wait costs what a bare poller costs (at most twice its memory),
# is waiting within 20 ms (p95) and ends at most twice as late as the waiter that only listens;
# it spends no more CPU while waiting than the wait with the toolkit loaded did
# (bench/results-linux.md at 16d38a0: 4.17 and 4.41 ms/s).
EXIT_P95_FACTOR = 2
NOT_FOUND_P95_LIMIT_MS = 25
START_P95_LIMIT_MS = 20
CPU_BASELINE_MS_PER_S = 4.41
RSS_FACTOR = 2

# dunmoral: the program as a script starts it; bare: an Xlib program that looks the window up
# once and reads its title every 50 ms; event: one that looks it up once and sleeps in
# XNextEvent until the window is destroyed or its title empties (the limit); xdotool: a shell
# loop of `xdotool search` every 50 ms.
WAITERS = {'dunmoral': 'dunmoral', 'bare': 'bare poller', 'event': 'event waiter',
           'xdotool': 'xdotool loop'}
ENDS = {'destroyed': signal.SIGTERM, 'emptied': signal.SIGUSR2}

METHOD = '''Exit latency runs from the moment the target window asks for its destruction (or for
the emptying of its title), as it stamps it on the monotonic clock, to the moment the kernel
reports the waiter's end. CPU is taken over 1 s of waiting after a settling 0.3 s (all threads,
and the children it has reaped). Peak RSS is the waiter's `VmHWM` after that second (for the
xdotool loop: its shell's). Start to waiting ends when the
waiter's taskbar entry reads "waiting for <title>" (dunmoral) or when it reports its first
check; each waiter starts once the program's own lookup finds the target. Times in ms
(p50 / p95 / max); a run that ended before its window went, was killed at a deadline or exited
non-zero gives no figures and is counted. The bare poller is the floor of a 50 ms poll; the
event waiter (`XSelectInput`, `XNextEvent`) is the limit.
'''


def peak_rss_mb(pid):
    """The process's peak RSS so far (VmHWM). ru_maxrss would also count the memory of the
    forked benchmark before the waiter's exec, which hides any waiter smaller than it."""
    with open(f'/proc/{pid}/status', encoding='ascii') as status:
        for line in status:
            if line.startswith('VmHWM:'):
                return int(line.split()[1]) / 1024
    return float('nan')


class Bench:
    def __init__(self, build):
        def program(name):
            return find_program(build, name, 'bench/latency/run.sh')
        self.dunmoral = program('dunmoral')
        self.target = program('dunmoral_target_window')
        self.programs = {'bare': program('dunmoral_bare_poller'),
                         'event': program('dunmoral_event_waiter')}
        self.watch = program('dunmoral_watch_name')
        self.watchers = []
        self.logs = ErrorLogs(WAITERS)
        self.window_manager = False
        self.runtime = tempfile.mkdtemp(prefix='dunmoral-bench-')
        os.chmod(self.runtime, 0o700)
        self.counter = 0

    @property
    def environment(self):  # DISPLAY changes with the X session
        return dict(os.environ, XDG_RUNTIME_DIR=self.runtime, QT_QPA_PLATFORM='xcb')

    def command(self, waiter, title):
        if waiter == 'dunmoral':
            return [self.dunmoral, title]
        if waiter in self.programs:
            return [self.programs[waiter], title]
        loop = ('first=1; while xdotool search --name "^$0$" >/dev/null; do '
                '[ -n "$first" ] && echo waiting && first=; sleep 0.05; done')
        return ['sh', '-c', loop, title]

    def unique_title(self):
        self.counter += 1
        return f'Bench target {os.getpid()} {self.counter}'

    def start_target(self, title):
        """The target window, once the program's own lookup finds it and a window manager has
        managed it (set its WM_STATE): openbox lists a new window before it has done so, and
        a program started in between may not find it again a moment later."""
        target = subprocess.Popen([self.target, title], stdout=subprocess.PIPE)
        output = LineReader(target.stdout)
        try:
            window = output.line(START_DEADLINE, 'target window id')
            self.watch_for(title).line(START_DEADLINE, 'target window in the lookup')
            if self.window_manager:
                wait_until(lambda: has_wm_state(window), START_DEADLINE, 'target not managed')
        except Hung as failure:
            stop(target)
            raise TargetMissing(failure) from failure
        return target, output

    def watch_for(self, title):
        """Output that tells when a window bears the title (the watcher ends by itself)."""
        watcher = subprocess.Popen([self.watch, title], stdout=subprocess.PIPE)
        self.watchers.append(watcher)
        output = LineReader(watcher.stdout)
        output.line(START_DEADLINE, 'ready from the watcher')
        return output

    def run_once(self, waiter_name, end):
        """The figures of one wait that the target's end (destroyed or emptied) ends."""
        title = self.unique_title()
        target, target_output = self.start_target(title)
        waiter = None
        try:
            # dunmoral reports nothing: its taskbar entry says when it waits.
            watched = self.watch_for('waiting for ' + title) if waiter_name == 'dunmoral' else None
            waiter = Waiter(self.command(waiter_name, title), self.environment,
                            self.logs.files[waiter_name])
            (watched or waiter.output).line(START_DEADLINE, 'waiting')
            waiting = time.monotonic_ns()
            time.sleep(SETTLE_SECONDS)
            cpu = measure_cpu([waiter.process.pid], WAIT_SECONDS)[0]
            rss = peak_rss_mb(waiter.process.pid)
            # The end comes at any point of the waiter's poll interval.
            time.sleep(random.uniform(0, POLL_SECONDS))
            target.send_signal(ENDS[end])
            gone = int(target_output.line(START_DEADLINE, end).split()[1])
            waiter.join(END_DEADLINE)
        except Hung as failure:
            return failed(waiter, f'{waiter_name}, {end}: {failure}')
        finally:
            if waiter:
                waiter.kill()
            for helper in [target] + self.watchers:
                stop(helper)
            self.watchers.clear()
        # A waiter that ended before its window went (xdotool does on an X error while another
        # window vanishes) is counted apart and gives no figures.
        if waiter.ended < gone or cpu is None:
            print(f'\n  {waiter_name}, {end}: ended before its window went', file=sys.stderr)
            return {'early': [1]}
        if waiter.process.returncode != 0:
            return {'code': [1]}
        return {
            'start': [(waiting - waiter.started) / 1e6],
            'cpu': [cpu],
            'rss': [rss],
            end: [(waiter.ended - gone) / 1e6],
        }

    def not_found_once(self, waiter_name):
        return time_to_give_up(waiter_name, self.command(waiter_name, self.unique_title()),
                               self.environment, self.logs.files[waiter_name], START_DEADLINE)




def row(setting, waiter, s):
    return (f"| {setting} | {WAITERS[waiter]} | {spread(s.get('destroyed'))} | "
            f"{spread(s.get('emptied'))} | {mean(s.get('cpu'))} | {peak(s.get('rss'))} | "
            f"{p50_p95(s.get('start'))} | {p50_p95(s.get('notfound'))} | {failure_counts(s)} |")


def exit_p95(samples):
    return max(quantile(samples.get('destroyed', []), 95),
               quantile(samples.get('emptied', []), 95))


def verdicts(setting, samples):
    d = samples['dunmoral']
    p95, limit = exit_p95(d), EXIT_P95_FACTOR * exit_p95(samples['event'])
    not_found = quantile(d.get('notfound', []), 95)
    start = quantile(d.get('start', []), 95)
    cpu = statistics.mean(d['cpu']) if d.get('cpu') else float('nan')
    rss = max(d.get('rss', [float('nan')]))
    rss_limit = RSS_FACTOR * max(samples['bare'].get('rss', [float('nan')]))
    failures = failure_total(d)
    checks = [
        (f'p95 exit latency {p95:.0f} ms <= {limit:.0f} ms ({EXIT_P95_FACTOR}x the event '
         'waiter\'s)', p95 <= limit),
        (f'p95 exit when not found {not_found:.0f} ms <= {NOT_FOUND_P95_LIMIT_MS} ms',
         not_found <= NOT_FOUND_P95_LIMIT_MS),
        (f'p95 start to waiting {start:.0f} ms <= {START_P95_LIMIT_MS} ms',
         start <= START_P95_LIMIT_MS),
        (f'CPU {cpu:.2f} ms/s <= {CPU_BASELINE_MS_PER_S} ms/s (the wait with the toolkit loaded)',
         cpu <= CPU_BASELINE_MS_PER_S),
        (f'peak RSS {rss:.1f} MB <= {rss_limit:.1f} MB ({RSS_FACTOR}x the bare poller\'s)',
         rss <= rss_limit),
        (f'runs that ended early, hung or failed: {failures}', failures == 0),
    ]
    return [verdict(setting, text, met) for text, met in checks]


def report(results, clock, runs, note, errors):
    facts = [f'Qt {package_version("qt6-base-dev")}, {runs} runs per waiter, end and setting, '
             'interleaved; run with `bench/latency/run.sh --runs ' + str(runs) + '`']
    if note:
        facts.append(note)
    print(header('Wait latency and cost on Linux/X11', clock, facts))
    print(METHOD)
    print('| setting | waiter | exit latency, destroyed | exit latency, title emptied | '
          'CPU ms/s waiting | peak RSS MB | start to waiting p50 / p95 | '
          'exit when not found p50 / p95 | early / killed / non-zero exit |')
    print('|---|---|---|---|---|---|---|---|---|')
    for setting, samples in results.items():
        for waiter in WAITERS:
            print(row(setting, waiter, samples[waiter]))
    print()
    if errors:
        print('\n'.join(errors) + '\n')
    for setting, samples in results.items():
        print('\n'.join(verdicts(setting, samples)))


def main():
    arguments = parse_arguments(__doc__, default_runs=8)
    bench = Bench(arguments.build)
    results, clock = {}, RunClock()
    try:
        for setting, window_manager in (('Xvfb', False), ('Xvfb + openbox', True)):
            print(f'{setting}:', file=sys.stderr)
            session = XSession(window_manager, lambda: maps_a_window([bench.target, 'window manager probe']))
            bench.window_manager = window_manager
            try:
                results[setting] = measure(bench, arguments.runs, WAITERS, ENDS)
            finally:
                session.close()
    except Hung as failure:  # the session or a target window did not come up
        sys.exit(f'x11_latency.py: {failure}')
    report(results, clock, arguments.runs, arguments.note,
           bench.logs.summary(WAITERS) + skipped_runs(results))


def has_wm_state(window):
    answer = subprocess.run(['xprop', '-id', window, 'WM_STATE'], capture_output=True,
                            text=True, check=False).stdout
    return 'window state' in answer


if __name__ == '__main__':
    main()
