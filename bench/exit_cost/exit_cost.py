"""Where the end of a waiter goes: for a process that shows a bare Xlib window and for one that
shows a Qt Widgets window (the toolkit the program loads when a person looks), the time from
a byte written to it to its loop seeing it (the wake-up), from there to its _exit (the answer),
and from its _exit to the kernel reporting its end (the teardown), under Xvfb with openbox.
Prints a Markdown report; progress on standard error."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from latency_common import (LineReader, RunClock, XSession, announces_window_manager, find_program,
                            header, p50_p95, parse_arguments, stop)

KINDS = {'bare': 'bare Xlib window', 'toolkit': 'Qt 6 Widgets window'}


def status_fields(pid):
    fields = {}
    with open(f'/proc/{pid}/status') as status:
        for line in status:
            name, _, value = line.partition(':')
            fields[name] = value.split()[0] if value.split() else ''
    return fields


def run_once(programs, kind):
    process = subprocess.Popen([programs[kind], kind], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL)
    try:
        output = LineReader(process.stdout)
        output.line(20, 'ready')
        time.sleep(0.3)  # the window shown and settled, as a wait's is
        facts = status_fields(process.pid)
        written = time.monotonic_ns()
        process.stdin.write(b'x')
        process.stdin.flush()
        seen = int(output.line(5, 'seen').split()[1])
        exited = int(output.line(5, 'exit').split()[1])
        process.wait(5)
        reaped = time.monotonic_ns()
    finally:
        stop(process)
    return {'wake': (seen - written) / 1e6, 'answer': (exited - seen) / 1e6,
            'teardown': (reaped - exited) / 1e6, 'rss': int(facts['VmRSS']) / 1024,
            'threads': int(facts['Threads'])}


def main():
    arguments = parse_arguments(__doc__, default_runs=20)
    programs = {kind: find_program(arguments.build, name, 'bench/exit_cost/run.sh')
                for kind, name in (('bare', 'dunmoral_exit_cost_bare'),
                                   ('toolkit', 'dunmoral_exit_cost'))}
    clock = RunClock()
    samples = {kind: [] for kind in KINDS}
    session = XSession(True, announces_window_manager)
    try:
        for run in range(arguments.runs):
            print(f'  run {run + 1}/{arguments.runs}', file=sys.stderr)
            for kind in KINDS:
                samples[kind].append(run_once(programs, kind))
    finally:
        session.close()
    facts = [f'Qt 6 {subprocess.run(["dpkg-query", "-W", "-f=${Version}", "libqt6widgets6"], capture_output=True, text=True).stdout}, '
             f'{arguments.runs} runs per kind, interleaved; run with `bench/exit_cost/run.sh --runs {arguments.runs}`']
    if arguments.note:
        facts.append(arguments.note)
    print(header('Where the end of a waiter goes', clock, facts))
    print('The wake-up runs from the driver\'s write to the loop\'s handler, the answer from there '
          'to `_exit`, the teardown from `_exit` to the kernel reporting the end to the driver. '
          'Times in ms as p50 / p95.\n')
    print('| process | wake-up | answer | teardown | wake-up to end | RSS MB | threads |')
    print('|---|---|---|---|---|---|---|')
    for kind, label in KINDS.items():
        runs = samples[kind]
        total = [r['wake'] + r['answer'] + r['teardown'] for r in runs]
        print(f"| {label} | {p50_p95([r['wake'] for r in runs])} | "
              f"{p50_p95([r['answer'] for r in runs])} | {p50_p95([r['teardown'] for r in runs])} | "
              f"{p50_p95(total)} | {max(r['rss'] for r in runs):.1f} | "
              f"{max(r['threads'] for r in runs)} |")


if __name__ == '__main__':
    main()
