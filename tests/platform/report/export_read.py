#!/usr/bin/python3
"""Reads the report writers' files back with independent readers and prints
what they see as JSON.

    export_read.py csv FILE DELIMITER   Python's csv module
    export_read.py html FILE            xmllint --html, then ElementTree
    export_read.py xml FILE             xmllint --noout, then ElementTree
    export_read.py rtf FILE             a small RTF tokenizer (groups, rows, cells)
"""
import base64
import binascii
import csv
import io
import json
import re
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET


def png_size(data):
    """(width, height) of PNG bytes, or None when they are no PNG."""
    if len(data) < 24 or data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        return None
    return list(struct.unpack(">II", data[16:24]))


# --- CSV -------------------------------------------------------------------

def read_csv(path, delimiter):
    raw = open(path, "rb").read()
    text = raw.decode("utf-8-sig")
    records = list(csv.reader(io.StringIO(text, newline=""), delimiter=delimiter, strict=True))
    return {
        "bom": raw.startswith(b"\xef\xbb\xbf"),
        "crlf": raw.count(b"\r\n"),
        "lf": raw.count(b"\n"),
        "records": records,
    }


# --- HTML ------------------------------------------------------------------

def element_text(e):
    """The text of an element with <br> as a line feed; images are left out."""
    out = [e.text or ""]
    for child in e:
        if child.tag == "br":
            out.append("\n")
        else:
            out.append(element_text(child))
        out.append(child.tail or "")
    return "".join(out)


def parse_css(text):
    rules = {}
    for selector, body in re.findall(r"([^{}]+)\{([^}]*)\}", text):
        props = {}
        for decl in body.split(";"):
            if ":" in decl:
                k, v = decl.split(":", 1)
                props[k.strip()] = v.strip()
        rules[selector.strip()] = props
    return rules


def read_html(path):
    raw = open(path, "rb").read()
    check = subprocess.run(["xmllint", "--html", "--noout", path], capture_output=True, text=True)
    conv = subprocess.run(["xmllint", "--html", "--xmlout", "--nonet", path], capture_output=True)
    body = conv.stdout
    # ElementTree knows no HTML entities; xmllint writes characters or numeric ones.
    root = ET.fromstring(re.sub(rb"<!DOCTYPE[^>]*>", b"", body))
    css = {}
    for style in root.iter("style"):
        css.update(parse_css(style.text or ""))
    metas = [dict(m.attrib) for m in root.iter("meta")]
    tables = []
    for table in root.iter("table"):
        rows = []
        for tr in table.iter("tr"):
            cells = []
            for td in tr.findall("td"):
                imgs = []
                for img in td.iter("img"):
                    src = img.get("src", "")
                    size = None
                    if src.startswith("data:image/png;base64,"):
                        size = png_size(base64.b64decode(src.split(",", 1)[1]))
                    imgs.append({"png": size, "width": img.get("width"), "height": img.get("height")})
                cells.append({
                    "text": element_text(td),
                    "colspan": int(td.get("colspan", "1")),
                    "rowspan": int(td.get("rowspan", "1")),
                    "class": td.get("class", ""),
                    "imgs": imgs,
                })
            rows.append({"style": tr.get("style", ""), "cells": cells})
        cols = [c.get("width", "") for c in table.iter("col")]
        tables.append({"attrs": dict(table.attrib), "cols": cols, "rows": rows})
    return {
        "errors": check.stderr + conv.stderr.decode("utf-8", "replace"),
        "lines": raw.decode("utf-8").split("\r\n")[:6],
        "metas": metas,
        "css": css,
        "tables": tables,
    }


# --- Excel XML (SpreadsheetML 2003) ------------------------------------------

SS = "{urn:schemas-microsoft-com:office:spreadsheet}"
X = "{urn:schemas-microsoft-com:office:excel}"


def read_xml(path):
    check = subprocess.run(["xmllint", "--noout", "--nonet", path], capture_output=True, text=True)
    root = ET.parse(path).getroot()
    styles = {}
    for s in root.iter(SS + "Style"):
        entry = {}
        for part in ("Alignment", "Font", "Interior"):
            e = s.find(SS + part)
            if e is not None:
                entry[part] = {k.replace(SS, "").replace(X, "x:"): v for k, v in e.attrib.items()}
        borders = s.find(SS + "Borders")
        if borders is not None:
            entry["Borders"] = {b.get(SS + "Position"): b.get(SS + "Color", "") for b in borders}
        styles[s.get(SS + "ID")] = entry
    sheets = []
    for ws in root.iter(SS + "Worksheet"):
        table = ws.find(SS + "Table")
        columns = [float(c.get(SS + "Width", "0")) for c in table.findall(SS + "Column")]
        rows = []
        for row in table.findall(SS + "Row"):
            col = 1
            cells = []
            for c in row.findall(SS + "Cell"):
                if c.get(SS + "Index"):
                    col = int(c.get(SS + "Index"))
                data = c.find(SS + "Data")
                across = int(c.get(SS + "MergeAcross", "0"))
                cells.append({
                    "col": col,
                    "across": across,
                    "down": int(c.get(SS + "MergeDown", "0")),
                    "style": c.get(SS + "StyleID", ""),
                    "type": data.get(SS + "Type") if data is not None else None,
                    "text": (data.text or "") if data is not None else None,
                })
                col += 1 + across
            rows.append({"height": float(row.get(SS + "Height", "0")), "cells": cells})
        options = ws.find(X + "WorksheetOptions")
        setup = {}
        if options is not None:
            layout = options.find(X + "PageSetup/" + X + "Layout")
            margins = options.find(X + "PageSetup/" + X + "PageMargins")
            paper = options.find(X + "Print/" + X + "PaperSizeIndex")
            setup = {
                "orientation": layout.get(X + "Orientation") if layout is not None else None,
                "margins": {k.replace(X, ""): float(v) for k, v in margins.attrib.items()} if margins is not None else {},
                "paper": int(paper.text) if paper is not None else None,
            }
        breaks = [int(r.text) for r in ws.iter(X + "Row")]
        sheets.append({
            "name": ws.get(SS + "Name"),
            "expandedColumns": int(table.get(SS + "ExpandedColumnCount", "0")),
            "expandedRows": int(table.get(SS + "ExpandedRowCount", "0")),
            "columns": columns,
            "rows": rows,
            "setup": setup,
            "pageBreaks": breaks,
            "hasPageBreaks": ws.find(X + "PageBreaks") is not None,
        })
    return {"errors": check.stderr, "styles": styles, "sheets": sheets}


# --- RTF -------------------------------------------------------------------

TOKEN = re.compile(rb"\\([a-zA-Z]+)(-?\d+)? ?|\\'([0-9a-fA-F]{2})|\\(.)|([{}])|(\r\n|\n|\r)|([^\\{}\r\n]+)", re.S)


def read_rtf(path):
    raw = open(path, "rb").read()
    depth = 0
    min_depth = 0
    balanced = True
    uc = [1]            # characters to skip after \u, per group
    skip = 0            # fallback characters still to skip
    dest_depth = None   # depth of a destination that holds no body text
    fonts, colors, generator = [], [], None
    rows, cells, cell_text, cell_props = [], [], [], {"borders": []}
    row_props = {}
    cellx = []
    pages = 1
    picts = []
    group_kind = []     # the first control word of each open group
    pict_hex = None
    chars_outside_ascii = 0
    text = []           # text of the current destination (font names, generator)

    def emit(s):
        if dest_depth is None:
            cell_text.append(s)

    for m in TOKEN.finditer(raw):
        word, arg, hexbyte, sym, brace, newline, plain = m.groups()
        if brace == b"{":
            depth += 1
            group_kind.append(None)
            uc.append(uc[-1])
            continue
        if brace == b"}":
            kind = group_kind.pop() if group_kind else None
            if kind == "pict" and pict_hex is not None:
                data = binascii.unhexlify(re.sub(rb"\s", b"", pict_hex))
                picts.append(png_size(data))
                cell_text.append("[pict]")
                pict_hex = None
            if kind in ("f",) and text:
                fonts.append("".join(text).rstrip(";"))
            if kind == "generator":
                generator = "".join(text).rstrip(";")
            depth -= 1
            uc.pop()
            if depth < 0:
                balanced = False
            if dest_depth is not None and depth < dest_depth:
                dest_depth = None
            continue
        if newline:
            continue
        if skip and (plain or hexbyte or sym):
            if plain:
                n = min(skip, len(plain))
                skip -= n
                plain = plain[n:]
                if not plain:
                    continue
            else:
                skip -= 1
                continue
        if word:
            w = word.decode()
            a = int(arg) if arg is not None else None
            if group_kind and group_kind[-1] is None:
                group_kind[-1] = w
            if w in ("fonttbl", "colortbl", "stylesheet", "info") or w == "pict":
                if dest_depth is None:
                    dest_depth = depth
                if w == "pict":
                    pict_hex = b""
                if w == "colortbl":
                    colors.append({})
            if w == "f" and dest_depth is not None and group_kind[-1] == "f":
                text = []
            if w in ("red", "green", "blue") and colors:
                colors[-1][w] = a
            if w == "u":
                ch = a + 65536 if a < 0 else a
                if dest_depth is not None:
                    text.append(chr(ch))
                emit(chr(ch))
                chars_outside_ascii += 1
                skip = uc[-1]
            elif w == "uc":
                uc[-1] = a
            elif w == "line":
                emit("\n")
            elif w == "tab":
                emit("\t")
            elif w == "trowd":
                row_props = {"trrh": None, "trleft": 0, "cells": []}
                cell_props = {"borders": [], "fill": None, "vmerge": None}
            elif w in ("trrh", "trleft"):
                row_props[w] = a
            elif w.startswith("clbrdr"):
                cell_props["borders"].append(w[-1])
            elif w == "clcbpat":
                cell_props["fill"] = a
            elif w in ("clvmgf", "clvmrg"):
                cell_props["vmerge"] = w
            elif w == "cellx":
                cell_props["x"] = a
                row_props["cells"].append(cell_props)
                cell_props = {"borders": [], "fill": None, "vmerge": None}
            elif w == "cell":
                cells.append("".join(cell_text))
                cell_text = []
            elif w == "row":
                rows.append({"props": row_props, "texts": cells, "page": pages})
                cells = []
                cell_text = []
            elif w == "page":
                pages += 1
            elif w in ("ql", "qr", "qc"):
                cell_text.append("")
                row_props.setdefault("align", []).append(w)
            elif w == "generator":
                dest_depth = depth
                text = []
            elif w in ("paperw", "paperh", "margl", "margr", "margt", "margb"):
                row_props_doc[w] = a
            elif w == "landscape":
                row_props_doc[w] = True
            continue
        if sym is not None:
            s = sym.decode("latin-1")
            if s in "\\{}":
                if dest_depth is not None:
                    text.append(s)
                emit(s)
            elif s == "*":
                pass
            continue
        if hexbyte:
            ch = bytes([int(hexbyte, 16)]).decode("cp1252", "replace")
            emit(ch)
            continue
        if plain:
            if pict_hex is not None:
                pict_hex += plain
                continue
            t = plain.decode("latin-1")
            if dest_depth is not None:
                text.append(t)
            emit(t)
    return {
        "balanced": balanced and depth == 0,
        "startsRtf": raw.startswith(b"{\\rtf1"),
        "ascii": all(b < 128 for b in raw),
        "fonts": fonts,
        "colors": [[c.get("red"), c.get("green"), c.get("blue")] for c in colors],
        "generator": generator,
        "doc": row_props_doc,
        "rows": rows,
        "pages": pages,
        "picts": picts,
    }


row_props_doc = {}

if __name__ == "__main__":
    kind, path = sys.argv[1], sys.argv[2]
    if kind == "csv":
        result = read_csv(path, sys.argv[3])
    elif kind == "html":
        result = read_html(path)
    elif kind == "xml":
        result = read_xml(path)
    else:
        result = read_rtf(path)
    json.dump(result, sys.stdout, ensure_ascii=False)
