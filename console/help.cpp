// The help pages shown for the answer "?" at the main prompt.
#include <array>
#include <string>
#include <vector>

#include "catalogue.h"
#include "help_pages.h"
#include "kat.h"
#include "sjis.h"

namespace kat {

namespace help {

std::span<const std::string_view> page_lines(Language language, Msg page) {
    // One list of lines per page and language, made on first use.
    static const auto lines = [] {
        std::array<std::array<std::vector<std::string_view>, help::kPageCount>, 2> all;
        for (Language l : {Language::Japanese, Language::English}) {
            for (int p = 0; p < help::kPageCount; ++p) {
                std::string_view text = catalogue_text(l, static_cast<Msg>(static_cast<int>(Msg::help_page_1) + p));
                auto& out = all[l == Language::English][static_cast<size_t>(p)];
                for (;;) {
                    const std::size_t end = text.find('\n');
                    out.push_back(text.substr(0, end));
                    if (end == std::string_view::npos) break;
                    text.remove_prefix(end + 1);
                }
            }
        }
        return all;
    }();
    return lines[language == Language::English][static_cast<size_t>(static_cast<int>(page) - static_cast<int>(Msg::help_page_1))];
}

const std::vector<std::vector<std::string>>& help_pages_sjis() {
    static const auto pages = [] {
        std::array<std::vector<std::vector<std::string>>, 2> out;
        for (Language l : {Language::Japanese, Language::English}) {
            for (int p = 0; p < help::kPageCount; ++p) {
                std::vector<std::string>& lines = out[l == Language::English].emplace_back();
                for (std::string_view text : page_lines(l, static_cast<Msg>(static_cast<int>(Msg::help_page_1) + p)))
                    lines.push_back(sjis::from_utf8(text));
            }
        }
        return out;
    }();
    return pages[language() == Language::English];
}

}  // namespace help

/* show_help_pages: shows the nine help pages on the console.
   Given:     console  the text console (its typed lines answer the pauses)
   Returned:  true after the last page; false when the input ended at a pause
              (the paused line is then ended and nothing else is shown)
   Notes:     1. Every text line is a free-form message (one blank, the text);
                 an empty text is an empty line without the blank.
              2. Pages 1 to 8 end with the pause " Enterで続き :", written
                 without a line end; one typed line is then read and ignored,
                 whatever it holds, so that a stray answer (even "0" or "?")
                 only turns the page.
              3. The banner line before page 1 is the dialogue's. */
bool show_help_pages(Console& console) {
    const auto& pages = help::help_pages_sjis();
    for (size_t p = 0; p < pages.size(); ++p) {
        for (const std::string& text : pages[p]) {
            if (text.empty())
                console.write("\n");
            else
                say(console, text);
        }
        if (help::kPages[p].pause) {
            console.write(tr(Msg::help_pause));
            std::string ignored;
            if (!console.read_line(ignored)) {
                console.write("\n");  // end the paused line, as at the prompt
                return false;
            }
        }
    }
    return true;
}

}  // namespace kat
