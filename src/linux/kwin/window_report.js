// Reports KWin's windows to one Dunmoral process over the session bus: every window, then
// Ready, then each change. It only reports: it never acts on a window and does nothing per frame.
// The program fills in its bus name below before it hands the script to KWin, and the secret of
// this run, which every report bears so that our object knows it from any other script's call.
(function () {
    "use strict";
    var service = "@DUNMORAL_BUS_NAME@";
    var secret = "@DUNMORAL_SECRET@";
    var path = "/org/example/Dunmoral/KWin";
    var face = "org.example.Dunmoral.KWinReport";

    // Plasma 6 names windows what Plasma 5 called clients.
    var plasma6 = typeof workspace.windowList === "function";
    var windowAdded = plasma6 ? workspace.windowAdded : workspace.clientAdded;
    var windowRemoved = plasma6 ? workspace.windowRemoved : workspace.clientRemoved;
    var windowActivated = plasma6 ? workspace.windowActivated : workspace.clientActivated;

    // Every argument goes as a string: callDBus drops an undefined one and sends a number as
    // whatever type the engine holds it in.
    function text(value) {
        return value === undefined || value === null ? "" : String(value);
    }

    function report(method /* , texts */) {
        var values = [service, path, face, method, secret];
        for (var i = 1; i < arguments.length; i++) values.push(text(arguments[i]));
        callDBus.apply(null, values);
    }

    // A script error would otherwise only stop the reports: the program is told instead.
    function guarded(work) {
        return function () {
            try {
                work.apply(null, arguments);
            } catch (error) {
                var where = error && error.lineNumber ? " (line " + error.lineNumber + ")" : "";
                report("Failed", text(error) + where);
            }
        };
    }

    function keyOf(window) {
        return text(window.internalId);
    }

    // Plasma 5 hands the class over as bytes (an ArrayBuffer), Plasma 6 as a string.
    function classOf(window) {
        var value = window.resourceClass;
        if (typeof ArrayBuffer === "function" && value instanceof ArrayBuffer) {
            var bytes = new Uint8Array(value), binary = "";
            for (var i = 0; i < bytes.length; i++) binary += String.fromCharCode(bytes[i]);
            try {
                return decodeURIComponent(escape(binary));
            } catch (notUtf8) {
                return binary;
            }
        }
        return text(value);
    }

    function processOf(window) {
        var pid = window.pid;
        return typeof pid === "number" && pid > 0 ? String(pid) : "";
    }

    // KWin tells windows of one title apart by a suffix (" <2>") that the window never set. A
    // KWin that names the title without it (captionNormal) is taken at its word; for any other,
    // the program asks KWin for the title of a caption that may bear a suffix.
    function titleOf(window) {
        return text(typeof window.captionNormal === "string" ? window.captionNormal : window.caption);
    }

    var known = {};  // the keys of the windows reported

    function add(window) {
        if (!window || window.deleted) return;
        var key = keyOf(window);
        if (known[key]) return;
        known[key] = true;
        report("Window", key, titleOf(window), classOf(window), processOf(window));
        window.captionChanged.connect(guarded(function () {
            if (known[key]) report("Title", key, titleOf(window));
        }));
    }

    function remove(window) {
        if (!window) return;
        var key = keyOf(window);
        if (!known[key]) return;
        delete known[key];
        report("Closed", key);
    }

    // KWin may activate a window before it announces it.
    function activate(window) {
        if (window) add(window);
        report("Active", window ? keyOf(window) : "");
    }

    guarded(function () {
        var windows = plasma6 ? workspace.windowList() : workspace.clientList();
        for (var i = 0; i < windows.length; i++) add(windows[i]);
        windowAdded.connect(guarded(add));
        windowRemoved.connect(guarded(remove));
        windowActivated.connect(guarded(activate));
        activate(plasma6 ? workspace.activeWindow : workspace.activeClient);
        report("Ready");
    })();
})();
