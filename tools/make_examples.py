#!/usr/bin/env python3
"""Writes the example parameter files of data/: 150-byte records, little-endian,
Galaxy 2 before Galaxy 1, as the program saves them."""
import struct
import sys
from pathlib import Path

DEFAULT_G1 = dict(mass=0.25, v=(0.03, 0.06, 0), p=(-20.5, 0, 0), radius=13, angles=(-42, 0, 0),
                  color=13, rings=4, inner=10, random=200)
DEFAULT_G2 = dict(mass=0.35, v=(-0.02, -0.051, 0), p=(22, 0, 0), radius=9, angles=(120, 0, 0),
                  color=7, rings=4, inner=10, random=242)
DEFAULT_MODEL = dict(eps_p=0.1, eps_g=0.01, step=0.4, zoom=1.0, steps=1968, rotation=5,
                     tails=False, random=True, plane=0, great=True)



def record(g1, g2, model):
    def reals(g):
        return [g["mass"], *g["v"], *g["p"], g["radius"], *g["angles"]]

    data = struct.pack("<22f", *(reals(g2) + reals(g1)))
    data += struct.pack("<4f", model["eps_p"], model["eps_g"], model["step"], model["zoom"])
    data += struct.pack("<4f", 1, 1, 1, 1)
    flags = (1 if model["tails"] else 0) | (2 if model["random"] else 0) | ((model["plane"] + 1) << 2)
    data += struct.pack("<11h", g1["color"] * 16 + g2["color"], model["steps"], model["rotation"],
                        g2["rings"], g1["rings"], g2["inner"], g1["inner"], g2["random"], g1["random"],
                        flags, 1 if model["great"] else 0)
    data += struct.pack("<4h", 1, 1, 1, 1)
    assert len(data) == 150
    return data


def merged(base, **changes):
    result = dict(base)
    result.update(changes)
    return result


# Two equal discs on a nearly parabolic orbit that turns the same way as the
# discs: the classic prograde passage that raises long tails and a bridge.
PROGRADE_G1 = merged(DEFAULT_G1, mass=0.25, v=(0.09, 0, 0), p=(-30, -8, 0), radius=12, angles=(0, 0, 0),
                     color=14, random=1500)
PROGRADE_G2 = merged(DEFAULT_G2, mass=0.25, v=(-0.09, 0, 0), p=(30, 8, 0), radius=12, angles=(0, 0, 0),
                     color=11, random=1500)
PROGRADE_MODEL = merged(DEFAULT_MODEL, eps_g=0.1, steps=1600, zoom=0.8)

# The same orbit with both discs turned over: they now spin against the orbit
# and are hardly disturbed.
RETRO_G1 = merged(PROGRADE_G1, angles=(180, 0, 0))
RETRO_G2 = merged(PROGRADE_G2, angles=(180, 0, 0))

# A slow, bound pair of nearly equal galaxies, one disc inclined: they fall
# together again and again and their discs are torn and mixed.
MERGER_G1 = merged(DEFAULT_G1, mass=0.3, v=(0.05, -0.02, 0), p=(-18, -10, 0), radius=10, angles=(0, 0, 0),
                   color=13, random=1200)
MERGER_G2 = merged(DEFAULT_G2, mass=0.27, v=(-0.05, 0.02, 0), p=(18, 10, 0), radius=10, angles=(45, 0, 0),
                   color=10, random=1200)
MERGER_MODEL = merged(DEFAULT_MODEL, eps_g=0.3, steps=3000, zoom=1.0)

EXAMPLES = {
    "DEFAULT.SIM": (DEFAULT_G1, DEFAULT_G2, DEFAULT_MODEL),
    "PROGRADE.SIM": (PROGRADE_G1, PROGRADE_G2, PROGRADE_MODEL),
    "RETROGRD.SIM": (RETRO_G1, RETRO_G2, PROGRADE_MODEL),
    "MERGER.SIM": (MERGER_G1, MERGER_G2, MERGER_MODEL),
}

if __name__ == "__main__":
    folder = Path(sys.argv[1] if len(sys.argv) > 1 else "data")
    for name, (g1, g2, model) in EXAMPLES.items():
        (folder / name).write_bytes(record(g1, g2, model))
        print(f"wrote {folder / name}")
