"""The master equation and the falloff forms in Python: the module's k(T, P)
the same doubles as vibme's, the evaluators against their textbook formulas
written here, the fits recovering forms they were made from, and vibme's
mechanism files read back (python3-yaml) and re-evaluated at every
condition within the deviation it reported."""
import csv
import io
import math
import os
import re
import subprocess

import numpy as np
import pytest
import yaml

import vibcnt

VIBME = os.environ.get("VIBME", "vibme")
R = 6.02214076e23 * 1.380649e-23

NETWORK = """\
well A a.txt energy=0 diameter=5 well-depth=400
well B b.txt energy=1000 diameter=5 well-depth=400
product P p.txt energy=-2000
barrier A B ts1.txt energy=8000
barrier B P ts2.txt energy=9000
bath N2 mass=28.014 diameter=3.74 well-depth=82
transfer exponential down=300 exponent=0.85
grain 200
"""


@pytest.fixture
def network(tmp_path):
    for name, text in {"a.txt": "mass 44\n300 520 800 1000 1210 1500\n", "b.txt": "mass 44\n250 450 900 1100 1300 1400\n",
                       "ts1.txt": "800i\n350 600 900 1100 1300\n", "ts2.txt": "1000i\n400 700 1000 1200 1500\n",
                       "p.txt": "1000 2000\n", "net.txt": NETWORK}.items():
        (tmp_path / name).write_text(text)
    return tmp_path / "net.txt"


def arrhenius(a, n, ea, t):
    return a * t ** n * math.exp(-ea / (R * t))


def test_the_module_gives_the_doubles_vibme_writes(network):
    done = subprocess.run([VIBME, "--temperatures", "800,1200", "--pressures", "100,1e5", "--equilibrium",
                           network.parent / "eq.csv", network], capture_output=True, text=True, check=True)
    solution = vibcnt.master_equation(vibcnt.read_network(network), [800, 1200], [100, 1e5])
    rows = list(csv.reader(io.StringIO(done.stdout)))[1:]
    assert len(rows) == 2 * 2 * 4
    temperatures, pressures = [800, 1200], [100, 1e5]
    for t, p, a, b, k in rows:
        assert solution.k[a, b][temperatures.index(float(t)), pressures.index(float(p))] == float(k)
    fractions = list(csv.reader(open(network.parent / "eq.csv")))[1:]
    assert [float(x) for _, _, x in fractions] == list(solution.equilibrium.ravel())
    assert solution.eigenvalues.shape == (2, 2, 2) and not solution.k["A", "P"].flags.writeable
    assert solution.failures == {}


def test_a_network_refused_names_its_file_and_line(network):
    (network.parent / "bad.txt").write_text(NETWORK.replace("barrier B P", "barrier B Q"))
    with pytest.raises(ValueError, match=r"bad.txt:5: no well or product is named Q"):
        vibcnt.read_network(network.parent / "bad.txt")


def test_the_forms_evaluate_as_their_textbook_formulas():
    plog = vibcnt.Plog([(1e5, 2e13, 0.5, 2e5), (1e3, 1e12, 0.3, 1.9e5)])
    t, p = 1100.0, 1e4
    low, high = arrhenius(1e12, 0.3, 1.9e5, t), arrhenius(2e13, 0.5, 2e5, t)
    expected = math.exp(math.log(low) + (math.log(high) - math.log(low)) * 0.5)
    assert plog(t, p) == pytest.approx(expected, rel=1e-13)
    assert plog(t, 10) == pytest.approx(low, rel=1e-13) and plog(t, 1e7) == pytest.approx(high, rel=1e-13)

    troe = vibcnt.Troe(k_inf=(1e14, 0.0, 2.4e5), k0=(1e18, -1.0, 2.0e5), alpha=0.6, t3=300, t1=3000, t2=5000)
    m = p / (R * t) * 1e-6
    k_inf, k0 = arrhenius(1e14, 0, 2.4e5, t), arrhenius(1e18, -1, 2.0e5, t)
    pr = k0 * m / k_inf
    fcent = 0.4 * math.exp(-t / 300) + 0.6 * math.exp(-t / 3000) + math.exp(-5000 / t)
    c, n = -0.4 - 0.67 * math.log10(fcent), 0.75 - 1.27 * math.log10(fcent)
    f = 10 ** (math.log10(fcent) / (1 + ((math.log10(pr) + c) / (n - 0.14 * (math.log10(pr) + c))) ** 2))
    assert troe(t, p) == pytest.approx(k_inf * pr / (1 + pr) * f, rel=1e-12)
    without_t2 = vibcnt.Troe(k_inf=(1e14, 0.0, 2.4e5), k0=(1e18, -1.0, 2.0e5), alpha=0.6, t3=300, t1=3000)
    assert without_t2.t2 is None and without_t2(t, p) != troe(t, p)

    coefficients = [[8.0, 0.5, -0.1], [1.2, 0.2, 0.01], [-0.3, 0.05, 0.0]]
    cheb = vibcnt.Chebyshev(coefficients, 500, 2000, 1e2, 1e7)
    tt = (2 / t - 1 / 500 - 1 / 2000) / (1 / 2000 - 1 / 500)
    pp = (2 * math.log10(p) - 2 - 7) / (7 - 2)
    assert cheb(t, p) == pytest.approx(10 ** np.polynomial.chebyshev.chebval2d(tt, pp, np.array(coefficients)),
                                       rel=1e-12)
    assert cheb(np.array([t, 900.0]), p).shape == (2,)


def test_each_fit_recovers_a_table_its_own_form_made():
    temperatures = [600, 800, 1000, 1200, 1500]
    pressures = [1e2, 1e3, 1e4, 1e5, 1e6, 1e7]
    troe = vibcnt.Troe(k_inf=(3e13, 0.2, 2.3e5), k0=(5e17, -1.5, 1.9e5), alpha=0.5, t3=400, t1=2500)
    table = [[troe(t, p) for p in pressures] for t in temperatures]
    fitted, deviation = vibcnt.fit_troe(temperatures, pressures, table)
    assert deviation < 0.5
    assert all(fitted(t, p) == pytest.approx(troe(t, p), rel=5e-3) for t in temperatures for p in pressures)

    cheb = vibcnt.Chebyshev([[9.0, 0.8], [1.5, 0.3], [-0.2, 0.04]], 600, 1500, 1e2, 1e7)
    table = [[cheb(t, p) for p in pressures] for t in temperatures]
    fitted, deviation = vibcnt.fit_chebyshev(temperatures, pressures, table, degrees=(3, 2))
    assert deviation < 1e-8
    assert np.allclose(fitted.coefficients, cheb.coefficients, atol=1e-9)

    fitted, deviation = vibcnt.fit_plog(temperatures, pressures[:2], [row[:2] for row in table])
    assert [p for p, *_ in fitted.rates] == pressures[:2] and deviation < 20

    with pytest.raises(ValueError, match="three temperatures and three pressures"):
        vibcnt.fit_troe(temperatures[:2], pressures, table[:2])


def deviation_said(stderr, equation):
    return float(re.search(re.escape(f"fit {equation}: largest deviation ") + r"([0-9.e+-]+)%", stderr).group(1))


@pytest.mark.parametrize("form", ["plog", "troe", "chebyshev"])
def test_the_mechanism_files_read_back_and_hold_within_the_deviation_said(network, form):
    temperatures = [600, 750, 900, 1050, 1200, 1350]
    pressures = [1e3, 1e4, 1e5, 1e6, 1e7]
    folder = network.parent
    done = subprocess.run([VIBME, "--temperatures", ",".join(map(str, temperatures)), "--pressures",
                           ",".join(map(str, pressures)), "--fit", form, "--yaml", folder / "k.yaml", "--chemkin",
                           folder / "k.inp", network], capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    table = {}
    for t, p, a, b, k in list(csv.reader(io.StringIO(done.stdout)))[1:]:
        table[a, b, float(t), float(p)] = float(k)
    document = yaml.safe_load(open(folder / "k.yaml"))
    assert document["units"] == {"length": "cm", "time": "s", "quantity": "mol", "activation-energy": "J/mol"}
    chemkin = open(folder / "k.inp").read()
    assert chemkin.startswith("!") and "REACTIONS\n" in chemkin and chemkin.endswith("END\n")
    for reaction in document["reactions"]:
        equation = reaction["equation"]
        a, b = [side.replace("(+M)", "").strip() for side in equation.split("=>")]
        form_class = {"plog": vibcnt.Plog, "troe": vibcnt.Troe, "chebyshev": vibcnt.Chebyshev}[form]
        rate = form_class.from_yaml(folder / "k.yaml", equation)
        limit = deviation_said(done.stderr, f"{a} => {b}") / 100 * (1 + 1e-9) + 1e-12
        for t in temperatures:
            for p in pressures:
                assert abs(rate(t, p) / table[a, b, t, p] - 1) <= limit, (equation, t, p)
        if form == "plog":
            assert reaction["type"] == "pressure-dependent-Arrhenius"
            plogs = [row.split()[2:6] for row in chemkin.splitlines() if row.startswith("PLOG /")]
            first = reaction["rate-constants"][0]
            at = document["reactions"].index(reaction) * len(pressures)
            assert [float(x) for x in plogs[at]] == pytest.approx(
                [float(first["P"].split()[0]) / 101325, first["A"], first["b"], first["Ea"] / 4.184], rel=1e-15)
        elif form == "troe":
            assert reaction["type"] == "falloff" and "(+M)" in equation
            line = next(row for row in chemkin.splitlines() if row.startswith(f"{a}(+M)=>{b}(+M) "))
            high = reaction["high-P-rate-constant"]
            assert [float(x) for x in line.split()[1:]] == pytest.approx([high["A"], high["b"], high["Ea"] / 4.184],
                                                                         rel=1e-15)
            assert "LOW /" in chemkin and "TROE /" in chemkin
        else:
            assert reaction["type"] == "Chebyshev" and len(reaction["data"]) == 6 and len(reaction["data"][0]) == 4
            assert [float(x.split()[0]) for x in reaction["pressure-range"]] == [1e3, 1e7]
            assert all(x.endswith(" Pa") for x in reaction["pressure-range"])
            assert "PCHEB / 0.009869232667160128 98.69232667160128 /" in chemkin and "CHEB / 6 4 /" in chemkin
