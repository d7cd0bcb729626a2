#!/usr/bin/env python3
"""Writes vencimientos.csv: the official due dates of every regime in
Regimenes.csv, for both bases (percibido 0 and 1), the years 1998 to 2027,
every month and the fortnights 0 (whole month), 1 and 2.

  whole month, accrual basis:  day 15 of the following month
  whole month, cash basis:     day 20 of the following month
  first fortnight:             day 25 of the same month
  second fortnight:            day 10 of the following month

A date that falls on a Saturday, a Sunday or a fixed national holiday moves
to the next working day. Run from any folder: python3 generate_vencimientos.py
"""

import csv
import datetime
import os

FIRST_YEAR, LAST_YEAR = 1998, 2027
HOLIDAYS = {(1, 1), (5, 1), (5, 25), (6, 20), (7, 9), (12, 8), (12, 25)}

here = os.path.dirname(os.path.abspath(__file__))


def next_month(year, month):
    return (year + 1, 1) if month == 12 else (year, month + 1)


def working_day(date):
    while date.weekday() >= 5 or (date.month, date.day) in HOLIDAYS:
        date += datetime.timedelta(days=1)
    return date


def due_date(percibido, year, month, quincena):
    if quincena == 1:
        return working_day(datetime.date(year, month, 25))
    ny, nm = next_month(year, month)
    if quincena == 2:
        return working_day(datetime.date(ny, nm, 10))
    return working_day(datetime.date(ny, nm, 20 if percibido else 15))


def main():
    with open(os.path.join(here, "Regimenes.csv"), encoding="utf-8", newline="") as f:
        regimes = sorted(int(row["idReg"]) for row in csv.DictReader(f))
    with open(os.path.join(here, "vencimientos.csv"), "w", encoding="utf-8", newline="") as f:
        out = csv.writer(f, lineterminator="\n")
        out.writerow(["nroReg", "percibido", "año", "mes", "quincena", "fechaVenc"])
        for reg in regimes:
            for percibido in (0, 1):
                for year in range(FIRST_YEAR, LAST_YEAR + 1):
                    for month in range(1, 13):
                        for quincena in (0, 1, 2):
                            date = due_date(percibido, year, month, quincena)
                            out.writerow([reg, percibido, year, month, quincena, date.isoformat()])


if __name__ == "__main__":
    main()
