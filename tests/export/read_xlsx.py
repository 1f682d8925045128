#!/usr/bin/python3
"""Reads an Office Open XML workbook with openpyxl and prints its sheets as
JSON, in the shape read_xls.py prints, each cell with its number format and
font: [row, col, kind, value, {"format": ..., "font": ..., "size": ...,
"bold": ..., "italic": ..., "underline": ..., "strike": ..., "color": ...}].
Kinds: "n" number, "s" text, "d" date (value "yyyy-mm-dd"), "b" Boolean.
Rows and columns count from 0. Exits 2 when openpyxl is missing, 1 when the
file cannot be read."""
import datetime
import json
import sys

try:
    import openpyxl
except ImportError:
    sys.stderr.write("python3-openpyxl is not installed\n")
    sys.exit(2)

try:
    book = openpyxl.load_workbook(sys.argv[1])
except Exception as error:  # any reader failure is a broken file
    sys.stderr.write("%s: %s\n" % (type(error).__name__, error))
    sys.exit(1)


def kind_and_value(cell):
    value = cell.value
    if isinstance(value, bool):
        return "b", value
    if isinstance(value, (int, float)):
        return "n", value
    if isinstance(value, (datetime.datetime, datetime.date)):
        return "d", value.strftime("%Y-%m-%d")
    return "s", str(value)


sheets = []
for sheet in book.worksheets:
    cells = []
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is None:
                continue
            kind, value = kind_and_value(cell)
            font = cell.font
            color = font.color.rgb if font.color is not None and isinstance(font.color.rgb, str) else ""
            cells.append([cell.row - 1, cell.column - 1, kind, value, {
                "format": cell.number_format, "font": font.name or "", "size": float(font.sz or 0),
                "bold": bool(font.b), "italic": bool(font.i), "underline": bool(font.u),
                "strike": bool(font.strike), "color": color}])
    sheets.append({"name": sheet.title, "rows": sheet.max_row, "cols": sheet.max_column, "cells": cells})
json.dump({"sheets": sheets}, sys.stdout, ensure_ascii=False)
