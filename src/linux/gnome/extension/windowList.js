// Dunmoral's view of the Shell's windows: the windows a taskbar lists, their titles and the
// focus, exported on the session bus. It only reports; it never acts on a window. The Shell's
// libraries come as parameters, so that both forms of extension entry load this one file.
//
// It runs in the Shell's "user" mode and stays in "unlock-dialog" (metadata.json): the Shell
// disables, as it locks the screen, every extension that does not list that mode, and a wait
// for a window would end with the lock. It shows nothing in either mode (nothing on the lock
// screen, no key it takes), so it behaves the same in both; the windows go on existing behind
// the lock and are reported as they change. disable() may still come at any time (the Shell
// calls it when another extension before ours goes, or may at a change of mode): it takes back
// all it did, and the program waits for the extension to come back for a few seconds.
/* exported WindowListService */

var BUS_NAME = 'org.example.Dunmoral.Windows';
var OBJECT_PATH = '/org/example/Dunmoral/Windows';
var INTERFACE_XML = `<node>
  <interface name="org.example.Dunmoral.Windows">
    <method name="List">
      <arg type="a(tssub)" direction="out" name="windows"/>
    </method>
    <signal name="WindowAdded">
      <arg type="t" name="id"/><arg type="s" name="title"/>
      <arg type="s" name="wmClass"/><arg type="u" name="pid"/>
    </signal>
    <signal name="TitleChanged"><arg type="t" name="id"/><arg type="s" name="title"/></signal>
    <signal name="FocusChanged"><arg type="t" name="id"/></signal>
    <signal name="WindowRemoved"><arg type="t" name="id"/></signal>
  </interface>
</node>`;

var WindowListService = class {
    // Gio and GLib from the Shell's gi, and its `global`.
    constructor(Gio, GLib, shellGlobal) {
        this._Gio = Gio;
        this._GLib = GLib;
        this._global = shellGlobal;
        this._windows = new Map(); // Meta.Window -> { handlers, listed }
        this._focus = 0; // the id last reported as focused (0: none)
        this._nameId = 0; // while 0, no client can hear a signal: none is sent
    }

    enable() {
        const Gio = this._Gio, display = this._global.display;
        this._object = Gio.DBusExportedObject.wrapJSObject(INTERFACE_XML, {
            List: () => this._list(),
        });
        this._object.export(Gio.DBus.session, OBJECT_PATH);
        this._displayHandlers = [
            display.connect('window-created', (_display, window) => this._track(window)),
            display.connect('notify::focus-window', () => this._reportFocus()),
        ];
        for (const actor of this._global.get_window_actors())
            this._track(actor.meta_window);
        this._focus = this._focusedId();
        // The name last: a client that sees it owned finds the object and its signals ready.
        this._nameId = Gio.bus_own_name_on_connection(Gio.DBus.session, BUS_NAME,
            Gio.BusNameOwnerFlags.NONE, null, null);
    }

    disable() {
        // The name first: waiting clients learn at once that nobody reports any more.
        this._Gio.bus_unown_name(this._nameId);
        this._nameId = 0;
        for (const handler of this._displayHandlers)
            this._global.display.disconnect(handler);
        for (const [window, entry] of this._windows) {
            for (const handler of entry.handlers)
                window.disconnect(handler);
        }
        this._windows.clear();
        this._object.unexport();
        this._object = null;
    }

    // As a taskbar: neither override-redirect windows nor those that ask to be left out (a
    // transient dialog, a panel, a menu).
    static _isListed(window) {
        return !window.is_override_redirect() && !window.is_skip_taskbar();
    }

    static _facts(window) {
        return [window.get_id(), window.get_title() ?? '', window.get_wm_class() ?? '',
            Math.max(window.get_pid(), 0)];
    }

    _track(window) {
        if (this._windows.has(window))
            return;
        const entry = {listed: false, handlers: []};
        this._windows.set(window, entry);
        entry.handlers = [
            window.connect('notify::title', () => {
                if (entry.listed)
                    this._emit('TitleChanged', '(ts)', [window.get_id(), window.get_title() ?? '']);
            }),
            // A Wayland client names its class after it shows; the report is made anew.
            window.connect('notify::wm-class', () => {
                if (entry.listed)
                    this._emit('WindowAdded', '(tssu)', WindowListService._facts(window));
            }),
            window.connect('notify::skip-taskbar', () => this._updateListed(window, entry)),
            window.connect('unmanaged', () => this._untrack(window, entry)),
        ];
        this._updateListed(window, entry);
    }

    _updateListed(window, entry) {
        const listed = WindowListService._isListed(window);
        if (listed === entry.listed)
            return;
        entry.listed = listed;
        if (listed)
            this._emit('WindowAdded', '(tssu)', WindowListService._facts(window));
        else
            this._emit('WindowRemoved', '(t)', [window.get_id()]);
        this._reportFocus();
    }

    _untrack(window, entry) {
        for (const handler of entry.handlers)
            window.disconnect(handler);
        this._windows.delete(window);
        if (entry.listed)
            this._emit('WindowRemoved', '(t)', [window.get_id()]);
        this._reportFocus();
    }

    // A focused dialog stands for the window it belongs to, as a taskbar shows it.
    _focusedId() {
        for (let window = this._global.display.focus_window; window;
            window = window.get_transient_for()) {
            if (this._windows.get(window)?.listed)
                return window.get_id();
        }
        return 0;
    }

    _reportFocus() {
        const focus = this._focusedId();
        if (focus === this._focus)
            return;
        this._focus = focus;
        this._emit('FocusChanged', '(t)', [focus]);
    }

    _list() {
        const windows = [];
        for (const [window, entry] of this._windows) {
            if (entry.listed)
                windows.push([...WindowListService._facts(window), window.get_id() === this._focus]);
        }
        return new this._GLib.Variant('(a(tssub))', [windows]);
    }

    _emit(name, signature, values) {
        if (this._nameId)
            this._object.emit_signal(name, new this._GLib.Variant(signature, values));
    }
};
