#!/usr/bin/python3
"""Reads an exported report back with tools independent of the program and
prints every non-empty cell text, one per line (UTF-8).

usage: report_readback.py FORMAT FILE [CSV-DELIMITER]

FORMAT: pdf (pdftotext), csv (Python csv), xls (xlrd), txt (the text), html
(xmllint --html), xml (xmllint, then the Data cells), rtf (unrtf).

For PDF the page-count lines are checked instead of printed: each page must
show "Seite i von N"; a missing one is printed as "PAGE-COUNT-MISSING i".
"""
import csv
import re
import subprocess
import sys
import xml.etree.ElementTree as ET


def run(args):
    return subprocess.run(args, check=True, capture_output=True).stdout


def local(tag):
    return tag.rsplit('}', 1)[-1]


def texts_pdf(path):
    out = run(['pdftotext', '-layout', '-enc', 'UTF-8', path, '-']).decode('utf-8')
    pages = out.split('\f')
    if pages and not pages[-1].strip():
        pages.pop()
    result = []
    count = len(pages)
    for number, page in enumerate(pages, 1):
        found = False
        for line in page.splitlines():
            line = line.strip()
            if not line:
                continue
            if re.fullmatch(r'Seite \d+ von \d+', line):
                found = found or line == 'Seite %d von %d' % (number, count)
                continue
            result.append(line)
        if not found:
            result.append('PAGE-COUNT-MISSING %d' % number)
    return result


def texts_csv(path, delimiter):
    with open(path, encoding='utf-8-sig', newline='') as f:
        return [field for record in csv.reader(f, delimiter=delimiter) for field in record]


def texts_xls(path):
    import xlrd
    book = xlrd.open_workbook(path)
    result = []
    for sheet in book.sheets():
        for r in range(sheet.nrows):
            for c in range(sheet.ncols):
                result.append(str(sheet.cell_value(r, c)))
    return result


def texts_txt(path):
    with open(path, encoding='utf-8-sig') as f:
        return [line for line in f.read().splitlines()]


def texts_html(path):
    xhtml = run(['xmllint', '--html', '--xmlout', '--nowarning', '--noblanks', path])
    root = ET.fromstring(xhtml)
    return [''.join(cell.itertext()) for cell in root.iter() if local(cell.tag) == 'td']


def texts_xml(path):
    run(['xmllint', '--noout', path])
    root = ET.parse(path).getroot()
    return [''.join(cell.itertext()) for cell in root.iter() if local(cell.tag) == 'Data']


def texts_rtf(path):
    # unrtf's text output turns every non-ASCII character into "?"; its HTML
    # output keeps them, one table cell per text box.
    from html.parser import HTMLParser

    class Cells(HTMLParser):
        def __init__(self):
            super().__init__(convert_charrefs=True)
            self.cells = []
            self.inside = False

        def handle_starttag(self, tag, attrs):
            if tag == 'td':
                self.inside = True
                self.cells.append('')

        def handle_endtag(self, tag):
            if tag == 'td':
                self.inside = False

        def handle_data(self, data):
            if self.inside:
                self.cells[-1] += data

    parser = Cells()
    parser.feed(run(['unrtf', '--html', path]).decode('utf-8', errors='replace'))
    return parser.cells


def main():
    kind, path = sys.argv[1], sys.argv[2]
    if kind == 'pdf':
        texts = texts_pdf(path)
    elif kind == 'csv':
        texts = texts_csv(path, sys.argv[3])
    elif kind == 'xls':
        texts = texts_xls(path)
    elif kind == 'txt':
        texts = texts_txt(path)
    elif kind == 'html':
        texts = texts_html(path)
    elif kind == 'xml':
        texts = texts_xml(path)
    elif kind == 'rtf':
        texts = texts_rtf(path)
    else:
        raise SystemExit('unknown format ' + kind)
    for text in texts:
        text = text.strip()
        if text:
            sys.stdout.write(text + '\n')


if __name__ == '__main__':
    main()
