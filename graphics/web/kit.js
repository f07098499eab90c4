// The JavaScript half of the browser backend (graphics/web/kit.cpp): the
// 640 x 480 picture canvas (Module.picture, not shown) and the visible one
// (Module.canvas) in device pixels, each with an ImageData over the
// program's memory; key events, gamepads and the touch controls handed to
// the C++ half, whose kit says what they type; and the sleeps through
// which getch and delay give the browser its thread back. Nothing runs
// between the game's waits: a game waiting for a key has no timer and no
// loop, only a key listener and the page's resize listener, and a
// gamepad's poll every PAD_POLL_MS while one is connected and the page is
// shown. While the page is hidden a delay stands still, as in a minimised
// window.
mergeInto(LibraryManager.library, {
  $kitWeb: {
    // The picture's and the visible canvas's contexts, and where their
    // pixels lie in the program's memory: {pixels, width, height, image},
    // and for the visible canvas where they go on it (left, top).
    context: null,
    picture: null,
    screen: null,
    shown: null,
    // The sleeping game's wake-up, whether a key ends its sleep, its
    // deadline in performance.now() milliseconds and the pending timer.
    wake: null,
    untilKey: false,
    deadline: Infinity,
    timer: 0,
    // What a sleep with a deadline had left when the page was hidden; -1
    // while it is not held.
    held: -1,
    // A browser's timer takes whole milliseconds, fires up to a millisecond
    // or so late, and waits at least 4 ms once timers have set each other
    // off a few times. So the bulk of a sleep is one timer that ends FINE_MS
    // short of the deadline, and the last stretch is waited in steps
    // through a message channel, each of which lets the browser's own
    // events run first.
    FINE_MS: 1,
    CLAMP_MS: 4,
    channel: null,

    // Where the program reads the UTF-8 of a key event's key and code, or
    // of a control's name, and how many bytes each holds.
    keyName: 0,
    codeName: 0,
    nameBytes: 0,
    // Whether the C++ half has queued a key since the last look.
    queued: false,

    // Hands a key event to the kit and tells whether the game takes it; the
    // kit queues what it types (graphics/keystroke.h: a character as typed,
    // one beyond Latin-1 as the US key at its place, ESC, Enter, Backspace
    // and Tab, the arrows while Module.arrowKeys is set, the page's "Arrow
    // keys steer"; a held key's repeats nothing). Ctrl, Alt and Meta
    // combinations belong to the browser and a composition to its input
    // method: they are nothing to the game. AltGr, which types characters,
    // is no such combination.
    queueKey: function (e) {
      if (e.isComposing) return false;
      var altGraph = e.getModifierState && e.getModifierState('AltGraph');
      if (!altGraph && (e.ctrlKey || e.altKey || e.metaKey)) return false;
      var key = e.key || '';
      var keyLength = stringToUTF8(key, kitWeb.keyName, kitWeb.nameBytes);
      var codeLength = stringToUTF8(e.code || '', kitWeb.codeName, kitWeb.nameBytes);
      var caps = e.getModifierState && e.getModifierState('CapsLock');
      return _kitWebKey(keyLength, codeLength, Array.from(key).length === 1 ? 1 : 0,
                        e.shiftKey ? 1 : 0, caps ? 1 : 0, e.ctrlKey ? 1 : 0, altGraph ? 1 : 0,
                        e.repeat ? 1 : 0, Module['arrowKeys'] ? 1 : 0) !== 0;
    },

    // Ends a wait for a key once a handler has queued one.
    wakeIfQueued: function () {
      if (kitWeb.queued && kitWeb.untilKey) kitWeb.finish();
      kitWeb.queued = false;
    },

    // Types what a control types (graphics/controls.h), by its name: a
    // direction ('up', 'down', 'left', 'right') or a pad's button ('a',
    // 'b', 'x', 'y', 'start'). For the page's own controls and the gamepads.
    control: function (name) {
      _kitWebControl(stringToUTF8(name, kitWeb.keyName, kitWeb.nameBytes));
      kitWeb.wakeIfQueued();
    },

    // A swipe gone (dx, dy) CSS pixels types its direction once it has gone
    // far enough; tells whether it has.
    swipe: function (dx, dy) {
      var swiped = _kitWebSwipe(dx, dy) !== 0;
      kitWeb.wakeIfQueued();
      return swiped;
    },

    // Gamepads in the standard mapping: each button by the kit's name for
    // it (A at the bottom, B right, X left, Y top, Start, the D-pad), each
    // on its press; the left stick by the kit's rule of a stick.
    PAD_BUTTONS: [[0, 'a'], [9, 'start'], [1, 'b'], [3, 'y'], [2, 'x'],
                  [12, 'up'], [13, 'down'], [14, 'left'], [15, 'right']],
    // A timer, not animation frames, which would have the browser render a
    // frame each time (some ten times the processor time).
    PAD_POLL_MS: 16,
    // Per gamepad index: the buttons held and where the stick pointed (0:
    // at rest) at the last poll; the pending poll's timer, 0 for none.
    pads: {},
    padTimer: 0,

    // While a gamepad is connected and the page is shown; with none left,
    // or hidden, it stops.
    pollPads: function () {
      kitWeb.padTimer = 0;
      if (document.visibilityState === 'hidden') return;
      var seen = {};
      var pads = navigator.getGamepads ? navigator.getGamepads() : [];
      for (var i = 0; i < pads.length; ++i) {
        var pad = pads[i];
        if (!pad || !pad.connected) continue;
        var was = kitWeb.pads[pad.index] || {buttons: {}, stick: 0};
        var now = {buttons: {}, stick: 0};
        kitWeb.PAD_BUTTONS.forEach(function (b) {
          var down = !!pad.buttons[b[0]] && pad.buttons[b[0]].pressed;
          now.buttons[b[0]] = down;
          if (down && !was.buttons[b[0]]) kitWeb.control(b[1]);
        });
        if (pad.axes.length >= 2) now.stick = _kitWebStick(was.stick, pad.axes[0], pad.axes[1]);
        seen[pad.index] = now;
      }
      kitWeb.pads = seen;
      if (Object.keys(seen).length) kitWeb.padTimer = setTimeout(kitWeb.pollPads, kitWeb.PAD_POLL_MS);
      kitWeb.wakeIfQueued();
    },

    onPadConnected: function () {
      if (!kitWeb.padTimer) kitWeb.padTimer = setTimeout(kitWeb.pollPads, 0);
    },

    // A key the game takes is the game's alone: the page neither scrolls on
    // the space bar nor moves the focus on Tab. Keys it does not take keep
    // their meaning for the browser (Ctrl+R, F5, F11, F12...).
    onKey: function (e) {
      if (kitWeb.queueKey(e)) e.preventDefault();
      kitWeb.wakeIfQueued();
    },

    // An ImageData over the pixels, made anew when the program's memory
    // has grown (which replaces its buffer).
    imageOf: function (view) {
      if (!view.image || view.image.data.buffer !== HEAPU8.buffer) {
        view.image = new ImageData(
            new Uint8ClampedArray(HEAPU8.buffer, view.pixels, view.width * view.height * 4),
            view.width, view.height);
      }
      return view.image;
    },

    finish: function () {
      var wake = kitWeb.wake;
      if (!wake) return;
      clearTimeout(kitWeb.timer);
      kitWeb.wake = null;
      kitWeb.untilKey = false;
      kitWeb.deadline = Infinity;
      kitWeb.held = -1;
      wake();
    },

    // Hidden, a sleep with a deadline keeps what it has left; shown again,
    // it sleeps that long from now on.
    onVisibility: function () {
      if (document.visibilityState !== 'hidden') kitWeb.onPadConnected();
      if (!kitWeb.wake || kitWeb.deadline === Infinity) return;
      if (document.visibilityState === 'hidden') {
        if (kitWeb.held >= 0) return;
        clearTimeout(kitWeb.timer);
        kitWeb.held = Math.max(0, kitWeb.deadline - performance.now());
      } else if (kitWeb.held >= 0) {
        kitWeb.deadline = performance.now() + kitWeb.held;
        kitWeb.held = -1;
        kitWeb.step();
      }
    },

    // Sleeps on to the deadline: a timer for the bulk, then fine steps.
    step: function () {
      if (kitWeb.held >= 0) return;
      var left = kitWeb.deadline - performance.now();
      var bulk = Math.floor(left - kitWeb.FINE_MS);
      if (left <= 0) {
        kitWeb.finish();
      } else if (bulk >= kitWeb.CLAMP_MS) {
        kitWeb.timer = setTimeout(kitWeb.step, bulk);
      } else {
        // The channel is made at the first fine step, after the first
        // picture.
        if (!kitWeb.channel) {
          kitWeb.channel = new MessageChannel();
          kitWeb.channel.port1.onmessage = kitWeb.step;
        }
        kitWeb.channel.port2.postMessage(0);
      }
    },
  },

  // Each key the C++ half queues. The page that embeds the game may watch
  // them by setting Module.onKeyQueued to a function of the code.
  kitWebQueued__deps: ['$kitWeb'],
  kitWebQueued: function (code) {
    kitWeb.queued = true;
    if (Module['onKeyQueued']) Module['onKeyQueued'](code);
  },

  kitWebOpen__deps: ['$kitWeb'],
  kitWebOpen: function (pixels, width, height, caption, keyName, codeName, nameBytes) {
    // The picture starts opaque black like the canvas, so that the bounds of
    // any changed rectangles can be put on the page as they are (filled
    // here: the browser's fill is many times quicker than the program's
    // first loop).
    HEAPU32.fill(0xFF000000, pixels >> 2, (pixels >> 2) + width * height);
    // The page's title is most often the caption already.
    var title = UTF8ToString(caption);
    if (document.title !== title) document.title = title;
    kitWeb.keyName = keyName;
    kitWeb.codeName = codeName;
    kitWeb.nameBytes = nameBytes;
    var picture = Module['picture'];
    picture.width = width;
    picture.height = height;
    kitWeb.context = picture.getContext('2d', {alpha: false});
    kitWeb.picture = {pixels: pixels, width: width, height: height, image: null};
    var canvas = Module['canvas'];
    kitWeb.screen = canvas.getContext('2d', {alpha: false});
    canvas.addEventListener('keydown', kitWeb.onKey);
    document.addEventListener('visibilitychange', kitWeb.onVisibility);
    Module['kitControl'] = kitWeb.control;
    Module['kitSwipe'] = kitWeb.swipe;
    // Gamepads are looked for once the game first waits, so that its first
    // picture does not wait for them; one connected before is polled too.
    setTimeout(function () {
      window.addEventListener('gamepadconnected', kitWeb.onPadConnected);
      var pads = navigator.getGamepads ? Array.from(navigator.getGamepads()) : [];
      if (pads.some(function (pad) { return pad && pad.connected; })) kitWeb.onPadConnected();
    }, 0);
    // The page's look at the player's data it reads itself (the settings,
    // the games at load): the kit's readers, which the game's text goes
    // through as the game's own writes do (graphics/web/kit.cpp).
    var take = function (text) { stringToUTF8(String(text), _kitWebChangeText(), 16385); };
    Module['kitData'] = {
      gamesTable: function (text) {
        take(text);
        return UTF8ToString(_kitWebGamesTable());
      },
      settingsArrowKeys: function (text) {
        take(text);
        return _kitWebSettingsArrowKeys() === 1;
      },
      fault: function () { return UTF8ToString(_kitWebFault()); },
      settingsText: function (on) { return UTF8ToString(_kitWebSettingsText(on ? 1 : 0)); },
    };
    // The page tells the drawing area now and whenever it changes.
    Module['fitTo'] = function (areaWidth, areaHeight, wholeOnly) {
      _kitWebResize(areaWidth, areaHeight, wholeOnly ? 1 : 0);
    };
    if (Module['fit']) Module['fit']();
  },

  kitWebPresent__deps: ['$kitWeb'],
  kitWebPresent: function (left, top, width, height) {
    kitWeb.context.putImageData(kitWeb.imageOf(kitWeb.picture), 0, 0, left, top, width, height);
  },

  // The visible canvas's backing store is the drawing area in device
  // pixels, black once sized; the page sizes it in CSS pixels and puts its
  // bar below the picture (Module.place).
  kitWebScreen__deps: ['$kitWeb'],
  kitWebScreen: function (pixels, width, height, left, top, pictureWidth, pictureHeight) {
    var canvas = Module['canvas'];
    canvas.width = width;
    canvas.height = height;
    kitWeb.shown = {pixels: pixels, width: pictureWidth, height: pictureHeight, image: null,
                    left: left, top: top};
    if (Module['place']) Module['place'](left, top, pictureWidth, pictureHeight);
  },

  kitWebShow__deps: ['$kitWeb'],
  kitWebShow: function (left, top, width, height) {
    var shown = kitWeb.shown;
    kitWeb.screen.putImageData(kitWeb.imageOf(shown), shown.left, shown.top, left, top, width,
                               height);
  },

  kitWebWait__deps: ['$kitWeb', '$Asyncify'],
  kitWebWait: function (deadlineMs, untilKey) {
    Asyncify.handleSleep(function (wakeUp) {
      kitWeb.wake = wakeUp;
      kitWeb.untilKey = !!untilKey;
      kitWeb.deadline = deadlineMs;
      if (deadlineMs === Infinity) return;
      if (document.visibilityState === 'hidden') {
        kitWeb.held = Math.max(0, deadlineMs - performance.now());
      } else {
        kitWeb.step();
      }
    });
  },

  // The player's data (graphics/web/kit.cpp): the pieces in localStorage
  // under these keys, a piece kept aside under its key and the reason
  // ("quorvel-games.bad"), a change run under the Web Lock of the piece's
  // key where the browser has Web Locks (in one task of the page where it
  // has not).
  $kitStore: {
    // The third, a recording's, is named by the kit before each use.
    KEYS: ['quorvel-settings', 'quorvel-games', ''],
    // Found, as graphics/storage.h numbers it.
    TEXT: 0, NONE: 1, TOO_LARGE: 2, FAILED: 4,
    fault: 0,
    faultSize: 0,
    setFault: function (text) {
      if (kitStore.fault) stringToUTF8(String(text), kitStore.fault, kitStore.faultSize);
    },
    // A write the browser did not take (its quota, or storage refused).
    setFull: function (e) {
      kitStore.setFault('the browser\'s storage for this page is full or refused it (' + e.name +
                        ')');
    },
    // The browser's storage, or null with the fault written: storage may be
    // switched off, or refused to the page.
    storage: function () {
      try {
        if (window.localStorage) return window.localStorage;
        kitStore.setFault('this browser keeps no data for this page');
      } catch (e) {
        kitStore.setFault('this browser keeps no data for this page (' + e.name + ')');
      }
      return null;
    },
    // Runs the change due for a piece on what is kept, and keeps what it
    // writes; tells the page's bar of the new table.
    change: function (piece) {
      var storage = kitStore.storage();
      var found = kitStore.FAILED, length = 0, text = null;
      var buffer = _kitWebChangeText();
      var capacity = 16384;
      if (storage) {
        try {
          text = storage.getItem(kitStore.KEYS[piece]);
          if (text === null) {
            found = kitStore.NONE;
          } else if (lengthBytesUTF8(text) > capacity) {
            found = kitStore.TOO_LARGE;
          } else {
            length = stringToUTF8(text, buffer, capacity + 1);
            found = kitStore.TEXT;
          }
        } catch (e) {
          kitStore.setFault('this browser refused to read its data (' + e.name + ')');
        }
      }
      var n = _kitWebRunChange(piece, found, length);
      if (n <= 0) {
        if (found === kitStore.FAILED) _kitWebStoreFailed();
        return;
      }
      var written = UTF8ToString(_kitWebChangedText(), n);
      try {
        storage.setItem(kitStore.KEYS[piece], written);
      } catch (e) {
        kitStore.setFull(e);
        _kitWebStoreFailed();
        return;
      }
      if (piece === 1) _kitWebGamesWritten();
      if (Module['gamesKept'] && piece === 1) Module['gamesKept'](written);
    },
  },

  kitWebStoreName__deps: ['$kitStore'],
  kitWebStoreName: function (name) {
    kitStore.KEYS[2] = 'quorvel-recording-' + UTF8ToString(name);
  },

  kitWebStoreRemove__deps: ['$kitStore'],
  kitWebStoreRemove: function (piece) {
    var storage = kitStore.storage();
    if (!storage) return 0;
    try {
      storage.removeItem(kitStore.KEYS[piece]);
      return 1;
    } catch (e) {
      kitStore.setFault('this browser refused to change its data (' + e.name + ')');
      return 0;
    }
  },

  kitWebStoreOpen__deps: ['$kitStore'],
  kitWebStoreOpen: function (fault, faultSize) {
    kitStore.fault = fault;
    kitStore.faultSize = faultSize;
  },

  kitWebStoreRead__deps: ['$kitStore'],
  kitWebStoreRead: function (piece, text, capacity) {
    var storage = kitStore.storage();
    if (!storage) return -3;
    try {
      var kept = storage.getItem(kitStore.KEYS[piece]);
      if (kept === null) return -1;
      if (lengthBytesUTF8(kept) > capacity) return -2;
      return stringToUTF8(kept, text, capacity + 1);
    } catch (e) {
      kitStore.setFault('this browser refused to read its data (' + e.name + ')');
      return -3;
    }
  },

  kitWebStoreReplace__deps: ['$kitStore'],
  kitWebStoreReplace: function (piece, text, length) {
    var storage = kitStore.storage();
    if (!storage) return 0;
    try {
      storage.setItem(kitStore.KEYS[piece], UTF8ToString(text, length));
      return 1;
    } catch (e) {
      kitStore.setFull(e);
      return 0;
    }
  },

  // Moves the piece to its key and the reason, or a free one after it
  // ("quorvel-games.bad-2").
  kitWebStoreAside__deps: ['$kitStore'],
  kitWebStoreAside: function (piece, reason, aside, size) {
    var storage = kitStore.storage();
    if (!storage) return 0;
    var key = kitStore.KEYS[piece];
    try {
      var kept = storage.getItem(key);
      if (kept === null) return 0;
      var base = key + '.' + UTF8ToString(reason);
      var name = base;
      for (var n = 2; storage.getItem(name) !== null; ++n) name = base + '-' + n;
      storage.setItem(name, kept);
      storage.removeItem(key);
      stringToUTF8(name, aside, size);
      return 1;
    } catch (e) {
      kitStore.setFull(e);
      return 0;
    }
  },

  // Two tabs ending games at once each read what the other wrote: the
  // change runs under the lock, in the lock's own task.
  kitWebStoreUpdate__deps: ['$kitStore'],
  kitWebStoreUpdate: function (piece) {
    var run = function () { kitStore.change(piece); };
    if (navigator.locks && navigator.locks.request) {
      navigator.locks.request(kitStore.KEYS[piece], run).catch(function (e) {
        kitStore.setFault('the browser refused its lock (' + e.name + ')');
        _kitWebStoreFailed();
      });
    } else {
      setTimeout(run, 0);
    }
    return 1;
  },

  kitWebSay: function (line, fault) {
    if (Module['say']) Module['say'](UTF8ToString(line), !!fault);
  },

  kitWebReplay: function (out, size) {
    var text = Module['replay'];
    if (typeof text !== 'string' || !text) return 0;
    stringToUTF8(text.slice(0, size - 1), out, size);
    return 1;
  },

  // The page's Module.ended(status, line) shows how the program ended.
  kitWebEnd__deps: ['$kitWeb'],
  kitWebEnd: function (status, line) {
    if (Module['ended']) Module['ended'](status, line ? UTF8ToString(line) : null);
  },
});
