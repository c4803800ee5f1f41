#!/usr/bin/python3
"""Reads an .xls file back with independent readers and prints what they see as JSON.

olefile checks the compound document and extracts the "Workbook" stream; xlrd (with
formatting_info) reads cells, formats, fonts, palette and merged ranges; a small walk
over the stream's records reports what xlrd does not expose (page setup, margins,
grid-line flag, record sizes).

usage: xls_read.py FILE [--sample N]
  --sample N: list the cells of the first and last N rows of each sheet only.
"""
import io
import json
import struct
import sys

import olefile
import xlrd


def rgb(book, index):
    c = book.colour_map.get(index)
    return None if c is None else "%02X%02X%02X" % c


def read_records(stream):
    """The records of the stream's substreams: a list of (type, [(id, data)])."""
    pos, subs = 0, []
    while pos + 4 <= len(stream):
        rid, size = struct.unpack_from("<HH", stream, pos)
        data = stream[pos + 4:pos + 4 + size]
        pos += 4 + size
        if rid == 0x0809:
            subs.append((struct.unpack_from("<H", data, 2)[0], []))
        if subs:
            subs[-1][1].append((rid, data))
        if rid == 0 and size == 0:  # padding after the last EOF
            break
    return subs


def check_ext_sst(stream, records, strings):
    """Whether every EXTSST entry points at the start of its string: inside an SST or
    CONTINUE record, at the string's character count."""
    ext = [d for rid, d in records if rid == 0x00FF]
    if len(ext) != 1:
        return False
    data = ext[0]
    per_bucket = struct.unpack_from("<H", data)[0]
    entries = [struct.unpack_from("<IH", data, 2 + 8 * i) for i in range((len(data) - 2) // 8)]
    if len(entries) != (len(strings) + per_bucket - 1) // per_bucket:
        return False
    for k, (ib, cb) in enumerate(entries):
        rid = struct.unpack_from("<H", stream, ib - cb)[0]
        cch, flags = struct.unpack_from("<HB", stream, ib)
        s = strings[k * per_bucket]
        if rid not in (0x00FC, 0x003C) or cch != len(s.encode("utf-16-le")) // 2 or flags not in (0, 1):
            return False
    return True


def raw_sheet_info(records):
    info = {"margins": {}, "mergedPerRecord": []}
    names = {0x26: "left", 0x27: "right", 0x28: "top", 0x29: "bottom"}
    for rid, data in records:
        if rid in names:
            info["margins"][names[rid]] = struct.unpack("<d", data)[0]
        elif rid == 0x00A1:
            paper, scale, _, _, _, grbit = struct.unpack_from("<6H", data)
            info["paper"] = paper
            info["landscape"] = not (grbit & 0x02) and not (grbit & 0x40)
            info["setupValid"] = not (grbit & 0x04)
        elif rid == 0x023E:
            info["gridLines"] = bool(struct.unpack_from("<H", data)[0] & 0x02)
        elif rid == 0x00E5:
            info["mergedPerRecord"].append(struct.unpack_from("<H", data)[0])
        elif rid == 0x0200:
            info["dimensions"] = list(struct.unpack_from("<IIHH", data))
    return info


def xf_info(book, i):
    xf = book.xf_list[i]
    f = book.font_list[xf.font_index]
    b = xf.border
    return {
        "font": {"name": f.name, "height": f.height, "bold": bool(f.bold), "weight": f.weight,
                 "italic": bool(f.italic), "underline": f.underline_type,
                 "struckOut": bool(f.struck_out), "color": rgb(book, f.colour_index)},
        "hAlign": xf.alignment.hor_align, "vAlign": xf.alignment.vert_align,
        "wrapped": bool(xf.alignment.text_wrapped),
        "borders": {side: {"style": getattr(b, side + "_line_style"),
                           "color": rgb(book, getattr(b, side + "_colour_index"))}
                    for side in ("left", "top", "right", "bottom")},
        "fillPattern": xf.background.fill_pattern,
        "fillColor": rgb(book, xf.background.pattern_colour_index),
        "isStyle": bool(xf.is_style),
    }


def main():
    path = sys.argv[1]
    sample = None
    if "--sample" in sys.argv:
        sample = int(sys.argv[sys.argv.index("--sample") + 1])
    out = {}

    ole = olefile.OleFileIO(path, raise_defects=olefile.DEFECT_INCORRECT)
    out["oleStreams"] = ["/".join(p) for p in ole.listdir()]
    out["oleIssues"] = [str(m) for _, m in getattr(ole, "parsing_issues", [])]
    stream = ole.openstream("Workbook").read()
    out["streamSize"] = len(stream)
    ole.close()

    log = io.StringIO()
    book = xlrd.open_workbook(path, formatting_info=True, logfile=log, on_demand=True)
    subs = read_records(stream)
    out["maxRecordSize"] = max(len(d) for _, recs in subs for _, d in recs)
    out["codepage"] = book.codepage
    out["xfCount"] = len(book.xf_list)
    out["extSstOk"] = check_ext_sst(stream, subs[0][1], book._sharedstrings)
    out["sharedStrings"] = len(book._sharedstrings)
    sheet_recs = [recs for t, recs in subs if t == 0x0010]
    sheets = []
    for index, sh in enumerate(book.sheets()):
        s = {"name": sh.name, "nrows": sh.nrows, "ncols": sh.ncols,
             "merged": [list(m) for m in sh.merged_cells],
             "rowHeights": {str(r): ri.height for r, ri in sh.rowinfo_map.items()
                            if not ri.has_default_height},
             "colWidths": {str(c): ci.width for c, ci in sh.colinfo_map.items()}}
        s.update(raw_sheet_info(sheet_recs[index]))
        rows = range(sh.nrows)
        if sample is not None and sh.nrows > 2 * sample:
            rows = list(range(sample)) + list(range(sh.nrows - sample, sh.nrows))
        count = 0
        for r in range(sh.nrows):
            count += sum(1 for c in sh.row_types(r) if c == xlrd.XL_CELL_TEXT)
        s["textCells"] = count
        cells = []
        for r in rows:
            for c in range(sh.row_len(r)):
                cell = sh.cell(r, c)
                if cell.ctype == xlrd.XL_CELL_EMPTY:
                    continue
                cells.append({"row": r, "col": c, "type": cell.ctype, "text": cell.value,
                              "xf": cell.xf_index})
        s["cells"] = cells
        sheets.append(s)
    out["sheets"] = sheets
    used = sorted({c["xf"] for s in sheets for c in s["cells"]})
    out["xfs"] = {str(i): xf_info(book, i) for i in used}
    out["log"] = log.getvalue()
    json.dump(out, sys.stdout)


main()
