// The player in an AudioWorklet: the engine renders in the audio thread, 128 frames
// (two engine blocks) a render quantum, at 44,100 Hz. The page posts the compiled
// tickwave.wasm and a song in processorOptions; it steers with messages and hears
// of the position, the notes as they start and each channel's level the same way.
import { instantiate } from './tickwave.mjs';

// Reports go to the page every this many render quanta (about 23 ms): often
// enough for a picture in time with the sound, seldom enough to stay cheap.
const quantaPerReport = 8;

class TickwaveProcessor extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const { module, image, heard = 0xffff, from = 0, loop = null, playing = true, end = Infinity } =
      options.processorOptions;
    this.tw = instantiate(module);
    this.player = this.tw.createPlayer(128);
    this.levels = new Float32Array(16);
    this.peaks = new Float32Array(16);
    this.notes = [];
    this.quanta = 0;
    this.playing = false;
    this.end = end;
    this.port.onmessage = (event) => this.receive(event.data);
    if (image) this.receive({ type: 'load', image, heard, from, loop, playing });
  }

  // Every change happens here, between render quanta: loading, seeking and taking
  // a loop's copy allocate and may take a while; process does not.
  receive(message) {
    try {
      switch (message.type) {
        case 'load':
          this.player.load(message.image);
          this.player.setHeardChannels(message.heard ?? 0xffff);
          if (message.from) this.player.seek(message.from);
          if (message.loop) this.player.setLoop(message.loop.from, message.loop.to);
          this.end = message.end ?? Infinity;
          this.playing = message.playing ?? true;
          this.player.takeNotes(() => {});
          break;
        case 'play':
          this.playing = true;
          break;
        case 'stop':
          this.playing = false;
          break;
        case 'seek':
          this.player.seek(message.frame);
          break;
        case 'heard':
          this.player.setHeardChannels(message.mask);
          break;
        case 'loop':
          this.player.setLoop(message.from, message.to);
          break;
        case 'end':
          this.end = message.frame ?? Infinity;
          break;
      }
      this.port.postMessage({ type: 'done', request: message.type });
    } catch (error) {
      this.port.postMessage({ type: 'error', request: message.type, message: error.message });
    }
  }

  process(inputs, outputs) {
    const [left, right] = outputs[0];
    if (!this.playing) {
      left.fill(0);
      right.fill(0);
      return true;
    }
    this.player.renderInto(left, right, left.length);
    this.player.takeNotes((frame, channel, note, isOn) => this.notes.push(frame, channel, note, isOn));
    this.player.takeLevels(this.levels);
    for (let c = 0; c < 16; ++c) this.peaks[c] = Math.max(this.peaks[c], this.levels[c]);
    const position = this.player.position;
    if (position >= this.end) {
      this.playing = false;
      this.port.postMessage({ type: 'ended', position });
    }
    if (++this.quanta % quantaPerReport === 0) this.report(position);
    return true;
  }

  report(position) {
    this.port.postMessage({ type: 'report', position, time: currentTime, notes: this.notes, levels: Array.from(this.peaks) });
    this.notes = [];
    this.peaks.fill(0);
  }
}

registerProcessor('tickwave', TickwaveProcessor);
