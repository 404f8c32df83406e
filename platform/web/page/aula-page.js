// The page around the app: the canvas at the device's pixel density, the
// stored preferences (IndexedDB) loaded before the app starts, the hidden
// input that raises the phone's keyboard, the camera and the QR decoder,
// and the service worker that keeps the app for offline use.
//
// Sections: files · preferences · canvas · keyboard · camera · QR decoding ·
// start
'use strict';

(function () {
  // ---------------------------------------------------------------- files
  // build-web writes the hashed names of the app's files here.
  var files = window.AULA_FILES || {};
  var canvas = document.getElementById('canvas');
  var Module = (window.Module = {
    canvas: canvas,
    locateFile: function (path) { return files[path] || path; },
    print: function (t) { console.log(t); },
    printErr: function (t) { console.log(t); },
    preRun: [],
    aulaPrefs: {},
  });

  // ---------------------------------------------------------------- preferences
  // One object store of key -> text; a flush is one transaction, so a reload
  // or a killed tab keeps each flush whole or not at all.
  var DB = 'aula', STORE = 'prefs';
  function openDb() {
    return new Promise(function (resolve, reject) {
      var req = indexedDB.open(DB, 1);
      req.onupgradeneeded = function () { req.result.createObjectStore(STORE); };
      req.onsuccess = function () { resolve(req.result); };
      req.onerror = function () { reject(req.error); };
    });
  }
  var dbPromise = null;
  function db() { return dbPromise || (dbPromise = openDb()); }

  Module.preRun.push(function () {
    Module.addRunDependency('aula-prefs');
    db().then(function (d) {
      return new Promise(function (resolve) {
        var tx = d.transaction(STORE, 'readonly');
        var req = tx.objectStore(STORE).openCursor();
        req.onsuccess = function () {
          var c = req.result;
          if (!c) return resolve();
          if (typeof c.value === 'string') Module.aulaPrefs[c.key] = c.value;
          c.continue();
        };
        req.onerror = function () { resolve(); };
      });
    }).catch(function (e) {
      console.log('aula: the preference store cannot be opened: ' + e);
    }).then(function () { Module.removeRunDependency('aula-prefs'); });
  });

  // Commits run one after another, in the order of the flushes.
  var commits = Promise.resolve();
  Module.aulaPrefsCommit = function (change) {
    commits = commits.then(function () {
      return db().then(function (d) {
        return new Promise(function (resolve) {
          var tx = d.transaction(STORE, 'readwrite', { durability: 'strict' });
          var store = tx.objectStore(STORE);
          Object.keys(change.set).forEach(function (k) { store.put(change.set[k], k); });
          change.remove.forEach(function (k) { store.delete(k); });
          tx.oncomplete = function () { Module.aulaFlushed = (Module.aulaFlushed || 0) + 1; resolve(); };
          tx.onerror = tx.onabort = function () {
            console.log('aula: a flush of the preference store failed: ' + tx.error);
            resolve();
          };
        });
      });
    }).catch(function (e) { console.log('aula: ' + e); });
  };
  // Tests wait for this before a reload.
  Module.aulaSettled = function () { return commits; };

  // ---------------------------------------------------------------- canvas
  window.addEventListener('resize', function () {
    // Before the app runs there is nothing to tell: it reads the size at start.
    if (!Module.calledRun || !Module._aula_resized) return;
    Module._aula_resized(window.innerWidth, window.innerHeight);
  });
  // Portrait where the browser allows it (installed, or in full screen).
  try {
    if (screen.orientation && screen.orientation.lock) screen.orientation.lock('portrait').catch(function () {});
  } catch (e) { /* not allowed outside full screen */ }

  // ---------------------------------------------------------------- keyboard
  var input = document.getElementById('teclado');
  var fieldShown = false;
  Module.aulaKeyboard = {
    // The focused field in canvas pixels (w = 0: none); `text` is set only
    // when the field is new to the input.
    field: function (x, y, w, h, password, text) {
      if (w <= 0) {
        fieldShown = false;
        input.style.display = 'none';
        if (document.activeElement === input) input.blur();
        return;
      }
      var r = window.devicePixelRatio || 1;
      input.style.display = 'block';
      input.style.left = x / r + 'px';
      input.style.top = y / r + 'px';
      input.style.width = w / r + 'px';
      input.style.height = h / r + 'px';
      var type = password ? 'password' : 'text';
      if (input.type !== type) input.type = type;
      if (text !== null && text !== undefined && !fieldShown) input.value = text;
      fieldShown = true;
      if (document.activeElement !== input) input.focus({ preventScroll: true });
    },
    active: function () { return fieldShown; },
  };
  input.style.display = 'none';
  input.addEventListener('input', function () {
    if (Module.ccall) Module.ccall('aula_field_text', null, ['string'], [input.value]);
  });
  input.addEventListener('keydown', function (e) {
    if (e.key === 'Enter') {
      e.preventDefault();
      if (Module._aula_field_enter) Module._aula_field_enter();
    }
    e.stopPropagation();
  });
  input.addEventListener('keyup', function (e) { e.stopPropagation(); });
  input.addEventListener('keypress', function (e) { e.stopPropagation(); });
  // A phone raises its keyboard only for a focus given inside the touch:
  // ask the app, there and then, whether the touch lands on a field.
  function focusIfField(clientX, clientY) {
    if (!Module._aula_field_at) return;
    var r = window.devicePixelRatio || 1;
    if (Module._aula_field_at(clientX * r, clientY * r)) {
      input.style.display = 'block';
      input.focus({ preventScroll: true });
    }
  }
  canvas.addEventListener('touchend', function (e) {
    var t = e.changedTouches[0];
    if (t) focusIfField(t.clientX, t.clientY);
  });
  canvas.addEventListener('mouseup', function (e) { focusIfField(e.clientX, e.clientY); });

  // ---------------------------------------------------------------- camera
  var video = null, stream = null, grab = null, grabCtx = null, serial = 0, lastTime = -1;
  Module.aulaCamera = {
    start: function () {
      if (!navigator.mediaDevices || !navigator.mediaDevices.getUserMedia) return 0;
      video = video || Object.assign(document.createElement('video'), { muted: true, playsInline: true });
      video.setAttribute('playsinline', '');
      navigator.mediaDevices.getUserMedia({ video: { facingMode: { ideal: 'environment' }, width: { ideal: 640 } }, audio: false })
        .then(function (s) { stream = s; video.srcObject = s; return video.play(); })
        .catch(function (e) { console.log('aula: no camera: ' + e); Module.aulaCameraFailed = true; });
      return 1;
    },
    stop: function () {
      if (stream) stream.getTracks().forEach(function (t) { t.stop(); });
      stream = null;
      if (video) video.srcObject = null;
    },
    // The newest picture as grey bytes, at most 640 pixels wide.
    frame: function () {
      if (!video || !stream || video.readyState < 2 || !video.videoWidth) return null;
      if (video.currentTime === lastTime) return null;
      lastTime = video.currentTime;
      var scale = Math.min(1, 640 / video.videoWidth);
      var w = Math.round(video.videoWidth * scale), h = Math.round(video.videoHeight * scale);
      if (!grab) { grab = document.createElement('canvas'); grabCtx = grab.getContext('2d', { willReadFrequently: true }); }
      if (grab.width !== w || grab.height !== h) { grab.width = w; grab.height = h; }
      grabCtx.drawImage(video, 0, 0, w, h);
      var rgba = grabCtx.getImageData(0, 0, w, h).data;
      var gray = new Uint8Array(w * h);
      for (var i = 0, j = 0; i < gray.length; ++i, j += 4)
        gray[i] = (rgba[j] * 77 + rgba[j + 1] * 150 + rgba[j + 2] * 29) >> 8;
      return { width: w, height: h, gray: gray, serial: ++serial };
    },
  };

  // ---------------------------------------------------------------- QR decoding
  // The browser's own BarcodeDetector where it reads QR codes, otherwise
  // zxing-wasm served beside the app. Decoding is asynchronous: a code read
  // is taken by a later call.
  var busy = false, found = null, detector = null, zxingReady = null;
  function zxing() {
    if (!zxingReady) {
      zxingReady = new Promise(function (resolve, reject) {
        var s = document.createElement('script');
        s.src = files['zxing-reader.js'] || 'zxing-reader.js';
        s.onload = function () {
          ZXingWASM.prepareZXingModule({
            overrides: { locateFile: function (p) { return files[p] || p; } },
            fireImmediately: true,
          });
          resolve(ZXingWASM);
        };
        s.onerror = reject;
        document.head.appendChild(s);
      });
    }
    return zxingReady;
  }
  function decode(image) {
    if (detector === null && 'BarcodeDetector' in window) {
      try { detector = new BarcodeDetector({ formats: ['qr_code'] }); } catch (e) { detector = false; }
    }
    if (detector) {
      return detector.detect(image).then(function (codes) { return codes.length ? codes[0].rawValue : null; })
        .catch(function () { detector = false; return decode(image); });
    }
    return zxing().then(function (z) { return z.readBarcodes(image, { formats: ['QRCode'], maxNumberOfSymbols: 1 }); })
      .then(function (r) { return r.length && r[0].isValid ? r[0].text : null; });
  }
  Module.aulaQr = {
    submit: function (gray, w, h) {
      if (busy) return;
      busy = true;
      var rgba = new Uint8ClampedArray(w * h * 4);
      for (var i = 0, j = 0; i < w * h; ++i, j += 4) {
        rgba[j] = rgba[j + 1] = rgba[j + 2] = gray[i];
        rgba[j + 3] = 255;
      }
      decode(new ImageData(rgba, w, h)).then(function (text) {
        if (text !== null) found = text;
      }).catch(function (e) { console.log('aula: QR decoding failed: ' + e); })
        .then(function () { busy = false; });
    },
    take: function () { var t = found; found = null; return t; },
  };

  // What the app shows, through the scripted-run commands (browser tests).
  Module.aulaScript = function (lines) {
    var p = Module.ccall('aula_script', 'number', ['string'], [lines]);
    var out = UTF8ToString(p);
    Module._free(p);
    return out;
  };

  // ---------------------------------------------------------------- start
  Module.aulaReady = function () {
    var l = document.getElementById('carregando');
    if (l) l.remove();
    document.title = 'Aula';
    window.aulaStarted = performance.now();
    // Only now: on a first visit the worker's copy would fetch the same
    // files again while the app still waits for them.
    if ('serviceWorker' in navigator && location.protocol === 'https:') {
      navigator.serviceWorker.register('sw.js').catch(function (e) { console.log('aula: no offline copy: ' + e); });
    }
  };
})();
