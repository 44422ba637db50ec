"""The background music, "Sunday Drive": forty lightly swung bars in C major that lead back into their start.

    bar  0  theme      marimba over guitar and bass
    bar  8  theme      clarinet, answered by the glockenspiel
    bar 16  open road  flute over harp and strings
    bar 24  side lane  bassoon and celesta take turns over plucked strings
    bar 32  theme      marimba and flute, with a second voice on the clarinet
"""

import numpy as np

import players as p
from players import Note, key, read
from studio import band, bell, frames, level, mix, room

TEMPO = 105
SWING = 0.16  # How late an off-beat comes, in quavers.
BARS = 40

THEME = """E5 G5. - G5. A5 G5 E5:2. | C5 E5. - E5. G5 E5 C5:2. | A4 C5 F5 A5:2 G5 F5:2. | E5 D5 B4 D5:3 -:2 |
           E5 G5. - G5. A5 G5 E5:2. | C5 E5. - A5. C6 B5 A5:2. | F5 A5 F5 D5 G5:2. B4 D5 |"""
HALF_CLOSE = "E5:2. C5:2. D5:2 -:2"
FULL_CLOSE = "C5:4 -:4"
LEAD_BACK = "C5:3 - G4. A4. B4. D5."
ANSWERS = "-:8 | -:8 | -:8 | -:5 G5 A5 B5 | C6:4 -:4 | -:8 | -:8 | -:3 G5 C6 D6 E6:2"
SECOND_VOICE = """G4:4 E4:2 G4:2 | A4:4 E4:3 - | F4:3 C4 F4:2 A4:2 | G4:3 - B3. D4. G4. F4. |
                  E4:4 C4:2 G4:2 | A4:4 E4:3 - | D4:2 F4:2 D4:2 F4:2 | E4:3 -:5"""
OPEN_ROAD = """A5:3 G5 F5:2 A5:2 | B5:3 A5 G5:2 D5:2 | G5:3 E5 B5:2 G5:2 | A5:6 -:2 |
               F5:3 E5 D5:2 A5:2 | G5:3 F5 D5:2 B4:2 | E5:2 G5:2 C6:2 A5:2 | F5:2 A5:2 G5:3 -"""
LANE_CALL = """A3. - C4. A3. E3:2. A3:2. | G3:2 E3:2. -:4 | F3. - A3. F3. C4:2. A3:2. | G3:2 C3:2. -:4 |
               D3. - F3. A3. D4:2. A3:2. | C4:2 A3:2. -:4 | F3. G3. A3. C4. A3:2. F3:2. | G3:2. D3:2. G2:2. -:2"""
LANE_REPLY = """-:8 | -:3 B5 G5 B5 E6:2 | -:8 | -:3 G5 E5 G5 C6:2 |
                -:8 | -:3 E6 C6 B5 A5:2 | -:8 | -:2 G5 A5 B5 D6 G6:2"""

# One chord to a bar, or two with a comma.
HARMONY = """C Am F G C Am Dm,G C,G
             C Am F G C Am Dm,G C
             F G Em Am Dm G C,Am Dm,G
             Am Em F C Dm Am F G
             C Am F G C Am Dm,G C,G""".split()
# The bass's root and fifth, then the voicing.
CHORDS = {"C": "C3 G2 G3 C4 E4", "Dm": "D3 A2 A3 D4 F4", "Em": "E2 B2 G3 B3 E4",
          "F": "F2 C3 A3 C4 F4", "G": "G2 D3 G3 B3 D4", "Am": "A2 E2 A3 C4 E4"}

KICK, BRUSH_TAP, HIGH_BLOCK, LOW_BLOCK, TRIANGLE, SHAKER = 36, 38, 76, 77, 81, 82


def half_bars(*sections):
    """(start, bass note, voicing) for each half bar of the eight-bar sections that start in the given bars."""
    for bar in (first + offset for first in sections for offset in range(8)):
        names = HARMONY[bar].split(",")
        for half, name in enumerate([names[0], names[-1]]):
            root, fifth, *voicing = map(key, CHORDS[name].split())
            yield 8 * bar + 4 * half, fifth if half and len(names) == 1 else root, voicing


def bass():
    notes = []
    for at, low, _ in half_bars(0, 8, 16, 24, 32):
        flowing = 16 <= at // 8 < 24
        notes.append(Note(at, 3.6 if flowing else 2.2, low, 90 if at % 8 == 0 else 82))
        if at % 32 == 12 and not flowing:
            notes.append(Note(at + 3, 0.7, low, 68))
    return notes


def guitar():
    notes = []
    for at, _, voicing in half_bars(0, 8, 32):
        notes += [Note(at + 2 + 0.04 * i, 0.85, pitch, 72) for i, pitch in enumerate(voicing)]
        if at % 8 == 4:
            notes += [Note(at + 3 + 0.03 * i, 0.5, pitch, 54) for i, pitch in enumerate(voicing[::-1])]
    return notes


def harp():
    return [Note(at + i, 2.5 - 0.5 * i, pitch, 72 - 4 * i) for at, _, voicing in half_bars(16)
            for i, pitch in enumerate([*voicing, voicing[0] + 12])]


def strings():
    """Holds each note for as long as the chords keep it."""
    notes, held = [], {}
    for at, _, voicing in half_bars(16, 32):
        for pitch in voicing:
            start = held.pop((at, pitch), at)
            held[at + 4, pitch] = start
    for (end, pitch), start in held.items():
        if start < 8 * BARS - 4:
            notes.append(Note(start, min(end, 8 * BARS - 4) - start - 0.1, pitch, 62))
    return notes


def pizzicato():
    return [Note(at + 2, 1, pitch, 70) for at, _, voicing in half_bars(24) for pitch in voicing]


def shaker():
    return [Note(at, 0.5, SHAKER, 52 if at % 2 else 68) for at in range(8 * 4, 8 * BARS - 4) if not 24 <= at // 8 < 32]


def brushes():
    return [Note(at + beat, 1, drum, velocity) for at, _, _ in half_bars(0, 8, 32)
            for beat, drum, velocity in [(0, KICK, 52), (2, BRUSH_TAP, 60)]]


def trinkets():
    clops = [Note(at + beat, 0.5, block, 58) for at, _, _ in half_bars(24) if at % 8
             for beat, block in [(0, HIGH_BLOCK), (2, LOW_BLOCK), (3, LOW_BLOCK)]]
    return clops + [Note(8 * bar, 4, TRIANGLE, 50) for bar in (8, 16, 20, 32)]


def parts():
    """(instrument, loudness while it plays, pan, notes)"""
    return [
        (p.MARIMBA, -21, -0.1, read(THEME + HALF_CLOSE, 0) + read(THEME + LEAD_BACK, 32)),
        (p.CLARINET, -22, 0.1, read(THEME + FULL_CLOSE, 8, octave=-1, velocity=74)),
        (p.GLOCKENSPIEL, -29, 0.4, read(ANSWERS, 8, velocity=62)),
        (p.FLUTE, -22.5, 0.1, read(OPEN_ROAD, 16, velocity=72)),
        (p.BASSOON, -22, -0.2, read(LANE_CALL, 24)),
        (p.CELESTA, -24, 0.3, read(LANE_REPLY, 24, velocity=70)),
        (p.FLUTE, -28, 0.2, read(THEME + FULL_CLOSE, 32, velocity=66)),
        (p.CLARINET, -29, 0.35, read(SECOND_VOICE, 32, velocity=62)),
        (p.GUITAR, -27, -0.4, guitar()),
        (p.HARP, -28, -0.4, harp()),
        (p.STRINGS, -32, 0.15, strings()),
        (p.PIZZICATO, -27, 0.3, pizzicato()),
        (p.BASS, -26.5, 0, bass()),
        (p.BRUSH_KIT, -39, 0.4, shaker()),
        (p.BRUSH_KIT, -35, 0, brushes()),
        (p.BRUSH_KIT, -36, -0.3, trinkets()),
    ]


def perform(notes, chance):
    """Swings the off-beats and varies time and touch a little. All is a touch late, so the seam is before a beat."""
    def swung(at):
        return at // 2 * 2 + np.interp(at % 2, [0, 1, 2], [0, 1 + SWING, 2])

    return [Note(swung(start) + chance.uniform(0.1, 0.13), swung(start + length) - swung(start), pitch,
                 velocity + chance.uniform(-4, 4)) for start, length, pitch, velocity in notes]


def background():
    chance = np.random.default_rng(7)
    sound = mix(*[(0, level(p.play(instrument, perform(notes, chance), TEMPO, pan), lufs))
                  for instrument, lufs, pan, notes in parts()])
    # The dip leaves room for the voice's consonants.
    sound = room(bell(band(sound, 55, 12000), 2800, -2), 1.5, -12)
    length = frames(BARS * 4 * 60 / TEMPO)
    # What rings on after the last bar sounds over the first.
    return mix((0, sound[:length]), (0, sound[length:]))
