// The extension's logic (windowList.js) in both forms the Shells load, against stand-ins for
// the Shell's display, windows and bus: what it lists and reports, and that disable() takes
// back all it did. Run by gjs as a module: extension_test.js script|module FOLDER
import GLib from 'gi://GLib';
import Gio from 'gi://Gio';
import System from 'system';

const [form, folder] = ARGV;
let WindowListService;
if (form === 'module') {
    ({WindowListService} = await import(`file://${folder}/windowList.js`));
} else {
    imports.searchPath.unshift(folder);
    ({WindowListService} = imports.windowList);
}

let failures = 0;
function check(condition, what) {
    if (!condition) {
        failures++;
        printerr(`FAIL (${form}): ${what}`);
    }
}
const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);

class Signals {
    constructor() {
        this._handlers = new Map();
        this._next = 1;
    }

    connect(name, callback) {
        this._handlers.set(this._next, {name, callback});
        return this._next++;
    }

    disconnect(id) {
        if (!this._handlers.delete(id))
            throw new Error(`handler ${id} disconnected twice`);
    }

    emit(name, ...values) {
        for (const {name: wanted, callback} of [...this._handlers.values()]) {
            if (wanted === name)
                callback(this, ...values);
        }
    }

    get connected() {
        return this._handlers.size;
    }
}

class Window extends Signals {
    constructor(id, facts = {}) {
        super();
        this.id = id;
        this.facts = {title: `Window ${id}`, wmClass: 'app', pid: 100 + id, skip: false,
            overrideRedirect: false, ...facts};
    }

    get_id() { return this.id; }
    get_title() { return this.facts.title; }
    get_wm_class() { return this.facts.wmClass; }
    get_pid() { return this.facts.pid; }
    is_skip_taskbar() { return this.facts.skip; }
    is_override_redirect() { return this.facts.overrideRedirect; }
    get_transient_for() { return this.facts.parent ?? null; }

    change(fact, value, property) {
        this.facts[fact] = value;
        this.emit(`notify::${property}`);
    }
}

// The Shell: its display, window actors and session bus, recording what the extension does.
class Shell {
    constructor(windows) {
        this.windows = windows;
        this.display = new Signals();
        this.display.focus_window = null;
        this.events = [];
        this.sent = [];
        const shell = this;
        this.global = {
            display: this.display,
            get_window_actors: () => this.windows.map(window => ({meta_window: window})),
        };
        this.Gio = {
            DBus: {session: 'session bus'},
            BusNameOwnerFlags: Gio.BusNameOwnerFlags,
            bus_own_name_on_connection(_bus, name) {
                shell.events.push(`own ${name}`);
                return 42;
            },
            bus_unown_name(id) { shell.events.push(`unown ${id}`); },
            DBusExportedObject: {
                wrapJSObject(xml, implementation) {
                    shell.info = Gio.DBusNodeInfo.new_for_xml(xml).interfaces[0];
                    shell.implementation = implementation;
                    return {
                        export: (_bus, path) => shell.events.push(`export ${path}`),
                        unexport: () => shell.events.push('unexport'),
                        emit_signal: (name, variant) => {
                            const signal = shell.info.lookup_signal(name);
                            const signature = `(${signal.args.map(a => a.signature).join('')})`;
                            check(variant.get_type_string() === signature,
                                `${name} sent as ${variant.get_type_string()}`);
                            shell.sent.push([name, ...variant.deepUnpack()]);
                        },
                    };
                },
            },
        };
    }

    list() {
        const reply = this.implementation.List();
        const out = this.info.lookup_method('List').out_args.map(a => a.signature).join('');
        check(reply.get_type_string() === `(${out})`, `List answers ${reply.get_type_string()}`);
        return reply.deepUnpack()[0];
    }

    create(window) {
        this.windows.push(window);
        this.display.emit('window-created', window);
    }

    focus(window) {
        this.display.focus_window = window;
        this.display.emit('notify::focus-window');
    }

    takeSent() {
        return this.sent.splice(0);
    }
}

function start(windows, focused = null) {
    const shell = new Shell(windows);
    shell.display.focus_window = focused;
    const service = new WindowListService(shell.Gio, GLib, shell.global);
    service.enable();
    return {shell, service};
}

// What a taskbar lists, with the focus; the name owned only once the object is there.
{
    const normal = new Window(1), dialog = new Window(2, {skip: true});
    const menu = new Window(3, {overrideRedirect: true});
    const untitled = new Window(4, {title: null, wmClass: null, pid: -1});
    const {shell} = start([normal, dialog, menu, untitled], normal);
    check(same(shell.events, ['export /org/example/Dunmoral/Windows',
        'own org.example.Dunmoral.Windows']), `enable: ${shell.events}`);
    check(same(shell.list(), [[1, 'Window 1', 'app', 101, true], [4, '', '', 0, false]]),
        `listed: ${JSON.stringify(shell.list())}`);
    check(same(shell.takeSent(), []), 'enable sends no signal');
}

// A window's life, as the signals tell it.
{
    const {shell} = start([]);
    const window = new Window(7);
    shell.create(window);
    window.change('title', 'Renamed', 'title');
    window.change('wmClass', 'named-later', 'wm-class');
    window.change('title', null, 'title');
    window.emit('unmanaged');
    window.change('title', 'After the end', 'title');
    check(same(shell.takeSent(), [
        ['WindowAdded', 7, 'Window 7', 'app', 107],
        ['TitleChanged', 7, 'Renamed'],
        ['WindowAdded', 7, 'Renamed', 'named-later', 107],
        ['TitleChanged', 7, ''],
        ['WindowRemoved', 7],
    ]), 'a window from its start to its end');
    check(window.connected === 0, 'an ended window keeps handlers');
    check(same(shell.list(), []), 'an ended window is still listed');
}

// A window that leaves the taskbar and comes back; one never on it sends nothing.
{
    const {shell} = start([]);
    const hidden = new Window(8, {skip: true});
    shell.create(hidden);
    hidden.change('title', 'Hidden', 'title');
    hidden.emit('unmanaged');
    const window = new Window(9);
    shell.create(window);
    window.change('skip', true, 'skip-taskbar');
    window.change('title', 'Unlisted', 'title');
    window.change('skip', false, 'skip-taskbar');
    check(same(shell.takeSent(), [
        ['WindowAdded', 9, 'Window 9', 'app', 109],
        ['WindowRemoved', 9],
        ['WindowAdded', 9, 'Unlisted', 'app', 109],
    ]), 'in and out of the taskbar');
}

// The focus: a listed window, the one a dialog belongs to, none for an unlisted window of its
// own, nothing twice, none once the focused window ends.
{
    const first = new Window(1), second = new Window(2);
    const dialog = new Window(3, {skip: true, parent: second});
    const panel = new Window(4, {skip: true});
    const {shell} = start([first, second, dialog, panel], first);
    shell.focus(second);
    shell.focus(dialog);
    shell.focus(panel);
    shell.focus(first);
    check(same(shell.list().map(w => w[4]), [true, false]), 'the focus as listed');
    first.emit('unmanaged');
    check(same(shell.takeSent(), [
        ['FocusChanged', 2], ['FocusChanged', 0], ['FocusChanged', 1],
        ['WindowRemoved', 1], ['FocusChanged', 0],
    ]), 'the focus reported');
}

// disable(): the name goes first, then every handler and the object.
{
    const window = new Window(1);
    const {shell, service} = start([window]);
    const created = new Window(2);
    shell.create(created);
    shell.events.length = 0;
    service.disable();
    check(same(shell.events, ['unown 42', 'unexport']), `disable: ${shell.events}`);
    check(shell.display.connected === 0 && window.connected === 0 && created.connected === 0,
        'handlers left connected');
    // Enabled again, it starts afresh.
    service.enable();
    check(same(shell.list().map(w => w[0]), [1, 2]), 'enabled again');
}

if (failures) {
    printerr(`${failures} checks failed (${form})`);
    System.exit(1);
}
print(`PASS (${form})`);
