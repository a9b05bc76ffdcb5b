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


def mean_hours(runs):
    """(rules, strategy) -> {chapter: mean hours}."""
    sums = defaultdict(lambda: defaultdict(list))
    for run in runs:
        for ch in run["chapters"]:
            sums[(run["rules"], run["strategy"])][ch["chapter"]].append(ch["game_seconds"] / 3600)
    return {key: {c: sum(v) / len(v) for c, v in chapters.items()} for key, chapters in sums.items()}


def rule_groups(runs):
    """Rule versions that give every strategy the same hours share a panel: [[1, 2]] or [[1], [2]]."""
    means = mean_hours(runs)
    versions = sorted({run["rules"] for run in runs})
    groups = []
    for rules in versions:
        mine = {s: h for (r, s), h in means.items() if r == rules}
        for group in groups:
            theirs = {s: h for (r, s), h in means.items() if r == group[0]}
            if theirs == mine:
                group.append(rules)
                break
        else:
            groups.append([rules])
    return groups


def rules_name(group):
    return "rules " + " and ".join(str(r) for r in group)


def ordered(strategies):
    known = list(STYLES)
    return sorted(strategies, key=lambda s: (known.index(s) if s in known else len(known), s))


def plot_exp(runs, out):
    fig, ax = plt.subplots(figsize=(9, 5))
    shown = set()
    for group in rule_groups(runs):
        for run in runs:
            if run["rules"] != group[0] or not run["exp_over_time"]:
                continue
            key = f"{run['strategy']}, {rules_name(group)}"
            points = run["exp_over_time"]
            ax.plot([p[0] / 3600 for p in points], [p[1] for p in points], STYLES.get(run["strategy"], "-"),
                    linewidth=1.2, label=None if key in shown else key)
            shown.add(key)
    ax.set_xlabel("game time (hours)")
    ax.set_ylabel("exp (all chapters)")
    ax.set_title("Exp over time")
    ax.grid(alpha=0.3)
    ax.legend()
    fig.tight_layout()
    fig.savefig(out, dpi=100)
    plt.close(fig)


# A strategy whose longest chapter is under this share of the panel's longest gets a panel of its own
# scale below, so its bars do not vanish.
SMALL_SHARE = 0.05


def bars(ax, means, group, strategies, title):
    width = 0.8 / max(len(strategies), 1)
    chapters = sorted({c for s in strategies for c in means[(group[0], s)]})
    for i, strategy in enumerate(strategies):
        hours = means[(group[0], strategy)]
        xs = sorted(hours)
        ax.bar([c + (i - (len(strategies) - 1) / 2) * width for c in xs], [hours[c] for c in xs], width,
               label=strategy)
    ax.set_xticks(chapters)
    ax.set_xlabel("chapter")
    ax.set_ylabel("game time (hours)")
    ax.set_title(title)
    ax.grid(axis="y", alpha=0.3)
    ax.legend()


def plot_chapters(runs, out):
    # Mean hours per chapter for each strategy, one column per group of rule versions that differ.
    means = mean_hours(runs)
    groups = rule_groups(runs)
    columns = []
    for group in groups:
        strategies = ordered({s for r, s in means if r == group[0]})
        longest = {s: max(means[(group[0], s)].values(), default=0) for s in strategies}
        top = max(longest.values(), default=0)
        small = [s for s in strategies if top > 0 and longest[s] < SMALL_SHARE * top]
        columns.append((group, [s for s in strategies if s not in small], small))
    rows = 2 if any(small for _, _, small in columns) else 1
    fig, axes = plt.subplots(rows, len(columns), figsize=(6 * len(columns), 5 * rows), squeeze=False)
    for col, (group, large, small) in enumerate(columns):
        bars(axes[0][col], means, group, large, f"Time per chapter, {rules_name(group)}")
        if rows == 2:
            if small:
                bars(axes[1][col], means, group, small, f"{', '.join(small)}, {rules_name(group)} (own scale)")
            else:
                axes[1][col].axis("off")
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
