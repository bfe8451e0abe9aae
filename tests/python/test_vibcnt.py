"""The Python module vibcnt: its API, its refusals, and its numbers against
an enumeration of states and against the command vibstates."""
import csv
import decimal
import fractions
import itertools
import math
import os
import pydoc
import signal
import subprocess
import tempfile
import threading
import time
import warnings

import numpy as np
import pytest

import vibcnt

VIBSTATES = os.environ.get("VIBSTATES", "vibstates")
VIBRRKM = os.environ.get("VIBRRKM", "vibrrkm")
VIBTHERMO = os.environ.get("VIBTHERMO", "vibthermo")


def enumerated(ladders, top):
    """States per cell, counted one by one: `ladders` holds each
    oscillator's levels in cells, the ground level 0 included."""
    states = [0] * (top + 1)
    for combination in itertools.product(*ladders):
        energy = sum(combination)
        if energy <= top:
            states[energy] += 1
    return states


def test_exact_counts_match_an_enumeration_of_states():
    top = 60
    molecule = [vibcnt.Harmonic(3), vibcnt.Harmonic(5, degeneracy=2), vibcnt.Morse(20, 1), vibcnt.Levels([2, 2, 9])]
    count = vibcnt.count_states(molecule, top=top)
    # Morse 20, 1: E(v) = 20 v - v (v + 1) for v up to floor((20 - 1) / 2) = 9.
    morse = [0] + [20 * v - v * (v + 1) for v in range(1, 10)]
    harmonic = lambda quantum: list(range(0, top + 1, quantum))
    states = enumerated([harmonic(3), harmonic(5), harmonic(5), morse, [0, 2, 2, 9]], top)
    sums = list(itertools.accumulate(states))
    assert len(count) == top + 1
    assert count.exact_cells == top + 1
    assert [count.exact_states(j) for j in range(top + 1)] == states
    assert [count.exact_sum(j) for j in range(top + 1)] == sums
    assert count.states.tolist() == [float(n) for n in states]
    assert count.sum.tolist() == [float(n) for n in sums]
    # Every level on a cell: the bracket is the count itself.
    assert np.array_equal(count.sum_low, count.sum) and np.array_equal(count.sum_high, count.sum)


def test_columns_are_read_only_float64_arrays_of_every_cell():
    count = vibcnt.count_states([100, 250.5], top=1000, cell=0.5)
    for name in ("energy", "states", "density", "sum", "sum_low", "sum_high"):
        column = getattr(count, name)
        assert column.dtype == np.float64 and column.shape == (2001,), name
        assert not column.flags.writeable, name
        with pytest.raises(ValueError):
            column[0] = 1.0
        # Nor can it be made writable: every later reader gets the count.
        with pytest.raises(ValueError):
            column.setflags(write=True)
    assert count.energy[3] == 1.5
    assert count.density[0] == 2.0  # the ground state, in a cell of 0.5 cm-1
    assert count.cell == 0.5
    # Rounded down, the high side of the bracket is the count itself.
    down = vibcnt.count_states([100, 250.3], top=1000, cell=0.5, rounding="down")
    assert down.sum_high is down.sum and down.sum_low is not down.sum


def test_the_version_is_the_projects():
    if "VIBCNT_VERSION" not in os.environ:
        pytest.skip("the project's version is given by the test command, as VIBCNT_VERSION")
    assert vibcnt.__version__ == os.environ["VIBCNT_VERSION"]


def test_a_plain_number_stands_for_a_harmonic_oscillator():
    plain = vibcnt.count_states([111, 409.5], top=2000)
    spelled = vibcnt.count_states([vibcnt.Harmonic(111), vibcnt.Harmonic("409.5")], top=2000)
    assert np.array_equal(plain.sum, spelled.sum)


def test_numpy_numbers_are_numbers_too():
    plain = vibcnt.count_states([111, 409], top=2000)
    for wavenumbers in (np.array([111, 409]), np.array([111.0, 409.0]), [np.int16(111), np.float32(409)]):
        count = vibcnt.count_states(wavenumbers, top=np.int64(2000), cell=np.float64(1))
        assert np.array_equal(count.sum, plain.sum), wavenumbers


def test_numbers_are_the_decimals_they_are_written_in():
    # 111 / 0.01 is 11100 cells exactly, though 111 / 0.01 in doubles is not.
    count = vibcnt.count_states([111], top=111, cell=0.01, rounding="down")
    assert count.exact_states(11100) == 1
    assert repr(vibcnt.Morse("3000.5", 60.25, 2)) == "Morse(3000.5, 60.25, degeneracy=2)"
    assert repr(vibcnt.Levels([0.1, 2])) == "Levels([0.1, 2])"
    # A decimal.Decimal through its digits, not through a float.
    assert repr(vibcnt.Harmonic(decimal.Decimal("1000.000000000000000001"))) == \
        "Harmonic(1000.000000000000000001, degeneracy=1)"
    with pytest.raises(ValueError, match="not held exactly"):
        vibcnt.Harmonic(decimal.Decimal("1000.0000000000000000001"))


def test_past_the_exact_range_the_values_are_doubles():
    # 40 oscillators of 1 cm-1: the sum to n cm-1 is C(n + 40, 40), past
    # 2**128 - 1 from n = 125 on.
    count = vibcnt.count_states([vibcnt.Harmonic(1, degeneracy=40)], top=132)
    assert count.exact_cells == 125
    assert count.exact_sum(124) == math.comb(164, 40)
    assert count.exact_sum(125) is None
    # Each column is exact up to its own overflow: a cell's states, C(n + 39, 39),
    # pass 2**128 - 1 only from n = 131 on.
    assert count.exact_cells_of("sum") == 125 and count.exact_cells_of("sum_high") == 125
    assert count.exact_cells_of("states") == 131 and count.exact_cells_of("energy") == 133
    assert count.exact_states(130) == math.comb(169, 39) and count.exact_states(131) is None
    with pytest.raises(ValueError, match="no column 'total'"):
        count.exact_cells_of("total")
    assert count.sum[124] == float(math.comb(164, 40))
    assert count.sum[130] == pytest.approx(float(math.comb(170, 40)), rel=1e-12)


def exact_states_by_enumeration(ladders, cells):
    """The exact states of each cell, in Python's integers: each ladder a
    list of (cell, states) levels above its ground level, convolved in."""
    states = [1] + [0] * (cells - 1)
    for levels in ladders:
        before = list(states)
        for cell, weight in levels:
            for j in range(cell, cells):
                states[j] += weight * before[j - cell]
    return states


def harmonic_ladders(quantum, cells, copies=1):
    return [[(n * quantum, 1) for n in range(1, (cells - 1) // quantum + 1)]] * copies


MODES = [3 + (7 * k) % 23 for k in range(60)]
FILLERS = [3 + k % 11 for k in range(45)]
# Each case: the molecule on cells of 1 cm-1, its ladders as the
# enumeration takes them, the passes the count makes over its cells, and
# its top.
PAST_THE_EXACT_RANGE = [
    # Harmonic modes: their cells pass 32, 64 and 128 bits in turn.
    ("harmonic modes", MODES, lambda cells: sum((harmonic_ladders(q, cells) for q in MODES), []), 60, 900),
    # 400 copies of one mode have fewer levels than copies: one ladder of
    # weighted levels, C(n + 399, 399) states at n quanta, a pass a level.
    ("many copies of one mode", [vibcnt.Harmonic(2, degeneracy=400), 5],
     lambda cells: harmonic_ladders(2, cells, 400) + harmonic_ladders(5, cells), 301, 600),
    # Ladders whose cells hold two and three states: the first the initial
    # cells, the other a pass for each of its cells after modes that fill
    # the cells.
    ("ladders of repeated levels", FILLERS + [vibcnt.Levels([4, 4, 9, 9, 9, 16]), vibcnt.Levels([5, 5, 7])],
     lambda cells: sum((harmonic_ladders(q, cells) for q in FILLERS), []) + [[(4, 2), (9, 3), (16, 1)],
                                                                             [(5, 2), (7, 1)]], 50, 1200),
]


@pytest.mark.parametrize("name, molecule, ladders, passes, top", PAST_THE_EXACT_RANGE,
                         ids=[c[0] for c in PAST_THE_EXACT_RANGE])
def test_past_the_exact_range_each_value_is_within_its_stated_error(name, molecule, ladders, passes, top):
    cells = top + 1
    exact = exact_states_by_enumeration(ladders(cells), cells)
    count = vibcnt.count_states(molecule, top=top)
    largest = 2**128 - 1
    # Exact to the first cell that reaches 2**128 - 1, and only there.
    states_to = next((j for j, s in enumerate(exact) if s >= largest), cells)
    sums = list(itertools.accumulate(exact))
    sums_to = next((j for j, s in enumerate(sums) if s >= largest), cells)
    assert (count.exact_cells_of("states"), count.exact_cells_of("sum")) == (states_to, sums_to)
    assert states_to < cells
    for j in range(states_to):
        assert count.exact_states(j) == exact[j]
    for j in range(sums_to):
        assert count.exact_sum(j) == sums[j]
    # Past it, a cell's states within (2p + 1) 2**-53 of the exact count, p
    # the passes; a sum within that and 2**-53 more for every cell it adds
    # past the sums' exact range.
    unit = 2.0**-53
    for j in range(states_to, cells):
        assert abs(count.states[j] - exact[j]) <= (2 * passes + 1) * unit * exact[j], j
    for j in range(sums_to, cells):
        bound = (2 * passes + 1 + j - sums_to + 1) * unit * sums[j]
        assert abs(count.sum[j] - sums[j]) <= bound, j


REFUSALS = [
    ([0], {}, ValueError, "oscillator 1: the wavenumber 0 is not > 0"),
    ([100, 0], {}, ValueError, "oscillator 2: the wavenumber 0 is not > 0"),
    ([vibcnt.Morse(0.2, -0.1)], {}, ValueError, "a Morse ladder without end rounds to cell 0"),
    ([0.3], {}, ValueError, "the wavenumber 0.3 rounds to cell 0 on cells of 1 cm-1 (rounding nearest)"),
    ([100], {"cell": 0}, ValueError, "the cell 0 is not > 0"),
    ([100], {"cell": float("inf")}, ValueError, "the cell inf is not finite"),
    ([100], {"top": 0.5}, ValueError, "the top 0.5 is below one cell, 1"),
    ([100], {"rounding": "sideways"}, ValueError, "rounding must be 'nearest', 'down' or 'up'"),
    ([100], {"top": "1e-19"}, ValueError, "the top 1e-19 is not held exactly"),
    ([100], {"top": 1e15}, MemoryError, "a grid of 1000000000000001 cells needs 4250000000000004 bytes"),
    (["100"], {}, TypeError, "oscillator 1 must be a Harmonic, Morse, Levels, Rotor, LinearRotor, SymmetricTop, HinderedRotor, ClassicalTop or a number, not str"),
    ([1000, 2000, float("nan")], {}, ValueError, "oscillator 3: the wavenumber nan is not finite"),
    ([1000], {"top": np.array([3000])}, TypeError, "the top must be a number, not a NumPy array"),
    ([np.array([1000])], {}, TypeError, "oscillator 1 must be a Harmonic, Morse, Levels, Rotor, LinearRotor, SymmetricTop, HinderedRotor, ClassicalTop or a number, not ndarray"),
    ([1000], {"max_work": 0}, ValueError, "max_work must be from 1 to 2**64 - 1"),
    ([1000], {"max_work": 1.5}, TypeError, "max_work must be an int"),
    ([vibcnt.Harmonic(1, degeneracy=2147483647)], {"top": 10**6}, ValueError,
     "the count would take 1000001000000 cell updates, more than the 1000000000000 allowed"),
    ([True], {}, TypeError, "the wavenumber must be a number, not a bool"),
]


@pytest.mark.parametrize("molecule, options, error, message", REFUSALS)
def test_refusals_raise_with_the_librarys_message(molecule, options, error, message):
    options = {"top": 1000, **options}
    with pytest.raises(error) as raised:
        vibcnt.count_states(molecule, **options)
    assert message in str(raised.value)


@pytest.mark.parametrize("make, message", [
    (lambda: vibcnt.Harmonic(float("nan")), "the wavenumber nan is not finite"),
    (lambda: vibcnt.Harmonic("1e-19"), "the wavenumber 1e-19 is not held exactly"),
    (lambda: vibcnt.Morse(1000, "abc"), "the wexe abc is not a number"),
    (lambda: vibcnt.Levels([1, float("inf")]), "the level inf is not finite"),
    (lambda: vibcnt.Levels("1 2 3"), "the levels must be a sequence of numbers, not a string"),
    # What no grid can count is refused where it is made, as the count
    # would refuse it.
    (lambda: vibcnt.Harmonic(100, degeneracy=2.5), "the degeneracy 2.5 is not a whole number from 1 to 2147483647"),
    (lambda: vibcnt.Harmonic(-5), "the wavenumber -5 is not > 0"),
    (lambda: vibcnt.Morse(1000, 400), "the wexe 400 is above we / 3: the ladder has no level above 0"),
    (lambda: vibcnt.Levels([5, 3]), "the level 3 is below the one before it, 5"),
    (lambda: vibcnt.Levels([300, 200]), "the level 200 is below the one before it, 300"),
    (lambda: vibcnt.Levels([0, 3]), "the level 0 is not > 0"),
    (lambda: vibcnt.Levels([]), "no levels are given"),
    (lambda: vibcnt.Harmonic(np.array([1000.0])), "the wavenumber must be a number, not a NumPy array"),
    # A fraction is taken exactly or not at all: never through a float.
    (lambda: vibcnt.Harmonic(fractions.Fraction(1, 3)), "the wavenumber 1/3 has no exact decimal"),
    (lambda: vibcnt.count_states([1000], top=10, cell=fractions.Fraction(1, 3)), "the cell 1/3 has no exact decimal"),
    (lambda: vibcnt.Harmonic(fractions.Fraction(1, 2**70)), "is not held exactly"),
])
def test_numbers_it_cannot_hold_are_refused_where_they_are_given(make, message):
    with pytest.raises((ValueError, TypeError)) as raised:
        make()
    assert message in str(raised.value)


def test_a_fraction_with_a_decimal_is_that_decimal():
    assert vibcnt.Harmonic(fractions.Fraction(3, 8)).wavenumber == 0.375
    exact = vibcnt.count_states([vibcnt.Harmonic(fractions.Fraction(1, 4))], top=1, cell=fractions.Fraction(1, 4))
    by_text = vibcnt.count_states([vibcnt.Harmonic("0.25")], top=1, cell="0.25")
    assert list(exact.sum) == list(by_text.sum) == [1, 2, 3, 4, 5]


FIXTURES = os.path.join(os.path.dirname(__file__), "..", "command", "fixtures")


def test_the_top_in_other_units_is_converted_exactly():
    # h, c, N_A and e exact in SI: the top cell is the floor of an exact rational.
    from fractions import Fraction
    kj = Fraction(10**28, 602214076 * 662607015 * 299792458)  # cm-1 per kJ/mol
    ev = Fraction(1602176634 * 10**12, 662607015 * 299792458)  # cm-1 per eV
    for top, cell, per_unit in [("50 kJ/mol", "0.01", kj), ("50kJ/mol", "1", kj), ("12 kcal/mol", "0.01", kj * Fraction(4184, 1000)),
                                ("1.5 eV", "0.001", ev), ("10000 cm-1", "1", 1)]:
        number = Fraction(top.split()[0] if " " in top else top[:-len("kJ/mol")])
        expected = int(number * per_unit / Fraction(cell)) + 1
        assert len(vibcnt.count_states([100000], top=top, cell=cell)) == expected, top
    with pytest.raises(ValueError, match="the top 0.001 kJ/mol is below one cell, 1"):
        vibcnt.count_states([1000], top="0.001 kJ/mol")


@pytest.mark.parametrize("name, mass, constants", [
    # Gaussian prints its rotational constants in GHz: 835.64290 GHz is 27.874 cm-1.
    ("water_freq.log", 18.01056, (835.6429 / 29.9792458, 432.83873 / 29.9792458, 285.1387 / 29.9792458)),
    ("water_freq.out", 18.02, (27.874, 14.437, 9.511)),
])
def test_read_molecule_takes_an_output_as_vibstates_does(name, mass, constants):
    molecule = vibcnt.read_molecule(os.path.join(FIXTURES, name))
    assert [repr(o) for o in molecule.oscillators] == [
        "Harmonic(1595.2, degeneracy=1)", "Harmonic(3657.05, degeneracy=1)", "Harmonic(3756.12, degeneracy=1)"]
    assert molecule.mass == mass and molecule.symmetry_number == 2
    assert molecule.rotational_constants == pytest.approx(constants, rel=1e-12)
    typed = vibcnt.count_states([1595.2, 3657.05, 3756.12], top=10000, cell=0.5)
    assert np.array_equal(vibcnt.count_states(molecule, top=10000, cell=0.5).sum, typed.sum)
    scaled = vibcnt.read_molecule(os.path.join(FIXTURES, name), scale="0.9613")
    assert [o.wavenumber for o in scaled.oscillators] == [1533.46576, 3515.522165, 3610.758156]


def test_read_molecule_refuses_what_vibstates_refuses(tmp_path):
    ts = os.path.join(FIXTURES, "formyl_ts.out")
    with pytest.raises(ValueError, match=r"formyl_ts.out:16: the mode of -512.33 cm-1 is imaginary .*imaginary='drop'"):
        vibcnt.read_molecule(ts)
    with pytest.warns(UserWarning, match="left out the imaginary mode of -512.33 cm-1"):
        dropped = vibcnt.read_molecule(ts, imaginary="drop")
    assert [o.wavenumber for o in dropped.oscillators] == [1100.4, 2750.8]
    assert dropped.mass is None and dropped.rotational_constants is None and dropped.symmetry_number is None
    with pytest.raises(FileNotFoundError):
        vibcnt.read_molecule(tmp_path / "missing.txt")
    path = tmp_path / "mol.txt"
    path.write_text("harmonic 1000 degeneracy=2\nmorse 3000 60\nlevels 300 200\n")
    with pytest.raises(ValueError, match="mol.txt:3: the level 200 is below the one before it, 300"):
        vibcnt.count_states(vibcnt.read_molecule(path), top=1000)
    with pytest.raises(ValueError, match="imaginary must be 'refuse' or 'drop'"):
        vibcnt.read_molecule(path, imaginary="keep")
    # A name reaches a message as the file's text does: no control byte.
    titled = tmp_path / "t\x1b]0;owned\x07.txt"
    titled.write_text("0\n")
    with pytest.raises(ValueError) as refused:
        vibcnt.read_molecule(titled)
    assert str(refused.value).endswith("t\\x1b]0;owned\\x07.txt:1: the wavenumber 0 is not > 0")


def test_from_cclib_takes_what_cclib_parsed():
    cclib = pytest.importorskip("cclib")
    data = cclib.parser.data.ccData()
    data.vibfreqs = np.array([0.0, -512.33, 1100.4, 2750.8])
    data.atommasses = np.array([12.0, 15.99491, 1.00783])
    data.rotconsts = np.array([[900.0, 40.0, 38.0], [835.6429, 432.83873, 285.1387]])
    with pytest.raises(ValueError, match="mode 2 of -512.33 cm-1 is imaginary"):
        vibcnt.from_cclib(data)
    with pytest.raises(ValueError, match="the frequency 1100.4 scaled by 0.123456789012345678 is not held exactly"):
        vibcnt.from_cclib(data, imaginary="drop", scale="0.123456789012345678")
    molecule = vibcnt.from_cclib(data, imaginary="drop", scale=0.5)
    assert [o.wavenumber for o in molecule.oscillators] == [550.2, 1375.4]
    assert molecule.imaginary_frequencies == (512.33,)
    assert molecule.mass == pytest.approx(12.0 + 15.99491 + 1.00783)
    assert molecule.rotational_constants == pytest.approx((835.6429 / 29.9792458, 432.83873 / 29.9792458,
                                                           285.1387 / 29.9792458))


def many_conditions_of_a_network():
    """Minutes of conditions of a one-well network, each a few milliseconds."""
    with tempfile.TemporaryDirectory() as folder:
        network = network_in(folder)
    return vibcnt.master_equation(network, list(range(500, 1500)), [10.0 ** k for k in range(-3, 9)])


def network_in(folder):
    for name, text in {"w.txt": "mass 44\n300 520 800 1000 1210 1500\n", "ts.txt": "1000i\n400 700 1000 1200 1500\n",
                       "net.txt": "well A w.txt energy=0 diameter=5 well-depth=400\nproduct P w.txt energy=-2000\n"
                                  "barrier A P ts.txt energy=9000\nbath N2 mass=28 diameter=3.7 well-depth=82\n"
                                  "transfer strong\ngrain 100\nceiling 20000\n"}.items():
        with open(os.path.join(folder, name), "w") as file:
            file.write(text)
    return vibcnt.read_network(os.path.join(folder, "net.txt"))


@pytest.mark.parametrize("work", [
    # A count of hours: the first ladder is its histogram, the second a
    # pass a level.
    lambda: vibcnt.count_states([vibcnt.Morse(1, 0), vibcnt.Morse(1, 0)], top=3 * 10**6, max_work=10**15),
    # A hindered rotor's solve of about ten seconds, before any count.
    lambda: vibcnt.count_states([vibcnt.HinderedRotor(100, cos=[0.01] * 320, sin=[0.01] * 319)], top=100),
    # Sums of hours: a long Morse ladder at a hundred thousand temperatures.
    lambda: vibcnt.thermo([vibcnt.Morse(1, 1e-12)], list(range(1, 100001))),
    many_conditions_of_a_network,
], ids=["count", "hindered-solve", "thermo", "master-equation"])
def test_ctrl_c_ends_the_librarys_work_promptly(work):
    # The interrupt comes once the work has used 0.2 s of processor time
    # (nothing else in the process uses any), and must end it long before
    # it would end by itself.
    if threading.current_thread() is not threading.main_thread():
        pytest.skip("signals reach only the main thread")
    started = time.process_time()
    finished = threading.Event()
    sent = []

    def interrupt_once_working():
        while time.process_time() - started < 0.2:
            if finished.wait(0.01):
                return
        sent.append(time.monotonic())
        os.kill(os.getpid(), signal.SIGINT)

    thread = threading.Thread(target=interrupt_once_working)
    thread.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            work()
    finally:
        finished.set()
        thread.join()
    assert sent and time.monotonic() - sent[0] < 5


def test_thermo_refuses_sums_past_max_work():
    # The estimate is made for every temperature before any sum: the
    # refusal names the first whose sums pass the budget, and the list to
    # the one before it is taken.
    with pytest.raises(ValueError, match=r"^at 109 K the sums would take \d+ terms in all, more than the "
                                         r"1000000 allowed$"):
        vibcnt.thermo([vibcnt.Morse(1, 1e-12)], list(range(1, 100001)), max_work=10**6)
    assert len(vibcnt.thermo([vibcnt.Morse(1, 1e-12)], list(range(1, 109)), max_work=10**6).q) == 108
    with pytest.raises(TypeError, match="max_work must be an int"):
        vibcnt.thermo([1000], [300], max_work=1.5)


def vibstates_table(text, arguments):
    run = subprocess.run([VIBSTATES, *arguments], input=text, capture_output=True, text=True, check=True)
    return list(csv.DictReader(run.stdout.splitlines()))


# The same molecule for the command and the module, on grids whose levels
# lie on cells and off them, under every rounding, one with G high unbounded
# and one past the exact range.
COMPARISONS = [
    ("1000\nharmonic 1500 degeneracy=2\nmorse 3000 60\n", [1000, vibcnt.Harmonic(1500, degeneracy=2), vibcnt.Morse(3000, 60)],
     {"top": 10000, "cell": 10}),
    ("111.7\n409.25\nlevels 40.5 40.5 95\n", [111.7, 409.25, vibcnt.Levels([40.5, 40.5, 95])],
     {"top": 3000, "cell": 2.5}),
    ("111.7\n409.25\nmorse 851.3 -2\n", [111.7, 409.25, vibcnt.Morse(851.3, -2)],
     {"top": 3000, "cell": 0.7, "rounding": "down"}),
    ("111.7\nharmonic 409.25 degeneracy=3\n", [111.7, vibcnt.Harmonic(409.25, degeneracy=3)], {"top": 3000, "cell": 0.7, "rounding": "up"}),
    ("1.5\n0.6\n", [1.5, 0.6], {"top": 30}),
    ("harmonic 1 degeneracy=40\n", [vibcnt.Harmonic(1, degeneracy=40)], {"top": 130}),
]


def arguments_of(options):
    arguments = ["--top", str(options["top"])]
    if "cell" in options:
        arguments += ["--cell", str(options["cell"])]
    if "rounding" in options:
        arguments += ["--rounding", options["rounding"]]
    return arguments


@pytest.mark.parametrize("text, molecule, options", COMPARISONS)
def test_the_same_numbers_as_vibstates_writes(text, molecule, options):
    rows = vibstates_table(text, arguments_of(options))
    count = vibcnt.count_states(molecule, **options)
    assert len(rows) == len(count)
    columns = {"E (cm-1)": count.energy, "states": count.states, "N(E) (1/cm-1)": count.density,
               "G(E)": count.sum, "G low": count.sum_low, "G high": count.sum_high}
    for j, row in enumerate(rows):
        for name, column in columns.items():
            field = row[name]
            if field == "":
                assert math.isnan(column[j]), (j, name)
            else:
                assert float(field) == column[j], (j, name, field)
        exact_sum, exact_states = count.exact_sum(j), count.exact_states(j)
        if exact_sum is not None:
            assert row["G(E)"] == str(exact_sum) and row["states"] == str(exact_states), j


def test_two_threads_at_once_give_the_same_count():
    wavenumbers = [111, 409, 851, 1067, 1099, 1295, 1527, 1589, 1618, 1625, 3123, 3193, 3229, 3268, 3373]
    alone = vibcnt.count_states(wavenumbers, top=20000, cell=0.1)
    results = [None, None]
    start = threading.Barrier(2)

    def count(slot):
        start.wait()
        results[slot] = vibcnt.count_states(wavenumbers, top=20000, cell=0.1)

    threads = [threading.Thread(target=count, args=(slot,)) for slot in (0, 1)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    for result in results:
        assert np.array_equal(result.sum, alone.sum) and np.array_equal(result.states, alone.states)


def test_help_shows_the_docstrings():
    text = pydoc.render_doc(vibcnt, renderer=pydoc.plaintext)
    for expected in ("count_states(oscillators: object, *, top: object, cell: object = 1.0, rounding: str = 'nearest', max_work: object = 1000000000000, harmonic: str = 'quantum')",
                     "class Harmonic",
                     "class Morse", "class Levels", "exact_sum", "sum_high", "density_window", "rrkm(reactant",
                     "class RateConstants", "thermo(oscillators", "class Thermochemistry", "heat_capacity"):
        assert expected in text, expected


def test_density_window_is_the_counts_over_the_window_with_its_bracket():
    # 1.5 cm-1 on cells of 1: cells 0, 2, 4 rounded to the nearest, 0 ... 4 down.
    count = vibcnt.count_states([1.5], top=4)
    density, low, high = count.density_window(3)
    assert density.tolist()[:4] == [1 / 3, 2 / 3, 1 / 3, 2 / 3]
    assert math.isnan(density[4]) and math.isnan(low[4]) and math.isnan(high[4])
    # The true states of each window, 2 of the levels 0, 1.5, 3, 4.5, within.
    assert all(lo * 3 <= 2 <= hi * 3 for lo, hi in zip(low[:4], high[:4]))
    assert not density.flags.writeable
    with pytest.raises(ValueError, match="not an odd whole number of cells of 1 cm-1"):
        count.density_window(2)


def test_rrkm_is_the_quotient_of_the_counts_and_agrees_with_vibrrkm(tmp_path):
    reactant = [100, 150, 230, 310]
    ts = [120, 260]
    rates = vibcnt.rrkm(reactant, ts, barrier=500, top=3000, cell=10, window=30, paths=2)
    r = vibcnt.count_states(reactant, top=3000, cell=10)
    t = vibcnt.count_states(ts, top=3000, cell=10)
    for j in (60, 100, 200, 298):
        states = r.exact_sum(j + 1) - (r.exact_sum(j - 2) if j >= 2 else 0)
        w = t.exact_sum(j - 50)
        expected = 2 * 29979245800 * w * 30 / states
        assert rates.k[j] == pytest.approx(expected, rel=1e-15)
        assert rates.k_low[j] <= rates.k[j] <= rates.k_high[j]
        assert rates.w[j] == w
    assert (rates.k[:50] == 0).all()
    (tmp_path / "r.txt").write_text(" ".join(map(str, reactant)) + "\n")
    (tmp_path / "t.txt").write_text("harmonic 120\nharmonic 260\n")
    table = subprocess.run([VIBRRKM, "--barrier", "500", "--top", "3000", "--cell", "10", "--window", "30",
                            "--paths", "2", "r.txt", "t.txt"], cwd=tmp_path, capture_output=True, text=True,
                           check=True).stdout.splitlines()[1:]
    # The same doubles, written in the shortest form that reads back to them.
    for j, row in enumerate(csv.reader(table)):
        for field, values in zip(row[3:6], (rates.k, rates.k_low, rates.k_high)):
            assert (math.isnan(values[j]) and field == "") or float(field) == values[j]
    with pytest.raises(ValueError, match="reaction path degeneracy 0 is not > 0"):
        vibcnt.rrkm(reactant, ts, barrier=500, top=3000, paths=0)


def test_thermo_of_harmonic_oscillators_and_an_atom_and_vibthermo_agree(tmp_path):
    kT = 0.6950348004861274 * np.array([300.0, 1000.0])
    table = vibcnt.thermo([vibcnt.Harmonic(500, degeneracy=2), 1500.5], [300, 1000])
    x = np.exp(-np.array([[500.0], [1500.5]]) / kT)
    logq = -(2 * np.log1p(-x[0]) + np.log1p(-x[1]))
    assert table.q == pytest.approx(np.exp(logq), rel=1e-12)
    assert table.gibbs == pytest.approx(-8.31446261815324 * np.array([300, 1000]) * logq, rel=1e-12)
    argon = vibcnt.thermo([], [298.15], mass=39.948)
    assert argon.entropy[0] == pytest.approx(154.846, abs=0.002)
    molecule = tmp_path / "w.txt"
    molecule.write_text("mass 18.010565\nelectronic 2\n1595 3657 3756\n")
    read = vibcnt.read_molecule(molecule)
    assert read.electronic == 2
    water = vibcnt.thermo(read, [298.15, 500])
    rows = subprocess.run([VIBTHERMO, "--temperatures", "298.15,500", str(molecule)], capture_output=True,
                          text=True, check=True).stdout.splitlines()[1:]
    for k, row in enumerate(csv.reader(rows)):
        assert float(row[1]) == water.q[k]
        assert float(row[3]) == pytest.approx(water.entropy[k], rel=1e-15)
    # The count takes the electronic degeneracy too.
    assert vibcnt.count_states(read, top=2000).exact_sum(2000) == 2 * vibcnt.count_states([1595], top=2000).exact_sum(2000)
    with pytest.raises(ValueError, match="the temperature 0 is not finite and > 0"):
        vibcnt.thermo([1000], [0])


def test_rrkm_of_counts_past_two_to_the_hundred_is_their_exact_quotient_rounded():
    from fractions import Fraction
    # Sums near 10^35: quotients far past what 128-bit arithmetic divides.
    reactant = [vibcnt.Harmonic(1, degeneracy=40)]
    ts = [vibcnt.Harmonic(1, degeneracy=38)]
    rates = vibcnt.rrkm(reactant, ts, barrier=5, top=100, window=3, paths=1.5)
    r = vibcnt.count_states(reactant, top=100)
    t = vibcnt.count_states(ts, top=100)
    assert r.exact_sum(99) > 2**100
    for j in range(5, 100):
        exact = Fraction(3, 2) * 29979245800 * t.exact_sum(j - 5) * 3 / (r.exact_sum(j + 1) - r.exact_sum(j - 2))
        assert rates.k[j] == float(exact), j
        # Every level on the cells: the bounds are the quotient rounded down and up.
        assert Fraction(rates.k_low[j]) <= exact < Fraction(np.nextafter(rates.k_low[j], np.inf)), j
        assert Fraction(np.nextafter(rates.k_high[j], 0)) < exact <= Fraction(rates.k_high[j]), j


def test_rotors_count_their_states_and_sigma_divides_them_exactly(tmp_path):
    from fractions import Fraction
    top = 40
    # The states of each rotor one by one: m of a free rotor, (J, M) of a
    # linear one, (J, K, M) of a symmetric top, each on cells of 1 cm-1.
    free = [m * m for m in range(-10, 11) if m * m <= top]
    linear = [2 * j * (j + 1) for j in range(10) for _ in range(2 * j + 1) if 2 * j * (j + 1) <= top]
    symmetric = [3 * j * (j + 1) + (5 - 3) * k * k for j in range(10) for k in range(-j, j + 1) for _ in range(2 * j + 1)
                 if 3 * j * (j + 1) + 2 * k * k <= top]
    count = vibcnt.count_states([vibcnt.Rotor(1), vibcnt.LinearRotor(2, sigma=2), vibcnt.SymmetricTop(5, 3, sigma=3)],
                                top=top)
    assert count.symmetry_divisor == 6
    states = enumerated([free, linear, symmetric], top)
    for j in range(top + 1):
        assert count.exact_states(j) == Fraction(states[j], 6), j
        assert count.states[j] == states[j] / 6
    assert isinstance(count.exact_sum(top), (int, Fraction))
    assert repr(vibcnt.SymmetricTop(5, 3, sigma=3)) == "SymmetricTop(5, 3, sigma=3)"
    with pytest.raises(ValueError, match="the symmetry number 0 is not a whole number"):
        vibcnt.Rotor(1, sigma=0)
    molecule = tmp_path / "rotors.txt"
    molecule.write_text("rotor B=1\nlinear B=2 sigma=2\ntop A=5 B=3 sigma=3\n")
    read = vibcnt.read_molecule(molecule)
    assert [type(o).__name__ for o in read.oscillators] == ["Rotor", "LinearRotor", "SymmetricTop"]
    assert vibcnt.count_states(read, top=top).exact_sum(top) == count.exact_sum(top)


def test_harmonic_levels_rounds_each_level_on_its_own_as_vibstates_does(tmp_path):
    # 0.7 cm-1 on cells of 1: its levels 0.7, 1.4, 2.1 ... rounded one by one
    # to 1, 1, 2, 3, 4, 4, ... (each a state of its own).
    count = vibcnt.count_states([0.7], top=10, harmonic="levels")
    cells = [math.floor(0.7 * v + 0.5 + 1e-9) for v in range(0, 15)]
    assert [count.exact_states(j) for j in range(11)] == [cells.count(j) for j in range(11)]
    with pytest.raises(ValueError, match="rounds to cell 0"):
        vibcnt.count_states([0.4], top=10)
    assert vibcnt.count_states([0.4], top=10, harmonic="levels").exact_sum(10) == sum(
        1 for v in range(100) if math.floor(0.4 * v + 0.5) <= 10)
    (tmp_path / "m.txt").write_text("0.7\n")
    table = subprocess.run([VIBSTATES, "--top", "10", "--harmonic", "levels", "m.txt"], cwd=tmp_path,
                           capture_output=True, text=True, check=True).stdout.splitlines()[1:]
    assert [int(row.split(",")[3]) for row in table] == [count.exact_states(j) for j in range(11)]
    with pytest.raises(ValueError, match="harmonic must be 'quantum' or 'levels'"):
        vibcnt.count_states([1000], top=10, harmonic="each")


def test_levels_of_each_oscillator_as_the_count_takes_them():
    energies, degeneracies = vibcnt.Harmonic(1000, degeneracy=2).levels(2500)
    assert energies.tolist() == [0, 1000, 2000] and degeneracies.tolist() == [1, 2, 3]
    energies, degeneracies = vibcnt.LinearRotor(2, sigma=2).levels("0.2 kJ/mol")  # 16.7 cm-1
    assert energies.tolist() == [0, 4, 12] and degeneracies.tolist() == [0.5, 1.5, 2.5]
    assert not energies.flags.writeable
    assert vibcnt.Morse(1000, 100).levels(5000)[0].tolist() == [0, 800, 1400, 1800, 2000]


def test_rotors_given_by_moments_of_inertia():
    # B = 16.857629191640176 / I cm-1; the levels floating, the bracket kept.
    rotor = vibcnt.Rotor(inertia=10)
    assert rotor.b == pytest.approx(1.6857629191640176, rel=1e-15)
    assert rotor.levels(2)[0][1] == pytest.approx(1.6857629191640176, rel=1e-15)
    top = vibcnt.SymmetricTop(inertia=(3.2, 1.7), sigma=2)
    count = vibcnt.count_states([top], top=200)
    assert (count.sum_low <= count.sum).all() and (count.sum <= count.sum_high).all()
    with pytest.raises(ValueError, match="give B or I, not both"):
        vibcnt.Rotor(1, inertia=2)
    with pytest.raises(ValueError, match="inertia must be a pair"):
        vibcnt.SymmetricTop(inertia=(1, 2, 3))


def finite_difference_levels(b, potential, points):
    """The test's own solver: -B d2/dphi2 + V on a periodic grid of
    `points`, second order, dense eigenvalues."""
    phi = np.arange(points) * 2 * np.pi / points
    h = 2 * np.pi / points
    matrix = np.diag(potential(phi) + 2 * b / h**2)
    off = -b / h**2
    for k in range(points):
        matrix[k, (k + 1) % points] += off
        matrix[k, (k - 1) % points] += off
    return np.linalg.eigvalsh(matrix)


def test_hindered_rotor_matches_a_finite_difference_solver_and_a_larger_basis(tmp_path):
    # A Fourier potential with a sine: no symmetry to lean on.
    a, s = [100.0, -60.0, 20.0], [15.0]
    potential = lambda phi: a[0] + a[1] * np.cos(phi) + a[2] * np.cos(2 * phi) + s[0] * np.sin(phi)
    rotor = vibcnt.HinderedRotor(3, cos=a, sin=s)
    energies, degeneracies = rotor.levels(400)
    levels = np.repeat(energies, degeneracies.astype(int))
    # Richardson's extrapolation of two grids: error of order h^4.
    count = 12
    coarse, fine = (finite_difference_levels(3, potential, n)[:count] for n in (600, 1200))
    reference = (4 * fine - coarse) / 3
    assert np.allclose(levels[:count], (reference - reference[0])[:count], atol=2e-3)
    minimum = potential(np.linspace(0, 2 * np.pi, 200001)).min()
    assert rotor.zero_point == pytest.approx(reference[0] - minimum, abs=2e-3)
    # A top twice as high solves in a larger basis: the levels below the
    # first top stay within 1e-6 cm-1.
    higher = rotor.levels(800)[0]
    below = energies[energies <= 400]
    assert np.abs(higher[:len(below)] - below).max() <= 1e-6
    # The file's line gives the same rotor; its zero point goes to standard error.
    (tmp_path / "h.txt").write_text("hindered B=3 cos=100,-60,20 sin=15\n")
    run = subprocess.run([VIBSTATES, "--levels", "--top", "400", "h.txt"], cwd=tmp_path, capture_output=True,
                         text=True, check=True)
    assert run.stderr.startswith("vibstates: h.txt:1: zero-point energy ")
    assert float(run.stderr.split()[4]) == pytest.approx(rotor.zero_point, abs=1e-9)
    with pytest.raises(ValueError, match="a barrier V0 and its fold, or a Fourier series"):
        vibcnt.HinderedRotor(3, barrier=100, fold=3, cos=[1])


def test_hindered_rotor_partition_function_is_its_levels_summed():
    # A methyl-like torsion: V0 = 1000 cm-1, three wells, sigma 3.
    potential = lambda phi: 500 * (1 - np.cos(3 * phi))
    levels = finite_difference_levels(5.3, potential, 1500)
    levels = levels - levels[0]
    kT = 0.6950348004861274 * 300
    expected = np.exp(-levels / kT).sum() / 3
    table = vibcnt.thermo([vibcnt.HinderedRotor(5.3, barrier=1000, fold=3, sigma=3)], [300])
    assert table.q[0] == pytest.approx(expected, rel=1e-4)


def test_classical_rotors_bracket_the_true_sum_and_have_no_exact_values(tmp_path):
    # A 100 cm-1 vibration under a classical linear rotor of B = 0.7,
    # sigma 2: the true sum is sum over v of (E - 100 v) / (2 B).
    count = vibcnt.count_states([vibcnt.Harmonic("100.3"), vibcnt.LinearRotor("0.7", sigma=2, classical=True)],
                                top=400)
    energy = count.energy
    truth = sum(np.clip(energy - 100.3 * v, 0, None) / 1.4 for v in range(5))
    assert count.real and count.exact_sum(10) is None and count.exact_cells == 0
    assert (count.sum_low <= truth).all() and (truth <= count.sum_high).all()
    assert count.sum_high[-1] / count.sum_low[-1] < 1.05
    with pytest.raises(ValueError, match="a classical rotor has no levels"):
        vibcnt.Rotor(1, classical=True).levels(10)
    (tmp_path / "m.txt").write_text("rotor I=3 classical\ntop A=5 B=1 C=0.9 classical sigma=2\nlinear B=1\n")
    read = vibcnt.read_molecule(tmp_path / "m.txt")
    assert [type(o).__name__ for o in read.oscillators] == ["Rotor", "ClassicalTop", "LinearRotor"]
    assert read.oscillators[0].classical and not read.oscillators[2].classical
    assert repr(read.oscillators[1]) == "ClassicalTop(5, 1, 0.9, sigma=2)"
    top = vibcnt.ClassicalTop(inertia=(1, 2, 3))
    assert top.c == pytest.approx(16.857629191640176 / 3, rel=1e-15)
    with pytest.raises(ValueError, match="inertia must be a triple"):
        vibcnt.ClassicalTop(inertia=(1, 2))


def test_classical_rotor_partition_function_is_the_quantum_one_when_hot():
    # A free rotor's q, sum of exp(-B m^2 / kT), is sqrt(pi kT / B) but
    # for terms of exp(-pi^2 kT / B), nothing at kT / B of 2000.
    kT = 0.6950348004861274 * 1000
    b = kT / 2000
    hot = vibcnt.thermo([vibcnt.Rotor(b, sigma=3, classical=True)], [1000])
    assert hot.q[0] == pytest.approx(math.sqrt(math.pi * kT / b) / 3, rel=1e-12)
    quantum = vibcnt.thermo([vibcnt.Rotor(b, sigma=3)], [1000])
    assert hot.q[0] == pytest.approx(quantum.q[0], rel=1e-9)
    top = vibcnt.thermo([vibcnt.ClassicalTop(5, 1, 0.9)], [500])
    kT = 0.6950348004861274 * 500
    assert top.q[0] == pytest.approx(math.sqrt(math.pi * kT**3 / (5 * 1 * 0.9)), rel=1e-12)


@pytest.mark.parametrize("name,imaginary", [("water_freq.log", "refuse"), ("water_freq.out", "refuse"),
                                            ("formyl_ts.out", "drop")])
@pytest.mark.parametrize("rotation", ["auto", "none"])
def test_thermo_of_an_output_is_vibthermos_to_the_bit(name, imaginary, rotation, monkeypatch):
    """One molecule, one answer: the module takes an output's mass and
    rotation as the command does, says the same, and gives the same doubles."""
    # Named from its folder, as a short name reaches a message whole.
    monkeypatch.chdir(FIXTURES)
    path = name
    temperatures = "50,298.15,1000"
    run = subprocess.run([VIBTHERMO, "--temperatures", temperatures, "--imaginary", imaginary, "--rotation", rotation,
                          path], capture_output=True, text=True, check=True)
    with warnings.catch_warnings(record=True) as said:
        warnings.simplefilter("always")
        molecule = vibcnt.read_molecule(path, imaginary=imaginary)
        table = vibcnt.thermo(molecule, [50, 298.15, 1000], rotation=rotation)
    prefix = "vibthermo: " + path + ":"
    told = [line[len(prefix):].lstrip(" 0123456789:").lstrip() if line.startswith(prefix) else line
            for line in run.stderr.splitlines()]
    assert [str(w.message).split(": ", 1)[-1] if str(w.message).startswith(path) else str(w.message)
            for w in said] == told
    rows = [[float(field) for field in line.split(",")] for line in run.stdout.splitlines()[1:]]
    for k, row in enumerate(rows):
        module = [table.temperature[k], table.q[k], table.enthalpy[k] / 1000, table.entropy[k],
                  table.heat_capacity[k], table.gibbs[k] / 1000]
        assert row == module, (name, rotation, k)


@pytest.mark.parametrize("rotor", [
    vibcnt.HinderedRotor(10.7, barrier=1024, fold=3, sigma=3),
    vibcnt.HinderedRotor(inertia=1.6, cos=[100, -50], sin=[3]),
])
def test_a_hindered_rotors_repr_makes_it_again(rotor):
    again = eval("vibcnt." + repr(rotor))
    assert repr(again) == repr(rotor)
    assert np.array_equal(again.levels(2000)[0], rotor.levels(2000)[0])


def test_a_potentials_energies_take_their_units(tmp_path):
    """V0=, cos= and sin= in kJ/mol, kcal/mol, eV or hartree: the unit's exact
    rational, to the nearest 10^-18 cm-1."""
    per_kj = fractions.Fraction(10 ** 28, 602214076 * 662607015 * 299792458)
    per_hartree = fractions.Fraction(43597447222071 * 10 ** 9, 662607015 * 299792458)

    def cm(value, per):
        exact = fractions.Fraction(value) * per
        units = round(abs(exact) * 10 ** 18)
        return decimal.Decimal((1 if exact < 0 else 0, tuple(int(d) for d in str(units)), -18)).normalize()

    (tmp_path / "h.txt").write_text("hindered B=10.7 V0=12.25KJ/mol fold=3 sigma=3\n"
                                    "hindered B=1.5 cos=0.002Eh,\u22120.001hartree sin=10\n")
    read = vibcnt.read_molecule(tmp_path / "h.txt")
    first, second = read.oscillators
    assert repr(first) == f"HinderedRotor(10.7, barrier={cm('12.25', per_kj):f}, fold=3, sigma=3)"
    assert repr(second) == (f"HinderedRotor(1.5, cos=[{cm('0.002', per_hartree):f}, {cm('-0.001', per_hartree):f}], "
                            "sin=[10], sigma=1)")


@pytest.mark.parametrize("j", [-1, 201, 2 ** 70])
def test_a_cell_off_the_grid_is_an_index_error(j):
    count = vibcnt.count_states([100], top=200)
    for exact in (count.exact_sum, count.exact_states):
        with pytest.raises(IndexError, match=f"cell {j} is not on the grid of cells 0 to 200"):
            exact(j)
    assert count.exact_sum(200) == 3


def test_a_molecule_says_what_it_holds():
    water = vibcnt.read_molecule(os.path.join(FIXTURES, "water_freq.log"))
    assert repr(water) == ("<vibcnt.Molecule of 3 oscillators, mass 18.01056 amu, rotational constants "
                           f"{water.rotational_constants!r} cm-1, symmetry number 2, from an output>")
    with pytest.warns(UserWarning, match="left out the imaginary mode of -512.33 cm-1"):
        ts = vibcnt.read_molecule(os.path.join(FIXTURES, "formyl_ts.out"), imaginary="drop")
    assert ts.imaginary_frequencies == (512.33,) and ts.from_output
    assert repr(ts) == "<vibcnt.Molecule of 2 oscillators, imaginary 512.33i cm-1, from an output>"
