// The option-string parser: flags, values, lists, free arguments, its error
// numbers and tokens, its fixed limits and the usage line.
#include "getarg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

// A failed allocation returns null here instead of stopping the test program,
// so that the parser's own answer to it can be seen.
extern "C" const char* __asan_default_options() {
    // The address sanitizer's runtime looks this function up by its C name at startup.
    // OutOfMemoryEndsTheProgram depends on it: without the option the sanitizer would stop the
    // program before MyMalloc saw a null.
    return "allocator_may_return_null=1";
}

namespace {

// An argument vector exactly as long as the arguments, with no terminating
// null entry, so reading past it is caught by the address sanitizer.
class Arguments {
  public:
    // Copies all the words before taking any pointer. Growing texts_ moves its strings, and a
    // short string keeps its characters inside itself, so a pointer taken in the first loop could
    // dangle. The copies also give the parser writable text, as argv has.
    Arguments(std::initializer_list<const char*> words) {
        for (const char* w : words) texts_.emplace_back(w);
        vector_ = std::make_unique<char*[]>(texts_.size());
        for (std::size_t i = 0; i < texts_.size(); ++i) vector_[i] = texts_[i].data();
    }
    int argc() const { return static_cast<int>(texts_.size()); }
    char** argv() { return vector_.get(); }

  private:
    std::vector<std::string> texts_;
    std::unique_ptr<char*[]> vector_;
};

// The first word is the program's name in the usage line. After an option's letter, % makes it
// optional and ! mandatory; the same signs before a conversion letter say whether the value must
// convert. The last item stands for the free arguments.
const char* kChartscale = "Chartscale s%-Scale!d x%-XScale!d y%-YScale!d u%- d%- h%- GifFile!*s";

// The resize tool's variables.
struct Chart {
    int s_flag = 0, x_flag = 0, y_flag = 0, u_flag = 0, d_flag = 0, h_flag = 0;
    // The letter d stores 16 bits, so these have to be std::int16_t. The addresses go through
    // variable arguments, where the compiler checks no types.
    std::int16_t s = 0, x = 0, y = 0;
    int files = -1;
    char** file = nullptr;
    int parse(Arguments& a) {
        // The addresses must follow the control string's order: flag then value for s, x and y,
        // the flag alone for u, d and h, and last the count and position of the free arguments.
        return GAGetArgs(a.argc(), a.argv(), kChartscale, &s_flag, &s, &x_flag, &x, &y_flag, &y,
                         &u_flag, &d_flag, &h_flag, &files, &file);
    }
};

TEST(GetArgs, OptionsValuesAndFreeArguments) {
    Arguments a{"chartscale", "-s", "3", "-u", "-x", "-2", "in", "out"};
    Chart c;
    const char* before = "untouched";
    GAErrorToken = before;
    ASSERT_EQ(c.parse(a), ga_ok);
    EXPECT_EQ(GAErrorToken, before) << "success leaves the error token alone";
    EXPECT_EQ(c.s_flag, 1);
    EXPECT_EQ(c.s, 3);
    EXPECT_EQ(c.u_flag, 1);
    EXPECT_EQ(c.x_flag, 1);
    EXPECT_EQ(c.x, -2) << "a parameter may begin with -";
    EXPECT_EQ(c.y_flag, 0);
    EXPECT_EQ(c.files, 2);
    EXPECT_EQ(c.file, a.argv() + 6) << "the position in the vector, not a copy";
}

TEST(GetArgs, FlagTurnedOffWithTrailingDash) {
    Arguments a{"chartscale", "-u-", "in", "out"};
    Chart c;
    // Starts at 7 so that the 0 below proves the parser wrote the flag; an option that is not
    // given leaves its flag as it was.
    c.u_flag = 7;
    ASSERT_EQ(c.parse(a), ga_ok);
    EXPECT_EQ(c.u_flag, 0);
}

TEST(GetArgs, ErrorNumbersAndTokens) {
    // Case has to stay an aggregate: the words behind each initializer_list then live as long as
    // the cases array. With a constructor they would be gone after the initialization.
    struct Case {
        std::initializer_list<const char*> args;
        int error;
        int token;  // the argument GAErrorToken points at
    };
    // An option counts once, so its repetition is unknown. An option after free arguments is
    // reported at the first free argument, not at the option: index 1 for "in out -s 2". A failed
    // conversion points at the option and not at its value, so "-y z" gives index 4.
    const Case cases[] = {
        {{"p", "-s", "2", "-s", "3", "a", "b"}, ga_unknown_option, 3},  // the second -s
        {{"p", "-u", "-u", "a", "b"}, ga_unknown_option, 2},
        {{"p", "-q", "a"}, ga_unknown_option, 1},
        {{"p", "-", "a"}, ga_unknown_option, 1},
        {{"p", "in", "out", "-s", "2"}, ga_not_an_option, 1},
        {{"p", "-u", "in", "-d"}, ga_not_an_option, 2},
        {{"p", "-s", "two", "a", "b"}, ga_no_conversion, 1},
        {{"p", "-u", "-x", "3", "-y", "z"}, ga_no_conversion, 4},
        {{"p", "a", "b", "-s"}, ga_not_an_option, 1},
        {{"p", "-u", "-s"}, ga_no_conversion, 2},  // the value is missing
        {{"p", "-s5"}, ga_no_conversion, 1},       // nothing is read from -s5 itself
    };
    for (const Case& c : cases) {
        Arguments a(c.args);
        Chart chart;
        // Cleared so that a case which sets no token cannot pass on the one before it.
        GAErrorToken = nullptr;
        EXPECT_EQ(chart.parse(a), c.error) << *(c.args.begin() + c.token);
        // Compares addresses, not text: in the first case both -s read the same, and only the
        // address tells index 3 from index 1.
        EXPECT_EQ(GAErrorToken, a.argv()[c.token]) << *(c.args.begin() + c.token);
    }
}

TEST(GetArgs, ParametersComeFromTheFollowingArguments) {
    // -s5 is the option -s; its value is the next argument.
    Arguments a{"chartscale", "-s5", "3", "in", "out"};
    Chart c;
    ASSERT_EQ(c.parse(a), ga_ok);
    EXPECT_EQ(c.s, 3);
    EXPECT_EQ(c.files, 2);
    // Index 1 is -s5 and index 2 its value 3, so the free arguments start at 3.
    EXPECT_EQ(c.file, a.argv() + 3);
}

TEST(GetArgs, FreeArgumentsAfterListsAndValues) {
    // A list takes two addresses (count and array), so the free arguments'
    // count and position come after both.
    const char* control = "P l%-L!*d n%-N!d Rest!*s";
    Arguments a{"p", "-l", "1", "2", "-n", "4", "a", "b"};
    int l_flag = 0, n_flag = 0, l_count = 0, files = 0;
    void** l_values = nullptr;
    std::int16_t n = 0;
    char** file = nullptr;
    ASSERT_EQ(GAGetArgs(a.argc(), a.argv(), control, &l_flag, &l_count, &l_values, &n_flag, &n,
                        &files, &file),
              ga_ok);
    EXPECT_EQ(l_count, 2);
    EXPECT_EQ(n_flag, 1);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(files, 2);
    EXPECT_EQ(file, a.argv() + 6);
    // The parser allocates each number and the array that holds them, which ends with a null; the
    // caller frees both.
    for (void** v = l_values; *v != nullptr; ++v) std::free(*v);
    std::free(l_values);
}

TEST(GetArgs, OptionalParameterThatDoesNotConvert) {
    // The text is taken as the parameter and the variable left alone.
    Arguments a{"p", "-n", "many", "rest"};
    int flag = 0, files = 0;
    std::int16_t n = 42;
    char** file = nullptr;
    ASSERT_EQ(GAGetArgs(a.argc(), a.argv(), "P n%-N%d Rest!*s", &flag, &n, &files, &file), ga_ok);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(n, 42);
    EXPECT_EQ(files, 1);
    EXPECT_STREQ(file[0], "rest");

    // Here the option is the last word. The vector has no null entry, so the parser has to notice
    // the missing value from argc alone.
    Arguments end{"p", "-n"};
    ASSERT_EQ(GAGetArgs(end.argc(), end.argv(), "P n%-N%d Rest!*s", &flag, &n, &files, &file),
              ga_ok);
    EXPECT_EQ(n, 42);
    EXPECT_EQ(files, 0);
}

TEST(GetArgs, MandatoryOptionMissing) {
    Arguments a{"p", "-a", "1"};
    int a_flag = 0, b_flag = 0;
    std::int16_t a_value = 0;
    ASSERT_EQ(GAGetArgs(a.argc(), a.argv(), "P a%-A!d b!-", &a_flag, &a_value, &b_flag),
              ga_missing_option);
    // The missing option is nowhere in the vector, so the token is compared as text and not by
    // address.
    EXPECT_STREQ(GAErrorToken, "-b");
    EXPECT_EQ(a_value, 1) << "what was parsed before the error stays";
}

TEST(GetArgs, ConversionLetters) {
    struct Values {
        // Lower-case number letters store 16 bits and upper-case ones 32, f a float and F a
        // double. The values need those widths: 65535 is the largest for 16 unsigned bits, and
        // 4000000000 does not fit a signed 32-bit integer.
        std::int16_t d = 0;
        std::uint16_t u = 0, x = 0, o = 0;
        std::int32_t D = 0;
        std::uint32_t U = 0, X = 0, O = 0;
        float f = 0;
        double F = 0;
        const char* s = nullptr;
    } v;
    int flags[11] = {};
    Arguments a{"p",   "-d",      "-5",   "-u",         "65535", "-x",    "ff", "-o",  "17",
                "-D",  "-100000", "-U",   "4000000000", "-X",    "fffff", "-O", "777", "-f",
                "1.5", "-F",      "2.25", "-s",         "text",  "-z",    "9"};
    // The unknown letter q follows %, so its value may fail to convert: "9" is taken and the parse
    // goes on. The eleven slots of flags serve d to s, and z shares slot 0, as no flag is checked
    // here.
    const char* control =
        "P d%-V!d u%-V!u x%-V!x o%-V!o D%-V!D U%-V!U X%-V!X O%-V!O f%-V!f "
        "F%-V!F s%-V!s z%-V%q";
    std::int16_t untouched = 3;
    ASSERT_EQ(
        GAGetArgs(a.argc(), a.argv(), control, &flags[0], &v.d, &flags[1], &v.u, &flags[2], &v.x,
                  &flags[3], &v.o, &flags[4], &v.D, &flags[5], &v.U, &flags[6], &v.X, &flags[7],
                  &v.O, &flags[8], &v.f, &flags[9], &v.F, &flags[10], &v.s, &flags[0], &untouched),
        ga_ok);
    EXPECT_EQ(v.d, -5);
    EXPECT_EQ(v.u, 65535);
    EXPECT_EQ(v.x, 0xff);
    EXPECT_EQ(v.o, 017);
    EXPECT_EQ(v.D, -100000);
    EXPECT_EQ(v.U, 4000000000u);
    EXPECT_EQ(v.X, 0xfffffu);
    EXPECT_EQ(v.O, 0777u);
    EXPECT_FLOAT_EQ(v.f, 1.5f);
    EXPECT_DOUBLE_EQ(v.F, 2.25);
    EXPECT_STREQ(v.s, "text");
    EXPECT_EQ(untouched, 3) << "an unknown letter never converts";
}

// Frees what the parser allocated for one list.
void free_list(void** values, bool cells) {
    // Numeric lists have a block for each value, so cells is true for them; for string lists only
    // the array is freed. The loop needs the closing null.
    for (void** v = values; cells && *v != nullptr; ++v) std::free(*v);
    std::free(values);
}

TEST(GetArgs, Lists) {
    const char* control = "P l%-Vals%*d m!-Names!*s e%-E%*D";
    // The counts start at -1 so that a count of 0 is known to have been written.
    int l_flag = 0, m_flag = 0, e_flag = 0, l_count = -1, m_count = -1, e_count = -1;
    void** l_values = nullptr;
    void** m_values = nullptr;
    void** e_values = nullptr;
    auto parse = [&](Arguments& a) {
        return GAGetArgs(a.argc(), a.argv(), control, &l_flag, &l_count, &l_values, &m_flag,
                         &m_count, &m_values, &e_flag, &e_count, &e_values);
    };
    // A numeric list takes "-5" and stops at "-m", which does not convert.
    Arguments a{"p", "-l", "1", "-5", "-m", "n1", "n2", "-e", "free"};
    ASSERT_EQ(parse(a), ga_ok);
    ASSERT_EQ(l_count, 2);
    EXPECT_EQ(*static_cast<std::int16_t*>(l_values[0]), 1);
    EXPECT_EQ(*static_cast<std::int16_t*>(l_values[1]), -5);
    EXPECT_EQ(l_values[2], nullptr);
    ASSERT_EQ(m_count, 2);
    EXPECT_STREQ(static_cast<char*>(m_values[1]), "n2");
    EXPECT_EQ(m_values[2], nullptr);
    EXPECT_EQ(e_count, 0) << "free does not convert; the last token is an option, so it is ignored";
    // An empty optional list still gets an array, holding just the null, and it has to be freed
    // like the others.
    EXPECT_EQ(e_values[0], nullptr);
    free_list(l_values, true);
    free_list(m_values, false);
    free_list(e_values, true);

    Arguments empty{"p", "-l", "7", "-m"};
    EXPECT_EQ(parse(empty), ga_empty_list);
    EXPECT_STREQ(GAErrorToken, "-m");
    EXPECT_EQ(m_count, 0);
    // Lists read before the error stay allocated, so a failed parse is cleaned up too. -e is not
    // given this time, and e_values was already freed above.
    free_list(l_values, true);
    free_list(m_values, false);
}

TEST(GetArgs, FreeArgumentsOnly) {
    Arguments a{"picconv", "in.gif", "out.pat"};
    int help = 5, files = 0;
    char** file = nullptr;
    ASSERT_EQ(GAGetArgs(a.argc(), a.argv(), "Picconv h%- GifFile!*s", &help, &files, &file), ga_ok);
    // Without -h the flag is not even set to 0, so callers have to initialize their flags.
    EXPECT_EQ(help, 5);
    EXPECT_EQ(files, 2);
    EXPECT_EQ(file, a.argv() + 1);
}

TEST(GetArgs, FixedTablesAreNeverOverrun) {
    // A control string of 1024 bytes or more.
    std::string long_control = "P " + std::string(1022, 'a');
    Arguments a{"p"};
    // "P " and 1022 letters make 1024 characters, one too many. The next call's 1023 characters
    // are the longest accepted.
    EXPECT_EQ(GAGetArgs(a.argc(), a.argv(), long_control.c_str()), ga_control_too_long);
    EXPECT_EQ(GAGetArgs(a.argc(), a.argv(), long_control.substr(0, 1023).c_str()), ga_ok);
    EXPECT_EQ(GAGetArgs(a.argc(), a.argv(), ""), ga_ok) << "nothing read past an empty one";

    // 101 addresses: 50 options with one value each, and one more flag.
    std::string many = "P";
    for (int i = 0; i < 50; ++i) many += std::string(" ") + static_cast<char>('A' + i) + "%-V%d";
    // The string is about 355 characters, well under the length limit, so it is the address count
    // that fails: 50 x 2 + 1 = 101. No addresses are passed, so the parser must refuse before it
    // uses one.
    EXPECT_EQ(GAGetArgs(a.argc(), a.argv(), (many + " z%-").c_str()), ga_too_many_addresses);

    // 101 values for one list; 100 are taken.
    std::vector<std::string> words = {"p", "-l"};
    for (int i = 0; i < 101; ++i) words.push_back(std::to_string(i));
    // Built once words is complete, since adding to words may move the strings.
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    int flag = 0, count = 0;
    void** values = nullptr;
    EXPECT_EQ(
        GAGetArgs(static_cast<int>(argv.size()), argv.data(), "P l%-L%*d", &flag, &count, &values),
        ga_too_many_values);
    EXPECT_STREQ(GAErrorToken, "-l");
    // One argument less leaves out the last value, "100", so the list has exactly the 100 values 0
    // to 99.
    EXPECT_EQ(GAGetArgs(static_cast<int>(argv.size()) - 1, argv.data(), "P l%-L%*d", &flag, &count,
                        &values),
              ga_ok);
    EXPECT_EQ(count, 100);
    free_list(values, true);
}

TEST(GetArgs, OutOfMemoryEndsTheProgram) {
    // EXPECT_EXIT runs the call in a child process, so its exit does not end the tests. The
    // pattern is tied to the end of the output only, so a sanitizer warning may come before the
    // message.
    EXPECT_EXIT(MyMalloc(static_cast<std::size_t>(-1) / 2), ::testing::ExitedWithCode(2),
                "Not enough memory, exit.\n$");
}

TEST(GetArgs, Messages) {
    // Relies on the error numbers running without a gap from ga_ok to ga_too_many_values; one
    // added after the last needs a new bound here.
    for (int error = ga_ok; error <= ga_too_many_values; ++error) {
        ::testing::internal::CaptureStderr();
        GAPrintErrMsg(error);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "\nThere is an error in the command line...\n")
            << "the same line whatever the error: " << error;
    }

    struct Case {
        const char* control;
        const char* usage;
    };
    // Brackets mark an optional option, so -a, given with !, has none. Low|High names two values,
    // each with its own letter, and an option's list gets "..." after its name, while the free
    // arguments' name is printed plain.
    const Case cases[] = {
        {kChartscale,
         "Usage: Chartscale [-s Scale] [-x XScale] [-y YScale] [-u] [-d] [-h] GifFile\n"},
        {"Picconv h%- GifFile!*s", "Usage: Picconv [-h] GifFile\n"},
        {"Prog a!-Low|High!d!d l%-Val!*d", "Usage: Prog -a Low High [-l Val...]\n"},
        {"Prog", "Usage: Prog\n"},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        GAPrintHowTo(c.control);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.usage);
    }
}

}  // namespace
