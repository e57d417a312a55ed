// The extension's entry in the form GNOME Shell 45 and later load (an ES module); the build
// gives windowList.js the export line this form needs.
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';

import {WindowListService} from './windowList.js';

export default class DunmoralWindowList extends Extension {
    enable() {
        this._service = new WindowListService(Gio, GLib, global);
        this._service.enable();
    }

    disable() {
        this._service.disable();
        this._service = null;
    }
}
