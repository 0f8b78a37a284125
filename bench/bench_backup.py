#!/usr/bin/env python3
"""Times `velmora backup --output FILE` as a whole process against `cp` of the
same file followed by `sync FILE` (the copy flushed to the disk, as the backup
is), in the same run, interleaved, and writes the medians as Google Benchmark
JSON for benchtable.py.

    bench_backup.py PROGRAM DATA_DIR OUT.json [REPETITIONS]

For each generated file (household.dat, agency.dat) in DATA_DIR:
  BackupFile/<size>   velmora backup --output FILE --database <copy>/Velmora.dat
  CopyFile/<size>     cp <copy>/Velmora.dat FILE && sync FILE
The backup takes the file's write lock and may bring its log into it, so it runs
on a copy of the generated file in DATA_DIR/backup-bench/, deleted at the end:
the generated files are never opened for writing.
"""

import json
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_export import entry, run  # noqa: E402


def main():
    program, data, out = sys.argv[1], sys.argv[2], sys.argv[3]
    repetitions = int(sys.argv[4]) if len(sys.argv) > 4 else 5
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    benchmarks = []
    scratch = os.path.join(data, "backup-bench")
    shutil.rmtree(scratch, ignore_errors=True)
    os.mkdir(scratch)
    try:
        for size in ("household", "agency"):
            source = os.path.join(data, size + ".dat")
            if not os.path.exists(source):
                continue
            file = os.path.join(scratch, "Velmora.dat")
            subprocess.run(["cp", source, file], check=True)
            if os.path.exists(os.path.join(data, "Velmora.ini")):
                shutil.copy(os.path.join(data, "Velmora.ini"), scratch)
            subprocess.run(["sync", file], check=True)
            backup_file = os.path.join(scratch, "backup.dat")
            copy_file = os.path.join(scratch, "copy.dat")
            backup, copy = [], []
            for _ in range(repetitions):
                backup.append(run([program, "backup", "--output", backup_file, "--database", file], env=env))
                os.remove(backup_file)
                copy.append(run(["sh", "-c", 'cp "$0" "$1" && sync "$1"', file, copy_file]))
                os.remove(copy_file)
            benchmarks += [entry(f"BackupFile/{size}", backup), entry(f"CopyFile/{size}", copy)]
            os.remove(file)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    with open(out, "w", encoding="utf-8") as f:
        json.dump({"context": {}, "benchmarks": benchmarks}, f, indent=1)


if __name__ == "__main__":
    main()
