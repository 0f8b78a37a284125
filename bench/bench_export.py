#!/usr/bin/env python3
"""Times `velmora export` as a whole process against the sqlcipher shell's own CSV
export of the same rows from the same file, in the same run, and writes the
medians as Google Benchmark JSON for benchtable.py.

    bench_export.py PROGRAM DATA_DIR OUT.json [REPETITIONS]

For each generated file (household.dat, agency.dat) in DATA_DIR:
  ExportCsvAll/<size>         velmora export --format csv of everyone, all records
  ShellCsvAll/<size>          sqlcipher: PRAGMA key, .mode csv, .once FILE,
                              SELECT myname, mydate, myinfo, beizhu FROM who
  ExportXlsxOnePerson/<size>  velmora export --format xlsx of the roster's first person
Each with the child's peak resident memory (counter peakMiB). The files are hard
linked into a scratch folder beside them, so nothing is written next to the
generated files, and the exports go there too.
"""

import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def database_key(folder):
    """The key from the Velmora.ini beside the file, else the program's default
    (item 10 of its built-in option list)."""
    ini = os.path.join(folder, "Velmora.ini")
    if os.path.exists(ini):
        with open(ini, encoding="utf-8") as f:
            found = re.search(r"^password=(.*)$", f.read(), re.M)
            if found:
                return found.group(1).strip()
    with open(os.path.join(ROOT, "src/store/options.cpp"), encoding="utf-8") as f:
        items = re.search(r"特征文本_1\{(.*?)\}特征文本_2", f.read()).group(1).split(",")
    return items[9]


def run(command, stdin=None, env=None):
    """Runs one process; returns (seconds, peak RSS in KiB)."""
    start = time.perf_counter()
    process = subprocess.Popen(command, stdin=subprocess.PIPE if stdin else subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
    if stdin:
        process.stdin.write(stdin.encode("utf-8"))
        process.stdin.close()
    _, status, usage = os.wait4(process.pid, 0)
    seconds = time.perf_counter() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    errors = process.stderr.read().decode("utf-8", "replace")
    if process.returncode != 0:
        raise RuntimeError(f"{command[0]} exited {process.returncode}: {errors[-400:]}")
    return seconds, usage.ru_maxrss


def entry(name, runs):
    times = [t for t, _ in runs]
    return {"name": name, "run_name": name, "run_type": "aggregate", "aggregate_name": "median",
            "real_time": statistics.median(times) * 1000, "time_unit": "ms",
            "peakMiB": max(kb for _, kb in runs) / 1024.0, "repetitions": len(runs)}


def main():
    program, data, out = sys.argv[1], sys.argv[2], sys.argv[3]
    repetitions = int(sys.argv[4]) if len(sys.argv) > 4 else 5
    key = database_key(data)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    benchmarks = []
    scratch = tempfile.mkdtemp(prefix="export-", dir=data)
    try:
        for size in ("household", "agency"):
            source = os.path.join(data, size + ".dat")
            if not os.path.exists(source):
                continue
            folder = os.path.join(scratch, size)
            os.mkdir(folder)
            file = os.path.join(folder, "Velmora.dat")
            os.link(source, file)
            if os.path.exists(os.path.join(data, "Velmora.ini")):
                shutil.copy(os.path.join(data, "Velmora.ini"), folder)
            csv = os.path.join(folder, "export.csv")
            shell_csv = os.path.join(folder, "shell.csv")
            shell_script = (f"PRAGMA key = '{key}';\n.mode csv\n.once {shell_csv}\n"
                            "SELECT myname, mydate, myinfo, beizhu FROM who;\n")
            roster = subprocess.run(["sqlcipher", file], input=f"PRAGMA key = '{key}';\n"
                                    "SELECT namelists FROM namess LIMIT 1;\n",
                                    capture_output=True, text=True, check=True).stdout
            first_person = [n for n in roster.replace("\r", "").split("\n") if n][0]
            xlsx = os.path.join(folder, "one.xlsx")
            export, shell, one = [], [], []
            # Interleaved, so that both see the same state of the machine.
            for _ in range(repetitions):
                export.append(run([program, "export", "--format", "csv", "--output", csv,
                                   "--database", file], env=env))
                shell.append(run(["sqlcipher", file], stdin=shell_script))
                one.append(run([program, "export", "--format", "xlsx", "--output", xlsx,
                                "--person", first_person, "--database", file], env=env))
            with open(csv, "rb") as a, open(shell_csv, "rb") as b:
                rows = sum(1 for _ in a) - 1, sum(1 for _ in b)
            benchmarks += [entry(f"ExportCsvAll/{size}", export), entry(f"ShellCsvAll/{size}", shell),
                           entry(f"ExportXlsxOnePerson/{size}", one)]
            print(f"{size}: velmora export wrote {rows[0]} lines of records, the shell {rows[1]}",
                  file=sys.stderr)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    with open(out, "w", encoding="utf-8") as f:
        json.dump({"context": {}, "benchmarks": benchmarks}, f, indent=1)


if __name__ == "__main__":
    main()
