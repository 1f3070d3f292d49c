#!/usr/bin/python3
"""Writes the spreadsheet fixtures of the record source tests with writers
that are not ours: XlsxWriter (python3-xlsxwriter, shared strings) and
openpyxl (python3-openpyxl, inline strings) for XLSX, odfpy (python3-odf) for
ODS. All three hold the same records. Run it here to make them again: /usr/bin/python3 make_sheets.py"""
import datetime

import openpyxl
import xlsxwriter
from odf.opendocument import OpenDocumentSpreadsheet
from odf.table import Table, TableRow, TableCell, CoveredTableCell
from odf.text import P

HEADER = ["cInvCode", "cBatch", "allowQty", "price", "made", "note"]
ROWS = [
    ["A-10001", "B2024", 10000000, 2.5, datetime.date(2024, 3, 9), "存货 螺丝钉"],
    ["A-10002", None, 3, 0.1, datetime.datetime(2024, 12, 31, 13, 45), None],
    [None, None, None, None, None, None],  # a blank row, skipped
    ["A-10003", "B2025", 0, -7.25, datetime.date(1999, 1, 1), "last"],
]

book = xlsxwriter.Workbook("items.xlsx")
sheet = book.add_worksheet("Items")
formats = [None, None, None, book.add_format({"num_format": "0.00"}),
           book.add_format({"num_format": "yyyy-mm-dd"}), None]
datetime_format = book.add_format({"num_format": "yyyy-mm-dd hh:mm"})
sheet.write_row(0, 0, HEADER)
for r, row in enumerate(ROWS, start=1):
    for c, value in enumerate(row):
        if value is None:
            continue
        if isinstance(value, datetime.datetime):
            sheet.write_datetime(r, c, value, datetime_format)
        elif isinstance(value, datetime.date):
            sheet.write_datetime(r, c, datetime.datetime.combine(value, datetime.time()), formats[c])
        else:
            sheet.write(r, c, value, formats[c])
other = book.add_worksheet("Stock")
other.write_row(0, 0, ["SN", "qty"])
other.write_row(1, 0, ["S1", 2])
book.close()

book = openpyxl.Workbook()
sheet = book.active
sheet.title = "Items"
sheet.append(HEADER)
for row in ROWS:
    sheet.append(row)
for row in sheet.iter_rows(min_row=2, min_col=4, max_col=4):
    row[0].number_format = "0.00"
other = book.create_sheet("Stock")
other.append(["SN", "qty"])
other.append(["S1", 2])
book.save("items-inline.xlsx")

merged = openpyxl.Workbook()
sheet = merged.active
sheet.append(["cInvCode", None, "note"])
sheet.append(["A-1", "x", "y"])
sheet.merge_cells("A1:B1")
merged.save("merged-header.xlsx")


def cell(value):
    if value is None:
        return TableCell()
    if isinstance(value, datetime.datetime):
        c = TableCell(valuetype="date", datevalue=value.isoformat())
        c.addElement(P(text=value.strftime("%d.%m.%Y %H:%M")))
    elif isinstance(value, datetime.date):
        c = TableCell(valuetype="date", datevalue=value.isoformat())
        c.addElement(P(text=value.strftime("%d.%m.%Y")))
    elif isinstance(value, (int, float)):
        c = TableCell(valuetype="float", value=value)
        c.addElement(P(text="%.2f" % value if isinstance(value, float) else str(value)))
    else:
        c = TableCell(valuetype="string")
        c.addElement(P(text=value))
    return c


def ods(path, tables):
    doc = OpenDocumentSpreadsheet()
    for name, rows in tables:
        table = Table(name=name)
        for values in rows:
            tr = TableRow()
            for v in values:
                tr.addElement(v if hasattr(v, "qname") else cell(v))
            table.addElement(tr)
        doc.spreadsheet.addElement(table)
    doc.save(path)


ods("items.ods", [("Items", [HEADER] + ROWS), ("Stock", [["SN", "qty"], ["S1", 2]])])
spanned = TableCell(valuetype="string", numbercolumnsspanned=2)
spanned.addElement(P(text="cInvCode"))
ods("merged-header.ods", [("Items", [[spanned, CoveredTableCell(), "note"], ["A-1", "x", "y"]])])

# The bundled sample's records in every kind of source: a label prints the
# same from each.
import csv
import json
import os
import sqlite3

with open("../../../examples/sample.csv", encoding="utf-8") as f:
    rows = list(csv.reader(f))
header, records = rows[0], rows[1:]
typed = [[r[0], r[1], int(r[2])] for r in records]

book = xlsxwriter.Workbook("sample.xlsx")
sheet = book.add_worksheet("Sample")
sheet.write_row(0, 0, header)
for r, row in enumerate(typed, start=1):
    sheet.write_row(r, 0, row)
book.close()

ods("sample.ods", [("Sample", [header] + typed)])

with open("sample.jsonl", "w", encoding="utf-8") as f:
    for row in typed:
        f.write(json.dumps(dict(zip(header, row)), ensure_ascii=False) + "\n")

if os.path.exists("sample.db"):
    os.remove("sample.db")
db = sqlite3.connect("sample.db")
db.execute("CREATE TABLE sample (cInvCode TEXT, cInvName TEXT, allowQty INTEGER)")
db.executemany("INSERT INTO sample VALUES (?, ?, ?)", typed)
db.commit()
db.close()
