#!/usr/bin/env python3
"""An independent model of a house spending money: credits first, then the stored resource of its
buildings a unit at a time, with the store's totals and the house's available money, every sum and
product rounded to single precision as the game computes them.

Usage: spend_model.py SEED ROWS

Prints one line per row:
  R balance income amount v0 v1 v2 v3 n  b0a0 b0a1 b0a2 b0a3 ... (n buildings of four amounts)
  = available total_amount total_value balance_after spent  o0 o1 o2 o3  b0a0 ... (after)
where the first line is the input and the second the expected answer; floats are printed exactly.
"""
import math
import random
import struct
import sys

INT_MAX = 2147483647
INT_MIN = -2147483648


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def whole(x):
    """A single-precision value cut towards zero and held inside the int range."""
    if math.isnan(x):
        return 0
    if x >= 2147483648.0:
        return INT_MAX
    if x <= -2147483648.0:
        return INT_MIN
    return math.trunc(x)


def total_amount(store):
    total = 0.0
    for amount in store:
        total = float(math.trunc(f32(total + amount)))
    return total


def total_value(store, values):
    total = 0
    for kind in range(4):
        amount = store[kind]
        if not amount > 0.0:
            continue
        total = whole(f32(f32(amount * float(values[kind])) + f32(float(total))))
    return total


def decrease(store, kind, amount):
    if not amount > 0.0:
        return 0.0
    taken = amount if amount < store[kind] else store[kind]
    if not taken > 0.0:
        return 0.0
    store[kind] = f32(store[kind] - taken)
    return taken


def first_used(store):
    for kind in range(4):
        if store[kind] > 0.0:
            return kind
    return -1


def spend(balance, income, amount, values, buildings, owned):
    """Answers (balance, spent); changes the stores in place."""
    if amount <= 0:
        return balance, 0
    credits = balance if balance > 0 else 0
    remainder = 0
    if credits >= amount:
        balance -= amount
        spent = amount
    else:
        spent = credits
        if credits > 0:
            balance = 0
        remainder = amount - credits
    if remainder > 0 and total_amount(owned) > 0.0:
        for store in buildings:
            if remainder <= 0:
                break
            while remainder > 0 and total_amount(store) > 0.0:
                kind = first_used(store)
                while store[kind] > 0.0:
                    taken = decrease(store, kind, 1.0)
                    decrease(owned, kind, taken)
                    worth = whole(f32(f32(float(values[kind]) * income) * taken))
                    if worth > remainder:
                        balance = min(INT_MAX, balance + worth - remainder)
                        spent += remainder
                        remainder = 0
                        break
                    if worth == remainder:
                        spent += worth
                        remainder = 0
                        break
                    remainder -= worth
                    spent += worth
    return balance, spent


def text(x):
    return repr(float(x))


def main():
    seed, rows = int(sys.argv[1]), int(sys.argv[2])
    rng = random.Random(seed)
    out = []
    for _ in range(rows):
        balance = rng.randint(0, 5000)
        income = f32(rng.uniform(0.5, 2.0))
        amount = rng.randint(-10, 10000)
        values = [rng.randint(0, 100) for _ in range(4)]
        buildings = []
        for _ in range(rng.randint(0, 6)):
            store = []
            for _ in range(4):
                store.append(f32(rng.randint(0, 400) / 10.0) if rng.random() < 0.5 else 0.0)
            buildings.append(store)
        owned = [0.0] * 4
        for store in buildings:
            for kind in range(4):
                owned[kind] = f32(owned[kind] + store[kind])
        line = ["R", str(balance), text(income), str(amount)] + [str(v) for v in values]
        line.append(str(len(buildings)))
        for store in buildings:
            line += [text(a) for a in store]
        out.append(" ".join(line))
        available = whole(f32(f32(float(total_value(owned, values)) * income) + f32(float(balance))))
        amounts = total_amount(owned)
        worth = total_value(owned, values)
        balance, spent = spend(balance, income, amount, values, buildings, owned)
        line = ["=", str(available), text(amounts), str(worth), str(balance), str(spent)]
        line += [text(a) for a in owned]
        for store in buildings:
            line += [text(a) for a in store]
        out.append(" ".join(line))
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
