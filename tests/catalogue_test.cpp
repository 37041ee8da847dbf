// The catalogues of the console's texts: the choice of the language from the
// environment, every text in both languages with the same places and within
// the console's columns, the places filled in their order, and a pass whose
// messages come out in English while its output file stays the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "catalogue.h"
#include "help_pages.h"
#include "kat.h"
#include "memory_io.h"
#include "sjis.h"

namespace {

using kat::Language;
using kat::Msg;

// The language chosen from a set of variables (absent ones unset).
Language chosen(const std::map<std::string, std::string>& vars) {
    return kat::language_from_environment([&](const char* name) -> const char* {
        auto it = vars.find(name);
        return it == vars.end() ? nullptr : it->second.c_str();
    });
}

TEST(Catalogue, LanguageFromTheEnvironment) {
    const Language ja = Language::Japanese, en = Language::English;
    struct Case {
        std::map<std::string, std::string> vars;
        Language expected;
    } cases[] = {
        {{}, ja},                                            // nothing set: the classic program
        {{{"LANG", "C"}}, ja},
        {{{"LANG", "POSIX"}}, ja},
        {{{"LANG", "C.UTF-8"}}, ja},
        {{{"LANG", ""}}, ja},                                // empty is unset
        {{{"LANG", "ja_JP.UTF-8"}}, ja},
        {{{"LANG", "ja_JP.SJIS"}}, ja},
        {{{"LANG", "en_US.UTF-8"}}, en},
        {{{"LANG", "de_DE.UTF-8"}}, en},                     // another language: English
        {{{"LANG", "fr_FR@euro"}}, en},
        {{{"LC_ALL", "en_GB.UTF-8"}, {"LANG", "ja_JP.UTF-8"}}, en},  // LC_ALL first
        {{{"LC_ALL", "C"}, {"LANG", "en_US.UTF-8"}}, ja},
        {{{"LC_MESSAGES", "ja_JP.UTF-8"}, {"LANG", "en_US.UTF-8"}}, ja},  // then LC_MESSAGES
        {{{"LC_ALL", ""}, {"LC_MESSAGES", "en_US.UTF-8"}, {"LANG", "ja_JP"}}, en},
        {{{"LANGUAGE", "en"}, {"LANG", "ja_JP.UTF-8"}}, en},  // LANGUAGE over the locale
        {{{"LANGUAGE", "ja:en"}, {"LANG", "en_US.UTF-8"}}, ja},
        {{{"LANGUAGE", "fr:de:ja"}, {"LANG", "en_US.UTF-8"}}, ja},  // its first known language
        {{{"LANGUAGE", "fr"}, {"LANG", "ja_JP.UTF-8"}}, en},  // only others: English
        {{{"LANGUAGE", "en_US"}}, ja},                       // ignored without a locale...
        {{{"LANGUAGE", "en"}, {"LANG", "C.UTF-8"}}, ja},     // ...or with the C locale
        {{{"LANGUAGE", ":"}, {"LANG", "ja_JP.UTF-8"}}, ja},  // empty entries: the locale decides
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const auto& [k, v] : c.vars) shown += k + "=" + v + " ";
        EXPECT_EQ(chosen(c.vars), c.expected) << shown;
    }
}

TEST(Catalogue, LanguageNamedByTheOption) {
    const struct {
        const char* name;
        std::optional<Language> expected;
    } cases[] = {{"ja", Language::Japanese}, {"EN", Language::English}, {"en", Language::English},
                 {"jp", std::nullopt},       {"", std::nullopt},        {"english", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(kat::language_named(c.name), c.expected) << c.name;
}

// The places {1}..{9} of a text, in the set of their numbers.
std::set<char> places(std::string_view text) {
    std::set<char> out;
    for (std::size_t k = 0; k + 2 < text.size(); ++k)
        if (text[k] == '{' && text[k + 1] >= '1' && text[k + 1] <= '9' && text[k + 2] == '}') out.insert(text[k + 1]);
    return out;
}

// `text` without each occurrence of the `pieces`.
std::string without(std::string text, std::initializer_list<std::string_view> pieces) {
    for (std::string_view p : pieces)
        for (std::size_t at; (at = text.find(p)) != std::string::npos;) text.erase(at, p.size());
    return text;
}

// The width of a console line of Shift-JIS bytes, places left out: one
// column per byte (a kanji takes two bytes and two columns, a half-width
// katakana one and one).
std::size_t columns(std::string_view sjis_line) {
    return without(std::string(sjis_line), {"{1}", "{2}", "{3}", "{4}", "{5}", "{6}", "{7}", "{8}", "{9}"}).size();
}

// The help pages keep every line within 78 columns behind the blank of a
// message, a 79-column console line: each line of a text is held to that.
constexpr std::size_t kConsoleColumns = 79;

TEST(Catalogue, EveryTextInBothLanguagesWithTheSamePlaces) {
    for (int k = 0; k < kat::kMsgCount; ++k) {
        const Msg id = static_cast<Msg>(k);
        const std::string_view ja = kat::catalogue_text(Language::Japanese, id);
        const std::string_view en = kat::catalogue_text(Language::English, id);
        EXPECT_FALSE(ja.empty()) << "Japanese text " << k;
        EXPECT_FALSE(en.empty()) << "English text " << k;
        EXPECT_EQ(places(ja), places(en)) << "text " << k << ": " << ja << " / " << en;
        EXPECT_NO_THROW(kat::sjis::from_utf8(ja)) << "text " << k;
        // English texts are ASCII, so that every console shows them, but for
        // the Greek letters of the table headers (as the files have them).
        for (unsigned char c : without(std::string(en), {"ω", "Ω", "λ", "β"}))
            EXPECT_LT(c, 0x80) << "text " << k << ": " << en;
    }
}

// The lines of a text in Shift-JIS.
std::vector<std::string> sjis_lines(Language language, Msg id) {
    return kat::testing::split_fields(kat::sjis::from_utf8(kat::catalogue_text(language, id)), '\n');
}

// The classic messages that were already one longer line (the terminal wraps
// them), kept byte for byte.
const std::set<Msg> kClassicLongMessages = {Msg::model_value,          Msg::repeated_output, Msg::long_lines,
                                            Msg::bad_utf8_line,        Msg::trail_needs_keywords,
                                            Msg::trail_bad_input,      Msg::trail_stopped,
                                            Msg::answer_does_not_fit};

TEST(Catalogue, EveryLineWithinTheConsoleColumns) {
    for (int k = 0; k < kat::kMsgCount; ++k) {
        const Msg id = static_cast<Msg>(k);
        std::size_t widest_ja = 0;
        for (const std::string& line : sjis_lines(Language::Japanese, id)) {
            widest_ja = std::max(widest_ja, columns(line) + 1);
            if (!kClassicLongMessages.count(id)) {
                EXPECT_LE(columns(line) + 1, kConsoleColumns) << "text " << k << ": " << kat::sjis::to_utf8(line);
            }
        }
        // An English line no wider than the console, or than the Japanese
        // text when that one is wider.
        for (const std::string& line : sjis_lines(Language::English, id))
            EXPECT_LE(columns(line) + 1, std::max(kConsoleColumns, widest_ja)) << "text " << k << ": " << line;
    }
}

// Sets the language for one test and puts Japanese back after it.
struct InLanguage {
    explicit InLanguage(Language l) { kat::set_language(l); }
    ~InLanguage() { kat::set_language(Language::Japanese); }
};

TEST(Catalogue, PlacesFilledInTheirOrder) {
    InLanguage ja(Language::Japanese);
    // The values are Shift-JIS bytes taken as they are, a '{' or '}' of a
    // second byte included ("ー" is 0x81 0x5B, "＝" 0x81 0x81; "ソ" 0x83 0x7B
    // has the byte of '{').
    const std::string sjis_name = kat::sjis::from_utf8("ソ{1}.txt");
    EXPECT_EQ(kat::sjis::to_utf8(kat::tr(Msg::empty_input, {sjis_name})), "入力ファイルが空です: ソ{1}.txt");
    EXPECT_EQ(kat::sjis::to_utf8(kat::tr(Msg::line_problem, {"a.txt", "12", "X"})), "ファイル a.txt 12 行目: X");
    // A missing value leaves its place empty.
    EXPECT_EQ(kat::sjis::to_utf8(kat::tr(Msg::line_problem, {"a.txt"})), "ファイル a.txt  行目: ");
    InLanguage en(Language::English);
    EXPECT_EQ(kat::tr(Msg::line_problem, {"a.txt", "12", "X"}), "File a.txt, line 12: X");
}

// A forward pass of one meteor and one line that is not a number.
struct EnglishPass {
    kat::testing::MemoryConsole console;
    kat::testing::MemoryFiles files;
    kat::RunStatus status;
    explicit EnglishPass(Language l) {
        InLanguage in(l);
        files.files["m.txt"] = kat::testing::sjis_file(
            {"ENH= 139.7 36.8 100", "  ID     DATE     UT   Co.Rad(2000) SD  VG ",
             "NQAP01 19830103 172135 229.1  48.1  .3 44.8", "NQAP02 19831303 172135 229.1  48.1  .3 44.8"});
        status = kat::run_pass(console, files, "m.txt");
    }
};

TEST(Catalogue, PassMessagesInEnglishOutputFileUnchanged) {
    const EnglishPass en(Language::English), ja(Language::Japanese);
    EXPECT_EQ(en.files.files.at("m.kat"), ja.files.files.at("m.kat"));
    EXPECT_EQ(en.status, ja.status);
    EXPECT_EQ(en.console.errors,
              " File m.txt, line 4: month out of range (1 to 12): columns 12-13 \"13\"\n"
              " Summary: m.txt lines read 4, results 1, copied 2, data lines without a result 1"
              " (the first: line 4)\n");
    EXPECT_EQ(kat::sjis::to_utf8(ja.console.errors),
              " ファイル m.txt 4 行目: 月の値が範囲外です（1 から 12）: 12-13 カラム \"13\"\n"
              " 集計: m.txt 読んだ行 4、結果の行 1、そのまま写した行 2、結果のないデータ行 1（最初は 4 行目）\n");
}

}  // namespace

namespace {

// The examples of the help pages (their lines of ASCII only: tables,
// rulers, keyword lines) are the same lines in both languages, so that an
// English page points at the same columns.
TEST(Catalogue, HelpExamplesTheSameInBothLanguages) {
    for (int p = 0; p < kat::help::kPageCount; ++p) {
        const Msg page = static_cast<Msg>(static_cast<int>(Msg::help_page_1) + p);
        const std::string en(kat::catalogue_text(Language::English, page));
        for (const std::string& line : kat::testing::split_fields(std::string(kat::catalogue_text(Language::Japanese, page)), '\n')) {
            const bool ascii = std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
            if (ascii && line.find_first_not_of(' ') != std::string::npos) {
                EXPECT_NE(en.find(line), std::string::npos) << "page " << p + 1 << ": " << line;
            }
        }
    }
}

TEST(Catalogue, HelpPagesAndPauseInEnglish) {
    InLanguage en(Language::English);
    kat::testing::MemoryConsole console({"?", "", "", "", "", "", "", "", "", ""});
    kat::testing::MemoryFiles files;
    EXPECT_EQ(kat::run_dialogue(console, files), kat::RunStatus::Ok);
    EXPECT_TRUE(console.shown.starts_with(" File name  0:manual data entry  ?:help  :")) << console.shown;
    EXPECT_NE(console.shown.find(" [Cautions for TKA]\n"), std::string::npos);
    std::size_t pauses = 0;
    for (std::size_t at = 0; (at = console.shown.find(" Enter to continue :", at)) != std::string::npos; ++at) ++pauses;
    EXPECT_EQ(pauses, 8u);
    EXPECT_NE(console.shown.find(" 1)The first line of the input file must begin with \"TRAIL\"."), std::string::npos);
    // Nothing of the Japanese pages.
    EXPECT_EQ(console.shown.find(kat::sjis::from_utf8("輻射点")), std::string::npos);
}

}  // namespace

namespace {

// The string literals of a C++ source that hold a byte beyond ASCII, with
// their line numbers; comments are left out.
std::vector<std::pair<int, std::string>> non_ascii_literals(const std::string& src) {
    std::vector<std::pair<int, std::string>> out;
    int line = 1;
    for (std::size_t k = 0; k < src.size(); ++k) {
        const char c = src[k];
        if (c == '\n') ++line;
        if (c == '/' && k + 1 < src.size() && src[k + 1] == '/') {
            k = src.find('\n', k) - 1;  // the line end is counted next
        } else if (c == '/' && k + 1 < src.size() && src[k + 1] == '*') {
            const std::size_t end = src.find("*/", k + 2);
            if (end == std::string::npos) break;  // an unclosed comment: nothing more to read
            line += static_cast<int>(std::count(src.begin() + static_cast<long>(k), src.begin() + static_cast<long>(end), '\n'));
            k = end + 1;
        } else if (c == '\'') {
            k = src.find('\'', k + (src[k + 1] == '\\' ? 3 : 2));  // a character literal
        } else if (c == '"') {
            std::string text;
            for (++k; k < src.size() && src[k] != '"'; ++k) {
                if (src[k] == '\\') text += src[k++];
                text += src[k];
            }
            if (std::any_of(text.begin(), text.end(), [](char ch) { return static_cast<unsigned char>(ch) >= 0x80; }))
                out.emplace_back(line, text);
        }
    }
    return out;
}

TEST(Catalogue, FindsTheLiteralsItLooksFor) {
    const auto found = non_ascii_literals("// \"コメント\"\n/* \"コメント\" */ x = '\"';\ny = \"文字\\\"列\"; z = \"ascii\";\n");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].first, 3);
    EXPECT_EQ(found[0].second, "文字\\\"列");
}

// Japanese text of the layers above the core lives in the catalogues only,
// but for the texts of the output files (their table headers and the result
// records of the classic inverse pass), which stay what they are in every
// language.
TEST(Catalogue, NoJapaneseConsoleTextOutsideTheCatalogues) {
    const std::set<std::pair<std::string, std::string>> file_texts = {
        // The table headers of apparent values (ZKAT), of corrected values
        // and of the LB table.
        {"console/manual_entry.cpp", "  ID     DATE     UT   AppRad(2000) SD  Vo    a    e     q     ω    Ω     i"},
        {"formats/orbit_table.cpp", "  ID     DATE     UT   Co.Rad(2000) SD  VG    a    e     q     ω    Ω     i"},
        {"formats/perihelion_records.cpp", "ID   DATE(UT)  Co.Rad(2000) VG    a    e     q     ω    Ω     i    λ    β"},
        // The records the inverse pass writes in place of results.
        {"formats/inverse_records.cpp", "近日点距離 q が 0 以下のため計算できません。"},
        {"formats/inverse_records.cpp", "離心率 e が負のため計算できません。"},
        {"formats/inverse_records.cpp", "ω Ω i の絶対値が 10000 を超えているため計算できません。"},
        {"formats/inverse_records.cpp", "  以下の結果は正しくない可能性があります。"},
        {"formats/inverse_records.cpp", "彗星の近日点が地球軌道より外側です。"},
        {"formats/inverse_records.cpp", "彗星の遠日点が地球軌道より内側です。"},
        {"formats/inverse_records.cpp", "３行目に彗星軌道近日点での輻射点を出力します。"},
        {"formats/inverse_records.cpp", "３行目に彗星軌道遠日点での輻射点を出力します。"},
        {"formats/inverse_records.cpp", " AU  0.2 AU 以内の極小がありません。"},
    };
    namespace fs = std::filesystem;
    for (const char* layer : {"app", "console", "formats", "modes", "io"}) {
        for (const auto& entry : fs::directory_iterator(fs::path(KAT_SOURCE_DIR) / layer)) {
            const std::string name = std::string(layer) + "/" + entry.path().filename().string();
            const std::string ext = entry.path().extension().string();
            if ((ext != ".cpp" && ext != ".h") || name.starts_with("io/catalogue_")) continue;
            std::ifstream f(entry.path(), std::ios::binary);
            const std::string src((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
            for (const auto& [line, text] : non_ascii_literals(src))
                if (!file_texts.count({name, text}))
                    ADD_FAILURE() << name << ":" << line << ": \"" << text << "\" belongs in the catalogues (io/catalogue_*.cpp)";
        }
    }
}

}  // namespace
