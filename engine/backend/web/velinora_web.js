// The browser's side of the web backend, included before the module's own code. The C++ side calls
// these through EM_JS glue; everything the page keeps (pictures, text lines, sounds, pages, movies)
// is held here by the small integer ids the C++ side hands out.
var VL = {
  canvas: null,
  ctx: null,
  images: [],    // id -> {img, ready, failed, tinted: Map}
  texts: [],     // id -> canvas holding one rendered line
  fontFamily: 'VelinoraFont',
  fontReady: false,
  pendingTexts: [],  // ids rendered before the web font arrived, drawn again once it is there
  clipDepth: 0,

  // The first frame is on screen: the loading bar goes, and the font (the largest file) loads now,
  // after what the splash needed.
  firstFrame: function () {
    if (typeof performance !== 'undefined' && performance.mark) performance.mark('velinora-first-frame');
    if (Module.onFirstFrame) Module.onFirstFrame();
    VL.loadFont('assets/fonts/hiragino_std_w5.otf');
  },

  start: function (canvas) {
    VL.canvas = canvas;
    VL.ctx = canvas.getContext('2d', {alpha: false});
    VL.ctx.imageSmoothingEnabled = true;
  },

  // The shipped font as a web font under one family name; text waits for it.
  loadFont: function (url) {
    if (typeof FontFace === 'undefined') return;
    var face = new FontFace(VL.fontFamily, 'url(' + url + ')');
    face.load().then(function (loaded) {
      document.fonts.add(loaded);
      VL.fontReady = true;
      var pending = VL.pendingTexts;
      VL.pendingTexts = [];
      pending.forEach(function (job) { VL.renderText(job); });
    }, function (e) { console.warn('velinora: the font did not load: ' + e); });
  },

  image: function (id, url) {
    var entry = {img: new Image(), ready: false, failed: false, tinted: new Map()};
    entry.img.decoding = 'async';
    entry.img.onload = function () { entry.ready = true; };
    entry.img.onerror = function () { entry.failed = true; console.warn('velinora: no picture at ' + url); };
    entry.img.src = url;
    VL.images[id] = entry;
  },

  // A coloured copy of a picture, for a tint other than white: the picture multiplied by the colour.
  tintedImage: function (entry, r, g, b) {
    var key = (r << 16) | (g << 8) | b;
    var c = entry.tinted.get(key);
    if (c) return c;
    c = document.createElement('canvas');
    c.width = entry.img.naturalWidth;
    c.height = entry.img.naturalHeight;
    var x = c.getContext('2d');
    x.drawImage(entry.img, 0, 0);
    x.globalCompositeOperation = 'multiply';
    x.fillStyle = 'rgb(' + r + ',' + g + ',' + b + ')';
    x.fillRect(0, 0, c.width, c.height);
    x.globalCompositeOperation = 'destination-in';
    x.drawImage(entry.img, 0, 0);
    entry.tinted.set(key, c);
    return c;
  },

  framesBegun: 0,
  // The last frames' costs in milliseconds, for the figures: the time the game's frame took on the
  // page's thread, and the time from one frame's start to the next.
  frameWork: [],
  frameGaps: [],
  frameStart: 0,
  record: function (list, value) {
    list.push(value);
    if (list.length > 600) list.shift();
  },
  beginFrame: function () {
    var ctx = VL.ctx;
    var now = performance.now();
    if (VL.frameStart) VL.record(VL.frameGaps, now - VL.frameStart);
    VL.frameStart = now;
    if (VL.framesBegun++ === 0) VL.firstFrame();
    while (VL.clipDepth > 0) { ctx.restore(); VL.clipDepth--; }
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.fillStyle = '#000';
    ctx.fillRect(0, 0, VL.canvas.width, VL.canvas.height);
  },

  endFrame: function () {
    VL.record(VL.frameWork, performance.now() - VL.frameStart);
    // The first frame that shows every picture asked for so far: the splash as the player sees it.
    if (!VL.picturesShown && VL.images.length && VL.images.every(function (e) { return !e || e.ready || e.failed; })) {
      VL.picturesShown = true;
      performance.mark('velinora-first-picture');
    }
  },

  drawImage: function (id, sx, sy, sw, sh, a, b, c, d, e, f, w, h, r, g, bl, alpha) {
    var entry = VL.images[id];
    if (!entry || !entry.ready) return;
    var ctx = VL.ctx;
    var source = (r & g & bl) === 255 ? entry.img : VL.tintedImage(entry, r, g, bl);
    if (sw <= 0 || sh <= 0) { sx = 0; sy = 0; sw = entry.img.naturalWidth; sh = entry.img.naturalHeight; }
    ctx.setTransform(a, b, c, d, e, f);
    ctx.globalAlpha = alpha / 255;
    ctx.drawImage(source, sx, sy, sw, sh, 0, 0, w, h);
  },

  drawSolid: function (a, b, c, d, e, f, w, h, r, g, bl, alpha) {
    var ctx = VL.ctx;
    ctx.setTransform(a, b, c, d, e, f);
    ctx.globalAlpha = alpha / 255;
    ctx.fillStyle = 'rgb(' + r + ',' + g + ',' + bl + ')';
    ctx.fillRect(0, 0, w, h);
  },

  // One line into a canvas of its own: every character at the pen position the engine measured.
  makeText: function (id, text, pens, size, ascender, width, height, r, g, b) {
    var job = {id: id, text: text, pens: pens, size: size, ascender: ascender, width: width,
               height: height, color: 'rgb(' + r + ',' + g + ',' + b + ')'};
    var c = document.createElement('canvas');
    c.width = Math.max(1, width);
    c.height = Math.max(1, height);
    VL.texts[id] = c;
    if (VL.fontReady) VL.renderText(job); else VL.pendingTexts.push(job);
  },

  renderText: function (job) {
    var c = VL.texts[job.id];
    if (!c) return;
    var x = c.getContext('2d');
    x.clearRect(0, 0, c.width, c.height);
    x.font = job.size + 'px ' + VL.fontFamily;
    x.fillStyle = job.color;
    x.textBaseline = 'alphabetic';
    var i = 0;
    for (var ch of job.text) {
      x.fillText(ch, job.pens[i], job.ascender);
      i++;
    }
  },

  dropText: function (id) {
    delete VL.texts[id];
  },

  drawText: function (id, a, b, c, d, e, f, w, h, alpha) {
    var canvas = VL.texts[id];
    if (!canvas) return;
    var ctx = VL.ctx;
    ctx.setTransform(a, b, c, d, e, f);
    ctx.globalAlpha = alpha / 255;
    ctx.drawImage(canvas, 0, 0, w, h);
  },

  // Clips nest with the canvas's own state stack; the rectangle is in canvas pixels.
  pushClip: function (x, y, w, h) {
    var ctx = VL.ctx;
    ctx.save();
    VL.clipDepth++;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.beginPath();
    ctx.rect(x, y, w, h);
    ctx.clip();
  },

  popClip: function () {
    if (VL.clipDepth === 0) return;
    VL.ctx.restore();
    VL.clipDepth--;
  },
};

// Web views and movies float over the canvas in a layer of the same size as the frame, scaled with
// it; each element is placed in frame pixels.
VL.layer = null;
VL.views = [];
VL.makeLayer = function () {
  var layer = document.createElement('div');
  layer.id = 'velinora-views';
  layer.style.cssText = 'position:absolute;left:0;top:0;transform-origin:0 0;pointer-events:none;';
  VL.canvas.parentNode.appendChild(layer);
  VL.layer = layer;
  VL.fitLayer();
  window.addEventListener('resize', VL.fitLayer);
};
VL.fitLayer = function () {
  var c = VL.canvas, layer = VL.layer;
  if (!layer) return;
  var scale = c.clientWidth / c.width;
  layer.style.width = c.width + 'px';
  layer.style.height = c.height + 'px';
  layer.style.left = c.offsetLeft + 'px';
  layer.style.top = c.offsetTop + 'px';
  layer.style.transform = 'scale(' + scale + ')';
};
VL.place = function (id, x, y, w, h, shown) {
  var el = VL.views[id];
  if (!el) return;
  el.style.left = x + 'px';
  el.style.top = y + 'px';
  el.style.width = w + 'px';
  el.style.height = h + 'px';
  el.style.display = shown ? 'block' : 'none';
};
VL.dropView = function (id) {
  var el = VL.views[id];
  if (el && el.parentNode) el.parentNode.removeChild(el);
  if (el && el.tagName === 'VIDEO') el.removeAttribute('src');
  delete VL.views[id];
};

// An iframe; a page of the same origin gets the script interface and its scripts.
VL.makePage = function (id, scheme) {
  var frame = document.createElement('iframe');
  frame.style.cssText = 'position:absolute;border:0;display:none;pointer-events:auto;background:#fff;';
  frame.dataset.velinoraView = id;
  frame.velinoraScheme = scheme;
  frame.addEventListener('load', function () {
    var url = frame.velinoraRequested || '';
    try {
      url = frame.contentWindow.location.href;
      VL.watchLinks(id, frame);
    } catch (e) { /* another origin: its address is the one asked for */ }
    if (url === 'about:blank' && !frame.velinoraRequested) return;
    Module._vl_web_page_loaded(id, VL.cString(url));
  });
  VL.layer.appendChild(frame);
  VL.views[id] = frame;
};
VL.cString = function (s) {
  var length = lengthBytesUTF8(s) + 1;
  var p = _malloc(length);
  stringToUTF8(s, p, length);
  setTimeout(function () { _free(p); }, 0);
  return p;
};
VL.isScriptCall = function (frame, url) {
  var scheme = frame.velinoraScheme;
  return scheme && typeof url === 'string' && url.toLowerCase().indexOf(scheme.toLowerCase() + ':') === 0;
};
VL.scriptCall = function (id, url) {
  Module._vl_web_page_script_call(id, VL.cString(url));
};
// Links to the script interface inside the page become calls instead of navigations.
VL.watchLinks = function (id, frame) {
  var doc = frame.contentWindow.document;
  doc.addEventListener('click', function (e) {
    var a = e.target && e.target.closest ? e.target.closest('a[href]') : null;
    if (a && VL.isScriptCall(frame, a.getAttribute('href'))) {
      e.preventDefault();
      VL.scriptCall(id, a.getAttribute('href'));
    }
  }, true);
};
VL.loadPage = function (id, url) {
  var frame = VL.views[id];
  if (!frame) return;
  frame.velinoraRequested = url;
  frame.src = url;
};
VL.loadPageHtml = function (id, html) {
  var frame = VL.views[id];
  if (!frame) return;
  frame.velinoraRequested = 'about:srcdoc';
  frame.srcdoc = html;
};
// A script runs in the page with `location` standing in for the page's own, so that a script that
// sets location.href to the script interface's scheme calls the game instead of navigating.
VL.evaluate = function (id, script) {
  var frame = VL.views[id];
  if (!frame) return;
  try {
    var win = frame.contentWindow;
    var shim = {
      get href() { return win.location.href; },
      set href(url) { if (VL.isScriptCall(frame, url)) VL.scriptCall(id, url); else win.location.href = url; },
      assign: function (url) { shim.href = url; },
      replace: function (url) { if (VL.isScriptCall(frame, url)) VL.scriptCall(id, url); else win.location.replace(url); },
      reload: function () { win.location.reload(); },
    };
    new win.Function('location', script).call(win, shim);
  } catch (e) {
    console.warn('velinora: a script could not run in the page: ' + e);
  }
};

// A movie in a <video> element with its sound; its events go back to the player.
VL.makeMovie = function (id) {
  var video = document.createElement('video');
  video.style.cssText = 'position:absolute;display:none;background:#000;object-fit:fill;';
  video.playsInline = true;
  var report = function (kind) { return function () { Module._vl_web_movie_event(id, kind); }; };
  video.addEventListener('playing', report(0));
  video.addEventListener('pause', function () { if (!video.ended && !video.velinoraStopping) report(1)(); });
  video.addEventListener('ended', report(3));
  video.addEventListener('error', report(4));
  VL.layer.appendChild(video);
  VL.views[id] = video;
};
VL.movie = function (id, action, value) {
  var video = VL.views[id];
  if (!video) return;
  switch (action) {
    case 'file': video.src = value; break;
    case 'keep': video.style.objectFit = value ? 'contain' : 'fill'; break;
    case 'volume': video.volume = Math.max(0, Math.min(1, Number(value))); break;
    case 'play':
      video.play().catch(function () {
        // Without a gesture the browser may refuse sound: the movie plays muted rather than not at all.
        video.muted = true;
        video.play().catch(function () { Module._vl_web_movie_event(id, 4); });
      });
      break;
    case 'pause': video.pause(); break;
    case 'resume': video.play().catch(function () {}); break;
    case 'stop':
      video.velinoraStopping = true;
      video.pause();
      video.currentTime = 0;
      video.velinoraStopping = false;
      break;
    case 'seek': video.currentTime = Number(value); break;
  }
};

// Sound through Web Audio: each file fetched and decoded once, each play a buffer source through its
// own gain. The context starts on the first gesture (browsers refuse sound before one); a sound asked
// for before then starts when the context does, or is dropped if it was a short effect.
VL.audio = null;
VL.buffers = new Map();   // url -> Promise<AudioBuffer>
VL.voices = new Map();    // id -> {source, gain, loop, url, startedAt, offset, paused, buffer}
VL.audioContext = function () {
  if (!VL.audio) {
    var Ctx = window.AudioContext || window.webkitAudioContext;
    if (!Ctx) return null;
    VL.audio = new Ctx();
  }
  return VL.audio;
};
VL.unlockAudio = function () {
  var ctx = VL.audioContext();
  if (ctx && ctx.state === 'suspended') ctx.resume();
};
VL.soundBuffer = function (url) {
  var ctx = VL.audioContext();
  if (!ctx) return Promise.reject('no Web Audio');
  var p = VL.buffers.get(url);
  if (!p) {
    p = fetch(url).then(function (r) {
      if (!r.ok) throw 'HTTP ' + r.status;
      return r.arrayBuffer();
    }).then(function (data) {
      return new Promise(function (resolve, reject) { ctx.decodeAudioData(data, resolve, reject); });
    });
    p.catch(function (e) { console.warn('velinora: no sound at ' + url + ': ' + e); });
    VL.buffers.set(url, p);
  }
  return p;
};
VL.startVoice = function (id, voice, offset) {
  var ctx = VL.audio;
  var source = ctx.createBufferSource();
  source.buffer = voice.buffer;
  source.loop = voice.loop;
  source.connect(voice.gain);
  source.onended = function () {
    if (voice.source !== source || voice.paused) return;
    VL.voices.delete(id);
    Module._vl_web_sound_ended(id);
  };
  voice.source = source;
  voice.startedAt = ctx.currentTime - offset;
  source.start(0, offset % voice.buffer.duration);
};
VL.play = function (id, url, loop, volume) {
  var ctx = VL.audioContext();
  if (!ctx) return 0;
  var gain = ctx.createGain();
  gain.gain.value = volume;
  gain.connect(ctx.destination);
  var voice = {source: null, gain: gain, loop: !!loop, paused: false, offset: 0, buffer: null};
  VL.voices.set(id, voice);
  VL.soundBuffer(url).then(function (buffer) {
    if (VL.voices.get(id) !== voice) return;  // stopped meanwhile
    voice.buffer = buffer;
    if (!voice.paused) VL.startVoice(id, voice, 0);
  }, function () {
    if (VL.voices.get(id) !== voice) return;
    VL.voices.delete(id);
    Module._vl_web_sound_ended(id);
  });
  return 1;
};
VL.stopSound = function (id) {
  var voice = VL.voices.get(id);
  if (!voice) return;
  VL.voices.delete(id);
  if (voice.source) { voice.source.onended = null; try { voice.source.stop(); } catch (e) {} }
  voice.gain.disconnect();
};
VL.pauseSound = function (id) {
  var voice = VL.voices.get(id);
  if (!voice || voice.paused) return;
  voice.paused = true;
  if (voice.source) {
    voice.offset = VL.audio.currentTime - voice.startedAt;
    try { voice.source.stop(); } catch (e) {}
    voice.source = null;
  }
};
VL.resumeSound = function (id) {
  var voice = VL.voices.get(id);
  if (!voice || !voice.paused) return;
  voice.paused = false;
  if (voice.buffer) VL.startVoice(id, voice, voice.offset);
};
VL.soundVolume = function (id, volume) {
  var voice = VL.voices.get(id);
  if (voice) voice.gain.gain.value = volume;
};

// The page's input: pointer events (mouse and touch alike) in canvas pixels, Escape and the browser's
// Back as the back key, the page's visibility.
VL.listen = function () {
  var c = VL.canvas;
  var toCanvas = function (e) {
    var r = c.getBoundingClientRect();
    return [(e.clientX - r.left) * c.width / r.width, (e.clientY - r.top) * c.height / r.height];
  };
  var down = false;
  c.addEventListener('pointerdown', function (e) {
    VL.unlockAudio();
    if (down || e.button > 0) return;
    down = true;
    try { c.setPointerCapture(e.pointerId); } catch (err) {}
    var p = toCanvas(e);
    Module._vl_web_pointer(0, p[0], p[1]);
    e.preventDefault();
  });
  c.addEventListener('pointermove', function (e) {
    if (!down) return;
    var p = toCanvas(e);
    Module._vl_web_pointer(1, p[0], p[1]);
  });
  var up = function (cancelled) {
    return function (e) {
      if (!down) return;
      down = false;
      var p = toCanvas(e);
      Module._vl_web_pointer(cancelled ? 3 : 2, p[0], p[1]);
    };
  };
  c.addEventListener('pointerup', up(false));
  c.addEventListener('pointercancel', up(true));
  c.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  window.addEventListener('keydown', function (e) {
    VL.unlockAudio();
    if (e.target && (e.target.tagName === 'INPUT' || e.target.tagName === 'TEXTAREA')) return;
    if (e.key === 'Escape') { Module._vl_web_back(); e.preventDefault(); }
  });
  // One entry of our own in the history: the browser's Back takes it away, and we put it back.
  history.pushState({velinora: true}, '');
  window.addEventListener('popstate', function () {
    history.pushState({velinora: true}, '');
    Module._vl_web_back();
  });
  document.addEventListener('visibilitychange', function () {
    Module._vl_web_visibility(document.visibilityState === 'hidden' ? 1 : 0);
  });
  window.addEventListener('pagehide', function () { Module._vl_web_visibility(1); });
};

// A text field's keyboard: an input element over the field while it is attached.
VL.keyboard = null;
VL.showKeyboard = function (show, x, y, w, h) {
  if (!VL.keyboard) {
    var input = document.createElement('input');
    input.type = 'text';
    input.autocomplete = 'off';
    input.style.cssText = 'position:absolute;opacity:0.01;border:0;pointer-events:none;';
    input.addEventListener('input', function () {
      if (input.value) Module._vl_web_typed(VL.cString(input.value));
      input.value = '';
    });
    input.addEventListener('keydown', function (e) {
      if (e.key === 'Backspace') { Module._vl_web_erased(); e.preventDefault(); }
      if (e.key === 'Enter') { Module._vl_web_typed(VL.cString('\n')); e.preventDefault(); }
    });
    VL.layer.appendChild(input);
    VL.keyboard = input;
  }
  var k = VL.keyboard;
  if (!show) { k.blur(); k.style.display = 'none'; return; }
  k.style.display = 'block';
  k.style.left = x + 'px'; k.style.top = y + 'px'; k.style.width = w + 'px'; k.style.height = h + 'px';
  k.focus();
};
