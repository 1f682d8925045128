#!/usr/bin/python3
"""Reads a legacy worksheet file with xlrd and prints its sheets as JSON:
{"sheets": [{"name": ..., "rows": n, "cols": n,
             "cells": [[row, col, "n" | "s", value], ...]}]}
Empty cells are left out. Exits 2 when xlrd is missing, 1 when the file
cannot be read (xlrd's message on standard error)."""
import json
import sys

try:
    import xlrd
except ImportError:
    sys.stderr.write("python3-xlrd is not installed\n")
    sys.exit(2)

try:
    book = xlrd.open_workbook(sys.argv[1], logfile=sys.stderr, verbosity=0, ragged_rows=True)
except Exception as error:  # any reader failure is a broken file
    sys.stderr.write("%s: %s\n" % (type(error).__name__, error))
    sys.exit(1)

kinds = {xlrd.XL_CELL_NUMBER: "n", xlrd.XL_CELL_TEXT: "s"}
sheets = []
for sheet in book.sheets():
    cells = []
    for r in range(sheet.nrows):
        for c, cell in enumerate(sheet.row(r)):
            if cell.ctype == xlrd.XL_CELL_EMPTY:
                continue
            cells.append([r, c, kinds.get(cell.ctype, "?"), cell.value])
    sheets.append({"name": sheet.name, "rows": sheet.nrows, "cols": sheet.ncols, "cells": cells})
json.dump({"sheets": sheets}, sys.stdout, ensure_ascii=False)
