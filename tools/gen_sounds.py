#!/usr/bin/env python3
"""Writes the game's sound effects and music loop to content/sounds/*.wav (mono, 16-bit, 22050 Hz).

Every sound is built from a few sine and noise envelopes, so the output is the same on every run.
Usage: tools/gen_sounds.py [OUTPUT_DIR]
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 22050


def tone(freq, seconds, volume=0.5, attack=0.005, decay=None, freq_end=None):
    n = int(seconds * RATE)
    decay = seconds if decay is None else decay
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = freq if freq_end is None else freq + (freq_end - freq) * (i / max(1, n - 1))
        phase += 2 * math.pi * f / RATE
        env = min(1.0, t / attack) if attack > 0 else 1.0
        env *= max(0.0, 1.0 - t / decay)
        out.append(volume * env * math.sin(phase))
    return out


def noise(seconds, volume=0.3, seed=1):
    rng = random.Random(seed)
    n = int(seconds * RATE)
    return [volume * (1 - i / n) * (rng.random() * 2 - 1) for i in range(n)]


def mix(*parts):
    n = max(len(p) for p in parts)
    return [sum(p[i] for p in parts if i < len(p)) for i in range(n)]


def then(*parts):
    out = []
    for p in parts:
        out.extend(p)
    return out


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def soft_note(freq, seconds, volume):
    # A plucked note with a rounded attack and release, so notes never click against each other.
    n = int(seconds * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / 0.02) * math.exp(-2.2 * t / seconds) * min(1.0, (n - i) / (0.05 * RATE))
        out.append(volume * env * (math.sin(2 * math.pi * freq * t) + 0.25 * math.sin(4 * math.pi * freq * t)))
    return out


def music():
    # Sixteen seconds of a slow tune in A minor over a sea-like drone. The drone's frequencies fit a
    # whole number of cycles into the loop, and every note ends in silence, so the loop joins cleanly.
    beat = 0.5
    tune = [(440.0, 2), (523.25, 1), (493.88, 1), (440.0, 2), (392.0, 2),
            (349.23, 2), (392.0, 1), (440.0, 1), (329.63, 4),
            (440.0, 2), (523.25, 1), (587.33, 1), (659.25, 2), (587.33, 2),
            (523.25, 2), (493.88, 1), (392.0, 1), (440.0, 4)]
    melody = then(*[soft_note(f, beats * beat, 0.16) for f, beats in tune])
    n = len(melody)
    seconds = n / RATE
    drone = []
    for i in range(n):
        t = i / RATE
        swell = 0.5 + 0.5 * math.sin(2 * math.pi * t / seconds * 2)
        drone.append(0.05 * (math.sin(2 * math.pi * 110.0 * t) + 0.6 * math.sin(2 * math.pi * 165.0 * t)) * (0.6 + 0.4 * swell))
    return mix(melody, drone)


SOUNDS = {
    "Bg_snd": music,
    "Bgmove_snd": lambda: mix(noise(0.25, 0.12, seed=2), tone(180, 0.25, 0.2, freq_end=120)),
    "Clk_snd": lambda: tone(1200, 0.05, 0.4),
    "clk_snd": lambda: tone(800, 0.06, 0.35),
    "move_btn_snd": lambda: tone(500, 0.12, 0.3, freq_end=700),
    "wrong_clk_snd": lambda: then(tone(200, 0.1, 0.4), tone(150, 0.15, 0.4)),
    "Dooropen_snd": lambda: mix(tone(90, 0.6, 0.35, freq_end=60), noise(0.4, 0.1, seed=3)),
    "objtake_snd": lambda: then(tone(660, 0.08, 0.35), tone(990, 0.12, 0.35)),
    "Objhit_snd": lambda: mix(tone(300, 0.2, 0.4, freq_end=200), noise(0.08, 0.2, seed=4)),
    "iobj_remove_snd": lambda: tone(700, 0.2, 0.3, freq_end=350),
    "Gameover_snd": lambda: then(tone(523.25, 0.2, 0.35), tone(659.25, 0.2, 0.35),
                                 tone(783.99, 0.2, 0.35), tone(1046.5, 0.5, 0.35), silence(0.05)),
}


def write(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "content", "sounds")
    os.makedirs(out, exist_ok=True)
    for name, make in SOUNDS.items():
        write(os.path.join(out, name + ".wav"), make())
    print("wrote %d sounds to %s" % (len(SOUNDS), out))


if __name__ == "__main__":
    main()
