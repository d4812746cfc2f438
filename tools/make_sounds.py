#!/usr/bin/env python3
"""Synthesises the game's sound effects (16-bit mono WAV, 22050 Hz) and its music track (Ogg Vorbis,
encoded with oggenc of Debian's vorbis-tools) into content/Sound/.

Every sound is made from sine waves, sweeps and a seeded noise source, so running this again gives the
same samples. Usage: tools/make_sounds.py [output folder]
"""
import math
import os
import shutil
import subprocess
import sys
import tempfile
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


# The music: a 96-second track in C major at 120 beats a minute, 48 bars of six sections (A B A' C B' A''),
# a bass line under a melody, a counter-line of broken chords and a light kit, each section with its own
# chords, bass figure and melody variations. Every note is written into a ring the track's length, so
# the tails of the last bar's notes sound over the first bar's start: the track loops with no seam.
BEAT = 0.5
BAR = 4 * BEAT
SECTIONS = [
    ("A", ["C", "G", "Am", "F", "C", "G", "F", "G"]),
    ("B", ["F", "G", "Em", "Am", "F", "G", "C", "C"]),
    ("A2", ["C", "G", "Am", "F", "C", "G", "F", "G"]),
    ("C", ["Dm", "G", "Em", "Am", "Dm", "Em", "F", "G"]),
    ("B2", ["F", "G", "Em", "Am", "F", "G", "Am", "G"]),
    ("A3", ["C", "G", "Am", "F", "Dm", "G", "C", "C"]),
]
CHORDS = {"C": ["C", "E", "G"], "G": ["G", "B", "D"], "Am": ["A", "C", "E"], "F": ["F", "A", "C"],
          "Em": ["E", "G", "B"], "Dm": ["D", "F", "A"]}
SCALE = ["C", "D", "E", "F", "G", "A", "B"]
# Melody figures, in scale steps from the chord's root an octave up (None: a rest), eighth notes.
MOTIFS = {
    "A": [[0, 2, 4, 2, 7, 4, 2, None], [4, 2, 0, 2, 4, None, 4, 5], [0, None, 2, 4, 5, 4, 2, 1],
          [2, 4, 7, 9, 7, None, 4, 2]],
    "B": [[4, None, 4, 5, 7, 5, 4, 2], [2, 4, 5, None, 4, 2, 0, None], [7, 6, 5, 4, 5, None, 2, 4],
          [0, 2, 4, 5, 4, 2, 4, None]],
    "C": [[0, None, None, 2, 4, None, 2, 0], [4, 5, 4, 2, None, 0, 2, None], [7, None, 5, None, 4, 2, 4, 5],
          [2, None, 0, None, None, 2, 4, 7]],
}


class Ring:
    """The track as a ring of samples: a note that runs past the end goes on at the start."""

    def __init__(self, seconds):
        self.n = int(round(seconds * RATE))
        self.data = [0.0] * self.n

    def add(self, at, samples):
        start = int(round(at * RATE))
        n, data = self.n, self.data
        for i, v in enumerate(samples):
            data[(start + i) % n] += v


def pitch(name, octave):
    return note(name + str(octave))


def step_note(root, steps, octave):
    """The note `steps` scale degrees above `root` in the given octave, as a frequency."""
    i = SCALE.index(root) + steps
    return pitch(SCALE[i % 7], octave + i // 7)


def music():
    ring = Ring(len(SECTIONS) * 8 * BAR)
    rand = Noise(2024)
    kick = mix(sweep(150.0, 45.0, 0.18, 0.55), noise(0.03, 0.15, decay=0.01, smooth=0.7, seed=5))
    snare = mix(noise(0.16, 0.3, decay=0.05, smooth=0.35, seed=9), tone(190.0, 0.1, 0.18, decay=0.04))
    hat = noise(0.04, 0.09, decay=0.01, seed=13)
    bar = 0
    for name, chords in SECTIONS:
        family = name[0]
        for k, chord in enumerate(chords):
            t0 = bar * BAR
            root = CHORDS[chord][0]
            # The bass: whole beats in A (an octave bounce on its return, a climb at the end), a walking
            # figure in B, long notes with an octave jump in C.
            if name == "A":
                figure = [(0, 0, 1), (1, 0, 1), (2, 4, 1), (3, 0, 1)]
            elif name == "A2":
                figure = [(e / 2, 7 * (e % 2), 0.5) for e in range(8)]
            elif name == "A3":
                figure = [(0, 0, 1), (1, 4, 1), (2, 7, 1), (3, 4, 1)]
            elif family == "B":
                figure = [(0, 0, 1), (1, 2, 1), (2, 4, 1), (3, 5 if k % 2 else 2, 1)]
            else:
                figure = [(0, 0, 2), (2, 7, 1), (3, 4, 1)]
            for beat, steps, length in figure:
                ring.add(t0 + beat * BEAT, tone(step_note(root, steps, 2), BEAT * length * 0.95, 0.3,
                                                decay=0.35 * length, shape="triangle"))
            # The melody: the section's figure for this bar, a note or two changed on each repeat.
            motif = list(MOTIFS[family][k % 4])
            repeat = int(name[1:]) if len(name) > 1 else 1
            for _ in range(repeat - 1 + k // 4):
                j = int((rand.next() + 1.0) * 4) % 8
                motif[j] = None if motif[j] is not None and rand.next() > 0.6 else int((rand.next() + 1.0) * 4.5)
            if (bar + 1) % 8 == 0:
                motif[6:] = [0, None]  # each section's last bar comes home
            lead = "square" if family == "C" else "triangle"
            for e, steps in enumerate(motif):
                if steps is None:
                    continue
                amp = 0.12 if lead == "square" else 0.17
                ring.add(t0 + e * BEAT / 2, tone(step_note(root, steps, 5), BEAT * 0.48, amp, decay=0.16, shape=lead))
            # The counter-line: broken chords in the middle, from the second section on.
            if name != "A":
                tones = CHORDS[chord]
                order = [0, 1, 2, 1] if family != "C" else [2, 1, 0, 1]
                for e in range(8 if family == "B" else 4):
                    length = BEAT / 2 if family == "B" else BEAT
                    ring.add(t0 + e * length, tone(pitch(tones[order[e % 4]], 4), length * 0.9, 0.07, decay=0.12))
            # The kit: kick and snare, off-beat hats from the second bar, a fill before each section's end.
            for beat in range(4):
                if beat % 2 == 0 or (family == "B" and beat == 3 and k % 2) or name == "A3":
                    ring.add(t0 + beat * BEAT, kick)
                if beat % 2 == 1 and bar >= 2:
                    ring.add(t0 + beat * BEAT, snare)
                if bar >= 1:
                    ring.add(t0 + beat * BEAT + BEAT / 2, hat)
            if (bar + 1) % 8 == 0:
                for e in range(4):
                    ring.add(t0 + 3 * BEAT + e * BEAT / 4, [v * (0.5 + 0.15 * e) for v in snare])
            bar += 1
    return ring.data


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


def write_ogg(path, samples):
    """The music, compressed: a WAV of it encoded by oggenc (a fixed stream serial keeps the bytes alike)."""
    if not shutil.which("oggenc"):
        sys.exit("make_sounds: oggenc is missing (apt-get install vorbis-tools)")
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "music.wav")
        write(wav, samples)
        subprocess.run(["oggenc", "--quiet", "-q", "1", "--serial", "1", "-o", path, wav], check=True)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "content", "Sound")
    os.makedirs(out, exist_ok=True)
    for name, make in SOUNDS.items():
        path = os.path.join(out, name + ".wav")
        write(path, make())
        print(f"Sound/{name}: {os.path.getsize(path)} bytes")
    path = os.path.join(out, "music.ogg")
    write_ogg(path, music())
    print(f"Sound/music: {os.path.getsize(path)} bytes")


if __name__ == "__main__":
    main()
