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

  // The style, as a stylesheet of the document's own (a host's policy that
  // refuses inline style leaves it be), given before the heading and the
  // message are read, so that nothing shows unstyled. Without a script the
  // body's message shows alone, in the browser's own style.
  var STYLE =
      'html, body { margin: 0; background: #000; color: #d3d3d3; font: 16px/1.5 sans-serif; }' +
      // The canvas is the drawing area, the window less the bar, at the top
      // left; sized by the kit once the game has started, until then it
      // takes no room, so that it never widens a phone's page.
      'canvas { position: absolute; left: 0; top: 0; display: block; width: 0; height: 0;' +
      ' image-rendering: pixelated; outline: none; }' +
      '[hidden], #bar[hidden] { display: none; }' +
      // The bar lies just below the picture, over the canvas's black, and
      // shows from the second frame of the first picture on, as does the
      // page's heading (for screen readers only): no text is laid out
      // before it.
      '#bar { position: absolute; left: 0; top: 0; box-sizing: border-box; display: flex;' +
      ' justify-content: space-between; align-items: center; gap: 1em; height: 40px;' +
      ' white-space: nowrap; }' +
      'h1 { position: absolute; width: 1px; height: 1px; margin: -1px; padding: 0;' +
      ' overflow: hidden; clip: rect(0 0 0 0); clip-path: inset(50%); white-space: nowrap; }' +
      'html:not(.settled) h1, #message:not(.shown) { display: none; }' +
      // Where the game cannot run: the message, whole, in the window.
      '#message { box-sizing: border-box; max-width: 40em; margin: 0; padding: 12px;' +
      ' font-size: 14px; line-height: 1.3; }' +
      'a { color: #ffff00; }' +
      'button { background: #000; color: #d3d3d3; border: 1px solid #2f4f4f;' +
      ' padding: 0.125em 0.625em; font: inherit; cursor: pointer; }' +
      'button:hover { border-color: #d3d3d3; }' +
      'label { cursor: pointer; }' +
      'body.touch #bar label, body.ended #bar label, body.ended #fullscreen { display: none; }';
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

  var canvas, bar, line, button, arrows;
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
  var view = {width: 0, height: 0};
  function fit() {
    if (!window.Module || !Module.fitTo) return;
    canvas.style.width = canvas.style.height = '0';
    bar.style.left = bar.style.top = bar.style.width = '';
    var ratio = window.devicePixelRatio || 1;
    var root = document.documentElement;
    view = {width: root.clientWidth, height: root.clientHeight};
    // The touch controls, when shown, take their room out of the area.
    var width = Math.max(view.width, 1), height = Math.max(view.height - BAR_PX, 1);
    area = window.quorvelTouch ? quorvelTouch.area(width, height)
                               : {left: 0, top: 0, width: width, height: height};
    canvas.style.left = area.left + 'px';
    Module.fitTo(Math.round(area.width * ratio), Math.round(area.height * ratio), wholeOnly);
  }

  function place(left, top, width, height) {
    var ratio = window.devicePixelRatio || 1;
    canvas.style.width = area.width + 'px';
    canvas.style.height = area.height + 'px';
    bar.style.left = area.left + left / ratio + 'px';
    bar.style.top = (top + height) / ratio + 'px';
    bar.style.width = width / ratio + 'px';
    // Under a narrow picture the bar's text is smaller, so that its
    // controls stay inside it (some 20 em and 24 pixels of them).
    bar.style.fontSize = Math.max(10, Math.min(16, (width / ratio - 24) / 20)) + 'px';
    if (window.quorvelTouch) {
      quorvelTouch.place({left: area.left + left / ratio, top: top / ratio, width: width / ratio,
                          height: height / ratio},
                         (top + height) / ratio + BAR_PX, view.width, view.height);
    }
    if (!settling) {
      settling = true;
      setTimeout(focusGame, 0);
      requestAnimationFrame(function () { setTimeout(settle, 0); });
    }
  }
  var settling = false;

  // Resizing, rotating and zooming all end in a resize, and a move to a
  // screen of another density changes the ratio alone.
  window.addEventListener('resize', fit);
  function watchRatio() {
    matchMedia('(resolution: ' + window.devicePixelRatio + 'dppx)')
        .addEventListener('change', function () {
          fit();
          watchRatio();
        }, {once: true});
  }
  watchRatio();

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

  // "Arrow keys steer", off unless the player turned it on here before:
  // read once the first picture is up (the storage can take some
  // milliseconds to open), or at the first key if that comes sooner.
  var ARROWS_KEY = 'quorvel-arrow-keys';
  var arrowsRead = false;
  function readArrows() {
    if (arrowsRead) return;
    arrowsRead = true;
    try {
      arrows.checked = localStorage.getItem(ARROWS_KEY) === 'on';
    } catch (e) {}
    if (window.Module) Module.arrowKeys = arrows.checked;
  }

  // The keyboard's focus goes to the game once the first picture is up
  // (focusing lays the page out). What the first frame need not wait for
  // comes once it is drawn: the bar and the heading (the first text laid
  // out, which looks its font up), the touch controls away from a touch
  // screen, the stored setting, and the service worker (offline after one
  // visit, sw.js) where the browser allows one, https:// or the loopback
  // address, registered once the page has loaded so that its download does
  // not compete with the game's.
  function settle() {
    bar.hidden = false;
    document.documentElement.classList.add('settled');
    loadTouch();
    readArrows();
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
    line.textContent = 'The game has ended. ';
    var again = document.createElement('a');
    again.href = '';
    again.textContent = 'Play again';
    again.addEventListener('click', function (e) {
      e.preventDefault();
      location.reload();
    });
    line.appendChild(again);
    again.focus();
  }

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
    noInitialRun: true,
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
    canvas.hidden = false;
    Module.canvas = canvas;
    Module.picture = document.getElementById('picture');
    document.addEventListener('click', focusGame);
    window.addEventListener('keydown', readArrows, {capture: true, once: true});
    arrows.addEventListener('change', function () {
      arrowsRead = true;
      Module.arrowKeys = arrows.checked;
      try {
        localStorage.setItem(ARROWS_KEY, arrows.checked ? 'on' : 'off');
      } catch (e) {}
    });
    watchFullscreen();
    read = true;
    begin();
  });
})();
