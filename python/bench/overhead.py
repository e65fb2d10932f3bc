"""How much this package adds to a call: Chip.set and friends against the
bare ctypes call of the same export, on the simulated chip (CPU time per
call, best of five runs). Usage: python3 python/bench/overhead.py"""

import ctypes
import subprocess
import sys
import time

import vrx5120
from vrx5120.records import OUTTXCFG, STTXCFG


def per_call(function, count):
    best = float("inf")
    for _ in range(5):
        start = time.process_time()
        for _ in range(count):
            function()
        best = min(best, (time.process_time() - start) / count)
    return best


def main():
    chip = vrx5120.Chip(simulated=True)
    txcfg = chip.library.functions["TXCFG"]
    record, out = STTXCFG(b7=1, b4_2=9), OUTTXCFG()

    def bare():
        chip.simulation.log.clear()
        txcfg(chip.handle, ctypes.byref(record), ctypes.byref(out))

    rows = [
        ("bare ctypes TXCFG", per_call(bare, 20000)),
        ('set("TXCFG", b7=1, b4_2=9)', per_call(lambda: chip.set("TXCFG", b7=1, b4_2=9), 20000)),
        ('set("DAC_Current", 12 fields)', per_call(
            lambda: chip.set("DAC_Current", {f: 1 for f in chip.fields("DAC_Current")}), 5000)),
        ("freqnco(10e6, 100e6, 1)", per_call(lambda: chip.freqnco(10_000_000, 100_000_000, 1), 20000)),
    ]
    start = time.perf_counter()
    chip.read_all()
    rows.append(("read_all() wall time (27 reads, 1 ms wait each)", time.perf_counter() - start))
    # Simulated chip's call log grows with every call; keep it small.
    chip.simulation.reset()
    start = time.perf_counter()
    subprocess.run([sys.executable, "-c", "import vrx5120"], check=True)
    rows.append(("python -c 'import vrx5120' wall time", time.perf_counter() - start))
    for what, seconds in rows:
        print(f"{what:52} {seconds * 1e6:10.1f} us")


if __name__ == "__main__":
    main()
