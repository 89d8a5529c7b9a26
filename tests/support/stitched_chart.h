// A chart of another chart program, as the editor's tests open it: on a
// sheet of the editor's default size (100 across, 200 down, so the base
// view is the usual one), stitched in its two bottom rows. Twenty threads:
// 0-15 the standard sixteen colours, two crosses each (columns k of the two
// bottom rows), and 16-19 a shade off threads 0-3 with one cross each
// (column k of the bottom row), which the editor merges into those to reach
// sixteen colours. Beside the crosses: back stitches (one of a merged
// thread), part stitches, a knot, the cloth, a title, an author and an
// element the model does not know.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "common/chart_model.h"
#include "common/oxs.h"

namespace morva_test {

inline std::string stitched_chart() {
    static const char* const colours[20] = {"000000", "0000AA", "00AA00", "00AAAA", "AA0000",
                                            "AA00AA", "AA5500", "AAAAAA", "555555", "5555FF",
                                            "55FF55", "55FFFF", "FF5555", "FF55FF", "FFFF55",
                                            "FFFFFF", "040404", "0404AE", "04AE04", "04AEAE"};
    std::string palette =
        "<palette_item index=\"0\" number=\"cloth\" name=\"Aida\" "
        "color=\"F0E8D8\"/>\n";
    std::string crosses;
    for (int k = 0; k < 20; ++k) {
        palette += "<palette_item index=\"" + std::to_string(k + 1) + "\" number=\"DMC " +
                   std::to_string(100 + k) + "\" name=\"Thread " + std::to_string(k) +
                   "\" color=\"" + colours[k] + "\" strands=\"2\"/>\n";
        crosses += "<stitch x=\"" + std::to_string(k) + "\" y=\"199\" palindex=\"" +
                   std::to_string(k + 1) + "\"/>\n";
    }
    for (int k = 0; k < 16; ++k)
        crosses += "<stitch x=\"" + std::to_string(k) + "\" y=\"198\" palindex=\"" +
                   std::to_string(k + 1) + "\"/>\n";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<chart>\n"
           "<properties oxsversion=\"1.0\" software=\"elsewhere\" chartwidth=\"100\" "
           "chartheight=\"200\" charttitle=\"Pigs\" author=\"A. Stitcher\" "
           "stitchesperinch=\"16\" palettecount=\"20\"/>\n<palette>\n" +
           palette + "</palette>\n<fullstitches>\n" + crosses +
           "</fullstitches>\n<partstitches>\n"
           "<partstitch x=\"25\" y=\"199\" palindex1=\"3\" palindex2=\"0\" direction=\"2\" "
           "objecttype=\"halfstitch\"/>\n"
           "<partstitch x=\"26\" y=\"199\" palindex1=\"19\" palindex2=\"0\" direction=\"3\" "
           "objecttype=\"quarterstitch\"/>\n"
           "</partstitches>\n<backstitches>\n"
           "<backstitch x1=\"0\" y1=\"198\" x2=\"5\" y2=\"198\" palindex=\"1\"/>\n"
           "<backstitch x1=\"5\" y1=\"198\" x2=\"5.5\" y2=\"199.5\" palindex=\"18\"/>\n"
           "<backstitch x1=\"30\" y1=\"190\" x2=\"31\" y2=\"191\" palindex=\"4\"/>\n"
           "</backstitches>\n<ornaments_inc_knots_and_beads>\n"
           "<object x1=\"10.5\" y1=\"198.5\" palindex=\"5\" objecttype=\"knot\"/>\n"
           "</ornaments_inc_knots_and_beads>\n"
           "<commentboxes><box text=\"keep me\"/></commentboxes>\n</chart>\n";
}

// A chart file read with the common reader; a failed test when it is none.
inline morva::model::Chart read_chart_text(const std::string& text) {
    morva::model::Chart chart;
    morva::model::Report report;
    std::string error;
    EXPECT_TRUE(morva::oxs::read_text(text.data(), text.size(), chart, report, error)) << error;
    return chart;
}

}  // namespace morva_test
