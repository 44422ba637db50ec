"""Reads scores and plays them on sampled instruments.

A score is bars parted by "|", each of eight quavers. "E5" is one quaver, "E5:3" three, "-" a rest and
"C4+E4" a chord. A closing "." plays the note short.
"""

import re
import subprocess
import tempfile
from collections import namedtuple
from pathlib import Path

import mido
import numpy as np

from studio import RATE

SOUND_FONT = "/usr/share/sounds/sf2/MuseScore_General_Full.sf2"

# General MIDI programs. The brush kit is a program of the drum channel.
CELESTA, GLOCKENSPIEL, MARIMBA, GUITAR, BASS, PIZZICATO, HARP, STRINGS = 8, 9, 12, 24, 32, 45, 46, 49
TRUMPET, HORNS, BASSOON, CLARINET, FLUTE, WOODBLOCK, BRUSH_KIT = 56, 60, 70, 71, 73, 115, 40

Note = namedtuple("Note", "start length key velocity")  # Times are in quavers.


def key(name):
    letter, sharp, octave = re.fullmatch(r"([A-G])(#?)(\d)", name).groups()
    return "C D EF G A B".index(letter) + len(sharp) + 12 * (int(octave) + 1)


def read(score, bar=0, octave=0, velocity=80):
    """The notes of a score that starts in `bar`. Only the last bar may be incomplete."""
    notes, at = [], 8 * bar
    for number, text in enumerate(score.split("|")):
        if at != 8 * (bar + number):
            raise ValueError(f"The bar before '{text.strip()}' is not eight quavers long")
        for word in text.split():
            names, _, length = word.rstrip(".").partition(":")
            length = float(length or 1)
            held = length * (0.5 if word.endswith(".") else 0.95)
            accent = 6 if at % 4 == 0 else 0 if at % 2 == 0 else -6
            if names != "-":
                notes += [Note(at, held, key(name) + 12 * octave, velocity + accent) for name in names.split("+")]
            at += length
    return notes


def play(program, notes, tempo, pan=0.0):
    """One instrument, dry, with three seconds to ring out. `pan` runs from -1 (left) to 1."""
    channel = 9 if program == BRUSH_KIT else 0
    ticks = 480
    events = []
    for start, length, pitch, velocity in notes:
        events += [(round(start * ticks), round(velocity), pitch), (round((start + length) * ticks), 0, pitch)]
    track = mido.MidiTrack([mido.MetaMessage("set_tempo", tempo=mido.bpm2tempo(tempo)),
                            mido.Message("program_change", channel=channel, program=program)])
    now = 0
    for tick, velocity, pitch in sorted(events):
        track.append(mido.Message("note_on", channel=channel, note=pitch, velocity=velocity, time=tick - now))
        now = tick
    track.append(mido.Message("control_change", channel=channel, control=123, time=round(tempo / 10 * ticks)))
    with tempfile.TemporaryDirectory() as folder:
        mido.MidiFile(ticks_per_beat=2 * ticks, tracks=[track]).save(Path(folder, "in.mid"))
        subprocess.run(f"fluidsynth -niq -R 0 -C 0 -g 1 -r {RATE} -o synth.dynamic-sample-loading=1 "
                       f"-T raw -O float -F out.raw {SOUND_FONT} in.mid".split(), cwd=folder, check=True)
        sound = np.fromfile(Path(folder, "out.raw"), "<f4").reshape(-1, 2)
    return sound * np.sqrt([1 - pan, 1 + pan])
