#!/usr/bin/env python3
"""Measures how fast the Windows program under Wine notices that a window has gone, and what
waiting costs, beside a bare SetTimer poller, under Xvfb with openbox and without a window
manager; prints a Markdown report.
Usage: latency_wine.py --build BUILD_DIRECTORY [--runs N] [--note TEXT]"""
import os
import random
import subprocess
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# pylint: disable-next=wrong-import-position
from latency_common import (ErrorLogs, Hung, LineReader, RunClock, TargetMissing, Waiter, XSession,
                            failed, failure_counts, failure_total, find_program, header, mean,
                            measure, measure_cpu, p50_p95, parse_arguments, peak, quantile,
                            run_or_skip, skipped_runs, spread, stop, time_to_give_up, verdict,
                            wait_until)

WINE = '/usr/lib/wine/wine64'
WINESERVER = '/usr/lib/wine/wineserver64'  # the server itself, not the wrapper of "wine"
SETTLE_SECONDS = 0.3  # after the waiter is seen waiting: its first paint is start-up, not waiting
WAIT_SECONDS = 1.0  # of waiting per run, over which the CPU time is taken
POLL_SECONDS = 0.05
START_DEADLINE = 15  # seconds for a Wine program to come up or start waiting (the driver: 10)
END_DEADLINE = 15  # seconds for a waiter to end once its window has gone

# Where Wine delivers the event, the program is to end within this; elsewhere it is never to be
# slower than the bare poller.
EVENT_P95_LIMIT_MS = 20
# Start to waiting (p95, ms) and CPU while waiting (ms/s) are to be no worse than with the 50 ms
# poll alone (bench/results-wine.md measured on 3559119).
BEFORE = {'Xvfb + openbox': (568, 7.44), 'Xvfb, no window manager': (733, 7.48)}

WAITERS = {'dunmoral': 'dunmoral.exe', 'bare': 'bare poller'}
ENDS = {'closed': 'close', 'emptied': 'empty'}  # the target's report: the driver's command

METHOD = '''Exit latency runs from the target's own stamp (its window receiving WM_DESTROY after a
close, or being asked by WM_SETTEXT to empty its title; Windows system clock) to the moment
the kernel reports the end of the waiter's Wine process, as a calling script sees it; after a
close also from the end of the target's process, the event that a wait on it sees. CPU is
taken over 1 s of waiting after a settling 0.3 s: the waiter's own (all threads) and the
prefix's wineserver's over the same second. Start to waiting ends when a window titled
"waiting for <title>" exists (dunmoral.exe, seen by the driver's FindWindowA every 1 ms) or
when the poller reports its first check. Times in ms (p50 / p95 / max); a run that ended
before its window went, was killed at a deadline or exited non-zero gives no figures and is
counted. The bare poller (FindWindowA once, GetWindowTextA on a 50 ms SetTimer tick) is the
floor of a 50 ms poll.
'''


class WineSession:
    """The benchmark's own prefix with a persistent server, and the driver inside it, on the
    current display; everything of the prefix ends with it."""

    def __init__(self, prefix, environment, driver_program):
        self.environment = environment
        self.kill_server()  # one that an interrupted run left behind
        # -p keeps the server between programs; it goes to the background at once.
        subprocess.run([WINESERVER, '-p'], env=environment, timeout=60, check=True)
        wait_until(lambda: server_pid(prefix), 20, 'the wineserver did not start')
        self.server_pid = server_pid(prefix)
        self.driver = subprocess.Popen([WINE, driver_program], env=environment,
                                       stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.answers = LineReader(self.driver.stdout)
        self.pending = 0

    def send(self, command, title):
        self.driver.stdin.write(f'{command} {title}\n'.encode())
        self.driver.stdin.flush()
        self.pending += 1

    def answer(self):
        line = self.answers.line(START_DEADLINE, 'answer from the driver')
        self.pending -= 1
        return line

    def drain(self):
        """Reads the answers that a failed run left, so that the next ones match; a driver
        that does not answer ends the benchmark (Hung)."""
        while self.pending:
            self.answer()

    def kill_server(self):
        subprocess.run([WINESERVER, '-k'], env=self.environment, timeout=60, check=False,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def close(self):
        self.driver.stdin.close()
        stop(self.driver)
        self.kill_server()


def server_pid(prefix):
    """The prefix's wineserver, None while there is none: it works in a directory named by
    the prefix's device and inode."""
    status = os.stat(prefix)
    directory = f'/server-{status.st_dev:x}-{status.st_ino:x}'
    for entry in filter(str.isdigit, os.listdir('/proc')):
        try:
            if (os.readlink(f'/proc/{entry}/cwd').endswith(directory)
                    and 'wineserver' in os.readlink(f'/proc/{entry}/exe')):
                return int(entry)
        except OSError:
            continue
    return None


class Bench:
    def __init__(self, build):
        def program(name):
            return find_program(build, name, 'bench/latency-wine/run.sh')
        self.programs = {'dunmoral': program('dunmoral.exe'), 'bare': program('bare_poller.exe')}
        self.target = program('target_window.exe')
        self.driver = program('bench_driver.exe')
        self.prefix = os.path.join(os.path.abspath(build), 'wineprefix')
        self.session = None
        self.counter = 0
        self.logs = ErrorLogs(WAITERS)

    @property
    def environment(self):  # DISPLAY changes with the X session
        return dict(os.environ, WINEPREFIX=self.prefix, WINESERVER=WINESERVER, WINEDEBUG='-all',
                    WINEDLLOVERRIDES='mscoree,mshtml=', LANG='C.UTF-8')

    def make_prefix(self):
        if os.path.exists(os.path.join(self.prefix, 'system.reg')):
            return
        print('making the Wine prefix', file=sys.stderr)
        environment = self.environment
        environment.pop('DISPLAY', None)
        subprocess.run([WINE, 'wineboot', '-i'], env=environment, timeout=300, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run([WINESERVER, '-w'], env=environment, timeout=300, check=True)

    def unique_title(self):
        self.counter += 1
        return f'Bench target {os.getpid()} {self.counter}'

    def start_target(self, title):
        target = Waiter([WINE, self.target, title], self.environment)
        try:
            target.output.line(START_DEADLINE, 'target window')
        except Hung as failure:
            target.kill(grace_seconds=5)
            raise TargetMissing(failure) from failure
        return target

    def start_waiter(self, waiter_name, title):
        """The waiter, once it waits, and the moment it was seen to."""
        # dunmoral reports nothing: its taskbar entry says when it waits.
        if waiter_name == 'dunmoral':
            self.session.send('find', 'waiting for ' + title)
        waiter = Waiter([WINE, self.programs[waiter_name], title], self.environment,
                        self.logs.files[waiter_name])
        try:
            if waiter_name != 'dunmoral':
                waiter.output.line(START_DEADLINE, 'waiting')
            elif self.session.answer() != 'found':
                raise Hung('no "waiting for" window')
        except Hung as failure:
            failure.waiter = waiter
            raise
        return waiter, time.monotonic_ns()

    def run_once(self, waiter_name, end):
        """The figures of one wait that the target's end (closed or emptied) ends."""
        title = self.unique_title()
        target = self.start_target(title)
        waiter = None
        try:
            waiter, waiting = self.start_waiter(waiter_name, title)
            time.sleep(SETTLE_SECONDS)
            cpu, server_cpu = measure_cpu([waiter.process.pid, self.session.server_pid],
                                          WAIT_SECONDS)
            # The end comes at any point of the waiter's poll interval.
            time.sleep(random.uniform(0, POLL_SECONDS))
            self.session.send(ENDS[end], title)
            gone = int(target.output.line(END_DEADLINE, end).split()[1])
            waiter.join(END_DEADLINE)
            # Whether the driver's hook saw the window's event: what Wine delivers.
            seen = self.session.answer() == 'ok event'
            if end == 'closed':
                target.join(END_DEADLINE)
        except Hung as failure:
            return failed(waiter or getattr(failure, 'waiter', None),
                          f'{waiter_name}, {end}: {failure}')
        finally:
            target.kill(grace_seconds=5)
            if waiter:
                waiter.kill()
            self.session.drain()
        if waiter.ended_wall // 1_000_000 < gone or cpu is None:
            print(f'\n  {waiter_name}, {end}: ended before its window went', file=sys.stderr)
            return {'early': [1]}
        if waiter.process.returncode != 0:
            return {'code': [1]}
        figures = {'start': [(waiting - waiter.started) / 1e6], 'cpu': [cpu],
                   'server': [server_cpu], 'rss': [waiter.rusage.ru_maxrss / 1024],
                   end: [waiter.ended_wall / 1e6 - gone], end + ' event': [seen]}
        if end == 'closed':
            figures['target exit'] = [target.ended_wall / 1e6 - gone]
            figures['after exit'] = [(waiter.ended_wall - target.ended_wall) / 1e6]
        return figures

    def not_found_once(self, waiter_name):
        command = [WINE, self.programs[waiter_name], self.unique_title()]
        return time_to_give_up(waiter_name, command, self.environment,
                               self.logs.files[waiter_name], END_DEADLINE)

    def server_alone(self):
        """The server's CPU per second with a target window and the idle driver alone."""
        target = self.start_target(self.unique_title())
        try:
            time.sleep(SETTLE_SECONDS)
            return measure_cpu([self.session.server_pid], WAIT_SECONDS)[0]
        finally:
            target.kill(grace_seconds=5)


def measure_setting(bench, runs):
    """The setting's samples, after a round that is not counted: the first Wine programs of a
    session start its desktop."""
    for waiter in WAITERS:
        run_or_skip(bench, waiter, 'closed')
    samples = measure(bench, runs, WAITERS, ENDS)
    samples['server alone'] = bench.server_alone()
    return samples


def row(setting, waiter, s):
    return (f"| {setting} | {WAITERS[waiter]} | {spread(s.get('closed'))} | "
            f"{spread(s.get('after exit'))} | "
            f"{spread(s.get('emptied'))} | {mean(s.get('cpu'))} | {mean(s.get('server'))} | "
            f"{peak(s.get('rss'))} | {p50_p95(s.get('start'))} | "
            f"{p50_p95(s.get('notfound'))} | {failure_counts(s)} |")


def pooled(samples, key):
    """One figure of the counted runs of every waiter: e.g. whether the driver's hook saw the
    end's event ('closed event'), or the target's own exit ('target exit')."""
    return [value for waiter in WAITERS for value in samples[waiter].get(key, [])]


def setting_facts(setting, samples):
    """What the waiters share: the target's own exit, the server's cost, what Wine delivers."""
    alone = samples['server alone']
    events = ', '.join(f'{"destroy" if end == "closed" else "name change"} '
                       f'{sum(pooled(samples, end + " event"))} of '
                       f'{len(pooled(samples, end + " event"))}' for end in ENDS)
    return [f'- {setting}: the target\'s own process ended {spread(pooled(samples, "target exit"))}'
            ' ms after its close (the floor for a wait on that process)',
            f'- {setting}: the wineserver alone with a target window: '
            f'{"-" if alone is None else f"{alone:.2f}"} ms/s',
            f'- {setting}: the WinEvents of the target that reached an out-of-context hook in '
            f'another process: {events}']


def verdicts(setting, samples):
    """Closing ends the target's process, an event that Wine delivers to a wait on it: the
    latency counts from there. An emptied title is an event only where the driver's hook saw
    it."""
    d, b = samples['dunmoral'], samples['bare']
    name_changes = pooled(samples, 'emptied event')
    after_exit = quantile(d.get('after exit', []), 95)
    checks = [(f'closed: p95 exit latency after the target\'s process ended {after_exit:.0f} ms '
               f'<= {EVENT_P95_LIMIT_MS} ms', after_exit <= EVENT_P95_LIMIT_MS)]
    emptied, bare = quantile(d.get('emptied', []), 95), quantile(b.get('emptied', []), 95)
    seen = f'name change seen by a hook in {sum(name_changes)} of {len(name_changes)} runs'
    if name_changes and all(name_changes):
        checks.append((f'emptied: p95 exit latency {emptied:.0f} ms <= {EVENT_P95_LIMIT_MS} ms '
                       f'({seen})', emptied <= EVENT_P95_LIMIT_MS))
    else:
        checks.append((f'emptied: p95 exit latency {emptied:.0f} ms <= the bare poller\'s '
                       f'{bare:.0f} ms ({seen})', emptied <= bare))
    start, cpu = quantile(d.get('start', []), 95), mean(d.get('cpu'))
    start_before, cpu_before = BEFORE[setting]
    checks.append((f'p95 start to waiting {start:.0f} ms <= {start_before} ms (the 50 ms poll '
                   'alone)', start <= start_before))
    checks.append((f'CPU {cpu} ms/s <= {cpu_before} ms/s (the 50 ms poll alone)',
                   d.get('cpu') and float(cpu) <= cpu_before))
    failures = failure_total(d)
    checks.append((f'runs that ended early, hung or failed: {failures}', failures == 0))
    return [verdict(setting, text, met) for text, met in checks]


def report(results, clock, runs, note, errors):
    wine = subprocess.run([WINE, '--version'], capture_output=True, text=True,
                          check=False).stdout.strip()
    facts = [f'{wine}, the win64 release build; {runs} runs per waiter, end and setting, '
             f'interleaved; run with `bench/latency-wine/run.sh --runs {runs}`']
    if note:
        facts.append(note)
    print(header('Wait latency and cost of the Windows program under Wine', clock, facts))
    print(METHOD)
    print('| setting | waiter | exit latency, closed | the same from the target\'s exit | '
          'exit latency, title emptied | '
          'CPU ms/s waiting | wineserver CPU ms/s | peak RSS MB | start to waiting p50 / p95 | '
          'exit when not found p50 / p95 | early / killed / non-zero exit |')
    print('|---|---|---|---|---|---|---|---|---|---|---|')
    for setting, samples in results.items():
        for waiter in WAITERS:
            print(row(setting, waiter, samples[waiter]))
    print()
    for setting, samples in results.items():
        print('\n'.join(setting_facts(setting, samples)))
    print()
    if errors:
        print('\n'.join(errors) + '\n')
    for setting, samples in results.items():
        print('\n'.join(verdicts(setting, samples)))


def main():
    arguments = parse_arguments(__doc__, default_runs=6)
    bench = Bench(arguments.build)
    results, clock = {}, RunClock()
    try:
        bench.make_prefix()
        for setting, window_manager in (('Xvfb + openbox', True), ('Xvfb, no window manager',
                                                                    False)):
            print(f'{setting}:', file=sys.stderr)
            session = XSession(window_manager)
            try:
                bench.session = WineSession(bench.prefix, bench.environment, bench.driver)
                try:
                    results[setting] = measure_setting(bench, arguments.runs)
                finally:
                    bench.session.close()
            finally:
                session.close()
    except (Hung, subprocess.SubprocessError) as failure:  # the session did not come up
        sys.exit(f'latency_wine.py: {failure}')
    report(results, clock, arguments.runs, arguments.note,
           bench.logs.summary(WAITERS) + skipped_runs(results))


if __name__ == '__main__':
    main()
