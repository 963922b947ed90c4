// The playground: a song text edited with the compiler's diagnostics as you type,
// played by the engine in an AudioWorklet, drawn over time, shared as a link and
// exported. Everything runs in the page; nothing is fetched but these files.
import { compileModule, floatScale, instantiate } from './tickwave.mjs';
import { songFromFragment, songLinkFragment } from './song-link.mjs';
import { wavFile } from './wav-file.mjs';
import { createTickwaveNode, renderOffline } from './worklet-node.mjs';

const $ = (id) => document.getElementById(id);
const rate = 44100;
const pageOpened = performance.timeOrigin;

const state = {
  tw: null,
  module: null,
  compiled: null,      // the last text that compiled: {text, image, bars, length, notes}
  checked: null,       // the last text compiled, whether it compiled or not
  solo: 0,             // channel masks
  mute: 0,
  context: null,
  node: null,
  report: null,        // the worklet's last report
  levels: new Float32Array(16),
  flashes: new Float32Array(16),
  firstSound: null,    // ms from opening the page to the first rendered quantum
};

// ---- The editor: syntax colours, line numbers and the diagnostics at their lines.

const keywords = /\b(tickwave|song|tempo|bpm|ticks|per|row|rows|bar|bars|beat|beats|instrument|preset|pattern|track|end|play|at|ramp|to|over|every|velocity|length|stream|count|noteon|noteoff|param)\b/;
const token = /(#.*$)|("(?:[^"\\]|\\.)*")|(\b[A-G][-#b]?-?\d+(?::\d+)?(?:\+[A-G][-#b]?-?\d+)*\b)|(\b(?:tickwave|song|tempo|bpm|ticks|per|row|rows|bar|bars|beat|beats|instrument|preset|pattern|track|end|play|at|ramp|to|over|every|velocity|length|stream|count|noteon|noteoff|param)\b)|([-+]?\b\d+(?:\.\d+)?\b)/g;

const escapeHtml = (s) => s.replace(/[&<>]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;' })[c]);

function highlightLine(line) {
  let html = '';
  let at = 0;
  for (const m of line.matchAll(token)) {
    html += escapeHtml(line.slice(at, m.index));
    const cls = m[1] ? 'cmt' : m[2] ? 'str' : m[3] ? 'note' : m[4] ? 'kw' : 'num';
    html += `<span class="${cls}">${escapeHtml(m[0])}</span>`;
    at = m.index + m[0].length;
  }
  return html + escapeHtml(line.slice(at));
}

function drawEditor(text, errorLines) {
  const lines = text.split('\n');
  $('highlight').innerHTML = lines.map((l, i) => {
    const html = highlightLine(l) || ' ';
    return errorLines.has(i + 1) ? `<span class="line-error">${html}</span>` : html;
  }).join('\n') + '\n';
  $('gutter').innerHTML = lines.map((_, i) => (errorLines.has(i + 1) ? `<span class="error">${i + 1}</span>` : `${i + 1}`)).join('\n') + '\n';
}

function showDiagnostics(outcome) {
  const list = $('diagnostics');
  list.replaceChildren();
  const items = [...outcome.errors.map((d) => [d, 'error']), ...outcome.warnings.map((d) => [d, 'warning'])];
  if (items.length === 0) {
    const li = document.createElement('li');
    li.className = 'ok';
    li.textContent = `compiles: ${outcome.image.length} bytes`;
    list.append(li);
  }
  for (const [d, kind] of items) {
    const li = document.createElement('li');
    li.className = kind;
    li.textContent = d.line ? `${d.line}:${d.column}: ${d.message}` : d.text;
    li.dataset.line = d.line;
    li.dataset.column = d.column;
    li.addEventListener('click', () => goTo(d.line, d.column));
    list.append(li);
  }
}

// Puts the caret at a line and column (both from 1; the column counts bytes,
// which for the format's ASCII words are characters).
function goTo(line, column) {
  const editor = $('editor');
  const lines = editor.value.split('\n');
  let at = 0;
  for (let i = 0; i < line - 1 && i < lines.length; ++i) at += lines[i].length + 1;
  at += Math.max(0, column - 1);
  editor.focus();
  editor.setSelectionRange(at, at);
}

function compileText() {
  const text = $('editor').value;
  const outcome = state.tw.check(text, 'song.twsong');
  drawEditor(text, new Set(outcome.errors.map((e) => e.line)));
  showDiagnostics(outcome);
  if (outcome.image) {
    const player = state.tw.createPlayer(1);
    player.load(outcome.image);
    state.compiled = { text, image: outcome.image, bars: outcome.bars, length: player.length, notes: player.songNotes() };
    player.dispose();
    drawTimeline();
  }
  state.checked = text;
  return outcome;
}

let compileTimer = 0;
function textChanged() {
  clearTimeout(compileTimer);
  compileTimer = setTimeout(compileText, 120);
}

function syncScroll() {
  const editor = $('editor');
  $('highlight').scrollTop = editor.scrollTop;
  $('highlight').scrollLeft = editor.scrollLeft;
  $('gutter').scrollTop = editor.scrollTop;
}

function setText(text) {
  $('editor').value = text;
  $('editor').scrollTop = 0;
  compileText();
}

// ---- Where to play: bars of the text, the range and the loop.

function songEnd() {
  return state.compiled.length + state.tw.tailFrames;
}

function barFrame(input, fallback) {
  const bar = parseInt($(input).value, 10);
  const bars = state.compiled.bars;
  if (!Number.isFinite(bar) || bars.length === 0) return fallback;
  return bars[Math.min(bar, bars.length) - 1] ?? fallback;
}

function range() {
  const from = barFrame('from-bar', 0);
  const to = barFrame('to-bar', null);
  return { from, to: to !== null && to > from ? to : null };
}

// A loop without an end runs to the end of the bar of the song's last event.
function loopEnd() {
  const { to } = range();
  if (to !== null) return to;
  const next = state.compiled.bars.find((b) => b > state.compiled.length);
  return next ?? songEnd();
}

function heardMask() {
  return (state.solo ? state.solo : 0xffff) & ~state.mute & 0xffff;
}

// ---- Playing.

async function play() {
  if (!state.compiled) return;
  if (!state.context) {
    state.context = new AudioContext({ sampleRate: rate, latencyHint: 'interactive' });
  }
  await state.context.resume();
  stop();
  const { from, to } = range();
  const loop = $('loop').checked ? { from, to: loopEnd() } : null;
  const node = await createTickwaveNode(state.context, state.module, {
    image: state.compiled.image,
    heard: heardMask(),
    from,
    loop,
    end: loop ? Infinity : (to ?? songEnd()),
  });
  node.port.onmessage = (event) => received(event.data);
  node.connect(state.context.destination);
  state.node = node;
  state.report = { position: from, time: state.context.currentTime };
  setStatus(state.context.state === 'running' ? 'playing' : 'click anywhere to hear the song');
}

function stop() {
  if (!state.node) return;
  state.node.port.postMessage({ type: 'stop' });
  state.node.disconnect();
  state.node = null;
  state.report = null;
}

function received(message) {
  if (message.type === 'report') {
    if (state.firstSound === null) {
      state.firstSound = performance.now();
      document.body.dataset.firstSoundMs = String(Math.round(state.firstSound));
    }
    state.report = message;
    for (let c = 0; c < 16; ++c) state.levels[c] = Math.max(state.levels[c] * 0.85, message.levels[c]);
    for (let i = 0; i < message.notes.length; i += 4) if (message.notes[i + 3]) state.flashes[message.notes[i + 1]] = 1;
    document.body.dataset.position = String(message.position);
  } else if (message.type === 'ended') {
    setStatus('ended');
  } else if (message.type === 'error') {
    setStatus(`the player: ${message.message}`, true);
  }
}

// The frame heard now: the last report moved on by the time since, less the output's latency.
function heardFrame() {
  if (!state.report || !state.context) return 0;
  const latency = (state.context.outputLatency || 0) + (state.context.baseLatency || 0);
  const since = state.context.currentTime - (state.report.time ?? state.context.currentTime);
  return Math.max(0, state.report.position + (since - latency) * rate);
}

function sendHeard() {
  if (state.node) state.node.port.postMessage({ type: 'heard', mask: heardMask() });
  document.querySelectorAll('.strip').forEach((strip, c) => {
    strip.querySelector('.solo').classList.toggle('on', Boolean(state.solo & (1 << c)));
    strip.querySelector('.mute').classList.toggle('on', Boolean(state.mute & (1 << c)));
  });
}

// ---- Pictures: the tracks over time with the play position, and the meters.

let timelineLayer = null;

function drawTimeline() {
  const canvas = $('timeline');
  const width = canvas.width;
  const rowHeight = canvas.height / 16;
  const layer = document.createElement('canvas');
  layer.width = width;
  layer.height = canvas.height;
  const g = layer.getContext('2d');
  g.fillStyle = '#101216';
  g.fillRect(0, 0, width, canvas.height);
  const end = songEnd();
  const x = (frame) => (frame / end) * width;
  g.strokeStyle = '#262b35';
  for (const bar of state.compiled.bars) {
    g.beginPath();
    g.moveTo(x(bar) + 0.5, 0);
    g.lineTo(x(bar) + 0.5, canvas.height);
    g.stroke();
  }
  // Each note from its note-on to the next note-off of the same note on its channel.
  const open = new Map();
  const events = [...state.compiled.notes].sort((a, b) => a.tick - b.tick || a.isOn - b.isOn);
  const notesOf = Array.from({ length: 16 }, () => []);
  for (const e of events) {
    const key = e.channel * 256 + e.note;
    if (e.isOn) {
      if (open.has(key)) notesOf[e.channel].push([open.get(key), e.tick, e.note]);
      open.set(key, e.tick);
    } else if (open.has(key)) {
      notesOf[e.channel].push([open.get(key), e.tick, e.note]);
      open.delete(key);
    }
  }
  for (const [key, tick] of open) notesOf[Math.floor(key / 256)].push([tick, state.compiled.length / 64, key % 256]);
  for (let c = 0; c < 16; ++c) {
    const hue = (c * 47) % 360;
    g.fillStyle = `hsl(${hue} 65% 60%)`;
    for (const [on, off, note] of notesOf[c]) {
      const y = c * rowHeight + rowHeight - 2 - ((note % 48) / 48) * (rowHeight - 3);
      g.fillRect(x(on * 64), y, Math.max(1, x((off - on) * 64)), 2);
    }
  }
  timelineLayer = layer;
}

function animate() {
  const canvas = $('timeline');
  const g = canvas.getContext('2d');
  if (timelineLayer) g.drawImage(timelineLayer, 0, 0);
  if (state.compiled && state.node) {
    const frame = heardFrame();
    const px = (frame / songEnd()) * canvas.width;
    g.fillStyle = '#5fb3ff';
    g.fillRect(px, 0, 2, canvas.height);
    $('position').textContent = formatTime(frame);
  }
  document.querySelectorAll('.strip').forEach((strip, c) => {
    const db = 20 * Math.log10(state.levels[c] || 1e-9);
    strip.querySelector('.meter div').style.width = `${Math.max(0, Math.min(100, (db + 60) * (100 / 60)))}%`;
    strip.classList.toggle('lit', state.flashes[c] > 0.3);
    state.flashes[c] *= 0.9;
    state.levels[c] *= 0.97;
  });
  requestAnimationFrame(animate);
}

function formatTime(frame) {
  const seconds = frame / rate;
  const m = Math.floor(seconds / 60);
  return `${m}:${(seconds - 60 * m).toFixed(3).padStart(6, '0')}`;
}

function buildStrips() {
  const box = $('channels');
  for (let c = 0; c < 16; ++c) {
    const strip = document.createElement('div');
    strip.className = 'strip';
    strip.innerHTML = `<span class="name">${c}</span><button class="solo" title="solo">S</button> <button class="mute" title="mute">M</button><div class="meter"><div></div></div>`;
    strip.querySelector('.solo').addEventListener('click', () => { state.solo ^= 1 << c; sendHeard(); });
    strip.querySelector('.mute').addEventListener('click', () => { state.mute ^= 1 << c; sendHeard(); });
    box.append(strip);
  }
}

// ---- Levels, links and exports.

function rangeFrames() {
  const { from, to } = range();
  return { from, frames: (to ?? songEnd()) - from };
}

function measureLevels() {
  const { from, frames } = rangeFrames();
  $('levels').textContent = 'measuring…';
  setTimeout(() => {
    const player = state.tw.createPlayer();
    try {
      player.load(state.compiled.image);
      player.setHeardChannels(heardMask());
      player.seek(from);
      const r = player.levelReport(frames);
      const db = (v) => (Number.isFinite(v) ? `${v >= 0 ? '+' : ''}${v.toFixed(1)}` : '-inf');
      $('levels').textContent = `sample peak ${db(r.samplePeakDb)} dBFS, true peak ${db(r.truePeakDb)} dBFS, ` +
        `${db(r.loudnessLufs)} LUFS, RMS ${db(r.rmsDb)} dBFS, ${r.clipped} samples clipped`;
    } finally {
      player.dispose();
    }
  }, 0);
}

// The 16-bit samples of `tickwave render` for the range, through the channels heard.
function renderWav(heard) {
  const { from, frames } = rangeFrames();
  const player = state.tw.createPlayer();
  try {
    player.load(state.compiled.image);
    player.setHeardChannels(heard);
    player.seek(from);
    return wavFile(player.renderS16(frames));
  } finally {
    player.dispose();
  }
}

function download(name, bytes, type) {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

function exportStems() {
  const sounding = new Set(state.compiled.notes.filter((n) => n.isOn).map((n) => n.channel));
  for (const c of [...sounding].sort((a, b) => a - b)) {
    download(`${String(c).padStart(2, '0')}.wav`, renderWav(1 << c), 'audio/wav');
  }
}

async function makeLink() {
  const fragment = await songLinkFragment($('editor').value);
  history.replaceState(null, '', fragment);
  $('link').value = location.href;
  try {
    await navigator.clipboard.writeText(location.href);
    setStatus('link copied');
  } catch {
    setStatus('link made');
  }
}

function setStatus(text, broken = false) {
  $('status').textContent = text;
  $('status').classList.toggle('broken', broken);
}

// ---- What to start from: the built-in song, the presets, the docs' examples.

async function docExamples() {
  const examples = [];
  for (const doc of ['song-format.md', 'sound-design.md']) {
    try {
      const text = await (await fetch(`docs/${doc}`)).text();
      let block = null;
      for (const line of text.split('\n')) {
        if (line.startsWith('```')) {
          if (block !== null && block.startsWith('tickwave song 1\n')) examples.push({ name: `${doc} #${examples.length + 1}`, text: block });
          block = block === null ? '' : null;
        } else if (block !== null) {
          block += line + '\n';
        }
      }
    } catch {
      // The page works without the docs beside it.
    }
  }
  return examples;
}

async function fillStart() {
  const select = $('start');
  const starts = [{ name: 'the built-in song', text: state.tw.builtinSongText() }];
  for (const p of state.tw.presets()) starts.push({ name: `preset ${p.name}: ${p.description}`, text: p.text });
  for (const e of await docExamples()) starts.push({ name: `example ${e.name}`, text: e.text });
  select.replaceChildren(...starts.map((s, i) => new Option(s.name, String(i))));
  select.addEventListener('change', () => {
    stop();
    setText(starts[Number(select.value)].text);
  });
}

// ---- Start-up.

async function main() {
  buildStrips();
  state.module = await compileModule();
  state.tw = instantiate(state.module);
  let text = state.tw.builtinSongText();
  let fromLink = false;
  try {
    const linked = await songFromFragment(location.hash);
    if (linked) {
      text = linked.text;
      fromLink = true;
    }
  } catch (error) {
    setStatus(error.message, true);
  }
  const editor = $('editor');
  editor.addEventListener('input', textChanged);
  editor.addEventListener('scroll', syncScroll);
  $('play').addEventListener('click', play);
  $('stop').addEventListener('click', () => { stop(); setStatus('stopped'); });
  $('measure').addEventListener('click', measureLevels);
  $('make-link').addEventListener('click', makeLink);
  $('export-wav').addEventListener('click', () => download('song.wav', renderWav(heardMask()), 'audio/wav'));
  $('export-stems').addEventListener('click', exportStems);
  $('export-image').addEventListener('click', () => download('song.bin', state.compiled.image, 'application/octet-stream'));
  $('export-text').addEventListener('click', () => download('song.twsong', editor.value, 'text/plain'));
  $('editor').value = text;
  const outcome = compileText();
  if (!$('status').classList.contains('broken')) setStatus(fromLink && !outcome.image ? 'the linked song does not compile' : 'ready');
  requestAnimationFrame(animate);
  fillStart();
  document.body.dataset.ready = 'true';
  // A link plays when opened; where the browser waits for a gesture, on the first one.
  if (fromLink && outcome.image) {
    await play();
    if (state.context.state !== 'running') {
      const resume = () => state.context.resume().then(() => setStatus('playing'));
      document.addEventListener('pointerdown', resume, { once: true });
      document.addEventListener('keydown', resume, { once: true });
    }
  }
}

// For the tests and for tools in the page's console.
window.tickwavePlayground = { state, compileText, play, stop, renderOffline: (image, frames, options) => renderOffline(state.module, image, frames, options), renderWav, makeLink, heardFrame, songFromFragment };

main().catch((error) => setStatus(`the engine did not start: ${error.message}`, true));
