// The songs every web test plays and what the native tools make of them: the
// song text fixtures, the docs' song examples, the golden renders' fixture songs,
// the heaviest load and the built-in song, with `tickwave render --float`,
// `tickwave render` and `tickwave compile` run on them.
// Environment: TICKWAVE (the native tool), TICKWAVE_SOURCE_DIR, TICKWAVE_FIXTURE_WRITER
// (tickwave_write_fixture_images), TICKWAVE_WEB_DIR (the built web folder).
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

export const tool = process.env.TICKWAVE;
export const sourceDir = process.env.TICKWAVE_SOURCE_DIR;
export const webDir = process.env.TICKWAVE_WEB_DIR;

export function workDir(name) {
  return fs.mkdtempSync(path.join(os.tmpdir(), `tickwave-${name}-`));
}

// The fenced blocks of a Markdown file that are whole song texts.
function songBlocks(file) {
  const blocks = [];
  let block = null;
  for (const line of fs.readFileSync(file, 'utf8').split('\n')) {
    if (line.startsWith('```')) {
      if (block !== null && block.startsWith('tickwave song 1\n')) blocks.push(block);
      block = block === null ? '' : null;
    } else if (block !== null) {
      block += line + '\n';
    }
  }
  return blocks;
}

// Every song: {name, file (a .twsong or .bin in dir), seconds (null: the whole song and its tail)}.
export function allSongs(dir) {
  const songs = [];
  const texts = path.join(sourceDir, 'tests/fixtures/songtext');
  for (const f of fs.readdirSync(texts).filter((f) => f.endsWith('.twsong')).sort()) {
    songs.push({ name: f, file: path.join(texts, f), seconds: null });
  }
  for (const doc of ['song-format.md', 'sound-design.md']) {
    songBlocks(path.join(sourceDir, 'docs', doc)).forEach((text, i) => {
      const file = path.join(dir, `${doc}-${i}.twsong`);
      fs.writeFileSync(file, text);
      songs.push({ name: `${doc}#${i}`, file, seconds: null });
    });
  }
  execFileSync(process.env.TICKWAVE_FIXTURE_WRITER, [dir]);
  for (const line of fs.readFileSync(path.join(dir, 'fixtures.txt'), 'utf8').trim().split('\n')) {
    const [name, seconds] = line.split(' ');
    songs.push({ name, file: path.join(dir, `${name}.bin`), seconds: Number(seconds) });
  }
  songs.push({ name: 'built-in song', file: null, seconds: null });
  return songs;
}

// The data chunk of a WAV file, and its format chunk.
export function wavChunks(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const chunks = {};
  for (let at = 12; at + 8 <= bytes.length;) {
    const id = String.fromCharCode(...bytes.subarray(at, at + 4));
    const size = view.getUint32(at + 4, true);
    chunks[id] = bytes.subarray(at + 8, at + 8 + size);
    at += 8 + size + (size & 1);
  }
  return chunks;
}

function renderArgs(song, out, extra) {
  const args = ['render'];
  if (song.file) args.push(song.file);
  args.push('-o', out, ...extra);
  if (song.seconds !== null) args.push('--seconds', String(song.seconds));
  return args;
}

// `tickwave render --float`: the samples, interleaved.
export function nativeFloatRender(song, dir) {
  const out = path.join(dir, 'native-float.wav');
  execFileSync(tool, renderArgs(song, out, ['--float']), { stdio: ['ignore', 'ignore', 'pipe'] });
  const data = wavChunks(fs.readFileSync(out)).data;
  return new Float32Array(data.buffer.slice(data.byteOffset, data.byteOffset + data.byteLength));
}

// `tickwave render`'s whole 16-bit WAV file.
export function nativeWav(song, dir, extra = []) {
  const out = path.join(dir, 'native.wav');
  execFileSync(tool, renderArgs(song, out, extra), { stdio: ['ignore', 'ignore', 'pipe'] });
  return new Uint8Array(fs.readFileSync(out));
}

// `tickwave compile`: {image} or {errors: its standard error}, run in the text's folder
// on its bare name, so that the messages name the file as the web compiler is told to.
export function nativeCompile(file) {
  const out = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'tickwave-compile-')), 'song.bin');
  const run = spawnSync(tool, ['compile', path.basename(file), '-o', out], { cwd: path.dirname(file) });
  if (run.status !== 0) return { errors: run.stderr.toString() };
  return { image: new Uint8Array(fs.readFileSync(out)) };
}

// `tickwave decompile` of an image file, or of the built-in song for null.
export function nativeDecompile(file) {
  return execFileSync(tool, file ? ['decompile', file] : ['decompile'], { maxBuffer: 1 << 28 }).toString();
}

// The song's image as the web module gets it: compiled from its text by the module.
export function songImage(tw, song) {
  if (!song.file) return tw.builtinSong();
  if (song.file.endsWith('.bin')) return new Uint8Array(fs.readFileSync(song.file));
  return tw.compile(fs.readFileSync(song.file, 'utf8'), path.basename(song.file));
}

// Frames `tickwave render` writes: the seconds asked, or the song and 5 s of tail.
// A song whose last event lies past ten minutes (an event at the last tick of a
// stream) is asked for its first 10 s instead.
export function renderFrames(tw, song, image) {
  if (song.seconds === null && tw.songLength(image) > 600 * tw.sampleRate) song.seconds = 10;
  if (song.seconds !== null) return Math.round(song.seconds * tw.sampleRate);
  return tw.songLength(image) + tw.tailFrames;
}

// Where two sample arrays first differ, or -1 (bit for bit: NaNs and signed zeros count).
export function firstDifference(a, b) {
  const x = new Uint32Array(a.buffer, a.byteOffset, a.length);
  const y = new Uint32Array(b.buffer, b.byteOffset, b.length);
  if (x.length !== y.length) return Math.min(x.length, y.length);
  for (let i = 0; i < x.length; ++i) if (x[i] !== y[i]) return i;
  return -1;
}
