// Boot code of sorvex-worker.js, appended after the engine's module factory.
// The same file runs in two Web Workers:
//   - the relay (the worker a page creates with new Worker("sorvex-worker.js")):
//     it takes one protocol line per message, queues the lines, hands them to
//     the engine one at a time and sends back every line the engine writes as
//     one string message. It stays free while the engine thinks, so a line that
//     stops a think in the console engine (sxstop, TURN, END, ...) stops it here
//     too: the relay writes the engine's stop flag in its shared memory.
//   - the engine (a worker the relay starts, named "sorvex-engine"): it runs the
//     console engine's command loop, whose standard input blocks until the
//     relay hands over the next line.
// The page must be cross-origin isolated (served with
// Cross-Origin-Opener-Policy: same-origin and
// Cross-Origin-Embedder-Policy: require-corp) for shared memory to exist.
(function () {
  'use strict';
  const ENGINE_NAME = 'sorvex-engine';
  const LINE_BYTES = 4096;  // longer lines are cut: the engine keeps 255 characters
  // ctl slots: the hand-over state, the line length, the stopping lines queued.
  const READY = 0, LENGTH = 1, STOPS_QUEUED = 2;

  // Command words in the engine's matching order, and whether each one stops
  // a running think. Lines match a word by prefix, without regard to case.
  const COMMANDS = [
    ['info', false], ['start', true], ['rectstart', true], ['restart', true],
    ['turn', true], ['play', true], ['begin', true], ['about', false],
    ['end', true], ['board', true], ['sxboard', true], ['sxstop', true],
    ['sxblockreset', false], ['sxblock', false], ['takeback', true],
    ['sxshowforbid', false],
  ];

  function stopsThink(line) {
    const lower = line.toLowerCase();
    for (const [word, stops] of COMMANDS) {
      if (!lower.startsWith(word)) continue;
      // RECTSTART without two numbers is refused at once, without stopping.
      if (word === 'rectstart') return /^\s*[+-]?\d+\s*,\s*[+-]?\d+/.test(line.slice(word.length));
      return stops;
    }
    return false;
  }

  function runRelay() {
    if (typeof SharedArrayBuffer !== 'function' || !self.crossOriginIsolated) {
      console.error('sorvex-worker.js: no shared memory; serve the page with the ' +
                    'Cross-Origin-Opener-Policy and Cross-Origin-Embedder-Policy headers');
    }
    const ctl = new Int32Array(new SharedArrayBuffer(16));
    const data = new Uint8Array(new SharedArrayBuffer(LINE_BYTES));
    const encoder = new TextEncoder();
    const queue = [];        // {bytes, stops} not yet handed over
    let engineWaiting = false;
    let stopFlag = null;     // Int32Array on the engine's memory, index of the flag
    let stopIndex = 0;
    let ended = false;

    const engine = new Worker(self.location.href, { name: ENGINE_NAME });

    function handOver() {
      if (!engineWaiting || queue.length === 0) return;
      const { bytes, stops } = queue.shift();
      engineWaiting = false;
      data.set(bytes);
      Atomics.store(ctl, LENGTH, bytes.length);
      if (stops) Atomics.sub(ctl, STOPS_QUEUED, 1);
      Atomics.store(ctl, READY, 1);
      Atomics.notify(ctl, READY);
    }

    engine.onmessage = (e) => {
      const m = e.data;
      if (typeof m.line === 'string') {
        self.postMessage(m.line);
      } else if (m.need) {
        engineWaiting = true;
        handOver();
      } else if (m.memory) {
        stopFlag = new Int32Array(m.memory);
        stopIndex = m.stopAddress >> 2;
      } else if ('exit' in m) {
        ended = true;
        engine.terminate();
        self.close();
      }
    };
    engine.onerror = (e) => console.error('sorvex engine:', e.message);
    engine.postMessage({ ctl: ctl.buffer, data: data.buffer });

    self.onmessage = (e) => {
      if (ended) return;
      for (const line of String(e.data).split(/\r?\n/)) {
        // A message of several lines is several lines; the newline that ends
        // the message's last line is optional.
        if (line === '' && String(e.data).endsWith('\n')) continue;
        let bytes = encoder.encode(line + '\n');
        if (bytes.length > LINE_BYTES) {
          bytes = bytes.slice(0, LINE_BYTES);
          bytes[LINE_BYTES - 1] = 10;
        }
        const stops = stopsThink(line);
        if (stops) {
          // The count first: a think that starts before the flag is written
          // still sees the line waiting.
          Atomics.add(ctl, STOPS_QUEUED, 1);
          if (stopFlag) Atomics.store(stopFlag, stopIndex, 1);
        }
        queue.push({ bytes, stops });
      }
      handOver();
    };
  }

  function runEngine(ctl, data) {
    let line = new Uint8Array(0);
    let pos = 0;
    let lineEnded = false;
    let announced = false;
    self.sorvexPendingStops = () => Atomics.load(ctl, STOPS_QUEUED);

    // Standard input, one character a call. A read ends after each newline
    // (null), and the next read waits for the relay's next line.
    function readChar() {
      if (!announced) {
        announced = true;
        postMessage({ memory: module.HEAP8.buffer, stopAddress: module._SorvexStopFlagAddress() });
      }
      if (lineEnded) {
        lineEnded = false;
        return null;
      }
      if (pos >= line.length) {
        Atomics.store(ctl, READY, 0);
        postMessage({ need: true });
        Atomics.wait(ctl, READY, 0);
        line = data.slice(0, Atomics.load(ctl, LENGTH));
        pos = 0;
      }
      const c = line[pos++];
      if (c === 10) lineEnded = true;
      return c;
    }

    // The factory uses this object as the module, so it sees HEAP8 and the
    // exports once the engine runs.
    const module = {
      stdin: readChar,
      print: (text) => postMessage({ line: text }),
      printErr: (text) => console.warn(text),
      onExit: (code) => postMessage({ exit: code }),
    };
    SorvexEngine(module);
  }

  if (typeof WorkerGlobalScope === 'undefined' || !(self instanceof WorkerGlobalScope)) return;
  if (self.name === ENGINE_NAME) {
    self.onmessage = (e) => {
      self.onmessage = null;
      runEngine(new Int32Array(e.data.ctl), new Uint8Array(e.data.data));
    };
  } else {
    runRelay();
  }
})();
