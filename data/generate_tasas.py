#!/usr/bin/env python3
"""Writes Interes.csv and consolidado.csv.

Interes: one row per month from January 1997 to December 2027, from the first
to the last day of the month, with a monthly rate in percent between 2.00 and
3.00 that changes every few months.

consolidado: the consolidated coefficient of an old due date (2 May 1977 to
30 April 1997), keyed by the date as ddmmyy text. It carries an amount due on
that date up to 1 May 1997 at 1.8 % a month, prorated by days. Rows are given
for the days 5, 10, 15, 20 and 25 of every month and for the first and the
last date of the range.

Run from any folder: python3 generate_tasas.py
"""

import csv
import datetime
import decimal
import os

here = os.path.dirname(os.path.abspath(__file__))
EIGHT = decimal.Decimal("0.00000001")
TWO = decimal.Decimal("0.01")


def monthly_rate(year, month):
    step = ((year * 12 + month) // 7) % 5
    return (decimal.Decimal("2.00") + decimal.Decimal("0.25") * step).quantize(TWO)


def last_day(year, month):
    first_next = datetime.date(year + (month == 12), 1 if month == 12 else month + 1, 1)
    return first_next - datetime.timedelta(days=1)


def write_interes():
    with open(os.path.join(here, "Interes.csv"), "w", encoding="utf-8", newline="") as f:
        out = csv.writer(f, lineterminator="\n")
        out.writerow(["fechaIni", "fechaFin", "interes"])
        for year in range(1997, 2028):
            for month in range(1, 13):
                out.writerow([datetime.date(year, month, 1).isoformat(),
                              last_day(year, month).isoformat(),
                              str(monthly_rate(year, month))])


def write_consolidado():
    ctx = decimal.Context(prec=30, rounding=decimal.ROUND_HALF_UP)
    end = datetime.date(1997, 5, 1)
    dates = {datetime.date(1977, 5, 2), datetime.date(1997, 4, 30)}
    for year in range(1977, 1998):
        for month in range(1, 13):
            for day in (5, 10, 15, 20, 25):
                d = datetime.date(year, month, day)
                if datetime.date(1977, 5, 2) <= d <= datetime.date(1997, 4, 30):
                    dates.add(d)
    base = decimal.Decimal("1.018")
    with open(os.path.join(here, "consolidado.csv"), "w", encoding="utf-8", newline="") as f:
        out = csv.writer(f, lineterminator="\n")
        out.writerow(["FechaVenc", "Indice"])
        for d in sorted(dates):
            months = ctx.divide(decimal.Decimal((end - d).days), decimal.Decimal(30))
            indice = ctx.power(base, months).quantize(EIGHT, rounding=decimal.ROUND_HALF_UP)
            out.writerow([d.strftime("%d%m%y"), str(indice)])


if __name__ == "__main__":
    write_interes()
    write_consolidado()
