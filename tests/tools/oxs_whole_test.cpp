// An OXS chart read whole into the chart model and written from it: every
// stitch kind, blends, brands, the cloth, what the model does not know kept
// as it came; our output as a reader that takes palette items by their place
// in the file sees it; what cannot be read, counted.
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>

#include "common/chart_model.h"
#include "common/oxs.h"

namespace {

namespace model = morva::model;
namespace oxs = morva::oxs;

// A chart of another program, 3 squares across and 2 down, with a stitch of
// every kind and the parts the model does not know.
const char kEveryKind[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<chart>
<format comments01="made elsewhere"/>
<properties oxsversion="1.0" software="elsewhere" chartwidth="3" chartheight="2" charttitle="Every kind" author="A. Stitcher" copyright="(c) 2026" instructions="Two strands" stitchesperinch="16" stitchesperinch_y="18" fontname="Chart Symbols" palettecount="3" designer_note="keep me"/>
<palette>
<palette_item index="0" number="cloth" name="Aida antique" color="F0E0D0"/>
<palette_item index="1" number="DMC    310" name="DMC 310 Black" color="000000" strands="2" bsstrands="1" symbol="88" blendcolor="nil" printcolor="010101"/>
<palette_item index="2" number="ANC  403" name="Black" color="111111" symbol="&#x2605;" fontname="Other Symbols"/>
<palette_item index="3" number="Madeira 0813" name="" color="0000FF" blendcolor="FF0000" blendnumber="DMC 321" blendname="Red" strands="x"/>
</palette>
<fullstitches>
<stitch x="2" y="1" palindex="3"/>
<stitch x="0" y="0" palindex="1"/>
<stitch x="1" y="0" palindex="2"/>
<stitch x="2" y="0" palindex="0"/>
</fullstitches>
<partstitches>
<partstitch x="0" y="1" palindex1="1" palindex2="2" direction="2"/>
<partstitch x="1" y="1" palindex1="2" palindex2="0" direction="2" objecttype="halfstitch"/>
<partstitch x="1" y="1" palindex1="3" palindex2="0" direction="3" objecttype="quarterstitch"/>
<partstitch x="2" y="0" palindex1="1" palindex2="0" direction="4" objecttype="petitestitch"/>
</partstitches>
<backstitches>
<backstitch x1="0" y1="0" x2="1.5" y2="0.5" palindex="1" objecttype="backstitch" sequence="1"/>
<backstitch x1="3" y1="2" x2="0" y2="2" palindex="2" objecttype="straightstitch"/>
</backstitches>
<ornaments_inc_knots_and_beads>
<object x1="1.5" y1="0.5" palindex="2" objecttype="knot"/>
<object x1="0.25" y1="1.75" palindex="3" objecttype="bead" size="2.5mm"/>
<object x1="3" y1="2" palindex="1" objecttype="charm"/>
</ornaments_inc_knots_and_beads>
<commentboxes><box text="a &amp; b"/></commentboxes>
</chart>
)";

// Reads an OXS text that must be readable. Without a report from the caller the counts go to a
// local that is dropped. The check is an EXPECT, since a googletest ASSERT cannot stand in a
// function that returns a value, so after a failure the caller goes on with whatever the chart
// holds.
model::Chart read_chart(const std::string& text, oxs::Report* report = nullptr) {
    model::Chart chart;
    oxs::Report unused;
    std::string error;
    EXPECT_TRUE(oxs::read_text(text.data(), text.size(), chart, report ? *report : unused, error))
        << error;
    return chart;
}

TEST(OxsWhole, EveryPartOfTheChartIsRead) {
    oxs::Report report;
    const model::Chart chart = read_chart(kEveryKind, &report);
    // The message may take the first line of an empty list: googletest evaluates what is streamed
    // after a check only when the check fails, and then there is a line.
    EXPECT_TRUE(report.lines("").empty()) << report.lines("")[0];
    EXPECT_EQ(chart.columns, 3);
    EXPECT_EQ(chart.rows, 2);
    EXPECT_EQ(chart.title, "Every kind");
    EXPECT_EQ(chart.author, "A. Stitcher");
    EXPECT_EQ(chart.copyright, "(c) 2026");
    EXPECT_EQ(chart.instructions, "Two strands");
    EXPECT_EQ(chart.symbol_font, "Chart Symbols");
    EXPECT_EQ(chart.extra_properties, (model::Attributes{{"designer_note", "keep me"}}));
    EXPECT_EQ(chart.fabric, (model::Fabric{16, 18, {0xF0, 0xE0, 0xD0}, "Aida antique", {}}));

    // Four palette items make three threads, as item 0 is the cloth. So palindex n names threads[n
    // - 1] in all that follows, and 0 names no thread.
    ASSERT_EQ(chart.threads.size(), 3u);
    const model::Thread& black = chart.threads[0];
    EXPECT_EQ(black.brand, "DMC");
    EXPECT_EQ(black.number, "310");
    EXPECT_EQ(black.name, "Black");  // the number it began with taken off
    EXPECT_EQ(black.strands, 2);
    EXPECT_EQ(black.back_strands, 1);
    // A symbol of digits is a decimal code point: 88 is 'X'. The next thread gives the character
    // itself, through an XML reference, and is read to a code point just the same.
    EXPECT_EQ(black.symbol, U'X');
    EXPECT_EQ(black.symbol_font, "");  // the chart's
    EXPECT_FALSE(black.blend);
    EXPECT_EQ(black.extra, (model::Attributes{{"printcolor", "010101"}}));
    const model::Thread& anchor = chart.threads[1];
    EXPECT_EQ(model::label(anchor), "Anchor 403 Black");
    EXPECT_EQ(anchor.symbol, U'\u2605');
    EXPECT_EQ(anchor.symbol_font, "Other Symbols");
    const model::Thread& blend = chart.threads[2];
    EXPECT_EQ(model::label(blend), "Madeira 0813");
    ASSERT_TRUE(blend.blend);
    EXPECT_EQ(*blend.blend, (model::Blend{"DMC", "321", "Red", {0xFF, 0, 0}}));
    EXPECT_EQ(blend.strands, 0);  // unreadable: kept as it came
    EXPECT_EQ(blend.extra, (model::Attributes{{"strands", "x"}}));

    // y from the top row, the top row first; the cloth is no stitch.
    EXPECT_EQ(chart.crosses, (std::vector<model::Cross>{{0, 0, 0}, {1, 0, 1}, {2, 1, 2}}));
    using K = model::PartKind;
    using C = model::Corner;
    // The first partstitch carries two threads and becomes two three-quarter stitches in opposite
    // corners: direction 2 puts palindex1 (thread 0) top right and palindex2 (thread 1) bottom
    // left. The others have palindex2 0 and give one stitch. For the quarter and the petite the
    // direction picks the corner, 3 bottom right and 4 bottom left; for the half, direction 2
    // gives the slash.
    EXPECT_EQ(chart.part_stitches,
              (std::vector<model::PartStitch>{{0, 1, K::three_quarter, C::top_right, 0},
                                              {0, 1, K::three_quarter, C::bottom_left, 1},
                                              {1, 1, K::half_slash, C::top_left, 1},
                                              {1, 1, K::quarter, C::bottom_right, 2},
                                              {2, 0, K::petite, C::bottom_left, 0}}));
    // Ends are held in half squares, so 1.5 and 0.5 become 3 and 1, and the chart's corner 3, 2
    // becomes 6, 4. An end on the outer edge still belongs to the chart, and a line keeps its
    // direction. The objects below stay in squares with their fraction, as 0.25 is no half square.
    EXPECT_EQ(chart.back_stitches,
              (std::vector<model::BackStitch>{{0, 0, 3, 1, 0, model::LineKind::back},
                                              {6, 4, 0, 4, 1, model::LineKind::straight}}));
    ASSERT_EQ(chart.objects.size(), 3u);
    EXPECT_EQ(chart.objects[0], (model::Object{1.5, 0.5, 1, model::ObjectKind::knot, "knot", {}}));
    EXPECT_EQ(chart.objects[1],
              (model::Object{0.25, 1.75, 2, model::ObjectKind::bead, "bead", {{"size", "2.5mm"}}}));
    EXPECT_EQ(chart.objects[2].kind, model::ObjectKind::other);
    // Each unknown element is held with the name of the element it followed, empty for the one
    // that came first, and with its XML unchanged, down to the escaped ampersand.
    EXPECT_EQ(chart.unknown_elements,
              (std::vector<model::Element>{
                  {"", "<format comments01=\"made elsewhere\"/>"},
                  {"ornaments_inc_knots_and_beads", "<commentboxes><box text=\"a &amp; b\"/></commentboxes>"}}));
}

// Written and read again: the same chart, stitch by stitch; written again,
// the same text.
TEST(OxsWhole, WrittenAndReadBackIsTheSameChart) {
    // Charts are compared, not our text with the first one: reading evens out spacing such as "DMC
    // 310", so the two texts differ, while the second writing must repeat the first.
    const model::Chart chart = read_chart(kEveryKind);
    const std::string text = oxs::write_text(chart);
    const model::Chart back = read_chart(text);
    EXPECT_EQ(back, chart) << text;
    EXPECT_EQ(oxs::write_text(back), text);
    // The peers' words: brand and number in `number`, the name apart, the
    // symbol as a code point, the cloth as item 0.
    EXPECT_NE(text.find("<palette_item index=\"0\" number=\"cloth\" name=\"Aida antique\" "
                        "color=\"F0E0D0\"/>"),
              std::string::npos);
    // Here "ANC  403" has lost its second space, and the star given as hexadecimal 2605 is written
    // as decimal 9733, the same code point. The sought text stops before the tag closes, so more
    // attributes may follow.
    EXPECT_NE(text.find("<palette_item index=\"2\" number=\"ANC 403\" name=\"Black\" "
                        "color=\"111111\" symbol=\"9733\" fontname=\"Other Symbols\""),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("stitchesperinch=\"16\" stitchesperinch_y=\"18\""), std::string::npos);
}

// What a reader that takes palette items by their place in the file (and
// palindex as such a place) finds at each square of our output.
std::map<std::pair<int, int>, std::string> by_position(const std::string& text) {
    // Parsed with pugixml alone: our own reader goes by the index attribute, so it would find the
    // right thread even where places and indexes disagree.
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(text.c_str()));
    std::vector<std::string> items;
    // Filled in file order without looking at the index, so items[n] is the n-th item counted from
    // 0, the cloth when that is written first.
    for (pugi::xml_node item : document.child("chart").child("palette").children("palette_item"))
        items.push_back(std::string(item.attribute("number").value()) + "|" +
                        item.attribute("color").value());
    std::map<std::pair<int, int>, std::string> squares;
    for (pugi::xml_node stitch : document.child("chart").child("fullstitches").children("stitch")) {
        const std::size_t place = stitch.attribute("palindex").as_uint();
        // EXPECT does not stop the function, so the place is tested again before it is used; a
        // palindex past the end shows as "?" in the map.
        EXPECT_LT(place, items.size());
        squares[{stitch.attribute("x").as_int(), stitch.attribute("y").as_int()}] =
            place < items.size() ? items[place] : "?";
    }
    return squares;
}

// The expected maps name threads, not palindexes: the checks leave open which place a thread gets,
// and ask that the place a stitch names holds its thread.
TEST(OxsWhole, PalettePlacesAreTheIndexesStitchesName) {
    // A chart whose indexes have gaps (as our older charts had) and an item
    // out of order: written, the items are 1..n in order.
    const std::string gaps = R"(<chart><properties chartwidth="3" chartheight="1"/><palette>
<palette_item index="0" number="cloth" color="FFFFFF"/>
<palette_item index="9" number="DMC 321" color="C72B3B"/>
<palette_item index="2" number="DMC 310" color="000000"/>
<palette_item index="5" number="DMC 666" color="E31D42"/></palette><fullstitches>
<stitch x="0" y="0" palindex="2"/><stitch x="1" y="0" palindex="5"/><stitch x="2" y="0" palindex="9"/>
</fullstitches></chart>)";
    const std::string text = oxs::write_text(read_chart(gaps));
    EXPECT_EQ(by_position(text), (std::map<std::pair<int, int>, std::string>{
                                     {{0, 0}, "DMC 310|000000"},
                                     {{1, 0}, "DMC 666|E31D42"},
                                     {{2, 0}, "DMC 321|C72B3B"}}));

    // A drawing whose squares use colours 3, 7 and 12 only.
    morva::drawing::Drawing drawing;
    drawing.header = morva::drawing::editor_default_header();
    drawing.header.columns = 3;
    drawing.header.rows = 2;
    morva::drawing::set_name(drawing.header, 3, "DMC 310 Black");
    morva::drawing::set_name(drawing.header, 7, "Anchor 403");
    drawing.header.palette[3] = 0;
    drawing.header.palette[7] = morva::drawing::rgb(63, 0, 0);
    drawing.header.palette[12] = morva::drawing::rgb(0, 0, 63);
    // Record rows count from the bottom: with 2 rows, the record at y 0 is expected at y 1 and
    // those at y 1 at y 0. A palindex copied from the colour number would name a wrong item or
    // none, as the palette has just three threads. Colour 12 gives an empty number, hence
    // "|0000FF".
    drawing.records = {{0, 0, 3}, {1, 1, 7}, {2, 1, 12}};
    EXPECT_EQ(by_position(oxs::write_text(drawing, "t")),
              (std::map<std::pair<int, int>, std::string>{{{0, 1}, "DMC 310|000000"},
                                                           {{1, 0}, "ANC 403|FF0000"},
                                                           {{2, 0}, "|0000FF"}}));
}

// What the model cannot hold is skipped and counted; the rest is read.
TEST(OxsWhole, UnreadableStitchesAndItemsAreCounted) {
    const std::string text = R"(<chart><properties chartwidth="2" chartheight="2"/><palette>
<palette_item index="1" number="DMC 310" color="000000"/>
<palette_item index="2" number="DMC 321" color="red"/><colour/></palette>
<partstitches><partstitch x="0" y="0" palindex1="1" direction="5"/>
<partstitch x="2" y="0" palindex1="1" direction="1"/>
<partstitch x="1" y="1" palindex1="1" direction="1" objecttype="loop"/>
<partstitch x="1" y="1" palindex1="7" palindex2="0" direction="1"/>
<partstitch x="0" y="0" palindex1="1" direction="1"/></partstitches>
<backstitches><backstitch x1="0.3" y1="0" x2="1" y2="1" palindex="1"/>
<backstitch x1="0" y1="0" x2="2.5" y2="1" palindex="1"/>
<backstitch x1="0" y1="0" x2="1" y2="1" palindex="0"/>
<backstitch x1="0" y1="0" x2="2" y2="2" palindex="1"/></backstitches>
<ornaments_inc_knots_and_beads><object x1="2.5" y1="0" palindex="1" objecttype="knot"/>
<object x1="nan" y1="0" palindex="1" objecttype="knot"/><object x1="1" y1="1" palindex="1"/>
</ornaments_inc_knots_and_beads></chart>)";
    oxs::Report report;
    // Stitches and items that cannot be held do not make the reading fail: read_chart still
    // expects success, and the losses show in the report alone.
    const model::Chart chart = read_chart(text, &report);
    EXPECT_EQ(chart.threads.size(), 1u);
    EXPECT_EQ(report.unreadable_threads, 2);  // a colour "red", an item not a palette_item
    EXPECT_EQ(chart.part_stitches.size(), 1u);
    EXPECT_EQ(chart.back_stitches.size(), 1u);
    EXPECT_EQ(chart.objects.size(), 1u);
    // Four part stitches: direction 5, x 2 in a chart 2 wide, an unknown objecttype, a palindex
    // with no item. Three back stitches: an end at 0.3, which is no half square, an end at 2.5
    // beyond the edge, the cloth as thread. Two objects: x at 2.5 and at "nan". An object without
    // an objecttype is read.
    EXPECT_EQ(report.unreadable_parts, 4 + 3 + 2);
}

// Colour, strands and the rest keep their defaults. The arguments must not be null, as they are
// assigned to strings.
model::Thread thread(const char* brand, const char* number, const char* name) {
    model::Thread thread;
    thread.brand = brand;
    thread.number = number;
    thread.name = name;
    return thread;
}

TEST(ChartModel, BrandsNumbersAndLabels) {
    // A text as a file gives it, the brand and number it splits into, and how the two are written
    // again. ANC and anchor both become Anchor and go out as ANC. Where the first word is no known
    // brand the whole text is the number, as with "my colour".
    const struct {
        const char* text;
        const char* brand;
        const char* number;
        const char* file_number;
    } cases[] = {
        {"DMC    310", "DMC", "310", "DMC 310"},  {"ANC  403", "Anchor", "403", "ANC 403"},
        {"anchor 403", "Anchor", "403", "ANC 403"}, {"Cosmo 2500", "Cosmo", "2500", "Cosmo 2500"},
        {"B5200", "", "B5200", "B5200"},           {"my colour", "", "my colour", "my colour"},
        {"DMC Ecru", "DMC", "Ecru", "DMC Ecru"},   {"", "", "", ""},
    };
    for (const auto& c : cases) {
        std::string brand;
        std::string number;
        model::split_brand(c.text, brand, number);
        EXPECT_EQ(brand, c.brand) << c.text;
        EXPECT_EQ(number, c.number) << c.text;
        EXPECT_EQ(model::file_number(brand, number), c.file_number) << c.text;
    }
    EXPECT_EQ(model::label(thread("Anchor", "403", "")), "Anchor 403");
    // The name repeats the number but for its case, so the label leaves it out.
    EXPECT_EQ(model::label(thread("DMC", "Ecru", "ecru")), "DMC Ecru");
    EXPECT_EQ(model::label(thread("", "", "Black")), "Black");

    std::vector<model::Thread> key = {thread("DMC", "3100", ""),  thread("", "", "Mine"),
                                      thread("Anchor", "10", ""), thread("DMC", "310", ""),
                                      thread("DMC", "B5200", ""), thread("Anchor", "9", "")};
    std::sort(key.begin(), key.end(), model::comes_before);
    std::vector<std::string> labels;
    for (const model::Thread& each : key) labels.push_back(model::label(each));
    // The thread without a brand comes last, though an empty text would sort first. Within a brand
    // the numbers go by value, 9 before 10 and 310 before 3100, with B5200 after the plain ones.
    EXPECT_EQ(labels, (std::vector<std::string>{"Anchor 9", "Anchor 10", "DMC 310", "DMC 3100",
                                                "DMC B5200", "Mine"}));
}

// A drawing as a chart and back: the same drawing; threads named after
// their colour names where those name a thread.
TEST(ChartModel, DrawingThroughTheModelIsTheSameDrawing) {
    morva::drawing::Drawing drawing;
    drawing.header = morva::drawing::tool_default_header();
    drawing.header.columns = 4;
    drawing.header.rows = 3;
    morva::drawing::set_name(drawing.header, 2, "DMC 310 Black");
    morva::drawing::set_name(drawing.header, 5, "dmc 666 odd case");
    drawing.records = {{0, 0, 2}, {3, 2, 5}, {1, 1, 15}, {2, 0, 9}};
    const model::Chart chart = model::from_drawing(drawing, "t");
    // One thread for each of the four colours used; colour 2 becomes thread 0 and colour 5 thread
    // 1, which is what the cross below names.
    ASSERT_EQ(chart.threads.size(), 4u);
    EXPECT_EQ(chart.threads[0].brand, "DMC");
    EXPECT_EQ(chart.threads[0].name, "Black");
    EXPECT_EQ(chart.threads[1].name, "dmc 666 odd case");  // kept whole: it comes back so
    EXPECT_EQ(chart.crosses.front(), (model::Cross{3, 0, 1}));  // the top row first
    morva::drawing::Drawing back;
    model::Report report;
    model::to_drawing(chart, back, report);
    // The colours must return to their old numbers, although the chart holds them as threads 0 to
    // 3. Entries that no square uses are not compared.
    for (int colour : {2, 5, 9, 15}) {
        EXPECT_EQ(back.header.palette[colour], drawing.header.palette[colour]);
        EXPECT_EQ(back.header.patno[colour], drawing.header.patno[colour]);
        EXPECT_EQ(morva::drawing::name_of(back.header, colour),
                  morva::drawing::name_of(drawing.header, colour));
    }
    EXPECT_EQ(back.records.size(), 4u);
    EXPECT_TRUE(report.lines("").empty());
}

}  // namespace
