// The page around the game: checks the browser can run it, keeps a second
// tab from opening the same save, shows real download progress, and turns the
// game's events (first frame, goodbye, crash) into screens.
'use strict';
(function () {
  const root = document.documentElement;
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const bar = loading.querySelector('.progress');
  const barFill = bar.querySelector('.fill');
  const statusLine = loading.querySelector('.status');
  const message = document.getElementById('message');
  const rotate = document.getElementById('rotate');

  // loading -> playing -> goodbye | crash; or one of the screens that stop the
  // start (no-webgl, busy, error, memory). Only loading and playing move on.
  let state = 'loading';
  const recentOutput = [];
  let waitingWorker = null;

  function remember(line) {
    recentOutput.push(String(line));
    if (recentOutput.length > 40) recentOutput.shift();
  }

  function setScreen(name) {
    root.dataset.screen = name;
    updateRotateHint();
  }

  function showMessage(kind, { title = '', text, button, onButton, details = '' }) {
    state = kind;
    loading.hidden = true;
    message.dataset.kind = kind;
    const titleEl = message.querySelector('.title');
    titleEl.textContent = title;
    titleEl.hidden = !title;
    message.querySelector('.panel').setAttribute('aria-labelledby', title ? 'message-title' : 'message-text');
    message.querySelector('.text').textContent = text;
    const detailsEl = message.querySelector('.details');
    detailsEl.hidden = !details;
    detailsEl.open = false;
    detailsEl.querySelector('pre').textContent = details;
    const action = message.querySelector('.action');
    action.textContent = button;
    action.onclick = onButton;
    message.hidden = false;
    setScreen(kind);
    showUpdateNote();
    action.focus({ preventScroll: true });
  }

  function leaveFullscreen() {
    try {
      if (screen.orientation && screen.orientation.unlock) screen.orientation.unlock();
    } catch (e) { /* not locked */ }
    const exit = document.exitFullscreen || document.webkitExitFullscreen;
    if ((document.fullscreenElement || document.webkitFullscreenElement) && exit) {
      Promise.resolve(exit.call(document)).catch(() => {});
    }
  }

  // The game is over in this tab, so a waiting version can take over first.
  function restart() {
    const worker = waitingWorker;
    if (!worker) {
      location.reload();
      return;
    }
    let done = false;
    const go = () => {
      if (!done) {
        done = true;
        location.reload();
      }
    };
    worker.addEventListener('statechange', () => {
      if (worker.state === 'activated' || worker.state === 'redundant') go();
    });
    worker.postMessage({ type: 'skipWaiting' });
    setTimeout(go, 3000);
  }

  function byteText(n) {
    return (n / 1e6).toFixed(1) + '\u00a0MB';
  }

  function describe(what) {
    if (what === undefined || what === null) return '';
    if (what instanceof Error) return what.stack && what.stack.includes(what.message) ? what.stack : `${what.name}: ${what.message}\n${what.stack || ''}`;
    return String(what);
  }

  function isOutOfMemory(what) {
    return /out of memory|cannot allocate|could not allocate|allocation failed|cannot enlarge memory|\bOOM\b/i.test(describe(what));
  }

  function showCrash(what) {
    if (state !== 'loading' && state !== 'playing') return;
    const wasLoading = state === 'loading';
    if (isOutOfMemory(what)) {
      showMemory(what);
      return;
    }
    root.classList.add('canvas-off');
    leaveFullscreen();
    dropBackEntry();
    const output = recentOutput.length ? '\n\nLast output:\n' + recentOutput.join('\n') : '';
    showMessage('crash', {
      title: 'Crude Haul stopped',
      text: wasLoading
        ? 'Something went wrong while the game was starting. Reload to try again.'
        : 'Something went wrong and the game had to stop. Reload to carry on driving.',
      button: 'Reload',
      onButton: restart,
      details: (describe(what) || 'No details were given.') + output,
    });
  }

  function showMemory(what) {
    if (state !== 'loading' && state !== 'playing') return;
    root.classList.add('canvas-off');
    leaveFullscreen();
    dropBackEntry();
    showMessage('memory', {
      title: 'Not enough memory',
      text: 'The device ran out of memory for Crude Haul. Close other tabs or apps, then try again.',
      button: 'Retry',
      onButton: restart,
      details: describe(what),
    });
  }

  function showLoadError(what) {
    if (state !== 'loading') return;
    if (isOutOfMemory(what)) {
      showMemory(what);
      return;
    }
    dropBackEntry();
    const offline = navigator.onLine === false;
    showMessage('error', {
      title: 'Download failed',
      text: offline
        ? 'This device is offline, and Crude Haul needs to download once before it plays offline. Connect to the internet, then try again.'
        : 'Crude Haul could not be downloaded. Check the internet connection, then try again.',
      button: 'Retry',
      onButton: restart,
      details: describe(what),
    });
  }

  // ---- Download progress: the data pack (from setStatus) and the wasm stream together.
  const data = { seen: false, loaded: 0, total: 0, done: false };
  const wasm = { seen: false, loaded: 0, total: null, done: false };
  let shownFraction = 0;
  let starting = false;

  function dataExpected() {
    return (window.Module && Module.expectedDataFileDownloads > 0) || data.seen;
  }

  function drawBar(fraction) {
    shownFraction = Math.max(shownFraction, Math.min(1, fraction));
    barFill.style.transform = `scaleX(${shownFraction})`;
    bar.setAttribute('aria-valuenow', String(Math.round(shownFraction * 100)));
  }

  function renderProgress() {
    if (state !== 'loading') return;
    if (starting) {
      drawBar(1);
      bar.removeAttribute('aria-valuetext');
      statusLine.textContent = 'Starting…';
      return;
    }
    const parts = dataExpected() ? [data, wasm] : [wasm];
    if (parts.every((p) => p.done)) {
      starting = true;
      renderProgress();
      return;
    }
    if (!parts.every((p) => p.seen)) {
      statusLine.textContent = 'Downloading…';
      return;
    }
    let loaded = 0;
    let knownLoaded = 0;
    let knownTotal = 0;
    let unknown = false;
    for (const p of parts) {
      loaded += p.loaded;
      const total = p.total || (p.done ? p.loaded : 0);
      if (total) {
        knownLoaded += Math.min(p.loaded, total);
        knownTotal += total;
      } else {
        unknown = true;
      }
    }
    let fraction = knownTotal ? knownLoaded / knownTotal : 0;
    if (unknown) fraction = Math.min(fraction, 0.99);
    drawBar(fraction);
    const percent = Math.floor(shownFraction * 100);
    statusLine.textContent = unknown
      ? `Downloading… ${byteText(loaded)}`
      : `Downloading… ${percent}% (${byteText(loaded)} of ${byteText(knownTotal)})`;
    bar.setAttribute('aria-valuetext', statusLine.textContent);
  }

  function setStatus(text) {
    if (!text) return;
    const m = /^Downloading data\.\.\.(?: \((\d+)\/(\d+)\))?/.exec(text);
    if (m) {
      data.seen = true;
      if (m[1] !== undefined) {
        data.loaded = Number(m[1]);
        data.total = Number(m[2]);
        if (data.total > 0 && data.loaded >= data.total) data.done = true;
      }
    } else if (/^Running/.test(text)) {
      starting = true;
    }
    renderProgress();
  }

  function monitorRunDependencies(left) {
    if (left === 0) {
      data.done = true;
      wasm.done = true;
      starting = true;
    }
    renderProgress();
  }

  async function downloadWasm() {
    let response;
    try {
      response = await fetch('crudehaul.wasm', { credentials: 'same-origin' });
    } catch (e) {
      throw Object.assign(new Error(`crudehaul.wasm: ${e.message}`), { network: true });
    }
    if (!response.ok) {
      throw Object.assign(new Error(`crudehaul.wasm: HTTP ${response.status} ${response.statusText}`), { network: true });
    }
    // With a content encoding the length counts compressed bytes, which the stream never shows.
    const encoding = (response.headers.get('Content-Encoding') || 'identity').toLowerCase();
    const length = Number(response.headers.get('Content-Length'));
    wasm.total = encoding === 'identity' && length > 0 ? length : null;
    wasm.seen = true;
    applySizeHint();
    renderProgress();
    if (!response.body || !response.body.getReader) {
      const buffer = await response.arrayBuffer();
      wasm.loaded = buffer.byteLength;
      return buffer;
    }
    const reader = response.body.getReader();
    const chunks = [];
    try {
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        chunks.push(value);
        wasm.loaded += value.byteLength;
        renderProgress();
      }
    } catch (e) {
      throw Object.assign(new Error(`crudehaul.wasm: ${e.message}`), { network: true });
    }
    const bytes = new Uint8Array(wasm.loaded);
    let at = 0;
    for (const c of chunks) {
      bytes.set(c, at);
      at += c.byteLength;
    }
    return bytes;
  }

  // version.json (written by the build's stamp) gives the uncompressed size
  // when the server compresses on the fly; offline it is simply not there.
  let sizeHint = 0;
  function fetchSizeHint() {
    fetch('version.json', { cache: 'no-cache' })
      .then((r) => (r.ok ? r.json() : null))
      .then((v) => {
        const n = v && v.sizes && Number(v.sizes['crudehaul.wasm']);
        if (n > 0) {
          sizeHint = n;
          applySizeHint();
        }
      })
      .catch(() => {});
  }
  function applySizeHint() {
    if (sizeHint && wasm.seen && wasm.total === null && !wasm.done) {
      wasm.total = sizeHint;
      renderProgress();
    }
  }

  function instantiateWasm(imports, successCallback) {
    downloadWasm()
      .then((bytes) => {
        wasm.done = true;
        renderProgress();
        return WebAssembly.instantiate(bytes, imports);
      })
      .then((result) => successCallback(result.instance, result.module))
      .catch((e) => {
        if (e && e.network) showLoadError(e);
        else if (isOutOfMemory(e)) showMemory(e);
        else showCrash(e);
      });
    return {};
  }

  function firstFrame() {
    if (state !== 'loading') return;
    state = 'playing';
    starting = true;
    renderProgress();
    setScreen('game');
    loading.classList.add('leaving');
    setTimeout(() => {
      loading.hidden = true;
    }, 260);
    focusCanvas();
    registerServiceWorker();
  }

  function goodbye() {
    if (state !== 'playing' && state !== 'loading') return;
    root.classList.add('canvas-off');
    leaveFullscreen();
    dropBackEntry();
    showMessage('goodbye', {
      title: 'Thanks for driving!',
      text: 'See you on the road.',
      button: 'Play again',
      onButton: restart,
    });
  }

  function onGameEvent(name, detail) {
    if (name === 'firstFrame') firstFrame();
    else if (name === 'goodbye') goodbye();
    else if (name === 'crash') showCrash(detail || 'The game reported a crash.');
  }

  function focusCanvas() {
    if (state === 'playing' && document.activeElement !== canvas) canvas.focus({ preventScroll: true });
  }

  // ---- Back: one entry of our own, so the browser's Back is the game's back key.
  const backState = { crudehaul: 'back' };
  function pushBackEntry() {
    history.pushState(backState, '');
  }
  function dropBackEntry() {
    if (history.state && history.state.crudehaul === 'back') history.back();
  }
  window.addEventListener('popstate', () => {
    if (state !== 'loading' && state !== 'playing') return;
    try {
      if (window.Module && Module.crudehaul && Module.crudehaul.back) Module.crudehaul.back();
    } catch (e) {
      console.error(e);
    }
    pushBackEntry();
  });

  // ---- Gestures: sound, full screen, landscape and tilt need one.
  function resumeAudio() {
    const ctx = window.Module && Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && (ctx.state === 'suspended' || ctx.state === 'interrupted')) {
      ctx.resume().catch(() => {});
    }
  }

  let touchSeen = false;
  let touchSetUpDone = false;
  function firstTouchSetUp() {
    if (touchSetUpDone) return;
    touchSetUpDone = true;
    const el = document.documentElement;
    const request = el.requestFullscreen || el.webkitRequestFullscreen;
    const lockLandscape = () => {
      try {
        if (screen.orientation && screen.orientation.lock) screen.orientation.lock('landscape').catch(() => {});
      } catch (e) { /* refused */ }
    };
    const enabled = document.fullscreenEnabled !== false || document.webkitFullscreenEnabled;
    if (request && enabled && !(document.fullscreenElement || document.webkitFullscreenElement)) {
      try {
        Promise.resolve(request.call(el, { navigationUI: 'hide' })).then(lockLandscape, lockLandscape);
      } catch (e) {
        lockLandscape();
      }
    } else {
      lockLandscape();
    }
    for (const Sensor of [window.DeviceOrientationEvent, window.DeviceMotionEvent]) {
      if (Sensor && typeof Sensor.requestPermission === 'function') {
        try {
          Promise.resolve(Sensor.requestPermission()).catch(() => {});
        } catch (e) { /* refused */ }
      }
    }
  }

  function touchBegan() {
    if (!touchSeen) {
      touchSeen = true;
      updateRotateHint();
    }
  }
  // Browsers grant full screen and permissions at the end of a touch, not its start.
  function touchEnded() {
    touchBegan();
    if (state === 'loading' || state === 'playing') firstTouchSetUp();
  }

  const capture = { capture: true, passive: true };
  window.addEventListener('pointerdown', (e) => {
    resumeAudio();
    if (e.pointerType === 'touch') touchBegan();
    if (e.target === canvas) focusCanvas();
  }, capture);
  window.addEventListener('pointerup', (e) => {
    if (e.pointerType === 'touch') touchEnded();
  }, capture);
  window.addEventListener('touchstart', touchBegan, capture);
  window.addEventListener('touchend', () => {
    resumeAudio();
    touchEnded();
  }, capture);
  window.addEventListener('keydown', resumeAudio, capture);

  // No context menu on a long press, no pinch or ctrl zoom, no dragged images.
  document.addEventListener('contextmenu', (e) => {
    if (!(e.target.closest && e.target.closest('.details'))) e.preventDefault();
  });
  document.addEventListener('dragstart', (e) => e.preventDefault());
  document.addEventListener('gesturestart', (e) => e.preventDefault());
  document.addEventListener('touchmove', (e) => {
    const inPanel = e.target.closest && e.target.closest('.panel');
    if (e.touches.length > 1 || !inPanel) e.preventDefault();
  }, { passive: false });
  window.addEventListener('wheel', (e) => {
    if (e.ctrlKey) e.preventDefault();
  }, { passive: false });
  window.addEventListener('keydown', (e) => {
    if ((e.ctrlKey || e.metaKey) && ['+', '-', '=', '0'].includes(e.key)) e.preventDefault();
  });

  // ---- Upright phone: ask for landscape while the game is loading or playing.
  const portrait = matchMedia('(orientation: portrait)');
  const coarse = matchMedia('(pointer: coarse)');
  function updateRotateHint() {
    const touchDevice = touchSeen || coarse.matches;
    rotate.hidden = !(touchDevice && portrait.matches && (state === 'loading' || state === 'playing'));
  }
  for (const q of [portrait, coarse]) {
    if (q.addEventListener) q.addEventListener('change', updateRotateHint);
    else q.addListener(updateRotateHint);
  }

  // ---- Service worker: offline play, and a note when a new version waits.
  function showUpdateNote() {
    if (!waitingWorker) return;
    const text = state === 'goodbye'
      ? 'A new version is ready: it starts when you play again.'
      : 'A new version is ready: it starts next time.';
    for (const note of document.querySelectorAll('.update-note')) {
      note.textContent = text;
      note.hidden = false;
    }
  }
  function watchRegistration(reg) {
    if (!reg) return;
    const noteWaiting = (worker) => {
      waitingWorker = worker;
      showUpdateNote();
    };
    if (reg.waiting) noteWaiting(reg.waiting);
    reg.addEventListener('updatefound', () => {
      const worker = reg.installing;
      if (!worker) return;
      worker.addEventListener('statechange', () => {
        if (worker.state === 'installed' && reg.active) noteWaiting(worker);
      });
    });
  }
  const swAllowed = /^https?:$/.test(location.protocol) && 'serviceWorker' in navigator;
  function watchServiceWorker() {
    if (!swAllowed) return;
    navigator.serviceWorker.getRegistration().then(watchRegistration, () => {});
  }
  // After the first frame, so the first visit downloads the game once, not twice at once.
  function registerServiceWorker() {
    if (!swAllowed) return;
    navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).then(watchRegistration, (e) => {
      console.warn('Crude Haul: offline play is off:', e && e.message);
    });
  }

  // ---- Errors outside the Module's own reports.
  window.addEventListener('error', (e) => {
    const err = e.error;
    const ours = /\/crudehaul\.(js|wasm)(\?|$)/.test(e.filename || '');
    if (typeof WebAssembly === 'object' && err instanceof WebAssembly.RuntimeError) {
      showCrash(err);
    } else if (state === 'loading' && ours) {
      // The data pack's download throws from its own request handlers.
      if (/NetworkError|crudehaul\.data/.test(e.message || '')) showLoadError(err || e.message);
      else showCrash(err || e.message);
    }
  });

  // ---- Start.
  function hasWebGL2() {
    try {
      const probe = document.createElement('canvas');
      const gl = probe.getContext('webgl2');
      if (!gl) return false;
      const lose = gl.getExtension('WEBGL_lose_context');
      if (lose) lose.loseContext();
      return true;
    } catch (e) {
      return false;
    }
  }

  function startGame() {
    pushBackEntry();
    watchServiceWorker();
    fetchSizeHint();
    window.Module = {
      canvas,
      setStatus,
      monitorRunDependencies,
      instantiateWasm,
      onAbort: (what) => showCrash(what),
      print: (text) => {
        remember(text);
        console.log(text);
      },
      printErr: (text) => {
        remember(text);
        console.warn(text);
      },
      onGameEvent,
    };
    const script = document.createElement('script');
    script.src = 'crudehaul.js';
    script.onerror = () => showLoadError(new Error('crudehaul.js could not be downloaded'));
    document.body.appendChild(script);
    renderProgress();
  }

  function start() {
    updateRotateHint();
    if (typeof WebAssembly !== 'object' || !hasWebGL2()) {
      const wasmMissing = typeof WebAssembly !== 'object';
      showMessage('no-webgl', {
        title: wasmMissing ? 'Browser too old' : 'WebGL 2 needed',
        text: wasmMissing
          ? 'This browser cannot run WebAssembly, which Crude Haul is made of. Open this page in an up-to-date browser.'
          : 'Crude Haul needs WebGL 2, which this browser lacks or has switched off. Turn on hardware acceleration in the browser\'s settings, or open this page in an up-to-date browser.',
        button: 'Reload',
        onButton: () => location.reload(),
      });
      return;
    }
    if (!navigator.locks || !navigator.locks.request) {
      startGame();
      return;
    }
    let decided = false;
    navigator.locks
      .request('crudehaul-save', { ifAvailable: true }, (lock) => {
        decided = true;
        if (!lock) {
          showMessage('busy', {
            text: 'Crude Haul is already open in another tab or window: close it there, then reload this page.',
            button: 'Reload',
            onButton: () => location.reload(),
          });
          return undefined;
        }
        startGame();
        return new Promise(() => {}); // held for the page's life
      })
      .catch(() => {
        // Locks refused outright (an opaque origin): play unguarded rather than not at all.
        if (!decided) {
          decided = true;
          startGame();
        }
      });
  }

  start();
})();
