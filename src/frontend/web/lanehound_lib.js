// The browser services behind the page's frontend (src/frontend/web): the page's layout and
// messages, the pointer, Web Audio output and the copy of the save in IndexedDB. Linked into
// lanehound.js with --js-library; the C++ side declares each function extern "C".

mergeInto(LibraryManager.library, {
  $LhPage: {
    // The page (index.html) may listen for these.
    emit: function (name, detail) {
      if (Module['onLanehound']) Module['onLanehound'](name, detail);
    },
  },

  lh_page_query: function () {
    var q = (typeof location !== 'undefined' && location.search) || '';
    var n = lengthBytesUTF8(q) + 1;
    var p = _malloc(n);
    stringToUTF8(q, p, n);
    return p;
  },

  lh_page_fail__deps: ['$LhPage'],
  lh_page_fail: function (message) {
    LhPage.emit('failed', UTF8ToString(message));
  },

  lh_page_first_frame__deps: ['$LhPage'],
  lh_page_first_frame: function () {
    LhPage.emit('ready', null);
  },

  lh_page_closed__deps: ['$LhPage'],
  lh_page_closed: function () {
    LhPage.emit('closed', null);
  },

  lh_page_window: function (w, h, ratio) {
    // The visual viewport leaves out a phone's on-screen keyboard and a pinch zoom.
    var vv = window.visualViewport;
    HEAPF64[w >> 3] = vv ? vv.width : window.innerWidth;
    HEAPF64[h >> 3] = vv ? vv.height : window.innerHeight;
    HEAPF64[ratio >> 3] = window.devicePixelRatio || 1;
  },

  lh_page_place_canvas: function (left, top, width, height, bufferW, bufferH) {
    var c = Module['canvas'];
    c.style.left = left + 'px';
    c.style.top = top + 'px';
    c.style.width = width + 'px';
    c.style.height = height + 'px';
    if (c.width !== bufferW) c.width = bufferW;
    if (c.height !== bufferH) c.height = bufferH;
  },

  // Pointer events carry the mouse, fingers and pens alike; the canvas captures a pointer that
  // went down on it, so a swipe that leaves the canvas still ends on it.
  lh_page_listen_pointer: function () {
    var c = Module['canvas'];
    var kinds = { pointerdown: 0, pointermove: 1, pointerup: 2, pointercancel: 3 };
    var send = function (e) {
      var r = c.getBoundingClientRect();
      Module['_lh_page_pointer'](kinds[e.type], e.pointerId, e.pointerType === 'mouse' ? 1 : 0,
                                 e.button, e.clientX - r.left, e.clientY - r.top);
    };
    Object.keys(kinds).forEach(function (type) {
      c.addEventListener(type, function (e) {
        if (type === 'pointerdown') {
          try { c.setPointerCapture(e.pointerId); } catch (ignored) { }
        }
        send(e);
        e.preventDefault();
      });
    });
    c.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  },

  // The Gamepad API has no events for buttons: the page polls the pads once a frame. Only pads
  // in the standard layout are followed, since the buttons of any other are in no known order.
  lh_page_poll_pads: function () {
    var pads = navigator.getGamepads ? navigator.getGamepads() : [];
    for (var i = 0; i < 4; i++) {
      var p = pads && pads[i];
      if (!p || !p.connected || p.mapping !== 'standard') {
        Module['_lh_page_pad'](i, 0, 0, 0, 0);
        continue;
      }
      var mask = 0;
      for (var b = 0; b < p.buttons.length && b < 31; b++) {
        if (p.buttons[b].pressed) mask |= 1 << b;
      }
      Module['_lh_page_pad'](i, 1, mask, p.axes[0] || 0, p.axes[1] || 0);
    }
  },

  $LhAudio: {
    ctx: null,
    next: 0,      // context time at which the next buffer starts
    rate: 48000,
    hidden: false,
  },

  // A page may sound only after a gesture of the person using it: the context is made, or
  // resumed, by the first touch, click or key, and the listeners stay until it runs.
  lh_audio_open__deps: ['$LhAudio'],
  lh_audio_open: function (rate) {
    var a = LhAudio;
    a.rate = rate;
    var Ctx = window.AudioContext || window.webkitAudioContext;
    if (!Ctx) return;
    var events = ['pointerdown', 'pointerup', 'touchend', 'mousedown', 'keydown'];
    var unlock = function () {
      if (a.hidden) return;
      if (!a.ctx) {
        try {
          a.ctx = new Ctx({ sampleRate: rate, latencyHint: 'interactive' });
        } catch (e) {
          // Browsers that refuse the rate resample buffers of any rate themselves.
          try { a.ctx = new Ctx(); } catch (e2) { return; }
        }
      }
      if (a.ctx.state !== 'running') a.ctx.resume();
      if (a.ctx.state === 'running') {
        events.forEach(function (t) { document.removeEventListener(t, unlock, true); });
      }
    };
    events.forEach(function (t) { document.addEventListener(t, unlock, true); });
  },

  lh_audio_lead__deps: ['$LhAudio'],
  lh_audio_lead: function () {
    var a = LhAudio;
    if (!a.ctx || a.ctx.state !== 'running' || a.hidden) return -1;
    return Math.max(0, a.next - a.ctx.currentTime);
  },

  lh_audio_queue__deps: ['$LhAudio'],
  lh_audio_queue: function (ptr, frames) {
    var a = LhAudio;
    if (!a.ctx || frames <= 0) return;
    var buffer = a.ctx.createBuffer(2, frames, a.rate);
    var left = buffer.getChannelData(0), right = buffer.getChannelData(1);
    var base = ptr >> 2;
    for (var i = 0; i < frames; i++) {
      left[i] = HEAPF32[base + 2 * i];
      right[i] = HEAPF32[base + 2 * i + 1];
    }
    var source = a.ctx.createBufferSource();
    source.buffer = buffer;
    source.connect(a.ctx.destination);
    // After a gap (a slow frame, the tab coming back) the queue starts again a little ahead.
    var now = a.ctx.currentTime;
    if (a.next < now + 0.005) a.next = now + 0.005;
    source.start(a.next);
    a.next += frames / a.rate;
  },

  lh_audio_hidden__deps: ['$LhAudio'],
  lh_audio_hidden: function (hidden) {
    var a = LhAudio;
    a.hidden = !!hidden;
    if (!a.ctx) return;
    if (hidden) a.ctx.suspend(); else a.ctx.resume();
    a.next = 0;
  },

  lh_audio_state__deps: ['$LhAudio'],
  lh_audio_state: function () {
    var a = LhAudio;
    if (!a.ctx) return 0;
    return a.ctx.state === 'running' ? 2 : 1;
  },

  // The save's folder lives in memory and is copied to IndexedDB after each commit of the save
  // (the frontend asks once a frame at most), when the tab is hidden and when the page is left.
  // One copy runs at a time; a request meanwhile makes one more copy after it.
  $LhStore: {
    persistent: false,  // the page loaded the save from IndexedDB, so it can write it back
    busy: false,
    again: false,
    copies: 0,
    error: '',
  },
  $LhStore__postset: "Module['lanehoundStore'] = LhStore;" +
    "addEventListener('pagehide', function () { _lh_store_sync(); });",

  lh_store_sync__deps: ['$LhStore', '$LhPage'],
  lh_store_sync: function () {
    var s = LhStore;
    if (!s.persistent) return;
    if (s.busy) {
      s.again = true;
      return;
    }
    s.busy = true;
    FS.syncfs(false, function (err) {
      s.busy = false;
      if (err) {
        var first = !s.error;
        s.error = String(err && err.message || err);
        if (first) LhPage.emit('unsaved', s.error);
      } else {
        s.copies++;
        s.error = '';
      }
      if (s.again) {
        s.again = false;
        _lh_store_sync();
      }
    });
  },
});
