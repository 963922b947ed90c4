// The playground in headless chromium: every song through the AudioWorklet in an
// OfflineAudioContext equals `tickwave render --float` bit for bit; a song typed into
// the editor plays; an error shows at its line; a link opens to the same text and
// samples, a broken one says so; the exported WAV is `tickwave render`'s file.
import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { launch, openPlayground, serve } from './browser.mjs';
import {
  allSongs, nativeFloatRender, nativeWav, renderFrames, songImage, sourceDir, webDir, workDir,
} from './native_songs.mjs';

const { default: loadTickwave } = await import(path.join(webDir, 'tickwave.mjs'));
const tw = await loadTickwave();
const dir = workDir('page');
let server;
let browser;
let page;

before(async () => {
  server = await serve(webDir);
  browser = await launch();
  page = await openPlayground(browser, server.url);
});

after(async () => {
  await browser?.close();
  await server?.close();
});

const sha256 = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');

// The worklet's offline render of an image in a page, by its SHA-256 (the samples
// themselves are too many to hand over whole).
function offlineRenderHash(onPage, image, frames) {
  return onPage.evaluate(async ([bytes, n]) => {
    const lr = await window.tickwavePlayground.renderOffline(new Uint8Array(bytes), n);
    const digest = await crypto.subtle.digest('SHA-256', lr.buffer);
    return [...new Uint8Array(digest)].map((b) => b.toString(16).padStart(2, '0')).join('');
  }, [Array.from(image), frames]);
}

test('every song through the worklet in an OfflineAudioContext equals tickwave render --float', async () => {
  for (const song of allSongs(dir)) {
    const image = songImage(tw, song);
    const frames = renderFrames(tw, song, image);
    const native = nativeFloatRender(song, dir);
    assert.equal(await offlineRenderHash(page, image, frames), sha256(Buffer.from(native.buffer)), song.name);
  }
});

const typedSong = 'tickwave song 1\ntempo 120 bpm\ninstrument 0\n  Waveform 1\nend\npattern a\n  C-4:4 E-4:4 G-4:4 C-5:4\nend\ntrack 0\n  play a x8\nend\n';

// Types the text into the editor and waits for the page to have compiled it.
async function typeSong(text) {
  await page.fill('#editor', '');
  await page.focus('#editor');
  await page.keyboard.insertText(text);
  await page.waitForFunction((t) => window.tickwavePlayground.state.checked === t, text);
}

test('a song typed into the editor plays', async () => {
  await typeSong(typedSong);
  await page.click('#play');
  // Reports of the worklet: the position moves on and channel 0 sounds.
  await page.waitForFunction(() => Number(document.body.dataset.position) > 2 * 44100);
  const level = await page.evaluate(() => window.tickwavePlayground.state.levels[0]);
  assert.ok(level > 0.01, `channel 0's level ${level}`);
  await page.click('#stop');
});

test('an error shows at its line and column, with its hint', async () => {
  await typeSong(typedSong.replace('  Waveform 1', '  Wavefrom 1'));
  const item = await page.waitForSelector('#diagnostics li.error');
  assert.match(await item.textContent(), /^4:3: .*Wavefrom.*did you mean Waveform\?/);
  assert.equal(await page.textContent('#gutter .error'), '4');
  assert.equal(await page.textContent('#highlight .line-error'), '  Wavefrom 1');
});

test('a link opens to the same text and the same samples; a broken one says so', async () => {
  await typeSong(typedSong);
  await page.click('#make-link');
  await page.waitForFunction(() => document.querySelector('#link').value.includes('#v1/'));
  const link = await page.inputValue('#link');
  const opened = await openPlayground(browser, link);
  assert.equal(await opened.inputValue('#editor'), typedSong);
  // Opening the link plays it.
  await opened.waitForFunction(() => Number(document.body.dataset.position) > 44100);
  const image = tw.compile(typedSong);
  const frames = 44100 * 3;
  assert.equal(await offlineRenderHash(opened, image, frames), await offlineRenderHash(page, image, frames));
  assert.equal(await offlineRenderHash(opened, image, frames), sha256(Buffer.from(tw.render(image, frames).buffer)));
  await opened.close();
  for (const broken of ['#v1/!!!', '#v1/AAAA', '#v9/AAAA', '#something']) {
    const other = await openPlayground(browser, server.url + broken);
    assert.match(await other.textContent('#status'), /^the link is broken: /, broken);
    assert.equal(await other.inputValue('#editor'), tw.builtinSongText(), broken);
    await other.close();
  }
});

async function exported(button) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click(button)]);
  return new Uint8Array(fs.readFileSync(await download.path()));
}

test('the exported WAV is the file tickwave render writes, whole or a range of bars', async () => {
  const file = path.join(sourceDir, 'tests/fixtures/songtext/patterns.twsong');
  await typeSong(fs.readFileSync(file, 'utf8'));
  const song = { file, seconds: null };
  assert.deepEqual(await exported('#export-wav'), nativeWav(song, dir));
  await page.fill('#from-bar', '2');
  await page.fill('#to-bar', '3');
  assert.deepEqual(await exported('#export-wav'), nativeWav(song, dir, ['--from', '2', '--to', '3']));
  await page.fill('#from-bar', '');
  await page.fill('#to-bar', '');
});

test('a hostile text is refused with the compiler\'s message and the page answers', async () => {
  let text = 'tickwave song 1\ntempo 10 ticks per row\ninstrument 0\nend\n';
  for (let i = 0; i < 2000; ++i) text += `pattern p${i}\n  play p${(i + 1) % 2000} play p0\nend\n`;
  await page.evaluate((t) => {
    const editor = document.querySelector('#editor');
    editor.value = t;
    editor.dispatchEvent(new Event('input'));
  }, text);
  await page.waitForFunction((t) => window.tickwavePlayground.state.checked === t, text);
  assert.equal(await page.locator('#diagnostics li.error').count(), 50);
  assert.equal(await page.evaluate(() => 1 + 1), 2);
  assert.deepEqual(page.errors, []);
});
