// The AudioWorklet player's node, for a live AudioContext or an OfflineAudioContext
// (44,100 Hz): the engine renders in tickwave-worklet.mjs from the compiled module.
const workletUrl = new URL('./tickwave-worklet.mjs', import.meta.url);
const added = new WeakMap();

// A node that plays image from options.from (frames), through options.heard (a
// channel mask), looping options.loop ({from, to}) and going silent at options.end.
export async function createTickwaveNode(context, module, options = {}) {
  if (!added.has(context)) added.set(context, context.audioWorklet.addModule(workletUrl));
  await added.get(context);
  return new AudioWorkletNode(context, 'tickwave', {
    numberOfInputs: 0,
    numberOfOutputs: 1,
    outputChannelCount: [2],
    processorOptions: { module, ...options },
  });
}

// frames of the song through the worklet in an OfflineAudioContext, interleaved
// left and right as `tickwave render --float` writes them.
export async function renderOffline(module, image, frames, options = {}) {
  const context = new OfflineAudioContext({ numberOfChannels: 2, length: frames, sampleRate: 44100 });
  const node = await createTickwaveNode(context, module, { image, ...options });
  node.connect(context.destination);
  const rendered = await context.startRendering();
  const left = rendered.getChannelData(0);
  const right = rendered.getChannelData(1);
  const lr = new Float32Array(2 * frames);
  for (let i = 0; i < frames; ++i) {
    lr[2 * i] = left[i];
    lr[2 * i + 1] = right[i];
  }
  return lr;
}
