#!/usr/bin/env python3
"""Prints the benchmark results (Google Benchmark JSON, median aggregates) as a
Markdown table, each figure beside its target."""

import json
import sys

SIZES = [("household", "household+ (100 people)"), ("agency", "agency (1,000 people)")]


def load(path):
    with open(path, encoding="utf-8") as f:
        report = json.load(f)
    medians = {}
    for entry in report["benchmarks"]:
        if entry.get("run_type") == "aggregate" and entry.get("aggregate_name") != "median":
            continue
        if entry.get("error_occurred"):
            medians[entry["run_name"]] = {"error": entry.get("error_message", "error")}
            continue
        name = entry["run_name"]
        for suffix in ("/real_time", "/manual_time", "/iterations:1", "/iterations:3"):
            name = name.replace(suffix, "")
        medians[name] = entry
    return report.get("context", {}), medians


def millis(entry):
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[entry["time_unit"]]
    return entry["real_time"] * scale


def main():
    context, medians = load(sys.argv[1])
    # Further files (the export process timings of bench_export.py) add their rows.
    for extra in sys.argv[2:]:
        medians.update(load(extra)[1])

    def value(bench, size):
        entry = medians.get(f"{bench}/{size}")
        if entry is None or "error" in entry:
            return None
        return entry

    def fmt_time(ms):
        return f"{ms * 1000:.0f} µs" if ms < 1 else f"{ms:.1f} ms"

    def fmt_target(ms):
        return f"{ms * 1000:g} µs" if ms < 1 else f"{ms:g} ms"

    def verdict(ok, missing):
        return "not run" if missing else ("met" if ok else "MISSED")

    rows = []

    def time_row(label, bench, target_ms, ratio_target=None):
        cells, ok = [], True
        found = [value(bench, s) for s, _ in SIZES]
        missing = None in found
        for entry in found:
            if entry is None:
                cells.append("—")
                continue
            ms = millis(entry)
            cells.append(fmt_time(ms))
            if target_ms is not None and ms > target_ms:
                ok = False
        target = f"≤ {fmt_target(target_ms)}" if target_ms is not None else "—"
        if ratio_target is not None:
            if all(found):
                ratio = millis(found[1]) / millis(found[0])
                cells.append(f"{ratio:.2f}×")
                ok = ok and ratio <= ratio_target
            else:
                cells.append("—")
            target += f"; agency ≤ {ratio_target}× household+"
        else:
            cells.append("")
        rows.append([label] + cells + [target, verdict(ok, missing) if target != "—" else ""])

    def ratio_row(label, bench, baseline, target, judged=None):
        cells, ok, missing = [], True, False
        for size, _ in SIZES:
            a, b = value(bench, size), value(baseline, size)
            if a is None or b is None:
                cells.append("—")
                missing = True
                continue
            ratio = millis(a) / millis(b)
            cells.append(f"{ratio:.2f}× ({fmt_time(millis(a))} / {fmt_time(millis(b))})")
            ok = ok and (ratio <= target or (judged is not None and size not in judged))
        rows.append([label] + cells + ["", f"≤ {target}×" + (f" ({', '.join(judged)})" if judged else ""),
                                       verdict(ok, missing)])

    def memory_row(label, bench, counter, target_mib):
        cells, ok, missing = [], True, False
        for size, _ in SIZES:
            entry = value(bench, size)
            if entry is None or counter not in entry:
                cells.append("—")
                missing = True
                continue
            cells.append(f"{entry[counter]:.1f} MiB")
            ok = ok and (target_mib is None or entry[counter] <= target_mib)
        target = f"≤ {target_mib} MiB" if target_mib else "—"
        rows.append([label] + cells + ["", target, verdict(ok, missing) if target_mib else ""])

    time_row("Month grid fill, one person, month after month (query + 42 cells)", "MonthGridFill", 1.0, 1.5)
    time_row("Month grid fill, one person, cells painted too", "MonthGridFillPainted", 1.0, 1.5)
    # Three rows sat at their line for long: their targets keep a margin below it
    # (1.5x, 3x and 1.5x before), so that a slower machine or run still meets the old ones.
    time_row("Month grid fill, another person each time (rows not in cache)", "MonthGridFillAcrossRoster", 1.0, 1.35)
    ratio_row("Marking a new day / bare insert + commit", "MarkNewDay", "BareInsertCommit", 1.3)
    ratio_row("Marking a recorded day / bare insert + commit", "MarkDay", "BareInsertCommit", 1.3)
    ratio_row("Marking a recorded day / bare update + commit (like for like)", "MarkDay", "BareUpdateCommit", 1.3)
    ratio_row("Marking a month (31 days): one range / 31 single marks", "MarkMonthRange", "MarkMonthSingly", 0.2)
    ratio_row("Report page text, 所有记录 of ten years / bare query (pages in cache)", "ReportPageText",
              "BareAllRecordsQuery", 2.7)
    ratio_row("Report page text / bare query, first time (cache emptied)", "ReportPageTextFirstTime",
              "BareAllRecordsQueryFirstTime", 3)
    ratio_row("CSV export of everyone, all records: velmora export / sqlcipher shell's CSV (whole processes)",
              "ExportCsvAll", "ShellCsvAll", 1.35)
    memory_row("Peak RSS: velmora export, CSV of everyone, all records", "ExportCsvAll", "peakMiB", 100)
    ratio_row("Import of everyone's records from CSV into an empty file: velmora import / bare prepared INSERT of "
              "the same rows, one transaction", "ImportCsvAll", "BareInsertAll", 2)
    memory_row("Peak RSS: velmora import of that CSV", "ImportCsvAll", "peakMiB", 150)
    time_row("xlsx export of one person's ten years (velmora export, whole process)", "ExportXlsxOnePerson", 1000.0)
    time_row("Report view: load the ten-year page and lay it out", "ReportViewLayout", 300.0)
    time_row("所有记录 button end to end (fetch, page, temp.htm, view laid out)", "AllRecordsButton", None)
    time_row("Start-up to the shown, filled main window (whole process)", "Startup", 500.0)
    time_row("Start-up until the window answers with the file's check running beside it",
             "StartupCheckRunning", 500.0)
    time_row("Start-up to the shown window with the day's backup due (it runs after the window)",
             "StartupBackupDue", 500.0)
    # The target is the large file's; on the small one the process's start and the
    # key's derivation weigh more than the copy.
    ratio_row("Backup: velmora backup / cp + sync of the same file (whole processes)", "BackupFile", "CopyFile", 3,
              judged=["agency"])
    time_row("Start-up without the password check (no password stored)", "StartupNoPasswordCheck", None)
    time_row("Administrator password check at start (argon2id, 19 MiB)", "AdminPasswordCheck", None)
    memory_row("Peak RSS: main window", "PeakMemory", "mainWindowPeakMiB", None)
    memory_row("Peak RSS: main window + statistics window with 所有记录", "PeakMemory", "reportPeakMiB", 150)
    time_row("全员月表: open a month (query, model, first paint)", "OverviewOpen", 100.0, 5)
    time_row("全员月表: scroll a page down (painted)", "OverviewScrollPage", 16.0)
    ratio_row("全员月表: the month's query / bare prepared SELECT of the same rows", "OverviewQuery",
              "BareOverviewQuery", 2)
    memory_row("Peak RSS: main window + 全员月表 of a full month", "PeakMemoryOverview", "overviewPeakMiB", 150)
    # On a PostgreSQL server of the run's own over its Unix socket (bench_server.py).
    ratio_row("Server: marking a recorded day / bare INSERT … ON CONFLICT + commit (libpq)", "MarkDayServer",
              "BareUpsertCommitServer", 1.3)
    time_row("Server: month grid fill, one person, month after month (query + 42 cells)", "MonthGridFillServer", 1.0)
    time_row("Server: 全员月表, open a month (query, model, first paint)", "OverviewOpenServer", 100.0)
    ratio_row("Server: CSV export of everyone, all records: velmora export --server / psql \\copy … to csv "
              "(whole processes)", "ExportCsvAllServer", "PsqlCsvAllServer", 1.5)
    ratio_row("Server: velmora migrate --to-server / COPY of the same records into an initialised database "
              "(whole processes)", "MigrateToServer", "CopyLoadBaseline", 2)
    memory_row("Peak RSS of the program at start-up (ready line)", "Startup", "startRssMiB", None)
    memory_row("Peak RSS at start-up without the password check", "StartupNoPasswordCheck", "startRssMiB", None)

    # The password check runs once, whatever the file: one figure for both columns.
    check = medians.get("AdminPasswordCheck")
    if check and "error" not in check:
        for row in rows:
            if row[0].startswith("Administrator"):
                row[1] = row[2] = fmt_time(millis(check))

    header = ["Measure"] + [title for _, title in SIZES] + ["agency / household+", "Target", ""]
    print("| " + " | ".join(header) + " |")
    print("|" + "|".join(["---"] * len(header)) + "|")
    for row in rows:
        print("| " + " | ".join(row) + " |")
    errors = [name for name, entry in medians.items() if "error" in entry]
    if errors:
        print()
        for name in errors:
            print(f"ERROR {name}: {medians[name]['error']}")
    if context:
        print()
        print(f"{context.get('num_cpus', '?')} CPUs at {context.get('mhz_per_cpu', '?')} MHz, "
              f"{context.get('date', '')}; medians of the repetitions.")
    # A row that errored measured nothing: the run fails rather than pass for a table.
    if errors:
        print(f"benchtable: {len(errors)} benchmark(s) ended with an error", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
