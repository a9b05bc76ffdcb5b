"""Sounds (sox) and story movies (frames drawn here, encoded by ffmpeg).

Both tools are asked for repeatable output: sox with its fixed random seed and no dither, ffmpeg
with bit-exact flags, no metadata and one encoder thread.
"""
import math
import os
import subprocess
import tempfile

from PIL import Image

from .paint import *  # noqa: F401,F403
from . import pictures

RATE = 44100


def _run(args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def _note_hz(semitones_from_a4):
    return 440.0 * 2 ** (semitones_from_a4 / 12)


def _sox(out, *effects):
    _run(["sox", "-R", "-D", "-n", "-r", str(RATE), "-c", "1", "-b", "16", out] + list(effects))


def _to_mp3(wav, bitrate="96k"):
    mp3 = wav[:-4] + ".mp3"
    _run(["ffmpeg", "-y", "-loglevel", "error", "-i", wav, "-map_metadata", "-1", "-fflags", "+bitexact",
          "-flags:a", "+bitexact", "-codec:a", "libmp3lame", "-b:a", bitrate, "-threads", "1", mp3])
    with open(mp3, "rb") as f:
        return f.read()


def _chime(tmp, name, notes, length, gain=-8, spacing=None, shape="sine"):
    """Notes (semitones from A4) started `spacing` s apart, each ringing out over `length` s."""
    parts = []
    for i, n in enumerate(notes):
        part = os.path.join(tmp, f"{name}_{i}.wav")
        pad = 0 if spacing is None else i * spacing
        _sox(part, "synth", f"{length}", shape, f"{_note_hz(n):.2f}", "fade", "q", "0.005", f"{length}",
             f"{length * 0.9:.3f}", "pad", f"{pad:.3f}", "0", "gain", f"{gain}")
        parts.append(part)
    wav = os.path.join(tmp, name + ".wav")
    if len(parts) == 1:
        os.replace(parts[0], wav)
    else:
        _run(["sox", "-R", "-D", "-m"] + parts + [wav, "norm", "-3"])
    return wav


def _bgm(tmp):
    # A slow waltz of four chords on a soft pluck, two bars each: C, Am, F, G (semitones from A4).
    chords = [[-9, -5, -2, 3], [-12, -9, -5, 0], [-16, -12, -9, -4], [-14, -10, -7, -2]]
    beat = 0.5
    bars = []
    for c, chord in enumerate(chords):
        for rep in range(2):
            notes = []
            for k, n in enumerate([chord[0], chord[1], chord[2], chord[3], chord[2], chord[1]]):
                part = os.path.join(tmp, f"bgm_{c}_{rep}_{k}.wav")
                _sox(part, "synth", f"{beat * 2}", "pluck", f"{_note_hz(n + 12):.2f}", "fade", "q", "0.01",
                     f"{beat * 2}", f"{beat * 1.6}", "pad", f"{k * beat / 2:.3f}", "0", "gain", "-10")
                notes.append(part)
            bass = os.path.join(tmp, f"bgm_{c}_{rep}_bass.wav")
            _sox(bass, "synth", f"{beat * 3}", "sine", f"{_note_hz(chord[0] - 12):.2f}", "fade", "q", "0.02",
                 f"{beat * 3}", f"{beat}", "gain", "-12")
            bar = os.path.join(tmp, f"bgm_bar_{c}_{rep}.wav")
            _run(["sox", "-R", "-D", "-m"] + notes + [bass, bar, "trim", "0", f"{beat * 3}"])
            bars.append(bar)
    wav = os.path.join(tmp, "bgm_story.wav")
    _run(["sox", "-R", "-D"] + bars + [wav, "norm", "-6"])
    return wav


def sounds():
    with tempfile.TemporaryDirectory() as tmp:
        out = {
            # One tap: a short bright twinkle.
            "se_maoudamashii_magical01.mp3": _to_mp3(_chime(tmp, "tap", [15, 22], 0.28, spacing=0.04)),
            # A story or chapter released: a rising sparkle.
            "se_maoudamashii_magical25.mp3": _to_mp3(
                _chime(tmp, "release", [3, 7, 10, 15, 19, 22, 27], 0.9, spacing=0.08, shape="triangle")),
            # Menu buttons: a soft pop; back buttons: two falling notes.
            "se_btn_sound.mp3": _to_mp3(_chime(tmp, "btn", [10, 17], 0.12, spacing=0.03, shape="triangle")),
            "se_btn_back.mp3": _to_mp3(_chime(tmp, "back", [12, 5], 0.16, spacing=0.07, shape="triangle")),
            "bgm_story.mp3": _to_mp3(_bgm(tmp), "64k"),
        }
    return out


MOVIE_SIZE = (360, 640)
MOVIE_FPS = 24
MOVIES = {
    # file: (chapter of the scenery, scene, seconds, caption)
    # The lighthouse's beam over the night sea: Minato leaving (chapter 5) and the relit lamp (10).
    "story_movie_1.mp4": (9, "relit", 4, "灯台の光"),
    # Fireworks over the beach at the summer festival, ten years on (chapter 8).
    "story_movie_2.mp4": (2, "fireworks", 4, "浜の花火"),
}


def _movie_sound(tmp, name, seconds):
    """The sound track: the sea, with a ship's horn under the beam or the bursts of the fireworks."""
    waves = os.path.join(tmp, name + "_waves.wav")
    _sox(waves, "synth", f"{seconds}", "brownnoise", "tremolo", "0.35", "70", "lowpass", "700", "gain", "-10",
         "fade", "q", "0.4", f"{seconds}", "0.6")
    parts = [waves]
    if name == "story_movie_1.mp4":
        horn = os.path.join(tmp, name + "_horn.wav")
        _sox(horn, "synth", "1.3", "sine", "147", "fade", "q", "0.15", "1.3", "0.6", "gain", "-9", "pad", "2.2")
        parts.append(horn)
    else:
        for i, at in enumerate((0.6, 1.7, 2.8)):
            boom = os.path.join(tmp, f"{name}_boom{i}.wav")
            _sox(boom, "synth", "0.7", "whitenoise", "lowpass", "300", "fade", "q", "0.005", "0.7", "0.65",
                 "gain", "-2", "pad", f"{at}")
            parts.append(boom)
    track = os.path.join(tmp, name + ".wav")
    _run(["sox", "-R", "-D", "-m"] + parts + [track, "trim", "0", f"{seconds}", "norm", "-4"])
    return track


def _movie_frames(chapter, scene, seconds, caption):
    w, h = MOVIE_SIZE
    big = pictures.landscape(w * 2, int(h * 1.3), chapter, 5000 + chapter, scene=scene).convert("RGB")
    title = canvas(w, h)
    draw_text(title, (w / 2, h * 0.42), caption, 34, WHITE, stroke=3, stroke_color=(110, 90, 130))
    count = seconds * MOVIE_FPS
    for i in range(count):
        t = i / (count - 1)
        x = int((big.width - w) * t)  # a slow pan across the scenery
        frame = big.crop((x, int(h * 0.15), x + w, int(h * 0.15) + h)).convert("RGBA")
        fade_in, fade_out = min(1, t * 5), min(1, (1 - t) * 6)
        layer = title.copy()
        layer.putalpha(layer.getchannel("A").point(lambda v, a=min(fade_in, fade_out): int(v * a)))
        frame.alpha_composite(layer)
        black = Image.new("RGBA", (w, h), (0, 0, 0, int(255 * (1 - min(1, t * 8, (1 - t) * 8)))))
        frame.alpha_composite(black)
        yield frame.convert("RGB").tobytes()


def movies():
    out = {}
    with tempfile.TemporaryDirectory() as tmp:
        for name, (chapter, scene, seconds, caption) in MOVIES.items():
            path = os.path.join(tmp, name)
            sound = _movie_sound(tmp, name, seconds)
            w, h = MOVIE_SIZE
            proc = subprocess.Popen(
                ["ffmpeg", "-y", "-loglevel", "error", "-f", "rawvideo", "-pix_fmt", "rgb24", "-s", f"{w}x{h}",
                 "-r", str(MOVIE_FPS), "-i", "-", "-i", sound, "-map", "0:v", "-map", "1:a", "-map_metadata", "-1",
                 "-fflags", "+bitexact", "-flags:v", "+bitexact", "-flags:a", "+bitexact", "-c:v", "libx264",
                 "-preset", "medium", "-crf", "30", "-threads", "1", "-pix_fmt", "yuv420p", "-c:a", "aac",
                 "-b:a", "64k", "-t", str(seconds), "-movflags", "+faststart", path],
                stdin=subprocess.PIPE)
            for frame in _movie_frames(chapter, scene, seconds, caption):
                proc.stdin.write(frame)
            proc.stdin.close()
            if proc.wait() != 0:
                raise RuntimeError(f"ffmpeg failed for {name}")
            with open(path, "rb") as f:
                out[name] = f.read()
    return out
