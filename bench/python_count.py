"""Times vibcnt.count_states on the program's 15 wavenumbers on cells of
0.01 cm-1 to 30000 cm-1, a number of times over, and apart from it the
first reading of a count's columns; prints the median seconds of each and
the sum of states at the top.

    python3 bench/python_count.py [REPETITIONS]
"""
import statistics
import sys
import time

import vibcnt

WAVENUMBERS = [111, 409, 851, 1067, 1099, 1295, 1527, 1589, 1618, 1625, 3123, 3193, 3229, 3268, 3373]
repetitions = int(sys.argv[1]) if len(sys.argv) > 1 else 21
# The counts alone first, as the C++ loop makes them, each gone before the
# next; then counts whose six columns are read once, timed apart: their
# arrays change which pages the next count gets from the system.
counts, columns = [], []
for _ in range(repetitions):
    start = time.perf_counter()
    count = vibcnt.count_states(WAVENUMBERS, top=30000, cell="0.01")
    counts.append(time.perf_counter() - start)
    top = count.exact_sum(len(count) - 1)
    del count
for _ in range(repetitions):
    count = vibcnt.count_states(WAVENUMBERS, top=30000, cell="0.01")
    start = time.perf_counter()
    for name in ("energy", "states", "density", "sum", "sum_low", "sum_high"):
        getattr(count, name)
    columns.append(time.perf_counter() - start)
    del count
print(f"{statistics.median(counts):.6f} {statistics.median(columns):.6f} {top}")
