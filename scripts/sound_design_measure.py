#!/usr/bin/python3
"""Measures what tickwave's instrument parameters do, on renders of small songs.

Each measurement writes a one-channel song text, renders it with the real
renderer (`tickwave render`), reads the WAV back and measures it with numpy;
the results go into docs/sound-design/measurements.md and the pictures into
docs/sound-design/*.png. scripts/sound-design.sh runs it.
"""
import argparse
import csv
import io
import os
import subprocess
import wave

import numpy as np

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

RATE = 44_100
TICK_MS = 64_000 / RATE  # one tick (an envelope step) in ms
FULL_SCALE = 32_768.0

# A sine at A-4 (440 Hz) with the voice filter open at once and a held level:
# the base that each measurement changes one thing of.
PLAIN = {"FilterEnvAttack": 0, "AmpEnvAttack": 7}


class Renderer:
    def __init__(self, tickwave, work):
        self.tickwave = tickwave
        self.work = work
        self.count = 0
        # The engine's value of every byte, in its unit, from the table of
        # parameter meanings (`tickwave param-table`): the measurements stand
        # beside it rather than beside formulas restated here.
        listing = subprocess.run([tickwave, "param-table"], check=True, capture_output=True,
                                 text=True).stdout
        self.values = {(row["param"], int(row["byte"])): float(row["value"])
                       for row in csv.DictReader(io.StringIO(listing))}

    def value(self, param, byte):
        """The engine's value of the byte: dB, Hz, seconds, semitones ..."""
        return self.values[(param, byte)]

    def render(self, params, track, seconds, ticks_per_row=1):
        """Renders channel 0 with the parameters and the track body; returns left, right."""
        self.count += 1
        values = "  ".join(f"{k} {v}" for k, v in params.items())
        text = (f"tickwave song 1\ntempo {ticks_per_row} ticks per row\n"
                f"instrument 0\n  {values}\nend\ntrack 0\n{track}\nend\n")
        song = os.path.join(self.work, f"m{self.count}.twsong")
        out = os.path.join(self.work, f"m{self.count}.wav")
        with open(song, "w") as f:
            f.write(text)
        subprocess.run([self.tickwave, "render", song, "-o", out, "--seconds", str(seconds)],
                       check=True)
        with wave.open(out) as w:
            frames = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(float)
        return frames[0::2], frames[1::2]

    def note(self, params, note="A-4", ticks=689, seconds=1.5):
        left, _ = self.render(params, f"  {note}:{ticks}", seconds)
        return left


def db(x):
    return 20 * np.log10(max(x, 1e-9))


def dbfs(x):
    return db(x / FULL_SCALE)


def block_peaks(x, block=64):
    n = len(x) // block
    return np.abs(x[: n * block]).reshape(n, block).max(axis=1)


def spectrum(x):
    windowed = x * np.hanning(len(x))
    return np.abs(np.fft.rfft(windowed)), np.fft.rfftfreq(len(x), 1 / RATE)


def harmonic_levels(x, f0, count):
    """The level of each of the first count harmonics of f0 in x (a steady stretch)."""
    mag, freqs = spectrum(x)
    bins = [np.argmin(np.abs(freqs - f0 * (k + 1))) for k in range(count)]
    return np.array([mag[max(b - 2, 0): b + 3].max() for b in bins]), f0 * np.arange(1, count + 1)


def minus3db(freqs, response_db, low_pass=True):
    """The first frequency where the response falls 3 dB below its pass band."""
    if low_pass:
        ref = np.median(response_db[freqs < min(200, freqs[-1])])
        below = np.where(response_db < ref - 3)[0]
        return freqs[below[0]] if len(below) else float("nan")
    ref = np.median(response_db[freqs > freqs[-1] * 0.6])
    above = np.where(response_db >= ref - 3)[0]
    return freqs[above[0]] if len(above) else float("nan")


def pitch_track(x, start, end, window_ms=5.0):
    """Semitones against 440 Hz every window, from rising zero crossings."""
    seg = x[start:end]
    s = np.signbit(seg)
    idx = np.where(s[:-1] & ~s[1:])[0]
    # Crossing times, linearly interpolated between the two samples.
    t = idx + seg[idx] / (seg[idx] - seg[idx + 1])
    periods = np.diff(t)
    mids = (t[1:] + t[:-1]) / 2
    hop = RATE * window_ms / 1000
    times, semis = [], []
    for w0 in np.arange(0, len(seg), hop):
        sel = (mids >= w0) & (mids < w0 + hop)
        if sel.sum() >= 1:
            f = RATE / periods[sel].mean()
            times.append((w0 + hop / 2) / RATE * 1000)
            semis.append(12 * np.log2(f / 440))
    return np.array(times), np.array(semis)


class Report:
    def __init__(self, out):
        self.out = out
        self.lines = ["# Measured on renders", "",
                      "Written by `scripts/sound-design.sh` "
                      "(`scripts/sound_design_measure.py`); do not edit by hand.", ""]

    def table(self, title, header, rows):
        self.lines += [f"## {title}", "", "| " + " | ".join(header) + " |",
                       "|" + "---|" * len(header)]
        self.lines += ["| " + " | ".join(str(c) for c in r) + " |" for r in rows]
        self.lines.append("")

    def figure(self, fig, name):
        fig.tight_layout()
        fig.savefig(os.path.join(self.out, name), dpi=72)
        plt.close(fig)

    def write(self):
        with open(os.path.join(self.out, "measurements.md"), "w") as f:
            f.write("\n".join(self.lines))


def waveforms(r, rep):
    rows = []
    fig, axes = plt.subplots(1, 4, figsize=(10, 2.2), sharey=True)
    shapes = [(0, {}, "Waveform 0: sine"), (1, {}, "Waveform 1: saw"),
              (2, {}, "Waveform 2: pulse"),
              (0, {"Harmonic2": 90, "Harmonic3": 60, "Harmonic4": 40},
               "Waveform 0, Harmonic2-4 90/60/40")]
    for ax, (wf, extra, title) in zip(axes, shapes):
        x = r.note({**PLAIN, "Waveform": wf, **extra}, note="A-2")
        period = RATE / 110
        start = int(RATE * 0.5)
        t = np.arange(int(3 * period)) / RATE * 1000
        ax.plot(t, x[start: start + len(t)] / FULL_SCALE, lw=1)
        ax.set_title(title, fontsize=8)
        ax.set_xlabel("ms", fontsize=8)
    axes[0].set_ylabel("full scale", fontsize=8)
    rep.figure(fig, "waveforms.png")
    for wf in [0, 1, 2, 3, 4, 9, 255]:
        x = r.note({**PLAIN, "Waveform": wf}, note="A-2")
        steady = x[RATE // 2: RATE]
        peak = np.abs(steady).max()
        rows.append([wf, "silent" if peak == 0 else f"{dbfs(peak):.1f}",
                     "silent" if peak == 0 else f"{dbfs(np.sqrt(np.mean(steady ** 2))):.1f}"])
    rep.table("Waveform: the level of each table (A-2, default gain, Noise 0)",
              ["Waveform", "peak dBFS", "RMS dBFS"], rows)


def oscillators(r, rep):
    """Level against UnisonCount, and brightness against FmDepth."""
    rows = []
    ref = None
    for n in [1, 2, 3, 4, 6, 8, 16]:
        x = r.note({**PLAIN, "Waveform": 1, "UnisonCount": n, "UnisonSpread": 20}, note="A-3",
                   seconds=2.0)
        rms = np.sqrt(np.mean(x[RATE // 2: RATE * 3 // 2] ** 2))
        ref = ref or rms
        rows.append([n, f"{db(rms / ref):+.1f}", f"{dbfs(rms):.1f}"])
    rep.table("UnisonCount: level of the stack (saws at A-3, UnisonSpread 20)",
              ["UnisonCount", "dB against 1", "RMS dBFS"], rows)
    rows = []
    for depth in [0, 10, 20, 30, 38, 50, 60]:
        x = r.note({**PLAIN, "FmRatioCoarse": 1, "FmDepth": depth, "LowpassCutoff": 255},
                   note="A-3")[RATE // 2: RATE]
        mag, freqs = spectrum(x)
        rows.append([depth, f"{1.04 ** depth - 1:.2f}", f"{(mag * freqs).sum() / mag.sum():.0f}"])
    rep.table("FmDepth: brightness of a sine at A-3 (220 Hz) modulated at its own frequency",
              ["FmDepth", "index 1.04^p - 1", "spectral centroid Hz"], rows)


def gain(r, rep):
    rows = []
    ref = None
    for p in [33, 0, 10, 20, 45, 57, 64, 80, 96, 110, 127]:
        x = r.note({**PLAIN, "ChannelGain": p})
        rms = np.sqrt(np.mean(x[RATE // 2: RATE] ** 2))
        if p == 33:
            ref = rms
        formula = r.value("ChannelGain", p) - r.value("ChannelGain", 33)
        rows.append([p, "silent" if rms == 0 else f"{db(rms / ref):+.1f}", f"{formula:+.1f}",
                     "silent" if rms == 0 else f"{dbfs(rms):.1f}"])
    rows.sort(key=lambda row: row[0])
    rep.table("ChannelGain: level against the default 33 (a sine at A-4)",
              ["ChannelGain", "measured dB", "the table's dB against 33",
               "RMS dBFS"], rows)


def envelopes(r, rep):
    rows = []
    fig, ax = plt.subplots(figsize=(7, 2.8))
    for p in [0, 7, 14, 18, 30, 40, 50, 60, 70]:
        x = r.note({**PLAIN, "AmpEnvAttack": p}, note="A-6", ticks=2000, seconds=3.5)
        peaks = block_peaks(x)
        steady = np.median(peaks[1200:1800])  # held, before the note-off at block 2000
        first = np.argmax(peaks > 0)
        reach = np.argmax(peaks >= 0.99 * steady)
        over = peaks[first: reach + 40].max() / steady
        table_ms = r.value("AmpEnvAttack", p) * 1000
        rows.append([p, f"{table_ms / TICK_MS:.1f}", f"{table_ms:.0f}",
                     f"{(reach - first) * TICK_MS:.0f}", f"{db(over):+.1f}"])
        if p in (0, 7, 30, 50):
            t = np.arange(len(peaks)) * TICK_MS
            ax.plot(t[:300], peaks[:300] / steady, label=f"AmpEnvAttack {p}", lw=1)
    ax.set_xlabel("ms after the note-on")
    ax.set_ylabel("level / held level")
    ax.legend(fontsize=7)
    ax.set_title("Attack: 0 doubles the level for two ticks; 7 reaches it in 2 ms", fontsize=9)
    rep.figure(fig, "attack.png")
    rep.table("AmpEnvAttack: time to the held level, and the overshoot (a sine at A-6)",
              ["AmpEnvAttack", "the table's ticks", "the table's ms", "measured ms to 99 %",
               "peak over the held level, dB"], rows)

    # One whole envelope without hold, then a held one released at its note-off.
    fig, ax = plt.subplots(figsize=(7, 2.8))
    shapes = [({"AmpEnvAttack": 30, "AmpEnvDecay": 45, "AmpEnvSustainLevel": 64,
                "AmpEnvHold": 0, "AmpEnvSustainTime": 40, "AmpEnvRelease": 45},
               "attack 30, decay 45, sustain 64 for 40, release 45, no hold"),
              ({"AmpEnvAttack": 20, "AmpEnvDecay": 40, "AmpEnvSustainLevel": 90,
                "AmpEnvRelease": 50}, "attack 20, decay 40, sustain 90 held; release 50 "
                                      "at the note-off (500 ms)")]
    for params, label in shapes:
        x = r.note({**PLAIN, **params}, note="A-6", ticks=345, seconds=1.6)
        peaks = block_peaks(x)
        ax.plot(np.arange(len(peaks)) * TICK_MS, peaks / FULL_SCALE, label=label, lw=1)
    ax.set_xlabel("ms")
    ax.set_ylabel("level, full scale")
    ax.legend(fontsize=7)
    rep.figure(fig, "envelopes.png")

    rows = []
    for p in [20, 30, 40, 50, 60]:
        x = r.note({**PLAIN, "AmpEnvRelease": p}, note="A-6", ticks=345, seconds=4)
        peaks = block_peaks(x)
        held = peaks[300]
        gone = np.argmax((np.arange(len(peaks)) > 345) & (peaks < held * 0.01))
        rows.append([p, f"{r.value('AmpEnvRelease', p) * 1000:.0f}",
                     f"{(gone - 345) * TICK_MS:.0f}"])
    rep.table("AmpEnvRelease: from the note-off to -40 dB", ["AmpEnvRelease", "the table's ms",
                                                             "measured ms"], rows)


def pitch_ramp(r, rep):
    rows = []
    fig, ax = plt.subplots(figsize=(7, 2.8))
    cases = [(190, 135, 1), (127, 89, 1), (127, 120, 1), (60, 100, 1), (127, 60, 0)]
    for rate, amount, falling in cases:
        params = {**PLAIN, "PitchRampFalling": falling, "PitchRampRate": rate,
                  "PitchRampAmount": amount}
        x = r.note(params, note="A-4", ticks=1000, seconds=1.2)
        times, semis = pitch_track(x, 0, RATE)
        final = np.median(semis[(times > 700) & (times < 900)])
        settle = times[np.argmax(np.abs(semis - final) < 0.1)]
        glide_ms = r.value("PitchRampRate", rate) * 1000
        rows.append([rate, amount, "falls" if falling else "rises",
                     f"{r.value('PitchRampAmount', amount):.1f}",
                     f"{final:+.1f}", f"{glide_ms:.0f}", f"{settle:.0f}"])
        ax.plot(times, semis, lw=1, label=f"rate {rate}, amount {amount}"
                                          f"{'' if falling else ', rising'}")
    ax.set_xlim(0, 400)
    ax.set_xlabel("ms after the note-on (A-4)")
    ax.set_ylabel("semitones from A-4")
    ax.legend(fontsize=7)
    rep.figure(fig, "pitch-ramp.png")
    rep.table("PitchRamp: the glide from the played note (A-4, a sine)",
              ["PitchRampRate", "PitchRampAmount", "direction", "the table's semitones",
               "measured semitones", "the table's ms", "measured ms to within "
                                                                  "0.1 semitone"], rows)


def comb_response(r, params, reference):
    """The channel's response, from the harmonics of a saw at C-1 against a reference render."""
    f0 = 440 * 2 ** ((0 - 45) / 12)
    a = r.note({**PLAIN, "Waveform": 1, **params}, note="C-1", seconds=1.2)[RATE // 2: RATE]
    b = r.note({**PLAIN, "Waveform": 1, **reference}, note="C-1", seconds=1.2)[RATE // 2: RATE]
    la, freqs = harmonic_levels(a, f0, 500)
    lb, _ = harmonic_levels(b, f0, 500)
    return freqs, 20 * np.log10(np.maximum(la, 1e-9) / np.maximum(lb, 1e-9))


def filters(r, rep):
    open_channel = {"LowpassCutoff": 255}
    rows = []
    fig, ax = plt.subplots(figsize=(7, 2.8))
    for p in [10, 20, 40, 60, 80, 100, 127]:
        freqs, resp = comb_response(r, {"LowpassCutoff": p}, open_channel)
        rows.append([p, f"{r.value('LowpassCutoff', p):.0f}", f"{minus3db(freqs, resp):.0f}"])
        if p in (20, 60, 127):
            ax.semilogx(freqs, resp, lw=1, label=f"LowpassCutoff {p}")
    for damping in (40, 0):
        freqs, resp = comb_response(r, {"LowpassCutoff": 60, "LowpassDamping": damping},
                                    open_channel)
        ax.semilogx(freqs, resp, lw=1, ls="--", label=f"LowpassCutoff 60, LowpassDamping {damping}")
        rows.append([f"60, LowpassDamping {damping}", "", f"peak {resp.max():+.1f} dB at "
                                                         f"{freqs[np.argmax(resp)]:.0f} Hz"])
    ax.set_ylim(-40, 25)
    ax.set_xlabel("Hz")
    ax.set_ylabel("dB")
    ax.legend(fontsize=7)
    rep.figure(fig, "lowpass.png")
    rep.table("LowpassCutoff: the channel low-pass (-3 dB point, LowpassDamping 127)",
              ["LowpassCutoff", "the table's Hz", "measured -3 dB Hz"], rows)

    rows = []
    for p in [1, 2, 5, 10, 20, 30]:
        freqs, resp = comb_response(r, {"HighpassCutoff": p, "LowpassCutoff": 255},
                                    open_channel)
        rows.append([p, f"{r.value('HighpassCutoff', p):.0f}",
                     f"{minus3db(freqs, resp, False):.0f}"])
    rep.table("HighpassCutoff: the channel high-pass (-3 dB point, HighpassDamping 127)",
              ["HighpassCutoff", "the table's Hz", "measured -3 dB Hz"], rows)


def voice_filter(r, rep):
    rows = []
    fig, ax = plt.subplots(figsize=(7, 2.8))
    for attack in [0, 30, 40, 50]:
        params = {"AmpEnvAttack": 7, "Waveform": 1, "FilterEnvAttack": attack}
        x = r.note(params, note="A-2", seconds=1.0)
        hop = 441
        times, cents = [], []
        for start in range(0, RATE, hop):
            seg = x[start: start + 2 * hop]
            mag, freqs = spectrum(seg)
            if mag.sum() > 0:
                times.append(start / RATE * 1000)
                cents.append((mag * freqs).sum() / mag.sum())
        times, cents = np.array(times), np.array(cents)
        final = np.median(cents[-20:])
        reach = times[np.argmax(cents >= 0.9 * final)]
        rows.append([attack, f"{r.value('FilterEnvAttack', attack) * 1000:.0f}", f"{reach:.0f}"])
        ax.plot(times, cents, lw=1, label=f"FilterEnvAttack {attack}"
                                          f"{' (default)' if attack == 50 else ''}")
    ax.set_xlim(0, 400)
    ax.set_xlabel("ms after the note-on (a saw at A-2)")
    ax.set_ylabel("spectral centroid, Hz")
    ax.legend(fontsize=7)
    rep.figure(fig, "voice-filter.png")
    rep.table("The voice filter opening on every note (a saw at A-2)",
              ["FilterEnvAttack", "the table's ms", "measured ms to 90 % of the final brightness"], rows)

    # With the filter envelope at 0, FilterEnvLfoDepth alone sets the cutoff.
    rows = []
    closed = {"FilterEnvDecay": 0, "FilterEnvSustainLevel": 0, "LowpassCutoff": 255}
    reference = {"FilterEnvSustainLevel": 127, "FilterEnvLfoDepth": 127, "LowpassCutoff": 255}
    for p in [16, 32, 64, 127]:
        freqs, resp = comb_response(r, {**closed, "FilterEnvLfoDepth": p}, reference)
        rows.append([p, f"{10 + 8000 * 0.5 * p / 127:.0f}", f"{minus3db(freqs, resp):.0f}"])
    rep.table("FilterEnvLfoDepth as a cutoff offset (filter envelope at 0, its LFO still)",
              ["FilterEnvLfoDepth", "10 + 8000 x p/254 Hz", "measured -3 dB Hz"], rows)


def noise(r, rep):
    rows = []
    notes = ["C-3", "C-5", "C-7", "E-8", "C-9"]
    params = {"Waveform": 3, "Noise": 1, "AmpEnvAttack": 7, "FilterEnvAttack": 0,
              "FilterEnvLfoDepth": 127, "LowpassCutoff": 255}
    track = "".join(f"  {n}:300 .:45\n" for n in notes)
    left, _ = r.render(params, track, 2.6)
    path = os.path.join(r.work, "noise.wav")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(left.astype("<i2").tobytes())
    subprocess.run(["sox", path, "-n", "spectrogram", "-x", "520", "-y", "200", "-z", "80",
                    "-t", "Noise 1 at C-3, C-5, C-7, E-8, C-9",
                    "-o", os.path.join(rep.out, "noise-spectrogram.png")], check=True)
    for n in notes:
        x = r.note(params, note=n, ticks=600, seconds=1.0)[RATE // 4: RATE * 3 // 4]
        mag, freqs = spectrum(x)
        mag[freqs < 20] = 0  # the noise's offset, which the channel high-pass takes away
        energy = np.cumsum(mag ** 2)
        band = freqs[np.searchsorted(energy, 0.9 * energy[-1])]
        rows.append([n, f"{(mag * freqs).sum() / mag.sum():.0f}", f"{band:.0f}",
                     f"{dbfs(np.sqrt(np.mean(x ** 2))):.1f}"])
    rep.table("Noise against the note's pitch (Waveform 3, Noise 1, filters open)",
              ["note", "spectral centroid Hz", "90 % of the energy below Hz", "RMS dBFS"], rows)


def sweeps(r, rep):
    """The two ways to sweep brightness, over a held saw chord: clicks measured as jumps."""
    chord = "  A-3+C-4+E-4:2756\n"
    ramp = "  at 344 ramp {} over 1378 every 86\n"
    base = {"Waveform": 1, "UnisonCount": 3, "UnisonSpread": 10, "AmpEnvAttack": 30}
    ways = [("ramp LowpassCutoff 20 to 110",
             {**base, "FilterEnvAttack": 0, "LowpassCutoff": 20},
             ramp.format("LowpassCutoff 20 to 110"), "sweep-lowpass"),
            ("ramp FilterEnvLfoDepth 0 to 90",
             {**base, "FilterEnvAttack": 0, "FilterEnvDecay": 0, "FilterEnvSustainLevel": 5},
             ramp.format("FilterEnvLfoDepth 0 to 90"), "sweep-offset")]
    rows = []
    for title, params, automation, name in ways:
        left, _ = r.render(params, chord + automation, 2.6)
        path = os.path.join(r.work, name + ".wav")
        with wave.open(path, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(left.astype("<i2").tobytes())
        subprocess.run(["sox", path, "-n", "spectrogram", "-x", "400", "-y", "160", "-z", "90",
                        "-t", title, "-o", os.path.join(rep.out, name + ".png")], check=True)
        # A click is a jump: the second difference of the samples at each change
        # against its largest value between the changes.
        d2 = np.abs(np.diff(left, 2))
        changes = [(344 + k * 86) * 64 for k in range(17)]
        at = max(d2[c - 8: c + 72].max() for c in changes)
        between = max(d2[c + 200: c + 86 * 64 - 200].max() for c in changes[:-1])
        rows.append([title, f"{at / between:.2f}", f"{db(at / between):+.1f}"])
    rep.table("Sweeping brightness: 17 changes over 2 s on a held saw chord",
              ["automation", "largest jump at a change / largest jump between changes",
               "the same in dB"], rows)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tickwave", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    r = Renderer(args.tickwave, args.work)
    rep = Report(args.out)
    for measure in (waveforms, oscillators, gain, envelopes, pitch_ramp, filters, voice_filter, noise, sweeps):
        measure(r, rep)
    rep.write()


if __name__ == "__main__":
    main()
