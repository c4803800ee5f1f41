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

With --expect the file is checked against ROWS, a JSON object: "rows", the
listing's rows in order, each {"values": [text, ...], "shorten": [bool, ...]}
with the row's first text its name; for a PDF whose page to look at,
"edges_mm", the left edges of the column boxes and the right edge of the last,
and "boxes", the column box of each value. Every text must stand whole in the
output (a line break in it may be any line break), each name after the one
before, the row's other texts between its name and the next row's name. For
PDF the whole texts are looked for in the text layer, read past the paper's
edge in content order; on the page no word of the listing may run across the
edge of its box or stand off its row's line, and the rendered end of the box
of a text marked "shorten" (one that cannot fit) must show "…". Each fault is
printed on one line; nothing means sound.
"""
import csv
import json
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


PT_PER_MM = 72 / 25.4


def pdf_words(path):
    """The words of each page with their boxes in points, also past the paper's
    edge, as the text layer gives them."""
    xhtml = run(['pdftotext', '-bbox', '-x', '0', '-y', '0', '-W', '100000', '-H', '100000', path, '-'])
    pages = []
    for page in ET.fromstring(xhtml).iter():
        if local(page.tag) != 'page':
            continue
        pages.append([(float(w.get('xMin')), float(w.get('yMin')), float(w.get('xMax')), float(w.get('yMax')),
                       w.text or '') for w in page if local(w.tag) == 'word'])
    return pages


def page_image(path, number, dpi):
    """The page rendered in grey by pdftoppm: (width, height, bytes, one a pixel)."""
    pgm = run(['pdftoppm', '-gray', '-r', str(dpi), '-f', str(number), '-l', str(number), path])
    fields = pgm.split(maxsplit=4)
    assert fields[0] == b'P5' and fields[3] == b'255'
    return int(fields[1]), int(fields[2]), fields[4]


def ends_with_mark(image, scale, left, right, top, bottom):
    """Whether the ink at the end of the box (points) is three small dots low in
    the line, as "\u2026" draws."""
    width, height, pixels = image
    x0, x1 = int(left * scale) + 2, int(right * scale) - 2
    y0, y1 = max(0, int(top * scale)), min(height, int(bottom * scale) + 1)
    runs = []  # (first x, last x, top y, bottom y) of each run of inked columns
    for x in range(x0, x1):
        inked = [y for y in range(y0, y1) if pixels[y * width + x] < 96]
        if not inked:
            continue
        if runs and runs[-1][1] == x - 1:
            first, _, top_y, bottom_y = runs[-1]
            runs[-1] = (first, x, min(top_y, inked[0]), max(bottom_y, inked[-1]))
        else:
            runs.append((x, x, inked[0], inked[-1]))
    if len(runs) < 3:
        return False
    line = y1 - y0
    return all(b - t <= 0.25 * line and t >= y0 + 0.5 * line and l2 - l1 <= 0.25 * line
               for l1, l2, t, b in runs[-3:])


def check_pdf_page(path, rows, edges_mm, boxes):
    """What the page shows of the listing: no text runs across the edge of its
    box (the box would cut it), none stands off its row's line (a further line of
    a text the box cuts), and a text that cannot fit its box ends in "\u2026"."""
    faults = []
    edges = [e * PT_PER_MM for e in edges_mm]
    dpi = 200
    scale = dpi / 72
    pending = list(range(len(rows)))
    for number, words in enumerate(pdf_words(path), 1):
        captions = [w for w in words if w[4] == 'Name' and abs(w[0] - edges[0]) < 3 * PT_PER_MM]
        footers = [w for w in words if w[4] == 'Seite']
        top = min((w[3] for w in captions), default=0)
        bottom = min((w[1] for w in footers), default=float('inf'))
        body = [w for w in words if w[1] >= top and w[3] <= bottom]

        def column(w):
            middle = (w[0] + w[2]) / 2
            return sum(1 for e in edges if e <= middle)

        def on_line_of(w, o):
            # Their tops meet, or w lies within o's height: the layer's small
            # letters that hold a shortened text whole lie inside its line.
            return abs(o[1] - w[1]) <= 0.75 or (o[1] - 0.75 <= w[1] and w[3] <= o[3] + 0.75)

        for w in body:
            for e, mm in zip(edges, edges_mm):
                if w[0] < e - 0.5 and w[2] > e + 0.5:
                    faults.append('page %d: %r runs across the edge of its box at %g mm, which cuts it' %
                                  (number, w[4], mm))
            if not any(on_line_of(w, o) and column(o) != column(w) for o in body):
                faults.append('page %d: %r stands off its row\'s line, a further line of a text its box cuts' %
                              (number, w[4]))

        image = None
        used = set()
        for index in list(pending):
            token = LINE_BREAK.split(rows[index]['values'][0])[0].split(' ')[0]
            names = [w for w in body if column(w) == 1 and w[4].startswith(token) and w not in used]
            if not names:
                continue
            name = min(names, key=lambda w: w[1])
            used.add(name)
            pending.remove(index)
            # The row's line reaches as low as the lowest word on it: a name the
            # layer holds in lower letters does not say where the line ends.
            line_bottom = max(o[3] for o in body if abs(o[1] - name[1]) <= 0.75)
            for box, value, shorten in zip(boxes, rows[index]['values'], rows[index]['shorten']):
                if not shorten:
                    continue
                image = image or page_image(path, number, dpi)
                if not ends_with_mark(image, scale, edges[box], edges[box + 1], name[1], line_bottom):
                    faults.append('row %d: %r cannot fit its box, but the page does not end it with "\u2026"' %
                                  (index + 1, value if len(value) <= 60 else value[:57] + '...'))
    for index in pending:
        if any(rows[index]['shorten']):
            faults.append('row %d: its name is on no page, so its boxes were not looked at' % (index + 1))
    return faults


def expect(expected, kind, path, delimiter):
    rows = expected['rows']
    if kind == 'pdf':
        text = pdf_text_layer(path)
    else:
        text = '\n'.join(texts(kind, path, delimiter))
    text = LINE_BREAK.sub('\n', text)
    faults = []

    where = ' in the text layer' if kind == 'pdf' else ''

    def show(value, limit=60):
        value = re.sub(' {3,}', '  ', value)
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
    if kind == 'pdf' and 'edges_mm' in expected:
        faults += check_pdf_page(path, rows, expected['edges_mm'], expected['boxes'])
    return faults


def main():
    if sys.argv[1] == '--expect':
        with open(sys.argv[2], encoding='utf-8') as f:
            expected = json.load(f)
        kind, path = sys.argv[3], sys.argv[4]
        for fault in expect(expected, kind, path, sys.argv[5] if len(sys.argv) > 5 else ','):
            sys.stdout.write(fault + '\n')
        return
    kind, path = sys.argv[1], sys.argv[2]
    for text in texts(kind, path, sys.argv[3] if len(sys.argv) > 3 else ','):
        text = text.strip()
        if text:
            sys.stdout.write(text + '\n')


if __name__ == '__main__':
    main()
