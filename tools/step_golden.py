#!/usr/bin/env python3
"""Golden bits of the integration step, from a model written apart from the C++.

Python floats are IEEE doubles and math.sqrt is correctly rounded, so the
formulas below evaluate every sum and product in double; f32() rounds a named
quantity to float32 (nearest, ties to even) through struct. The scene is two
small discs: Galaxy 2 flat in the plane z = 0 with both signs of zero in z and
vz (so the signs of zero are checked), Galaxy 1 tilted, and one particle
sitting exactly on its core. Particle counts are not multiples of any block
size. The output is read by tests/unit/step_kernel_test.cpp.

    python3 tools/step_golden.py > tests/unit/golden/step_scene.txt
"""
import math
import random
import struct

STEPS = 100


def f32(v):
    return struct.unpack('<f', struct.pack('<f', v))[0]


def bits(v):
    return '%08x' % struct.unpack('<I', struct.pack('<f', v))[0]


def particle_step(k, c2, c1, p, w):
    d2 = [p[i] - c2[i] for i in range(3)]
    d1 = [p[i] - c1[i] for i in range(3)]
    d2sq = f32(d2[0] * d2[0] + d2[1] * d2[1] + d2[2] * d2[2] + k['ep'])
    d1sq = f32(d1[0] * d1[0] + d1[1] * d1[1] + d1[2] * d1[2] + k['ep'])
    r2 = f32(math.sqrt(d2sq))
    r1 = f32(math.sqrt(d1sq))
    r2c = f32(r2 * r2 * r2)
    r1c = f32(r1 * r1 * r1)
    k2 = f32(k['gm2'] / r2c)
    k1 = f32(k['gm1'] / r1c)
    for i in range(3):
        a = f32(-k2 * d2[i] - k1 * d1[i])
        w[i] = f32(w[i] + a * k['h'])
        p[i] = f32(p[i] + w[i] * k['h'])


def core_step(k, core2, core1):
    d = [core2['p'][i] - core1['p'][i] for i in range(3)]
    dsq = f32(d[0] * d[0] + d[1] * d[1] + d[2] * d[2] + k['eg'])
    r = f32(math.sqrt(dsq))
    rc = f32(r * r * r)
    q2 = f32(k['gm2'] / rc)
    q1 = f32(k['gm1'] / rc)
    for core, other, q in ((core2, core1, q1), (core1, core2, q2)):
        for i in range(3):
            core['a'][i] = f32(-q * (core['p'][i] - other['p'][i]))
            core['w'][i] = f32(core['w'][i] + core['a'][i] * k['h'])
            core['p'][i] = f32(core['p'][i] + core['w'][i] * k['h'])


def disc(rng, core, mass, count, radius, tilt_deg, signed_zeros):
    gm = 2.0 * mass
    t = math.radians(tilt_deg)
    particles = []
    for n in range(count):
        r = rng.uniform(2.0, radius)
        phi = rng.uniform(0.0, 2.0 * math.pi)
        v = math.sqrt(gm / r)
        x, y = r * math.cos(phi), r * math.sin(phi)
        vx, vy = -v * math.sin(phi), v * math.cos(phi)
        if signed_zeros:
            z = -0.0 if n % 2 else 0.0
            vz = -0.0 if (n // 2) % 2 else 0.0
            p = [core['p'][0] + x, core['p'][1] + y, z]
            w = [core['w'][0] + vx, core['w'][1] + vy, vz]
        else:
            p = [core['p'][0] + x, core['p'][1] + y * math.cos(t), core['p'][2] + y * math.sin(t)]
            w = [core['w'][0] + vx, core['w'][1] + vy * math.cos(t), core['w'][2] + vy * math.sin(t)]
        particles.append(([f32(c) for c in p], [f32(c) for c in w]))
    return particles


def main():
    rng = random.Random(1968)
    mass2, mass1 = f32(0.35), f32(0.25)
    eps_p, eps_g, step = f32(0.1), f32(0.01), f32(0.4)
    k = {'gm2': f32(2.0 * mass2), 'gm1': f32(2.0 * mass1), 'ep': f32(eps_p * eps_p),
         'eg': f32(eps_g * eps_g), 'h': step}
    core2 = {'p': [22.0, 0.0, 0.0], 'w': [f32(-0.02), f32(-0.051), 0.0], 'a': [0.0, 0.0, 0.0]}
    core1 = {'p': [-20.5, 0.0, -0.0], 'w': [f32(0.03), f32(0.06), -0.0], 'a': [0.0, 0.0, 0.0]}
    galaxy2 = disc(rng, core2, mass2, 150, 9.0, 0.0, True)
    galaxy1 = disc(rng, core1, mass1, 133, 13.0, -42.0, False)
    galaxy1[0] = (list(core1['p']), list(core1['w']))  # on its core, moving with it

    def dump_cores():
        for name, core in (('core2', core2), ('core1', core1)):
            print(name, ' '.join(bits(v) for v in core['p'] + core['w'] + core['a']))

    def dump_particles():
        for p, w in galaxy2 + galaxy1:
            print(' '.join(bits(v) for v in p + w))

    print('# Golden bits of the step, made by tools/step_golden.py: do not edit')
    print('constants', ' '.join(bits(k[n]) for n in ('gm2', 'gm1', 'ep', 'eg', 'h')))
    print('steps', STEPS)
    print('counts', len(galaxy2), len(galaxy1))
    print('initial')
    dump_cores()
    dump_particles()
    for _ in range(STEPS):
        c2, c1 = list(core2['p']), list(core1['p'])
        for p, w in galaxy2 + galaxy1:
            particle_step(k, c2, c1, p, w)
        core_step(k, core2, core1)
    print('final')
    dump_cores()
    dump_particles()


main()
