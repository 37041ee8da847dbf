// kat: the console tool for meteor astronomers. This file only reads the
// command line and hands over to the dialogue of the library.
#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "catalogue.h"
#include "command_line.h"
#include "console.h"
#include "files.h"
#include "kat.h"
#include "shower_pass.h"
#include "sjis.h"

namespace {

// What the command line asks for.
struct CommandLine {
    kat::ConsoleEncoding encoding = kat::ConsoleEncoding::Auto;
    std::optional<kat::Language> language;  // --lang; the environment's when absent
    std::vector<std::string> files;
    kat::PassOptions pass;  // jobs: the number of cores unless --jobs names it
    std::optional<kat::ShowerOptions> showers;  // --showers: the files are result files to associate
    std::string shower_list;                    // --shower-list
    bool help = false;
    bool version = false;
    std::string error;  // the first usage error (typed bytes included); empty when none
    bool show_usage = false;  // the usage text follows the error
};

/* parse: the whole command line, before anything is shown, so that "-h"
   is written in the encoding a later --console-encoding names.
   Given:     the arguments after the program name
   Returned:  the request; a usage error is the first one found
   Notes:     --console-encoding takes its value after "=" or as the next
              argument, in any case; "--" ends the options; --version takes no
              FILE. */
CommandLine parse(const std::vector<std::string>& args) {
    CommandLine c;
    auto usage_error = [&](std::string text, bool with_usage) {
        if (!c.error.empty()) return;
        c.error = std::move(text);
        c.show_usage = with_usage;
    };
    c.pass.jobs = std::max(1u, std::thread::hardware_concurrency());
    bool options_done = false;
    const std::size_t argc = args.size();
    // An option given as NAME or as NAME=VALUE.
    auto is_option = [](std::string_view a, std::string_view name) {
        return a == name || (a.starts_with(name) && a.size() > name.size() && a[name.size()] == '=');
    };
    // The value of an option: after its "=", or the next argument (i moves on
    // to it); a usage error when there is none.
    auto value = [&](std::string_view a, std::size_t& i, const char* missing) -> std::optional<std::string_view> {
        const std::size_t eq = a.find('=');
        if (eq != std::string_view::npos) return a.substr(eq + 1);
        if (i + 1 < argc) return std::string_view(args[++i]);
        usage_error(missing, false);
        return std::nullopt;
    };
    for (std::size_t i = 0; i < argc; ++i) {
        std::string_view a = args[i];
        if (options_done || a.size() < 2 || a[0] != '-') {
            c.files.emplace_back(a);
        } else if (a == "--") {
            options_done = true;
        } else if (a == "-h" || a == "--help") {
            c.help = true;
        } else if (a == "--version") {
            c.version = true;
        } else if (is_option(a, "--console-encoding")) {
            const std::optional<std::string_view> v = value(a, i, "kat: --console-encoding needs a value (sjis or utf-8)\n");
            if (!v) continue;
            if (std::optional<kat::ConsoleEncoding> e = kat::console_encoding_named(*v)) {
                c.encoding = *e;
            } else {
                usage_error("kat: unknown console encoding '" + std::string(*v) + "' (use sjis or utf-8)\n", false);
            }
        } else if (is_option(a, "--showers")) {
            const std::string_view v = a.size() > 9 ? a.substr(10) : std::string_view();
            c.showers = kat::shower_options_named(v);
            if (!c.showers)
                usage_error("kat: --showers takes sh, d or h, and a threshold after ':' (sh:0.2), not '" +
                                std::string(v) + "'\n", false);
        } else if (is_option(a, "--shower-list")) {
            const std::optional<std::string_view> v = value(a, i, "kat: --shower-list needs the file of a shower list\n");
            if (v) c.shower_list = *v;
        } else if (is_option(a, "--lang")) {
            const std::optional<std::string_view> v = value(a, i, "kat: --lang needs a value (ja or en)\n");
            if (!v) continue;
            if (std::optional<kat::Language> l = kat::language_named(*v)) {
                c.language = *l;
            } else {
                usage_error("kat: unknown language '" + std::string(*v) + "' (use ja or en)\n", false);
            }
        } else if (is_option(a, "--jobs")) {
            const std::optional<std::string_view> v = value(a, i, "kat: --jobs needs a number of threads (1 to 256)\n");
            if (!v) continue;
            // A whole number from 1 to 256, digits only.
            unsigned n = 0;
            const bool digits = !v->empty() && v->size() <= 3 &&
                                std::all_of(v->begin(), v->end(), [](char ch) { return ch >= '0' && ch <= '9'; });
            if (digits) n = static_cast<unsigned>(std::stoul(std::string(*v)));
            if (n < 1 || n > 256) {
                usage_error("kat: --jobs takes a number of threads from 1 to 256, not '" + std::string(*v) + "'\n", false);
            } else {
                c.pass.jobs = n;
            }
        } else {
            usage_error("kat: unknown option '" + std::string(a) + "'\n\n", true);
        }
    }
    if (c.showers && !c.help && c.files.empty())
        usage_error("kat: --showers needs the result files to associate (NAME.kat, NAME.lb)\n", false);
    if (!c.showers && !c.shower_list.empty()) usage_error("kat: --shower-list is for --showers\n", false);
    if (c.showers) {
        c.showers->list = c.shower_list;
        c.showers->jobs = c.pass.jobs;
    }
    if (c.version && !c.help && !c.files.empty())
        usage_error("kat: --version takes no file name ('" + c.files.front() + "')\n", false);
    return c;
}

/* run: the command line (the arguments after the program name), then the
   passes over the named files or the dialogue. Exit status 0 when everything
   was done, 1 when a file could not be processed or text for the console was
   lost, 2 for a usage error. */
int run(const std::vector<std::string>& args) {
    const CommandLine cl = parse(args);
    kat::set_language(cl.language.value_or(
        kat::language_from_environment([](const char* name) -> const char* { return std::getenv(name); })));
    int status = 0;
    std::unique_ptr<kat::Console> console;
    try {
        console = kat::make_system_console(cl.encoding);
        // A Japanese run shows both languages, as it always did.
        std::string usage = kat::tr(kat::Msg::usage);
        if (kat::language() == kat::Language::Japanese)
            usage = kat::sjis::from_utf8(kat::catalogue_text(kat::Language::English, kat::Msg::usage)) + "\n" + usage;
        if (!cl.error.empty()) {
            console->error(console->typed_to_sjis(cl.error));
            if (cl.show_usage) console->error(usage);
            status = 2;
        } else if (cl.help) {
            console->write(usage);
        } else if (cl.version) {
            console->write(std::string("kat ") + KAT_VERSION + "\n");
        } else {
            auto fs = kat::make_system_files();
            const kat::RunStatus s = cl.showers         ? kat::run_shower_association(*console, *fs, cl.files, *cl.showers)
                                     : cl.files.empty() ? kat::run_dialogue(*console, *fs, cl.pass)
                                                        : kat::run_files(*console, *fs, cl.files, cl.pass);
            status = static_cast<int>(s);
        }
    } catch (const std::exception& e) {
        if (!console) {
            std::fprintf(stderr, "kat: internal error: %s\n", e.what());
            return 1;
        }
        console->error(std::string("kat: internal error: ") + e.what() + "\n");
        status = 1;
    }
    // Text the console could not take (standard output on a full disk, a
    // pipe closed by its reader) is an error of the run.
    if (console && console->failed()) {
        console->error("kat: cannot write to " + console->failure() + "\n");
        if (status == 0) status = 1;
    }
    return status;
}

}  // namespace

// Windows hands over its UTF-16 command line (linked with -municode), so that
// file names in any script arrive whole; elsewhere the arguments are bytes.
#ifdef _WIN32
int wmain(int argc, wchar_t** argv) { return run(kat::command_line_arguments(argc, argv)); }
#else
int main(int argc, char** argv) { return run(kat::command_line_arguments(argc, argv)); }
#endif
