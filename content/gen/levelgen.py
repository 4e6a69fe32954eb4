#!/usr/bin/env python3
"""Lays out idiom-chain crossword levels from the dictionary.

Development tool: its output, rows/chengyu_level_item.tsv, is reviewed and
committed; the build never runs it.

    content/gen/levelgen.py [--seed N] [--levels N] [--preview FILE]

Rules kept: four-character idioms across or down, crossing idioms share the
character of the shared cell, no idiom touches another except at a crossing,
the block fits 9 rows and 9 columns, every idiom has one or two hidden cells
(a hidden crossing counts for both idioms), at most 24 hidden cells and 12
idioms per level, no idiom in two neighbouring levels, idioms used least so
far first, and only one way to fill the level from its pool with idioms of
the dictionary or other orders of idioms (../idiom_variants.txt).

Difficulty is the share of blank cells and the share of idioms with two
blanks. Both follow a rising curve over the levels, and no level falls more
than DIP below the hardest level before it (the validator refuses a fall of
more than 0.05).
"""
import argparse
import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROWS = os.path.join(HERE, "..", "rows")
MAX_ROWS = 9
MAX_COLS = 9
MAX_HIDDEN = 24
DIP = 0.04


def read_variants(path):
    """Every order of the idioms that are written in more than one."""
    orders = set()
    with open(path, encoding="utf-8") as f:
        for line in f:
            for word in line.split():
                if word.startswith("#"):
                    break
                orders.add(word)
    return orders


def read_tsv(path):
    with open(path, encoding="utf-8") as f:
        head = f.readline().rstrip("\n").split("\t")
        return [dict(zip(head, line.rstrip("\n").split("\t"))) for line in f if line.strip()]


def plan(level, levels):
    """(idioms, blank share, two-blank share) aimed at for a level."""
    x = (level - 1) / max(1, levels - 1)
    steps = [(1, 2), (2, 3), (6, 4), (16, 5), (34, 6), (62, 7), (105, 8), (10**9, 9)]
    count = next(n for last, n in steps if level <= last * levels / 200 or last == 10**9)
    return count, 0.22 + 0.26 * x ** 0.8, 0.85 * x ** 0.9


def least_step(share, parts):
    """The smallest share k / parts that is at least `share`."""
    return math.ceil(share * parts - 1e-9) / parts + 1e-9


def shares(board, hidden):
    """(blank share, two-blank share) as the validator measures them."""
    two = 0
    for (_, v, r, c, _, _) in board.items:
        n = sum(1 for k in range(4) if Board.cell(r, c, v, k) in hidden)
        two += 1 if n >= 2 else 0
    return len(hidden) / len(board.cells), two / len(board.items)


def solutions(board, hidden, known, limit=2):
    """Ways of filling the hidden cells from the pool so that every idiom of
    the level reads as a known idiom; stops counting at `limit`."""
    pool = {}
    for key in hidden:
        ch = board.cells[key][0]
        pool[ch] = pool.get(ch, 0) + 1
    slots = []
    for (_, v, r, c, _, _) in board.items:
        keys = [Board.cell(r, c, v, k) for k in range(4)]
        if not any(key in hidden for key in keys):
            continue
        words = [w for w in known
                 if all((w[k] in pool) if keys[k] in hidden else w[k] == board.cells[keys[k]][0]
                        for k in range(4))]
        slots.append((keys, words))
    slots.sort(key=lambda s: len(s[1]))
    filled = {}
    found = [0]

    def search(i):
        if found[0] >= limit:
            return
        if i == len(slots):
            found[0] += 1
            return
        keys, words = slots[i]
        for w in words:
            placed, fits = [], True
            for k in range(4):
                key = keys[k]
                if key not in hidden:
                    continue
                if key in filled:
                    if filled[key] != w[k]:
                        fits = False
                        break
                elif pool[w[k]] > 0:
                    pool[w[k]] -= 1
                    filled[key] = w[k]
                    placed.append(key)
                else:
                    fits = False
                    break
            if fits:
                search(i + 1)
            for key in placed:
                pool[filled.pop(key)] += 1

    search(0)
    return found[0]


class Board:
    def __init__(self):
        self.cells = {}  # (row, col) -> [char, set of directions]
        self.items = []  # (name, vertical, row, col, parent index, position in parent)

    @staticmethod
    def cell(row, col, vertical, k):
        return (row + k, col) if vertical else (row, col + k)

    def bounds(self, extra=()):
        keys = list(self.cells) + list(extra)
        rows = [r for r, _ in keys]
        cols = [c for _, c in keys]
        return min(rows), max(rows), min(cols), max(cols)

    def fits(self, name, vertical, row, col):
        new = []
        for k in range(4):
            r, c = self.cell(row, col, vertical, k)
            have = self.cells.get((r, c))
            if have:
                if have[0] != name[k] or vertical in have[1]:
                    return None
                continue
            side = [(r, c - 1), (r, c + 1)] if vertical else [(r - 1, c), (r + 1, c)]
            if any(s in self.cells for s in side):
                return None
            new.append((r, c))
        before = self.cell(row, col, vertical, -1)
        after = self.cell(row, col, vertical, 4)
        if before in self.cells or after in self.cells:
            return None
        if not new:
            return None
        r0, r1, c0, c1 = self.bounds(new)
        if r1 - r0 + 1 > MAX_ROWS or c1 - c0 + 1 > MAX_COLS:
            return None
        return new

    def place(self, name, vertical, row, col, parent=-1, at=-1):
        for k in range(4):
            key = self.cell(row, col, vertical, k)
            self.cells.setdefault(key, [name[k], set()])[1].add(vertical)
        self.items.append((name, vertical, row, col, parent, at))


def grow(names, count, usage, rng, rank=0):
    by_char = {}
    for n in names:
        for j, ch in enumerate(n):
            by_char.setdefault(ch, []).append((n, j))
    order = sorted(names, key=lambda n: (usage[n], rng.random()))
    # The least used idiom starts, unless earlier tries found no level around
    # it (an idiom whose characters cross few others).
    start = order[min(rank, len(order) - 1)]
    board = Board()
    board.place(start, rng.random() < 0.3, 0, 0)
    used = {start}
    tries = 0
    while len(board.items) < count and tries < 400:
        tries += 1
        options = []
        for pi, (pname, pvert, prow, pcol, _, _) in enumerate(board.items):
            for i in range(4):
                key = Board.cell(prow, pcol, pvert, i)
                if len(board.cells[key][1]) > 1:
                    continue
                for qname, j in by_char.get(pname[i], []):
                    if qname in used:
                        continue
                    qvert = not pvert
                    qrow, qcol = (key[0] - j, key[1]) if qvert else (key[0], key[1] - j)
                    if board.fits(qname, qvert, qrow, qcol) is None:
                        continue
                    options.append((usage[qname], rng.random(), qname, qvert, qrow, qcol, pi, i))
        if not options:
            return None
        options.sort()
        best = [o for o in options if o[0] == options[0][0]]
        _, _, qname, qvert, qrow, qcol, pi, i = rng.choice(best[:8])
        board.place(qname, qvert, qrow, qcol, pi, i)
        used.add(qname)
    return board if len(board.items) == count else None


def hide(board, two_share, rng):
    """A random set of hidden cells: each idiom wants two blanks with
    probability `two_share`, else one; a hidden crossing counts for both."""
    idiom_cells = [[Board.cell(r, c, v, k) for k in range(4)] for (_, v, r, c, _, _) in board.items]
    owners = {}
    for i, cells in enumerate(idiom_cells):
        for key in cells:
            owners.setdefault(key, []).append(i)
    hidden = set()

    def count(i):
        return sum(1 for key in idiom_cells[i] if key in hidden)

    for i in rng.sample(range(len(idiom_cells)), len(idiom_cells)):
        want = 2 if rng.random() < two_share else 1
        choices = idiom_cells[i][:]
        rng.shuffle(choices)
        # A hidden crossing links two idioms, which is what makes the chain.
        choices.sort(key=lambda key: -len(owners[key]) if rng.random() < 0.5 else 0)
        for key in choices:
            if count(i) >= want:
                break
            if key in hidden or any(count(o) >= 2 for o in owners[key]):
                continue
            hidden.add(key)
    if any(count(i) < 1 for i in range(len(idiom_cells))) or len(hidden) > MAX_HIDDEN:
        return None
    return hidden


def other_blanks(board, hidden, known, rng):
    """Blanks as many as `hidden`, with the same shares, that only one way of
    filling completes. They come from a random stream of their own, so that
    the levels after this one stay as they are."""
    want = shares(board, hidden)
    for _ in range(20000):
        other = hide(board, want[1], rng)
        if other and shares(board, other) == want and solutions(board, other, known) == 1:
            return other
    return None


def rows_of_level(level, board, hidden, dictionary):
    r0, _, c0, _ = board.bounds()
    first = board.items[0][0]
    out = []
    for seq, (name, vertical, row, col, parent, at) in enumerate(board.items, 1):
        cells = [Board.cell(row, col, vertical, k) for k in range(4)]
        positions = [k + 1 for k, key in enumerate(cells) if key in hidden]
        connect = 0
        if parent >= 0:
            pn, pv, pr, pc, _, _ = board.items[parent]
            shared = Board.cell(pr, pc, pv, at)
            connect = cells.index(shared) + 1
        src = positions[0]
        inv = positions[1] if len(positions) > 1 else 0
        entry = dictionary[name]
        out.append({
            "level_num": level,
            "frist_chengyu": first,
            "seq_num": seq,
            "name": name,
            "name_split": "|".join(name),
            "isvertical": 1 if vertical else 0,
            "fromrow": row - r0 + 1,
            "fromcol": col - c0 + 1,
            "connect_index": connect,
            "connect_word": name[connect - 1] if connect else "",
            "sourcword_index": src,
            "soruceword": name[src - 1],
            "toword_index": at + 1 if parent >= 0 else 0,
            "invisible_index": inv,
            "invisible_word": name[inv - 1] if inv else "",
            "chenyu_pinyin": entry["pinyin"],
            "chenyu_descr": entry["explanation"],
            "status": 1,
        })
    return out


def preview(level, board, hidden, blank, two):
    r0, r1, c0, c1 = board.bounds()
    lines = ["level %d: %s (%d%% blank, %d%% with two blanks)"
             % (level, " ".join(n for n, *_ in board.items), round(blank * 100), round(two * 100))]
    for r in range(r0, r1 + 1):
        line = ""
        for c in range(c0, c1 + 1):
            cell = board.cells.get((r, c))
            if not cell:
                line += "・"
            elif (r, c) in hidden:
                line += "＿"
            else:
                line += cell[0]
        lines.append(line)
    return "\n".join(lines) + "\n"


COLUMNS = ["id", "level_num", "frist_chengyu", "seq_num", "name", "name_split", "isvertical",
           "fromrow", "fromcol", "connect_index", "connect_word", "sourcword_index", "soruceword",
           "toword_index", "invisible_index", "invisible_word", "chenyu_pinyin", "chenyu_descr",
           "status"]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--seed", type=int, default=501)
    ap.add_argument("--levels", type=int, default=200)
    ap.add_argument("--preview", default="")
    args = ap.parse_args()
    rng = random.Random(args.seed)
    dictionary = {r["name"]: r for r in read_tsv(os.path.join(ROWS, "chengyu_base.tsv"))}
    names = [n for n in dictionary if len(n) == 4]
    known = set(names)
    # A player may spell any order of an idiom; the game takes only the level's.
    orders = known | read_variants(os.path.join(HERE, "..", "idiom_variants.txt"))
    usage = {n: 0 for n in names}
    rows, shown = [], []
    blank_max = two_max = 0.0
    previous = set()
    for level in range(1, args.levels + 1):
        count, blank_aim, two_aim = plan(level, args.levels)
        blank_lo = max(blank_aim - 0.02, blank_max - DIP)
        two_lo = max(two_aim - 0.05, two_max - DIP)
        # Stay close above the curve, so that the hardest level so far does
        # not run ahead of it; the margins cover the steps one cell or one
        # idiom makes.
        two_hi = max(max(two_lo, two_aim) + 0.05, least_step(two_lo, count))
        pool = [n for n in names if n not in previous]
        chosen = None
        for attempt in range(3000):
            board = grow(pool, count, usage, rng, attempt // 10)
            if not board:
                continue
            for _ in range(60):
                hidden = hide(board, min(1.0, max(two_lo, two_aim)), rng)
                if not hidden:
                    continue
                blank, two = shares(board, hidden)
                blank_hi = max(max(blank_lo, blank_aim) + 0.03, least_step(blank_lo, len(board.cells)))
                if blank_lo <= blank <= blank_hi and two_lo <= two <= two_hi and \
                        solutions(board, hidden, known) == 1:
                    chosen = board, hidden, blank, two
                    break
            if chosen:
                break
        if not chosen:
            sys.exit("level %d: no layout found (blank from %.2f, two %.2f-%.2f)" % (level, blank_lo, two_lo, two_hi))
        board, hidden, blank, two = chosen
        if solutions(board, hidden, orders) > 1:
            hidden = other_blanks(board, hidden, orders, random.Random(args.seed * 1000 + level))
            if not hidden:
                sys.exit("level %d: its blanks spell another order of an idiom" % level)
        blank_max, two_max = max(blank_max, blank), max(two_max, two)
        previous = {name for name, *_ in board.items}
        for name in previous:
            usage[name] += 1
        rows.extend(rows_of_level(level, board, hidden, dictionary))
        shown.append(preview(level, board, hidden, blank, two))
    with open(os.path.join(ROWS, "chengyu_level_item.tsv"), "w", encoding="utf-8") as f:
        f.write("\t".join(COLUMNS) + "\n")
        for i, row in enumerate(rows, 1):
            row["id"] = i
            f.write("\t".join(str(row[c]) for c in COLUMNS) + "\n")
    unused = sum(1 for n in names if usage[n] == 0)
    text = "\n".join(shown) + "\n%d levels, %d of %d idioms never used\n" % (args.levels, unused, len(names))
    if args.preview:
        with open(args.preview, "w", encoding="utf-8") as f:
            f.write(text)
    else:
        print(text)


if __name__ == "__main__":
    main()
