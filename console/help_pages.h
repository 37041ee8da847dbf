// help_pages: the nine help pages shown for the answer "?" at the main
// prompt, kept as data.
//
// The pages explain the modes of the program (the forward reduction of a
// radiant and velocity to an orbit, the inverse prediction of a radiant from
// an orbit, the perihelion direction of an orbit table, and the dust trails
// of a parent comet's returns), show the fixed
// columns of the input files with column rulers, and give worked examples. The
// examples document the file layouts column for column: a point drawn in a
// ruler stands exactly where the passes look for it.
//
// The texts are pages of the catalogues (io/catalogue_ja.cpp,
// io/catalogue_en.cpp), in UTF-8 so that they can be read and edited; they
// reach the console in Shift-JIS through help_pages_sjis(), which converts
// them once. The examples are the same lines in both languages. Each text line is at most 78 columns of Shift-JIS (a
// kanji or full-width character counts two), so that with its leading blank no
// console line exceeds 79 columns.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue.h"

namespace kat::help {

// One page: its text lines in order, and whether the pause follows it.
// An empty text is an empty console line; any other text is shown as a
// free-form message, that is behind one blank.
struct Page {
    std::span<const std::string_view> lines;
    bool pause;
};

// The pages, Msg::help_page_1 to help_page_9.
inline constexpr int kPageCount = 9;

// The lines of a help page of the catalogue of `language` (UTF-8), split at
// its line ends; kept for the life of the program.
std::span<const std::string_view> page_lines(Language language, Msg page);

// The pages in order, with the lines of the classic Japanese ones.
inline const Page kPages[] = {
    {page_lines(Language::Japanese, Msg::help_page_1), true},
    {page_lines(Language::Japanese, Msg::help_page_2), true},
    {page_lines(Language::Japanese, Msg::help_page_3), true},
    {page_lines(Language::Japanese, Msg::help_page_4), true},
    {page_lines(Language::Japanese, Msg::help_page_5), true},
    {page_lines(Language::Japanese, Msg::help_page_6), true},
    {page_lines(Language::Japanese, Msg::help_page_7), true},
    {page_lines(Language::Japanese, Msg::help_page_8), true},
    {page_lines(Language::Japanese, Msg::help_page_9), false},
};

/* help_pages_sjis: the pages in the run's language in Shift-JIS (code page
   932), converted once on first use; element [p][k] is line k of page p + 1. */
const std::vector<std::vector<std::string>>& help_pages_sjis();

}  // namespace kat::help
