#!/usr/bin/env python3
"""Writes the two sample inputs of the spectrum-adjustment mode beside this script.

seed-wave.csv        a synthetic acceleration record: 60 s at 0.01 s (6000 samples),
                     random noise with a firm-ground spectrum between 0.1 and 40 Hz under a
                     build-up / strong-motion / decay envelope, peak 300 gal. Not taken from
                     any observed record.
target-spectrum.csv  a smooth, design-like 5%-damped acceleration response spectrum,
                     60 periods from 0.02 s to 5 s.

Both files are in Zentrel's own formats: code page 932 text with CR LF line ends.
The output is the same on every run (fixed seed, own random generator), so the committed
files only change when this script does. Needs Python 3 and nothing else.
"""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))

DT = 0.01            # time step, s
DURATION = 60.0      # s
PEAK_GAL = 300.0     # peak ground acceleration of the seed wave
F_LOW, F_HIGH = 0.1, 40.0   # band of the noise, Hz
SEED = 20240601      # random phases


class Lcg:
    """64-bit linear congruential generator (Knuth's MMIX constants): the same numbers on
    every Python version and platform."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFFFFFFFFFF

    def uniform(self):
        self.state = (self.state * 6364136223846793005 + 1442695040888963407) & 0xFFFFFFFFFFFFFFFF
        return (self.state >> 11) / float(1 << 53)


def ground_psd(f):
    """Kanai-Tajimi spectrum (ground frequency 2.5 Hz, damping 0.6) with a Clough-Penzien
    high-pass (0.3 Hz, 0.6): the usual shape of a firm-ground record."""
    fg, hg = 2.5, 0.6
    ff, hf = 0.3, 0.6
    r = (f / fg) ** 2
    kt = (1.0 + 4.0 * hg * hg * r) / ((1.0 - r) ** 2 + 4.0 * hg * hg * r)
    q = (f / ff) ** 2
    cp = q * q / ((1.0 - q) ** 2 + 4.0 * hf * hf * q)
    return kt * cp


def envelope(t):
    """Build-up to 4 s, strong motion to 20 s, exponential decay after."""
    if t < 4.0:
        return (t / 4.0) ** 2
    if t < 20.0:
        return 1.0
    return math.exp(-0.15 * (t - 20.0))


def seed_wave():
    rng = Lcg(SEED)
    n = int(round(DURATION / DT))
    # Sum of cosines across the band with random phases (spectral representation).
    df = 0.02
    components = []
    f = F_LOW
    while f <= F_HIGH + 1e-9:
        components.append((2.0 * math.pi * f, math.sqrt(2.0 * ground_psd(f) * df),
                           2.0 * math.pi * rng.uniform()))
        f += df
    samples = []
    for i in range(n):
        t = i * DT
        a = 0.0
        for omega, amp, phase in components:
            a += amp * math.cos(omega * t + phase)
        samples.append(a * envelope(t))
    # Scaled to the chosen peak.
    scale = PEAK_GAL / max(abs(a) for a in samples)
    return [a * scale for a in samples]


def target_spectrum():
    """800 gal plateau from 0.1 s to 0.6 s, rising from 350 gal at 0.02 s (linear in log T),
    falling as 1/T beyond the plateau; 60 periods, log-spaced, listed from long to short."""
    periods = [0.02 * (5.0 / 0.02) ** (k / 59.0) for k in range(60)]
    points = []
    for T in periods:
        if T < 0.1:
            s = 350.0 + (800.0 - 350.0) * math.log(T / 0.02) / math.log(0.1 / 0.02)
        elif T <= 0.6:
            s = 800.0
        else:
            s = 800.0 * 0.6 / T
        points.append((T, s))
    points.reverse()
    return points


def write_cp932(name, lines):
    path = os.path.join(HERE, name)
    with open(path, "wb") as out:
        out.write(("\r\n".join(lines) + "\r\n").encode("cp932"))
    print("wrote", path)


def main():
    samples = seed_wave()
    lines = ["サンプル原種波形, %g, 1" % DT]
    lines += ["%.2f, %.4f" % (i * DT, a) for i, a in enumerate(samples)]
    write_cp932("seed-wave.csv", lines)

    lines = ["サンプル目標スペクトル"]
    lines += ["%.4g, %.1f" % (T, s) for T, s in target_spectrum()]
    write_cp932("target-spectrum.csv", lines)


if __name__ == "__main__":
    main()
