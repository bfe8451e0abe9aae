"""Tunnelling, transition-state theory and Arrhenius fits: the module's
numbers against references of the test's own (a Schrodinger solve of the
barrier, the closed form in high precision, closed forms of Q), and vibtst's
mechanism files read back."""
import itertools
import math
import os
import subprocess

import mpmath
import numpy as np
import pytest
import yaml

import vibcnt

VIBTST = os.environ.get("VIBTST", "vibtst")

BOLTZMANN = 1.380649e-23
PLANCK = 6.62607015e-34
LIGHT = 29979245800.0  # cm/s
AVOGADRO = 6.02214076e23
AMU = 1.66053906660e-27
KT_PER_KELVIN = BOLTZMANN / (PLANCK * LIGHT)  # cm-1 / K
R = AVOGADRO * BOLTZMANN


def schrodinger_transmission(energy, height, reaction, nu, steps=40000):
    """|t|^2 k2/k1 through V(x) = A y/(1+y) + B y/(1+y)^2, y = e^(x/L), from
    -psi'' + V psi = E psi (hbar = 1, m = 1/2, energies in cm-1), integrated by
    RK4 from a wave leaving on the products' side to the reactants' side. L
    gives the top the curvature of hbar omega = nu: m omega^2 = nu^2 / 2."""
    v2 = height - reaction
    a = height - v2
    b = (math.sqrt(height) + math.sqrt(v2)) ** 2
    width = (b * b - a * a) / (2 * nu * b ** 1.5)

    def potential(x):
        y = np.exp(np.clip(x / width, -700, 700))
        return a * y / (1 + y) + b * y / (1 + y) ** 2

    k1, k2 = math.sqrt(energy), math.sqrt(energy - a)
    x, h = 40 * width, -80 * width / steps
    psi = np.exp(1j * k2 * x)
    dpsi = 1j * k2 * psi
    for _ in range(steps):
        def f(x, p, d):
            return d, (potential(x) - energy) * p
        a1, b1 = f(x, psi, dpsi)
        a2, b2 = f(x + h / 2, psi + h / 2 * a1, dpsi + h / 2 * b1)
        a3, b3 = f(x + h / 2, psi + h / 2 * a2, dpsi + h / 2 * b2)
        a4, b4 = f(x + h, psi + h * a3, dpsi + h * b3)
        psi += h / 6 * (a1 + 2 * a2 + 2 * a3 + a4)
        dpsi += h / 6 * (b1 + 2 * b2 + 2 * b3 + b4)
        x += h
    incident = (psi + dpsi / (1j * k1)) * np.exp(-1j * k1 * x) / 2
    return (k2 / k1) / abs(incident) ** 2


def eckart_in_high_precision(energy, height, reaction, nu):
    """Eckart's closed form as the textbooks write it, its cosh terms
    evaluated in 60 digits: [cosh(a + b) - cosh(a - b)] / [cosh(a + b) + cosh(d)]."""
    with mpmath.workdps(60):
        e, v1, de, nu = (mpmath.mpf(x) for x in (energy, height, reaction, nu))
        v2 = v1 - de
        c = 4 * mpmath.sqrt(v1 * v2) / (nu * (mpmath.sqrt(v1) + mpmath.sqrt(v2)))
        a = mpmath.pi * c * mpmath.sqrt(e)
        b = mpmath.pi * c * mpmath.sqrt(e - de)
        d2 = 16 * v1 * v2 / nu ** 2 - 1
        cd = mpmath.cosh(mpmath.pi * mpmath.sqrt(d2)) if d2 >= 0 else mpmath.cos(mpmath.pi * mpmath.sqrt(-d2))
        return (mpmath.cosh(a + b) - mpmath.cosh(a - b)) / (mpmath.cosh(a + b) + cd)


@pytest.mark.parametrize("energy,height,reaction,nu", [
    (900, 1000, 0, 500),      # symmetric, below the top
    (1000, 1000, 0, 500),     # at the top
    (1400, 1000, 0, 500),     # above
    (700, 1000, 300, 800),    # endothermic, below
    (1100, 1000, 300, 800),
    (600, 1000, -500, 300),   # exothermic, broad: d is imaginary
    (1500, 1000, -500, 300),
])
def test_eckart_transmission_is_the_schrodinger_equations(energy, height, reaction, nu):
    p = vibcnt.eckart_transmission(energy, height=height, reaction_energy=reaction, imaginary_frequency=nu)
    assert p == pytest.approx(schrodinger_transmission(energy, height, reaction, nu), rel=1e-7)
    assert p == pytest.approx(float(eckart_in_high_precision(energy, height, reaction, nu)), rel=1e-12)


def test_eckart_keeps_its_digits_deep_below_and_far_above():
    # 251 kJ/mol, 2018i cm-1: P of 10^-21 and far smaller, which 1 - (...)/(...) loses.
    height = 251 / 0.011962656563869700914603812
    previous = 1
    for energy in (height - 6000, height - 12000, 1000, 1):
        p = vibcnt.eckart_transmission(energy, height=height, reaction_energy=0, imaginary_frequency=2018)
        exact = eckart_in_high_precision(energy, height, 0, 2018)
        assert p == pytest.approx(float(exact), rel=1e-11), energy
        assert 0 < p < previous * 1e-6
        previous = p
    assert previous < 1e-50
    # 300i under 40,000 cm-1: cosh terms past e^700.
    for energy in (20000, 39999, 40000, 40100):
        p = vibcnt.eckart_transmission(energy, height=40000, reaction_energy=0, imaginary_frequency=300)
        assert math.isfinite(p)
        assert p == pytest.approx(float(eckart_in_high_precision(energy, 40000, 0, 300)), rel=1e-11, abs=1e-300)
    assert vibcnt.eckart_transmission(0, height=100, reaction_energy=0, imaginary_frequency=50) == 0
    assert vibcnt.eckart_transmission(40, height=100, reaction_energy=50, imaginary_frequency=50) == 0


def test_eckart_transmission_rises_with_the_energy():
    for height, reaction, nu in ((1000, 0, 500), (5000, 2000, 1500), (3000, -2500, 200), (20000, 0, 2018)):
        energies = np.linspace(max(0, reaction) + 1e-3, height * 2, 4001)
        p = [vibcnt.eckart_transmission(e, height=height, reaction_energy=reaction, imaginary_frequency=nu)
             for e in energies]
        assert all(b >= a for a, b in zip(p, p[1:])), (height, reaction, nu)


def kappa_by_a_fine_sum(temperature, height, reaction, nu):
    """e^(V1/kT)/kT times the integral of P e^(-E/kT), by mpmath's quadrature
    of the high-precision closed form, split at the barrier's top."""
    kt = KT_PER_KELVIN * temperature
    lowest = max(0, reaction)
    with mpmath.workdps(30):
        def f(e):
            return eckart_in_high_precision(e, height, reaction, nu) * mpmath.exp((height - e) / kt)
        points = [lowest] + [height - n * kt for n in (40, 20, 10, 5, 2) if height - n * kt > lowest] + \
                 [height, height + 10 * kt, height + 80 * kt]
        return float(mpmath.quad(f, points) / kt)


@pytest.mark.parametrize("temperature,height,reaction,nu", [
    (300, 5000, 0, 1000),      # symmetric, moderate
    (1000, 5000, 0, 1000),     # hot: kappa near Wigner's
    (300, 8000, 3000, 1500),   # endothermic
    (200, 8000, -3000, 1500),  # exothermic and cold: kappa large
])
def test_eckart_kappa_is_the_thermal_average_of_p(temperature, height, reaction, nu):
    kappa = vibcnt.eckart_kappa(temperature, height=height, reaction_energy=reaction, imaginary_frequency=nu)
    assert kappa == pytest.approx(kappa_by_a_fine_sum(temperature, height, reaction, nu), rel=1e-8)


def harmonic_q(wavenumbers, temperature):
    kt = KT_PER_KELVIN * temperature
    return math.prod(1 / (1 - math.exp(-w / kt)) for w in wavenumbers)


REACTANT = [3000, 1500, 1000, 700]
TS = [2900, 1400, 800]


def test_tst_is_the_closed_form_of_harmonic_molecules():
    temperatures = [300, 600, 1500]
    rates = vibcnt.tst(REACTANT, TS, barrier="100 kJ/mol", temperatures=temperatures, paths=2)
    barrier = 100 / 0.011962656563869700914603812
    for t, k, k_tst, kappa in zip(temperatures, rates.k, rates.k_tst, rates.kappa):
        kt = KT_PER_KELVIN * t
        expected = 2 * BOLTZMANN * t / PLANCK * harmonic_q(TS, t) / harmonic_q(REACTANT, t) * math.exp(-barrier / kt)
        assert k_tst == pytest.approx(expected, rel=1e-12)
        assert (k, kappa) == (k_tst, 1)
    in_hartree = vibcnt.tst(REACTANT, TS, barrier="0.0380880 EH", temperatures=temperatures, paths=2)
    assert in_hartree.k_tst == pytest.approx(
        vibcnt.tst(REACTANT, TS, barrier=0.0380880 * 219474.6313631965, temperatures=temperatures, paths=2).k_tst,
        rel=1e-12)
    wigner = vibcnt.tst(REACTANT, TS, barrier="100 kJ/mol", temperatures=temperatures, paths=2,
                        tunnelling="wigner", imaginary_frequency=1200)
    for t, k_tst, kappa in zip(temperatures, wigner.k_tst, wigner.kappa):
        assert kappa == pytest.approx(1 + (1200 / (KT_PER_KELVIN * t)) ** 2 / 24, rel=1e-14)
    assert list(wigner.k) == pytest.approx(list(wigner.k_tst * wigner.kappa), rel=1e-14)
    with pytest.raises(ValueError):
        wigner.k[0] = 1


def molecule_file(tmp_path, name, text):
    path = tmp_path / name
    path.write_text(text)
    return vibcnt.read_molecule(path)


def test_bimolecular_tst_counts_translation_per_volume(tmp_path):
    a = molecule_file(tmp_path, "a.txt", "mass 1.008\nelectronic 2\n")          # an atom
    b = molecule_file(tmp_path, "b.txt", "mass 30\nharmonic 2000\nharmonic 1000\n")
    ts = molecule_file(tmp_path, "ts.txt", "mass 31.008\nelectronic 2\n1900 900 400\n")
    temperatures = [300, 1000]
    per_molecule = vibcnt.tst([a, b], ts, barrier=-200, temperatures=temperatures)
    per_mole = vibcnt.tst([a, b], ts, barrier=-200, temperatures=temperatures, concentration="mol")
    for t, k, k_mol in zip(temperatures, per_molecule.k, per_mole.k):
        kt = KT_PER_KELVIN * t

        def translation(mass):
            return (2 * math.pi * mass * AMU * BOLTZMANN * t / PLANCK ** 2) ** 1.5 / 1e6  # per cm3

        q_ratio = (translation(31.008) * 2 * harmonic_q([1900, 900, 400], t)) / (
            translation(1.008) * 2 * translation(30) * harmonic_q([2000, 1000], t))
        expected = BOLTZMANN * t / PLANCK * q_ratio * math.exp(200 / kt)
        assert k == pytest.approx(expected, rel=1e-12)
        assert k_mol == pytest.approx(expected * AVOGADRO, rel=1e-12)


def test_tst_refusals():
    cases = [
        (dict(tunnelling="eckart", reaction_energy=0), "imaginary frequency"),
        (dict(tunnelling="eckart", imaginary_frequency=1000), "reaction energy"),
        (dict(tunnelling="eckart", imaginary_frequency=1000, reaction_energy=30000), "not above the products"),
        (dict(tunnelling="sideways"), "tunnelling must be"),
        (dict(paths=0), "reaction path degeneracy 0 is not > 0"),
    ]
    for keywords, message in cases:
        with pytest.raises(ValueError, match=message):
            vibcnt.tst(REACTANT, TS, barrier=20000, temperatures=[300], **keywords)
    with pytest.raises(ValueError, match="below 0"):
        vibcnt.tst(REACTANT, TS, barrier=-1, temperatures=[300])
    with pytest.raises(ValueError, match="temperature"):
        vibcnt.tst(REACTANT, TS, barrier=1, temperatures=[0])


def test_the_laplace_transform_of_k_e_tends_to_tst_as_the_cell_shrinks():
    """k(T) = sum over the reactant's states of k(E) e^(-E/kT) / Q, from
    rrkm's k(E) with a window of one cell: the grain's effect shrinks with it."""
    # States dense enough near the barrier that few cells of weight are empty.
    reactant = [3011.3, 2953.1, 1491.7, 1402.9, 1213.5, 1047.3, 931.1, 817.7, 611.9, 483.3, 331.7, 211.9]
    ts = [3005.1, 2940.7, 1461.1, 1385.5, 1190.3, 1001.7, 877.3, 701.1, 517.7, 391.3, 247.9]
    barrier, temperature = 10000.0, 700.0
    kt = KT_PER_KELVIN * temperature

    def laplace(cell, **tunnelling):
        rates = vibcnt.rrkm(reactant, ts, barrier=barrier, top=barrier + 40 * kt, cell=cell, window=cell,
                            **tunnelling)
        count = vibcnt.count_states(reactant, top=barrier + 40 * kt, cell=cell)
        states = np.diff(np.concatenate(([0.0], count.sum)))
        weight = np.exp(-rates.energy / kt)
        reacting = np.nan_to_num(rates.k) * states * weight
        return reacting.sum() / (states * weight).sum()

    for tunnelling in ({}, dict(tunnelling="eckart", reaction_energy=-500, imaginary_frequency=900)):
        thermal = vibcnt.tst(reactant, ts, barrier=barrier, temperatures=[temperature],
                             tunnelling=tunnelling.get("tunnelling", "none"),
                             reaction_energy=tunnelling.get("reaction_energy"),
                             imaginary_frequency=tunnelling.get("imaginary_frequency")).k[0]
        errors = [abs(laplace(cell, **tunnelling) / thermal - 1) for cell in (20, 5, 1)]
        assert errors[0] > errors[1] > errors[2], errors
        assert errors[2] < 0.01, errors


def test_tunnelled_k_e_is_bracketed_around_the_true_k():
    """Levels off the cells: the true W‡t is the sum of P(E - e) over the
    transition state's exact states, and the true density the reactant's
    exact states in the window; k low and k high hold the true k."""
    reactant, ts = [311.3, 417.9, 533.1, 603.7, 711.9, 809.3], [403.7, 611.9, 357.1, 505.5, 777.7]
    barrier, cell, window, top = 1200, 10, 50, 3000
    eckart = dict(tunnelling="eckart", reaction_energy=200, imaginary_frequency=700)
    rates = vibcnt.rrkm(reactant, ts, barrier=barrier, top=top, cell=cell, window=window, **eckart)

    def states(wavenumbers, below):
        ranges = [range(int(below // w) + 1) for w in wavenumbers]
        return [sum(n * w for n, w in zip(ns, wavenumbers)) for ns in itertools.product(*ranges)
                if sum(n * w for n, w in zip(ns, wavenumbers)) <= below]

    ts_states = states(ts, top)
    reactant_states = states(reactant, top + window)
    held = 0
    for j in range(0, len(rates.k), 3):
        energy = j * cell
        inside = sum(1 for e in reactant_states if energy - window / 2 < e <= energy + window / 2)
        if inside == 0 or not math.isfinite(rates.k_high[j]):
            continue
        w = sum(vibcnt.eckart_transmission(energy - e, height=barrier, reaction_energy=200, imaginary_frequency=700)
                for e in ts_states if energy - e > 200)
        true_k = LIGHT * w * window / inside
        assert rates.k_low[j] <= true_k <= rates.k_high[j], (energy, rates.k_low[j], true_k, rates.k_high[j])
        held += 1
    assert held > 50
    # Below the barrier the tunnelled k is not 0.
    assert rates.k[int(1000 / cell)] > 0


def test_a_fit_recovers_the_parameters_it_was_made_from():
    temperatures = np.linspace(300, 2000, 18)
    k = 3.2e9 * temperatures ** 1.7 * np.exp(-85000 / (R * temperatures))
    a, n, ea, deviation = vibcnt.fit_arrhenius(temperatures, k)
    assert (a, n, ea) == pytest.approx((3.2e9, 1.7, 85000), rel=1e-9)
    assert deviation < 1e-9
    a, n, ea, deviation = vibcnt.fit_arrhenius(temperatures, 5e13 * np.exp(-120000 / (R * temperatures)),
                                               modified=False)
    assert (a, n, ea) == pytest.approx((5e13, 0, 120000), rel=1e-10, abs=1e-12)
    with pytest.raises(ValueError, match="3 parameters and needs as many temperatures, not 2"):
        vibcnt.fit_arrhenius([300, 400], [1, 2])
    with pytest.raises(ValueError, match="cannot tell"):
        vibcnt.fit_arrhenius([300, 300, 300], [1, 2, 3])


def test_vibtst_mechanism_files_read_back_to_the_fitted_k(tmp_path):
    (tmp_path / "ch3nc.txt").write_text("mass 41.05\n3000 3000 3000 2200 1450 1450 1400 1130 1130 950 290 290\n")
    (tmp_path / "ts.txt").write_text("mass 41.05\n3050 3050 3000 1900 1450 1450 1350 1150 1050 700 400\n-600\n")
    (tmp_path / "h.txt").write_text("mass 1.008\nelectronic 2\n")
    (tmp_path / "tsb.txt").write_text("mass 42.058\nelectronic 2\n"
                                      "3000 3000 3000 2200 1450 1450 1400 1130 1130 950 290 290 500 400\n1200i\n")
    temperatures = "300:1500:100"
    for files, unit in ((["ch3nc.txt", "ts.txt"], 1.0), (["ch3nc.txt", "h.txt", "tsb.txt"], AVOGADRO)):
        run = subprocess.run([VIBTST, "--barrier", "160kJ/mol", "--temperatures", temperatures, "--tunnelling",
                              "wigner", "--yaml", "r.yaml", "--chemkin", "r.inp", "--products", "ch3cn,x", *files],
                             cwd=tmp_path, capture_output=True, text=True, check=True)
        rows = [line.split(",") for line in run.stdout.splitlines()[1:]]
        fit_line = [line for line in run.stderr.splitlines() if line.startswith("vibtst: fit: ")]
        assert len(fit_line) == 1, run.stderr
        deviation = float(fit_line[0].split("largest deviation ")[1].rstrip("%")) / 100
        document = yaml.safe_load((tmp_path / "r.yaml").read_text())
        assert document["units"] == {"length": "cm", "time": "s", "quantity": "mol", "activation-energy": "J/mol"}
        (reaction,) = document["reactions"]
        assert reaction["equation"] == " + ".join(f[:-4] for f in files[:-1]) + " => ch3cn + x"
        rate = reaction["rate-constant"]
        chemkin = (tmp_path / "r.inp").read_text().splitlines()
        assert chemkin[1] == "REACTIONS" and chemkin[-1] == "END"
        equation, a, n, ea_cal = chemkin[2].split()
        assert equation == "+".join(f[:-4] for f in files[:-1]) + "=>ch3cn+x"
        for t, k, *_ in rows:
            t, k = float(t), float(k) * unit
            from_yaml = rate["A"] * t ** rate["b"] * math.exp(-rate["Ea"] / (R * t))
            from_chemkin = float(a) * t ** float(n) * math.exp(-float(ea_cal) * 4.184 / (R * t))
            assert abs(from_yaml / k - 1) <= deviation
            assert from_chemkin == pytest.approx(from_yaml, rel=1e-12)


def test_the_automatic_window_is_vibrrkms_and_its_width_is_given(tmp_path):
    molecule = [2782.5, 1746.1, 1500.2, vibcnt.Harmonic(1249.6, degeneracy=2), vibcnt.Morse(2843.2, 60.5)]
    ts = [2782.5, 1746.1, vibcnt.Harmonic(1149.3, degeneracy=2), vibcnt.Morse(2843.2, 60.5)]
    rates = vibcnt.rrkm(molecule, ts, barrier="30 kcal/mol", top=20000, cell=10)
    count = vibcnt.count_states(molecule, top=20000, cell=10)
    density, low, high, width = count.density_window("auto")
    assert np.array_equal(rates.rho, density, equal_nan=True)
    assert np.array_equal(rates.window, width)
    assert width.min() == 10 and width.max() <= 2000
    (tmp_path / "m.txt").write_text("2782.5\n1746.1\n1500.2\nharmonic 1249.6 degeneracy=2\nmorse 2843.2 60.5\n")
    table = subprocess.run([os.environ.get("VIBSTATES", "vibstates"), "--top", "20000", "--cell", "10", "--window",
                            "auto", "m.txt"], cwd=tmp_path, capture_output=True, text=True, check=True).stdout
    lines = table.splitlines()
    assert lines[0].endswith(",rho(E) (1/cm-1),rho low,rho high,window (cm-1)")
    assert [float(line.split(",")[-1]) for line in lines[1:]] == list(width)
