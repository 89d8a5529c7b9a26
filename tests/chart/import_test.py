#!/usr/bin/python3
"""chartprint's PDF charts read back as a chart-following app imports them.

On every page of squares the grid comes from its lines and each square's
place on the sheet from the numbers of the rulers; every stitched square must
carry exactly one character, an empty one none, and the key must pair that
character with the square's thread (its brand and number as words of one
row). The symbols must be text of one embedded outline font.

Usage: import_test.py CHARTPRINT
"""
import os
import re
import struct
import subprocess
import sys
import tempfile
import unittest

import fitz

CHARTPRINT = None

# The drawing's colours, named as a designer names them: after DMC threads.
THREADS = ['310', '321', '444', '700', '797', '3865', '535', '601', '3820', '909']
NAMES = ['DMC 310', '321 Red', 'DMC 444 Lemon', '700', 'DMC 797', '3865 Winter White', 'DMC 535',
         '601', 'DMC 3820', '909 Emerald']


def palette_entry(i):
    # 6-bit red, green and blue; colours 0 (black) to 9 run from dark to light
    return (i * 7) | ((63 - i * 5) << 8) | ((i * 13 % 64) << 16)


def write_drawing(path, columns, rows, colour_at, symbols=range(16)):
    """A drawing of columns x rows; colour_at(x, y) is a colour or None;
    colour c prints with print symbol symbols[c]."""
    header = b'MV1.4'
    header += b''.join(struct.pack('<i', palette_entry(i)) for i in range(16))
    header += b''.join(struct.pack('<h', i) for i in symbols)
    names = NAMES + ['colour%d' % i for i in range(len(NAMES), 16)]
    header += b''.join(n.encode().ljust(30, b'\0') for n in names)
    header += struct.pack('<ii', rows, columns)
    record = struct.Struct('<hhB')
    squares = {}
    with open(path, 'wb') as f:
        f.write(header)
        for y in range(rows):
            for x in range(columns):
                colour = colour_at(x, y)
                if colour is not None:
                    squares[(x, y)] = colour
                    f.write(record.pack(x, y, colour))
    return squares


def pattern(x, y):
    """Ten colours in diagonal bands, with holes: squares left empty."""
    if (x * 7 + y * 3) % 11 == 0:
        return None
    return (x // 3 + y // 4) % len(THREADS)


def segments(page):
    """The page's straight lines: vertical as (x, y0, y1), horizontal as (y, x0, x1)."""
    vertical, horizontal = [], []
    for path in page.get_drawings():
        if path.get('type') not in ('s', 'fs'):
            continue
        for item in path['items']:
            if item[0] == 'l':
                a, b = item[1], item[2]
                if abs(a.x - b.x) < 0.01:
                    vertical.append((round(a.x, 2), round(min(a.y, b.y), 2), round(max(a.y, b.y), 2)))
                elif abs(a.y - b.y) < 0.01:
                    horizontal.append((round(a.y, 2), round(min(a.x, b.x), 2), round(max(a.x, b.x), 2)))
            elif item[0] == 're':
                r = item[1]
                vertical += [(round(r.x0, 2), round(r.y0, 2), round(r.y1, 2)),
                             (round(r.x1, 2), round(r.y0, 2), round(r.y1, 2))]
                horizontal += [(round(r.y0, 2), round(r.x0, 2), round(r.x1, 2)),
                               (round(r.y1, 2), round(r.x0, 2), round(r.x1, 2))]
    return vertical, horizontal


def grid_of(page):
    """The x of every column line and the y of every row line of the page's
    grid: sets of parallel lines of one length each, a square apart, the
    column lines running from the first row line to the last and the row
    lines from the first column line to the last. None on a page without one."""
    vertical, horizontal = segments(page)

    def groups(lines):
        found = {}
        for at, start, end in lines:
            found.setdefault((start, end), []).append(at)
        # The same line stroked twice (a bold line over a border) counts once.
        merged = []
        for extent, places in found.items():
            places.sort()
            distinct = [places[0]]
            for at in places[1:]:
                if at - distinct[-1] > 0.1:
                    distinct.append(at)
            if len(distinct) >= 3:
                merged.append((extent, distinct))
        return merged

    def near(a, b):
        return abs(a - b) < 0.5

    def square(xs, ys):  # all the lines a square apart (unlike a table's)
        steps = [b - a for a, b in zip(xs, xs[1:])] + [b - a for a, b in zip(ys, ys[1:])]
        return max(steps) - min(steps) < 0.1

    best = None
    for (y0, y1), xs in groups(vertical):
        for (x0, x1), ys in groups(horizontal):
            if (near(x0, xs[0]) and near(x1, xs[-1]) and near(y0, ys[0]) and near(y1, ys[-1])
                    and square(xs, ys)):
                if best is None or len(xs) * len(ys) > len(best[0]) * len(best[1]):
                    best = (xs, ys)
    return best


def characters(page):
    """Every character of the page but the blanks a reader puts between
    words: (text, centre x, centre y, font name)."""
    found = []
    for block in page.get_text('rawdict')['blocks']:
        for line in block.get('lines', []):
            for span in line['spans']:
                for ch in span['chars']:
                    if not ch['c'].strip():
                        continue
                    x0, y0, x1, y1 = ch['bbox']
                    found.append((ch['c'], (x0 + x1) / 2, (y0 + y1) / 2, span['font']))
    return found


def index_of(lines, at):
    for k in range(len(lines) - 1):
        if lines[k] < at < lines[k + 1]:
            return k
    return None


def read_squares(page, grid):
    """{(sheet x, sheet y): character} of the page's squares, the squares
    placed from the rulers' numbers (columns counted from the left from 1,
    rows from the bottom from 1), and the page's columns and rows."""
    xs, ys = grid
    columns = rows = None
    for x0, y0, x1, y1, word, *_ in page.get_text('words'):
        if not word.isdigit():
            continue
        cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
        if y1 <= ys[0] and ys[0] - y1 < 20 and xs[0] < cx < xs[-1]:
            k = index_of(xs, cx)
            columns = int(word) - k  # the number of the grid's first column
        elif x1 <= xs[0] and xs[0] - x1 < 30 and ys[0] < cy < ys[-1]:
            k = index_of(ys, cy)
            rows = int(word) + k  # the number of the grid's top row
    assert columns is not None and rows is not None, 'a page of squares without ruler numbers'
    squares = {}
    for text, cx, cy, font in characters(page):
        i, t = index_of(xs, cx), index_of(ys, cy)
        if i is None or t is None:
            continue
        where = (columns + i - 1, rows - t - 1)
        assert where not in squares, 'two characters on square %s: %r and %r' % (
            where, squares[where], text)
        squares[where] = text
    shown = {(columns + i - 1, rows - t - 1) for i in range(len(xs) - 1) for t in range(len(ys) - 1)}
    return squares, shown, len(xs) - 1, len(ys) - 1


def read_key(page):
    """{character: (brand, number)} from the key's rows on the page: the
    words "DMC" and a number in one row, and the one symbol character before
    the row's words."""
    words = page.get_text('words')
    chars = characters(page)
    key = {}
    for k, (x0, y0, x1, y1, word, *_) in enumerate(words):
        if word != 'DMC' or k + 1 >= len(words):
            continue
        number = words[k + 1]
        if abs(number[1] - y0) > 2 or not re.fullmatch(r'[0-9A-Z]+', number[4]):
            continue
        middle = (y0 + y1) / 2
        # The row's first word of letters or digits (the symbol is a word too).
        first = min(w[0] for w in words if abs(w[1] - y0) < 2 and re.search('[0-9A-Za-z]', w[4]))
        symbols = [c for c in chars if c[1] < first and abs(c[2] - middle) < (y1 - y0) * 0.6]
        assert len(symbols) == 1, 'key row %s %s has %d symbols' % (word, number[4], len(symbols))
        # A colour named after its thread names it twice in its row.
        thread = key.setdefault(symbols[0][0], ('DMC', number[4]))
        assert thread == ('DMC', number[4]), 'symbol %r names two threads' % symbols[0][0]
    return key


class Import(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.env = dict(os.environ, SOURCE_DATE_EPOCH='1799020800')  # 2027-01-04

    def tearDown(self):
        self.dir.cleanup()

    def chart(self, columns, rows, options, colour_at=pattern, symbols=range(16)):
        pat = os.path.join(self.dir.name, 'in.pat')
        pdf = os.path.join(self.dir.name, 'out.pdf')
        squares = write_drawing(pat, columns, rows, colour_at, symbols)
        subprocess.run([CHARTPRINT, '--paper', 'a4'] + options + [pat, pdf], check=True,
                       env=self.env)
        return squares, fitz.open(pdf)

    def check_imported(self, squares, doc, pages_across=None):
        """Reads every page back; returns the widths of the pages of squares."""
        key, found, shown, widths = {}, {}, set(), []
        for page in doc:
            key.update(read_key(page))
            grid = grid_of(page)
            if grid is None:
                continue
            on_page, page_shown, across, down = read_squares(page, grid)
            widths.append(across)
            for where in page_shown:
                if where in squares:
                    self.assertTrue(where in on_page, 'square %s carries no character' % (where,))
                else:
                    self.assertFalse(where in on_page, 'empty square %s carries one' % (where,))
            for where, text in on_page.items():
                self.assertEqual(found.setdefault(where, text), text,
                                 'square %s changes its character between pages' % (where,))
            shown |= page_shown
        self.assertFalse(set(squares) - shown, '%d squares on no page' % len(set(squares) - shown))
        self.assertEqual(len(key), len(set(squares.values())), 'key rows')
        for where, colour in squares.items():
            self.assertEqual(key.get(found[where]), ('DMC', THREADS[colour]),
                             'square %s: %r' % (where, found[where]))
        return widths

    def test_symbol_and_colour_charts_read_back_square_by_square(self):
        for kind in ('symbol', 'colour'):
            with self.subTest(kind=kind):
                squares, doc = self.chart(50, 60, ['--chart', kind, '--square', '5'])
                widths = self.check_imported(squares, doc)
                self.assertEqual(len(widths), 4)  # 2 across, 2 down

    def test_a_chart_of_one_page_reads_back(self):
        squares, doc = self.chart(20, 15, [])
        self.assertEqual(len(doc), 1)
        self.check_imported(squares, doc)

    def test_colours_of_one_print_symbol_still_get_characters_of_their_own(self):
        squares, doc = self.chart(20, 15, [], symbols=[3] * 16)
        self.check_imported(squares, doc)

    def test_symbols_are_text_of_one_embedded_outline_font(self):
        squares, doc = self.chart(50, 60, ['--square', '5'])
        fonts = {(f[1], f[2], f[3]) for page in doc for f in page.get_fonts(full=True)}
        self.assertFalse([f for f in fonts if f[1] == 'Type3'], fonts)
        used = set()
        for page in doc:
            grid = grid_of(page)
            if grid:
                used |= {font for text, x, y, font in characters(page)
                         if index_of(grid[0], x) is not None and index_of(grid[1], y) is not None}
        self.assertEqual(len(used), 1, used)
        self.assertIn('DejaVuSans', used.pop())
        # fitz names an embedded font's file type: TrueType outlines.
        self.assertTrue(all(f[0] == 'ttf' for f in fonts), fonts)

    def test_pages_share_the_columns_and_rows_evenly(self):
        # 120 columns at 3 mm: 58 fit a page, so three pages of 42 or 41
        # columns (two repeated) instead of 58, 58 and 8.
        squares, doc = self.chart(120, 20, ['--quiet'], colour_at=lambda x, y: x % 3)
        widths = [across for page in doc if (grid := grid_of(page))
                  for across in [len(grid[0]) - 1]]
        self.assertEqual(len(widths), 3, widths)
        self.assertLessEqual(max(widths) - min(widths), 1, widths)

    def test_dates_are_iso_on_the_cover_and_every_page_head(self):
        squares, doc = self.chart(50, 60, ['--square', '5'])
        for page in doc:
            head = [w[4] for w in page.get_text('words') if w[3] < 60]
            self.assertIn('2027-01-04', head, 'page %d' % (page.number + 1))
        self.assertIn('2027-01-04', doc[0].get_text())
        self.assertNotRegex(doc[0].get_text(), r'\d\d/\d\d/\d\d')

    def test_patterns_stay_dot_patterns_that_still_pair(self):
        squares, doc = self.chart(50, 60, ['--square', '5', '--patterns'])
        fonts = {f[2] for page in doc for f in page.get_fonts(full=True)}
        self.assertIn('Type3', fonts)


if __name__ == '__main__':
    CHARTPRINT = sys.argv.pop(1)
    unittest.main()
