// The board page: draws the board, keeps the game, and talks to the engine in
// sorvex-worker.js with protocol lines, one per message each way.
'use strict';

const BLACK = 1, WHITE = 2;
const NAMES = { [BLACK]: 'Black', [WHITE]: 'White' };
const SHOWN_WIN = 10000;  // the engine shows decisive values as +-10000
const SVG_NS = 'http://www.w3.org/2000/svg';
const $ = (id) => document.getElementById(id);

// ---------------------------------------------------------------- the game
const game = {
  size: 15,
  rule: 0,          // INFO rule: 0 freestyle, 1 standard, 4 Renju
  human: BLACK,
  moves: [],        // {x, y}; Black plays the even indices
  over: null,       // {winner, five} or {draw: true}
  forbidden: new Set(),  // "x,y" keys, for Black to move under Renju
};

const colourOf = (index) => (index % 2 === 0 ? BLACK : WHITE);
const toMove = () => colourOf(game.moves.length);
const key = (x, y) => x + ',' + y;
const isRenju = () => game.rule === 4;

function stoneAt(x, y) {
  const i = game.moves.findIndex((m) => m.x === x && m.y === y);
  return i < 0 ? 0 : colourOf(i);
}

// The five (or longer line) through the last move, or null. Freestyle wins
// with five or more; standard only with exactly five; under Renju Black needs
// exactly five and White five or more.
function winningLine() {
  if (game.moves.length === 0) return null;
  const last = game.moves[game.moves.length - 1];
  const colour = colourOf(game.moves.length - 1);
  const exact = game.rule === 1 || (isRenju() && colour === BLACK);
  for (const [dx, dy] of [[1, 0], [0, 1], [1, 1], [1, -1]]) {
    const line = [last];
    for (const s of [1, -1]) {
      for (let k = 1; ; k++) {
        const x = last.x + s * k * dx, y = last.y + s * k * dy;
        if (x < 0 || y < 0 || x >= game.size || y >= game.size || stoneAt(x, y) !== colour) break;
        line.push({ x, y });
      }
    }
    if (exact ? line.length === 5 : line.length >= 5) return line;
  }
  return null;
}

function updateOutcome() {
  const five = winningLine();
  if (five) game.over = { winner: colourOf(game.moves.length - 1), five };
  else if (game.moves.length === game.size * game.size) game.over = { draw: true };
  else game.over = null;
}

// ---------------------------------------------------------------- the engine
// Every command that makes the engine write a move line ("x,y") is queued
// here in order: a think (BOARD) or the echo of PLAY. Lines come back in the
// order the commands went, so the head of the queue owns the next move line.
const engine = {
  worker: null,
  ready: false,
  size: 0,             // board size of the engine's game, 0 before START
  moves: [],           // the engine's game record, as far as the page knows
  pending: [],         // {kind: 'think'|'echo', purpose, cancelled, epoch}
  forbidQueries: [],   // epochs of the sxshowforbid lines not yet answered
  epoch: 0,            // raised at every change of the position
  thoughtAt: -1,       // epoch of the last think started
  forbidAt: -1,        // epoch of the last forbidden-point query
  analyseAsked: false, // an analysis of this position is wanted
  log: [],             // every line the engine wrote, for a look from the console
};
self.sorvex = { game, engine, analysis: null };

function send(line) {
  engine.worker.postMessage(line);
}

function thinking() {
  return engine.pending.find((p) => p.kind === 'think' && !p.cancelled);
}

// Brings the engine's record to the page's game: a new game when the size
// changed, take-backs down to the common start, then PLAY for the rest.
function syncEngine() {
  send('INFO rule ' + game.rule);
  if (engine.size !== game.size) {
    send('START ' + game.size);
    engine.size = game.size;
    engine.moves = [];
  }
  let common = 0;
  while (common < engine.moves.length && common < game.moves.length &&
         engine.moves[common].x === game.moves[common].x && engine.moves[common].y === game.moves[common].y) common++;
  while (engine.moves.length > common) {
    const m = engine.moves.pop();
    send('TAKEBACK ' + key(m.x, m.y));
  }
  for (const m of game.moves.slice(common)) {
    send('PLAY ' + key(m.x, m.y));
    engine.pending.push({ kind: 'echo' });
    engine.moves.push(m);
  }
}

// A think whose move line has not come back yet, cancelled or not.
function outstandingThink() {
  return engine.pending.some((p) => p.kind === 'think');
}

function cancelThinks() {
  let stopped = false;
  for (const p of engine.pending) {
    if (p.kind === 'think' && !p.cancelled) {
      p.cancelled = true;
      stopped = true;
    }
  }
  if (stopped) send('sxstop');
}

// The think the position calls for: null, 'move' (play the side to move) or
// 'analysis' (think until stopped, only show the lines).
function fittingThink() {
  if (game.over) return null;
  if (analysisMode()) return engine.analyseAsked ? 'analysis' : null;
  if (engine.analyseAsked) return 'analysis';
  return playOn() || toMove() === engineColour() ? 'move' : null;
}

// The think to start now: each position gets at most one.
function wantedThink() {
  return engine.thoughtAt === engine.epoch ? null : fittingThink();
}

// Brings the engine in line with the page. A think that no longer fits is
// stopped first; the engine's record gains its move, so nothing else is sent
// until its move line is back (onMoveLine calls this again).
function updateEngine() {
  const running = engine.pending.find((p) => p.kind === 'think' && !p.cancelled);
  if (running && (running.epoch !== engine.epoch || running.purpose !== fittingThink())) cancelThinks();
  if (outstandingThink()) return;
  const want = wantedThink();
  syncEngine();
  if (engine.forbidAt !== engine.epoch) {
    engine.forbidAt = engine.epoch;
    game.forbidden = new Set();
    if (isRenju() && toMove() === BLACK && !game.over) {
      send('sxshowforbid');
      engine.forbidQueries.push(engine.epoch);
    }
  }
  if (want) startThink(want);
  render();
}

// Starts a think on the current position, which the engine has.
function startThink(purpose) {
  const timeMs = Number($('time').value);
  send('INFO show_detail 1');
  // INFO search_mode: 0 the staged search, 1 the timed search (the same node
  // search with static cuts, under the time manager),
  // 2 the principal-variation search.
  send('INFO search_mode ' + searchMode());
  send('INFO time_left 1000000000');
  send('INFO timeout_turn ' + timeMs);
  send('INFO max_node ' + (purpose === 'analysis' ? -1 : 2000000000));
  send('BOARD');
  send('done');
  engine.thoughtAt = engine.epoch;
  engine.pending.push({ kind: 'think', purpose, cancelled: false, epoch: engine.epoch });
  clearAnalysis();
}

function onEngineLine(line) {
  const move = /^(-?\d+),(-?\d+)$/.exec(line);
  if (move) return onMoveLine(Number(move[1]), Number(move[2]));
  if (line.startsWith('FORBID ')) return onForbidLine(line);
  if (line.startsWith('MESSAGE ')) return onAnalysisLine(line.slice(8));
  if (line.startsWith('ERROR my move')) {
    const head = engine.pending[0];
    if (head && head.kind === 'think') head.refused = true;
  }
}

function onMoveLine(x, y) {
  const head = engine.pending.shift();
  if (!head || head.kind === 'echo') return;
  if (!head.refused) engine.moves.push({ x, y });
  if (head.cancelled || head.epoch !== engine.epoch) {
    updateEngine();
  } else if (head.purpose === 'analysis') {
    engine.analyseAsked = false;
    setStatus('Analysis stopped.');
    updateEngine();
  } else if (head.refused || x < 0 || y < 0 || x >= game.size || y >= game.size || stoneAt(x, y)) {
    setStatus('The engine found no move to play.', 'warn');
    updateEngine();
  } else {
    playMove(x, y);
  }
}

function onForbidLine(line) {
  const epoch = engine.forbidQueries.shift();
  if (epoch !== engine.epoch) return;
  const digits = line.slice(7).replace(/\.$/, '');
  game.forbidden = new Set();
  for (let i = 0; i + 4 <= digits.length; i += 4)
    game.forbidden.add(key(Number(digits.slice(i, i + 2)), Number(digits.slice(i + 2, i + 4))));
  render();
}

// ---------------------------------------------------------------- analysis
// line: the best line; whole is false while it holds only the best move of a
// DETAIL line (the distance to a win is then unknown).
const analysis = { depth: null, value: null, timeMs: 0, millions: 0, speed: null, line: [], whole: true, final: false };
self.sorvex.analysis = analysis;

function clearAnalysis() {
  Object.assign(analysis, { depth: null, value: null, timeMs: 0, millions: 0, speed: null, line: [], whole: true, final: false });
  showAnalysis();
}

// Board notation of the engine's lines: [8J] is row 8 (size - x) and
// column J (y = 9).
function parseLine(text) {
  const points = [];
  for (const m of text.matchAll(/\[(\d+)([A-Z])\]/g))
    points.push({ x: game.size - Number(m[1]), y: m[2].charCodeAt(0) - 65 });
  return points;
}

function onAnalysisLine(text) {
  const head = engine.pending[0];
  if (!head || head.kind !== 'think' || head.cancelled) return;
  let m;
  if ((m = /^DETAIL DEPTH:(\d+)-\d+\*? VAL:(-?\d+) TIME:(\d+)ms NODE:(\d+)m(?: \[(\d+),([A-Z])\])?/.exec(text))) {
    analysis.depth = Number(m[1]);
    analysis.value = Number(m[2]);
    analysis.timeMs = Number(m[3]);
    analysis.millions = Number(m[4]);
    // The iteration's best move ([9,I]: row 9, column I). The staged search's
    // REALTIME PV lines give the whole line; the principal-variation search
    // writes none while it thinks, so its line is this move until Bestline.
    if (m[5]) {
      const best = { x: game.size - Number(m[5]), y: m[6].charCodeAt(0) - 65 };
      const head = analysis.line[0];
      if (best.x >= 0 && best.x < game.size && best.y >= 0 && best.y < game.size &&
          !(head && head.x === best.x && head.y === best.y)) {
        analysis.line = [best];
        analysis.whole = false;
      }
    }
  } else if ((m = /^REALTIME PV (.*)$/.exec(text))) {
    analysis.line = parseLine(m[1]);
    analysis.whole = true;
  } else if ((m = /^REALTIME VAL (-?\d+)/.exec(text))) {
    analysis.value = Number(m[1]);
  } else if ((m = /^Complexity: [\d.]+, [\d.]+ \| Depth: (\d+)-\d+ \| Time: (\d+)ms \| Node: (\d+)m/.exec(text))) {
    analysis.depth = Number(m[1]);
    analysis.timeMs = Number(m[2]);
    analysis.millions = Number(m[3]);
  } else if ((m = /^Speed: (\d+) \| Evaluation: (-?\d+)/.exec(text))) {
    analysis.speed = Number(m[1]) * 1000;
    analysis.value = Number(m[2]);
    analysis.final = true;
  } else if ((m = /^Bestline: (.*)$/.exec(text))) {
    analysis.line = parseLine(m[1]);
    analysis.whole = true;
  } else {
    return;
  }
  showAnalysis();
  render();
}

// The value in words, from the side to move's view of the think.
function valueWords(value, line, whole) {
  const side = toMove(), other = 3 - side;
  if (value >= SHOWN_WIN || value <= -SHOWN_WIN) {
    const winner = value > 0 ? side : other;
    // The best line runs to the five; the winner's moves in it are the
    // distance. The best move alone tells none.
    const own = !whole ? 0 : value > 0 ? Math.ceil(line.length / 2) : Math.floor(line.length / 2);
    return own > 0 ? `${NAMES[winner]} wins in ${own} move${own === 1 ? '' : 's'}`
                   : `${NAMES[winner]} has a forced win`;
  }
  const lead = value === 0 ? 'even' : `${NAMES[value > 0 ? side : other]} is better`;
  return `${value > 0 ? '+' : ''}${value} for ${NAMES[side]} (${lead})`;
}

function formatCount(n) {
  if (n >= 1e6) return (n / 1e6).toFixed(n >= 1e7 ? 0 : 1) + ' M';
  if (n >= 1e3) return (n / 1e3).toFixed(0) + ' k';
  return String(n);
}

function showAnalysis() {
  $('a-depth').textContent = analysis.depth === null ? '–' : String(analysis.depth);
  $('a-value').textContent = analysis.value === null ? '–' : valueWords(analysis.value, analysis.line, analysis.whole);
  const nodes = analysis.speed !== null ? (analysis.speed / 1000) * analysis.timeMs : analysis.millions * 1e6;
  $('a-nodes').textContent = analysis.depth === null ? '–' :
    (analysis.speed === null && analysis.millions === 0 ? 'under 1 M' : formatCount(nodes));
  const speed = analysis.speed !== null ? analysis.speed :
    (analysis.timeMs > 0 && analysis.millions > 0 ? (analysis.millions * 1e6 * 1000) / analysis.timeMs : null);
  $('a-speed').textContent = speed === null ? '–' : formatCount(speed) + ' nodes/s';
  $('a-line').textContent = analysis.line.length ? analysis.line.map((p) => key(p.x, p.y)).join('  ') : '–';
}

// ---------------------------------------------------------------- play
function engineColour() {
  return 3 - game.human;
}

// The search the next think uses, from the Search control: 0, 1 or 2.
function searchMode() {
  const v = $('search').value;
  return v === '0' ? 0 : v === '2' ? 2 : 1;
}

function analysisMode() {
  return $('analysis-mode').checked;
}

function playOn() {
  return $('playon').getAttribute('aria-pressed') === 'true';
}

function positionChanged() {
  engine.epoch++;
  engine.analyseAsked = analysisMode();
  game.forbidden = new Set();
  updateOutcome();
}

function playMove(x, y) {
  game.moves.push({ x, y });
  positionChanged();
  afterMove();
}

// What comes after a change of the position: the end, the engine's turn, or
// the player's.
function afterMove() {
  const want = wantedThink();
  if (game.over) {
    setStatus(game.over.draw ? 'The board is full: a draw.' :
              `${NAMES[game.over.winner]} wins with ${game.over.five.length === 5 ? 'five' : 'a line of ' + game.over.five.length} in a row.`, 'end');
  } else if (analysisMode()) {
    setStatus(`Analysis: ${NAMES[toMove()]} to move. Click to place stones; Stop ends the think.`);
  } else if (want === 'move') {
    setStatus(`Sorvex is thinking for ${NAMES[toMove()]}…`);
  } else if (want === 'analysis') {
    setStatus(`Analysing for ${NAMES[toMove()]}; Stop ends the think.`);
  } else {
    setStatus(`Your move (${NAMES[toMove()]}).`);
  }
  updateEngine();
}

function onPointClick(x, y) {
  if (!engine.ready) return setStatus('The engine is still loading.', 'warn');
  if (game.over) return setStatus('The game is over: start a new game or undo.', 'warn');
  if (stoneAt(x, y)) return setStatus(`Point ${key(x, y)} is taken.`, 'warn');
  if (isRenju() && toMove() === BLACK && game.forbidden.has(key(x, y)))
    return setStatus(`Point ${key(x, y)} is forbidden for Black under Renju (double three, double four or overline).`, 'warn');
  if (!analysisMode() && (thinking() || playOn()) && toMove() !== game.human)
    return setStatus('Wait for the engine\'s move.', 'warn');
  if (!analysisMode() && toMove() !== game.human)
    return setStatus(`It is ${NAMES[toMove()]}'s move: the engine's. Press Swap sides to take it.`, 'warn');
  playMove(x, y);
}

function newGame() {
  game.size = Number($('size').value);
  game.rule = Number($('rule').value);
  game.human = Number($('human').value);
  game.moves = [];
  engine.size = 0;  // a new engine game, with cleared tables
  $('playon').setAttribute('aria-pressed', 'false');
  clearAnalysis();
  buildBoard();
  positionChanged();
  afterMove();
}

function undo() {
  if (game.moves.length === 0) return;
  game.moves.pop();
  // Against the engine, take back to the player's own turn.
  if (!analysisMode() && !playOn() && game.moves.length > 0 && toMove() !== game.human) game.moves.pop();
  $('playon').setAttribute('aria-pressed', 'false');
  clearAnalysis();
  positionChanged();
  afterMove();
}

function swapSides() {
  game.human = engineColour();
  $('human').value = String(game.human);
  afterMove();
}

function togglePlayOn() {
  $('playon').setAttribute('aria-pressed', String(!playOn()));
  engine.thoughtAt = -1;
  afterMove();
}

function copyMoves() {
  $('moves').value = game.moves.map((m) => key(m.x, m.y)).join(' ');
  $('moves').select();
  if (navigator.clipboard) navigator.clipboard.writeText($('moves').value).catch(() => {});
  setStatus('Move list copied.');
}

// A pasted list: x,y pairs separated by spaces, lines or semicolons; a third
// number (a manager's x,y,who) is ignored.
function loadMoves() {
  const text = $('moves').value;
  const moves = [];
  const seen = new Set();
  const size = Number($('size').value);
  for (const m of text.matchAll(/(-?\d+)\s*,\s*(-?\d+)(?:\s*,\s*\d+)?/g)) {
    const x = Number(m[1]), y = Number(m[2]);
    if (x < 0 || y < 0 || x >= size || y >= size) return setStatus(`Point ${key(x, y)} is off the ${size} × ${size} board.`, 'warn');
    if (seen.has(key(x, y))) return setStatus(`Point ${key(x, y)} appears twice.`, 'warn');
    seen.add(key(x, y));
    moves.push({ x, y });
  }
  if (size !== game.size) engine.size = 0;
  game.size = size;
  game.rule = Number($('rule').value);
  game.moves = moves;
  buildBoard();
  clearAnalysis();
  positionChanged();
  afterMove();
  if (!game.over) setStatus(`Loaded ${moves.length} moves; ${NAMES[toMove()]} to move. ${$('status').textContent}`);
}

function setStatus(text, kind) {
  const s = $('status');
  s.textContent = text;
  s.className = kind || '';
}

// ---------------------------------------------------------------- drawing
// One unit per point; the board spans -1 .. size in both directions.
function el(name, attrs, parent) {
  const e = document.createElementNS(SVG_NS, name);
  for (const [k, v] of Object.entries(attrs)) e.setAttribute(k, v);
  if (parent) parent.appendChild(e);
  return e;
}

let layers = null;

function buildBoard() {
  const svg = $('board');
  const n = game.size;
  svg.replaceChildren();
  svg.setAttribute('viewBox', `-1.1 -1.1 ${n + 0.7} ${n + 0.7}`);
  const grid = el('g', { class: 'grid' }, svg);
  for (let i = 0; i < n; i++) {
    el('line', { x1: 0, y1: i, x2: n - 1, y2: i }, grid);
    el('line', { x1: i, y1: 0, x2: i, y2: n - 1 }, grid);
    el('text', { class: 'coord', x: i, y: -0.7 }, grid).textContent = i;
    el('text', { class: 'coord', x: -0.7, y: i }, grid).textContent = i;
  }
  const c = (n - 1) / 2, q = n === 15 ? 3 : 4;
  for (const [x, y] of [[c, c], [q, q], [n - 1 - q, q], [q, n - 1 - q], [n - 1 - q, n - 1 - q]])
    if (Number.isInteger(x)) el('circle', { class: 'star', cx: x, cy: y, r: 0.1 }, grid);
  layers = {};
  for (const name of ['forbid', 'stones', 'pv', 'marks', 'hits']) layers[name] = el('g', { class: name }, svg);
  // One transparent target per point, so that a click names its point.
  for (let x = 0; x < n; x++) {
    for (let y = 0; y < n; y++) {
      const r = el('rect', { x: x - 0.5, y: y - 0.5, width: 1, height: 1, fill: 'transparent',
                             'data-x': x, 'data-y': y, class: 'point' }, layers.hits);
      r.addEventListener('click', () => onPointClick(x, y));
    }
  }
}

function render() {
  if (!layers) return;
  for (const name of ['forbid', 'stones', 'pv', 'marks']) layers[name].replaceChildren();
  game.moves.forEach((m, i) => {
    el('circle', { class: 'stone ' + (colourOf(i) === BLACK ? 'black' : 'white'), cx: m.x, cy: m.y, r: 0.45,
                   'data-x': m.x, 'data-y': m.y }, layers.stones);
  });
  if (game.moves.length) {
    const last = game.moves[game.moves.length - 1];
    el('circle', { class: 'last', cx: last.x, cy: last.y, r: 0.18 }, layers.marks);
  }
  if (game.over && game.over.five)
    for (const p of game.over.five) el('circle', { class: 'win', cx: p.x, cy: p.y, r: 0.47 }, layers.marks);
  for (const k of game.forbidden) {
    const [x, y] = k.split(',').map(Number);
    const g = el('g', { class: 'forbid-mark', 'data-x': x, 'data-y': y }, layers.forbid);
    el('line', { x1: x - 0.2, y1: y - 0.2, x2: x + 0.2, y2: y + 0.2 }, g);
    el('line', { x1: x - 0.2, y1: y + 0.2, x2: x + 0.2, y2: y - 0.2 }, g);
  }
  const head = engine.pending[0];
  const live = head && head.kind === 'think' && !head.cancelled;
  if ($('show-line').checked && !game.over && (live || analysis.final)) {
    let colour = toMove();
    analysis.line.forEach((p, i) => {
      if (stoneAt(p.x, p.y)) return;
      const g = el('g', { class: 'pv-stone' }, layers.pv);
      el('circle', { class: colour === BLACK ? 'black stone' : 'white stone', cx: p.x, cy: p.y, r: 0.42 }, g);
      el('text', { x: p.x, y: p.y }, g).textContent = i + 1;
      colour = 3 - colour;
    });
  }
  $('undo').disabled = game.moves.length === 0;
  $('stop').disabled = !live;
}

// ---------------------------------------------------------------- start
function start() {
  if (!self.crossOriginIsolated) {
    setStatus('This page needs to be served with the Cross-Origin-Opener-Policy and ' +
              'Cross-Origin-Embedder-Policy headers (use the serve command of the README).', 'warn');
  }
  engine.worker = new Worker('sorvex-worker.js');
  engine.worker.onmessage = (e) => {
    const line = String(e.data);
    if (!engine.ready && line === 'OK') {
      engine.ready = true;
      document.body.dataset.engine = 'ready';
      afterMove();
      return;
    }
    engine.log.push(line);
    onEngineLine(line);
  };
  engine.worker.onerror = (e) => setStatus('The engine failed: ' + e.message, 'warn');
  send('START ' + game.size);
  engine.size = game.size;

  $('new').addEventListener('click', newGame);
  $('undo').addEventListener('click', undo);
  $('swap').addEventListener('click', swapSides);
  $('playon').addEventListener('click', togglePlayOn);
  $('analyse').addEventListener('click', () => {
    engine.analyseAsked = true;
    engine.thoughtAt = -1;
    afterMove();
  });
  // Stop keeps the think's result: its last lines still fill the analysis.
  $('stop').addEventListener('click', () => { if (thinking()) send('sxstop'); });
  $('analysis-mode').addEventListener('change', () => {
    engine.analyseAsked = analysisMode();
    engine.thoughtAt = -1;
    afterMove();
  });
  $('show-line').addEventListener('change', render);
  $('copy').addEventListener('click', copyMoves);
  $('load').addEventListener('click', loadMoves);
  for (const id of ['size', 'rule']) $(id).addEventListener('change', newGame);
  $('human').addEventListener('change', () => {
    game.human = Number($('human').value);
    afterMove();
  });
  buildBoard();
  render();
}

start();
