// tickwave.mjs in node: every song compiles to the native compiler's image,
// decompiles to the native decompiler's text and renders to the samples of
// `tickwave render --float`, bit for bit; faulty and hostile texts are refused with
// the native compiler's very messages.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import {
  allSongs, firstDifference, nativeCompile, nativeDecompile, nativeFloatRender, renderFrames, songImage,
  webDir, workDir,
} from './native_songs.mjs';

const { default: loadTickwave } = await import(path.join(webDir, 'tickwave.mjs'));
const tw = await loadTickwave();
const dir = workDir('module');
const songs = allSongs(dir);

test('every song renders to the samples of tickwave render --float', () => {
  for (const song of songs) {
    const image = songImage(tw, song);
    const web = tw.render(image, renderFrames(tw, song, image));
    const native = nativeFloatRender(song, dir);
    const at = firstDifference(web, native);
    assert.equal(at, -1, `${song.name}: differs at sample ${at} of ${native.length} (frame ${at >> 1})`);
  }
});

test('every song text compiles to the native image, every image decompiles to the native text', () => {
  for (const song of songs.filter((s) => s.file)) {
    const native = song.file.endsWith('.bin') ? { image: new Uint8Array(fs.readFileSync(song.file)) } : nativeCompile(song.file);
    assert.ok(native.image, `${song.name}: ${native.errors}`);
    if (song.file.endsWith('.twsong')) {
      assert.deepEqual(tw.compile(fs.readFileSync(song.file, 'utf8'), path.basename(song.file)), native.image, song.name);
    }
    const binary = path.join(dir, 'decompile.bin');
    fs.writeFileSync(binary, native.image);
    assert.equal(tw.decompile(native.image), nativeDecompile(binary), song.name);
  }
  assert.equal(tw.decompile(tw.builtinSong()), nativeDecompile(null), 'the built-in song');
});

// Pattern pN opens on line 5 + 3N; a track plays p0 when played.
const head = 'tickwave song 1\ntempo 10 ticks per row\ninstrument 0\nend\n';
function chain(depth, played = true) {
  let text = head;
  for (let i = 0; i + 1 < depth; ++i) text += `pattern p${i}\n  play p${i + 1}\nend\n`;
  text += `pattern p${depth - 1}\n  . C-4\nend\n`;
  return played ? text + 'track 0\n  play p0\nend\n' : text;
}
function loop(size) {
  let text = head;
  for (let i = 0; i < size; ++i) text += `pattern p${i}\n  play p${(i + 1) % size} play p0\nend\n`;
  return text;
}
function unknownNames(count) {
  let text = head + 'pattern groove\n  . C-4\nend\n';
  for (let i = 0; i < count; ++i) text += `track ${i % 16}\n  play grove${i % 3 ? '' : i}\nend\n`;
  return text;
}

test('faulty and hostile texts are refused with the native messages', () => {
  const cases = [
    ['an unknown statement', 'tickwave song 1\nbogus line\n'],
    ['a misspelt parameter', 'tickwave song 1\ninstrument 0\n  LowpasCutoff 10\nend\n'],
    ['a note past the range', 'tickwave song 1\ntempo 6 ticks per row\npattern a\n  . C-99\nend\ntrack 0\n  play a\nend\n'],
    ['patterns nested one level too deep', chain(65)],
    ['an unplayed chain of 3,000', chain(3000, false)],
    ['a loop of 2,000 patterns', loop(2000)],
    ['a flood of unknown names', unknownNames(400)],
    ['a text past 16 MiB', chain(2).padEnd((16 << 20) + 1, '\n')],
    ['not a song text', '\u0000\u00ff binary'],
  ];
  for (const [name, text] of cases) {
    const file = path.join(dir, 'hostile.twsong');
    fs.writeFileSync(file, text);
    const native = nativeCompile(file);
    assert.ok(native.errors, `${name}: the native compiler took it`);
    assert.throws(() => tw.compile(text, 'hostile.twsong'), (error) => {
      assert.equal(error.message + '\n', native.errors, name);
      return true;
    }, name);
  }
});

test('a refused image says why, as tickwave does', () => {
  const image = tw.builtinSong().slice(0, 100);
  const player = tw.createPlayer();
  assert.throws(() => player.load(image), /^Error: not a song image: /);
  assert.throws(() => tw.decompile(image), /^Error: not a song image: /);
  player.dispose();
});
