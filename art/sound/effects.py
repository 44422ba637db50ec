"""The jingle, the fanfare, the engine and the clicks. What has a pitch is in the key of the music."""

import numpy as np
from scipy import signal

import players as p
from studio import RATE, band, frames, level, mix, room, trim


def ensemble(tempo, *parts):
    """Plays (instrument, relative loudness, pan, score) parts together."""
    return mix(*[(0, level(p.play(instrument, p.read(score), tempo, pan), -20 + decibels))
                 for instrument, decibels, pan, score in parts])


def clock(seconds):
    return np.arange(frames(seconds)) / RATE


def jingle():
    """A run up to "Vel-MO-ra". It is pentatonic, as it may start over any bar of the music."""
    sound = ensemble(
        170,
        (p.HARP, -3, -0.4, "C4:.5 E4:.5 G4:.5 A4:.5 C5:.5 D5:.5 G4+E5:2 C4+G4+E5:3"),
        (p.FLUTE, -1, 0.1, "-:2 G5 E6:2 C6:2.5"),
        (p.CELESTA, -2, 0.3, "-:2 G5 C6+E6:2 G5+C6:3"),
        (p.GLOCKENSPIEL, -12, -0.2, "-:6 G6:.5 A6:.5 C7"))
    return trim(room(band(sound, 120, 10000), 1.3, -11), 1.95, 0.5)


def fanfare():
    """The brass is done within a second, when the praise starts; only a shimmer stays behind the voice."""
    sound = ensemble(
        260,
        (p.TRUMPET, 0, 0.15, "G4 C5 E5 G5:2. E5+G5:3"),
        (p.HORNS, -3, -0.3, "E4 G4 C5 B4+D4:2. C4+G4+C5:3"),
        (p.PIZZICATO, -6, 0, "C3:3 G2+G3:2 C3+C4:3"),
        (p.MARIMBA, -6, -0.2, "G4 C5 E5 G5:2 C5+C6:3"),
        (p.GLOCKENSPIEL, -8, 0.4, "-:5 C6:.75 E6:.75 G6:.75 C7:8"),
        (p.CELESTA, -10, -0.4, "-:5 C5+G5+E6:11"))
    sound = trim(room(band(sound, 90, 8000), 1.4, -11), 2.0, 0.7)
    return sound * np.interp(np.arange(len(sound)) / RATE, [0.85, 1.1], [1, 0.4])[:, None]


def engine():
    """A toy car that pulls away, purrs and rolls to a stop within the second that a drive takes."""
    time = clock(1.0)
    chance = np.random.default_rng(3)
    revs = np.interp(time, [0, 0.1, 0.3, 0.55, 0.8, 1], [0.1, 0.45, 0.9, 1, 0.45, 0])
    turns = np.cumsum(16 + 22 * revs) / RATE
    firings = np.diff(np.floor(turns), prepend=-1)
    firings *= np.where(np.floor(turns) % 2, 0.7, 1) * chance.uniform(0.85, 1, len(time))
    ring = clock(0.06)
    exhaust = sum(size * np.sin(2 * np.pi * hertz * ring) * np.exp(-ring / decay)
                  for hertz, decay, size in [(165, 0.012, 0.7), (340, 0.009, 1), (620, 0.006, 0.8), (1150, 0.003, 0.4)])
    putts = signal.fftconvolve(firings, exhaust)[:len(time)]
    throb = np.exp(-3 * (turns % 1))
    hum = sum(np.sin(2 * np.pi * 5 * n * turns + n * n) / n ** 1.1 for n in range(1, 12)) * (0.4 + throb) * revs
    puffs = band(chance.standard_normal(len(time)), 500, 2200) * throb
    sound = band(level(putts, -21) + level(hum, -21) + level(puffs, -35), 110, 3500)
    return trim(room(sound * (0.6 + 0.4 * revs), 0.25, -18), 1.0, 0.18)


def car_tap():
    """A bubble's pop with a knock of wood in it."""
    time = clock(0.22)
    turns = np.cumsum(784 - 420 * np.exp(-time / 0.018)) / RATE
    pop = np.sin(2 * np.pi * turns + 0.4 * np.sin(2 * np.pi * turns)) * np.exp(-time / 0.035)
    knock = trim(ensemble(120, (p.WOODBLOCK, 0, 0, "G4")), 0.1, 0.06)
    return trim(room(band(mix((0, level(pop, -20)), (0, level(knock, -28))), 150, 6000), 0.25, -18), 0.2, 0.08)


def menu_tap():
    """Two quick notes, rising."""
    sound = ensemble(400, (p.MARIMBA, 0, 0, "G5 C6:2"), (p.PIZZICATO, -7, 0, "G4 C5:2"))
    return trim(room(band(sound, 200, 9000), 0.4, -16), 0.36, 0.18)


def shutter():
    """A toy camera's click-clack and a glint, for the picture that the share button takes."""
    time = clock(0.07)
    noise = np.random.default_rng(5).standard_normal(len(time))

    def blade(hertz):
        click = band(noise, hertz, 3 * hertz) + 0.5 * np.sin(np.pi * hertz * time)
        return level(click * np.exp(-time / 0.012), -26)

    glint = level(trim(ensemble(400, (p.CELESTA, 0, 0, "E6+G6:2")), 0.3, 0.2), -23)
    return trim(room(mix((0, blade(1600)), (0.075, blade(1100)), (0.085, glint)), 0.3, -16), 0.4, 0.15)
