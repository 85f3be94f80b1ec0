// The page's frame: the head with its style (both themes, the print rules)
// and its policy that forbids loading anything, the heading and the
// navigation, the parts in their order, and the script that makes the map's
// hover, the exact click, the index's sorting and search, and the `/` key.
// Everything the page needs is in the file; it opens from the disk.

#include "html_parts.h"

namespace {

// Nothing may be fetched: no script, style, image, font or connection from
// anywhere, the file's own inline style and script excepted.
constexpr char HEAD[] =
    "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
    "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
    "style-src 'unsafe-inline'; script-src 'unsafe-inline'\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<meta name=\"generator\" content=\"tamarind-map\">\n";

// Being a raw string, it hands backslashes on unchanged, which CSS escapes such as \2191 need.
// Colours are custom properties on the root, so the dark theme only replaces variables. The
// classes u (doubtful) and x (a lost reading) are also written by the doubt list and tested by the
// script, so a new name must be changed in all of them. Listing blocks use
// content-visibility:auto, which lets the browser skip the layout of blocks off the screen, with
// 6000px as a first estimate of their height; the print rules turn this off.
constexpr char STYLE[] = R"css(
:root{color-scheme:light dark;--bg:#fbfaf7;--fg:#1c1c1a;--mute:#66645e;--link:#1a56b0;--line:#dedbd2;
--hl:#fff1a8;--edge:rgba(0,0,0,.18);--u:rgba(0,0,0,.55);--x:#c0142b}
@media (prefers-color-scheme:dark){:root{--bg:#161614;--fg:#e7e5dd;--mute:#a09d94;--link:#8ab4f8;
--line:#3a3934;--hl:#554a12;--edge:rgba(255,255,255,.2);--u:rgba(255,255,255,.6);--x:#ff6b7d}}
*{box-sizing:border-box}
body{margin:0;background:var(--bg);color:var(--fg);font:15px/1.45 system-ui,sans-serif}
a{color:var(--link)}
a:focus-visible,button:focus-visible,input:focus-visible{outline:2px solid var(--link);outline-offset:1px}
header{padding:.6rem 1rem;border-bottom:1px solid var(--line)}
header h1{margin:0;font-size:1.3rem}
header p{margin:.2rem 0;color:var(--mute)}
nav a{margin-right:1.2em}
.skip{position:absolute;left:-999px}
.skip:focus{left:1rem;top:.5rem;background:var(--bg);padding:.2em .5em;z-index:3}
section{padding:.2rem 1rem 1rem}
h2{font-size:1.15rem;margin:1rem 0 .5rem}
[id]{scroll-margin-top:3rem}
.legend{list-style:none;padding:0;margin:.3rem 0;display:flex;flex-wrap:wrap;gap:.3rem 1.2rem;font-size:.9rem}
.sw{display:inline-block;width:1em;height:1em;vertical-align:-.15em;margin-right:.4em;border:1px solid var(--edge)}
.hint{color:var(--mute);font-size:.9rem;margin:.2rem 0}
.bank{margin:.5rem 0 1rem 6ch}
.bank figcaption{margin-left:-6ch;font-weight:600}
.grid{display:inline-block;border:1px solid var(--line);width:min(770px,100%)}
.r{display:flex;height:var(--h,3px);position:relative}
.r b{position:absolute;right:calc(100% + 6px);top:calc(var(--h,3px)/2 - 6px);font:11px/1 ui-monospace,monospace;color:var(--mute)}
.r a,.r i{display:block;min-width:0;height:100%}
.r a.u,.sw.u{background-image:repeating-linear-gradient(135deg,var(--u) 0 1px,transparent 1px 4px)}
.r a.x{box-shadow:inset 0 0 0 1px var(--x)}
.sw.x{box-shadow:inset 0 0 0 2px var(--x)}
.r a:hover,.r a:focus{outline:1px solid var(--fg);z-index:1}
#tip{position:fixed;pointer-events:none;background:var(--bg);color:var(--fg);border:1px solid var(--fg);
padding:.3em .55em;font:13px/1.35 ui-monospace,monospace;white-space:pre;z-index:2;max-width:60ch}
table{border-collapse:collapse}
td,th{padding:.1em .7em .1em 0;text-align:left;vertical-align:top}
th button{font:inherit;font-weight:600;background:none;border:0;padding:0;color:var(--link);cursor:pointer}
th[aria-sort=ascending] button::after{content:" \2191"}
th[aria-sort=descending] button::after{content:" \2193"}
.index .dt,.index .nm,.doubts td:first-child{font-family:ui-monospace,monospace}
.index .dt{white-space:pre-wrap;word-break:break-all}
.doubts tr.u td:first-child{border-left:4px dotted var(--u);padding-left:.4em}
.doubts tr.x td:first-child{border-left:4px solid var(--x);padding-left:.4em}
.none{color:var(--mute)}
.box{max-height:26em;overflow:auto;border:1px solid var(--line);display:inline-block;max-width:100%}
.box th{position:sticky;top:0;background:var(--bg)}
#search{width:30ch}
.lst{font:14px/1.4 ui-monospace,"DejaVu Sans Mono",monospace}
.k{content-visibility:auto;contain-intrinsic-size:auto 6000px}
.k>p{margin:0;white-space:pre;tab-size:16;min-height:1.4em;padding-left:.6ch;border-left:4px solid transparent}
.k>p>b{font-weight:600}
.k>p>i{font-style:normal;color:var(--mute)}
.k>.cm{color:var(--mute)}
.k>p.u{border-left:4px dotted var(--u)}
.k>p.x{border-left:4px solid var(--x)}
.k>p:target{background:var(--hl)}
.bh{margin:1.1em 0 .2em;padding:.35em .6em;border-top:2px solid var(--line);font-family:system-ui,sans-serif}
.bh h3{margin:0;font:600 15px/1.4 ui-monospace,monospace}
.bh h3 small{font:400 13px system-ui,sans-serif;color:var(--mute);margin-left:.5em}
.bh p{margin:.1em 0}
.xr span{color:var(--mute)}
@media print{
:root{--bg:#fff;--fg:#000;--mute:#444;--link:#000;--line:#999;--hl:transparent}
body{font-size:10pt}
nav,.skip,#tip,.hint,#search,label[for=search],#found,th button::after{display:none}
a{text-decoration:none;color:inherit}
.grid,.sw,.r a{-webkit-print-color-adjust:exact;print-color-adjust:exact}
.box{max-height:none;overflow:visible;border:0}
.k{content-visibility:visible}
.bank{break-inside:avoid}
.bh{break-after:avoid;break-inside:avoid}
.k>p{white-space:pre-wrap;break-inside:avoid;min-height:0}
.lst{font-size:8.5pt}
}
)css";

// Each row of data.regions holds start, last, kind index, evidence index, evidence address
// (negative for none), confidence in hundredths and an optional text. A cell's data-a is its first
// address in hexadecimal, its flexGrow the number of bytes: for 0100, 16 bytes and 80 pixels, a
// pointer 42 pixels in gives floor(8.4), so 0108. lineFor cuts one letter off an id and reads the
// rest as hexadecimal, so write_id must keep that form. The index sorts by subtracting data-a, so
// there the value must convert to a number as it stands, which bare hexadecimal digits may not.
constexpr char SCRIPT[] = R"js(
(function () {
"use strict";
var regionsNode = document.getElementById("regions");
var data = regionsNode ? JSON.parse(regionsNode.textContent) : {regions: []};
var tip = document.getElementById("tip");
function hex(n) { var s = n.toString(16).toUpperCase(); while (s.length < 4) s = "0" + s; return s; }

// The address under the pointer: the cell's first address and its share of
// the cell's width.
function cellAddress(cell, ev) {
  var a = parseInt(cell.dataset.a, 16), n = +cell.style.flexGrow;
  if (!ev) return a;
  var box = cell.getBoundingClientRect();
  var i = Math.floor((ev.clientX - box.left) / box.width * n);
  return a + Math.max(0, Math.min(n - 1, i));
}
function describe(cell, address) {
  var g = data.regions[+cell.dataset.r];
  var t = hex(address) + "H   region " + hex(g[0]) + "H-" + hex(g[1]) + "H\n" + data.kinds[g[2]] +
    ", by " + data.evidence[g[3]] + (g[4] >= 0 ? " at " + hex(g[4]) + "H" : "") +
    "\nconfidence " + (g[5] / 100).toFixed(2) + (cell.classList.contains("u") ? ", not sure" : "");
  if (cell.classList.contains("x")) t += "\nanother reading lost here";
  if (g[6]) t += "\n" + g[6];
  return t;
}
function show(cell, ev) {
  tip.textContent = describe(cell, cellAddress(cell, ev));
  tip.hidden = false;
  var box = cell.getBoundingClientRect();
  var x = ev ? ev.clientX : box.left, y = ev ? ev.clientY : box.bottom;
  tip.style.left = Math.min(x + 14, window.innerWidth - tip.offsetWidth - 4) + "px";
  tip.style.top = (y + 14) + "px";
}

// The line that makes the byte at an address: the last line with an id
// that starts at or below it.
var starts = null, ids = null;
function lineFor(address) {
  if (!starts) {
    var pairs = [];
    document.querySelectorAll("#listing .k > p[id]").forEach(function (e, i) {
      pairs.push([parseInt(e.id.slice(1), 16), i, e.id]);
    });
    pairs.sort(function (p, q) { return p[0] - q[0] || p[1] - q[1]; });
    starts = pairs.map(function (p) { return p[0]; });
    ids = pairs.map(function (p) { return p[2]; });
  }
  var lo = 0, hi = starts.length - 1, found = -1;
  while (lo <= hi) {
    var mid = (lo + hi) >> 1;
    if (starts[mid] <= address) { found = mid; lo = mid + 1; } else hi = mid - 1;
  }
  return found < 0 ? null : ids[found];
}
function go(id) {
  if (location.hash === "#" + id) document.getElementById(id).scrollIntoView();
  else location.hash = id;
}

if (tip) document.querySelectorAll(".grid").forEach(function (grid) {
  function cellOf(ev) { return ev.target.closest ? ev.target.closest("a[data-r]") : null; }
  grid.addEventListener("mousemove", function (ev) { var c = cellOf(ev); if (c) show(c, ev); else tip.hidden = true; });
  grid.addEventListener("mouseleave", function () { tip.hidden = true; });
  grid.addEventListener("focusin", function (ev) { var c = cellOf(ev); if (c) show(c, null); });
  grid.addEventListener("focusout", function () { tip.hidden = true; });
  grid.addEventListener("click", function (ev) {
    var c = cellOf(ev);
    if (!c || ev.detail === 0) return;  // the keyboard's Enter follows the link itself
    var id = lineFor(cellAddress(c, ev));
    if (id) { ev.preventDefault(); tip.hidden = true; go(id); }
  });
});

var search = document.getElementById("search"), found = document.getElementById("found");
var body = document.querySelector(".index tbody");
var rows = body ? Array.prototype.slice.call(body.rows) : [];
function filter() {
  var q = search.value.trim().toLowerCase(), shown = 0;
  rows.forEach(function (r) {
    var hit = !q || r.textContent.toLowerCase().indexOf(q) >= 0;
    r.hidden = !hit;
    if (hit) shown++;
  });
  found.textContent = q ? shown + " of " + rows.length : "";
}
if (search) {
  search.addEventListener("input", filter);
  document.addEventListener("keydown", function (ev) {
    var t = ev.target;
    var typing = t && (t.tagName === "INPUT" || t.tagName === "TEXTAREA" || t.isContentEditable);
    if (ev.key === "/" && !typing && !ev.ctrlKey && !ev.metaKey && !ev.altKey) {
      ev.preventDefault(); search.focus(); search.select();
    } else if (ev.key === "Escape" && t === search) {
      search.value = ""; filter();
    }
  });
}

// Sorting: by address as a number, by name as text (the rows without a
// name last); a second click turns the order round.
document.querySelectorAll(".index th button").forEach(function (button) {
  button.addEventListener("click", function () {
    var th = button.parentNode, key = button.dataset.sort;
    var dir = th.getAttribute("aria-sort") === "ascending" ? -1 : 1;
    document.querySelectorAll(".index th").forEach(function (h) { h.removeAttribute("aria-sort"); });
    th.setAttribute("aria-sort", dir > 0 ? "ascending" : "descending");
    function name(r) { return r.cells[1].textContent; }
    rows.sort(function (p, q) {
      if (key === "n") {
        var a = name(p), b = name(q);
        if (!a !== !b) return a ? -1 : 1;
        var c = a.localeCompare(b);
        if (c) return dir * c;
      }
      return dir * (p.dataset.a - q.dataset.a);
    });
    rows.forEach(function (r) { body.appendChild(r); });
  });
});
})();
)js";

// Only a count of one takes the singular, so zero gives "0 regions". The nouns go out through
// raw(), so callers pass plain literals.
void write_count(html_out& out, size_t count, const char* one, const char* many) {
    out.decimal(static_cast<int64_t>(count));
    out.raw(' ');
    out.raw(count == 1 ? one : many);
}

// Carries on inside the head element that HEAD leaves open, closes it and opens the body. It ends
// with the main element open, which write_html_page closes after the last section, so the two must
// be changed together.
void write_heading(const html_context& context, html_out& out) {
    const deep_map& map = context.map;
    out.raw("<title>");
    // The title may be a file name, as in write_deep_html, and can hold an ampersand or an angle
    // bracket; that is why it does not go out through raw() like the markup around it.
    out.text(context.options.title);
    out.raw(" &#8211; tamarind-map</title>\n<style>");
    out.raw(STYLE);
    // Goes into the same style element after STYLE, so of two equally specific rules the one
    // written here wins.
    write_kind_styles(out);
    out.raw("</style>\n</head>\n<body>\n<a class=\"skip\" href=\"#listing\">Skip to the listing</a>\n<header><h1>");
    out.text(context.options.title);
    out.raw("</h1>\n<p>");
    out.hex(map.offset);
    out.raw("H&#8211;");
    // back() must not be called on an empty vector; without regions the range shows the offset
    // twice. Otherwise the last region, in address order, gives the end.
    out.hex(map.regions.empty() ? map.offset : map.regions.back().last);
    out.raw("H, start ");
    out.hex(map.start);
    out.raw("H, platform ");
    out.text(map.platform.empty() ? std::string("none") : map.platform);
    out.raw("; ");
    write_count(out, map.regions.size(), "region", "regions");
    out.raw(", ");
    // Counts all labels of the map, also those outside the image, which the context leaves out of
    // image_labels_.
    write_count(out, map.labels.size(), "label", "labels");
    out.raw(", ");
    // Counts single readings, not the merged spans of html_doubts: conflicts at 0100 to 0103 and
    // 0104 to 0107 count as two here but form one span there.
    write_count(out, map.conflicts.size(), "conflict", "conflicts");
    // These targets are ids that the sections must carry, as write_doubt_list does with doubts.
    // The id listing is also used by the skip link above and by the script's search for lines, so
    // it cannot be renamed here alone.
    out.raw("</p>\n<nav><a href=\"#map\">Memory map</a><a href=\"#doubts\">Not sure</a>"
            "<a href=\"#index\">Index</a><a href=\"#listing\">Listing</a></nav></header>\n<main>\n");
}

}  // namespace

// Builds the look-ups once, then writes the page from top to bottom in a single pass. Each part
// gets the same context and output, so an id written in one part and a link in another come from
// the same anchors and agree.
bool write_html_page(const deep_map& map, const asm_listing& listing, const html_page_options& options,
                     FILE* stream) {
    html_context context(map, listing, options);
    html_out out(stream);
    // Must come first: a policy in a meta element governs only what follows it, and the character
    // set has to be declared near the start of the file.
    out.raw(HEAD);
    write_heading(context, out);
    write_memory_maps(context, out);
    write_doubt_list(context, out);
    write_index(context, out);
    // Writes the targets of the links in the sections before it; those links can precede their
    // lines because the anchors were complete before any output.
    write_listing(context, out);
    out.raw("</main>\n");
    // Has to stand before the script, which runs as soon as the browser has read it and looks its
    // data up by id at that moment. If it found no such element, it would go on with an empty list
    // of regions.
    write_region_data(context, out);
    out.raw("<script>");
    // Needs raw(): browsers do not decode character references inside a script element, so an
    // escaped ampersand or angle bracket would break the code. For the same reason the script's
    // text must never contain the closing tag of its own element.
    out.raw(SCRIPT);
    out.raw("</script>\n</body>\n</html>\n");
    // No write is checked on the way, so this result is the only sign the caller gets that the
    // page is incomplete.
    return out.finish();
}
