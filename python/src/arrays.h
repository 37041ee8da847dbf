// arrays: the arguments and results of the module's functions as numpy
// arrays. Every function takes its numbers as scalars or arrays, broadcast
// together by numpy's rules, reads them through Column views (a scalar is a
// column whose step is 0), computes in a C++ loop with the interpreter's lock
// released, and returns a dict of arrays of the broadcast shape (arrays of one
// element when every argument was a scalar: pandas.DataFrame refuses a dict
// of scalars without an index), which pandas.DataFrame takes as it is.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace katpy {

namespace py = pybind11;

/* Column: the values of one argument, element i of the broadcast result at
   data[i * step] (step 0 for a value that is the same for all). */
template <class T>
struct Column {
    const T* data = nullptr;
    py::ssize_t step = 0;
    T operator[](py::ssize_t i) const { return data[i * step]; }
};

/* refuse_masked: raises ValueError naming `name` for a numpy masked array
   with any element masked (a mask cannot be carried through: the values
   under it would be computed or written as if given). */
void refuse_masked(const std::string& name, py::handle value);

/* Broadcast: the arguments of one call, by name, and their common shape.
   add_real / add_time convert an argument (a Python number, a sequence, an
   array, a pandas Series) and keep it; shape() broadcasts them all by numpy's
   rules and raises ValueError naming the two arguments whose shapes
   disagree; real() / time() then give each argument's Column over the
   broadcast shape. */
class Broadcast {
public:
    // A real argument (converted to float64). Raises TypeError for a value
    // that is not a number (text, dates), ValueError for masked elements.
    std::size_t add_real(const char* name, py::handle value);
    // An instant, UT: numpy datetime64 of any unit, ISO 8601 text or Python
    // datetime objects, kept as int64 microseconds since 1970-01-01T00:00
    // (the proleptic Gregorian calendar). Raises TypeError for numbers.
    std::size_t add_time(const char* name, py::handle value);

    // Broadcasts every argument added; raises ValueError on a mismatch.
    void broadcast();
    const std::vector<py::ssize_t>& shape() const { return shape_; }
    py::ssize_t size() const { return size_; }

    Column<double> real(std::size_t k) const;
    Column<std::int64_t> time(std::size_t k) const;
    const std::string& name(std::size_t k) const { return args_[k].name; }

private:
    struct Arg {
        std::string name;
        py::array array;  // float64 or int64, as given
        py::array flat;   // after broadcast(): size 1, or the broadcast shape C-contiguous
    };
    std::size_t add(const char* name, py::array a);
    template <class T>
    Column<T> column(std::size_t k) const;

    std::vector<Arg> args_;
    std::vector<py::ssize_t> shape_;
    py::ssize_t size_ = 1;
};

/* Results: the arrays a function returns, all of one shape, in the order
   added (the order of the dict). */
class Results {
public:
    explicit Results(std::vector<py::ssize_t> shape) : shape_(std::move(shape)) {}
    double* add_real(const std::string& name);
    std::int8_t* add_int8(const std::string& name);
    bool* add_bool(const std::string& name);
    // The dict; 0-dimensional results become arrays of one element
    // (result_column).
    py::dict dict() const;

private:
    std::vector<py::ssize_t> shape_;
    std::vector<std::pair<std::string, py::array>> arrays_;
};

/* result_column: a result array as a value of a function's dict: as it is,
   or of shape (1,) for a call with scalars only (a table of one row; a
   numpy scalar would make pandas.DataFrame(result) fail). */
py::object result_column(const py::array& a, bool scalar_call);

/* Where a value check failed: the first element of an argument whose value
   cannot be used, and why. */
struct BadValue {
    py::ssize_t index = -1;  // -1: none
    std::size_t arg = 0;
    double value = 0;
    const char* why = "";
    void set(py::ssize_t i, std::size_t k, double v, const char* reason) {
        if (index < 0) {
            index = i;
            arg = k;
            value = v;
            why = reason;
        }
    }
};

/* raise_bad_value: throws ValueError "NAME must be WHY (element I: VALUE)" for
   the first bad value found (nothing when none was). */
void raise_bad_value(const Broadcast& args, const BadValue& bad);

/* equinox_of: 1950 or 2000 (int or float) to the epoch year; ValueError for
   anything else. */
int equinox_of(py::handle value);

/* Calendar date and time of day of an instant in microseconds since
   1970-01-01T00:00 UT, proleptic Gregorian calendar: whole year, month, day,
   hour, minute, and the second with its fraction (so that a whole-second
   instant gives the fields a file line gives). */
struct CivilTime {
    double year, month, day, hour, minute, second;
};
CivilTime civil_time(std::int64_t microseconds);

// The value numpy uses for NaT (not a time) in datetime64 arrays.
inline constexpr std::int64_t kNaT = INT64_MIN;

}  // namespace katpy
