#!/usr/bin/env python3
"""Writes the example parameter files of data/ with the sim-record tool, which
lays out the 150-byte record exactly as the program saves it.

Usage: make_examples.py [FOLDER] [--sim-record PATH]
FOLDER defaults to data/, PATH to build/sim-record beside this script's folder.
"""
import argparse
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent

# The built-in set, spelled out, so that each example stands on its own.
DEFAULT = {
    "mass1": 0.25, "velocity-x1": 0.03, "velocity-y1": 0.06, "velocity-z1": 0,
    "position-x1": -20.5, "position-y1": 0, "position-z1": 0, "radius1": 13,
    "angle-x1": -42, "angle-y1": 0, "angle-z1": 0,
    "color1": 13, "rings1": 4, "inner-ring1": 10, "random1": 200,
    "mass2": 0.35, "velocity-x2": -0.02, "velocity-y2": -0.051, "velocity-z2": 0,
    "position-x2": 22, "position-y2": 0, "position-z2": 0, "radius2": 9,
    "angle-x2": 120, "angle-y2": 0, "angle-z2": 0,
    "color2": 7, "rings2": 4, "inner-ring2": 10, "random2": 242,
    "epsilon-particle": 0.1, "epsilon-galaxy": 0.01, "step": 0.4, "zoom": 1.0,
    "steps": 1968, "rotation": 5,
    "display": "points", "distribution": "random", "plane": "xy", "distance": "great",
}


def merged(base, **changes):
    """The base with some values changed; Python names use _ where the tool's have -."""
    result = dict(base)
    result.update({name.replace("_", "-"): value for name, value in changes.items()})
    return result


# Two equal discs on a nearly parabolic orbit that turns the same way as the
# discs: the classic prograde passage that raises long tails and a bridge.
PROGRADE = merged(
    DEFAULT,
    mass1=0.25, velocity_x1=0.09, velocity_y1=0, velocity_z1=0,
    position_x1=-30, position_y1=-8, position_z1=0, radius1=12,
    angle_x1=0, angle_y1=0, angle_z1=0, color1=14, random1=1500,
    mass2=0.25, velocity_x2=-0.09, velocity_y2=0, velocity_z2=0,
    position_x2=30, position_y2=8, position_z2=0, radius2=12,
    angle_x2=0, angle_y2=0, angle_z2=0, color2=11, random2=1500,
    epsilon_galaxy=0.1, steps=1600, zoom=0.8,
)

# The same orbit with both discs turned over: they now spin against the orbit
# and are hardly disturbed.
RETROGRADE = merged(PROGRADE, angle_x1=180, angle_x2=180)

# A slow, bound pair of nearly equal galaxies, one disc inclined: they fall
# together again and again and their discs are torn and mixed.
MERGER = merged(
    DEFAULT,
    mass1=0.3, velocity_x1=0.05, velocity_y1=-0.02, velocity_z1=0,
    position_x1=-18, position_y1=-10, position_z1=0, radius1=10,
    angle_x1=0, angle_y1=0, angle_z1=0, color1=13, random1=1200,
    mass2=0.27, velocity_x2=-0.05, velocity_y2=0.02, velocity_z2=0,
    position_x2=18, position_y2=10, position_z2=0, radius2=10,
    angle_x2=45, angle_y2=0, angle_z2=0, color2=10, random2=1200,
    epsilon_galaxy=0.3, steps=3000, zoom=1.0,
)

EXAMPLES = {
    "DEFAULT.SIM": DEFAULT,
    "PROGRADE.SIM": PROGRADE,
    "RETROGRD.SIM": RETROGRADE,
    "MERGER.SIM": MERGER,
}


def write(tool, path, values):
    assignments = [f"{name}={value}" for name, value in values.items()]
    if subprocess.run([str(tool), str(path), *assignments]).returncode != 0:
        sys.exit(1)  # sim-record has said why


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description="Writes the example parameter files.")
    parser.add_argument("folder", nargs="?", default=str(ROOT / "data"))
    parser.add_argument("--sim-record", default=str(ROOT / "build" / "sim-record"))
    args = parser.parse_args()
    tool = Path(args.sim_record)
    if not tool.is_file():
        sys.exit(f"make_examples.py: no {tool} (build the sim-record target first)")
    folder = Path(args.folder)
    for name, values in EXAMPLES.items():
        write(tool, folder / name, values)
        print(f"wrote {folder / name}")
