// catalogue: the choice of the language and the Shift-JIS form of the texts.
#include "catalogue.h"

#include <array>
#include <atomic>
#include <cctype>
#include <string>
#include <vector>

#include "sjis.h"

namespace kat {

// Serves the console's texts by Msg in the run's language, with the places {1} to {9} filled on
// request. Both language tables are turned from UTF-8 into Shift-JIS at the first tr call and then
// kept; the language itself is one atomic value that tr reads at each call. So set_language acts
// on the next lookup, while references handed out earlier stay valid. language_named and
// language_from_environment merely work out a Language; the caller must pass it to set_language.
std::string_view japanese_text(Msg id);  // catalogue_ja.cpp
std::string_view english_text(Msg id);   // catalogue_en.cpp

namespace {

std::atomic<Language> run_language{Language::Japanese};

// Every text of one language in Shift-JIS, converted on first use.
std::vector<std::string> converted(Language language) {
    std::vector<std::string> out;
    out.reserve(kMsgCount);
    // Pushed in the order of the Msg values, because tr uses the value itself as the index.
    for (int k = 0; k < kMsgCount; ++k) out.push_back(sjis::from_utf8(catalogue_text(language, static_cast<Msg>(k))));
    return out;
}

std::string lower(std::string_view s) {
    std::string t(s);
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
}

// The language part of a locale or LANGUAGE entry: "ja_JP.UTF-8" -> "ja".
std::string language_part(std::string_view locale) {
    return lower(locale.substr(0, locale.find_first_of("_.@")));
}

bool is_c_locale(std::string_view locale) {
    return locale == "POSIX" || locale == "C" || locale.starts_with("C.") || locale.starts_with("C@");
}

}  // namespace

std::string_view catalogue_text(Language language, Msg id) {
    return language == Language::English ? english_text(id) : japanese_text(id);
}

const std::string& tr(Msg id) {
    // A function-local static: the first call converts both languages, and threads arriving
    // meanwhile wait. The order, Japanese at 0 and English at 1, must match the comparison used as
    // the index below.
    static const std::array<std::vector<std::string>, 2> texts = {converted(Language::Japanese),
                                                                  converted(Language::English)};
    return texts[run_language.load(std::memory_order_relaxed) == Language::English][static_cast<int>(id)];
}

std::string tr(Msg id, std::initializer_list<std::string_view> values) {
    const std::string& text = tr(id);
    std::string out;
    out.reserve(text.size() + 32);
    for (std::size_t k = 0; k < text.size(); ++k) {
        // The second byte of a Shift-JIS character may be 0x7B or 0x7D
        // ('{', '}'): a double-byte character is copied whole.
        if (sjis::is_lead_byte(static_cast<unsigned char>(text[k])) && k + 1 < text.size()) {
            out += text[k];
            out += text[++k];
            continue;
        }
        // "{2}" gives n = 1, the second value; "{0}" and a lone brace are copied as they stand.
        // Inserted values are not scanned, so a "{1}" inside a file name stays.
        if (text[k] == '{' && k + 2 < text.size() && text[k + 1] >= '1' && text[k + 1] <= '9' && text[k + 2] == '}') {
            const std::size_t n = static_cast<std::size_t>(text[k + 1] - '1');
            if (n < values.size()) out += values.begin()[n];
            k += 2;
            continue;
        }
        out += text[k];
    }
    return out;
}

void set_language(Language language) { run_language.store(language); }

Language language() { return run_language.load(); }

std::optional<Language> language_named(std::string_view name) {
    const std::string n = lower(name);
    if (n == "ja") return Language::Japanese;
    if (n == "en") return Language::English;
    return std::nullopt;
}

Language language_from_environment(const std::function<const char*(const char*)>& env) {
    std::string_view locale;
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = env(var);
        if (v && *v) {
            locale = v;
            break;
        }
    }
    if (locale.empty() || is_c_locale(locale)) return Language::Japanese;
    if (const char* list = env("LANGUAGE"); list && *list) {
        std::string_view rest = list;
        bool named = false;  // a non-empty entry was seen
        while (!rest.empty()) {
            const std::size_t colon = rest.find(':');
            const std::string part = language_part(rest.substr(0, colon));
            if (part == "ja") return Language::Japanese;
            if (part == "en") return Language::English;
            // "fr:de" names just other languages and gives English; ":" has empty entries alone,
            // so the locale decides.
            named = named || !part.empty();
            rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
        }
        if (named) return Language::English;
    }
    return language_part(locale) == "ja" ? Language::Japanese : Language::English;
}

}  // namespace kat
