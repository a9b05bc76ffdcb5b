#!/usr/bin/env python3
"""Plots of a velinora-sim run: exp over game time, and game time per chapter, per strategy.

    python3 tools/sim_plots.py DIR      # reads DIR/chapters.json, writes DIR/exp_over_time.png
                                        # and DIR/chapter_time.png

Needs matplotlib (Debian: python3-matplotlib). velinora-sim --plot calls it.
"""
import json
import sys
from collections import defaultdict
from pathlib import Path

import matplotlib

matplotlib.use("Agg")  # no display needed
import matplotlib.pyplot as plt  # noqa: E402

STYLES = {"never-watches": "-", "watches-videos": "--", "casual": ":"}


def load(folder):
    with open(Path(folder) / "chapters.json", encoding="utf-8") as f:
        return json.load(f)["runs"]


def label(run):
    return f"{run['strategy']}, rules {run['rules']}"


def plot_exp(runs, out):
    fig, ax = plt.subplots(figsize=(9, 5))
    shown = set()
    for run in runs:
        key = label(run)
        points = run["exp_over_time"]
        if not points:
            continue
        hours = [p[0] / 3600 for p in points]
        exp = [p[1] for p in points]
        ax.plot(hours, exp, STYLES.get(run["strategy"], "-"), linewidth=1.2,
                label=None if key in shown else key)
        shown.add(key)
    ax.set_xlabel("game time (hours)")
    ax.set_ylabel("exp (all chapters)")
    ax.set_title("Exp over time")
    ax.grid(alpha=0.3)
    ax.legend()
    fig.tight_layout()
    fig.savefig(out, dpi=100)
    plt.close(fig)


def plot_chapters(runs, out):
    # Mean hours per chapter for each (rules, strategy), one panel per rule version.
    sums = defaultdict(lambda: defaultdict(list))
    for run in runs:
        for ch in run["chapters"]:
            sums[run["rules"]][(run["strategy"], ch["chapter"])].append(ch["game_seconds"] / 3600)
    versions = sorted(sums)
    fig, axes = plt.subplots(1, len(versions), figsize=(6 * len(versions), 5), squeeze=False)
    for ax, rules in zip(axes[0], versions):
        strategies = sorted({s for s, _ in sums[rules]}, key=list(STYLES).index)
        width = 0.8 / max(len(strategies), 1)
        for i, strategy in enumerate(strategies):
            chapters = sorted(c for s, c in sums[rules] if s == strategy)
            hours = [sum(v) / len(v) for v in (sums[rules][(strategy, c)] for c in chapters)]
            ax.bar([c + (i - (len(strategies) - 1) / 2) * width for c in chapters], hours, width, label=strategy)
        ax.set_xticks(sorted({c for _, c in sums[rules]}))
        ax.set_xlabel("chapter")
        ax.set_ylabel("game time (hours)")
        ax.set_title(f"Time per chapter, rules {rules}")
        ax.grid(axis="y", alpha=0.3)
        ax.legend()
    fig.tight_layout()
    fig.savefig(out, dpi=100)
    plt.close(fig)


def main(argv):
    if len(argv) != 2 or argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        return 0 if len(argv) == 2 else 2
    folder = Path(argv[1])
    runs = load(folder)
    plot_exp(runs, folder / "exp_over_time.png")
    plot_chapters(runs, folder / "chapter_time.png")
    print(f"wrote {folder / 'exp_over_time.png'} and {folder / 'chapter_time.png'}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
