#!/usr/bin/env python3
"""Fails when code outside src/store talks to the database engine itself.

Everything that reads or writes the attendance file goes through src/store, so
that a second engine can stand beside SQLCipher without touching its callers.
Outside src/store no file may call the engine's C API (sqlite3_...), include its
header, or hold SQL text; a line whose comment starts with "not SQL" is a
word that only looks like it. Inside src/store the store's modules reach the
data through the engine interface (engine.h): only the SQLCipher engine itself
and the code that works on the encrypted file as a file (opening and keying it,
its log, checkpoints and integrity checks, the byte copy for backups) may call
the C API. Run: check-store-door.py SOURCE_ROOT
"""

import pathlib
import re
import sys

ENGINE = re.compile(r"\bsqlite3_\w+|\bsqlite3\s*\*|[</]sqlite3\.h\b")
# Inside src/store: a call of the C API or its header (the connection's type may
# be handed on).
ENGINE_CALL = re.compile(r"\bsqlite3_\w+\s*\(|[</]sqlite3\.h\b")
# A string literal that starts a statement: a keyword in capitals, then the
# words that follow it in SQL.
SQL = re.compile(
    r'"\s*(SELECT\s+[\w*(]|INSERT\s+(OR\s+\w+\s+)?INTO\b|UPDATE\s+\w+\s+SET\b|DELETE\s+FROM\b|'
    r"CREATE\s+(UNIQUE\s+)?(TABLE|INDEX|TRIGGER|VIEW)\b|DROP\s+(TABLE|INDEX)\b|ALTER\s+TABLE\b|PRAGMA\s+\w+|"
    r"BEGIN(\s+IMMEDIATE|\s+EXCLUSIVE)?\s*\"|COMMIT\s*\"|ROLLBACK\b|SAVEPOINT\b|RELEASE\s+\w+)"
)


# The files of src/store that may call the engine's C API: the SQLCipher engine
# and the encrypted file's own work.
FILE_ENGINE = {
    "sqlcipherengine.cpp",
    "sqlcipherengine.h",
    "cipherfile.cpp",
    "cipherfile.h",
    "cipherkey.cpp",
    "cipherkey.h",
    "filecopy.cpp",
    "filecopy.h",
    "logfingerprint.cpp",
    "logfingerprint.h",
}


def code_lines(path: pathlib.Path):
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        code, _, comment = line.partition("//")
        yield number, line, code, comment


def problems(root: pathlib.Path):
    src = root / "src"
    store = src / "store"
    for path in sorted(src.rglob("*")):
        if path.suffix not in {".cpp", ".h"}:
            continue
        if store in path.parents:
            if path.parent == store and path.name in FILE_ENGINE:
                continue
            for number, line, code, _ in code_lines(path):
                if ENGINE_CALL.search(code):
                    yield f"{path.relative_to(root)}:{number}: {line.strip()} (store modules go through engine.h)"
            continue
        for number, line, code, comment in code_lines(path):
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
        print(f"{len(found)} line(s) talk to the database engine past its door; move them into src/store, "
              "behind engine.h.")
        return 1
    print("No engine call and no SQL outside src/store; the store's modules use the engine interface.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
