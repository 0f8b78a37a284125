#!/usr/bin/env python3
"""Runs the server rows: the program against a PostgreSQL server of its own on a
Unix socket, each figure beside a baseline through the same client library
(libpq), and writes Google Benchmark JSON for benchtable.py.

    bench_server.py PROGRAM BENCH PGSERVER DATA_DIR OUT.json BENCH_OUT.json [REPETITIONS] [SIZES]

PGSERVER (velmora-pgserver) starts the server in a temporary folder and stops
it when this script ends. Its cluster runs with fsync and synchronous_commit
off, for the program and the baselines alike. For each generated file
(household, agency, or the SIZES given, comma separated), the copy of it that
velmora-bench prepares (data/prepared/<size>.dat) is moved to the server:

  MigrateToServer/<size>    velmora migrate --to-server into a new database that
                            velmora server init made (init not timed)
  CopyLoadBaseline/<size>   psql's \\copy of the same records (the who table, in
                            COPY's text format, written once from the first
                            migrated database) into another new initialised
                            database
  ExportCsvAllServer/<size> velmora export --format csv --server of everyone
  PsqlCsvAllServer/<size>   psql's \\copy (SELECT myname, mydate, myinfo, beizhu
                            FROM who) TO ... csv of the same rows

Each repetition migrates into a new database; the last one stays, renamed to
the size's label, and BENCH (velmora-bench) then runs its server rows on it with
VELMORA_BENCH_SERVER set, into BENCH_OUT.json. Scratch files go into a folder
beside the generated files, removed at the end.
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_export import entry, run  # noqa: E402

PSQL = "/usr/lib/postgresql/15/bin/psql"


class Server:
    """velmora-pgserver, held open for the run."""

    def __init__(self, tool):
        self.process = subprocess.Popen([tool], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.base = self.process.stdout.readline().strip()
        if not self.base:
            self.process.wait()
            raise RuntimeError("velmora-pgserver did not start a server")

    def conninfo(self, database):
        return f"{self.base} dbname={database}"

    def sql(self, sql, database="postgres"):
        subprocess.run([PSQL, "-X", "-q", "-v", "ON_ERROR_STOP=1", "-d", self.conninfo(database), "-c", sql],
                       check=True, stdout=subprocess.DEVNULL)

    def psql_command(self, database, command):
        return [PSQL, "-X", "-q", "-v", "ON_ERROR_STOP=1", "-d", self.conninfo(database), "-c", command]

    def stop(self):
        self.process.stdin.close()
        self.process.wait()


def initialised_database(server, program, name, env):
    server.sql(f'DROP DATABASE IF EXISTS "{name}"')
    server.sql(f'CREATE DATABASE "{name}"')
    subprocess.run([program, "server", "init", "--server", server.conninfo(name)], check=True, env=env,
                   stdout=subprocess.DEVNULL)


def main():
    program, bench, pgserver, data, out, bench_out = sys.argv[1:7]
    repetitions = int(sys.argv[7]) if len(sys.argv) > 7 else 5
    sizes = sys.argv[8].split(",") if len(sys.argv) > 8 else ["household", "agency"]
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    # velmora-bench brings the copies of the generated files up to date (their
    # indexes) when it starts: the migration takes a file as the program leaves it.
    subprocess.run([bench, "--benchmark_list_tests=true"], check=True, env=dict(env, VELMORA_BENCH_DATA=data),
                   stdout=subprocess.DEVNULL)
    benchmarks = []
    scratch = tempfile.mkdtemp(prefix="server-", dir=data)
    server = Server(pgserver)
    try:
        migrated = []
        for size in sizes:
            source = os.path.join(data, "prepared", size + ".dat")
            if not os.path.exists(source):
                continue
            folder = os.path.join(scratch, size)
            os.mkdir(folder)
            file = os.path.join(folder, "Velmora.dat")
            os.link(source, file)
            if os.path.exists(os.path.join(data, "Velmora.ini")):
                shutil.copy(os.path.join(data, "Velmora.ini"), folder)
            columns = "id, myname, mydate, myinfo, beizhu, mytime"
            copy_text = os.path.join(folder, "who.copy")
            migrations, loads = [], []
            # Interleaved, so that both see the same state of the machine.
            for i in range(repetitions):
                target = f"{size}_migrated_{i}"
                initialised_database(server, program, target, env)
                migrations.append(run([program, "migrate", "--to-server", server.conninfo(target),
                                       "--database", file], env=env))
                if i == 0:
                    subprocess.run(server.psql_command(target, f"\\copy who ({columns}) TO '{copy_text}'"),
                                   check=True)
                baseline = f"{size}_copied_{i}"
                initialised_database(server, program, baseline, env)
                loads.append(run(server.psql_command(baseline, f"\\copy who ({columns}) FROM '{copy_text}'")))
                server.sql(f'DROP DATABASE "{baseline}"')
                if i + 1 < repetitions:
                    server.sql(f'DROP DATABASE "{target}"')
            server.sql(f'ALTER DATABASE "{size}_migrated_{repetitions - 1}" RENAME TO "{size}"')
            server.sql("VACUUM ANALYZE", size)
            migrated.append(size)
            os.remove(copy_text)

            csv = os.path.join(folder, "export.csv")
            psql_csv = os.path.join(folder, "psql.csv")
            exports, copies = [], []
            for _ in range(repetitions):
                exports.append(run([program, "export", "--format", "csv", "--output", csv,
                                    "--server", server.conninfo(size)], env=env))
                copies.append(run(server.psql_command(
                    size, f"\\copy (SELECT myname, mydate, myinfo, beizhu FROM who) TO '{psql_csv}' csv")))
            with open(csv, "rb") as a, open(psql_csv, "rb") as b:
                rows = sum(1 for _ in a) - 1, sum(1 for _ in b)
            if rows[0] != rows[1]:
                raise RuntimeError(f"{size}: velmora export wrote {rows[0]} records, psql {rows[1]}")
            print(f"{size}: migrated and exported {rows[0]} records", file=sys.stderr)
            benchmarks += [entry(f"MigrateToServer/{size}", migrations), entry(f"CopyLoadBaseline/{size}", loads),
                           entry(f"ExportCsvAllServer/{size}", exports), entry(f"PsqlCsvAllServer/{size}", copies)]
            os.remove(csv)
            os.remove(psql_csv)
            # Written after each file, so that a long run stopped later keeps these.
            with open(out, "w", encoding="utf-8") as f:
                json.dump({"context": {}, "benchmarks": benchmarks}, f, indent=1)

        # The Google Benchmark rows on the migrated databases.
        labels = "|".join(migrated)
        subprocess.run([bench, f"--benchmark_filter=Server/({labels})",
                        f"--benchmark_repetitions={repetitions}", "--benchmark_enable_random_interleaving=true",
                        "--benchmark_report_aggregates_only=true", f"--benchmark_out={bench_out}",
                        "--benchmark_out_format=json"],
                       check=True, env=dict(env, VELMORA_BENCH_DATA=data, VELMORA_BENCH_SERVER=server.base))
    finally:
        server.stop()
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
