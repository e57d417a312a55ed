#!/usr/bin/env python3
"""Measures how fast a waiter notices that a window has gone, and what waiting costs; prints
a Markdown table. Usage: latency.py --build BUILD_DIRECTORY [--runs N]"""
import argparse
import glob
import os
import random
import select
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

SETTLE_SECONDS = 0.3  # after the waiter is seen waiting: its first paint is start-up, not waiting
WAIT_SECONDS = 1.0  # of waiting per run, over which the CPU time is taken
POLL_SECONDS = 0.05
TICKS = os.sysconf('SC_CLK_TCK')


def find_program(build, name):
    found = glob.glob(os.path.join(build, '**', name), recursive=True)
    if not found:
        sys.exit(f'{name} not found under {build}; run bench/latency/run.sh')
    return found[0]


class XSession:
    """Xvfb on a free display, optionally with openbox managing windows."""

    def __init__(self, target_program, window_manager):
        self.processes = []
        self.display = self.start_server()
        os.environ['DISPLAY'] = self.display
        self.wait_for(lambda: subprocess.call(['xdpyinfo'], stdout=subprocess.DEVNULL,
                                              stderr=subprocess.DEVNULL) == 0)
        if window_manager:
            self.start(['openbox', '--sm-disable'])
            # openbox announces itself a moment before it handles map requests.
            while not self.maps_a_window(target_program):
                time.sleep(0.05)

    def start_server(self):
        # A number drawn at random, not the lowest free one: the exit of a server that had that
        # number just before would remove the socket file of the new one.
        for _ in range(20):
            read_end, write_end = os.pipe()
            # -noreset: the server does not start afresh each time its last client leaves.
            self.start(['Xvfb', f':{random.randrange(100, 1000)}', '-displayfd', str(write_end),
                        '-screen', '0', '1280x1024x24', '-nolisten', 'tcp', '-noreset'],
                       pass_fds=(write_end,))
            os.close(write_end)
            with os.fdopen(read_end) as displayfd:
                number = displayfd.readline().strip()  # empty when the number was taken
            if number:
                return ':' + number
            self.processes.pop().wait()
        sys.exit('Xvfb did not start')

    def start(self, command, **options):
        self.processes.append(subprocess.Popen(command, stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL, **options))

    @staticmethod
    def wait_for(condition, seconds=10):
        deadline = time.monotonic() + seconds
        while not condition():
            if time.monotonic() > deadline:
                sys.exit('the X session did not come up')
            time.sleep(0.02)

    @staticmethod
    def maps_a_window(target_program):
        probe = subprocess.Popen([target_program, 'window manager probe'], stdout=subprocess.PIPE)
        mapped = wait_readable(probe.stdout, 1.0)
        probe.kill()
        probe.wait()
        return mapped

    def close(self):
        for process in reversed(self.processes):
            process.terminate()
            process.wait()


def wait_readable(stream, seconds):
    return bool(select.select([stream], [], [], seconds)[0])


def cpu_nanoseconds(waiter):
    """CPU time of all threads of the waiter and of the children it has waited for; None when
    it has ended."""
    pid = waiter.process.pid
    try:
        total = 0
        for task in glob.glob(f'/proc/{pid}/task/*/schedstat'):
            with open(task) as f:
                total += int(f.read().split()[0])
        with open(f'/proc/{pid}/stat') as f:
            fields = f.read().rsplit(')', 1)[1].split()
    except (FileNotFoundError, ProcessLookupError):
        return None
    if waiter.ended is not None:
        return None
    children_ticks = int(fields[13]) + int(fields[14])  # cutime, cstime
    return total + children_ticks * 1_000_000_000 // TICKS


class Waiter:
    """A waiter process whose end is taken the moment the kernel reports it."""

    def __init__(self, command, environment, **options):
        self.started = time.monotonic_ns()
        self.process = subprocess.Popen(command, stdout=subprocess.PIPE, env=environment,
                                        **options)
        self.ended = None
        self.rusage = None
        self.thread = threading.Thread(target=self.reap)
        self.thread.start()

    def reap(self):
        _, status, self.rusage = os.wait4(self.process.pid, 0)
        self.ended = time.monotonic_ns()
        self.process.returncode = os.waitstatus_to_exitcode(status)

    def join(self, seconds=10):
        self.thread.join(seconds)
        if self.thread.is_alive():
            self.process.kill()
            self.thread.join()
            raise RuntimeError(f'{self.process.args[0]} did not end')


def end_and_measure(waiter, target, end, waiting):
    """Takes the waiter's CPU time over a second of waiting, then ends the target window
    ('destroyed' or 'emptied') and takes the time until the waiter has ended. The figures of
    the run, or None when the waiter ended before its window went."""
    time.sleep(SETTLE_SECONDS)
    cpu_before, measured_from = cpu_nanoseconds(waiter), time.monotonic_ns()
    time.sleep(WAIT_SECONDS)
    cpu_after, measured_to = cpu_nanoseconds(waiter), time.monotonic_ns()
    # The end comes at any point of the waiter's poll interval.
    time.sleep(random.uniform(0, POLL_SECONDS))

    target.send_signal(signal.SIGTERM if end == 'destroyed' else signal.SIGUSR2)
    gone = int(target.stdout.readline().split()[1])
    waiter.join()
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


class Bench:
    def __init__(self, build):
        self.dunmoral = find_program(build, 'dunmoral')
        self.target = find_program(build, 'dunmoral_target_window')
        self.bare = find_program(build, 'dunmoral_bare_poller')
        self.watch = find_program(build, 'dunmoral_watch_name')
        self.runtime = tempfile.mkdtemp(prefix='dunmoral-bench-')
        os.chmod(self.runtime, 0o700)
        self.counter = 0

    @property
    def environment(self):  # DISPLAY changes with the X session
        return dict(os.environ, XDG_RUNTIME_DIR=self.runtime, QT_QPA_PLATFORM='xcb')

    def command(self, waiter, title):
        if waiter == 'dunmoral':
            return [self.dunmoral, title]
        if waiter == 'bare':
            return [self.bare, title]
        loop = ('first=1; while xdotool search --name "^$0$" >/dev/null; do '
                '[ -n "$first" ] && echo waiting && first=; sleep 0.05; done')
        return ['sh', '-c', loop, title]

    def unique_title(self):
        self.counter += 1
        return f'Bench target {os.getpid()} {self.counter}'

    def run_once(self, waiter_name, end):
        title = self.unique_title()
        target = subprocess.Popen([self.target, title], stdout=subprocess.PIPE, text=True)
        target.stdout.readline()
        watcher = None
        if waiter_name == 'dunmoral':
            watcher = subprocess.Popen([self.watch, 'waiting for ' + title],
                                       stdout=subprocess.PIPE, text=True)
            watcher.stdout.readline()  # ready
        waiter = Waiter(self.command(waiter_name, title), self.environment)
        signal_line = (watcher.stdout if watcher else waiter.process.stdout).readline()
        if not signal_line:
            raise RuntimeError(f'{waiter_name} did not start waiting')
        waiting = time.monotonic_ns()
        if watcher:
            watcher.wait()

        # A waiter that ended before its window went (xdotool does on an X error while another
        # window vanishes) is counted apart and gives no figures.
        return end_and_measure(waiter, target, end, waiting) or {'early': 1}

    def not_found_once(self, waiter_name):
        waiter = Waiter(self.command(waiter_name, self.unique_title()), self.environment)
        waiter.join()
        return {'notfound': (waiter.ended - waiter.started) / 1e6}


# dunmoral: the program as a script starts it; bare: an Xlib program that looks the window up
# once and reads its title every 50 ms; xdotool: a shell loop of `xdotool search` every 50 ms.
# Each run takes the time from start to waiting, the CPU time per second of waiting, the peak
# RSS, the exit latency after the target's end, and the time to exit when no window is found.
WAITERS = ('dunmoral', 'bare', 'xdotool')


def measure(bench, runs):
    samples = {waiter: {} for waiter in WAITERS}
    for run in range(runs):
        for end in ('destroyed', 'emptied'):
            for waiter in WAITERS:
                for key, value in bench.run_once(waiter, end).items():
                    samples[waiter].setdefault(key, []).append(value)
        for waiter in WAITERS:
            for key, value in bench.not_found_once(waiter).items():
                samples[waiter].setdefault(key, []).append(value)
        print(f'  run {run + 1}/{runs}', file=sys.stderr, end='\r')
    print(file=sys.stderr)
    return samples


def quantile(values, q):
    if len(values) < 2:
        return values[0] if values else float('nan')
    return statistics.quantiles(values, n=100, method='inclusive')[q - 1]


def row(setting, waiter, s):
    def spread(key):
        values = s.get(key, [])
        return f"{quantile(values, 50):.0f} / {quantile(values, 95):.0f} / {max(values, default=0):.0f}"
    return (f"| {setting} | {waiter} | {spread('destroyed')} | {spread('emptied')} | "
            f"{len(s.get('early', []))} | {statistics.mean(s['cpu']):.2f} | {max(s['rss']):.1f} | "
            f"{quantile(s['start'], 50):.0f} / {quantile(s['start'], 95):.0f} | "
            f"{quantile(s['notfound'], 50):.0f} / {quantile(s['notfound'], 95):.0f} |")


def verdicts(setting, s):
    d, b, x = s['dunmoral'], s['bare'], s['xdotool']
    p95 = max(quantile(d['destroyed'], 95), quantile(d['emptied'], 95))
    cpu = statistics.mean(d['cpu'])
    checks = [
        (f'p95 exit latency {p95:.0f} ms <= 60 ms', p95 <= 60),
        (f'CPU {cpu:.2f} ms/s <= 2 x bare poller ({statistics.mean(b["cpu"]):.2f})',
         cpu <= 2 * statistics.mean(b['cpu'])),
        (f'CPU <= 1/20 of xdotool loop ({statistics.mean(x["cpu"]):.2f})',
         cpu <= statistics.mean(x['cpu']) / 20),
        (f'peak RSS {max(d["rss"]):.1f} MB <= 40 MB', max(d['rss']) <= 40),
        (f'p95 start to waiting {quantile(d["start"], 95):.0f} ms <= 200 ms',
         quantile(d['start'], 95) <= 200),
    ]
    return [f'- {setting}: {text}: {"met" if met else "MISSED"}' for text, met in checks]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--build', required=True, help='build directory with the programs')
    parser.add_argument('--runs', type=int, default=30)
    arguments = parser.parse_args()
    bench = Bench(arguments.build)
    results = {}
    for setting, window_manager in (('Xvfb', False), ('Xvfb + openbox', True)):
        print(f'{setting}:', file=sys.stderr)
        session = XSession(bench.target, window_manager)
        try:
            results[setting] = measure(bench, arguments.runs)
        finally:
            session.close()

    print(f'{arguments.runs} runs per waiter and setting, interleaved; times in ms '
          '(p50 / p95 / max), CPU in ms per second of waiting.\n')
    print('| setting | waiter | exit latency, destroyed | exit latency, title emptied | '
          'ended too early | CPU ms/s | peak RSS MB | start to waiting p50 / p95 | '
          'exit when not found p50 / p95 |')
    print('|---|---|---|---|---|---|---|---|---|')
    for setting, samples in results.items():
        for waiter in WAITERS:
            print(row(setting, waiter, samples[waiter]))
    print()
    for setting, samples in results.items():
        print('\n'.join(verdicts(setting, samples)))


if __name__ == '__main__':
    main()
