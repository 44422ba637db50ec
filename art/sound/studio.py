"""Filters, a room, a meter, a limiter and the encoders. Sound is a float array: (frames,) or (frames, 2)."""

import subprocess

import numpy as np
from scipy import ndimage, signal

RATE = 44100


def frames(seconds):
    return round(seconds * RATE)


def gain(decibels):
    return 10 ** (decibels / 20)


def stereo(sound):
    return sound if sound.ndim == 2 else np.column_stack([sound, sound])


def mix(*entries):
    """Sums (start in seconds, sound) pairs."""
    total = np.zeros((max(frames(start) + len(sound) for start, sound in entries), 2))
    for start, sound in entries:
        total[frames(start):][:len(sound)] += stereo(sound)
    return total


def band(sound, low, high):
    return signal.sosfilt(signal.butter(2, [low, high], "bandpass", fs=RATE, output="sos"), sound, axis=0)


def bell(sound, hertz, decibels, q=0.8):
    """Lifts or lowers the frequencies around one."""
    return sound + (gain(decibels) - 1) * signal.lfilter(*signal.iirpeak(hertz, q, fs=RATE), sound, axis=0)


def room(sound, seconds, wet):
    """Adds a soft reverberation that dies away in `seconds`, `wet` decibels below the sound."""
    time = np.arange(frames(seconds))[:, None] / RATE
    noise = np.random.default_rng(1).standard_normal((len(time), 2))
    echo = band(noise, 250, 2500) * gain(-60 * time / seconds) + band(noise, 2500, 7000) * gain(-110 * time / seconds)
    echo *= np.clip((time - 0.012) / 0.02, 0, 1)
    echo *= gain(wet) / np.abs(np.fft.rfft(echo, RATE * 4, axis=0))[1600:8000].mean()
    return mix((0, sound), (0, signal.fftconvolve(stereo(sound), echo, axes=0)))


def trim(sound, seconds, fade):
    """Drops the silence in front and ends the sound after at most `seconds`, fading over the last `fade`."""
    sound = stereo(sound)
    size = np.abs(sound).max(axis=1)
    heard = np.flatnonzero(size > size.max() * gain(-46))
    sound = sound[heard[0]:heard[-1]][:frames(seconds)]
    at = np.arange(len(sound))
    ramp = np.minimum(1, np.minimum(at / frames(0.001), at[::-1] / frames(fade)))
    return sound * np.sin(ramp * np.pi / 2)[:, None] ** 2


def loudness(sound):
    """Gated loudness in LUFS (ITU-R BS.1770). What is shorter than one 400 ms block is padded to one."""
    sound = signal.lfilter([1.530841, -2.650980, 1.169079], [1, -1.663655, 0.712595], stereo(sound), axis=0)
    sound = signal.lfilter([1, -2, 1], [1, -1.989170, 0.989199], sound, axis=0)
    power, block = (sound ** 2).sum(axis=1), frames(0.4)
    blocks = np.array([power[at:at + block].sum() / block
                       for at in range(0, max(1, len(power) - block + 1), block // 4)])
    blocks = blocks[blocks > 1e-7]
    return 10 * np.log10(blocks[blocks > blocks.mean() / 10].mean()) - 0.691


def level(sound, lufs):
    return sound * gain(lufs - loudness(sound))


def master(sound, lufs, ceiling):
    """Brings a sound to a loudness, easing down the peaks that would pass `ceiling`. Safe for loops."""
    window = frames(0.008) | 1
    for _ in range(3):
        sound = level(sound, lufs)
        allowed = ceiling / np.maximum(ceiling, np.abs(sound).max(axis=1))
        allowed = ndimage.minimum_filter1d(allowed, 2 * window + 1, mode="wrap")
        for _ in range(2):
            allowed = ndimage.uniform_filter1d(allowed, window, mode="wrap")
        sound = sound * allowed[:, None]
    return sound


def encode(sound, path):
    """Both formats record the encoder's delay, so that decoders start on the first sample."""
    codec = {".mp3": "-c:a libmp3lame -q:a 3 -id3v2_version 0",
             ".m4a": "-c:a aac -b:a 192k -aac_coder fast -aac_pns 0 -aac_tns 0 -aac_is 0"}[path.suffix]
    command = f"ffmpeg -v error -y -f f32le -ar {RATE} -ac 2 -i - {codec} -fflags +bitexact".split()
    subprocess.run([*command, path], input=sound.astype("<f4").tobytes(), check=True)
    decoded = subprocess.check_output(["ffmpeg", "-v", "error", "-i", path, "-f", "f32le", "-"])
    if np.abs(np.frombuffer(decoded, "<f4")).max() > 1.07 * np.abs(sound).max():
        raise ValueError(f"Encoding raised the peak of {path.name} beyond its share of the mix")


def encode_loop(sound, path):
    """An MP3 whose end joins its start.

    An encoder takes what lies beyond the ends for silence, and the step to it ticks. So it is given the
    neighbouring music as well, and the delay and padding in the file's LAME tag tell decoders to drop that again.
    """
    margin = 1152
    encode(np.concatenate([sound[-margin:], sound, sound[:margin]]), path)
    data = bytearray(path.read_bytes())
    tag = data.index(b"Xing") + 120
    delay, padding = divmod(int.from_bytes(data[tag + 21:tag + 24], "big"), 1 << 12)
    data[tag + 21:tag + 24] = ((delay + margin) << 12 | padding + margin).to_bytes(3, "big")
    checksum = 0
    for byte in data[:tag + 34]:
        checksum ^= byte
        for _ in range(8):
            checksum = checksum >> 1 ^ (0xA001 if checksum & 1 else 0)
    data[tag + 34:tag + 36] = checksum.to_bytes(2, "big")
    path.write_bytes(data)
