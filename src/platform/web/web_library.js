// The page's side of the browser backend: the canvas, frames on
// requestAnimationFrame, and the waits that hand the browser its turn. The
// page (page/page.js) gives Module.canvas and calls Module.kdWake() after
// every event it queues, so that a waiting program wakes at once.
mergeInto(LibraryManager.library, {
  $KdScreen: {
    canvas: null,
    context: null,
    image: null,
    frame: null,        // [pointer, width, height] of the newest picture not drawn yet
    frameWaiters: [],   // waits that end at the next animation frame
    requested: false,
    channel: null,
    draw: function () {
      const frame = KdScreen.frame;
      KdScreen.frame = null;
      if (frame === null || KdScreen.canvas === null) return;
      const pointer = frame[0], width = frame[1], height = frame[2];
      const canvas = KdScreen.canvas;
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
        KdScreen.image = null;
      }
      // The picture straight from the program's memory, not copied first; a
      // new view when the memory has grown (the old one is then empty).
      const image = KdScreen.image;
      if (image === null || image.data.buffer !== HEAPU8.buffer || image.data.byteOffset !== pointer ||
          image.height !== height) {
        KdScreen.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pointer, width * height * 4), width, height);
      }
      KdScreen.context.putImageData(KdScreen.image, 0, 0);
      if (Module.onFrame) Module.onFrame(width, height);
    },
    // Only while there is a picture or a waiter: an idle page asks for no frames.
    request: function () {
      if (KdScreen.requested) return;
      KdScreen.requested = true;
      requestAnimationFrame(function () {
        KdScreen.requested = false;
        KdScreen.draw();
        const waiters = KdScreen.frameWaiters;
        KdScreen.frameWaiters = [];
        for (let i = 0; i < waiters.length; ++i) waiters[i]();
      });
    },
  },

  kd_web_open__deps: ['$KdScreen', '$TTY', '$FS'],
  kd_web_open: function () {
    // What the program wrote before its screen opened ("Error reading NAME"
    // has no line end) reaches the page now, not only at the program's end.
    const out = TTY.ttys[FS.makedev(5, 0)];
    if (out && out.output.length > 0) out.ops.flush(out);
    KdScreen.canvas = Module.canvas;
    KdScreen.context = Module.canvas.getContext('2d', { alpha: false });
    // A zero-delay turn for the browser without the 4 ms floor of timers.
    KdScreen.zeroWaiters = [];
    KdScreen.channel = new MessageChannel();
    KdScreen.channel.port1.onmessage = function () {
      const wake = KdScreen.zeroWaiters.shift();
      if (wake) wake();
    };
    // Called by the page after each event: the wait ends once the event's
    // handler has returned.
    Module.kdWake = function () {
      const waker = Module.kdWaker;
      if (!waker) return;
      Module.kdWaker = null;
      Promise.resolve().then(waker);
    };
  },

  kd_web_show__deps: ['$KdScreen'],
  kd_web_show: function (pointer, width, height, now) {
    KdScreen.frame = [pointer, width, height];
    if (now) KdScreen.draw();
    else KdScreen.request();
  },

  kd_web_wait__deps: ['$KdScreen', '$Asyncify'],
  kd_web_wait: function (timeoutMs, toFrame) {
    return Asyncify.handleSleep(function (wakeUp) {
      let done = false, timer = 0;
      const finish = function () {
        if (done) return;
        done = true;
        if (timer) clearTimeout(timer);
        if (Module.kdWaker === finish) Module.kdWaker = null;
        wakeUp();
      };
      if (toFrame) {
        KdScreen.frameWaiters.push(finish);
        KdScreen.request();
        timer = setTimeout(finish, timeoutMs);  // a hidden tab has no frames
        return;
      }
      Module.kdWaker = finish;  // an event ends the wait
      if (timeoutMs <= 0) {
        KdScreen.zeroWaiters.push(finish);
        KdScreen.channel.port2.postMessage(0);
      } else {
        timer = setTimeout(finish, timeoutMs);
      }
    });
  },

  // The page stores its folder (IndexedDB) and tells whether the browser took it.
  kd_web_store__deps: ['$Asyncify'],
  kd_web_store: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      if (!Module.kdStore) return wakeUp(1);
      Module.kdStore(function (stored) { wakeUp(stored ? 1 : 0); });
    });
  },

  kd_web_print: function (utf8) {
    const text = UTF8ToString(utf8);
    // After the program's call has returned: the dialog holds the page.
    setTimeout(function () { if (Module.onPrint) Module.onPrint(text); }, 0);
  },

  kd_web_title: function (utf8) {
    document.title = UTF8ToString(utf8);
  },

  kd_web_closed__deps: ['$KdScreen'],
  kd_web_closed: function () {
    KdScreen.draw();
    if (Module.onClosed) Module.onClosed();
  },
});
