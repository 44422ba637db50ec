"""The praise. Festival's voice supplies the colour of each sound; the rhythm and the melody of speech are ours.

The voice's own output is level and buzzy, so its spectra are sounded afresh here, with a little breath.
"""

import re
import subprocess
import tempfile
from pathlib import Path

import numpy as np
from scipy import ndimage

from studio import RATE, band, bell, frames, room, trim

VOICE = "/usr/share/festival/voices/us/cmu_us_slt_arctic_hts/hts/cmu_us_slt_arctic_hts.htsvoice"
VOICE_RATE, VOICE_STEP, VOICE_ORDER, VOICE_WARP = 32000, 0.005, 45, 0.45

PITCH = 195  # Hertz at 0 semitones.
YOUTH = 1.02  # Raises the formants, as a smaller mouth would.
LONGEST = 1.45  # The screen changes 1.5 s after the praise starts.
CONSONANTS = {"p": 95, "y": 110}  # Milliseconds, where the voice's own timing blurs a word.

# File: words, and for each syllable its vowel's milliseconds and the semitones that it glides from and to.
PRAISE = {
    "Outstanding performance": ("Outstanding performance", "100:2>4 135:6>10 45:8>6 50:4>3 120:5>6 65:0>-2"),
    "Thats Incredible": ("That's incredible", "105:4>6 65:3>2 120:6>10 55:7>4 45:1>0"),
    "What a genius": ("What a genius", "95:4>7 65:4>2 170:6>10 115:1>-2"),
    "You are a Champ": ("You are a champ", "150:1>4 100:3>2 70:2>1 250:10>1"),
    "You are a good sport": ("You are a good sport", "145:1>4 80:3>2 65:1>1 90:4>6 150:7>3"),
    "You are a shinning star": ("You are a shining star", "135:1>4 65:3>2 55:1>1 125:5>8 45:6>4 150:8>3"),
    "You are super": ("You are super", "140:4>6 50:4>2 175:7>10 240:3>-2"),
    "you are a winner": ("You are a winner", "150:2>5 100:4>2 70:2>1 125:6>10 250:5>-2"),
    "you are amazing": ("You are amazing", "150:1>4 100:3>2 70:2>1 210:4>10 105:3>0"),
    "you are no.1": ("You are number one", "95:2>4 60:4>2 90:5>7 90:5>2 195:10>3"),
    "you are sharp": ("You are sharp", "130:3>6 85:4>2 160:10>5"),
}


def articulate(words, syllables):
    """Mel-cepstra, voicing and pitch for each step, and a step's length in frames, hurried to fit if need be."""
    with tempfile.TemporaryDirectory() as folder:
        def run(*command):
            subprocess.run(command, cwd=folder, check=True)

        run("festival", "-b", "(voice_cmu_us_slt_arctic_hts)",
            f'(hts_dump_feats (SynthText "{words}!") hts_feats_list "words")')
        run("hts_engine", "-m", VOICE, "-od", "timed", "words")
        syllables, labels, melody, now = syllables.split(), [], [], 0
        for line in Path(folder, "timed").read_text().splitlines():
            start, end, label = line.split()
            length = (int(end) - int(start)) // 10000
            phone = re.search(r"-(\w+)\+", label)[1]
            if phone[0] in "aeiou":
                length, first, last = map(int, re.split("[:>]", syllables.pop(0)))
                melody += [(now, first), (now + length, last)]
            else:
                length = CONSONANTS.get(phone, min(length, 135))
            labels.append(f"{now * 10000} {(now + length) * 10000} {label}\n")
            if phone != "pau":
                spoken = now + length
            elif now == 0:
                begins = length
            now += length
        Path(folder, "acted").write_text("".join(labels))
        run("hts_engine", "-m", VOICE, "-vp", "-om", "cepstra", "-of", "pitch", "acted")
        cepstra = np.fromfile(Path(folder, "cepstra"), "<f4").reshape(-1, VOICE_ORDER).astype(float)
        voiced = np.fromfile(Path(folder, "pitch"), "<f4") > 0
    time = np.arange(len(voiced)) * VOICE_STEP * 1000
    melody.append((spoken + 1, min(melody[-1][1], -2)))
    semitones = ndimage.gaussian_filter1d(np.interp(time, *zip(*melody)), 4)
    # The pauses hold the noise of the room that the voice was recorded in.
    cepstra[:, 0] += np.interp(time, [begins - 40, begins, spoken, spoken + 50], [-8, 0, 0, -8])
    step = VOICE_STEP * RATE * min(1, 1000 * (LONGEST - 0.05) / (spoken - begins))
    return cepstra, voiced, PITCH * 2 ** (semitones / 12), step


def sound_out(cepstra, voiced, pitch, step):
    """Lays down the mouth's response to one glottal pulse, and to the breath that goes with it, after another."""
    size = 2048
    hertz = np.fft.rfftfreq(size, 1 / RATE)
    delay = np.exp(-2j * np.pi * np.minimum(hertz / YOUTH / VOICE_RATE, 0.5))
    warped = ((delay - VOICE_WARP) / (1 - VOICE_WARP * delay)) ** np.arange(VOICE_ORDER)[:, None]
    breathiness = np.interp(hertz, [0, 2000, 4000, 6500, 9000], [0.01, 0.06, 0.22, 0.6, 0.9])
    chance = np.random.default_rng(2)
    sound, at = np.zeros(round(len(cepstra) * step) + size), 0.0
    while at < (len(cepstra) - 1) * step:
        index, between = int(at / step), at / step % 1
        mouth = np.exp(((1 - between) * cepstra[index] + between * cepstra[index + 1]) @ warped)
        period = RATE / np.interp(between, [0, 1], pitch[index:index + 2]) * chance.normal(1, 0.003)
        breath = breathiness if voiced[index] else 1
        pulse = np.sqrt(period * (1 - breath ** 2)) * np.exp(-2j * np.pi * hertz / RATE * (32 + at % 1))
        noise = breath * np.fft.rfft(chance.standard_normal(round(period)), size)
        sound[int(at):][:size] += np.fft.irfft(mouth * (pulse + noise))
        at += period
    return sound


def even_out(sound):
    """Compresses gently, so that weak syllables are not lost in the music."""
    size = np.sqrt(ndimage.gaussian_filter1d(sound ** 2, frames(0.015)))
    return sound * np.maximum(size / size.max(), 0.1) ** -0.4


def praise(name):
    sound = sound_out(*articulate(*PRAISE[name]))
    sound = even_out(bell(bell(band(sound, 130, 11000), 280, -3), 3000, 3))
    sound = bell(sound, 8000, -6, q=1.2)  # Softens the s.
    sound = trim(sound / np.abs(sound).max(), 10, 0.02)
    if len(sound) > frames(LONGEST):
        raise ValueError(f"'{name}' takes {len(sound) / RATE:.2f} s, more than {LONGEST} s")
    return trim(room(sound, 0.35, -22), LONGEST, 0.02)
