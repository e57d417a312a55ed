// The extension's entry in the form GNOME Shell 43 and 44 load; the work is in windowList.js.
/* exported init */
const {Gio, GLib} = imports.gi;
const {WindowListService} = imports.misc.extensionUtils.getCurrentExtension().imports.windowList;

class Extension {
    enable() {
        this._service = new WindowListService(Gio, GLib, global);
        this._service.enable();
    }

    disable() {
        this._service.disable();
        this._service = null;
    }
}

function init() {
    return new Extension();
}
