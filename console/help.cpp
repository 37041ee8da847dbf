// The help pages shown for the answer "?" at the main prompt.
#include <string>
#include <vector>

#include "catalogue.h"
#include "help_pages.h"
#include "kat.h"
#include "sjis.h"

namespace kat {

namespace help {

const std::vector<std::vector<std::string>>& help_pages_sjis() {
    static const std::vector<std::vector<std::string>> pages = [] {
        std::vector<std::vector<std::string>> out;
        for (const Page& page : kPages) {
            std::vector<std::string>& lines = out.emplace_back();
            for (std::string_view text : page.lines) lines.push_back(sjis::from_utf8(text));
        }
        return out;
    }();
    return pages;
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
