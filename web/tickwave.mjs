// tickwave for web programs: the engine and the song text compiler of tickwave.wasm
// (the file beside this one), in the browser, in an AudioWorklet and in node.
//
//   import loadTickwave from './tickwave.mjs';
//   const tw = await loadTickwave();
//   const image = tw.compile(text);           // a Uint8Array; throws the diagnostics
//   const lr = tw.render(image, 44100);       // a Float32Array: left, right, ... = `render --float`

export const sampleRate = 44100;  // frames per second
export const blockFrames = 64;    // the engine's block: one tick of the song
export const tailFrames = 220500; // `tickwave render` plays 5 s past the last event

// Float samples at the engine units' scale: a level in engine units times this is
// a level of the float output, 1.0 its full scale.
export const floatScale = 10000000 / 32768;

// The compiled WebAssembly module, read from beside this file (fetched in a page,
// read from disk in node). A compiled module can be posted to an AudioWorklet, whose
// scope has no URL, so the address is made only here.
export async function compileModule(url = new URL('./tickwave.wasm', import.meta.url)) {
  if (typeof process === 'object' && process.versions && process.versions.node && url.protocol === 'file:') {
    const { readFile } = await import('node:fs/promises');
    return WebAssembly.compile(await readFile(url));
  }
  const response = await fetch(url);
  if (!response.ok) throw new Error(`tickwave.wasm: ${response.status} ${response.statusText}`);
  // Compiled while it downloads where the server names it application/wasm.
  if (response.headers.get('Content-Type') === 'application/wasm' && WebAssembly.compileStreaming) {
    return WebAssembly.compileStreaming(response);
  }
  return WebAssembly.compile(await response.arrayBuffer());
}

// UTF-8, with or without TextEncoder (an AudioWorklet's scope has none).
function encodeUtf8(text) {
  if (typeof TextEncoder === 'function') return new TextEncoder().encode(text);
  return Uint8Array.from(unescape(encodeURIComponent(text)), (c) => c.charCodeAt(0));
}

function decodeUtf8(bytes) {
  if (typeof TextDecoder === 'function') return new TextDecoder().decode(bytes);
  let binary = '';
  for (const b of bytes) binary += String.fromCharCode(b);
  return decodeURIComponent(escape(binary));
}

// The module needs nothing from its host but a note when its memory grows; any
// other call it might make (it makes none) ends the call with an error.
function importsFor(module) {
  const imports = {};
  for (const { module: space, name, kind } of WebAssembly.Module.imports(module)) {
    if (kind !== 'function') continue;
    imports[space] ??= {};
    imports[space][name] = name === 'emscripten_notify_memory_growth' ? () => {} : () => {
      throw new Error(`tickwave.wasm called ${space}.${name}`);
    };
  }
  return imports;
}

// One diagnostic line, `file:line:column: message`, as an object.
function parseDiagnostic(line) {
  const m = /^(.*?):(\d+):(\d+): (.*)$/.exec(line);
  if (!m) return { file: '', line: 0, column: 0, message: line, text: line };
  return { file: m[1], line: Number(m[2]), column: Number(m[3]), message: m[4], text: line };
}

function diagnosticLines(text) {
  return text.split('\n').filter((l) => l.length > 0);
}

// The interface over an instantiated module; synchronous, for an AudioWorklet.
export function instantiate(module) {
  const instance = new WebAssembly.Instance(module, importsFor(module));
  const w = instance.exports;
  w._initialize();
  const memory = w.memory;
  let views = null;
  // Typed views of the memory, made again only after it grew.
  const heap = () => {
    if (!views || views.buffer !== memory.buffer) {
      const b = memory.buffer;
      views = { buffer: b, u8: new Uint8Array(b), f32: new Float32Array(b), i32: new Int32Array(b), f64: new Float64Array(b) };
    }
    return views;
  };

  function withBytes(bytes, call) {
    const at = w.malloc(Math.max(1, bytes.length));
    if (!at) throw new Error('out of memory');
    try {
      heap().u8.set(bytes, at);
      return call(at, bytes.length);
    } finally {
      w.free(at);
    }
  }
  const resultBytes = () => heap().u8.slice(w.tw_result_data(), w.tw_result_data() + w.tw_result_size());
  const resultText = () => decodeUtf8(resultBytes());
  const warningText = () => decodeUtf8(heap().u8.slice(w.tw_warnings_data(), w.tw_warnings_data() + w.tw_warnings_size()));

  // A compile's whole outcome: the image (or null), the errors and the warnings.
  function check(text, fileName = 'song.twsong') {
    const name = encodeUtf8(fileName + '\0');
    return withBytes(name, (namePtr) => withBytes(encodeUtf8(text), (at, size) => {
      if (w.tw_compile(at, size, namePtr)) {
        const image = resultBytes();
        return { image, errors: [], warnings: diagnosticLines(warningText()).map(parseDiagnostic), bars: barFrames(image) };
      }
      return { image: null, errors: diagnosticLines(resultText()).map(parseDiagnostic), warnings: [] };
    }));
  }

  // The frames at which the bars of the text just compiled start, to the end of the
  // song's tail; empty for a text without rows.
  function barFrames(image) {
    const end = songLength(image) + tailFrames;
    const bars = [];
    for (let bar = 1; ; ++bar) {
      const frame = w.tw_bar_frame(bar);
      if (frame < 0 || frame > end) break;
      bars.push(frame);
    }
    return bars;
  }

  function compile(text, fileName = 'song.twsong') {
    const outcome = check(text, fileName);
    if (!outcome.image) {
      const error = new Error(outcome.errors.map((e) => e.text).join('\n'));
      error.diagnostics = outcome.errors;
      throw error;
    }
    return outcome.image;
  }

  function decompile(image) {
    return withBytes(image, (at, size) => {
      if (!w.tw_decompile(at, size)) throw new Error(resultText());
      return resultText();
    });
  }

  function bytesAt(fn) {
    const sizeAt = w.malloc(4);
    const at = fn(sizeAt);
    const size = heap().i32[sizeAt >> 2];
    w.free(sizeAt);
    return heap().u8.slice(at, at + size);
  }

  // A player: the streaming engine, as the AudioWorklet runs it.
  class Player {
    constructor(maxFrames = 4096) {
      this.handle = w.tw_player_create();
      this.maxFrames = maxFrames;
      this.buffer = w.malloc(8 * maxFrames);
      if (!this.handle || !this.buffer) throw new Error('out of memory');
    }
    // Loads a song image; throws why it was refused.
    load(image) {
      withBytes(image, (at, size) => {
        if (!w.tw_player_load(this.handle, at, size)) throw new Error(resultText());
      });
    }
    get length() { return w.tw_player_length(this.handle); }
    get position() { return w.tw_player_position(this.handle); }
    seek(frame) { w.tw_player_seek(this.handle, frame); }
    setHeardChannels(mask) { w.tw_player_set_heard(this.handle, mask); }
    setLoop(from, to) {
      if (!w.tw_player_set_loop(this.handle, from, to)) throw new Error('out of memory');
    }
    // Renders frames (at most maxFrames) into left and right; allocates nothing.
    renderInto(left, right, frames) {
      w.tw_player_render(this.handle, this.buffer, frames);
      const f32 = heap().f32;
      const base = this.buffer >> 2;
      for (let i = 0; i < frames; ++i) {
        left[i] = f32[base + 2 * i];
        right[i] = f32[base + 2 * i + 1];
      }
    }
    // The next frames as 16-bit samples, interleaved: those of `tickwave render`.
    renderS16(frames) {
      const lr = new Int16Array(2 * frames);
      const at = w.malloc(4 * this.maxFrames);
      if (!at) throw new Error('out of memory');
      try {
        for (let done = 0; done < frames;) {
          const n = Math.min(this.maxFrames, frames - done);
          w.tw_player_render_s16(this.handle, at, n);
          lr.set(new Int16Array(memory.buffer, at, 2 * n), 2 * done);
          done += n;
        }
      } finally {
        w.free(at);
      }
      return lr;
    }
    // The levels of the next frames, as `tickwave render` reports them.
    levelReport(frames) {
      if (!w.tw_player_level_report(this.handle, frames)) throw new Error(resultText());
      const [samplePeakDb, truePeakDb, loudnessLufs, rmsDb, clipped] = resultText().split(' ').map(Number);
      return { samplePeakDb, truePeakDb, loudnessLufs, rmsDb, clipped };
    }
    // The loaded song's notes: [{tick, channel, note, isOn}] by stream.
    songNotes() {
      w.tw_player_song_notes(this.handle);
      const bytes = resultBytes();
      const fields = new Int32Array(bytes.buffer, bytes.byteOffset, bytes.length >> 2);
      const notes = [];
      for (let i = 0; i < fields.length; i += 4) {
        notes.push({ tick: fields[i], channel: fields[i + 1], note: fields[i + 2], isOn: fields[i + 3] });
      }
      return notes;
    }
    // Renders frames into interleaved samples, left then right, from offset on.
    renderInterleaved(lr, frames, offset = 0) {
      for (let done = 0; done < frames;) {
        const n = Math.min(this.maxFrames, frames - done);
        w.tw_player_render(this.handle, this.buffer, n);
        lr.set(heap().f32.subarray(this.buffer >> 2, (this.buffer >> 2) + 2 * n), offset + 2 * done);
        done += n;
      }
    }
    // The notes dispatched since the last call: calls visit(frame, channel, note, isOn).
    takeNotes(visit) {
      const count = w.tw_player_note_count(this.handle);
      const at = w.tw_player_notes(this.handle);
      const { f64, i32 } = heap();
      for (let n = 0; n < count; ++n) {
        const base = at + 24 * n;
        visit(f64[base >> 3], i32[(base + 8) >> 2], i32[(base + 12) >> 2], i32[(base + 16) >> 2]);
      }
      w.tw_player_clear_notes(this.handle);
    }
    // Each channel's peak since the last call, at the float output's scale, into levels (16).
    takeLevels(levels) {
      const f32 = heap().f32;
      const base = w.tw_player_levels(this.handle) >> 2;
      for (let c = 0; c < 16; ++c) levels[c] = f32[base + c] * floatScale;
      w.tw_player_clear_levels(this.handle);
    }
    dispose() {
      w.free(this.buffer);
      w.tw_player_destroy(this.handle);
      this.handle = 0;
    }
  }

  // frames of the song from its first tick: the samples of `tickwave render --float`.
  function render(image, frames, { heard = 0xffff } = {}) {
    const player = new Player();
    try {
      player.load(image);
      player.setHeardChannels(heard);
      const lr = new Float32Array(2 * frames);
      player.renderInterleaved(lr, frames);
      return lr;
    } finally {
      player.dispose();
    }
  }

  // Frames to the song's last event (`render` adds tailFrames).
  function songLength(image) {
    const player = new Player(1);
    try {
      player.load(image);
      return player.length;
    } finally {
      player.dispose();
    }
  }

  function presets() {
    const list = [];
    for (let i = 0; i < w.tw_preset_count(); ++i) {
      w.tw_preset_name(i);
      const [name, description] = resultText().split('\t');
      w.tw_preset_song(i);
      list.push({ name, description, text: resultText() });
    }
    return list;
  }

  return {
    module,
    check,
    compile,
    decompile,
    render,
    songLength,
    Player,
    createPlayer: (maxFrames) => new Player(maxFrames),
    builtinSong: () => bytesAt((sizeAt) => w.tw_builtin_song(sizeAt)),
    builtinSongText: () => decodeUtf8(bytesAt((sizeAt) => w.tw_builtin_song_text(sizeAt))),
    presets,
    sampleRate,
    blockFrames,
    tailFrames,
  };
}

// Loads tickwave.wasm (or the compiled module given) and returns its interface.
export default async function loadTickwave({ module } = {}) {
  return instantiate(module ?? (await compileModule()));
}
