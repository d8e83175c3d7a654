#!/usr/bin/python3
"""Kosmodyn's integrators against a converged reference computed here.

For each parameter file, kosmodyn-batch writes the state at step 0 (its
snapshot); this tool integrates the same equations from that state with
scipy's DOP853 at rtol 1e-12 and compares the program's final state with
the reference's:

  equations   two cores softened by EpsilonGalaxy pull each other; every
              particle is pulled by both cores softened by EpsilonParticle;
              G = 2, masses in the model's unit, kpc, 857.8 km/s.
  fates       per galaxy, in percent: kept (bound to its own core), captured
              (bound to the other), free (bound to neither); bound to core j
              when |v - V_j|^2 / 2 - G M_j / sqrt(|x - X_j|^2 + eps^2) < 0,
              the deeper core when bound to both (engine/fates.h).
  L1          sum over the cells of |p - q| between the particle-density maps
              (the share of all particles in each 3 kpc cell of the orbit's
              x-y plane, 120 x 120 kpc around the pair's centre of mass),
              0 for the same map, 2 for disjoint ones. The noise floor is the
              L1 between two references whose discs differ only in the seed.
  fast        the share of particles faster than 858 km/s (one velocity
              unit) relative to the pair's centre of mass, in percent.
  cores       the pericentre's time (time units) and distance, the cores'
              closest approach at the steps (as the program counts it), and
              the final separation.

Usage: physics_reference.py BATCH [--jobs J] [--files NAME ...] [--smoke]
BATCH is the kosmodyn-batch program; the examples are read beside it. The
full run takes some minutes; --smoke checks the tool on a tiny case.
"""

import argparse
import csv
import math
import multiprocessing
import os
import re
import subprocess
import sys
import tempfile

import numpy as np
from scipy.integrate import solve_ivp

G = 2.0
RTOL = 1e-12
ATOL = 1e-12
GROUP = 40  # particles per reference solve (each carries the two cores)
INTEGRATORS = ["classic", "leapfrog", "adaptive"]
TOOMRE = "TOOMRE"  # the parabolic prograde equal-mass encounter made with `orbit`


def run(args):
    result = subprocess.run(args, capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit("failed: " + " ".join(args) + "\n" + result.stderr)
    return result.stdout


def file_values(batch, sim):
    """Masses, Step, steps and softenings as `info` prints them."""
    text = run([batch, "info", sim])
    masses = [float(m) for m in re.findall(r"galaxy \d: mass ([-+0-9.e]+) =", text)]
    steps, step = re.search(r"run: (\d+) steps of ([-+0-9.e]+)", text).groups()
    eps_p, eps_g = re.search(r"softening ([-+0-9.e]+) kpc \(particles\), ([-+0-9.e]+) kpc \(cores\)", text).groups()
    return {"m1": masses[0], "m2": masses[1], "steps": int(steps), "step": float(step),
            "eps_p": float(eps_p), "eps_g": float(eps_g)}


def read_snapshot(path):
    """Cores [2, 6] and each galaxy's particles, as float64 of the float32 values."""
    cores = np.zeros((2, 6))
    parts = {1: [], 2: []}
    with open(path) as f:
        rows = csv.reader(f)
        next(rows)
        for row in rows:
            g, i = int(row[0]), int(row[1])
            values = np.array([np.float32(v) for v in row[2:8]], dtype=np.float64)
            if i == 0:
                cores[g - 1] = values
            else:
                parts[g].append(values)
    return cores, {g: np.array(p).reshape(-1, 6) for g, p in parts.items()}


def program_run(batch, sim, integrator, seed, steps, folder, extra=()):
    out = os.path.join(folder, f"{integrator}-{seed}")
    diag = out + ".csv"
    run([batch, "render", sim, "--integrator", integrator, "--seed", str(seed), "--snapshots", str(steps),
         "--out", out, "--quiet", "--diagnostics", diag, *extra])
    stem = os.path.splitext(os.path.basename(sim))[0]
    start = read_snapshot(os.path.join(out, f"{stem}-000000.csv"))
    end = read_snapshot(os.path.join(out, f"{stem}-{steps:06d}.csv"))
    with open(diag) as f:
        d = next(csv.DictReader(f))
    return start, end, d


def accelerations(y, v):
    """The right-hand side for cores (rows 0, 1) and particles (rows 2..)."""
    s = y.reshape(-1, 6)
    x = s[:, :3]
    d = x[1] - x[0]
    r2 = d @ d + v["eps_g"] ** 2
    k = G / (r2 * math.sqrt(r2))
    a = np.empty_like(x)
    a[0] = k * v["m2"] * d
    a[1] = -k * v["m1"] * d
    if len(x) > 2:
        p = x[2:]
        d1 = p - x[0]
        d2 = p - x[1]
        e = v["eps_p"] ** 2
        r1 = np.einsum("ij,ij->i", d1, d1) + e
        r2p = np.einsum("ij,ij->i", d2, d2) + e
        a[2:] = -(G * v["m1"] / (r1 * np.sqrt(r1)))[:, None] * d1 - (G * v["m2"] / (r2p * np.sqrt(r2p)))[:, None] * d2
    out = np.empty_like(s)
    out[:, :3] = s[:, 3:]
    out[:, 3:] = a
    return out.ravel()


def solve_group(task):
    cores, particles, v, time = task
    y0 = np.vstack([cores, particles]).ravel()
    sol = solve_ivp(lambda t, y: accelerations(y, v), (0, time), y0, method="DOP853", rtol=RTOL, atol=ATOL,
                    dense_output=particles.shape[0] == 0)
    if sol.status != 0:
        raise RuntimeError(sol.message)
    end = sol.y[:, -1].reshape(-1, 6)
    return end, sol.sol if particles.shape[0] == 0 else None


def reference(start, v, time, pool):
    cores, parts = start
    tasks, owners = [], []
    for g in (1, 2):
        for first in range(0, len(parts[g]), GROUP):
            tasks.append((cores, parts[g][first:first + GROUP], v, time))
            owners.append(g)
    results = pool.map(solve_group, tasks)
    end_parts = {1: [], 2: []}
    for g, (end, _) in zip(owners, results):
        end_parts[g].append(end[2:])
    core_end, dense = solve_group((cores, np.zeros((0, 6)), v, time))
    # The pericentre as the program counts it: the closest approach at the
    # steps, the start included (the first of equal ones).
    t = np.arange(v["steps"] + 1) * v["step"]
    sep = np.linalg.norm(dense(t)[6:9] - dense(t)[0:3], axis=0)
    i = int(np.argmin(sep))
    peri_t, peri = t[i], sep[i]
    return (core_end[:2], {g: np.vstack(end_parts[g]) if end_parts[g] else np.zeros((0, 6)) for g in (1, 2)}), \
        peri_t, peri


def fates(state, v):
    cores, parts = state
    gm = {1: G * v["m1"], 2: G * v["m2"]}
    shares = {}
    for g in (1, 2):
        p = parts[g]
        e = {}
        for j in (1, 2):
            d = p[:, :3] - cores[j - 1, :3]
            u = p[:, 3:] - cores[j - 1, 3:]
            e[j] = np.einsum("ij,ij->i", u, u) / 2 - gm[j] / np.sqrt(np.einsum("ij,ij->i", d, d) + v["eps_p"] ** 2)
        own, other = e[g], e[3 - g]
        kept = (own < 0) & ((other >= 0) | (own <= other))
        captured = (other < 0) & ~kept
        n = max(len(p), 1)
        shares[g] = (100 * kept.sum() / n, 100 * captured.sum() / n, 100 * (~kept & ~captured).sum() / n)
    return shares


def centre(state, v):
    cores = state[0]
    return (v["m1"] * cores[0] + v["m2"] * cores[1]) / (v["m1"] + v["m2"])


def density(state, v, around):
    pts = np.vstack([state[1][1], state[1][2]])[:, :2] - around[:2]
    h, _, _ = np.histogram2d(pts[:, 0], pts[:, 1], bins=40, range=[[-60, 60], [-60, 60]])
    return h / max(len(pts), 1)


def fast_share(state, v):
    pts = np.vstack([state[1][1], state[1][2]])
    speed = np.linalg.norm(pts[:, 3:] - centre(state, v)[3:], axis=1)
    return 100 * (speed > 1.0).mean() if len(pts) else 0.0


def separation(state):
    return float(np.linalg.norm(state[0][1, :3] - state[0][0, :3]))


def toomre_file(batch, folder):
    path = os.path.join(folder, TOOMRE + ".SIM")
    run([batch, "orbit", "-o", path, "--mass1", "0.25", "--ratio", "1", "--pericentre", "16", "--eccentricity", "1",
         "--separation", "60", "--radius1", "10", "--radius2", "10", "--particles1", "1500", "--particles2", "1500",
         "--set", "steps=1500"])
    return path


def compare(batch, sim, pool, folder, extra=(), integrators=INTEGRATORS):
    v = file_values(batch, sim)
    for e in extra:  # a shorter run asked for with --set steps=N
        if e.startswith("steps="):
            v["steps"] = int(e[6:])
    time = v["steps"] * v["step"]
    ref_start, _, _ = program_run(batch, sim, "adaptive", 1, v["steps"], folder, extra)
    ref, peri_t, peri = reference(ref_start, v, time, pool)
    floor_start, _, _ = program_run(batch, sim, "adaptive", 2, v["steps"], folder, extra)
    floor, _, _ = reference(floor_start, v, time, pool)
    ref_map = density(ref, v, centre(ref, v))
    rows = [{"run": "reference", "fates": fates(ref, v), "L1": 0.0, "fast": fast_share(ref, v),
             "peri_t": peri_t, "peri": peri, "final": separation(ref)},
            {"run": "noise floor (seed 2)", "fates": fates(floor, v),
             "L1": float(np.abs(density(floor, v, centre(floor, v)) - ref_map).sum()), "fast": fast_share(floor, v),
             "peri_t": peri_t, "peri": peri, "final": separation(floor)}]
    for integrator in integrators:
        start, end, d = program_run(batch, sim, integrator, 1, v["steps"], folder, extra)
        for g in (1, 2):
            if not np.array_equal(start[1][g], ref_start[1][g]):
                sys.exit(f"{sim}: the {integrator} run starts elsewhere")
        rows.append({"run": integrator, "fates": fates(end, v),
                     "L1": float(np.abs(density(end, v, centre(end, v)) - ref_map).sum()), "fast": fast_share(end, v),
                     "peri_t": float(d["pericentre_step"]) * v["step"], "peri": float(d["pericentre_kpc"]),
                     "final": separation(end)})
    return v, rows


def table(name, v, rows):
    lines = [f"{name} (Step {v['step']:g}, {v['steps']} steps)", "",
             "| run | kept 1 / captured 1 / free 1 (%) | kept 2 / captured 2 / free 2 (%) | L1 | fast (%) "
             "| pericentre (time, kpc) | final separation (kpc) |",
             "|---|---|---|---|---|---|---|"]
    for r in rows:
        f = r["fates"]
        lines.append(f"| {r['run']} | {f[1][0]:.1f} / {f[1][1]:.1f} / {f[1][2]:.1f} "
                     f"| {f[2][0]:.1f} / {f[2][1]:.1f} / {f[2][2]:.1f} | {r['L1']:.3f} | {r['fast']:.1f} "
                     f"| {r['peri_t']:.1f}, {r['peri']:.3f} | {r['final']:.2f} |")
    return "\n".join(lines) + "\n"


def goals(rows):
    """Fates within 1 point, L1 within the floor, fast within 1 point: per integrator."""
    ref, floor = rows[0], rows[1]
    met = {}
    for r in rows[2:]:
        fates_ok = all(abs(r["fates"][g][k] - ref["fates"][g][k]) <= 1 for g in (1, 2) for k in range(3))
        met[r["run"]] = (fates_ok, r["L1"] <= floor["L1"], abs(r["fast"] - ref["fast"]) <= 1)
    return met


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("batch")
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--files", nargs="*", default=["DEFAULT", "PROGRADE", "RETROGRD", "MERGER", TOOMRE])
    parser.add_argument("--smoke", action="store_true", help="a tiny case: 30 steps, 40 particles a galaxy")
    a = parser.parse_args()
    here = os.path.dirname(os.path.abspath(a.batch))
    with tempfile.TemporaryDirectory() as folder, multiprocessing.Pool(a.jobs) as pool:
        if a.smoke:
            extra = ("--set", "steps=30", "--particles", "40")
            v, rows = compare(a.batch, os.path.join(here, "PROGRADE.SIM"), pool, folder, extra, ["leapfrog"])
            print(table("PROGRADE, 30 steps", v, rows))
            lf = rows[2]
            ok = lf["L1"] < 0.05 and abs(lf["fast"] - rows[0]["fast"]) < 1e-9 and abs(lf["final"] - rows[0]["final"]) < 1e-3
            sys.exit(0 if ok else "the leapfrog's short run is not the reference's")
        for name in a.files:
            sim = toomre_file(a.batch, folder) if name == TOOMRE else os.path.join(here, name + ".SIM")
            v, rows = compare(a.batch, sim, pool, folder)
            print(table(name, v, rows))
            for integrator, (f, l1, fast) in goals(rows).items():
                print(f"  {integrator}: fates within 1 point {'yes' if f else 'no'}, L1 within the floor "
                      f"{'yes' if l1 else 'no'}, fast within 1 point {'yes' if fast else 'no'}")
            print(flush=True)


if __name__ == "__main__":
    main()
