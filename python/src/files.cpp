// files: the three fixed-column file layouts (forward .kat, inverse .tka,
// perihelion .lb) read into dicts of columns and written from them, through
// the reader and the writer of the console program's file passes: the records
// of RecordReader (any line end, a UTF-8 file converted to Shift-JIS), the
// fields, checks and number notation of formats/, and the output of io/,
// which takes its name only when it is complete (Shift-JIS, CR LF).
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "arrays.h"
#include "checks.h"
#include "columns.h"
#include "files.h"
#include "forward_records.h"
#include "free_numbers.h"
#include "inverse_records.h"
#include "layout.h"
#include "module.h"
#include "orbit_table.h"
#include "perihelion_mode.h"
#include "record.h"
#include "record_reader.h"
#include "sjis.h"
#include "value_checks.h"

namespace katpy {

using namespace pybind11::literals;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

/* ---------------------------------------------------------------------------
   Reading
   --------------------------------------------------------------------------- */

// "PATH:LINE: " before a message about a record.
std::string where(const std::string& path, std::size_t line) {
    return path + ":" + std::to_string(line) + ": ";
}

[[noreturn]] void raise_conversion(const std::string& path, std::size_t line, const kat::layout::ConversionError& e) {
    throw py::value_error(where(path, line) + "columns " + std::to_string(e.first_col) + "-" +
                          std::to_string(e.last_col) + " \"" + kat::sjis::to_utf8(e.text) +
                          "\" is not a number");
}

[[noreturn]] void raise_range(const std::string& path, std::size_t line, const kat::OutOfRange& r) {
    throw py::value_error(where(path, line) + "columns " + std::to_string(r.first_col) + "-" +
                          std::to_string(r.last_col) + " \"" + kat::sjis::to_utf8(r.text) +
                          "\" is out of its range (" + kat::sjis::to_utf8(kat::out_of_range_words(r.what, r.max_day)) +
                          ")");
}

/* each_record: the records of the file `path` as the file passes read them
   (RecordReader: 78 columns, Shift-JIS), handed to take(LINE, line number
   from 1) until it returns false. Raises ValueError for a file that cannot
   be opened or read, for a line of a UTF-8 file that Shift-JIS cannot hold,
   and for a field that is not a number (take's ConversionError), naming the
   file, the line and the columns. */
template <class Take>
void each_record(const std::string& path, Take take) {
    const std::unique_ptr<kat::FileSystem> files = kat::make_system_files(kat::Interruptions::LeaveToHost);
    std::optional<kat::RecordReader> in;
    try {
        in.emplace(*files, path);
    } catch (const kat::IoError& e) {
        throw py::value_error("cannot open " + path + ": " + e.reason);
    }
    std::string LINE;
    for (std::size_t no = 1;; ++no) {
        try {
            if (!in->next(LINE)) return;
        } catch (const kat::IoError& e) {
            throw py::value_error("cannot read " + path + ": " + e.reason);
        }
        if (in->undecodable())
            throw py::value_error(where(path, no) + "a character that cannot be read in a UTF-8 file (not UTF-8, "
                                                    "or without a Shift-JIS form)");
        try {
            if (!take(std::string_view(LINE), no)) return;
        } catch (const kat::layout::ConversionError& e) {
            raise_conversion(path, no, e);
        }
    }
}

// A text field as Python text (Shift-JIS decoded), without trailing blanks.
std::string text_of(std::string_view line, kat::FieldColumns f) {
    return kat::sjis::to_utf8(kat::trim_right(kat::field_text(line, f)));
}

// An Fw.d field; NaN when it is blank or asterisks (a value that did not fit).
double number_or_nan(std::string_view line, kat::FieldColumns f, int d) {
    const std::string_view t = kat::field_text(line, f);
    if (kat::trim_right(t).empty() || t.find('*') != std::string_view::npos) return kNaN;
    return kat::layout::read_F(line, f.first, f.width, d);
}

// The semi-major axis columns: "   -" is a parabola (infinity), asterisks
// or blanks NaN.
double semi_major_axis(std::string_view line) {
    const std::string_view t = kat::trim_right(kat::field_text(line, kat::element_columns::A));
    if (t.size() >= 1 && t.find_first_not_of(' ') != std::string_view::npos &&
        t.substr(t.find_first_not_of(' ')) == "-")
        return kInf;
    return number_or_nan(line, kat::element_columns::A, 0);
}

// Columns gathered row by row, then handed over as arrays.
struct Table {
    std::vector<std::string> names;
    std::vector<std::vector<double>> reals;
    std::vector<std::string> text_names;
    std::vector<std::vector<std::string>> texts;
    std::vector<std::int64_t> lines;

    std::vector<double>& real(const char* name) {
        for (std::size_t k = 0; k < names.size(); ++k)
            if (names[k] == name) return reals[k];
        names.emplace_back(name);
        reals.emplace_back();
        return reals.back();
    }
    std::vector<std::string>& text(const char* name) {
        for (std::size_t k = 0; k < text_names.size(); ++k)
            if (text_names[k] == name) return texts[k];
        text_names.emplace_back(name);
        texts.emplace_back();
        return texts.back();
    }
    // The dict: line, the text columns, the real columns, in the order first
    // used; a datetime64 column `time` from year .. second where all are
    // given (NaT otherwise).
    py::dict dict(bool with_time) {
        py::dict d;
        d["line"] = py::array_t<std::int64_t>(static_cast<py::ssize_t>(lines.size()), lines.data());
        for (std::size_t k = 0; k < text_names.size(); ++k) {
            py::list l;
            for (const std::string& s : texts[k]) l.append(py::str(s));
            d[py::str(text_names[k])] = py::module_::import("numpy").attr("array")(l, "dtype"_a = "U");
        }
        for (std::size_t k = 0; k < names.size(); ++k)
            d[py::str(names[k])] = py::array_t<double>(static_cast<py::ssize_t>(reals[k].size()), reals[k].data());
        if (with_time) {
            const auto& y = real("year");
            const auto& mo = real("month");
            const auto& da = real("day");
            const auto& h = real("hour");
            const auto& mi = real("minute");
            const auto& s = real("second");
            py::array_t<std::int64_t> t(static_cast<py::ssize_t>(lines.size()));
            std::int64_t* o = t.mutable_data();
            for (std::size_t i = 0; i < lines.size(); ++i) {
                const bool given = std::isfinite(y[i]) && std::isfinite(mo[i]) && std::isfinite(da[i]) &&
                                   std::isfinite(h[i]) && std::isfinite(mi[i]) && std::isfinite(s[i]);
                o[i] = given ? microseconds_of(kat::UtInstant{y[i], mo[i], da[i], h[i], mi[i], s[i]}) : kNaT;
            }
            d["time"] = datetime_array(t);
        }
        return d;
    }
};

// The date and time fields common to the layouts, put in the table:
// year, month, day, hour, minute, second (NaN where not given).
void put_time(Table& t, double y, double mo, double d, double h, double mi, double s) {
    t.real("year").push_back(y);
    t.real("month").push_back(mo);
    t.real("day").push_back(d);
    t.real("hour").push_back(h);
    t.real("minute").push_back(mi);
    t.real("second").push_back(s);
}

// The elements of columns 45-78 (NaN where blank or asterisks).
void read_elements(Table& t, std::string_view line) {
    using namespace kat::element_columns;
    t.real("a").push_back(semi_major_axis(line));
    t.real("e").push_back(number_or_nan(line, E, 3));
    t.real("q").push_back(number_or_nan(line, Q, 3));
    t.real("peri").push_back(number_or_nan(line, OMEGA, 1));
    t.real("node").push_back(number_or_nan(line, NODE, 1));
    t.real("incl").push_back(number_or_nan(line, I, 1));
}

/* read_forward: see the docstring. */
py::dict read_forward(const std::string& path) {
    using namespace kat::forward_columns;
    Table t;
    std::string kind;
    double equinox = 2000, lon = kNaN, lat = kNaN, height = kNaN;
    each_record(path, [&](std::string_view line, std::size_t no) {
        // A later mode line: the rest is another layout.
        if (no > 1 && (kat::is_inverse_mode_line(line) || kat::is_lb_mode_line(line))) return false;
        if (kat::columns_hold(line, 1, "ENH=")) {
            const kat::FreeNumbers site = kat::keyword_numbers(line, "ENH=", 3);
            lon = site.v[0];
            lat = site.v[1];
            height = site.v[2];
        } else if (kat::field_text(line, KIND_MARK) == "Ap" || kat::field_text(line, KIND_MARK) == "Co") {
            kind = kat::field_text(line, KIND_MARK) == "Ap" ? "apparent" : "geocentric";
            kat::read_equinox_mark(line, equinox);
        }
        if (!kat::is_forward_data_line(line)) return true;
        const kat::MeteorFields m = kat::read_meteor(line);
        if (auto bad = kat::check_meteor(line, m)) raise_range(path, no, *bad);
        const kat::UtInstant u = kat::instant_of(m);
        t.lines.push_back(static_cast<std::int64_t>(no));
        t.text("id").push_back(text_of(line, IDENTIFIER));
        put_time(t, u.year, u.month, u.day, u.hour, u.minute, u.second);
        t.real("ra").push_back(m.ra_deg);
        t.real("dec").push_back(m.dec_deg);
        t.text("sd").push_back(text_of(line, SD));
        t.real("v").push_back(m.v_kms);
        read_elements(t, line);
        t.text("kind").push_back(kind);
        t.real("equinox").push_back(equinox);
        t.real("lon").push_back(lon);
        t.real("lat").push_back(lat);
        t.real("height").push_back(height);
        return true;
    });
    return t.dict(true);
}

/* The time columns 8-22 of an inverse or LB line into the table: sl, or the
   date fields (NaN where not given).
   A solar longitude (point in column 20) or a date with a day fraction
   (point in column 16): read and checked as by the inverse pass. Otherwise,
   for an inverse line (`inverse`), the pass's own reader read_line_time
   decides whether the line has a date: a year outside 1900-2100 (its own,
   or else that of the DATE= line) is none, as in the pass; a year-only line
   keeps the year; a date gets month, day and time of day. For an LB line,
   year, month, day, hour, minute and second as written, each read by itself
   (read_date_field: a blank or a remark is not given), any year kept.
   Neither a year-only line (no month or no day) nor the time of day is
   checked (a predicted hour is rounded, and an instant in the gap at a
   year's end is written as December 31, 24h or 25h).
   `date_year` is the year of a DATE= line (0: none) for a line without its
   own. */
void read_dated_inverse(Table& t, std::string_view line, const std::string& path, std::size_t no, double date_year) {
    const kat::LineTime lt = kat::read_line_time(line, date_year);
    const kat::UtInstant& u = lt.date;
    double y = kNaN, mo = kNaN, d = kNaN, h = kNaN, mi = kNaN, s = kNaN;
    if (lt.form == kat::InputForm::Year) {
        y = u.year;
    } else if (lt.form == kat::InputForm::DateAndTime) {
        if (auto bad = kat::check_date(line, u.year, u.month, u.day, true)) raise_range(path, no, *bad);
        y = u.year, mo = u.month, d = u.day, h = u.hour, mi = u.minute, s = u.second;
    }
    t.real("sl").push_back(kNaN);
    put_time(t, y, mo, d, h, mi, s);
}

void read_time_columns(Table& t, std::string_view line, const std::string& path, std::size_t no, double date_year,
                       bool inverse) {
    using namespace kat::date_columns;
    double sl = kNaN;
    double y = kNaN, mo = kNaN, d = kNaN, h = kNaN, mi = kNaN, s = kNaN;
    if (kat::column_at(line, kat::inverse_columns::SOLAR_LONGITUDE_POINT) == '.' ||
        kat::column_at(line, DAY_FRACTION_POINT) == '.') {
        const kat::LineTime lt = kat::read_line_time(line, 0);
        if (auto bad = kat::check_line_time(line, lt)) raise_range(path, no, *bad);
        if (lt.form == kat::InputForm::SolarLongitude) {
            sl = lt.solar_longitude;
        } else {
            const kat::UtInstant u =
                kat::UtInstant::from_day_fraction(lt.date.year, lt.date.month, lt.date.day, lt.day_fraction);
            y = lt.date.year;
            mo = lt.date.month;
            d = lt.date.day;
            h = u.hour;
            mi = u.minute;
            s = u.second;
        }
    } else if (inverse) {
        read_dated_inverse(t, line, path, no, date_year);
        return;
    } else {
        const double yy = kat::read_date_field(line, YEAR);
        const double mm = kat::read_date_field(line, MONTH), dd = kat::read_date_field(line, DAY);
        if (yy != 0 || date_year != 0) {
            y = yy != 0 ? yy : date_year;
            if (mm != 0 && dd != 0) {  // (with a DATE= year too, as the pass takes it)
                const double hh = kat::read_date_field(line, HOUR), mn = kat::read_date_field(line, MINUTE),
                             ss = kat::read_date_field(line, SECOND);
                if (auto bad = kat::check_date(line, y, mm, dd, true)) raise_range(path, no, *bad);
                mo = mm;
                d = dd;
                h = hh;
                mi = mn;
                s = ss;
            }
        }
    }
    t.real("sl").push_back(sl);
    put_time(t, y, mo, d, h, mi, s);
}

/* read_inverse: see the docstring. */
py::dict read_inverse(const std::string& path) {
    using namespace kat::inverse_columns;
    Table t;
    double date_year = 0;
    bool tka = false;
    const std::string not_tka = path + ": not an inverse (TKA) file: its first line does not begin with TKA";
    each_record(path, [&](std::string_view line, std::size_t no) {
        if (no == 1) {
            if (!kat::is_inverse_mode_line(line)) throw py::value_error(not_tka);
            tka = true;
            return true;
        }
        if (kat::columns_hold(line, 1, "DATE=")) {
            // The pass's value: a year 1900-2100 dates the lines without
            // their own; any other value dates none (read_line_time).
            date_year = kat::keyword_numbers(line, "DATE=", 1).v[0];
            if (date_year >= 1900 && date_year <= 2100 && date_year != std::trunc(date_year))
                throw py::value_error(where(path, no) + "DATE= " + std::to_string(date_year) +
                                      " is not a whole year");
            return true;
        }
        if (!kat::is_inverse_data_line(line)) return true;
        t.lines.push_back(static_cast<std::int64_t>(no));
        t.text("id").push_back(text_of(line, IDENTIFIER));
        read_time_columns(t, line, path, no, date_year, true);
        t.real("ra").push_back(number_or_nan(line, RIGHT_ASCENSION, 1));
        t.real("dec").push_back(number_or_nan(line, DECLINATION, 1));
        const double sd = number_or_nan(line, SD, 0);
        t.real("sd").push_back(sd / 1000.0);
        t.real("vg").push_back(number_or_nan(line, VG, 1));
        read_elements(t, line);
        return true;
    });
    if (!tka) throw py::value_error(not_tka);
    return t.dict(true);
}

/* read_lb: see the docstring. */
py::dict read_lb(const std::string& path) {
    using namespace kat::lb_columns;
    Table t;
    bool lb = false;
    const std::string not_lb = path + ": not a perihelion-direction (LB) file: its first line is not LB";
    const std::string_view result_header = kat::trim_right(kat::lb_header());
    bool results = false;
    each_record(path, [&](std::string_view line, std::size_t no) {
        if (no == 1) {
            if (!kat::is_lb_mode_line(line)) throw py::value_error(not_lb);
            lb = true;
            return true;
        }
        if (kat::trim_right(line) == result_header) {
            results = true;
            return true;
        }
        if (kat::columns_hold(line, 1, HEADER_MARK) || kat::columns_hold(line, 1, HEADER_MARK_UT)) results = false;
        if (!kat::is_lb_data_line(line)) return true;
        t.lines.push_back(static_cast<std::int64_t>(no));
        if (!results) {
            t.text("id").push_back(text_of(line, IDENTIFIER));
            read_time_columns(t, line, path, no, 0, false);
            t.real("ra").push_back(number_or_nan(line, {24, 6}, 0));
            t.real("dec").push_back(number_or_nan(line, {30, 5}, 0));
            t.real("vg").push_back(number_or_nan(line, {40, 5}, 0));
            read_elements(t, line);
            t.real("lambda").push_back(kNaN);
            t.real("beta").push_back(kNaN);
            return true;
        }
        // A result line: (A11,F3.2,A12,A40,2F6.1) with a date, YYYYMMDD in
        // columns 4-11 and the fraction of the day in 12-14, or
        // (A6,A20,A40,2F6.1) with the solar longitude in 9-14; from
        // column 15 on both hold the input's columns 23-78 less 35-38.
        const std::string_view date = kat::field_text(line, RESULT_DATE);
        const bool dated = date.size() == 8 && date.find_first_not_of("0123456789") == std::string_view::npos;
        if (dated) {
            t.text("id").push_back(text_of(line, {1, 2}));
            const double y = kat::layout::read_F(line, RESULT_DATE.first, 4, 0),
                         mo = kat::layout::read_F(line, RESULT_DATE.first + 4, 2, 0),
                         d = kat::layout::read_F(line, RESULT_DATE.first + 6, 2, 0),
                         f = kat::layout::read_F(line, RESULT_FRACTION.first, RESULT_FRACTION.width, 2);
            t.real("sl").push_back(kNaN);
            put_time(t, y, mo == 0 ? kNaN : mo, d == 0 ? kNaN : d, mo == 0 || d == 0 ? kNaN : 24 * f,
                     mo == 0 || d == 0 ? kNaN : 0, mo == 0 || d == 0 ? kNaN : 0);
        } else {
            t.text("id").push_back(text_of(line, IDENTIFIER));
            t.real("sl").push_back(number_or_nan(line, {9, 6}, 2));
            put_time(t, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN);
        }
        t.real("ra").push_back(number_or_nan(line, {16, 6}, 0));
        t.real("dec").push_back(number_or_nan(line, {22, 5}, 0));
        t.real("vg").push_back(number_or_nan(line, {28, 5}, 0));
        const double a = number_or_nan(line, {33, 4}, 0);
        t.real("a").push_back(kat::trim_right(kat::field_text(line, {33, 4})) == "   -" ? kInf : a);
        t.real("e").push_back(number_or_nan(line, {37, 6}, 3));
        t.real("q").push_back(number_or_nan(line, {43, 6}, 3));
        t.real("peri").push_back(number_or_nan(line, {49, 6}, 1));
        t.real("node").push_back(number_or_nan(line, {55, 6}, 1));
        t.real("incl").push_back(number_or_nan(line, {61, 6}, 1));
        t.real("lambda").push_back(number_or_nan(line, LAMBDA, 1));
        t.real("beta").push_back(number_or_nan(line, BETA, 1));
        return true;
    });
    if (!lb) throw py::value_error(not_lb);
    return t.dict(true);
}

/* ---------------------------------------------------------------------------
   Writing
   --------------------------------------------------------------------------- */

// The columns of a table (a dict of arrays or a pandas.DataFrame) to write.
class Source {
public:
    explicit Source(py::handle table) : table_(py::reinterpret_borrow<py::object>(table)) {}
    bool has(const char* name) const { return table_.attr("__contains__")(name).cast<bool>(); }
    // A real column, broadcast to the rows (NaN throughout when absent and
    // not required).
    std::vector<double> real(const char* name, bool required = false) {
        if (!has(name)) {
            if (required) throw py::value_error(std::string("the table has no column '") + name + "'");
            return std::vector<double>(rows(), kNaN);
        }
        refuse_masked(std::string("column '") + name + "'", table_[name]);
        py::array_t<double, py::array::forcecast> a =
            py::module_::import("numpy").attr("asarray")(table_[name], "dtype"_a = "float64");
        return fit(name, std::vector<double>(a.data(), a.data() + a.size()), a.ndim());
    }
    // A text column (Python text), "" where absent.
    std::vector<std::string> text(const char* name) {
        std::vector<std::string> out;
        if (!has(name)) return std::vector<std::string>(rows(), "");
        refuse_masked(std::string("column '") + name + "'", table_[name]);
        for (py::handle v : py::iter(table_[name])) {
            if (v.is_none() || (py::isinstance<py::float_>(v) && std::isnan(v.cast<double>()))) out.emplace_back();
            else out.push_back(py::str(v).cast<std::string>());
        }
        return fit(name, std::move(out), 1);
    }
    // The instants of the rows as calendar fields: from year, month, day,
    // hour, minute, second where the table has `year`, else from `time`
    // (datetime64); NaN fields where neither is given.
    void times(std::vector<double>& y, std::vector<double>& mo, std::vector<double>& d, std::vector<double>& h,
               std::vector<double>& mi, std::vector<double>& s) {
        if (has("year") || !has("time")) {
            y = real("year");
            mo = real("month");
            d = real("day");
            h = real("hour");
            mi = real("minute");
            s = real("second");
            for (std::size_t i = 0; i < rows(); ++i) {
                if (!std::isfinite(h[i])) h[i] = 0;
                if (!std::isfinite(mi[i])) mi[i] = 0;
                if (!std::isfinite(s[i])) s[i] = 0;
            }
            return;
        }
        refuse_masked("column 'time'", table_["time"]);
        py::array a = py::module_::import("numpy").attr("asarray")(table_["time"]);
        a = a.attr("astype")("datetime64[us]").attr("view")("int64");
        py::array_t<std::int64_t> us = a;
        for (auto* v : {&y, &mo, &d, &h, &mi, &s}) v->assign(rows(), kNaN);
        for (std::size_t i = 0; i < rows(); ++i) {
            if (us.data()[i] == kNaT) continue;
            const CivilTime c = civil_time(us.data()[i]);
            y[i] = c.year, mo[i] = c.month, d[i] = c.day, h[i] = c.hour, mi[i] = c.minute, s[i] = c.second;
        }
    }
    std::size_t rows() {
        if (!rows_) {
            // The first column that is an array gives the number of rows.
            for (py::handle name : table_)
                if (py::module_::import("numpy").attr("ndim")(table_[name]).cast<int>() > 0) {
                    rows_ = py::len(table_[name]);
                    break;
                }
            if (!rows_) throw py::value_error("the table has no column that is an array");
        }
        return *rows_;
    }

private:
    template <class T>
    std::vector<T> fit(const char* name, std::vector<T> v, py::ssize_t ndim) {
        if (ndim == 0 || v.size() == 1) return std::vector<T>(rows(), v.empty() ? T{} : v[0]);
        if (ndim != 1 || v.size() != rows())
            throw py::value_error(std::string("column '") + name + "' has " + std::to_string(v.size()) +
                                  " values, the table " + std::to_string(rows()) + " rows");
        return v;
    }
    py::object table_;
    std::optional<std::size_t> rows_;
};

// Text for the file: Shift-JIS, at most `width` columns, no control
// character (a CR or LF would split the record, a NUL or a tab would not
// read back as written).
std::string sjis_field(const std::string& utf8, int width, const char* column, std::size_t row) {
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) {
            char code[8];
            std::snprintf(code, sizeof code, "%02X", c);
            throw py::value_error("column '" + std::string(column) + "', row " + std::to_string(row) +
                                  ": a control character (0x" + code + ") cannot be written in a table");
        }
    }
    const std::optional<std::string> s = kat::sjis::utf8_to_sjis_strict(utf8);
    if (!s) throw py::value_error("column '" + std::string(column) + "', row " + std::to_string(row) + ": '" + utf8 +
                                  "' has a character that Shift-JIS cannot write");
    if (s->size() > static_cast<std::size_t>(width))
        throw py::value_error("column '" + std::string(column) + "', row " + std::to_string(row) + ": '" + utf8 +
                              "' is longer than its " + std::to_string(width) + " columns");
    return *s;
}

// ValueError for a value written Fw.d as `field` that did not fit (the file
// would hold asterisks, which no reader takes back).
void check_fit(std::string_view field, double v, int w, int d, const char* column, std::size_t row) {
    if (field.find('*') == std::string_view::npos) return;
    std::ostringstream s;
    s << "column '" << column << "', row " << row << ": " << v << " does not fit its " << w << " columns (F" << w << "."
      << d << ")";
    throw py::value_error(s.str());
}

// Fw.d into columns from `first`, checked by check_fit.
void put_F(std::string& line, int first, double v, int w, int d, const char* column, std::size_t row) {
    const std::string f = kat::layout::F(v, w, d);
    check_fit(f, v, w, d, column, row);
    kat::put_columns(line, first, f);
}

// Two-digit zero-filled whole field (date and time parts).
void put_2(std::string& line, int first, double v) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", static_cast<int>(v) % 100);
    kat::put_columns(line, first, b);
}

/* The time columns 8-22 of a row: the date YYYYMMDD with " hhmmss" when the
   time is whole seconds, else with the day fraction ".ffffff"; only YYYY when
   month or day is not given; nothing without a year. */
void put_time(std::string& line, double y, double mo, double d, double h, double mi, double s, std::size_t row) {
    using namespace kat::date_columns;
    if (!std::isfinite(y)) return;
    if (!whole(y) || y < 0 || y > 9999) throw py::value_error("row " + std::to_string(row) + ": year out of 0-9999");
    char b[8];
    std::snprintf(b, sizeof b, "%04d", static_cast<int>(y));
    kat::put_columns(line, YEAR.first, b);
    if (!std::isfinite(mo) || !std::isfinite(d)) return;
    if (!whole(mo) || mo < 1 || mo > 12 || !whole(d) || d < 1 ||
        d > kat::days_in_month(static_cast<int>(y), static_cast<int>(mo)))
        throw py::value_error("row " + std::to_string(row) + ": no such date (month, day)");
    put_2(line, MONTH.first, mo);
    put_2(line, DAY.first, d);
    // Whole hours up to 99: the inverse pass itself writes a predicted hour
    // beyond 24 for an instant in the gap at a year's end.
    if (whole(h) && whole(mi) && whole(s) && h >= 0 && h <= 99 && mi >= 0 && mi < 60 && s >= 0 && s < 60) {
        put_2(line, HOUR.first, h);
        put_2(line, MINUTE.first, mi);
        put_2(line, SECOND.first, s);
        return;
    }
    double f = (h + mi / 60.0 + s / 3600.0) / 24.0;
    if (!(f >= 0 && f < 1)) throw py::value_error("row " + std::to_string(row) + ": time of day out of range");
    f = std::min(f, 0.999999);  // not rounded up to the next day's 1.000000
    std::string t = kat::layout::F(f, DAY_FRACTION.width, 6);
    kat::put_columns(line, DAY_FRACTION.first, t);
}

// The table header of a forward file: the corrected header with the marks
// of the rows below it ("AppRad" ... "Vo" for apparent values, "(1950)").
std::string table_header(const std::string& kind, double equinox) {
    using namespace kat::forward_columns;
    std::string h = kat::corrected_header();
    if (kind == "apparent") {
        kat::put_columns(h, RADIANT_LABEL.first, "AppRad");
        kat::put_columns(h, VELOCITY_LABEL.first, "Vo");
    }
    if (equinox == 1950) kat::put_columns(h, EQUINOX_MARK.first, "(1950)");
    return h;
}

// ValueError for a data line that a pass would take for a keyword or mode
// line (an identifier "ENH=x", "TKA", "DEBUG=1"): the table would not read
// back as written.
void check_not_keyword(const std::string& line, const std::string& id, std::size_t row) {
    if (!kat::begins_with_keyword(line)) return;
    throw py::value_error("column 'id', row " + std::to_string(row) + ": '" + id +
                          "' would make its line a keyword line, not data, when read");
}

/* write_records: the records into the file `path` through the program's
   writer (CR LF after each, trailing blanks dropped): they go to a new file
   that takes the name only once all are written, so a failure leaves
   whatever the name held before as it was. Raises ValueError naming the file
   and the system's reason. */
void write_records(const std::string& path, const std::vector<std::string>& records) {
    const std::unique_ptr<kat::FileSystem> files = kat::make_system_files(kat::Interruptions::LeaveToHost);
    // Temporary files of this path left by a process that died (as the
    // program's passes clean them), each told by a RuntimeWarning.
    for (const kat::LeftoverTemporary& t : files->leftover_temporaries(path)) {
        const std::string text = t.removed ? "deleted " + t.name + ", a temporary file left by a process that died"
                                           : "kept " + t.name + ", a temporary file left by a process that died: " +
                                                 t.reason;
        if (PyErr_WarnEx(PyExc_RuntimeWarning, text.c_str(), 1) != 0) throw py::error_already_set();
    }
    std::unique_ptr<kat::LineWriter> out;
    try {
        out = files->create(path);
    } catch (const kat::IoError& e) {
        throw py::value_error("cannot create " + path + ": " + e.reason);
    }
    try {
        for (const std::string& r : records) out->record(kat::trim_right(r));
        out->close();
    } catch (const kat::IoError& e) {
        throw py::value_error("cannot write " + path + ": " + e.reason);
    }
}

// The element columns 45-78 of a row when e, q and the angles are given.
void put_elements(std::string& line, double a, double e, double q, double w, double n, double i, std::size_t row) {
    if (!std::isfinite(e) || !std::isfinite(q) || !std::isfinite(w) || !std::isfinite(n) || !std::isfinite(i)) {
        if (std::isfinite(e) || std::isfinite(q) || std::isfinite(w) || std::isfinite(n) || std::isfinite(i))
            throw py::value_error("row " + std::to_string(row) + ": e, q, peri, node and incl go together");
        return;
    }
    if (std::isnan(a)) a = e == 1 ? kInf : q / (1 - e);
    kat::put_element_columns(line, a, e, q, w, n, i);
    const std::string_view cols = kat::field_text(line, kat::element_columns::ALL).substr(4);
    if (cols.find('*') != std::string_view::npos)
        throw py::value_error("row " + std::to_string(row) + ": an element does not fit its columns (e, q F6.3; "
                              "peri, node, incl F6.1)");
}

/* write_forward: see the docstring. */
void write_forward(const std::string& path, py::handle table) {
    Source src(table);
    const std::size_t n = src.rows();
    const std::vector<std::string> id = src.text("id"), sd = src.text("sd"), kind = src.text("kind");
    std::vector<double> y, mo, d, h, mi, s;
    src.times(y, mo, d, h, mi, s);
    const std::vector<double> ra = src.real("ra", true), dec = src.real("dec", true), v = src.real("v", true),
                              a = src.real("a"), e = src.real("e"), q = src.real("q"), w = src.real("peri"),
                              nd = src.real("node"), i = src.real("incl"), eq = src.real("equinox"),
                              lon = src.real("lon"), lat = src.real("lat"), hgt = src.real("height");
    std::vector<std::string> out;
    std::string last_kind = "-";
    double last_eq = -1, last_lon = kNaN, last_lat = kNaN, last_h = kNaN;
    for (std::size_t r = 0; r < n; ++r) {
        const std::string k = kind[r].empty() ? "geocentric" : kind[r];
        if (k != "geocentric" && k != "apparent" && k != "corrected")
            throw py::value_error("row " + std::to_string(r) + ": unknown kind '" + k + "' (apparent or geocentric)");
        const double equinox = std::isnan(eq[r]) ? 2000 : eq[r];
        if (equinox != 1950 && equinox != 2000)
            throw py::value_error("row " + std::to_string(r) + ": equinox must be 1950 or 2000");
        if (k != last_kind || equinox != last_eq) {
            out.push_back(table_header(k, equinox));
            last_kind = k;
            last_eq = equinox;
        }
        const bool site = std::isfinite(lon[r]) && std::isfinite(lat[r]) && std::isfinite(hgt[r]);
        if (site && (lon[r] != last_lon || lat[r] != last_lat || hgt[r] != last_h)) {
            // The shortest decimal of each value that reads back as the same
            // double.
            std::string enh = "ENH=";
            for (double x : {lon[r], lat[r], hgt[r]}) {
                char b[32];
                const auto res = std::to_chars(b, b + sizeof b, x);
                enh += ' ';
                enh.append(b, res.ptr);
            }
            if (enh.size() > 44)
                throw py::value_error("row " + std::to_string(r) + ": lon, lat, height too long for ENH=");
            out.push_back(enh);
            last_lon = lon[r], last_lat = lat[r], last_h = hgt[r];
        }
        std::string line(kat::kLineWidth, ' ');
        using namespace kat::forward_columns;
        kat::put_columns(line, 1, sjis_field(id[r], IDENTIFIER.width, "id", r));
        if (!std::isfinite(y[r]) || !std::isfinite(mo[r]) || !std::isfinite(d[r]))
            throw py::value_error("row " + std::to_string(r) + ": a forward line needs its date and time");
        put_time(line, y[r], mo[r], d[r], h[r], mi[r], s[r], r);
        put_F(line, RIGHT_ASCENSION.first, ra[r], RIGHT_ASCENSION.width, 2, "ra", r);
        put_F(line, DECLINATION.first, dec[r], DECLINATION.width, 2, "dec", r);
        kat::put_columns(line, SD.first, std::string(sjis_field(sd[r], SD.width, "sd", r) + "   ").substr(0, 3));
        put_F(line, VELOCITY.first, v[r], VELOCITY.width, 2, "v", r);
        put_elements(line, a[r], e[r], q[r], w[r], nd[r], i[r], r);
        check_not_keyword(line, id[r], r);
        out.push_back(line);
    }
    write_records(path, out);
}

/* write_inverse: see the docstring. */
void write_inverse(const std::string& path, py::handle table) {
    Source src(table);
    const std::size_t n = src.rows();
    const std::vector<std::string> id = src.text("id");
    std::vector<double> y, mo, d, h, mi, s;
    src.times(y, mo, d, h, mi, s);
    const std::vector<double> sl = src.real("sl"), ra = src.real("ra"), dec = src.real("dec"), sd = src.real("sd"),
                              vg = src.real("vg"), a = src.real("a"), e = src.real("e", true),
                              q = src.real("q", true), w = src.real("peri", true), nd = src.real("node", true),
                              i = src.real("incl", true);
    std::vector<std::string> out = {"TKA", kat::corrected_header()};
    using namespace kat::inverse_columns;
    for (std::size_t r = 0; r < n; ++r) {
        std::string line(kat::kLineWidth, ' ');
        kat::put_columns(line, 1, sjis_field(id[r], IDENTIFIER.width, "id", r));
        if (std::isfinite(sl[r])) put_F(line, SOLAR_LONGITUDE.first, sl[r], SOLAR_LONGITUDE.width, 2, "sl", r);
        else put_time(line, y[r], mo[r], d[r], h[r], mi[r], s[r], r);
        if (std::isfinite(ra[r])) {
            // The columns of a predicted radiant; SD blank where not given.
            kat::put_radiant_columns(line, ra[r], dec[r], std::isfinite(sd[r]) ? std::fabs(sd[r]) : 0, vg[r]);
            check_fit(kat::field_text(line, RIGHT_ASCENSION), ra[r], RIGHT_ASCENSION.width, 1, "ra", r);
            check_fit(kat::field_text(line, DECLINATION), dec[r], DECLINATION.width, 1, "dec", r);
            check_fit(kat::field_text(line, VG), vg[r], VG.width, 1, "vg", r);
            if (!std::isfinite(sd[r])) kat::put_columns(line, SD.first, std::string(SD.width, ' '));
        }
        if (!std::isfinite(e[r]) || !std::isfinite(q[r]) || !std::isfinite(w[r]) || !std::isfinite(nd[r]) ||
            !std::isfinite(i[r]))
            throw py::value_error("row " + std::to_string(r) + ": an inverse line needs e, q, peri, node, incl");
        put_elements(line, a[r], e[r], q[r], w[r], nd[r], i[r], r);
        check_not_keyword(line, id[r], r);
        out.push_back(line);
    }
    write_records(path, out);
}

/* write_lb: see the docstring. */
void write_lb(const std::string& path, py::handle table) {
    Source src(table);
    const std::size_t n = src.rows();
    const std::vector<std::string> id = src.text("id");
    std::vector<double> y, mo, d, h, mi, s;
    src.times(y, mo, d, h, mi, s);
    const std::vector<double> sl = src.real("sl"), ra = src.real("ra"), dec = src.real("dec"), vg = src.real("vg"),
                              a = src.real("a"), e = src.real("e"), q = src.real("q"),
                              w = src.real("peri", true), nd = src.real("node", true), i = src.real("incl", true);
    // A table with lambda and beta (read from a .lb) is written as a .lb: each
    // line as the LB pass makes it from the input line (its lambda and beta
    // computed again from the written elements, so the same as the pass's).
    const bool results = src.has("lambda");
    std::vector<std::string> out = {"LB", results ? kat::lb_header() : kat::corrected_header()};
    for (std::size_t r = 0; r < n; ++r) {
        std::string line(kat::kLineWidth, ' ');
        // The result of a dated line keeps the identifier's columns 5-6 only:
        // a short one stands right-aligned there.
        const std::string ident = sjis_field(id[r], kat::lb_columns::IDENTIFIER.width, "id", r);
        kat::put_columns(line, 1, results ? std::string(6 - ident.size(), ' ') + ident : ident);
        if (std::isfinite(sl[r])) {
            put_F(line, kat::lb_columns::SOLAR_LONGITUDE.first, sl[r], kat::lb_columns::SOLAR_LONGITUDE.width, 2, "sl",
                  r);
        } else {
            if (!std::isfinite(y[r]) || !std::isfinite(mo[r]) || !std::isfinite(d[r]))
                throw py::value_error("row " + std::to_string(r) + ": an LB line needs a date or a solar longitude");
            put_time(line, y[r], mo[r], d[r], h[r], mi[r], s[r], r);
        }
        // The columns of a forward result line: F6.1, F6.1 from column 23
        // (points in 27 and 33), VG F5.1 from column 39 (point in 42).
        if (std::isfinite(ra[r])) put_F(line, 23, ra[r], 6, 1, "ra", r);
        if (std::isfinite(dec[r])) put_F(line, 29, dec[r], 6, 1, "dec", r);
        if (std::isfinite(vg[r])) put_F(line, 39, vg[r], 5, 1, "vg", r);
        if (std::isfinite(e[r]) && std::isfinite(q[r])) {
            put_elements(line, a[r], e[r], q[r], w[r], nd[r], i[r], r);
        } else {
            using namespace kat::element_columns;
            put_F(line, OMEGA.first, w[r], OMEGA.width, 1, "peri", r);
            put_F(line, NODE.first, nd[r], NODE.width, 1, "node", r);
            put_F(line, I.first, i[r], I.width, 1, "incl", r);
        }
        if (results) {
            std::string result;
            if (auto bad = kat::perihelion_line(line, result))
                throw py::value_error("row " + std::to_string(r) + ": " + kat::sjis::to_utf8(kat::out_of_range_words(bad->what, bad->max_day)));
            line = result;
        }
        check_not_keyword(line, id[r], r);
        out.push_back(line);
    }
    write_records(path, out);
}

// A path argument: str or os.PathLike.
std::string path_of(py::handle p) { return py::str(py::module_::import("os").attr("fspath")(p)).cast<std::string>(); }

}  // namespace

/* ------------------------------------------------------------------------- */
void bind_files(py::module_& m) {
    using namespace pybind11::literals;
    m.def(
        "read_forward", [](py::object p) { return read_forward(path_of(p)); }, "path"_a,
        R"doc(Read the data lines of a forward table (.kat result, or forward input) into columns.

Parameters
----------
path : str or os.PathLike
    A file in the forward layout (fixed columns; any line end: LF, CR LF or
    CR). Shift-JIS, or UTF-8 converted to Shift-JIS before its columns are
    read, as the console program reads its inputs.

Returns
-------
dict of arrays, one element per data line (a line with points in columns 27, 33
and 42), read as the forward pass reads it:
    line                     the line number in the file (from 1)
    id                       identifier, columns 1-7 (text)
    year, month, day, hour, minute, second
                             UT; a day fraction ".ffffff" gives hour = 24 f
    time                     the same instant as datetime64[us]
    ra, dec                  radiant, degrees
    sd                       the SD text, columns 36-38
    v                        velocity, km/s (observed or geocentric, see kind)
    a, e, q, peri, node, incl  the orbit of a result line (AU, degrees); NaN
                             when blank or asterisks, a = inf for "   -"
    kind                     'apparent' or 'geocentric' from the last "Ap"/"Co"
                             mark above the line ('' before any)
    equinox                  1950 or 2000 from the last "(1950)"/"(2000)" mark
                             (2000 before any)
    lon, lat, height         the last "ENH=" line above (NaN before any)
So orbit_from_radiant(year=d['year'], ..., ra=d['ra'], dec=d['dec'], v=d['v'],
kind=..., equinox=..., lon=d['lon'], ...) reduces the lines as the pass does.
Reading stops at a later TKA or LB line (the rest is another layout).

Raises
------
ValueError for a file that cannot be opened or read, and naming the line (and
columns) of a field that is not a number, a value out of its range, or a line
of a UTF-8 file that has no Shift-JIS form.)doc");
    m.def(
        "read_inverse", [](py::object p) { return read_inverse(path_of(p)); }, "path"_a,
        R"doc(Read the data lines of an inverse table (.tka result, or TKA input) into columns.

Parameters
----------
path : str or os.PathLike
    A file whose first line begins with TKA (line ends and encoding as
    read_forward).

Returns
-------
dict of arrays, one element per data line (points in columns 51, 57, 65, 71, 77):
    line, id                 line number, identifier (columns 1-7)
    sl                       solar longitude, degrees, J2000 (columns 17-22 with
                             the point in 20); NaN otherwise
    year, month, day, hour, minute, second, time
                             the date and time (UT); a year-only line has NaN
                             from month on (a DATE= year fills a line without
                             its own); a predicted "MMDD hh" reads as that hour
    ra, dec, sd, vg          the predicted radiant (degrees), the distance
                             between the Earth and the orbit (AU; the file's
                             thousandths), VG (km/s); NaN on input lines
    a, e, q, peri, node, incl  the orbit (AU, degrees, ecliptic J2000)

Raises
------
ValueError as read_forward, and for a file that is not TKA.)doc");
    m.def(
        "read_lb", [](py::object p) { return read_lb(path_of(p)); }, "path"_a,
        R"doc(Read the data lines of a perihelion-direction file (.lb result, or LB input).

Parameters
----------
path : str or os.PathLike
    A file whose first line is LB (line ends and encoding as read_forward).

Returns
-------
dict of arrays, one element per data line:
    line, id, sl, year, month, day, hour, minute, second, time  as read_inverse
                             (a result line keeps the date and the fraction of
                             the day in hundredths only)
    ra, dec, vg              radiant (degrees) and VG (km/s) as copied
    a, e, q, peri, node, incl  the orbit (AU, degrees)
    lambda, beta             the perihelion direction of a result line (below
                             the LB result header), degrees; NaN on input lines

Raises
------
ValueError as read_forward, and for a file that is not LB.)doc");
    m.def(
        "write_forward", [](py::object p, py::object t) { write_forward(path_of(p), t); }, "path"_a, "table"_a,
        R"doc(Write a forward table (Shift-JIS, CR LF) from columns.

Parameters
----------
path : str or os.PathLike
table : dict of arrays or pandas.DataFrame
    Required: ra, dec, v and the time (year, month, day[, hour, minute, second]
    or time as datetime64). Optional: id, sd (text), kind ('apparent' or
    'geocentric', per row), equinox (1950/2000), lon, lat, height (an ENH= line
    is written wherever they change), a, e, q, peri, node, incl (a result line).
    A header line is written wherever kind or equinox changes. The radiant and
    velocity are written with two decimals; a time of whole seconds as
    "hhmmss", any other as the day fraction ".ffffff".

The file reads back with read_forward, and the console program reduces it.
To write the results of orbit_from_radiant, put its ra_g, dec_g, vg in ra, dec,
v with kind 'geocentric'. As the program writes its outputs, the lines go to a
new file beside `path` that takes its name only once they are all written: a
table that cannot be written leaves an older file of the name as it was.

Raises
------
ValueError for a missing column, a length that differs from the table's, a
text that Shift-JIS cannot write or that is too long, or a number that does not
fit its columns (nothing is written then); and naming the file and the
system's reason when it cannot be created or written.)doc");
    m.def(
        "write_inverse", [](py::object p, py::object t) { write_inverse(path_of(p), t); }, "path"_a, "table"_a,
        R"doc(Write an inverse (TKA) table (Shift-JIS, CR LF) from columns.

Parameters
----------
path : str or os.PathLike
table : dict of arrays or pandas.DataFrame
    Required: e, q, peri, node, incl (AU, degrees, ecliptic J2000). Optional:
    id; sl (solar longitude) or the time (year alone, or a date with hour,
    minute, second, or time as datetime64); ra, dec, sd (AU), vg of a result;
    a (else q/(1 - e)).

The file (TKA line and header first) reads back with read_inverse, and the
console program predicts its radiants.

Raises
------
ValueError as write_forward.)doc");
    m.def(
        "write_lb", [](py::object p, py::object t) { write_lb(path_of(p), t); }, "path"_a, "table"_a,
        R"doc(Write a perihelion-direction (LB) table (Shift-JIS, CR LF) from columns.

Parameters
----------
path : str or os.PathLike
table : dict of arrays or pandas.DataFrame
    Required: peri, node, incl (degrees) and the time (a date with hour,
    minute, second or time as datetime64, or sl). Optional: id (6 columns), ra,
    dec, vg, a, e, q.

Without a lambda column the file is an LB input table (the orbits), which the
console program turns into a .lb. With one (a table read by read_lb) it is a
.lb result table: each line as the LB pass writes it (a date with the fraction
of the day in hundredths and the identifier's last two columns, or the solar
longitude), lambda and beta computed from the elements written. read_lb reads
both.

Raises
------
ValueError as write_forward.)doc");
}

}  // namespace katpy
