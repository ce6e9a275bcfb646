#!/usr/bin/env python3
"""Prices of production's 54 steps for one cost: the balance spread over the steps left, the
divisions truncated, the rest at the last step. Prints one price per step, blank-separated."""
import sys

cost = int(sys.argv[1])
balance = cost
prices = []
for stage in range(1, 55):
    price = balance if stage == 54 else balance // (54 - stage)
    price = min(price, balance)
    balance -= price
    prices.append(price)
print(" ".join(str(p) for p in prices))
