// 16-bit stereo 44,100 Hz WAV files, laid out as `tickwave render` writes them: the
// 44-byte RIFF header (format chunk of 16 bytes, PCM), then the samples.
export function wavFile(samples) {
  const dataBytes = 2 * samples.length;
  const bytes = new Uint8Array(44 + dataBytes);
  const view = new DataView(bytes.buffer);
  const text = (at, s) => [...s].forEach((c, i) => view.setUint8(at + i, c.charCodeAt(0)));
  text(0, 'RIFF');
  view.setUint32(4, 36 + dataBytes, true);
  text(8, 'WAVE');
  text(12, 'fmt ');
  view.setUint32(16, 16, true);
  view.setUint16(20, 1, true);          // PCM
  view.setUint16(22, 2, true);          // channels
  view.setUint32(24, 44100, true);      // frames per second
  view.setUint32(28, 44100 * 4, true);  // bytes per second
  view.setUint16(32, 4, true);          // bytes per frame
  view.setUint16(34, 16, true);         // bits per sample
  text(36, 'data');
  view.setUint32(40, dataBytes, true);
  for (let i = 0; i < samples.length; ++i) view.setInt16(44 + 2 * i, samples[i], true);
  return bytes;
}
