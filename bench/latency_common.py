"""What the two latency benchmarks share: an X session on a free display, waiter processes whose
end the kernel reports, line reads and waits with a deadline, CPU time, quantiles and the
header that says where and on what a run was made."""
import argparse
import datetime
import glob
import os
import platform
import random
import select
import statistics
import subprocess
import sys
import tempfile
import threading
import time

TICKS = os.sysconf('SC_CLK_TCK')
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


class Hung(Exception):
    """A wait that reached its deadline."""


class TargetMissing(Hung):
    """The target window of a run did not come up: the run is skipped, not counted."""


def find_program(build, name, hint):
    """The program in the build tree; a Wine prefix there is not searched (its drive Z: is /)."""
    for directory, subdirectories, files in os.walk(build):
        if name in files:
            return os.path.join(directory, name)
        subdirectories[:] = [d for d in subdirectories if not d.startswith('wineprefix')]
    sys.exit(f'{name} not found under {build}; run {hint}')


class LineReader:
    """Whole lines from a pipe, each awaited with a deadline (no buffered read can block)."""

    def __init__(self, stream):
        self.fd = stream.fileno()
        self.pending = b''

    def line(self, seconds, what):
        deadline = time.monotonic() + seconds
        while b'\n' not in self.pending:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.fd], [], [], left)[0]:
                raise Hung(f'no {what} within {seconds} s')
            chunk = os.read(self.fd, 4096)
            if not chunk:
                raise Hung(f'no {what}: the program ended')
            self.pending += chunk
        text, self.pending = self.pending.split(b'\n', 1)
        return text.decode(errors='replace').strip()


def wait_until(condition, seconds, what):
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            raise Hung(f'{what} within {seconds} s')
        time.sleep(0.02)


def stop(process, seconds=5):
    """Ends a helper process: asked first, killed at the deadline."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(seconds)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


class XSession:
    """Xvfb on a free display, optionally with openbox managing windows; `ready` tells when the
    window manager handles map requests."""

    def __init__(self, window_manager, ready=None):
        self.processes = []
        try:
            self.display = self.start_server()
            os.environ['DISPLAY'] = self.display
            wait_until(lambda: subprocess.call(['xdpyinfo'], stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL) == 0, 10,
                       'the X server did not answer')
            if window_manager:
                self.start(['openbox', '--sm-disable'])
                wait_until(ready or announces_window_manager, 20, 'openbox did not start')
        except BaseException:
            self.close()
            raise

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
            with os.fdopen(read_end, 'rb') as displayfd:
                try:
                    number = LineReader(displayfd).line(10, 'display number')
                except Hung:
                    number = ''  # the number was taken: the server has ended
            if number:
                return ':' + number
            stop(self.processes.pop())
        raise Hung('Xvfb did not start')

    def start(self, command, **options):
        self.processes.append(subprocess.Popen(command, stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL, **options))

    def close(self):
        for process in reversed(self.processes):
            stop(process)


def maps_a_window(command):
    """openbox announces itself a moment before it handles map requests: a window is mapped
    only once it does. `command` starts a window that prints 'map' once it is mapped."""
    probe = subprocess.Popen(command, stdout=subprocess.PIPE)
    try:
        LineReader(probe.stdout).line(1.0, 'map')
        return True
    except Hung:
        return False
    finally:
        stop(probe)


def announces_window_manager():
    answer = subprocess.run(['xprop', '-root', '_NET_SUPPORTING_WM_CHECK'], capture_output=True,
                            text=True, check=False)
    return 'window id' in answer.stdout


def cpu_nanoseconds(pid):
    """CPU time of all threads of a process and of the children it has waited for; None when
    it has ended."""
    try:
        total = 0
        for task in glob.glob(f'/proc/{pid}/task/*/schedstat'):
            with open(task) as f:
                total += int(f.read().split()[0])
        with open(f'/proc/{pid}/stat') as f:
            fields = f.read().rsplit(')', 1)[1].split()
    except (FileNotFoundError, ProcessLookupError):
        return None
    if fields[0] == 'Z':
        return None
    children_ticks = int(fields[13]) + int(fields[14])  # cutime, cstime
    return total + children_ticks * 1_000_000_000 // TICKS


class Waiter:
    """A process whose end is taken the moment the kernel reports it, on the monotonic and on
    the system clock (a Windows program stamps its events on the latter). Its standard error
    goes to `log` (a file) when given."""

    def __init__(self, command, environment, log=None, **options):
        self.started = time.monotonic_ns()
        self.name = os.path.basename(command[1] if command[0].endswith('wine64') else command[0])
        self.process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=log,
                                        env=environment, **options)
        self.output = LineReader(self.process.stdout)
        self.ended = self.ended_wall = self.rusage = None
        self.thread = threading.Thread(target=self.reap)
        self.thread.start()

    def reap(self):
        _, status, self.rusage = os.wait4(self.process.pid, 0)
        self.ended, self.ended_wall = time.monotonic_ns(), time.time_ns()
        self.process.returncode = os.waitstatus_to_exitcode(status)

    def join(self, seconds):
        """Waits for the end; a waiter still running at the deadline is killed: Hung."""
        self.thread.join(seconds)
        if self.thread.is_alive():
            self.kill()
            raise Hung(f'{self.name} did not end')

    def kill(self, grace_seconds=0):
        """Ends the process if it still runs: asked first when a grace time is given."""
        if self.thread.is_alive() and grace_seconds:
            self.process.terminate()
            self.thread.join(grace_seconds)
        if self.thread.is_alive():
            self.process.kill()
            self.thread.join()
        self.process.stdout.close()


class ErrorLogs:
    """One file per waiter for what it writes to standard error, summed up in the report."""

    def __init__(self, names):
        self.files = {name: tempfile.TemporaryFile() for name in names}

    def summary(self, labels):
        lines = []
        for name, log in self.files.items():
            log.seek(0)
            text = log.read().decode(errors='replace').splitlines()
            if text:
                lines.append(f'- {labels[name]} wrote {len(text)} lines to standard error, the '
                             f'first: `{text[0].strip()}`')
        return lines


def measure_cpu(pids, seconds):
    """CPU ms per second of each process over the next `seconds`; None for one that ended."""
    before, start = [cpu_nanoseconds(pid) for pid in pids], time.monotonic_ns()
    time.sleep(seconds)
    after, end = [cpu_nanoseconds(pid) for pid in pids], time.monotonic_ns()
    return [None if b is None or a is None else (a - b) / (end - start) * 1000
            for b, a in zip(before, after)]


def failed(waiter, reason):
    """A run that reached a deadline: a waiter that had ended counts as early, else as killed."""
    if waiter is not None and waiter.ended is not None:
        print(f'\n  {reason}: it ended with code {waiter.process.returncode}; counted as early',
              file=sys.stderr)
        return {'early': [1]}
    print(f'\n  {reason}: counted as killed', file=sys.stderr)
    return {'killed': [1]}


def measure(bench, runs, waiters, ends):
    """Samples by waiter and figure: each run waits once per end and waiter, interleaved, then
    once for a title that no window bears."""
    samples = {waiter: {} for waiter in waiters}

    def add(waiter, figures):
        for key, values in figures.items():
            samples[waiter].setdefault(key, []).extend(values)

    for run in range(runs):
        for end in ends:
            for waiter in waiters:
                add(waiter, run_or_skip(bench, waiter, end))
        for waiter in waiters:
            add(waiter, bench.not_found_once(waiter))
        print(f'  run {run + 1}/{runs}', file=sys.stderr, end='\r')
    print(file=sys.stderr)
    return samples


def time_to_give_up(name, command, environment, log, seconds):
    """The figures of one start for a title that no window bears: the time to exit."""
    waiter = Waiter(command, environment, log)
    try:
        waiter.join(seconds)
    except Hung as failure:
        return failed(waiter, f'{name}, not found: {failure}')
    finally:
        waiter.kill()
    if waiter.process.returncode != 0:
        return {'code': [1]}
    return {'notfound': [(waiter.ended - waiter.started) / 1e6]}


def parse_arguments(doc, default_runs):
    parser = argparse.ArgumentParser(description=doc.split('\nUsage:')[0])
    parser.add_argument('--build', required=True, help='build directory with the programs')
    parser.add_argument('--runs', type=int, default=default_runs,
                        help=f'runs per waiter, end and setting ({default_runs})')
    parser.add_argument('--note', help='a line for the report, e.g. the commit it follows')
    return parser.parse_args()


def run_or_skip(bench, waiter, end):
    """One run's figures; none, and one skip, when its target window did not come up."""
    try:
        return bench.run_once(waiter, end)
    except TargetMissing as failure:
        print(f'\n  {waiter}, {end}: {failure}; the run is skipped', file=sys.stderr)
        return {'skipped': [1]}


def skipped_runs(results):
    total = sum(len(s.get('skipped', [])) for samples in results.values()
                for s in samples.values() if isinstance(s, dict))
    return [f'- runs skipped because their target window did not come up: {total}'] if total else []


FAILURES = ('early', 'killed', 'code')  # ended before its window went, hung, non-zero exit


def failure_counts(samples):
    return ' / '.join(str(len(samples.get(key, []))) for key in FAILURES)


def failure_total(samples):
    return sum(len(samples.get(key, [])) for key in FAILURES)


def quantile(values, q):
    if len(values) < 2:
        return values[0] if values else float('nan')
    return statistics.quantiles(values, n=100, method='inclusive')[q - 1]


def spread(values):
    """p50 / p95 / max, or a dash when nothing was measured."""
    if not values:
        return '-'
    return f'{quantile(values, 50):.0f} / {quantile(values, 95):.0f} / {max(values):.0f}'


def p50_p95(values):
    return f'{quantile(values, 50):.0f} / {quantile(values, 95):.0f}' if values else '-'


def peak(values):
    return f'{max(values):.1f}' if values else '-'


def mean(values, digits=2):
    return f'{statistics.mean(values):.{digits}f}' if values else '-'


def verdict(setting, text, met):
    return f'- {setting}: {text}: {"met" if met else "MISSED"}'


def command_output(command):
    try:
        return subprocess.run(command, capture_output=True, text=True, check=False,
                              cwd=ROOT).stdout.strip()
    except OSError:
        return ''


def package_version(name):
    return command_output(['dpkg-query', '-W', '-f=${Version}', name]) or 'unknown'


class RunClock:
    """When a run started and how loaded the machine was then, for its report."""

    def __init__(self):
        self.started = datetime.datetime.now(datetime.timezone.utc)
        self.load = load_average()
        self.started_seconds = time.monotonic()


def load_average():
    with open('/proc/loadavg') as f:
        return f.read().split()[0]


def header(title, clock, extra_facts):
    """Where, when and on which commit a run was made, as the first lines of its report."""
    commit = command_output(['git', 'log', '-1', '--format=%h %s'])
    dirty = command_output(['git', 'status', '--porcelain', '--untracked-files=no'])
    with open('/proc/cpuinfo') as f:
        model = next((line.split(':', 1)[1].strip() for line in f
                      if line.startswith('model name')), platform.machine())
    minutes = (time.monotonic() - clock.started_seconds) / 60
    facts = [
        f'Measured {clock.started:%Y-%m-%d %H:%M} UTC for {minutes:.1f} min on '
        f'{os.cpu_count()} cores ({model}), shared with other work: load average '
        f'{clock.load} at the start, {load_average()} at the end',
        f'Commit: {commit}{" (with uncommitted changes)" if dirty else ""}',
        f'Debian {command_output(["cat", "/etc/debian_version"])}, kernel {platform.release()}, '
        f'Xvfb {package_version("xvfb")}, openbox {package_version("openbox")}',
    ] + extra_facts
    return f'# {title}\n\n' + '\n'.join(f'- {fact}' for fact in facts) + '\n'


def compositor_table(setting, results):
    """The table of a run under a Wayland compositor: one row per waiter (the program, and the
    probe that only listens, the compositor's floor)."""
    print('| setting | waiter | exit latency, destroyed | exit latency, title emptied | CPU ms/s | '
          'peak RSS MB | start to waiting p50 / p95 | exit when not found p50 / p95 |')
    print('|---|---|---|---|---|---|---|---|')
    for name, s in results.items():
        def spread(key):
            values = s[key]
            return f'{quantile(values, 50):.1f} / {quantile(values, 95):.1f} / {max(values):.1f}'
        print(f"| {setting} | {name} | {spread('destroyed')} | {spread('emptied')} | "
              f"{statistics.mean(s['cpu']):.2f} | {max(s['rss']):.1f} | "
              f"{quantile(s['start'], 50):.0f} / {quantile(s['start'], 95):.0f} | "
              f"{quantile(s['notfound'], 50):.0f} / {quantile(s['notfound'], 95):.0f} |")
