// A song as a link: the song text compressed (raw DEFLATE) into the URL's
// fragment, after the version of the link's form, `#v1/` + base64url. Opening the
// link gives back the very text; the version says which engine's samples the link
// was made to be heard with.
export const songLinkVersion = 1;

// A fragment that unpacks to more than this is refused: the compiler takes texts
// up to 16 MiB, and a few bytes of fragment may unpack to that many.
const maxTextBytes = 16 << 20;

function toBase64Url(bytes) {
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function fromBase64Url(text) {
  if (!/^[A-Za-z0-9_-]*$/.test(text)) throw new Error('the link is broken: the song is not base64url');
  const padded = text.replace(/-/g, '+').replace(/_/g, '/') + '='.repeat((4 - (text.length % 4)) % 4);
  let binary;
  try {
    binary = atob(padded);
  } catch {
    throw new Error('the link is broken: the song is not base64url');
  }
  return Uint8Array.from(binary, (c) => c.charCodeAt(0));
}

async function collect(stream, limit) {
  const reader = stream.getReader();
  const chunks = [];
  let size = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    size += value.length;
    if (size > limit) {
      await reader.cancel();
      throw new Error(`the link is broken: its song unpacks to more than ${limit} bytes`);
    }
    chunks.push(value);
  }
  const out = new Uint8Array(size);
  let at = 0;
  for (const c of chunks) {
    out.set(c, at);
    at += c.length;
  }
  return out;
}

// The fragment (with its '#') of a link to the song text.
export async function songLinkFragment(text) {
  const raw = new TextEncoder().encode(text);
  const packed = await collect(new Blob([raw]).stream().pipeThrough(new CompressionStream('deflate-raw')), Infinity);
  return `#v${songLinkVersion}/${toBase64Url(packed)}`;
}

// The song text of a fragment made by songLinkFragment, with its version; null for
// an empty fragment; throws an Error saying how a fragment is broken.
export async function songFromFragment(fragment) {
  const body = fragment.replace(/^#/, '');
  if (body === '') return null;
  const m = /^v(\d+)\/(.*)$/s.exec(body);
  if (!m) throw new Error('the link is broken: it does not start with a version, #v1/');
  const version = Number(m[1]);
  if (version < 1 || version > songLinkVersion) {
    throw new Error(`the link is broken: version ${version} is not one this page plays (1 to ${songLinkVersion})`);
  }
  const packed = fromBase64Url(m[2]);
  let raw;
  try {
    raw = await collect(new Blob([packed]).stream().pipeThrough(new DecompressionStream('deflate-raw')), maxTextBytes);
  } catch (error) {
    if (error.message.startsWith('the link is broken')) throw error;
    throw new Error('the link is broken: its song does not unpack');
  }
  let text;
  try {
    text = new TextDecoder('utf-8', { fatal: true }).decode(raw);
  } catch {
    throw new Error('the link is broken: its song is not UTF-8 text');
  }
  return { version, text };
}
