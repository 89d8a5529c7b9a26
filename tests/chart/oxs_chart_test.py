#!/usr/bin/python3
"""chartprint of an OXS chart read back with MuPDF: every thread in the key,
sorted by brand and number, with its strands and its part stitches, back
stitch length, knots and beads; the back stitches drawn on the page as line
segments, in the thread's colour on the colour chart and in one dark line
style per thread on the symbol chart.

Usage: oxs_chart_test.py CHARTPRINT
"""
import os
import subprocess
import sys
import tempfile
import unittest

import fitz

CHARTPRINT = None

# 20 threads of two brands, written out of order; thread k's colour.
THREADS = [('DMC %d' % (300 + k), 'Colour %d' % k) if k % 2 else ('ANC %d' % (900 - k), '')
           for k in range(20)]


def colour(k):
    return (k * 12 % 256, 255 - k * 12, (k * 57) % 256)


def write_chart(path):
    """12 x 10 squares, every thread in full crosses; part stitches of each
    kind; back stitches in threads 0 (red) and 1 (blue); a knot and a bead."""
    items = ['<palette_item index="0" number="cloth" name="cloth" color="FFFFFF"/>']
    for k, (number, name) in enumerate(THREADS):
        rgb = (255, 0, 0) if k == 0 else (0, 0, 255) if k == 1 else colour(k)
        items.append('<palette_item index="%d" number="%s" name="%s" color="%02X%02X%02X" '
                     'strands="%d"/>' % (k + 1, number, name, rgb[0], rgb[1], rgb[2], 1 + k % 3))
    crosses = ['<stitch x="%d" y="%d" palindex="%d"/>' % (x, y, (x + y * 12) % 20 + 1)
               for y in range(6) for x in range(12)]
    parts = ['<partstitch x="1" y="8" palindex1="3" palindex2="0" direction="1"/>',
             '<partstitch x="2" y="8" palindex1="4" palindex2="0" direction="1" '
             'objecttype="halfstitch"/>',
             '<partstitch x="3" y="8" palindex1="5" palindex2="0" direction="3" '
             'objecttype="quarterstitch"/>',
             '<partstitch x="4" y="8" palindex1="6" palindex2="0" direction="2" '
             'objecttype="petitestitch"/>']
    backs = ['<backstitch x1="%g" y1="7" x2="%g" y2="7" palindex="1" objecttype="backstitch"/>'
             % (x, x + 1) for x in range(10)]
    backs += ['<backstitch x1="0" y1="%g" x2="0.5" y2="%g" palindex="2" objecttype="backstitch"/>'
              % (y / 2, y / 2 + 0.5) for y in range(4)]
    objects = ['<object x1="8.5" y1="8.5" palindex="7" objecttype="knot"/>',
               '<object x1="10" y1="9" palindex="8" objecttype="bead"/>']
    with open(path, 'w') as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n<chart>\n'
                '<properties oxsversion="1.0" chartwidth="12" chartheight="10" '
                'charttitle="Twenty" stitchesperinch="14"/>\n'
                '<palette>\n%s\n</palette>\n<fullstitches>\n%s\n</fullstitches>\n'
                '<partstitches>\n%s\n</partstitches>\n<backstitches>\n%s\n</backstitches>\n'
                '<ornaments_inc_knots_and_beads>\n%s\n</ornaments_inc_knots_and_beads>\n</chart>\n'
                % ('\n'.join(items), '\n'.join(crosses), '\n'.join(parts), '\n'.join(backs),
                   '\n'.join(objects)))


def print_chart(directory, kind):
    source = os.path.join(directory, 'twenty.oxs')
    write_chart(source)
    out = os.path.join(directory, kind + '.pdf')
    run = subprocess.run([CHARTPRINT, '--chart', kind, source, out], capture_output=True,
                         text=True)
    if run.returncode != 0:
        raise AssertionError(run.stderr)
    return fitz.open(out)


def key_rows(page):
    """The key's rows as lists of words from the brand on, top to bottom,
    from its heading on."""
    words = page.get_text('words')
    heading = [w for w in words if w[4] == 'Brand']
    rows = {}
    for w in words:
        if heading and w[1] >= heading[0][1] - 1 and w[0] >= heading[0][0] - 1:
            rows.setdefault(round(w[3]), []).append(w)
    return [[w[4] for w in sorted(row, key=lambda w: w[0])] for _, row in sorted(rows.items())]


def segments(page, rgb=None):
    """Straight line segments drawn on the page, with the stroke colour `rgb`
    (0..1 channels) when given: (path, start, end)."""
    found = []
    for path in page.get_drawings():
        if rgb is not None and (path.get('color') is None or
                                any(abs(a - b) > 0.01 for a, b in zip(path['color'], rgb))):
            continue
        for item in path['items']:
            if item[0] == 'l':
                found.append((path, item[1], item[2]))
    return found


class OxsChart(unittest.TestCase):
    def test_key_lists_every_thread_by_brand_and_number(self):
        with tempfile.TemporaryDirectory() as directory:
            document = print_chart(directory, 'symbol')
            page = document[0]
            rows = key_rows(page)
            self.assertEqual(rows[0][:4], ['Brand', 'Number', 'Name', 'Strands'])
            body = rows[1:]
            self.assertEqual(len(body), 20)
            # Anchor's threads first, by number, then DMC's.
            numbers = [(r[0], int(r[1])) for r in body]
            expected = sorted(('Anchor' if n.startswith('ANC') else 'DMC', int(n.split()[1]))
                              for n, _ in THREADS)
            self.assertEqual(numbers, expected)
            by_number = {r[1]: r for r in body}
            # DMC 301 (thread 1): its name and 2 strands; ANC 900 (thread 0)
            # 1 strand and ten squares of back stitch, 1.8 cm on 14-count.
            self.assertEqual(by_number['301'][2:5], ['Colour', '1', '2'])
            self.assertEqual(by_number['900'][2], '1')
            self.assertIn('1.8', by_number['900'])
            for heading in ('Part', 'Back', 'Knots', 'Beads', 'Skeins'):
                self.assertIn(heading, rows[0])

    def test_back_stitches_are_lines_in_the_thread_colour(self):
        with tempfile.TemporaryDirectory() as directory:
            document = print_chart(directory, 'colour')
            page = document[0]
            red = segments(page, (1, 0, 0))
            blue = segments(page, (0, 0, 1))
            self.assertGreaterEqual(len(red), 10)
            self.assertGreaterEqual(len(blue), 4)
            # The red ones lie on one line, across ten squares.
            self.assertEqual(len({round(start.y, 1) for _, start, _ in red[:10]}), 1)

    def test_back_stitches_are_dark_lines_of_a_style_a_thread_on_the_symbol_chart(self):
        with tempfile.TemporaryDirectory() as directory:
            document = print_chart(directory, 'symbol')
            page = document[0]
            styles = set()
            for path, _, _ in segments(page):
                dark = path.get('color') is not None and max(path['color']) < 0.1
                if dark and path.get('lineCap') and path.get('width', 0) > 0.5:
                    styles.add(path.get('dashes'))
            self.assertGreaterEqual(len(styles), 2, styles)


if __name__ == '__main__':
    CHARTPRINT = sys.argv.pop(1)
    unittest.main()
