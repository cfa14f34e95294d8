/*
 * Collects a linear or mixed-integer model through setters and solves it with the COIN engines
 * behind `traval::RunLinear` and `traval::RunMixedInteger`. `SetSize` must come first: it fixes
 * the column and row counts that every later setter checks against, and it resets the model,
 * options, warm start and results. Each setter checks all its input before storing any of it, so a
 * refused call leaves the earlier state whole. `Solve` then builds bounds, row ranges and a
 * column-ordered sparse matrix into a `CoinModelData`. After a successful run it keeps the
 * solution, the objective value, and for linear runs the row prices and final basis.
 */
#include "traval/CoinMILPSolver.h"

#include "dunmor/Exceptions.h"
#include "traval/CoinRun.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <string_view>

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// COIN treats magnitudes from here on as infinite; so do we, so that callers may pass either.
constexpr double kInfiniteBound = 1e30;

// Only `text` is upper-cased, so `word` must already be upper case. Lengths must match too: "min"
// matches "MIN", but "MINIMUM" does not.
bool EqualsNoCase(const char* text, const char* word) {
    for (; *text && *word; ++text, ++word) {
        if (std::toupper(static_cast<unsigned char>(*text)) != *word) return false;
    }
    return *text == '\0' && *word == '\0';
}

// Finite numbers from here on are no engineering data (a damaged case file, a mistyped value):
// the engines lose their tolerances on them, and a right-hand side taken as infinite on the side
// that must hold makes CLP abort. A model holding one is not solved.
constexpr double kWorkingRange = 1e20;

// Infinities pass because they stand for absent bounds or one-sided rows. 5e19 passes and 2e20
// fails.
bool InWorkingRange(double value) { return !std::isfinite(value) || std::fabs(value) < kWorkingRange; }

// 1e30 becomes +infinity and -2e30 becomes -infinity, while 9e29 is kept as it is.
double NormaliseBound(double value) {
    if (value >= kInfiniteBound) return kInfinity;
    if (value <= -kInfiniteBound) return -kInfinity;
    return value;
}

}  // namespace

// On sizes that are refused nothing changes. The defaults give each column [0, inf), continuous
// and not excluded, and each row an equality with right-hand side 0, minimised. Both gaps stay at
// -1 until `SetOption` sets them.
bool CoinMILPSolver::SetSize(int columns, int rows) {
    if (columns < 0 || rows < 0 || columns > kMaxDimension || rows > kMaxDimension) {
        KS_ASSERT(columns >= 0 && rows >= 0 && columns <= kMaxDimension && rows <= kMaxDimension);
        return false;
    }
    const std::size_t c = static_cast<std::size_t>(columns);
    const std::size_t r = static_cast<std::size_t>(rows);
    columns_ = columns;
    rows_ = rows;
    startColumns_ = 0;
    startBasis_.clear();
    basis_.clear();
    objective_.assign(c, 0.0);
    lower_.assign(c, 0.0);
    upper_.assign(c, kInfinity);
    hasBounds_.assign(c, 0);
    integer_.assign(c, 0);
    excluded_.assign(c, 0);
    rightHandSide_.assign(r, 0.0);
    rowTypes_.assign(r, 'e');
    matrix_.clear();
    direction_ = 1.0;
    relativeGap_ = -1.0;
    absoluteGap_ = -1.0;
    seconds_ = 0.0;
    preprocess_ = false;
    presolve_ = true;
    kept_ = nullptr;
    solution_.assign(c, 0.0);
    objectiveValue_ = 0.0;
    return true;
}

// Every per-column setter goes through this check, so an index of `columns_` or more is refused
// rather than written past the vectors.
bool CoinMILPSolver::ColumnInRange(int column) const {
    const bool inRange = column >= 0 && column < columns_;
    KS_ASSERT(inRange);
    return inRange;
}

bool CoinMILPSolver::SetIntegerColumn(int column) {
    if (!ColumnInRange(column)) return false;
    integer_[static_cast<std::size_t>(column)] = 1;
    return true;
}

bool CoinMILPSolver::MarkColumn(int column) {
    if (!ColumnInRange(column)) return false;
    excluded_[static_cast<std::size_t>(column)] = 1;
    return true;
}

// The argument order is upper, column, lower. Bounds are normalised before they are checked, so
// (1e31, 3, 0) stores [0, inf). Equal bounds are allowed and fix the column. A lower bound of +inf
// or an upper bound of -inf is refused. Setting bounds overrides the [0, 1] that `Solve` gives an
// integer column otherwise.
bool CoinMILPSolver::SetColumnBounds(double upper, int column, double lower) {
    if (!ColumnInRange(column)) return false;
    lower = NormaliseBound(lower);
    upper = NormaliseBound(upper);
    const bool valid = !std::isnan(lower) && !std::isnan(upper) && lower <= upper &&
                       lower != kInfinity && upper != -kInfinity;
    if (!valid) {
        KS_ASSERT(valid);
        return false;
    }
    const std::size_t c = static_cast<std::size_t>(column);
    lower_[c] = lower;
    upper_[c] = upper;
    hasBounds_[c] = 1;
    return true;
}

// Reads exactly `columns_` values. A null pointer is accepted only when there are no columns.
bool CoinMILPSolver::SetObjective(const double* coefficients) {
    if (columns_ > 0 && !coefficients) {
        KS_ASSERT(coefficients != nullptr);
        return false;
    }
    for (int j = 0; j < columns_; ++j) {
        if (!std::isfinite(coefficients[j])) {
            KS_ASSERT(std::isfinite(coefficients[j]));
            return false;
        }
    }
    objective_.assign(coefficients, coefficients + columns_);
    return true;
}

// Only the direction handed to the engine changes. `objectiveValue_` is later summed from the raw
// coefficients, so no sign flip is applied to it for MAX.
bool CoinMILPSolver::SetSense(const char* sense) {
    if (sense && EqualsNoCase(sense, "MIN")) {
        direction_ = 1.0;
        return true;
    }
    if (sense && EqualsNoCase(sense, "MAX")) {
        direction_ = -1.0;
        return true;
    }
    KS_ASSERT(!"objective sense is neither MIN nor MAX");
    return false;
}

// Replaces the whole matrix. Repeated (row, column) triplets are kept here and summed in `Solve`.
bool CoinMILPSolver::LoadMatrix(int count, const int* rows, const int* columns, const double* values) {
    if (count < 0 || (count > 0 && (!rows || !columns || !values))) {
        KS_ASSERT(count >= 0 && (count == 0 || (rows && columns && values)));
        return false;
    }
    // Check everything before taking anything, so that a bad triplet leaves the old matrix whole.
    for (int k = 0; k < count; ++k) {
        const bool valid = rows[k] >= 0 && rows[k] < rows_ && columns[k] >= 0 &&
                           columns[k] < columns_ && std::isfinite(values[k]);
        if (!valid) {
            KS_ASSERT(valid);
            return false;
        }
    }
    matrix_.clear();
    matrix_.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) matrix_.push_back({rows[k], columns[k], values[k]});
    return true;
}

// Infinities are accepted and normalised in `Solve`, where an infinite right-hand side on a side
// that must hold makes the solve fail.
bool CoinMILPSolver::SetRightHandSide(const double* values) {
    if (rows_ > 0 && !values) {
        KS_ASSERT(values != nullptr);
        return false;
    }
    for (int i = 0; i < rows_; ++i) {
        if (std::isnan(values[i])) {
            KS_ASSERT(!std::isnan(values[i]));
            return false;
        }
    }
    rightHandSide_.assign(values, values + rows_);
    return true;
}

// Types are case-insensitive and stored in lower case. As `Solve` shows, 'l' bounds the row above
// by its right-hand side, 'g' bounds it below, and 'e' fixes it.
bool CoinMILPSolver::SetRowTypes(const char* types) {
    if (rows_ > 0 && !types) {
        KS_ASSERT(types != nullptr);
        return false;
    }
    std::vector<char> accepted(static_cast<std::size_t>(rows_));
    for (int i = 0; i < rows_; ++i) {
        const char t = static_cast<char>(std::tolower(static_cast<unsigned char>(types[i])));
        if (t != 'l' && t != 'e' && t != 'g') {
            KS_ASSERT(!"row type is not 'l', 'e' or 'g'");
            return false;
        }
        accepted[static_cast<std::size_t>(i)] = t;
    }
    rowTypes_ = std::move(accepted);
    return true;
}

// The pointer is passed to the engine model as it is. `SetSize` resets it to null.
bool CoinMILPSolver::SetReduction(MILPReduction* kept) {
    kept_ = kept;
    return true;
}

// Each option accepts only its own values. "PREPRO" with 0.5 is refused. "MAXTIM" with -60 stores
// 60, and with infinity stores 0.
bool CoinMILPSolver::SetOption(const char* name, double value) {
    if (name && !std::isnan(value)) {
        if (EqualsNoCase(name, "OPTCR") && value >= 0.0 && std::isfinite(value)) {
            relativeGap_ = value;
            return true;
        }
        if (EqualsNoCase(name, "OPTCA") && value >= 0.0 && std::isfinite(value)) {
            absoluteGap_ = value;
            return true;
        }
        if (EqualsNoCase(name, "PREPRO") && (value == 0.0 || value == 1.0)) {
            preprocess_ = value == 1.0;
            return true;
        }
        if (EqualsNoCase(name, "PRESOLVE") && (value == 0.0 || value == 1.0)) {
            presolve_ = value == 1.0;
            return true;
        }
        if (EqualsNoCase(name, "MAXTIM")) {
            // Callers have passed the limit with either sign; only its size counts.
            seconds_ = std::isfinite(value) ? std::fabs(value) : 0.0;
            return true;
        }
    }
    KS_ASSERT(!"unknown solver option or value");
    return false;
}

// The solution keeps its length and is zeroed, so a failed solve still reports `columns_` zeros.
void CoinMILPSolver::ClearResult() {
    std::fill(solution_.begin(), solution_.end(), 0.0);
    rowPrices_.clear();
    objectiveValue_ = 0.0;
    stoppedAtTimeLimit_ = false;
}

// With no columns every row's activity is 0, so the model is feasible only if each row holds at 0.
// An 'e' row with right-hand side 2 fails, and so does an 'l' row with -1.
bool CoinMILPSolver::RowsAcceptZeroActivity() const {
    for (int i = 0; i < rows_; ++i) {
        const double b = rightHandSide_[static_cast<std::size_t>(i)];
        const char t = rowTypes_[static_cast<std::size_t>(i)];
        if ((t == 'e' && b != 0.0) || (t == 'l' && b < 0.0) || (t == 'g' && b > 0.0)) return false;
    }
    return true;
}

bool CoinMILPSolver::Solve() {
    ClearResult();
    // With no columns no engine is run; the answer depends only on whether every row holds at zero
    // activity.
    if (columns_ == 0) return RowsAcceptZeroActivity();
    bool inRange = std::all_of(objective_.begin(), objective_.end(), InWorkingRange) &&
                   std::all_of(rightHandSide_.begin(), rightHandSide_.end(), InWorkingRange) &&
                   std::all_of(matrix_.begin(), matrix_.end(), [](const Triplet& t) { return InWorkingRange(t.value); });
    for (std::size_t j = 0; inRange && j < static_cast<std::size_t>(columns_); ++j)
        inRange = !hasBounds_[j] || (InWorkingRange(lower_[j]) && InWorkingRange(upper_[j]));
    if (!inRange) {
        KS_ASSERT(!"model holds numbers outside the solver's working range");
        return false;
    }

    traval::CoinModelData model;
    model.columns = columns_;
    model.rows = rows_;
    model.direction = direction_;
    model.relativeGap = relativeGap_;
    model.absoluteGap = absoluteGap_;
    model.seconds = seconds_;
    model.preprocess = preprocess_;
    model.presolve = presolve_;
    model.kept = kept_;
    model.objective = objective_;
    model.columnLower.resize(static_cast<std::size_t>(columns_));
    model.columnUpper.resize(static_cast<std::size_t>(columns_));
    // Exclusion wins and fixes the column to [0, 0]. Explicit bounds come next. An integer column
    // without bounds becomes binary [0, 1], and any other column stays at [0, inf).
    for (std::size_t j = 0; j < static_cast<std::size_t>(columns_); ++j) {
        double lo = 0.0;
        double up = kInfinity;
        if (excluded_[j]) {
            up = 0.0;
        } else if (hasBounds_[j]) {
            lo = lower_[j];
            up = upper_[j];
        } else if (integer_[j]) {
            up = 1.0;
        }
        model.columnLower[j] = lo;
        model.columnUpper[j] = up;
        if (integer_[j]) model.integerColumns.push_back(static_cast<int>(j));
    }

    model.rowLower.resize(static_cast<std::size_t>(rows_));
    model.rowUpper.resize(static_cast<std::size_t>(rows_));
    // An 'l' row with b = 5 becomes [-inf, 5], and a 'g' row with b = 1e30 becomes [inf, inf],
    // which ends the solve as infeasible.
    for (std::size_t i = 0; i < static_cast<std::size_t>(rows_); ++i) {
        const double b = NormaliseBound(rightHandSide_[i]);
        const char t = rowTypes_[i];
        model.rowLower[i] = (t == 'l') ? -kInfinity : b;
        model.rowUpper[i] = (t == 'g') ? kInfinity : b;
        // A row that must reach an infinite right-hand side holds for no finite activity.
        if (model.rowLower[i] == kInfinity || model.rowUpper[i] == -kInfinity) return false;
    }

    // Column-ordered matrix; entries naming the same place are summed, and what sums to zero
    // is left out.
    std::vector<Triplet> sorted = matrix_;
    // Sorting by column and then row puts duplicate places next to each other, so one pass can sum
    // them.
    std::sort(sorted.begin(), sorted.end(), [](const Triplet& a, const Triplet& b) {
        return a.column != b.column ? a.column < b.column : a.row < b.row;
    });
    model.columnStarts.assign(static_cast<std::size_t>(columns_) + 1, 0);
    // For example, (row 2, column 1, 3.0) and (row 2, column 1, -3.0) sum to 0 and are left out.
    // Each entry that remains counts toward slot column+1.
    for (std::size_t k = 0; k < sorted.size();) {
        const Triplet& first = sorted[k];
        double sum = 0.0;
        for (; k < sorted.size() && sorted[k].column == first.column && sorted[k].row == first.row; ++k)
            sum += sorted[k].value;
        if (sum == 0.0) continue;
        model.rowIndices.push_back(first.row);
        model.elements.push_back(sum);
        ++model.columnStarts[static_cast<std::size_t>(first.column) + 1];
    }
    // The running sum turns per-column counts into start offsets: counts [0, 2, 1] become starts
    // [0, 2, 3].
    for (std::size_t j = 0; j < static_cast<std::size_t>(columns_); ++j)
        model.columnStarts[j + 1] += model.columnStarts[j];
    // The sorted copy is as large as the matrix; the engines have their own from here on.
    std::vector<Triplet>().swap(sorted);

    std::vector<double> solution;
    std::vector<double> prices;
    // A warm start is used only in a purely linear model whose saved basis covers exactly
    // `startColumns_` plus `rows_` statuses. `startColumns_` may be smaller than `columns_`.
    if (model.integerColumns.empty() && startColumns_ > 0 && startColumns_ <= columns_ &&
        startBasis_.size() == static_cast<std::size_t>(startColumns_) + static_cast<std::size_t>(rows_)) {
        model.startColumns = startColumns_;
        model.startBasis = startBasis_;
    }
    basis_.clear();
    // Only a linear run reports a final basis. After a mixed-integer solve, `basis_` stays empty.
    if (model.integerColumns.empty()) model.finalBasis = &basis_;
    model.stoppedAtTimeLimit = &stoppedAtTimeLimit_;
    const bool solved = model.integerColumns.empty() ? traval::RunLinear(model, solution, &prices)
                                                     : traval::RunMixedInteger(model, solution);
    // On failure the cleared results from `ClearResult` remain.
    if (!solved || solution.size() != static_cast<std::size_t>(columns_)) return false;

    // The engines answer integer columns within a tolerance; callers compare binaries with 1.0.
    for (int j : model.integerColumns) {
        double& x = solution[static_cast<std::size_t>(j)];
        x = std::nearbyint(x) + 0.0;  // + 0.0 turns -0 into 0
    }
    // The objective is recomputed from the rounded solution, so it matches the values that callers
    // read.
    double objective = 0.0;
    for (std::size_t j = 0; j < solution.size(); ++j) objective += objective_[j] * solution[j];
    solution_ = std::move(solution);
    objectiveValue_ = objective;
    // When the price count does not match the rows, `rowPrices_` stays empty and `GetRowPrices`
    // returns null.
    if (prices.size() == static_cast<std::size_t>(rows_)) rowPrices_ = std::move(prices);
    return true;
}

// This method refuses bad input without asserting. It accepts `columns + rows` statuses, each from
// 0 to 5.
bool CoinMILPSolver::SetStartingBasis(const int* statuses, int columns, int rows) {
    // Statuses are the engine's own: free, basic, at upper bound, at lower bound, superbasic, fixed.
    if (!statuses || columns <= 0 || rows != rows_ || columns > columns_) return false;
    for (int k = 0; k < columns + rows; ++k)
        if (statuses[k] < 0 || statuses[k] > 5) return false;
    startColumns_ = columns;
    startBasis_.assign(statuses, statuses + columns + rows);
    return true;
}

// Returns null and 0 when the last `Solve` stored no basis.
int CoinMILPSolver::GetBasis(const int** statuses) {
    *statuses = basis_.empty() ? nullptr : basis_.data();
    return static_cast<int>(basis_.size());
}

const double* CoinMILPSolver::GetRowPrices() { return rowPrices_.empty() ? nullptr : rowPrices_.data(); }

// With zero columns the solution vector is empty, so the address of `noColumns_` keeps the
// returned pointer from being null.
const double* CoinMILPSolver::GetSolution() {
    return solution_.empty() ? &noColumns_ : solution_.data();
}

double CoinMILPSolver::GetObjectiveValue() { return objectiveValue_; }

// Only the name "QEV_XPRESS" yields a solver, which is allocated with `new`. Any other name, or
// null, gives null.
IMILPSolver* IMILPSolver::Create(const char* name) {
    if (name && std::string_view(name) == "QEV_XPRESS") return new CoinMILPSolver();
    return nullptr;
}
