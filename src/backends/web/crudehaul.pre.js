// The game's side of the page: its save folder in IndexedDB, the device's
// tilt, and a read-only view of the game for the page and its tests.
// Runs before the game's code starts (emscripten's --pre-js).
Module.crudehaulSave = { dir: '/save', busy: false, again: false, retry: 0, problem: '', lastSynced: 0 };
Module.crudehaulMotion = null;

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  crudehaulReportSaveFailures();
  var save = Module.crudehaulSave;
  FS.mkdir(save.dir);
  try {
    FS.mount(IDBFS, {}, save.dir);
  } catch (e) {
    save.problem = 'the browser keeps no saves here';
    return;
  }
  // The saved game is read in before the game starts.
  addRunDependency('crudehaul-save');
  FS.syncfs(true, function (err) {
    if (err) save.problem = crudehaulStorageProblem(err);
    removeRunDependency('crudehaul-save');
  });
});

// This emscripten's IDBFS loses a failed copy's error and never hears of an
// aborted one (a full quota aborts the transaction), so it would never call
// back and the game would think every copy still on its way. The copy's own
// transaction is watched here, and the first word of it is the answer.
function crudehaulReportSaveFailures() {
  var reconcile = IDBFS.reconcile;
  IDBFS.reconcile = function (src, dst, callback) {
    var answered = false;
    var once = function (err) {
      if (answered) return;
      answered = true;
      callback(err);
    };
    var db = src.type === 'remote' ? src.db : dst.db;
    var open = db.transaction;
    db.transaction = function () {
      db.transaction = open;
      var t = open.apply(db, arguments);
      t.addEventListener('error', function (e) {
        once((e.target && e.target.error) || t.error || new Error('the save could not be stored'));
      });
      t.addEventListener('abort', function () {
        once(t.error || new Error('the browser stopped storing the save'));
      });
      return t;
    };
    try {
      reconcile(src, dst, once);
    } catch (e) {
      once(e);
    } finally {
      db.transaction = open;
    }
  };
}

function crudehaulStorageProblem(err) {
  var text = String((err && (err.name || err.message)) || err);
  if (/quota/i.test(text)) return 'browser storage is full';
  return 'the browser refused to store the save (' + text + ')';
}

// Copies the save folder to IndexedDB; asked again while a copy runs, one
// more copy follows it, so the last change is always copied. A copy the
// browser refused is tried again every second until one gets through: the
// game's own commit has already counted it saved in the page's memory.
Module.crudehaulSyncSave = function () {
  var save = Module.crudehaulSave;
  if (save.busy) { save.again = true; return; }
  save.busy = true;
  save.again = false;
  FS.syncfs(false, function (err) {
    save.busy = false;
    save.problem = err ? crudehaulStorageProblem(err) : '';
    if (!err) save.lastSynced = Date.now();
    if (save.again) {
      Module.crudehaulSyncSave();
    } else if (err && !save.retry) {
      save.retry = setTimeout(function () {
        save.retry = 0;
        Module.crudehaulSyncSave();
      }, 1000);
    }
  });
};

if (typeof window !== 'undefined') {
  window.addEventListener('devicemotion', function (e) {
    var g = e.accelerationIncludingGravity;
    if (!g || g.x === null) return;
    Module.crudehaulMotion = { x: g.x, y: g.y, z: g.z };
  });
  // Leaving the page: what is pending is committed and copied now.
  var leave = function () {
    if (Module.calledRun && Module._crudehaul_flush) Module._crudehaul_flush();
  };
  window.addEventListener('pagehide', leave);
  // After SDL's own listener, which was added later and tells the game the
  // window is hidden: the frame run then sees it, as minimising does.
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') setTimeout(leave, 0);
  });
}

Module.crudehaul = {
  query: function (what, arg) {
    if (!Module.calledRun) return null;
    var text = Module.ccall('crudehaul_query', 'string', ['string', 'string'], [what, arg || '']);
    return text ? JSON.parse(text) : null;
  },
  state: function () { return Module.crudehaul.query('state'); },
  pref: function (key) { return Module.crudehaul.query('pref', key); },
  // In CSS pixels from the canvas's top-left, where a touch lands on it.
  center: function (name) {
    var c = Module.crudehaul.query('center', name);
    var canvas = Module.canvas;
    if (!c || !canvas || !canvas.width || !canvas.height) return null;
    return { x: c.x * canvas.clientWidth / canvas.width, y: c.y * canvas.clientHeight / canvas.height };
  },
  text: function (name) { return Module.crudehaul.query('text', name); },
  autopilot: function () { return Module.crudehaul.query('autopilot'); },
  truck: function () { return Module.crudehaul.query('truck'); },
  back: function () { if (Module.calledRun) Module._crudehaul_back(); },
};

// SDL's sound calls its mixing callback through dynCall, which this
// emscripten links only on request; the table entry is called directly.
function dynCall(sig, ptr, args) {
  return getWasmTableEntry(ptr).apply(null, args || []);
}

// SDL's sound calls this as it makes its AudioContext. Browsers start a
// context suspended until the player touches or types; it is resumed on every
// such gesture until it runs (emscripten links its own copy only on request).
function autoResumeAudioContext(ctx) {
  if (typeof document === 'undefined' || !ctx) return;
  var resume = function () {
    if (ctx.state !== 'suspended') return;
    ctx.resume();
  };
  ['pointerdown', 'touchend', 'keydown', 'mousedown'].forEach(function (type) {
    document.addEventListener(type, resume, true);
  });
}
