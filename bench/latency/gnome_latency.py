#!/usr/bin/env python3
"""Measures the wait under a headless GNOME Shell with our extension: how fast the program ends
after the awaited window closes or empties its title, what waiting costs, and how fast it ends
when no window bears the title, beside a probe of ours that only listens to the extension (the
floor the Shell sets); prints a Markdown table. Usage: gnome_latency.py --build DIR [--runs N]"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
from latency_common import compositor_table, find_program, quantile  # noqa: E402
from wlroots_latency import PROGRAMS, SessionClients, measure  # noqa: E402


def fitting_uuid():
    """Our extension's form that this GNOME Shell loads: the script for 43 and 44, the module
    from 45 on."""
    version = subprocess.run(['gnome-shell', '--version'], capture_output=True, text=True).stdout
    major = re.search(r'(\d+)\.', version)
    major = int(major.group(1)) if major else 45
    return 'window-list@dunmoral.example.org' if major < 45 else \
        'window-list-esm@dunmoral.example.org'


UUID = fitting_uuid()
EXTENSION_NAME = 'org.example.Dunmoral.Windows'
SESSION_SCRIPT = '''set -e
gsettings set org.gnome.shell disable-user-extensions false
gsettings set org.gnome.shell enabled-extensions "['{uuid}']"
echo "$DBUS_SESSION_BUS_ADDRESS" >"{folder}/bus.new" && mv "{folder}/bus.new" "{folder}/bus"
echo $$ >"{folder}/pid.new" && mv "{folder}/pid.new" "{folder}/pid"
export XDG_DATA_DIRS="{data}:/usr/local/share:/usr/share"
exec gnome-shell --headless --wayland --no-x11 --virtual-monitor 1024x768 \\
    --wayland-display gnome-bench
'''
# The session bus starts only the settings' writer on demand: the Shell asks for many more
# services (calendars, online accounts, volume monitors, portals), which would only add load.
BUS_CONFIG = '''<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:dir={runtime}</listen>
  <auth>EXTERNAL</auth>
  <servicedir>{services}</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
'''


def within(condition, seconds):
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.05)
    return True


def wait_for(condition, seconds, what):
    if not within(condition, seconds):
        sys.exit(f'{what}: not within {seconds} s')


class GnomeSession(SessionClients):
    """A headless GNOME Shell in a session bus of its own, with our extension enabled, run by an
    unprivileged user with every client; a private bus stands in for the system's."""
    probe_backend = 'gnome'

    def __init__(self, build):
        self.folder = tempfile.mkdtemp(prefix='dunmoral-gnome-bench-')
        os.chmod(self.folder, 0o755)
        self.programs = {}
        for name in PROGRAMS + ('dunmoral-session-bus.so',):  # where that user can read them
            self.programs[name] = shutil.copy(
                find_program(build, name, 'bench/latency/run.sh gnome'), self.folder)
        # The extension where the system's lie, as the package installs it: the Shell asks the
        # web for updates of those in the user's folder.
        data = os.path.join(self.folder, 'data')
        shutil.copytree(os.path.join(build, 'gnome-shell-extension', 'extensions'),
                        os.path.join(data, 'gnome-shell', 'extensions'))
        home, self.runtime = (os.path.join(self.folder, name) for name in ('home', 'runtime'))
        os.mkdir(home)
        os.mkdir(self.runtime, 0o700)
        services = os.path.join(self.folder, 'services')
        os.mkdir(services)
        shutil.copy('/usr/share/dbus-1/services/ca.desrt.dconf.service', services)
        self.bus_config = os.path.join(self.folder, 'session-bus.conf')
        with open(self.bus_config, 'w') as f:
            f.write(BUS_CONFIG.format(runtime=self.runtime, services=services))
        self.script = os.path.join(self.folder, 'session.sh')
        with open(self.script, 'w') as f:
            f.write(SESSION_SCRIPT.format(uuid=UUID, folder=self.folder, data=data))
        self.user = {}
        if os.getuid() == 0:
            shutil.chown(home, 'nobody')
            shutil.chown(self.runtime, 'nobody')
            os.chmod(self.folder, 0o777)  # the session writes its bus address and process here
            self.user = {'user': 'nobody', 'group': 'nogroup', 'extra_groups': []}
        for path in (self.bus_config, self.script):
            os.chmod(path, 0o644)
        system_bus = os.path.join(self.runtime, 'system_bus_socket')
        self.environment = {'PATH': '/usr/bin:/bin', 'HOME': home, 'LANG': 'C.UTF-8',
                            'XDG_RUNTIME_DIR': self.runtime, 'XDG_SESSION_TYPE': 'wayland',
                            'DBUS_SYSTEM_BUS_ADDRESS': 'unix:path=' + system_bus}
        self.helpers = [self.spawn(['dbus-daemon', '--config-file=/usr/share/dbus-1/session.conf',
                                    '--nofork', '--address=unix:path=' + system_bus])]
        wait_for(lambda: os.path.exists(system_bus), 10, 'the private system bus')
        # GNOME Shell 43 now and then hangs in its start, in the fork that starts its input
        # method daemon: such a Shell is started once more.
        for _ in range(3):
            if self.start_shell():
                return
            print('the Shell hung in its start; it is started once more', file=sys.stderr)
            self.stop_shell()
        sys.exit('GNOME Shell did not start')

    def start_shell(self):
        for name in ('bus', 'pid'):
            if os.path.exists(os.path.join(self.folder, name)):
                os.remove(os.path.join(self.folder, name))
        self.runner = self.spawn(['dbus-run-session', '--config-file=' + self.bus_config, '--',
                                  'bash', self.script])
        wait_for(lambda: os.path.exists(os.path.join(self.folder, 'pid')), 30, 'the session bus')
        with open(os.path.join(self.folder, 'bus')) as f:
            self.environment['DBUS_SESSION_BUS_ADDRESS'] = f.read().strip()
        with open(os.path.join(self.folder, 'pid')) as f:
            self.shell_pid = int(f.read())
        self.environment['WAYLAND_DISPLAY'] = 'gnome-bench'
        # The overview comes at the end of the start; it goes, as a user's first click would
        # close it, and the bench's windows take the focus as they come.
        if not within(lambda: self.extension_ready() and self.overview() == 'true', 60):
            return False
        self.gdbus('call', '--dest', 'org.gnome.Shell', '--object-path', '/org/gnome/Shell',
                   '--method', 'org.freedesktop.DBus.Properties.Set', 'org.gnome.Shell',
                   'OverviewActive', '<false>')
        return within(lambda: self.overview() == 'false', 10)

    def stop_shell(self):
        """Ends the Shell, what it started and then its bus."""
        children = subprocess.run(['pgrep', '-P', str(self.shell_pid)], capture_output=True,
                                  text=True).stdout.split()
        for pid in [self.shell_pid, *map(int, children)]:
            try:
                os.kill(pid, 9)
            except ProcessLookupError:
                pass
        self.runner.wait()

    def gdbus(self, *arguments):
        return subprocess.run(['gdbus', arguments[0], '--session', *arguments[1:]],
                              capture_output=True, text=True, env=self.environment,
                              **self.user).stdout

    def overview(self):
        answer = self.gdbus('call', '--dest', 'org.gnome.Shell', '--object-path',
                            '/org/gnome/Shell', '--method', 'org.freedesktop.DBus.Properties.Get',
                            'org.gnome.Shell', 'OverviewActive')
        return 'true' if '<true>' in answer else 'false' if '<false>' in answer else ''

    def spawn(self, command):
        return subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                env=self.environment, **self.user)

    def extension_ready(self):
        answer = self.gdbus('call', '--dest', 'org.freedesktop.DBus', '--object-path',
                            '/org/freedesktop/DBus', '--method',
                            'org.freedesktop.DBus.NameHasOwner', EXTENSION_NAME)
        return 'true' in answer

    def version(self):
        return subprocess.run(['gnome-shell', '--version'], capture_output=True,
                              text=True).stdout.strip()

    def close(self):
        self.stop_shell()
        for helper in self.helpers:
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
    compositor_table(setting, results)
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
