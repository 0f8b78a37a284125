#pragma once

// Exported files read back by the programs that users open them with: Python's
// csv module, openpyxl for workbooks and pdftotext for PDF.

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

namespace velmora {

// Runs a program and gives its standard output; empty, with the error in
// *error, when it did not run or exit cleanly.
inline QByteArray outputOf(const QString& program, const QStringList& arguments, QString* error)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *error =
            program + QStringLiteral(": ") + QString::fromUtf8(process.readAllStandardError()) + process.errorString();
        return {};
    }
    return process.readAllStandardOutput();
}

// Debian's Python, where its python3-openpyxl lives (a python3 earlier on the
// path may lack it).
inline QString pythonProgram()
{
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                             : QStringLiteral("python3");
}

// The rows of a CSV file as Python's csv module reads it (the BOM taken off as
// Excel does). Each row an array of texts.
inline QJsonArray csvRowsByPython(const QString& path, QString* error)
{
    static const QString script = QStringLiteral("import csv, json, sys\n"
                                                 "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
                                                 "    rows = list(csv.reader(f, strict=True))\n"
                                                 "sys.stdout.write(json.dumps(rows))\n");
    return QJsonDocument::fromJson(outputOf(pythonProgram(), {QStringLiteral("-c"), script, path}, error)).array();
}

// A workbook as openpyxl reads it: "sheets" (names), "freeze" (the first sheet's
// frozen cell), "rows" of the first sheet (values; a date cell as
// "date:YYYY-MM-DD"), "fills" (the fill colour of each row's fourth cell, RRGGBB,
// or null), "widths" (column letter to width) and "tally" (the second sheet's rows).
inline QJsonObject workbookByOpenpyxl(const QString& path, QString* error)
{
    static const QString script =
        QStringLiteral("import datetime, json, sys, openpyxl\n"
                       "wb = openpyxl.load_workbook(sys.argv[1])\n"
                       "ws = wb.worksheets[0]\n"
                       "def value(c):\n"
                       "    v = c.value\n"
                       "    if isinstance(v, datetime.datetime):\n"
                       "        return 'date:' + v.date().isoformat()\n"
                       "    return v\n"
                       "rows, fills = [], []\n"
                       "for row in ws.iter_rows(max_col=6):\n"
                       "    rows.append([value(c) for c in row])\n"
                       "    f = row[3].fill\n"
                       "    fills.append(f.fgColor.rgb[-6:] if f is not None and f.fill_type == 'solid' else None)\n"
                       "out = {'sheets': wb.sheetnames, 'freeze': ws.freeze_panes, 'rows': rows, 'fills': fills,\n"
                       "       'widths': {k: d.width for k, d in ws.column_dimensions.items()},\n"
                       "       'tally': [[c.value for c in r] for r in wb.worksheets[1].iter_rows()]}\n"
                       "sys.stdout.write(json.dumps(out))\n");
    return QJsonDocument::fromJson(outputOf(pythonProgram(), {QStringLiteral("-c"), script, path}, error)).object();
}

// Every cell of a workbook's first sheet as openpyxl reads it: "sheets" (names)
// and "cells", rows of cells, each an object with "v" (the value), "t" (the
// cell's data type: "s" text, "n" number, "f" formula) and "f" (its number format).
inline QJsonObject cellsByOpenpyxl(const QString& path, QString* error)
{
    static const QString script =
        QStringLiteral("import json, sys, openpyxl\n"
                       "wb = openpyxl.load_workbook(sys.argv[1])\n"
                       "ws = wb.worksheets[0]\n"
                       "rows = [[{'v': c.value, 't': c.data_type, 'f': c.number_format} for c in row]\n"
                       "        for row in ws.iter_rows()]\n"
                       "sys.stdout.write(json.dumps({'sheets': wb.sheetnames, 'cells': rows}))\n");
    return QJsonDocument::fromJson(outputOf(pythonProgram(), {QStringLiteral("-c"), script, path}, error)).object();
}

// The text of a PDF file as pdftotext extracts it.
inline QString pdfText(const QString& path, QString* error)
{
    return QString::fromUtf8(outputOf(QStringLiteral("pdftotext"),
                                      {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")},
                                      error));
}

} // namespace velmora
