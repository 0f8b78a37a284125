#!/usr/bin/env python3
"""Fails when code outside src/store talks to the database engine itself.

Everything that reads or writes the attendance file goes through src/store, so
that a second engine can stand beside SQLCipher without touching its callers.
Outside src/store no file may call the engine's C API (sqlite3_...), include its
header, or hold SQL text; a line whose comment starts with "not SQL" is a
word that only looks like it. Run: check-store-door.py SOURCE_ROOT
"""

import pathlib
import re
import sys

ENGINE = re.compile(r"\bsqlite3_\w+|\bsqlite3\s*\*|sqlcipher/sqlite3\.h")
# A string literal that starts a statement: a keyword in capitals, then the
# words that follow it in SQL.
SQL = re.compile(
    r'"\s*(SELECT\s+[\w*(]|INSERT\s+(OR\s+\w+\s+)?INTO\b|UPDATE\s+\w+\s+SET\b|DELETE\s+FROM\b|'
    r"CREATE\s+(UNIQUE\s+)?(TABLE|INDEX|TRIGGER|VIEW)\b|DROP\s+(TABLE|INDEX)\b|ALTER\s+TABLE\b|PRAGMA\s+\w+|"
    r"BEGIN(\s+IMMEDIATE|\s+EXCLUSIVE)?\s*\"|COMMIT\s*\"|ROLLBACK\b|SAVEPOINT\b|RELEASE\s+\w+)"
)


def problems(root: pathlib.Path):
    src = root / "src"
    for path in sorted(src.rglob("*")):
        if path.suffix not in {".cpp", ".h"} or (src / "store") in path.parents:
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            code, _, comment = line.partition("//")
            # A word that only looks like SQL (a calendar file's BEGIN) says so.
            if comment.strip().startswith("not SQL"):
                continue
            if ENGINE.search(code) or SQL.search(code):
                yield f"{path.relative_to(root)}:{number}: {line.strip()}"


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    found = list(problems(root))
    for problem in found:
        print(problem)
    if found:
        print(f"{len(found)} line(s) outside src/store talk to the database engine; move them into src/store.")
        return 1
    print("No engine call and no SQL outside src/store.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
