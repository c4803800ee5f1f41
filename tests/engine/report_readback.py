#!/usr/bin/python3
"""Reads an exported report back with tools independent of the program and
prints every non-empty cell text, one per line (UTF-8).

usage: report_readback.py FORMAT FILE [CSV-DELIMITER]
       report_readback.py --expect ROWS FORMAT FILE [CSV-DELIMITER]

FORMAT: pdf (pdftotext), csv (Python csv), xls (xlrd), txt (the text), html
(xmllint --html), xml (xmllint, then the Data cells), rtf (unrtf). A line break
inside a cell is read as one.

For PDF the page-count lines are checked instead of printed: each page must
show "Seite i von N"; a missing one is printed as "PAGE-COUNT-MISSING i".

With --expect the file is checked against ROWS, a JSON list of the listing's
rows in order, each {"values": [text, ...], "shorten": [bool, ...]} with the
row's first text its name. Every text must stand whole in the output (a line
break in it may be any line break), each name after the one before, the row's
other texts between its name and the next row's name. For PDF the whole text
is looked for in the text layer, read past the paper's edge in content order;
a text marked "shorten" cannot fit its box, so the page must also show it cut
at its end with "…". Each fault is printed on one line; nothing means sound.
"""
import csv
import json
import re
import subprocess
import sys
import unicodedata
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
            # Text extraction returns shaped ligatures (U+FB01 for "fi").
            result.append(unicodedata.normalize('NFKC', line))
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


def html_cell_text(element):
    text = element.text or ''
    for child in element:
        text += '\n' if local(child.tag) == 'br' else html_cell_text(child)
        text += child.tail or ''
    return text


def texts_html(path):
    xhtml = run(['xmllint', '--html', '--xmlout', '--nowarning', '--noblanks', path])
    root = ET.fromstring(xhtml)
    return [html_cell_text(cell) for cell in root.iter() if local(cell.tag) == 'td']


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
            elif tag == 'br' and self.inside:
                self.cells[-1] += '\n'

        def handle_endtag(self, tag):
            if tag == 'td':
                self.inside = False

        def handle_data(self, data):
            if self.inside:
                self.cells[-1] += data

    parser = Cells()
    parser.feed(run(['unrtf', '--html', path]).decode('utf-8', errors='replace'))
    return parser.cells


def texts(kind, path, delimiter):
    if kind == 'pdf':
        return texts_pdf(path)
    if kind == 'csv':
        return texts_csv(path, delimiter)
    if kind == 'xls':
        return texts_xls(path)
    if kind == 'txt':
        return texts_txt(path)
    if kind == 'html':
        return texts_html(path)
    if kind == 'xml':
        return texts_xml(path)
    if kind == 'rtf':
        return texts_rtf(path)
    raise SystemExit('unknown format ' + kind)


LINE_BREAK = re.compile(r'\r\n|\r|\n')


def pdf_text_layer(path):
    """Every text the pages draw, in content order, also where it runs past the
    paper's edge (a crop area far larger than any page), with no shaping undone."""
    return run(['pdftotext', '-raw', '-enc', 'UTF-8', '-x', '0', '-y', '0', '-W', '100000', '-H', '100000',
                path, '-']).decode('utf-8')


def find_whole(text, piece, start=0, end=None):
    """Where piece stands in text[start:end] with white space or an end on either
    side; -1 when nowhere."""
    end = len(text) if end is None else end
    at = text.find(piece, start, end)
    while at >= 0:
        after = at + len(piece)
        if (at == 0 or text[at - 1].isspace()) and (after == len(text) or text[after].isspace()):
            return at
        at = text.find(piece, at + 1, end)
    return -1


def shortened_at_end(text, value, start, end):
    """Whether text[start:end] holds a start of the value's first line, after white
    space or at the start, followed by "…"."""
    first = LINE_BREAK.split(value)[0]
    for length in range(len(first), 0, -1):
        piece = first[:length] + '\u2026'
        at = text.find(piece, start, end)
        while at >= 0:
            if at == 0 or text[at - 1].isspace():
                return True
            at = text.find(piece, at + 1, end)
    return False


def expect(rows, kind, path, delimiter):
    if kind == 'pdf':
        text = pdf_text_layer(path)
    else:
        text = '\n'.join(texts(kind, path, delimiter))
    text = LINE_BREAK.sub('\n', text)
    faults = []

    where = ' in the text layer' if kind == 'pdf' else ''

    def show(value, limit=60):
        return repr(value if len(value) <= limit else value[:limit - 3] + '...')

    # Each name after the one before; one out of order is reported and the search
    # goes on from where it stands.
    starts = []
    at = 0
    for number, row in enumerate(rows, 1):
        first = LINE_BREAK.split(row['values'][0])[0]
        found = find_whole(text, first, at)
        if found < 0:
            found = find_whole(text, first)
            if found < 0:
                faults.append('row %d: name %s is not there whole%s' % (number, show(row['values'][0]), where))
                starts.append(None)
                continue
            faults.append('row %d: name %s stands before the row above it, out of the listing\'s order' %
                          (number, show(row['values'][0])))
        starts.append(found)
        at = found + len(first)

    for number, (row, start) in enumerate(zip(rows, starts), 1):
        if start is None:
            continue
        name = show(LINE_BREAK.split(row['values'][0])[0], 30)
        end = min([s for s in starts if s is not None and s > start], default=len(text))
        for index, value in enumerate(row['values']):
            if not value:
                continue
            pieces = LINE_BREAK.split(value)
            missing = [p for p in pieces[1 if index == 0 else 0:] if find_whole(text, p, start, end) < 0]
            if missing:
                faults.append('row %d (%s): %s is not there whole%s; the row reads %s' %
                              (number, name, show(value), where, show(text[start:end], 200)))
            if kind == 'pdf' and row['shorten'][index] and not shortened_at_end(text, value, start, end):
                faults.append('row %d (%s): %s does not fit its box, but the page shows no start of it '
                              'ending in "\u2026"; the row reads %s' %
                              (number, name, show(value), show(text[start:end], 200)))
    return faults


def main():
    if sys.argv[1] == '--expect':
        with open(sys.argv[2], encoding='utf-8') as f:
            rows = json.load(f)
        kind, path = sys.argv[3], sys.argv[4]
        for fault in expect(rows, kind, path, sys.argv[5] if len(sys.argv) > 5 else ','):
            sys.stdout.write(fault + '\n')
        return
    kind, path = sys.argv[1], sys.argv[2]
    for text in texts(kind, path, sys.argv[3] if len(sys.argv) > 3 else ','):
        text = text.strip()
        if text:
            sys.stdout.write(text + '\n')


if __name__ == '__main__':
    main()
