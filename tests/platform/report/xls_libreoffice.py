#!/usr/bin/python3
"""Opens an .xls file in LibreOffice (headless conversion to flat OpenDocument) and
prints what it shows as JSON: per sheet its cells (text, spans, background colour,
font weight) and its page layout.

usage: xls_libreoffice.py FILE
"""
import json
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

NS = {
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
    "style": "urn:oasis:names:tc:opendocument:xmlns:style:1.0",
    "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
    "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
    "fo": "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0",
}


def q(name):
    prefix, local = name.split(":")
    return "{%s}%s" % (NS[prefix], local)


def main():
    path = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as tmp:
        subprocess.run(["soffice", "-env:UserInstallation=file://" + tmp + "/profile", "--headless",
                        "--convert-to", "fods", "--outdir", tmp, path],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
        name = os.path.splitext(os.path.basename(path))[0] + ".fods"
        root = ET.parse(os.path.join(tmp, name)).getroot()

    styles = {}
    for st in root.iter(q("style:style")):
        props = {k.split("}")[1]: v for k, v in st.attrib.items()}
        for child in st:
            props.update({k.split("}")[1]: v for k, v in child.attrib.items()})
        styles[st.get(q("style:name"))] = props
    layouts = {pl.get(q("style:name")): {k.split("}")[1]: v for k, v in
                                         pl.find(q("style:page-layout-properties")).attrib.items()}
               for pl in root.iter(q("style:page-layout"))}
    masters = {mp.get(q("style:name")): mp.get(q("style:page-layout-name"))
               for mp in root.iter(q("style:master-page"))}

    sheets = []
    for t in root.iter(q("table:table")):
        master = styles.get(t.get(q("table:style-name")), {}).get("master-page-name")
        sheet = {"name": t.get(q("table:name")), "page": layouts.get(masters.get(master), {}), "cells": []}
        r = 0
        for row in t.iter(q("table:table-row")):
            c = 0
            for cell in row:
                repeat = int(cell.get(q("table:number-columns-repeated"), "1"))
                texts = ["".join(p.itertext()) for p in cell.findall(q("text:p"))]
                if cell.tag == q("table:table-cell") and texts:
                    st = styles.get(cell.get(q("table:style-name")), {})
                    sheet["cells"].append({
                        "row": r, "col": c, "text": "\n".join(texts),
                        "colSpan": int(cell.get(q("table:number-columns-spanned"), "1")),
                        "rowSpan": int(cell.get(q("table:number-rows-spanned"), "1")),
                        "background": st.get("background-color"), "weight": st.get("font-weight")})
                c += repeat
            r += int(row.get(q("table:number-rows-repeated"), "1"))
        sheets.append(sheet)
    json.dump({"sheets": sheets}, sys.stdout)


main()
