#!/usr/bin/env python3
"""Converts the unpacked npm package chinese-days into the program's holiday table.

Usage: holidays-to-tsv.py <unpacked package folder> <output folder>

Writes holidays-cn.tsv (one day a line: yyyy-MM-dd, TAB, "holiday" or "workday",
TAB, the festival's Chinese name; sorted by date) and NOTICE.md (the package's
version and licence text). The package's in-lieu days are days off that it also
lists among its holidays, so they need no line of their own.
"""
import json
import pathlib
import re
import sys


# Days off of the published notices that the package leaves out: weekend days
# inside a break. Checked by tst_holidaycalendar.
CORRECTIONS = {
    "2011-06-05": ("holiday", "端午"),
    "2012-06-23": ("holiday", "端午"),
    "2015-06-21": ("holiday", "端午"),
    "2015-09-05": ("holiday", "中国人民抗日战争暨世界反法西斯战争胜利70周年纪念日"),
}


def chinese_name(value):
    # "National Day,国庆节,3": English name, Chinese name, number of days off.
    parts = value.split(",")
    if len(parts) < 2 or not parts[1].strip():
        raise ValueError(f"unexpected entry {value!r}")
    return parts[1].strip()


def main():
    package = pathlib.Path(sys.argv[1])
    out = pathlib.Path(sys.argv[2])
    data = json.loads((package / "dist" / "chinese-days.json").read_text(encoding="utf-8"))
    meta = json.loads((package / "package.json").read_text(encoding="utf-8"))
    licence = (package / "LICENSE").read_text(encoding="utf-8").strip()

    days = {}
    for kind, key in (("holiday", "holidays"), ("workday", "workdays")):
        for date, value in data[key].items():
            if not re.fullmatch(r"\d{4}-\d{2}-\d{2}", date):
                raise ValueError(f"unexpected date {date!r}")
            if date in days:
                raise ValueError(f"{date} is listed twice")
            days[date] = (kind, chinese_name(value))
    missing = [d for d in data.get("inLieuDays", {}) if days.get(d, ("",))[0] != "holiday"]
    if missing:
        raise ValueError(f"in-lieu days that are no holidays: {missing}")

    for date, entry in CORRECTIONS.items():
        if days.get(date, entry) != entry:
            raise ValueError(f"{date}: the package now says {days[date]}; check the correction")
        days[date] = entry

    out.mkdir(parents=True, exist_ok=True)
    with open(out / "holidays-cn.tsv", "w", encoding="utf-8", newline="\n") as table:
        table.write(f"# chinese-days {meta['version']} (MIT), made by scripts/update-holidays.sh\n")
        for date in sorted(days):
            kind, name = days[date]
            table.write(f"{date}\t{kind}\t{name}\n")

    years = sorted({d[:4] for d in days})
    (out / "NOTICE.md").write_text(
        "# Bundled holiday calendar\n\n"
        f"`holidays-cn.tsv` lists the statutory holidays (`holiday`) and make-up workdays (`workday`)\n"
        f"of mainland China for {years[0]}–{years[-1]}, converted by `scripts/update-holidays.sh` from\n"
        f"`dist/chinese-days.json` of the npm package chinese-days, version {meta['version']}\n"
        f"({meta.get('homepage', 'https://www.npmjs.com/package/chinese-days')}).\n"
        "The script adds a few days off that the package leaves out (its `CORRECTIONS`).\n"
        "Run the script again to take a newer version; nothing else needs npm.\n\n"
        "The package's licence:\n\n```\n" + licence + "\n```\n",
        encoding="utf-8")


if __name__ == "__main__":
    main()
