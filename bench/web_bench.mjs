// The web module's figures, in one run on this machine: render speed in headless
// chromium against the native build's `tickwave render --float --threads 1` on the
// built-in song and the heaviest load, the module's size (raw, gzip, brotli) and the
// time from opening the playground (a link to the built-in song) to its first sound.
// Usage: node bench/web_bench.mjs BUILD_DIR   (BUILD_DIR/web, BUILD_DIR/src/tools/tickwave and
// BUILD_DIR/tests/web/tickwave_write_fixture_images built; run from tests/web's node_modules)
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import { launch, serve } from '../tests/web/browser.mjs';

const build = path.resolve(process.argv[2] ?? 'build');
const webDir = path.join(build, 'web');
const tool = path.join(build, 'src/tools/tickwave');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tickwave-web-bench-'));
execFileSync(path.join(build, 'tests/web/tickwave_write_fixture_images'), [work]);
const heaviest = path.join(work, 'heaviest-load.bin');
const heaviestSeconds = 3;

// Seconds of the native render, the best of three.
function nativeSeconds(args) {
  let best = Infinity;
  for (let i = 0; i < 3; ++i) {
    const start = process.hrtime.bigint();
    execFileSync(tool, ['render', ...args, '--float', '--threads', '1', '-o', path.join(work, 'n.wav')], { stdio: 'ignore' });
    best = Math.min(best, Number(process.hrtime.bigint() - start) / 1e9);
  }
  return best;
}

const server = await serve(webDir);
const browser = await launch();
const page = await browser.context.newPage();
await page.goto(server.url);
await page.waitForFunction(() => document.body.dataset.ready === 'true');

// Seconds of the render in the page (the engine's own work: no audio graph), best of two.
async function webSeconds(image, frames) {
  return page.evaluate(async ([bytes, n]) => {
    const tw = window.tickwavePlayground.state.tw;
    const song = new Uint8Array(bytes);
    const chunk = new Float32Array(2 * 4096);
    // The samples pass through one chunk, as a player's would.
    const render = (frames) => {
      const player = tw.createPlayer(4096);
      player.load(song);
      for (let done = 0; done < frames; done += 4096) player.renderInterleaved(chunk, Math.min(4096, frames - done));
      player.dispose();
    };
    render(44100);  // compiled by the optimising tier before timing
    let best = Infinity;
    for (let i = 0; i < 2; ++i) {
      const start = performance.now();
      render(n);
      best = Math.min(best, (performance.now() - start) / 1000);
    }
    return best;
  }, [Array.from(image), frames]);
}

const builtin = await page.evaluate(() => Array.from(window.tickwavePlayground.state.tw.builtinSong()));
const builtinFrames = await page.evaluate(() => {
  const tw = window.tickwavePlayground.state.tw;
  return tw.songLength(tw.builtinSong()) + tw.tailFrames;
});
const rows = [
  ['built-in song', builtinFrames, await webSeconds(builtin, builtinFrames), nativeSeconds([])],
  [`heaviest load (${heaviestSeconds} s)`, heaviestSeconds * 44100,
    await webSeconds(fs.readFileSync(heaviest), heaviestSeconds * 44100),
    nativeSeconds([heaviest, '--seconds', String(heaviestSeconds)])],
];
for (const [name, frames, web, native] of rows) {
  const audio = frames / 44100;
  console.log(`${name}: browser ${(audio / web).toFixed(1)} x real time, native ${(audio / native).toFixed(1)} x real time, ratio ${(native / web).toFixed(3)}`);
}

const wasm = fs.readFileSync(path.join(webDir, 'tickwave.wasm'));
console.log(`tickwave.wasm: ${wasm.length} bytes, gzip -9 ${zlib.gzipSync(wasm, { level: 9 }).length}, brotli ${zlib.brotliCompressSync(wasm).length}`);

// Opening a link to the built-in song: from the start of the navigation to the first
// render quantum the worklet reports, best of three fresh pages.
const fragment = await page.evaluate(async () => {
  const { songLinkFragment } = await import('./song-link.mjs');
  return songLinkFragment(window.tickwavePlayground.state.tw.builtinSongText());
});
let firstSound = Infinity;
for (let i = 0; i < 3; ++i) {
  const opened = await browser.context.newPage();
  await opened.goto(server.url + fragment);
  await opened.waitForFunction(() => document.body.dataset.firstSoundMs !== undefined);
  firstSound = Math.min(firstSound, Number(await opened.evaluate(() => document.body.dataset.firstSoundMs)));
  await opened.close();
}
console.log(`link to the built-in song, opening to first sound: ${firstSound} ms`);
await browser.close();
await server.close();
fs.rmSync(work, { recursive: true, force: true });
