#!/usr/bin/python3
"""Reads the report writers' files back with independent readers and prints
what they see as JSON.

    export_read.py csv FILE DELIMITER   Python's csv module
    export_read.py html FILE            xmllint --html, then ElementTree
    export_read.py xml FILE             xmllint --noout, then ElementTree
    export_read.py rtf FILE             a small RTF tokenizer (groups, rows, cells)
    export_read.py unrtf FILE           unrtf --html, then Python's HTML parser: the texts
"""
import base64
import binascii
import csv
import html.parser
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

RTF_TOKEN = re.compile(rb"\\([a-zA-Z]+)(-?\d+)? ?|\\'([0-9a-fA-F]{2})|\\([^a-zA-Z'])|([{}])|([^\\{}]+)", re.S)
DESTINATIONS = {"fonttbl", "colortbl", "pict", "generator", "info", "stylesheet"}


def read_rtf(path):
    """Tokenizes the file and collects what a reader needs: the font and colour
    tables, the generator, the page setup, the table rows with their cells'
    properties and texts (\\u escapes decoded), pictures and page breaks."""
    raw = open(path, "rb").read()
    stack = [{"dest": None, "uc": 1, "first": True}]
    balanced = True
    skip = 0
    fonts, colors, doc = [], [], {}
    generator = None
    font_name, color = [], {}
    gen_text = []
    pict = None
    picts = []
    rows, row, cell = [], None, None
    cell_text, cell_fmt = [], {}
    pages = 1

    def new_cell():
        return {"borders": "", "brdrcf": [], "fill": None, "vmerge": None, "valign": None}

    def body_text(t):
        if stack[-1]["dest"] is None:
            cell_text.append(t)
        elif stack[-1]["dest"] == "fonttbl":
            font_name.append(t)
        elif stack[-1]["dest"] == "generator":
            gen_text.append(t)

    for m in RTF_TOKEN.finditer(raw):
        word, arg, hexbyte, sym, brace, plain = m.groups()
        top = stack[-1]
        if brace == b"{":
            stack.append({"dest": top["dest"], "uc": top["uc"], "first": True})
            continue
        if brace == b"}":
            if len(stack) == 1:
                balanced = False
                continue
            closed = stack.pop()
            if closed["dest"] == "pict" and stack[-1]["dest"] != "pict" and pict is not None:
                data = binascii.unhexlify(re.sub(rb"\s", b"", pict["hex"]))
                picts.append({"png": png_size(data), "goalw": pict.get("picwgoal"), "goalh": pict.get("pichgoal")})
                cell_text.append("[picture]")
                pict = None
            if closed["dest"] == "fonttbl" and stack[-1]["dest"] == "fonttbl" and font_name:
                fonts.append("".join(font_name).split(";")[0].strip())  # a name ends at its ";"
                font_name = []
            if closed["dest"] == "generator" and stack[-1]["dest"] != "generator":
                generator = "".join(gen_text).rstrip(";")
            continue
        first = top["first"]
        top["first"] = False
        if skip:
            if plain:
                n = min(skip, len(plain))
                skip -= n
                plain = plain[n:]
                if not plain:
                    continue
            elif hexbyte or sym:
                skip -= 1
                continue
        if sym is not None:
            s = sym.decode("latin-1")
            if s == "*":
                top["first"] = True  # the destination word follows
            elif s in "\\{}":
                body_text(s)
            continue
        if hexbyte:
            body_text(bytes([int(hexbyte, 16)]).decode("cp1252"))
            continue
        if plain:
            if top["dest"] == "pict":
                pict["hex"] += plain
            elif top["dest"] == "colortbl":
                for ch in plain.decode("latin-1"):
                    if ch == ";":
                        colors.append([color.get("red"), color.get("green"), color.get("blue")] if color else None)
                        color = {}
            else:
                body_text(plain.decode("latin-1").replace("\r", "").replace("\n", ""))
            continue
        w = word.decode()
        a = int(arg) if arg is not None else None
        if first and w in DESTINATIONS:
            top["dest"] = w
            if w == "pict":
                pict = {"hex": b""}
            if w == "generator":
                gen_text = []
            continue
        if w == "u":
            body_text(chr(a + 65536 if a < 0 else a))
            skip = top["uc"]
            continue
        if w == "uc":
            top["uc"] = a
            continue
        if top["dest"] == "pict":
            if w in ("picwgoal", "pichgoal"):
                pict[w] = a
            continue
        if top["dest"] == "colortbl":
            if w in ("red", "green", "blue"):
                color[w] = a
            continue
        if top["dest"] is not None:
            continue
        if w == "line":
            body_text("\n")
        elif w == "tab":
            body_text("\t")
        elif w in ("paperw", "paperh", "margl", "margr", "margt", "margb"):
            doc[w] = a
        elif w == "landscape":
            doc[w] = True
        elif w == "trowd":
            row = {"trrh": None, "trleft": 0, "cells": [], "texts": [], "aligns": [], "formats": []}
            cell = new_cell()
        elif w in ("trrh", "trleft"):
            row[w] = a
        elif w in ("clbrdrt", "clbrdrl", "clbrdrb", "clbrdrr"):
            cell["borders"] += w[-1]
        elif w == "brdrcf":
            cell["brdrcf"].append(a)
        elif w == "clcbpat":
            cell["fill"] = a
        elif w in ("clvmgf", "clvmrg"):
            cell["vmerge"] = w
        elif w == "clvertalc":
            cell["valign"] = "c"
        elif w == "cellx":
            cell["x"] = a
            row["cells"].append(cell)
            cell = new_cell()
        elif w == "pard":
            cell_fmt = {}
        elif w in ("ql", "qr", "qc"):
            cell_fmt["align"] = w
        elif w in ("f", "fs", "cf"):
            cell_fmt[w] = a
        elif w in ("b", "i", "ul", "strike"):
            cell_fmt[w] = True
        elif w == "cell":
            row["texts"].append("".join(cell_text))
            row["aligns"].append(cell_fmt.get("align"))
            row["formats"].append(dict(cell_fmt))
            cell_text = []
        elif w == "row":
            row["page"] = pages
            rows.append(row)
            cell_text = []
        elif w == "page":
            pages += 1
    return {
        "balanced": balanced and len(stack) == 1,
        "startsRtf": raw.startswith(b"{\\rtf1"),
        "ascii": all(b < 128 for b in raw),
        "fonts": fonts,
        "colors": colors,
        "generator": generator,
        "doc": doc,
        "rows": rows,
        "pages": pages,
        "picts": picts,
    }


class TextCollector(html.parser.HTMLParser):
    """The texts of an HTML page: <br> as a line feed, other line ends dropped,
    comments left out."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.parts = []

    def handle_starttag(self, tag, attrs):
        if tag == "br":
            self.parts.append("\n")
        elif tag in ("td", "tr", "p"):
            self.parts.append("\t")

    def handle_data(self, data):
        self.parts.append(data.replace("\r", "").replace("\n", ""))


def read_unrtf(path):
    run = subprocess.run(["unrtf", "--nopict", "--html", path], capture_output=True)
    collector = TextCollector()
    collector.feed(run.stdout.decode("utf-8", "replace"))
    return {"status": run.returncode, "text": "".join(collector.parts)}


if __name__ == "__main__":
    kind, path = sys.argv[1], sys.argv[2]
    if kind == "csv":
        result = read_csv(path, sys.argv[3])
    elif kind == "html":
        result = read_html(path)
    elif kind == "xml":
        result = read_xml(path)
    elif kind == "unrtf":
        result = read_unrtf(path)
    else:
        result = read_rtf(path)
    json.dump(result, sys.stdout, ensure_ascii=False)
