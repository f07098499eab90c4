// The page's script (index.html loads it after the game's elements and
// before its heading and message, which the style hides): the page's style, the game's WebAssembly compiled at once, and the
// page around the game, the canvas filling the window by the kit's scaling
// rule in device pixels, the bar below it, the touch controls (touch.js)
// and the service worker (sw.js). The build (page.mjs) writes it into
// quorvel.js with the module as base64 in place of the mark below and the
// game's linked script after it, so that the page asks for one script and
// runs under a Content-Security-Policy that allows scripts of its own origin
// alone (docs/web.md).
(function () {
  'use strict';

  // The style, as stylesheets of the document's own (a host's policy that
  // refuses inline style leaves them be): what the first picture and the
  // message need, given before the heading and the message are read, so
  // that nothing shows unstyled; the bar's and the table's once the first
  // picture is up (settle), before either shows, so that the first frame
  // waits for no more style than its own. Without a script the body's
  // message shows alone, in the browser's own style.
  var STYLE =
      'html, body { margin: 0; background: #000; color: #d3d3d3; font: 16px/1.5 sans-serif; }' +
      // The canvas is the drawing area, the window less the bar, at the top
      // left; sized by the kit once the game has started, until then it
      // takes no room, so that it never widens a phone's page.
      'canvas { position: absolute; left: 0; top: 0; display: block; width: 0; height: 0;' +
      ' image-rendering: pixelated; outline: none; }' +
      '[hidden], #bar[hidden] { display: none; }' +
      // The page's heading is for screen readers only; it shows with the bar.
      'h1 { position: absolute; width: 1px; height: 1px; margin: -1px; padding: 0;' +
      ' overflow: hidden; clip: rect(0 0 0 0); clip-path: inset(50%); white-space: nowrap; }' +
      'html:not(.settled) h1, #message:not(.shown) { display: none; }' +
      // Where the game cannot run: the message, whole, in the window.
      '#message { box-sizing: border-box; max-width: 40em; margin: 0; padding: 12px;' +
      ' font-size: 14px; line-height: 1.3; }';
  var LATER_STYLE =
      // The bar lies just below the picture, over the canvas's black, and
      // shows from the second frame of the first picture on, as does the
      // page's heading: no text is laid out before it.
      '#bar { position: absolute; left: 0; top: 0; box-sizing: border-box; display: flex;' +
      ' justify-content: space-between; align-items: center; gap: 1em; height: 40px;' +
      ' white-space: nowrap; }' +
      'a { color: #ffff00; }' +
      'button { background: #000; color: #d3d3d3; border: 1px solid #2f4f4f;' +
      ' padding: 0.125em 0.625em; font: inherit; cursor: pointer; }' +
      'button:hover { border-color: #d3d3d3; }' +
      'label { cursor: pointer; }' +
      'body.touch #bar label, body.ended #bar label, body.ended #fullscreen { display: none; }' +
      '#line { overflow: hidden; text-overflow: ellipsis; min-width: 0; }' +
      '#line.fault { color: #f08080; }' +
      // The ten best games, beside the picture: a strip at the right of the
      // window, or at its foot when it stands upright.
      '#records { position: absolute; box-sizing: border-box; overflow: auto; padding: 8px 12px;' +
      ' background: #000; border: 0 solid #2f4f4f; font-size: 14px; }' +
      '#records h2 { font-size: 16px; margin: 0 0 6px; font-weight: normal; color: #ffff00; }' +
      '#records table { border-collapse: collapse; }' +
      '#records td, #records th { padding: 1px 6px 1px 0; text-align: right; white-space: nowrap; }' +
      '#records th { font-weight: normal; color: #2f4f4f; }' +
      '#records .when, #records .where { text-align: left; }' +
      '#records p { margin: 6px 0; }';
  function addStyle(text) {
    try {
      var sheet = new CSSStyleSheet();
      sheet.replaceSync(text);
      document.adoptedStyleSheets = document.adoptedStyleSheets.concat([sheet]);
    } catch (e) {
      // A browser without constructed stylesheets.
      var style = document.createElement('style');
      style.textContent = text;
      document.head.appendChild(style);
    }
  }
  addStyle(STYLE);
  // touch.js adds its own the same way.
  window.quorvelAddStyle = addStyle;

  // The game's WebAssembly, compiled at once: small as it is, at once costs
  // less than the browser's own time later.
  var compiled = (function () {
    if (typeof WebAssembly !== 'object' || typeof WebAssembly.compile !== 'function') return null;
    var base64 = '@QUORVEL_GAME_WASM@';
    var bytes;
    if (typeof Uint8Array.fromBase64 === 'function') {
      bytes = Uint8Array.fromBase64(base64);
    } else {
      var text = atob(base64);
      bytes = new Uint8Array(text.length);
      for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    }
    var module;
    try {
      module = Promise.resolve(new WebAssembly.Module(bytes));
    } catch (e) {
      // Where a browser compiles nothing this size at once, its own way; a
      // policy that refuses WebAssembly refuses both.
      module = WebAssembly.compile(bytes);
    }
    // A failure is reported when the game asks for the module.
    module.catch(function () {});
    return module;
  })();

  // What runs once the element named has been read: at once when the
  // script stands after it, else once the body has been.
  function whenRead(run, id) {
    if (document.getElementById(id || 'bar')) {
      run();
    } else {
      document.addEventListener('DOMContentLoaded', run);
    }
  }

  var canvas, bar, line, button, arrows, best, records;
  var ended = false;
  var wholeOnly = new URLSearchParams(location.search).has('integer');
  // The bar's height in CSS pixels, as the style gives it.
  var BAR_PX = 40;

  // The drawing area is the window less the bar below the picture, in
  // whole CSS pixels for the canvas and in device pixels for its backing
  // store, so that each pixel of it is one pixel of the screen; the kit
  // sizes the store and places the picture in it (graphics/scale.h), then
  // place() puts the bar below the picture. The canvas and the bar are
  // taken out of the way first, so that at the old size they neither bring
  // up scrollbars nor widen a phone's page while the window is measured;
  // place() reads no layout, so that the first picture waits for none.
  var area = {left: 0, top: 0, width: 0, height: 0};
  // A length in CSS pixels, set through the typed object model where the
  // browser has one: in V8 a number made text grows its cache of numbers
  // as text to its full size (some 64 kB) for as long as the page lives,
  // while the typed model hands the number to the style as it is.
  var typedStyle = window.CSS && typeof CSS.px === 'function' &&
                   !!document.documentElement.attributeStyleMap;
  function setPx(element, property, px) {
    if (typedStyle) {
      element.attributeStyleMap.set(property, CSS.px(px));
    } else {
      element.style.setProperty(property, px + 'px');
    }
  }
  var view = {width: 0, height: 0};
  function fit() {
    if (!window.Module || !Module.fitTo) return;
    canvas.style.width = canvas.style.height = '0';
    bar.style.left = bar.style.top = bar.style.width = '';
    var ratio = window.devicePixelRatio || 1;
    var root = document.documentElement;
    view = {width: root.clientWidth, height: root.clientHeight};
    // The table of the best games, when open, and the touch controls, when
    // shown, take their room out of the area.
    var room = recordsRoom(view.width, view.height);
    var width = Math.max(view.width - room.width, 1);
    var height = Math.max(view.height - room.height - BAR_PX, 1);
    area = window.quorvelTouch ? quorvelTouch.area(width, height)
                               : {left: 0, top: 0, width: width, height: height};
    setPx(canvas, 'left', area.left);
    Module.fitTo(Math.round(area.width * ratio), Math.round(area.height * ratio), wholeOnly);
  }

  function place(left, top, width, height) {
    var ratio = window.devicePixelRatio || 1;
    setPx(canvas, 'width', area.width);
    setPx(canvas, 'height', area.height);
    setPx(bar, 'left', area.left + left / ratio);
    setPx(bar, 'top', (top + height) / ratio);
    setPx(bar, 'width', width / ratio);
    // Under a narrow picture the bar's text is smaller, so that its
    // controls stay inside it (some 20 em and 24 pixels of them, 30 em and
    // 40 pixels with the best score, whose type may then be a little
    // smaller still).
    var controls = best.hidden ? [20, 24, 10] : [30, 40, 7];
    setPx(bar, 'font-size',
          Math.max(controls[2], Math.min(16, (width / ratio - controls[1]) / controls[0])));
    if (window.quorvelTouch) {
      quorvelTouch.place({left: area.left + left / ratio, top: top / ratio, width: width / ratio,
                          height: height / ratio},
                         (top + height) / ratio + BAR_PX, view.width, view.height);
    }
    placeRecords();
    if (!settling) {
      settling = true;
      setTimeout(focusGame, 0);
      requestAnimationFrame(function () { setTimeout(settle, 0); });
    }
  }
  var settling = false;

  // Resizing, rotating and zooming all end in a resize, and a move to a
  // screen of another density changes the ratio alone, watched once the
  // first picture is up (settle).
  window.addEventListener('resize', fit);
  function watchRatio() {
    matchMedia('(resolution: ' + window.devicePixelRatio + 'dppx)')
        .addEventListener('change', function () {
          fit();
          watchRatio();
        }, {once: true});
  }

  // Where the game cannot run, the body's message says why, whole, in
  // place of the game and its bar.
  function fail(text) {
    whenRead(function () {
      ended = true;
      document.getElementById('screen').hidden = true;
      document.getElementById('bar').hidden = true;
      var message = document.getElementById('message');
      message.textContent = text;
      message.className = 'shown';
    }, 'message');
  }

  function focusGame() {
    if (!ended) canvas.focus();
  }

  // The player's data (docs/player-data.md), in this browser's storage for
  // the page's origin: the settings ("Arrow keys steer") under
  // quorvel-settings, the ten best games under quorvel-games, both in the
  // game's own text formats, which the kit reads and writes (kit.cpp). The
  // page reads them once the first picture is up (the storage can take some
  // milliseconds to open), or at the first key if that comes sooner; the
  // game writes the games itself when one ends, under a Web Lock (kit.js).
  var SETTINGS_KEY = 'quorvel-settings';
  var OLD_ARROWS_KEY = 'quorvel-arrow-keys';  // the page's older form: on or off
  var GAMES_KEY = 'quorvel-games';
  var SETTINGS_MAX = 4096, GAMES_MAX = 16384;
  var dataRead = false;

  function storage() {
    try {
      return window.localStorage || null;
    } catch (e) {
      return null;
    }
  }
  function kept(key) {
    var s = storage();
    try {
      return s ? s.getItem(key) : null;
    } catch (e) {
      return null;
    }
  }
  // Keeps a piece aside under its key and a name that says why, as the kit
  // does (quorvel-settings.bad, .bad-2...).
  function keepAside(key, why) {
    var s = storage();
    if (!s) return '';
    try {
      var name = key + '.' + why;
      for (var n = 2; s.getItem(name) !== null; ++n) name = key + '.' + why + '-' + n;
      s.setItem(name, s.getItem(key));
      s.removeItem(key);
      return name;
    } catch (e) {
      return '';
    }
  }

  // One line in the bar: news of the games, or a fault with the data; that
  // there is nowhere to keep the data is said once, by the page or the kit.
  var cannotKeepSaid = false;
  function say(text, fault) {
    if (ended || !line) return;
    if (/^cannot keep the player's data/.test(text)) {
      if (cannotKeepSaid) return;
      cannotKeepSaid = true;
    }
    line.textContent = text.charAt(0).toUpperCase() + text.slice(1) + '.';
    line.className = fault ? 'fault' : '';
  }
  function cannotKeep(why) {
    say('cannot keep the player\'s data: ' + why + '; the game plays on without it', true);
  }

  // What was wrong with a piece the kit read: null, or its kind (n newer, r
  // bad with something read, b bad) and why.
  function fault() {
    var f = Module.kitData.fault();
    return f ? {kind: f.charAt(0), why: f.slice(2)} : null;
  }

  function writeSettings(on) {
    var s = storage();
    if (!s) return cannotKeep('this browser keeps no data for this page');
    try {
      s.setItem(SETTINGS_KEY, Module.kitData.settingsText(on));
    } catch (e) {
      cannotKeep('the browser\'s storage for this page is full or refused it (' + e.name + ')');
    }
  }

  function readSettings() {
    var on = false;
    var text = kept(SETTINGS_KEY);
    if (text !== null && text.length > SETTINGS_MAX) {
      var aside = keepAside(SETTINGS_KEY, 'bad');
      say('the settings kept by this browser are larger than this game ever writes; kept them as ' +
          aside + ' and went on with the defaults', true);
    } else if (text !== null) {
      on = Module.kitData.settingsArrowKeys(text);
      var f = fault();
      if (f) {
        var name = keepAside(SETTINGS_KEY, f.kind === 'n' ? 'newer' : 'bad');
        say('the settings kept by this browser, ' + f.why + '; kept them as ' + name +
            ' and went on with ' + (f.kind === 'r' ? 'what could be read' : 'the defaults'), true);
        if (f.kind === 'r') writeSettings(on);
      }
    } else if (kept(OLD_ARROWS_KEY) !== null) {
      // The older form, upgraded once.
      on = kept(OLD_ARROWS_KEY) === 'on';
      writeSettings(on);
      try {
        storage().removeItem(OLD_ARROWS_KEY);
      } catch (e) {}
    }
    arrows.checked = on;
    Module.arrowKeys = on;
  }

  // The games as the kit reads them, shown: the best score in the bar, the
  // table beside the picture.
  // A whole number of at least `width` digits as text, and a game's time,
  // made digit by digit: a number made text would grow V8's cache of
  // numbers as text (setPx).
  function digits(n, width) {
    var text = '';
    for (; n > 0 || width > 0; n = Math.floor(n / 10), --width) {
      text = '0123456789'.charAt(n % 10) + text;
    }
    return text;
  }
  function when(d) {
    return digits(d.getFullYear(), 4) + '-' + digits(d.getMonth() + 1, 2) + '-' +
           digits(d.getDate(), 2) + ' ' + digits(d.getHours(), 2) + ':' + digits(d.getMinutes(), 2);
  }

  function showGames(text, fromStorage) {
    var games = {best: [], last: null};
    if (text !== null && text.length > GAMES_MAX) {
      say('the games kept by this browser are larger than this game ever writes; they are ' +
          'kept aside when the next game ends', true);
      text = null;
    }
    if (text !== null) {
      var normal = Module.kitData.gamesTable(text);
      var f = fromStorage && fault();
      if (f) say('the games kept by this browser, ' + f.why + '; showing what could be read', true);
      normal.split('\n').forEach(function (l) {
        var p = l.split(' ');
        if (p.length !== 6 || (p[0] !== 'best' && p[0] !== 'last')) return;
        var g = {score: p[1], length: p[2], when: new Date(p[3]), where: p[4],
                 recording: p[5] === '-' ? '' : p[5]};
        if (p[0] === 'best') {
          games.best.push(g);
        } else {
          games.last = g;
        }
      });
    }
    var shown = !best.hidden;
    best.hidden = games.best.length === 0;
    best.textContent = games.best.length ? 'Best ' + games.best[0].score : '';
    var rows = document.getElementById('rows');
    rows.textContent = '';
    games.best.forEach(function (g, i) {
      var row = rows.insertRow();
      [digits(i + 1, 1), g.score, g.length, when(g.when), g.where].forEach(function (v, k) {
        var cell = row.insertCell();
        cell.textContent = v;
        if (k === 3) cell.className = 'when';
        if (k === 4) cell.className = 'where';
      });
      var offer = row.insertCell();
      offer.className = 'replay';
      offerRecording(offer, g.recording);
    });
    var last = document.getElementById('last');
    last.textContent = games.last
        ? 'The last game: ' + games.last.score + ' points, length ' + games.last.length + ', ' +
          when(games.last.when) + ', ' + games.last.where + '.'
        : 'No games are kept yet.';
    if (games.last) offerRecording(last, games.last.recording);
    // The bar holds one control more or less: its type is sized again.
    if (shown !== !best.hidden) fit();
  }

  function readData() {
    if (dataRead || !runtimeReady || !Module.kitData || !arrows) return;
    dataRead = true;
    if (!storage()) cannotKeep('this browser keeps no data for this page');
    readSettings();
    showGames(kept(GAMES_KEY), true);
  }

  // The table opens beside the picture, which gives it its room.
  var recordsShown = false;
  var PANEL_W = 300, PANEL_H = 260;
  var upright = false;
  function recordsRoom(width, height) {
    upright = height > width;
    if (!recordsShown) return {width: 0, height: 0};
    return upright ? {width: 0, height: Math.min(PANEL_H, height / 2)}
                   : {width: Math.min(PANEL_W, width / 2), height: 0};
  }
  function placeRecords() {
    records.hidden = !recordsShown;
    if (!recordsShown) return;
    var room = recordsRoom(view.width, view.height);
    setPx(records, 'left', upright ? 0 : view.width - room.width);
    setPx(records, 'top', upright ? view.height - room.height : 0);
    setPx(records, 'width', upright ? view.width : room.width);
    setPx(records, 'height', upright ? room.height : view.height);
    records.style.borderWidth = upright ? '1px 0 0 0' : '0 0 0 1px';
  }

  // The listeners of the player's data and of its controls, once the first
  // picture is up.
  function watchData() {
    arrows.addEventListener('change', function () {
      dataRead = true;
      Module.arrowKeys = arrows.checked;
      writeSettings(arrows.checked);
    });
    // Another tab's game, as it is written.
    window.addEventListener('storage', function (e) {
      if (e.key === GAMES_KEY && Module.kitData) showGames(e.newValue, false);
    });
    // Kept in memory, written when the page is hidden as well as at once.
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden' && dataRead && kept(SETTINGS_KEY) !== null)
        writeSettings(arrows.checked);
    });
    // "Forget the settings": as on a first visit from now on.
    document.getElementById('forget').addEventListener('click', function (e) {
      e.preventDefault();
      var s = storage();
      try {
        if (s) s.removeItem(SETTINGS_KEY);
        if (s) s.removeItem(OLD_ARROWS_KEY);
      } catch (err) {}
      arrows.checked = false;
      Module.arrowKeys = false;
      say('the settings are forgotten', false);
    });
    best.addEventListener('click', function () {
      recordsShown = !recordsShown;
      best.setAttribute('aria-expanded', String(recordsShown));
      fit();
    });
  }

  // The keyboard's focus goes to the game once the first picture is up
  // (focusing lays the page out). What the first frame need not wait for
  // comes once it is drawn: the bar's and the table's style, their
  // controls' listeners, the bar and the heading (the first text laid out,
  // which looks its font up), the touch controls away from a touch
  // screen, the stored setting, and the service worker (offline after one
  // visit, sw.js) where the browser allows one, https:// or the loopback
  // address, registered once the page has loaded so that its download does
  // not compete with the game's.
  function settle() {
    addStyle(LATER_STYLE);
    watchRatio();
    watchFullscreen();
    watchData();
    bar.hidden = false;
    document.documentElement.classList.add('settled');
    loadTouch();
    readData();
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    var register = function () {
      navigator.serviceWorker.register('sw.js').catch(function () {});
    };
    if (document.readyState === 'complete') {
      register();
    } else {
      window.addEventListener('load', register);
    }
  }

  // In fullscreen ESC is locked to the page where the browser allows it,
  // so a short press reaches the game; holding ESC still leaves. Where no
  // fullscreen can be had (a frame that does not allow it, a browser
  // without it) there is no button.
  function watchFullscreen() {
    button.hidden = !(document.fullscreenEnabled && document.documentElement.requestFullscreen);
    button.addEventListener('click', function () {
      if (document.fullscreenElement) {
        document.exitFullscreen();
        return;
      }
      document.documentElement.requestFullscreen().then(function () {
        if (navigator.keyboard && navigator.keyboard.lock) {
          navigator.keyboard.lock(['Escape']).catch(function () {});
        }
      }, function () {});
    });
    document.addEventListener('fullscreenchange', function () {
      button.textContent = document.fullscreenElement ? 'Leave fullscreen' : 'Fullscreen';
      focusGame();
    });
  }

  // The last picture stays; keys and clicks go to the page from now on. The
  // bar holds the end line alone: the controls served the game.
  function gameEnded() {
    ended = true;
    if (window.quorvelTouch) quorvelTouch.stop();
    document.body.classList.add('ended');
    canvas.removeAttribute('tabindex');
    var plain = location.href.split('#')[0];
    line.textContent = watching ? 'The replay has ended. ' : 'The game has ended. ';
    var again = endLink(watching ? 'Play' : 'Play again', plain);
    line.appendChild(again);
    if (watching) {
      line.appendChild(document.createTextNode(' '));
      line.appendChild(endLink('Watch again', location.href));
    }
    again.focus();
  }

  // A link in the end line that loads the page at `address`.
  function endLink(text, address) {
    var a = document.createElement('a');
    a.href = address;
    a.textContent = text;
    a.addEventListener('click', function (e) {
      e.preventDefault();
      load(address);
    });
    return a;
  }

  // Loads the page at `address` anew: the program runs once a page.
  // Another fragment alone is no navigation; its hashchange reloads.
  function load(address) {
    if (address === location.href) {
      location.reload();
    } else {
      location.replace(address);
    }
  }

  // Replays (docs/web.md). The page watches the recording its address
  // carries after #replay=: the kit reads it before the game starts
  // (Module.replay). The program runs once a page, so another recording in
  // the address loads the page anew.
  var watching = location.hash.indexOf('#replay=') === 0;
  window.addEventListener('hashchange', function () { location.reload(); });

  // How the program ended where it never returns (a replay's end, or a
  // recording that cannot be replayed): a line is a fault, shown in the
  // bar alone, and nothing else runs.
  function programEnded(status, text) {
    if (!text) {
      gameEnded();
      return;
    }
    whenRead(function () {
      ended = true;
      if (window.quorvelTouch) quorvelTouch.stop();
      document.body.classList.add('ended');
      canvas.hidden = true;
      bar.hidden = false;
      line.textContent = text;
    });
  }

  // A recording's link: this page's address with the recording in its
  // fragment, which no server is sent.
  function replayLink(text) {
    return location.href.split('#')[0] + '#replay=' + text;
  }

  // Its bytes, from its text (base64url), for a file.
  function recordingBytes(text) {
    var b64 = text.replace(/-/g, '+').replace(/_/g, '/');
    var raw = atob(b64 + '==='.slice((b64.length + 3) % 4));
    var bytes = new Uint8Array(raw.length);
    for (var i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
    return bytes;
  }

  // A kept game's Watch, Share and Download, from its recording kept
  // beside the table (the kit keeps it there, under its name): Watch loads
  // the page to watch it, Share copies its link (and is that link),
  // Download saves it as a file. Nothing for a game kept without one.
  function offerRecording(into, name) {
    var text = name && kept('quorvel-recording-' + name);
    if (!text) return;
    var link = replayLink(text);
    var add = function (label, className, href) {
      var a = document.createElement('a');
      a.href = href;
      a.className = className;
      a.textContent = label;
      if (into.childNodes.length) into.appendChild(document.createTextNode(' '));
      into.appendChild(a);
      return a;
    };
    add('Watch', 'watch', link).addEventListener('click', function (e) {
      e.preventDefault();
      load(link);
    });
    var share = add('Share', 'share', link);
    share.addEventListener('click', function (e) {
      e.preventDefault();
      if (!navigator.clipboard || !navigator.clipboard.writeText) return;
      navigator.clipboard.writeText(link).then(function () {
        share.textContent = 'Link copied';
      }, function () {});
    });
    var save = add('Download', 'download',
                   URL.createObjectURL(new Blob([recordingBytes(text)],
                                                {type: 'application/octet-stream'})));
    save.download = 'quorvel-' + name + '.qrec';
  }

  // A recording's file dropped on the page loads the page to watch it: its
  // bytes, or a link or text saved in it. One larger than any recording is
  // one line, and nothing is loaded.
  var RECORDING_FILE_MAX = 32768;
  document.addEventListener('dragover', function (e) { e.preventDefault(); });
  document.addEventListener('drop', function (e) {
    e.preventDefault();
    var file = e.dataTransfer && e.dataTransfer.files[0];
    if (!file) return;
    if (file.size > RECORDING_FILE_MAX) {
      line.textContent = 'cannot replay ' + file.name + ': it is larger than any recording';
      return;
    }
    file.arrayBuffer().then(function (buffer) {
      var bytes = new Uint8Array(buffer);
      var text;
      if (bytes[0] === 0x51 && bytes[1] === 0x52) {
        var raw = '';
        for (var i = 0; i < bytes.length; ++i) raw += String.fromCharCode(bytes[i]);
        text = btoa(raw).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
      } else {
        text = new TextDecoder().decode(bytes).trim();
        var mark = text.indexOf('#replay=');
        if (mark >= 0) text = text.slice(mark + 8);
      }
      load(replayLink(text));
    });
  });

  if (!compiled) {
    fail('QUORVEL cannot run here: this browser has no WebAssembly.');
    return;
  }

  // The game starts once its elements have been read and, on a touch
  // screen, the touch controls are known.
  var read = false;
  var runtimeReady = false;
  var begun = false;
  function begin() {
    if (begun || !read || !runtimeReady || !touchKnown) return;
    begun = true;
    Module.ccall('main', 'number', ['number', 'number'], [0, 0], {async: true})
        .then(gameEnded, function (e) { fail('QUORVEL stopped: ' + e); });
  }

  window.Module = {
    arrowKeys: false,
    fit: fit,
    place: place,
    say: say,
    gamesKept: function (text) { showGames(text, false); },
    noInitialRun: true,
    replay: watching ? location.hash : '',
    ended: programEnded,
    onRuntimeInitialized: function () {
      runtimeReady = true;
      begin();
    },
    onAbort: function (what) { fail('QUORVEL could not be loaded: ' + what); },
    // The compiled module is instantiated at once, in the same task as the
    // game's first steps.
    instantiateWasm: function (imports, receive) {
      compiled.then(function (module) {
        receive(new WebAssembly.Instance(module, imports), module);
      }).catch(function (e) { fail('QUORVEL could not be loaded: ' + e); });
      return {};
    },
  };

  // The touch controls (touch.js). On a touch screen (a coarse pointer at
  // load) they load beside the game, which waits for them, so that its
  // first picture leaves them their room; elsewhere they load once the
  // first picture is up (settle), and show from the first touch on.
  var coarse = window.matchMedia && matchMedia('(pointer: coarse)').matches;
  var touchKnown = !coarse;
  var touchScript = null;
  function loadTouch() {
    if (touchScript) return;
    touchScript = document.createElement('script');
    touchScript.src = 'touch.js';
    var known = function () {
      touchKnown = true;
      begin();
    };
    touchScript.onload = function () {
      whenRead(function () {
        quorvelTouch.start(canvas, fit);
        known();
      });
    };
    touchScript.onerror = known;
    document.head.appendChild(touchScript);
  }
  if (coarse) loadTouch();

  whenRead(function () {
    canvas = document.getElementById('screen');
    bar = document.getElementById('bar');
    line = document.getElementById('line');
    button = document.getElementById('fullscreen');
    arrows = document.getElementById('arrows');
    best = document.getElementById('best');
    records = document.getElementById('records');
    canvas.hidden = false;
    Module.canvas = canvas;
    Module.picture = document.getElementById('picture');
    document.addEventListener('click', focusGame);
    // The player's data is read before the game takes its first key.
    window.addEventListener('keydown', readData, {capture: true, once: true});
    read = true;
    begin();
  });
})();
