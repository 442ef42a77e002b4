
// Appended by the end-to-end tests that use the pages to their copy of the
// pages' shared script: every page reports where the elements the test clicks
// are, in page pixels of the part shown, and what the fields among them show
// (a list its marked entry), whenever that changes. The game writes a page's
// dialogs to its stderr, one line each, where the test reads the last report
// of each page. Elements laid out to nothing (hidden, or not built yet) are
// left out, so a report holding an element means it can be clicked. Where the
// keyboard focus is goes with it, as places in the document's order (which
// Tab follows) of the focused element and of each element reported, and what
// the fields reported hold, so that the test sees the text it typed arrive.
(function () {
    var wanted = KIV_E2E_WANTED;
    var last = "";
    var all = document.getElementsByTagName("*");
    function place(el) { return Array.prototype.indexOf.call(all, el); }
    function report() {
        var rects = {};
        var order = {};
        var values = {};
        for (var i = 0; i < wanted.length; ++i) {
            var el = document.querySelector(wanted[i]);
            if (!el) continue;
            var r = el.getBoundingClientRect();
            if (r.width <= 0 || r.height <= 0) continue;
            rects[wanted[i]] = [Math.round(r.left), Math.round(r.top), Math.round(r.width), Math.round(r.height)];
            order[wanted[i]] = place(el);
            if ("value" in el) values[wanted[i]] = el.tagName === "SELECT" ? el.selectedIndex : el.value;
        }
        var page = location.pathname.substring(location.pathname.lastIndexOf("/") + 1);
        var focused = document.activeElement;
        var text = JSON.stringify({page: page, rects: rects, view: [window.innerWidth, window.innerHeight],
                                   order: order, values: values,
                                   focus: focused && focused !== document.body ? place(focused) : -1});
        if (text !== last) {
            last = text;
            alert("kiv-e2e-rects " + text);
        }
    }
    setInterval(report, 200);
})();
