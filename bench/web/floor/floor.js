// The script of the page floor file.html: the title's blue box put on the
// canvas with one putImageData as soon as it runs, on a black page.
'use strict';
(function () {
  document.body.style.margin = '0';
  document.documentElement.style.background = '#000';
  var canvas = document.getElementById('picture');
  var image = new ImageData(640, 480);
  var d = image.data;
  for (var y = 0; y < 480; ++y) {
    for (var x = 0; x < 640; ++x) {
      var i = (y * 640 + x) * 4;
      var blue = x >= 100 && x < 540 && y >= 100 && y < 340;
      d[i + 2] = blue ? 255 : 0;
      d[i + 3] = 255;
    }
  }
  canvas.getContext('2d', {alpha: false}).putImageData(image, 0, 0);
})();
