#!/usr/bin/env python3
"""Times `velmora import` of a CSV file of every record into an empty file, as a
whole process, against a bare prepared INSERT of the same rows in one
transaction (velmora-importbaseline), and writes the medians as Google Benchmark
JSON for benchtable.py.

    bench_import.py PROGRAM BASELINE DATA_DIR OUT.json [REPETITIONS] [SIZES]

For each generated file (household.dat, agency.dat, or the SIZES given, comma
separated) in DATA_DIR:
  ImportCsvAll/<size>   velmora import --add-names of `velmora export --format csv`
                        of everyone, into a new empty file (counter peakMiB)
  BareInsertAll/<size>  the same rows read from the file into memory, then one
                        prepared INSERT each into a new empty file, one transaction
Everything is written into a scratch folder beside the generated files.
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_export import entry, run  # noqa: E402


def empty_file(baseline, folder):
    if os.path.exists(folder):
        shutil.rmtree(folder)
    os.mkdir(folder)
    path = os.path.join(folder, "Velmora.dat")
    subprocess.run([baseline, "empty", path], check=True)
    return path


def main():
    program, baseline, data, out = sys.argv[1:5]
    repetitions = int(sys.argv[5]) if len(sys.argv) > 5 else 5
    sizes = sys.argv[6].split(",") if len(sys.argv) > 6 else ["household", "agency"]
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    benchmarks = []
    scratch = tempfile.mkdtemp(prefix="import-", dir=data)
    try:
        for size in sizes:
            source = os.path.join(data, size + ".dat")
            if not os.path.exists(source):
                continue
            folder = os.path.join(scratch, size)
            os.mkdir(folder)
            linked = os.path.join(folder, "Velmora.dat")
            os.link(source, linked)
            csv = os.path.join(scratch, size + ".csv")
            subprocess.run([program, "export", "--format", "csv", "--output", csv, "--database", linked],
                           check=True, env=env, stdout=subprocess.DEVNULL)
            imports, bare = [], []
            # Interleaved, so that both see the same state of the machine.
            for _ in range(repetitions):
                target = empty_file(baseline, os.path.join(scratch, "target"))
                imports.append(run([program, "import", "--add-names", csv, "--database", target], env=env))
                target = empty_file(baseline, os.path.join(scratch, "target"))
                result = subprocess.run([baseline, "insert", linked, target], check=True, capture_output=True,
                                        text=True)
                seconds, rows = result.stdout.split()
                bare.append((float(seconds), 0))
            benchmarks += [entry(f"ImportCsvAll/{size}", imports), entry(f"BareInsertAll/{size}", bare)]
            print(f"{size}: {rows} records", file=sys.stderr)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    with open(out, "w", encoding="utf-8") as f:
        json.dump({"context": {}, "benchmarks": benchmarks}, f, indent=1)


if __name__ == "__main__":
    main()
