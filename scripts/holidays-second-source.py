#!/usr/bin/python3
"""Writes the China holiday schedule of Debian's python3-workalendar as a test fixture.

Usage: holidays-second-source.py > tests/holidays/data/workalendar-cn.tsv

The test tst_holidaycalendar compares the bundled table with it: a second, independent
public source. workalendar knows the years it was configured for (2018-2023 in
Debian 12's 17.0.0); one line a day: yyyy-MM-dd, TAB, "holiday" or "workday".
Weekend days inside a break are listed like any other day off.
"""
import datetime
import sys
import warnings

from workalendar.asia import china

warnings.simplefilter("ignore")
calendar = china.China()
years = sorted(set(china.holidays) & set(china.workdays))
print(f"# workalendar {china.__name__} (python3-workalendar), years {years[0]}-{years[-1]}, "
      "made by scripts/holidays-second-source.py")
days = {}
for year in years:
    for day, _name in calendar.holidays(year):
        if day.year == year:
            days[day] = "holiday"
for day in calendar.extra_working_days:
    days[day] = "workday"
for day in sorted(days):
    print(f"{day.isoformat()}\t{days[day]}")
