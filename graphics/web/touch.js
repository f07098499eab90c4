// The page's touch controls. On a touch screen (a coarse pointer, or from the
// first touch on) they are shown beside the picture and never over it:
// below it in portrait, at its sides in landscape, their room taken out of
// the drawing area. A swipe on the picture types the way it goes, a tap on
// it what a gamepad's A does; the pad types the same four directions, and
// Y, N and Quit what a gamepad's Y, X and B do, each on touch start. What
// each of them types, and how far a swipe goes, is the kit's (its controls,
// Module.kitControl and Module.kitSwipe). Without touch nothing shows and
// the page is as before.
'use strict';
window.quorvelTouch = (function () {
  var BUTTON_PX = 56;  // each button's side, at least the 48 a finger needs
  var GAP_PX = 8;
  var MARGIN_PX = 12;
  var GROUP_PX = 3 * BUTTON_PX + 2 * GAP_PX;
  // The strip below the picture in portrait, each side in landscape.
  var ROOM_PX = GROUP_PX + 2 * MARGIN_PX;

  var BUTTONS = [
    {group: 'pad', label: '\u25b2', name: 'Up', control: 'up', row: 1, column: 2},
    {group: 'pad', label: '\u25c0', name: 'Left', control: 'left', row: 2, column: 1},
    {group: 'pad', label: '\u25b6', name: 'Right', control: 'right', row: 2, column: 3},
    {group: 'pad', label: '\u25bc', name: 'Down', control: 'down', row: 3, column: 2},
    {group: 'answers', label: 'Y', name: 'Y', control: 'y', row: 1, column: 1},
    {group: 'answers', label: 'N', name: 'N', control: 'x', row: 2, column: 1},
    {group: 'answers', label: 'Quit', name: 'Quit', control: 'b', row: 3, column: 1},
  ];

  // The picture and the controls take no browser gesture (no scroll, no
  // zoom, no double-tap); the rest of the page still zooms.
  var STYLE =
      'body.touch { user-select: none; -webkit-user-select: none;' +
      ' -webkit-touch-callout: none; overflow: hidden; overscroll-behavior: none; }' +
      'body.touch canvas { touch-action: none; }' +
      '.touch-group { position: absolute; display: grid; gap: ' + GAP_PX + 'px;' +
      ' grid-template-rows: repeat(3, ' + BUTTON_PX + 'px); touch-action: none; }' +
      '.touch-group[hidden] { display: none; }' +
      '#touch-pad { grid-template-columns: repeat(3, ' + BUTTON_PX + 'px); }' +
      '#touch-answers { grid-template-columns: ' + 1.5 * BUTTON_PX + 'px; }' +
      '.touch-group button { min-width: ' + BUTTON_PX + 'px; min-height: ' + BUTTON_PX + 'px;' +
      ' margin: 0; padding: 0; font: bold 22px sans-serif; color: #d3d3d3; background: #000;' +
      ' border: 2px solid #2f4f4f; border-radius: 10px; touch-action: none;' +
      ' -webkit-tap-highlight-color: transparent; }' +
      '.touch-group button.pressed { color: #000; background: #ffff00; border-color: #ffff00; }';

  var shown = false;
  var groups = {};
  var changed = function () {};

  function type(control) {
    if (window.Module && Module.kitControl) Module.kitControl(control);
  }

  // Whether a swipe gone (dx, dy) has typed its direction.
  function swiped(dx, dy) {
    return !!(window.Module && Module.kitSwipe && Module.kitSwipe(dx, dy));
  }

  function build() {
    window.quorvelAddStyle(STYLE);
    ['pad', 'answers'].forEach(function (name) {
      var group = document.createElement('div');
      group.id = 'touch-' + name;
      group.className = 'touch-group';
      group.hidden = true;
      document.body.appendChild(group);
      groups[name] = group;
    });
    BUTTONS.forEach(function (b) {
      var button = document.createElement('button');
      button.type = 'button';
      button.textContent = b.label;
      button.setAttribute('aria-label', b.name);
      button.style.gridRow = b.row;
      button.style.gridColumn = b.column;
      button.addEventListener('pointerdown', function (e) {
        e.preventDefault();
        button.classList.add('pressed');
        type(b.control);
      });
      ['pointerup', 'pointercancel', 'pointerleave'].forEach(function (name) {
        button.addEventListener(name, function () { button.classList.remove('pressed'); });
      });
      groups[b.group].appendChild(button);
    });
  }

  // Built when first shown: a page without touch never builds them.
  function show() {
    if (shown) return;
    shown = true;
    if (!groups.pad) build();
    document.body.classList.add('touch');
    groups.pad.hidden = groups.answers.hidden = false;
    changed();
  }

  // A swipe types its main direction once it has gone far enough, one key a
  // swipe; a touch that ends short of that is a tap. Only a finger that
  // lands on a picture no other finger touches makes a gesture: a second
  // finger (a pinch, a spread, a resting thumb) types nothing, and the
  // first one's swipe or tap counts alone.
  function watchPicture(canvas) {
    var touch = null;
    var down = {};
    var fingers = 0;
    function lift(e) {
      if (!down[e.pointerId]) return false;
      delete down[e.pointerId];
      --fingers;
      var first = touch && e.pointerId === touch.id;
      if (first) touch = null;
      return first;
    }
    canvas.addEventListener('pointerdown', function (e) {
      if (e.pointerType === 'mouse') return;
      e.preventDefault();
      if (!down[e.pointerId]) {
        down[e.pointerId] = true;
        ++fingers;
      }
      if (fingers === 1) touch = {id: e.pointerId, x: e.clientX, y: e.clientY, swiped: false};
    });
    canvas.addEventListener('pointermove', function (e) {
      if (!touch || e.pointerId !== touch.id || touch.swiped) return;
      touch.swiped = swiped(e.clientX - touch.x, e.clientY - touch.y);
    });
    canvas.addEventListener('pointerup', function (e) {
      var tapped = touch && e.pointerId === touch.id && !touch.swiped;
      if (lift(e) && tapped) type('a');
    });
    canvas.addEventListener('pointercancel', lift);
  }

  return {
    // Builds the controls and starts watching for touch; `onChange` is
    // called when they show or hide, so that the page fits itself anew.
    start: function (canvas, onChange) {
      changed = onChange;
      watchPicture(canvas);
      window.addEventListener('pointerdown', function (e) {
        if (e.pointerType !== 'mouse') show();
      }, true);
      document.addEventListener('contextmenu', function (e) {
        if (shown) e.preventDefault();
      });
      if (window.matchMedia && matchMedia('(pointer: coarse)').matches) show();
    },

    // Whether the controls are shown.
    shown: function () { return shown; },

    // Hides them for good (the game has ended).
    stop: function () {
      if (!shown) return;
      shown = false;
      document.body.classList.remove('touch');
      groups.pad.hidden = groups.answers.hidden = true;
      changed();
    },

    // The drawing area left of a window's width x height CSS pixels: a
    // strip below the picture in portrait, a side each in landscape.
    area: function (width, height) {
      if (!shown) return {left: 0, top: 0, width: width, height: height};
      if (height >= width) {
        return {left: 0, top: 0, width: width, height: Math.max(height - ROOM_PX, 1)};
      }
      return {left: ROOM_PX, top: 0, width: Math.max(width - 2 * ROOM_PX, 1), height: height};
    },

    // Places the controls around the picture (CSS pixels in the page) in a
    // window of width x height; `below` is where the room under it starts.
    place: function (picture, below, width, height) {
      if (!shown) return;
      var pad = groups.pad.style, answers = groups.answers.style;
      if (height >= width) {
        var top = below + MARGIN_PX;
        pad.left = MARGIN_PX + 'px';
        answers.left = width - MARGIN_PX - 1.5 * BUTTON_PX + 'px';
        pad.top = answers.top = top + 'px';
      } else {
        var middle = Math.max(picture.top + picture.height / 2 - GROUP_PX / 2, 0);
        pad.left = MARGIN_PX + 'px';
        answers.left = width - MARGIN_PX - 1.5 * BUTTON_PX + 'px';
        pad.top = answers.top = middle + 'px';
      }
    },
  };
})();
