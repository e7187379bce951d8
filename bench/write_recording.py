#!/usr/bin/env python3
"""Writes a recording of COLUMNS value columns and ROWS rows to PATH, for
measuring what reading and showing it costs (see the README's Benchmarks).

Times are seconds, 0.25 apart; each value column a random walk of its own.
With --empty F, that part of the value cells is left empty (samples the
column does not have)."""

import argparse
import random


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("path")
    parser.add_argument("columns", type=int)
    parser.add_argument("rows", type=int)
    parser.add_argument("--empty", type=float, default=0.0)
    args = parser.parse_args()
    rng = random.Random(1)
    walks = [100.0] * args.columns
    with open(args.path, "w", newline="\n") as f:
        f.write(",".join(["time"] + [f"v{c + 1}" for c in range(args.columns)]) + "\n")
        lines = []
        for row in range(args.rows):
            cells = [f"{row * 0.25:.2f}"]
            for c in range(args.columns):
                walks[c] += rng.random() - 0.5
                cells.append("" if args.empty and rng.random() < args.empty else f"{walks[c]:.4f}")
            lines.append(",".join(cells))
            if len(lines) == 65536:
                f.write("\n".join(lines) + "\n")
                lines.clear()
        if lines:
            f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
