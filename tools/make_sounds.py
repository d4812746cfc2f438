#!/usr/bin/env python3
"""Synthesises the game's sound effects and music loop into content/Sound/ (16-bit mono WAV, 22050 Hz).

Every sound is made from sine waves, sweeps and a seeded noise source, so running this again gives the
same bytes. Usage: tools/make_sounds.py [output folder]
"""
import math
import os
import sys
import wave

RATE = 22050


class Noise:
    """A small linear congruential generator: the same noise on every machine."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return self.state / 0x3FFFFFFF - 1.0


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def tone(freq, seconds, amp=0.5, attack=0.005, decay=None, shape="sine"):
    """A note with a short attack and an exponential (decay=time constant) or linear fade to zero."""
    n = int(seconds * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        phase += 2 * math.pi * freq / RATE
        if shape == "square":
            v = 1.0 if math.sin(phase) >= 0 else -1.0
            v *= 0.5
        elif shape == "triangle":
            v = 2 / math.pi * math.asin(math.sin(phase))
        else:
            v = math.sin(phase)
        env = min(1.0, t / attack) if attack > 0 else 1.0
        env *= math.exp(-t / decay) if decay else 1.0
        env *= 1.0 - i / n  # always ends at zero: no click at the end, loops join cleanly
        out.append(v * env * amp)
    return out


def sweep(f0, f1, seconds, amp=0.5, shape="sine"):
    n = int(seconds * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        f = f0 * (f1 / f0) ** (i / n)
        phase += 2 * math.pi * f / RATE
        v = math.sin(phase)
        if shape == "square":
            v = 0.5 if v >= 0 else -0.5
        env = min(1.0, i / (0.005 * RATE)) * (1.0 - i / n)
        out.append(v * env * amp)
    return out


def noise(seconds, amp=0.5, decay=0.05, smooth=0.0, seed=1):
    """Decaying noise; smooth (0..1) low-passes it for duller knocks."""
    src = Noise(seed)
    n = int(seconds * RATE)
    out = []
    last = 0.0
    for i in range(n):
        t = i / RATE
        last = last * smooth + src.next() * (1.0 - smooth)
        out.append(last * math.exp(-t / decay) * (1.0 - i / n) * amp)
    return out


def mix(*parts, at=None):
    """Adds sounds together; `at` gives each one's start in seconds (default: all at 0)."""
    at = at or [0.0] * len(parts)
    length = max(int(s * RATE) + len(p) for p, s in zip(parts, at))
    out = [0.0] * length
    for p, s in zip(parts, at):
        start = int(s * RATE)
        for i, v in enumerate(p):
            out[start + i] += v
    return out


def seq(*parts):
    out = []
    for p in parts:
        out.extend(p)
    return out


def note(name):
    """A note name such as "A4" or "C#5" as a frequency."""
    names = {"C": -9, "C#": -8, "D": -7, "D#": -6, "E": -5, "F": -4, "F#": -3, "G": -2, "G#": -1, "A": 0,
             "A#": 1, "B": 2}
    octave = int(name[-1])
    return 440.0 * 2 ** ((names[name[:-1]] + 12 * (octave - 4)) / 12)


def music(seconds_per_beat=0.25, bars=1):
    """A cheerful loop: bass on the beat, a triangle melody above, a soft tick on the off-beats."""
    bass = ["C3", "C3", "G2", "G2", "A2", "A2", "F2", "G2"]
    melody = ["E5", "G5", "C6", "G5", "E5", "D5", "C5", "D5", "E5", "G5", "A5", "G5", "F5", "E5", "D5", "G5"]
    beats = len(melody) * bars
    parts, starts = [], []
    for b in range(beats):
        t = b * seconds_per_beat
        if b % 2 == 0:
            parts.append(tone(note(bass[(b // 2) % len(bass)]), seconds_per_beat * 2, 0.28, decay=0.25,
                              shape="triangle"))
            starts.append(t)
        parts.append(tone(note(melody[b % len(melody)]), seconds_per_beat * 0.9, 0.16, decay=0.12,
                          shape="triangle"))
        starts.append(t)
        parts.append(noise(0.03, 0.06, decay=0.01, seed=b + 1))
        starts.append(t + seconds_per_beat / 2)
    out = mix(*parts, at=starts)
    return out[: int(beats * seconds_per_beat * RATE)]


# The resource paths the game plays, each with its sound.
SOUNDS = {
    "coin_sound": lambda: seq(tone(note("B5"), 0.06, 0.45, decay=0.04), tone(note("E6"), 0.12, 0.45, decay=0.06)),
    "bonus": lambda: seq(*(tone(note(n), 0.09, 0.4, decay=0.08, shape="triangle")
                           for n in ["C5", "E5", "G5", "C6"]), tone(note("E6"), 0.18, 0.4, decay=0.1)),
    "ButtonClick": lambda: mix(tone(1800.0, 0.035, 0.5, attack=0.0005, decay=0.006), noise(0.02, 0.25, decay=0.004)),
    "Die_Sound": lambda: mix(sweep(620.0, 110.0, 0.45, 0.4, shape="square"), noise(0.2, 0.25, decay=0.06, smooth=0.6)),
    "Plastic": lambda: mix(tone(380.0, 0.12, 0.45, attack=0.001, decay=0.03), tone(760.0, 0.08, 0.2, decay=0.02),
                           noise(0.05, 0.25, decay=0.01, smooth=0.3, seed=7)),
    "Cement": lambda: mix(sweep(140.0, 60.0, 0.25, 0.55), noise(0.25, 0.45, decay=0.05, smooth=0.85, seed=11)),
    "Metal": lambda: mix(*(tone(f, 0.5, a, attack=0.001, decay=d)
                           for f, a, d in [(523.0, 0.3, 0.2), (1383.0, 0.2, 0.12), (2241.0, 0.12, 0.08),
                                           (3109.0, 0.08, 0.05)]), noise(0.03, 0.2, decay=0.006, seed=3)),
    "music": music,
}


def write(path, samples):
    peak = max(1e-9, max(abs(v) for v in samples))
    gain = min(1.0, 0.9 / peak)  # never clip
    frames = bytearray()
    for v in samples:
        s = int(round(v * gain * 32767))
        frames += s.to_bytes(2, "little", signed=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "content", "Sound")
    os.makedirs(out, exist_ok=True)
    for name, make in SOUNDS.items():
        path = os.path.join(out, name + ".wav")
        write(path, make())
        print(f"Sound/{name}: {os.path.getsize(path)} bytes")


if __name__ == "__main__":
    main()
