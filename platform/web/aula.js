// The browser's side of the web backends (an emscripten JS library).
//
// Sections: preference store (IndexedDB) · device · camera · QR decoding ·
// keyboard input over the canvas
//
// The page (web/index.html) loads the stored preferences before the app
// starts, into Module.aulaPrefs, and owns the camera video and the hidden
// text input; these functions are what the C++ backends call.

mergeInto(LibraryManager.library, {
  // A C string the caller frees.
  $aulaString__deps: ['malloc'],
  $aulaString: function (s) {
    var n = lengthBytesUTF8(s) + 1;
    var p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
  },

  // ---------------------------------------------------------------- preferences
  // Every stored pair, as one JSON object (read once at start-up).
  aula_prefs_snapshot__deps: ['$aulaString'],
  aula_prefs_snapshot: function () {
    return aulaString(JSON.stringify(Module.aulaPrefs || {}));
  },
  // One IndexedDB transaction for one flush: all of it is kept, or none.
  aula_prefs_commit: function (json) {
    var change = JSON.parse(UTF8ToString(json));
    var prefs = Module.aulaPrefs || (Module.aulaPrefs = {});
    for (var k in change.set) prefs[k] = change.set[k];
    change.remove.forEach(function (k) { delete prefs[k]; });
    if (Module.aulaPrefsCommit) Module.aulaPrefsCommit(change);
    return 1;
  },

  // ---------------------------------------------------------------- device
  aula_vibrate: function (ms) {
    if (navigator.vibrate) navigator.vibrate(ms);
  },
  aula_open_url: function (url) {
    var u = UTF8ToString(url);
    if (/^https?:\/\//i.test(u)) window.open(u, '_blank', 'noopener');
  },
  aula_screen_width: function () {
    return Math.round(window.innerWidth * (window.devicePixelRatio || 1));
  },
  aula_screen_height: function () {
    return Math.round(window.innerHeight * (window.devicePixelRatio || 1));
  },
  aula_pixel_ratio: function () {
    return window.devicePixelRatio || 1;
  },
  aula_origin__deps: ['$aulaString'],
  aula_origin: function () {
    return aulaString(location.origin);
  },
  // SDL built outside emscripten's ports calls these two without declaring them.
  aula_ready__deps: ['$autoResumeAudioContext', '$dynCall'],
  aula_ready: function () {
    if (Module.aulaReady) Module.aulaReady();
  },

  // ---------------------------------------------------------------- camera
  aula_camera_start: function () {
    return Module.aulaCamera ? Module.aulaCamera.start() : 0;
  },
  aula_camera_stop: function () {
    if (Module.aulaCamera) Module.aulaCamera.stop();
  },
  // Copies the newest video picture as grey bytes into `out` (at most `cap`
  // bytes); returns its serial, 0 when none is new. Width and height go to
  // the two int pointers.
  aula_camera_frame: function (out, cap, wptr, hptr, since) {
    if (!Module.aulaCamera) return 0;
    var f = Module.aulaCamera.frame(since);
    if (!f || f.gray.length > cap) return 0;
    HEAPU8.set(f.gray, out);
    HEAP32[wptr >> 2] = f.width;
    HEAP32[hptr >> 2] = f.height;
    return f.serial;
  },

  // ---------------------------------------------------------------- QR decoding
  // Hands a grey frame to the page's decoder (BarcodeDetector or zxing-wasm),
  // which works asynchronously; returns the text of a code read since the
  // last call, or 0.
  aula_qr_decode__deps: ['$aulaString'],
  aula_qr_decode: function (gray, w, h) {
    if (!Module.aulaQr) return 0;
    Module.aulaQr.submit(HEAPU8.subarray(gray, gray + w * h), w, h);
    var text = Module.aulaQr.take();
    return text === null ? 0 : aulaString(text);
  },

  // ---------------------------------------------------------------- keyboard
  // The focused input field, in canvas pixels (or none: w = 0).
  aula_keyboard_field__deps: ['$aulaString'],
  aula_keyboard_field: function (x, y, w, h, password, text) {
    if (Module.aulaKeyboard)
      Module.aulaKeyboard.field(x, y, w, h, password !== 0, text ? UTF8ToString(text) : '');
  },
});
