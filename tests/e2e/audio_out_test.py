#!/usr/bin/env python3
"""audio_out_test.py KEEPER WORKDIR

Plays 20 seconds of the game with the bot in a real window under Xvfb, music off, recording its sound
(--audio-out), and checks the recording: 20 seconds of 16-bit mono, a cue log beside it, the first rope
throw listed at the fixed step of its game time and at the sample of that moment, and the sound just
after the throw louder than just before it. Exits 77 (skipped) without xvfb-run."""

import array
import math
import os
import shutil
import subprocess
import sys
import wave

WINDOW = 0.25  # seconds compared on each side of the throw


def rms(samples, start, count):
    part = samples[max(0, start):max(0, start + count)]
    if not part:
        return 0.0
    return math.sqrt(sum(x * x for x in part) / len(part)) / 32768.0


def main():
    keeper, work = sys.argv[1], sys.argv[2]
    if shutil.which("xvfb-run") is None:
        print("xvfb-run is missing (Debian package xvfb): skipped")
        return 77
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    out = os.path.join(work, "run.wav")
    env = dict(os.environ, SDL_VIDEODRIVER="x11")
    env["ASAN_OPTIONS"] = (env.get("ASAN_OPTIONS", "") + ":detect_leaks=0").lstrip(":")
    run = subprocess.run(
        ["xvfb-run", "-a", "-s", "-screen 0 1600x900x24", keeper, "--scene", "MainScene", "--bot", "--seconds", "20", "--no-music",
         "--audio-out", out, "--save", os.path.join(work, "save.db")],
        env=env, capture_output=True, text=True, timeout=600)
    if run.returncode != 0:
        print(run.stdout, run.stderr)
        print(f"keeper exited {run.returncode}")
        return 1

    with wave.open(out) as w:
        rate, channels, width = w.getframerate(), w.getnchannels(), w.getsampwidth()
        samples = array.array("h", w.readframes(w.getnframes()))
    failures = []
    if (channels, width) != (1, 2):
        failures.append(f"expected 16-bit mono, got {channels} channels of {width} bytes")
    if abs(len(samples) / rate - 20) > 0.05:
        failures.append(f"expected 20 s of sound, got {len(samples) / rate:.3f} s")

    with open(out + ".cues") as f:
        header = f.readline().rstrip("\n").split("\t")
        rows = [dict(zip(header, line.rstrip("\n").split("\t"))) for line in f if line.strip()]
    throws = [r for r in rows if r["cue"] == "ropeThrow"]
    if not throws:
        failures.append("the cue log lists no ropeThrow in 20 s of play")
    else:
        first = throws[0]
        time, sample, step = float(first["time"]), int(first["sample"]), int(first["fixed_step"])
        expected_step = int(time / 0.02 + 1e-9)  # the fixed step whose span holds the moment
        if step != expected_step:
            failures.append(f"the throw at {time} s is listed at step {step}, not {expected_step}")
        if abs(sample - round(time * rate)) > 1:
            failures.append(f"the throw at {time} s is listed at sample {sample}, not {round(time * rate)}")
        n = int(WINDOW * rate)
        before, after = rms(samples, sample - n, n), rms(samples, sample, n)
        print(f"first rope throw at {time:.2f} s (step {step}): rms {before:.4f} before, {after:.4f} after")
        if not after > 2 * before or after < 0.005:
            failures.append(f"the {WINDOW} s after the throw (rms {after:.4f}) is not louder than the {WINDOW} s "
                            f"before it (rms {before:.4f})")
        # The throw's own sound starts within a fixed step of the listed sample.
        step_n = rate // 50
        if not rms(samples, sample, step_n) > rms(samples, sample - step_n, step_n):
            failures.append("the sound does not rise at the listed sample")
    for f in failures:
        print(f)
    print(f"{len(rows)} cues, {len(throws)} rope throws")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
