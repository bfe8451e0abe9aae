"""vibme through the real command: its rate constants and eigenvalues
against a master equation the test builds from its own enumeration of the
states and solves with mpmath in 40 digits, the limits of high and low
pressure, the strong collider's secular equation, detailed balance, grain
convergence, and the networks and conditions it refuses."""
import csv
import io
import itertools
import math
import os
import subprocess

import mpmath
import numpy as np
import pytest

VIBME = os.environ.get("VIBME", "vibme")

BOLTZMANN = 1.380649e-23
PLANCK = 6.62607015e-34
LIGHT = 29979245800.0  # cm/s
AMU = 1.66053906660e-27
RADIATION = PLANCK * LIGHT / BOLTZMANN  # cm K

A_MODES = [300, 520, 800, 1000, 1210, 1500]
B_MODES = [250, 450, 900, 1100, 1300, 1400]
TS1_MODES = [350, 600, 900, 1100, 1300]
TS2_MODES = [400, 700, 1000, 1200, 1500]
MASS = 44
BATH = dict(mass=28, diameter=3.7, depth=82)
WELL_LJ = dict(diameter=5, depth=400)


def write_molecule(folder, name, modes, imaginary=None):
    """A well with its mass, or a transition state with its reaction coordinate."""
    first = f"-{imaginary}" if imaginary else f"mass {MASS}"
    (folder / name).write_text(first + "\n" + " ".join(str(m) for m in modes) + "\n")


def enumerate_states(modes, top):
    """Each cell's states of harmonic oscillators with whole wavenumbers, by
    listing every combination of quanta up to the top."""
    states = [0] * (top + 1)

    def place(k, energy):
        if k == len(modes):
            states[energy] += 1
            return
        e = energy
        while e <= top:
            place(k + 1, e)
            e += modes[k]

    place(0, 0)
    return states


def network_text(transfer, grain, ceiling, wells=(("A", "a.txt", 0), ("B", "b.txt", 1000)),
                 barriers=(("A", "B", "ts1.txt", 8000), ("B", "P", "ts2.txt", 9000)), product=True):
    lines = [f"well {n} {f} energy={e} diameter={WELL_LJ['diameter']} well-depth={WELL_LJ['depth']}"
             for n, f, e in wells]
    if product:
        lines.append("product P p.txt energy=-2000")
    lines += [f"barrier {a} {b} {f} energy={e}" for a, b, f, e in barriers]
    lines.append(f"bath N2 mass={BATH['mass']} diameter={BATH['diameter']} well-depth={BATH['depth']}")
    lines.append(transfer)
    if grain:
        lines.append(f"grain {grain}")
    if ceiling:
        lines.append(f"ceiling {ceiling}")
    return "\n".join(lines) + "\n"


@pytest.fixture
def network(tmp_path):
    write_molecule(tmp_path, "a.txt", A_MODES)
    write_molecule(tmp_path, "b.txt", B_MODES)
    write_molecule(tmp_path, "ts1.txt", TS1_MODES, imaginary=800)
    write_molecule(tmp_path, "ts2.txt", TS2_MODES, imaginary=1000)
    (tmp_path / "p.txt").write_text("1000 2000\n")

    def make(**kwargs):
        path = tmp_path / "net.txt"
        path.write_text(network_text(**kwargs))
        return path

    return make


def run(*arguments, cwd=None):
    return subprocess.run([VIBME, *map(str, arguments)], capture_output=True, text=True, cwd=cwd)


def rates_of(text):
    """(T, P, from, to) -> k."""
    rows = list(csv.reader(io.StringIO(text)))
    assert rows[0] == ["T (K)", "P (Pa)", "from", "to", "k (1/s)"]
    return {(float(t), float(p), a, b): float(k) for t, p, a, b, k in rows[1:]}


def collision_frequency(temperature, pressure):
    sigma = (WELL_LJ["diameter"] + BATH["diameter"]) / 2 * 1e-10
    tstar = temperature / math.sqrt(WELL_LJ["depth"] * BATH["depth"])
    omega = 1.16145 * tstar ** -0.14874 + 0.52487 * math.exp(-0.77320 * tstar) + 2.16178 * math.exp(-2.43787 * tstar)
    mu = MASS * BATH["mass"] / (MASS + BATH["mass"]) * AMU
    speed = math.sqrt(8 * BOLTZMANN * temperature / (math.pi * mu))
    return omega * math.pi * sigma ** 2 * speed * pressure / (BOLTZMANN * temperature)


class Reference:
    """The master equation of the test's network in mpmath: grains from the
    enumerated states, the flux of each barrier from the enumerated sums."""

    def __init__(self, wells, barriers, grain, ceiling, down=None):
        mpmath.mp.dps = 40
        self.grain = grain
        self.zero = min(e for _, _, e in wells)
        top = ceiling - self.zero
        self.grains = (top + grain) // grain  # cells 0 ... top
        cells = self.grains * grain
        self.wells = []
        for name, modes, energy in wells:
            offset = energy - self.zero
            states = enumerate_states(modes, cells - 1 - offset)
            by_grain = [sum(states[a - offset] for a in range(g * grain, (g + 1) * grain) if a >= offset)
                        for g in range(self.grains)]
            self.wells.append((name, by_grain))
        self.barriers = []
        for a, b, modes, energy in barriers:
            offset = energy - self.zero
            sums = list(itertools.accumulate(enumerate_states(modes, cells - 1 - offset)))
            flux = [LIGHT * sum(sums[c - offset] for c in range(g * grain, (g + 1) * grain) if c >= offset)
                    for g in range(self.grains)]
            self.barriers.append((a, b, flux))
        self.down = down

    def energy(self, g):
        return mpmath.mpf(g * self.grain) + mpmath.mpf(self.grain - 1) / 2

    def solve(self, temperature, pressure, precise=False):
        """The significant eigenvalues and the rate constants: the matrix
        built in 40 digits, solved in them (mpmath's eigsy) where `precise`,
        in doubles (NumPy) otherwise."""
        beta = mpmath.mpf(RADIATION) / temperature
        z = mpmath.mpf(collision_frequency(temperature, pressure))
        index, weight, states = {}, {}, {}
        for w, (name, by_grain) in enumerate(self.wells):
            for g, n in enumerate(by_grain):
                if n > 0:
                    index[w, g] = len(index)
                    states[w, g] = mpmath.mpf(n)
                    weight[w, g] = n * mpmath.exp(-self.energy(g) * beta)
        size = len(index)
        s = mpmath.zeros(size, size)
        for w in range(len(self.wells)):
            grains = sorted(g for (v, g) in index if v == w)
            if self.down is None:
                q = sum(weight[w, g] for g in grains)
                for j in grains:
                    for i in grains:
                        if i != j:
                            s[index[w, i], index[w, j]] = z * mpmath.sqrt(weight[w, i] * weight[w, j]) / q
                    s[index[w, j], index[w, j]] -= z * (1 - weight[w, j] / q)
                continue
            for j in grains:
                terms = {i: mpmath.exp(-(j - i) * self.grain / mpmath.mpf(self.down)) for i in grains if i <= j}
                norm = sum(terms.values())
                for i in grains:
                    if i >= j:
                        continue
                    rate = z * terms[i] / norm
                    half = mpmath.sqrt(weight[w, j] / weight[w, i])
                    s[index[w, i], index[w, j]] = s[index[w, j], index[w, i]] = rate * half
                    s[index[w, j], index[w, j]] -= rate
                    s[index[w, i], index[w, i]] -= rate * half ** 2
        names = [n for n, _ in self.wells]
        products = {}
        for a, b, flux in self.barriers:
            wa = names.index(a)
            for g, f in enumerate(flux):
                if f == 0 or (wa, g) not in index:
                    continue
                ia = index[wa, g]
                s[ia, ia] -= f / states[wa, g]
                if b in names:
                    wb = names.index(b)
                    ib = index[wb, g]
                    s[ib, ib] -= f / states[wb, g]
                    s[ia, ib] = s[ib, ia] = f / mpmath.sqrt(states[wa, g] * states[wb, g])
                else:
                    products.setdefault(b, []).append((ia, f / states[wa, g]))
        if precise:
            values, vectors = mpmath.eigsy(s)
            values = [values[k] for k in range(size)]
            vector = lambda i, k: vectors[i, k]
        else:
            found, matrix = np.linalg.eigh(np.array(s.tolist(), dtype=float))
            values = [mpmath.mpf(v) for v in found]
            vector = lambda i, k: mpmath.mpf(matrix[i, k])
        order = sorted(range(size), key=lambda k: -values[k])[: len(self.wells)]
        root = [None] * size
        for key, i in index.items():
            root[i] = mpmath.sqrt(weight[key])
        nw = len(self.wells)
        y = mpmath.zeros(nw, nw)
        flux_rows = {p: [mpmath.mpf(0)] * nw for p in products}
        for col, k in enumerate(order):
            for (w, g), i in index.items():
                y[w, col] += root[i] * vector(i, k)
            for p, entries in products.items():
                flux_rows[p][col] = sum(rate * root[i] * vector(i, k) for i, rate in entries)
        lam = mpmath.diag([values[k] for k in order])
        yinv = mpmath.inverse(y)
        among = y * lam * yinv
        k = {}
        for w, a in enumerate(names):
            for v, b in enumerate(names):
                if v != w:
                    k[a, b] = among[v, w]
            for p, row in flux_rows.items():
                k[a, p] = sum(row[c] * yinv[c, w] for c in range(nw))
        return [values[k] for k in order], k


TWO_WELLS = ([("A", A_MODES, 0), ("B", B_MODES, 1000)], [("A", "B", TS1_MODES, 8000), ("B", "P", TS2_MODES, 9000)])


@pytest.mark.parametrize("transfer,down", [("transfer exponential down=300", 300), ("transfer strong", None)])
def test_rates_and_eigenvalues_agree_with_a_high_precision_solve_of_the_same_equation(network, tmp_path, transfer,
                                                                                      down):
    grain, ceiling = 400, 12000
    path = network(transfer=transfer, grain=grain, ceiling=ceiling)
    reference = Reference(*TWO_WELLS, grain, ceiling, down)
    done = run("--temperatures", "900", "--pressures", "10,1e5,1e8", "--eigenvalues", tmp_path / "ev.csv", path)
    assert done.returncode == 0, done.stderr
    rates = rates_of(done.stdout)
    eigenvalues = list(csv.reader(open(tmp_path / "ev.csv")))[1:]
    for pressure in (10, 1e5, 1e8):
        values, k = reference.solve(900, pressure, precise=True)
        got = [float(v) for t, p, v in eigenvalues if float(p) == pressure]
        assert got == pytest.approx([float(v) for v in values], rel=1e-7)
        for (a, b), value in k.items():
            assert rates[900, pressure, a, b] == pytest.approx(float(value), rel=1e-7), (pressure, a, b)


def test_eigenvalues_keep_six_digits_at_ten_to_the_minus_seventeen_of_the_collisions(network, tmp_path):
    """Two deep wells at high pressure: the slow equilibration between them is
    far below a double's rounding of the collisional rates."""
    grain, ceiling = 500, 17000
    wells = [("A", "a.txt", 0), ("B", "b.txt", 200)]
    barriers = [("A", "B", "ts1.txt", 12000)]
    path = network(transfer="transfer exponential down=300", grain=grain, ceiling=ceiling, wells=wells,
                   barriers=barriers, product=False)
    reference = Reference([("A", A_MODES, 0), ("B", B_MODES, 200)], [("A", "B", TS1_MODES, 12000)], grain, ceiling,
                          300)
    done = run("--temperatures", "400", "--pressures", "1e8", "--eigenvalues", tmp_path / "ev.csv", path)
    assert done.returncode == 0, done.stderr
    got = [float(v) for _, _, v in list(csv.reader(open(tmp_path / "ev.csv")))[1:]]
    values, k = reference.solve(400, 1e8, precise=True)
    slow = float(values[1])
    assert abs(slow) < 1e-16 * collision_frequency(400, 1e8)
    assert got[1] == pytest.approx(slow, rel=1e-6)
    assert rates_of(done.stdout)[400, 1e8, "A", "B"] == pytest.approx(float(k["A", "B"]), rel=1e-6)


def test_high_pressure_rates_tend_to_the_thermal_average_of_the_grains_k(network):
    """At high pressure each well keeps its thermal distribution, and k is the
    Boltzmann average of the grains' k(E): the Laplace transform of k(E)."""
    grain, ceiling = 100, 14000
    path = network(transfer="transfer exponential down=300", grain=grain, ceiling=ceiling)
    reference = Reference(*TWO_WELLS, grain, ceiling, 300)
    done = run("--temperatures", "900", "--pressures", "1e13", path)
    assert done.returncode == 0, done.stderr
    beta = RADIATION / 900
    for well, (a, b, flux) in ((0, reference.barriers[0]), (1, reference.barriers[1])):
        _, by_grain = reference.wells[well]
        weights = [n * math.exp(-float(reference.energy(g)) * beta) for g, n in enumerate(by_grain)]
        thermal = sum(w * f / n for f, w, n in zip(flux, weights, by_grain) if n) / sum(weights)
        assert rates_of(done.stdout)[900, 1e13, a, b] == pytest.approx(thermal, rel=2e-3)


def test_the_strong_collider_follows_its_secular_equation_over_the_whole_falloff(network):
    """One well to one product under strong collisions: the rate is the root
    mu of sum f_I Z / (Z + k_I - mu) = 1 at every pressure, and tends to
    Z times the population above the barrier at low pressure."""
    grain, ceiling = 50, 16000
    path = network(transfer="transfer strong", grain=grain, ceiling=ceiling, wells=[("A", "a.txt", 0)],
                   barriers=[("A", "P", "ts2.txt", 9000)])
    reference = Reference([("A", A_MODES, 0)], [("A", "P", TS2_MODES, 9000)], grain, ceiling)
    pressures = [1e-3, 1, 1e3, 1e6, 1e9]
    done = run("--temperatures", "1000", "--pressures", ",".join(map(str, pressures)), path)
    assert done.returncode == 0, done.stderr
    rates = rates_of(done.stdout)
    beta = mpmath.mpf(RADIATION) / 1000
    _, by_grain = reference.wells[0]
    flux = reference.barriers[0][2]
    mpmath.mp.dps = 40
    weights = [n * mpmath.exp(-reference.energy(g) * beta) for g, n in enumerate(by_grain)]
    q = sum(weights)
    f = [w / q for w in weights]
    k = [fl / n if n else 0 for fl, n in zip(flux, by_grain)]
    for pressure in pressures:
        z = mpmath.mpf(collision_frequency(1000, pressure))
        closed = sum(fi * z * ki / (z + ki) for fi, ki in zip(f, k))
        mu = mpmath.findroot(lambda m: sum(fi * z / (z + ki - m) for fi, ki in zip(f, k)) - 1, closed)
        assert rates[1000, pressure, "A", "P"] == pytest.approx(float(mu), rel=1e-6)
    z = collision_frequency(1000, 1e-3)
    above = sum(fi for fi, ki in zip(f, k) if ki > 0)
    assert rates[1000, 1e-3, "A", "P"] == pytest.approx(float(z * above), rel=1e-3)


def test_forward_and_reverse_rates_keep_detailed_balance_with_the_equilibrium_fractions(network, tmp_path):
    """Two wells and no product: k(A->B) / k(B->A) is the equilibrium constant
    of the grains' own Boltzmann weights exactly, and within the grains'
    rounding of the levels' energies of the partition functions' (the
    --equilibrium fractions)."""
    wells, barriers = [("A", "a.txt", 0), ("B", "b.txt", 1000)], [("A", "B", "ts1.txt", 8000)]
    errors = []
    for grain in (100, 50):
        path = network(transfer="transfer exponential down=300 exponent=0.7", grain=grain, ceiling=12000,
                       wells=wells, barriers=barriers, product=False)
        done = run("--temperatures", "800", "--pressures", "1e3,1e6", "--equilibrium", tmp_path / "eq.csv", path)
        assert done.returncode == 0, done.stderr
        rates = rates_of(done.stdout)
        fractions = {w: float(x) for _, w, x in list(csv.reader(open(tmp_path / "eq.csv")))[1:]}
        # q of harmonic oscillators in closed form, each from its ground level.
        q = {w: math.prod(1 / (1 - math.exp(-m * RADIATION / 800)) for m in modes) * math.exp(-e * RADIATION / 800)
             for w, modes, e in TWO_WELLS[0]}
        assert fractions["A"] == pytest.approx(q["A"] / (q["A"] + q["B"]), rel=1e-12)
        reference = Reference(TWO_WELLS[0], TWO_WELLS[1][:1], grain, 12000)
        beta = RADIATION / 800
        weights = [sum(n * math.exp(-float(reference.energy(g)) * beta) for g, n in enumerate(by_grain))
                   for _, by_grain in reference.wells]
        for p in (1e3, 1e6):
            ratio = rates[800, p, "A", "B"] / rates[800, p, "B", "A"]
            assert ratio == pytest.approx(weights[1] / weights[0], rel=1e-9)
        errors.append(abs(ratio / (fractions["B"] / fractions["A"]) - 1))
    assert max(errors) < 0.03


def test_rates_converge_as_the_grain_shrinks(network):
    found = []
    for grain in (200, 100, 50):
        path = network(transfer="transfer exponential down=300", grain=grain, ceiling=12000)
        done = run("--temperatures", "900", "--pressures", "1e4", path)
        assert done.returncode == 0, done.stderr
        found.append(rates_of(done.stdout)[900, 1e4, "A", "B"])
    assert abs(found[2] - found[1]) < abs(found[1] - found[0])
    assert found[2] == pytest.approx(found[1], rel=0.05)


def test_each_condition_is_the_same_bytes_alone_as_among_many_run_in_parallel(network):
    path = network(transfer="transfer exponential down=300", grain=100, ceiling=16000)
    together = run("--temperatures", "700,900", "--pressures", "1,1e3,1e6", path)
    assert together.returncode == 0, together.stderr
    alone = run("--temperatures", "900", "--pressures", "1e3", path)
    rows = [r for r in together.stdout.splitlines() if r.startswith("900,1000,")]
    assert alone.stdout.splitlines()[1:] == rows and len(rows) == 4


def test_pressures_take_units_and_the_last_unit_holds_for_the_values_without_one(network):
    path = network(transfer="transfer exponential down=300", grain=100, ceiling=16000)
    done = run("--temperatures", "900", "--pressures", "0.5,1atm,760torr,1bar,1kPa", path)
    assert done.returncode == 0, done.stderr
    pressures = sorted({p for _, p, _, _ in rates_of(done.stdout)})
    assert pressures == [500, 1000, 100000, 101325]


REFUSALS = [
    ("well A a.txt energy=0 diameter=5 well-depth=400\nbarrier A Q ts1.txt energy=8000\n", 2,
     "no well or product is named Q"),
    ("well A a.txt energy=0 diameter=5 well-depth=400\nwell B b.txt energy=9000 diameter=5 well-depth=400\n"
     "barrier A B ts1.txt energy=8000\n", 3, "the barrier lies below its end B"),
    ("well A a.txt energy=0 diameter=5\n", 1, "the well A needs its Lennard-Jones parameters"),
    ("well A p.txt energy=0 diameter=5 well-depth=400\n", 1, "needs its mass"),
    ("well A a.txt energy=0 diameter=5 well-depth=400\nwell B b.txt energy=0 diameter=5 well-depth=400\n"
     "barrier A B ts1.txt energy=8000\nbarrier B A ts2.txt energy=9000\n", 4, "a second barrier between B and A"),
    ("well A a.txt energy=0 diameter=5 well-depth=400\nwell a b.txt energy=0 diameter=5 well-depth=400\n", 2,
     "the name a is given twice"),
    ("well A a.txt energy=0 diameter=5 well-depth=400\nspring A\n", 2, "'spring' is no line of a network"),
    ("well A a.txt energy=0 diameter=5 well-depth=400\n", 0, "the network has no path"),
    ("well A a.txt energy=0 diameter=5 well-depth=400\nbarrier A A ts1.txt energy=8000\n", 2, "both are A"),
    ("well A a.txt energy=zero diameter=5 well-depth=400\n", 1, "the energy zero is not a number"),
    ("well A missing.txt energy=0 diameter=5 well-depth=400\n", 1, "missing.txt: No such file or directory"),
]


@pytest.mark.parametrize("text,line,message", REFUSALS)
def test_a_network_it_refuses_is_named_with_its_line_and_status_1(network, tmp_path, text, line, message):
    network(transfer="transfer strong", grain=100, ceiling=16000)
    (tmp_path / "bad.txt").write_text(text + "bath N2 mass=28 diameter=3.7 well-depth=82\ntransfer strong\n")
    done = run("--temperatures", "900", "--pressures", "1", "bad.txt", cwd=tmp_path)
    assert done.returncode == 1
    assert done.stdout == ""
    where = f"vibme: bad.txt:{line}: " if line else "vibme: bad.txt: "
    assert done.stderr.startswith(where) and message in done.stderr, done.stderr


def test_a_condition_without_a_gap_is_named_and_the_others_are_written_with_status_1(network):
    """A barrier barely above the well: at high pressure its k(E) is as fast
    as the collisions and no gap parts the significant eigenvalue."""
    path = network(transfer="transfer exponential down=300", grain=100, ceiling=16000,
                   wells=[("A", "a.txt", 0)], barriers=[("A", "P", "ts2.txt", 300)])
    done = run("--temperatures", "2000", "--pressures", "1e9,1e-2", path)
    assert done.returncode == 1
    assert "T 2000 K, P 1e+09 Pa: no gap of ten parts the 1 chemically significant eigenvalues" in done.stderr
    rows = done.stdout.splitlines()
    assert rows[0] == "T (K),P (Pa),from,to,k (1/s)" and [r.split(",")[1] for r in rows[1:]] == ["0.01"]


@pytest.mark.parametrize("arguments,message", [
    (["--pressures", "1", "net.txt"], "option '--temperatures' is required"),
    (["--temperatures", "300", "net.txt"], "option '--pressures' is required"),
    (["--temperatures", "300", "--pressures", "1", "--top", "5", "net.txt"], "unknown option '--top'"),
])
def test_a_command_line_it_does_not_understand_is_status_2(arguments, message):
    done = run(*arguments)
    assert done.returncode == 2 and message in done.stderr


def test_a_grain_off_the_cells_and_a_bad_pressure_are_refused(network):
    path = network(transfer="transfer strong", grain=None, ceiling=16000)
    off = run("--temperatures", "900", "--pressures", "1", "--cell", "2", "--grain", "25", path)
    assert off.returncode == 1 and "--grain: the grain 25" in off.stderr and "not a whole number of cells" in off.stderr
    bad = run("--temperatures", "900", "--pressures", "1,-3atm", path)
    assert bad.returncode == 1 and "--pressures: the pressure -3 is not above 0" in bad.stderr


def eckart(energy, v1, reaction, nu):
    """Eckart's transmission, the closed form in mpmath."""
    v2 = v1 - reaction
    if energy <= max(0, reaction):
        return mpmath.mpf(0)
    c = 4 * mpmath.sqrt(v1 * v2) / (nu * (mpmath.sqrt(v1) + mpmath.sqrt(v2)))
    a = mpmath.pi * c * mpmath.sqrt(energy)
    b = mpmath.pi * c * mpmath.sqrt(energy - reaction)
    inside = 16 * v1 * v2 / nu ** 2 - 1
    d2 = mpmath.cosh(mpmath.pi * mpmath.sqrt(inside) / 2) ** 2 if inside > 0 else \
        mpmath.cos(mpmath.pi * mpmath.sqrt(-inside) / 2) ** 2
    return mpmath.sinh(a) * mpmath.sinh(b) / (mpmath.sinh((a + b) / 2) ** 2 + d2)


def test_eckart_tunnelling_weights_the_flux_by_the_transmission_from_the_well_up(network):
    """At high pressure, k is the thermal average of the grains' tunnelled
    k(E), W‡t(E) = sum over the transition state's states of P(E - e), which
    reaches below the barrier."""
    grain, ceiling = 50, 14000
    path = network(transfer="transfer exponential down=300", grain=grain, ceiling=ceiling, wells=[("A", "a.txt", 0)],
                   barriers=[("A", "P", "ts2.txt", 9000)])
    plain = rates_of(run("--temperatures", "600", "--pressures", "1e13", path).stdout)[600, 1e13, "A", "P"]
    done = run("--temperatures", "600", "--pressures", "1e13", "--tunnelling", "eckart", path)
    assert done.returncode == 0, done.stderr
    tunnelled = rates_of(done.stdout)[600, 1e13, "A", "P"]
    mpmath.mp.dps = 30
    cells = (ceiling + grain) // grain * grain
    ts = enumerate_states(TS2_MODES, cells - 1)
    transmission = [eckart(e, 9000, -2000, 1000) for e in range(cells)]
    sums = [sum(ts[k] * transmission[j - k] for k in range(j + 1) if ts[k]) for j in range(cells)]
    states = enumerate_states(A_MODES, cells - 1)
    beta = mpmath.mpf(RADIATION) / 600
    numerator = denominator = 0
    for g in range(cells // grain):
        n = sum(states[g * grain:(g + 1) * grain])
        if n:
            weight = n * mpmath.exp(-(g * grain + mpmath.mpf(grain - 1) / 2) * beta)
            numerator += weight * LIGHT * sum(sums[g * grain:(g + 1) * grain]) / n
            denominator += weight
    assert tunnelled == pytest.approx(float(numerator / denominator), rel=2e-3)
    assert tunnelled > 1.2 * plain


@pytest.mark.parametrize("file,energy,message", [
    ("ts2.txt", 0, "ts2.txt: the Eckart barrier is not above both its ends"),
    ("p.txt", 9000, "p.txt: Eckart tunnelling needs the transition state's imaginary frequency"),
])
def test_tunnelling_it_cannot_take_is_refused(network, file, energy, message):
    path = network(transfer="transfer strong", grain=100, ceiling=16000, wells=[("A", "a.txt", 0)],
                   barriers=[("A", "P", file, energy)])
    done = run("--temperatures", "900", "--pressures", "1", "--tunnelling", "eckart", path)
    assert done.returncode == 1 and message in done.stderr, done.stderr


def test_a_fit_without_its_table_is_refused_and_the_rate_constants_are_written_all_the_same(network, tmp_path):
    path = network(transfer="transfer exponential down=300", grain=100, ceiling=16000,
                   wells=[("A", "a.txt", 0)], barriers=[("A", "P", "ts2.txt", 300)])
    done = run("--temperatures", "1000,1500,2000", "--pressures", "1e-2,1e9", "--fit", "plog", "--yaml",
               tmp_path / "k.yaml", path)
    assert done.returncode == 1
    assert "--fit: the conditions without rate constants leave the fit without its table" in done.stderr
    assert not (tmp_path / "k.yaml").exists()
    assert done.stdout.startswith("T (K),P (Pa),from,to,k (1/s)\n1000,0.01,A,P,")
    misused = run("--temperatures", "1000", "--pressures", "1", "--yaml", tmp_path / "k.yaml", path)
    assert misused.returncode == 2 and "option '--fit' is required with --yaml or --chemkin" in misused.stderr


def test_counts_past_the_memory_are_refused_before_any_is_made(network):
    """Every molecule's cells are held at once: a ceiling whose counts fit
    the address space only one at a time is refused at once, not by the
    kernel's out-of-memory killer."""
    if b"__asan_init" in open(VIBME, "rb").read():
        pytest.skip("AddressSanitizer's shadow memory does not fit under an address-space limit")
    import resource
    path = network(transfer="transfer strong", grain=100000, ceiling=60000000)
    limit = 1 << 31

    def limited():
        resource.setrlimit(resource.RLIMIT_AS, (limit, limit))

    done = subprocess.run([VIBME, "--temperatures", "900", "--pressures", "1", path], capture_output=True, text=True,
                          preexec_fn=limited)
    assert done.returncode == 1 and done.stdout == ""
    assert "held at once in the address-space limit (ulimit -v)" in done.stderr, done.stderr


def test_what_the_molecule_files_readers_notice_is_said_with_the_file_and_line(network):
    done = run("--temperatures", "900", "--pressures", "1", network(transfer="transfer strong", grain=100,
                                                                   ceiling=12000))
    assert done.returncode == 0
    assert "vibme: ts1.txt:1: left out the imaginary mode of -800 cm-1\n" in done.stderr


def test_a_network_on_standard_input_names_its_files_from_the_working_folder(network, tmp_path):
    path = network(transfer="transfer strong", grain=200, ceiling=12000)
    named = run("--temperatures", "900", "--pressures", "1e4", path)
    piped = subprocess.run([VIBME, "--temperatures", "900", "--pressures", "1e4", "-"], input=path.read_text(),
                           capture_output=True, text=True, cwd=tmp_path)
    assert piped.returncode == 0 and piped.stdout == named.stdout
    refused = subprocess.run([VIBME, "--temperatures", "900", "--pressures", "1e4", "-"], input="well A\n",
                             capture_output=True, text=True, cwd=tmp_path)
    assert refused.returncode == 1 and refused.stderr.startswith("vibme: <stdin>:1: a well line is")
